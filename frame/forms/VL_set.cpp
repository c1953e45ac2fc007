/*
 * Shows a tabbed modal dialog that edits a copy of the program's global settings, then hands the
 * edited copy back. The constructor builds five pages, wires each button to its handler and then
 * loads the copy into the controls through FormCreate; the widgets must exist before they are
 * connected or loaded. OK reads every control back through enteredSettings, checks the result with
 * CheckOptions and only then stores it in m_settings and accepts. AskGlobalOptions runs the dialog
 * and returns the stored copy only when it was accepted, and actionAppGlobalOptionsExecute writes
 * that copy over the caller's settings. The MRU delete button is the one control that acts at once
 * instead of waiting for OK.
 */
#include "frame/forms/VL_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/base/VL_frame.h"
#include "frame/forms/VL_main_actiontable.h"
#include "frame/model/VL_options.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/entermoveson.h"
#include "platform/gui/modal.h"
#include "platform/system/dialogs.h"
#include "resources/pictures.h"

namespace {

// Creates a check box owned by parent; the object name is converted from Latin-1, so callers pass
// plain ASCII names.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Creates the flat folder button used beside each path field; the same hint string feeds shortHint
// for the tooltip and longHint for the status tip.
QToolButton* selectButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(veloraIcon(QStringLiteral("folder")));
    button->setToolTip(shortHint(hint));
    button->setStatusTip(longHint(hint));
    button->setAutoRaise(true);
    return button;
}

// Creates a spin box whose lowest value is 0, so a new spinner shows 0 until FormCreate loads a
// value into it.
QSpinBox* spinner(QWidget* parent, const char* name, int maximum)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, maximum);
    return spin;
}

// A label naming its control, with the control's accelerator.
QLabel* label(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* text = new QLabel(caption, parent);
    text->setBuddy(buddy);
    return text;
}

} // namespace

// Serves both as the list the font combo box is filled from and as the list CheckOptions validates
// the font name against, so a name is judged against exactly the names the user was offered.
QStringList reportFontNames()
{
    // The fonts the report layer can draw with; printers on this platform take the same fonts.
    return QFontDatabase::families();
}

// m_settings starts as a copy of current, and the dialog edits only that copy; the caller's
// settings change only if it takes the result back after acceptance.
TformGlobalOptions::TformGlobalOptions(const TGlobalSettings& current, std::function<void()> clearMru,
                                       QWidget* owner)
    : QDialog(owner), m_settings(current), m_clearMru(std::move(clearMru))
{
    setObjectName(QStringLiteral("formGlobalOptions"));
    setWindowTitle(QStringLiteral("Global Options"));
    resize(545, 369);

    // The tab widget must exist before the page builders run, because each of them adds its page
    // to it as a tab.
    pagecontrolSettings = new QTabWidget(this);
    pagecontrolSettings->setObjectName(QStringLiteral("pagecontrolSettings"));
    createGeneralPage();
    createFoldersPage();
    createReportsPage();
    createQuestionnairePage();
    createHelperProgramsPage();
    // Opens on the General page whatever order the tabs were added in; showFault may switch to
    // another page later.
    pagecontrolSettings->setCurrentIndex(0);

    // The button row lives outside the tabs, so Save Settings, OK and Cancel stay visible on every
    // page.
    checkboxSaveSettings = checkBox(this, "checkboxSaveSettings", QStringLiteral("Save Settings"));
    checkboxSaveSettings->setToolTip(QStringLiteral("Save these settings when exiting Velora"));
    buttonOK = new QPushButton(QStringLiteral("&OK"), this);
    buttonOK->setObjectName(QStringLiteral("buttonOK"));
    // OK is the one default button; turning autoDefault off on both buttons stops a button from
    // becoming the default just because it has focus.
    buttonOK->setDefault(true);
    buttonOK->setAutoDefault(false);
    buttonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(checkboxSaveSettings);
    bottom->addStretch();
    bottom->addWidget(buttonOK);
    bottom->addWidget(buttonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pagecontrolSettings);
    layout->addLayout(bottom);

    // These connections depend on the page builders having already set the member pointers;
    // connecting before createGeneralPage and the others ran would use null senders.
    connect(buttonOK, &QPushButton::clicked, this, &TformGlobalOptions::buttonOKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &TformGlobalOptions::buttonCancelClick);
    connect(RzToolbarButtonDeleteMRU, &QToolButton::clicked, this,
            &TformGlobalOptions::RzToolbarButtonDeleteMRUClick);
    connect(speedbuttonFoldersFolderQuestionnaires, &QToolButton::clicked, this,
            &TformGlobalOptions::speedbuttonFoldersFolderQuestionnairesClick);
    connect(speedbuttonFoldersFolderQuestions, &QToolButton::clicked, this,
            &TformGlobalOptions::speedbuttonFoldersFolderQuestionsClick);
    connect(speedbuttonFoldersFolderAnswerFiles, &QToolButton::clicked, this,
            &TformGlobalOptions::speedbuttonFoldersFolderAnswerFilesClick);
    connect(speedbuttonFoldersFolderOutputFiles, &QToolButton::clicked, this,
            &TformGlobalOptions::speedbuttonFoldersFolderOutputFilesClick);
    connect(speedbuttonFoldersFolderGraphicFiles, &QToolButton::clicked, this,
            &TformGlobalOptions::speedbuttonFoldersFolderGraphicFilesClick);
    connect(speedbuttonFoldersFolderVelresp, &QToolButton::clicked, this,
            &TformGlobalOptions::speedbuttonFoldersFolderVelrespClick);
    connect(SpeedButtonHelperProgramsHTMLFiles, &QToolButton::clicked, this,
            &TformGlobalOptions::SpeedButtonHelperProgramsHTMLFilesClick);
    connect(SpeedButtonHelperProgramsXMLFiles, &QToolButton::clicked, this,
            &TformGlobalOptions::SpeedButtonHelperProgramsXMLFilesClick);
    connect(SpeedButtonHelperProgramsCSVFiles, &QToolButton::clicked, this,
            &TformGlobalOptions::SpeedButtonHelperProgramsCSVFilesClick);
    connect(SpeedButtonHelperProgramsASCiiFiles, &QToolButton::clicked, this,
            &TformGlobalOptions::SpeedButtonHelperProgramsASCiiFilesClick);
    // Both preview handlers are connected before FormCreate, so loading values may fire them;
    // FormCreate also calls them directly for the cases where no signal fires.
    connect(comboboxReportsFontName, &QComboBox::currentTextChanged, this,
            &TformGlobalOptions::comboboxReportsFontNameChange);
    connect(raizespinnerReportsFontSize, &QSpinBox::valueChanged, this,
            &TformGlobalOptions::raizespinnerReportsFontSizeChange);

    // Only the controls listed here get the enter-moves-on behaviour from vl::enterMovesOn;
    // controls left out of the list keep their own handling of the Enter key.
    for (QWidget* control : std::initializer_list<QWidget*>{checkboxGeneralConfirmOnExit,
                                                            editFoldersFolderQuestionnaires,
                                                            editFoldersFolderQuestions,
                                                            editFoldersFolderAnswerFiles,
                                                            editFoldersFolderOutputFiles,
                                                            editFoldersFolderGraphicFiles,
                                                            editFoldersFolderVelresp,
                                                            raizespinnerReportsTopMargin,
                                                            raizespinnerReportsLeftMargin,
                                                            raizespinnerReportsBottomMargin,
                                                            raizespinnerReportsRightMargin,
                                                            comboboxReportsFontName,
                                                            raizespinnerReportsFontSize,
                                                            checkboxQuestionnaireRestrictedDropDownList,
                                                            checkboxQuestionnaireDefaultValidation,
                                                            checkboxQuestionnaireConsiderDataTypes,
                                                            EditHelperProgramsHTMLFiles,
                                                            EditHelperProgramsXMLFiles,
                                                            EditHelperProgramsCSVFiles,
                                                            EditHelperProgramsASCiiFiles})
        vl::enterMovesOn(control);

    // Loading must come after the widgets exist and after the connections, so that the preview
    // label is updated from the loaded font name and size.
    FormCreate();
    // Focus goes to the first control of the General page, which the tab widget shows first.
    checkboxGeneralConfirmOnExit->setFocus();
}

// Builds the General page: four option check boxes and the button that clears the MRU list,
// stacked from the top.
void TformGlobalOptions::createGeneralPage()
{
    // The page is made without a parent; addTab at the end hands it to the tab widget, which then
    // owns it.
    tabsheetGeneral = new QWidget;
    tabsheetGeneral->setObjectName(QStringLiteral("tabsheetGeneral"));
    checkboxGeneralConfirmOnExit = checkBox(tabsheetGeneral, "checkboxGeneralConfirmOnExit",
                                            QStringLiteral("Confirm on &exit Application"));
    checkboxGeneralUseMRU =
        checkBox(tabsheetGeneral, "checkboxGeneralUseMRU", QStringLiteral("Save and recall &MRU entries"));
    checkboxGeneralRememberLastVL =
        checkBox(tabsheetGeneral, "checkboxGeneralRememberLastVL",
                 QStringLiteral("Remember the last &Questionnaire and open it at startup"));
    checkboxGeneralRememberLastWindow =
        checkBox(tabsheetGeneral, "checkboxGeneralRememberLastWindow",
                 QStringLiteral("Remember the last &Window setting and use it at startup"));
    RzToolbarButtonDeleteMRU = new QToolButton(tabsheetGeneral);
    RzToolbarButtonDeleteMRU->setObjectName(QStringLiteral("RzToolbarButtonDeleteMRU"));
    RzToolbarButtonDeleteMRU->setText(QStringLiteral("Delete the current MRU List"));
    RzToolbarButtonDeleteMRU->setToolTip(
        QStringLiteral("Remove all the items from the Most Recently Used items list"));
    RzToolbarButtonDeleteMRU->setIcon(veloraIcon(QStringLiteral("delete")));
    RzToolbarButtonDeleteMRU->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto* layout = new QVBoxLayout(tabsheetGeneral);
    for (QWidget* control : std::initializer_list<QWidget*>{
             checkboxGeneralConfirmOnExit, checkboxGeneralUseMRU, checkboxGeneralRememberLastVL,
             checkboxGeneralRememberLastWindow, RzToolbarButtonDeleteMRU})
        layout->addWidget(control);
    // The stretch keeps the controls packed at the top when the dialog is taller than they need.
    layout->addStretch();
    pagecontrolSettings->addTab(tabsheetGeneral, QStringLiteral("General"));
}

// Builds the Folders page as a grid with one row per folder: label, path field and select button.
void TformGlobalOptions::createFoldersPage()
{
    tabsheetFolders = new QWidget;
    tabsheetFolders->setObjectName(QStringLiteral("tabsheetFolders"));
    auto* grid = new QGridLayout(tabsheetFolders);
    int row = 0;
    // The lambda takes the member pointers by reference so it can set them, and shares row with
    // the page; six calls fill rows 0 to 5 and leave row at 6.
    auto folderRow = [&](QLineEdit*& edit, const char* editName, QToolButton*& button, const char* buttonName,
                         const QString& caption, const QString& hint) {
        edit = new QLineEdit(tabsheetFolders);
        edit->setObjectName(QString::fromLatin1(editName));
        button = selectButton(tabsheetFolders, buttonName, hint);
        // The label is the field's buddy, so its accelerator key (Alt+Q for the first row) puts
        // focus in the path field.
        grid->addWidget(label(tabsheetFolders, caption, edit), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
        ++row;
    };
    folderRow(editFoldersFolderQuestionnaires, "editFoldersFolderQuestionnaires",
              speedbuttonFoldersFolderQuestionnaires, "speedbuttonFoldersFolderQuestionnaires",
              QStringLiteral("Folder for &Questionnaires:"),
              QStringLiteral("Select|Select a Folder for the Questionnaires"));
    folderRow(editFoldersFolderQuestions, "editFoldersFolderQuestions", speedbuttonFoldersFolderQuestions,
              "speedbuttonFoldersFolderQuestions", QStringLiteral("Folder for Q&uestions:"),
              QStringLiteral("Select|Select a Folder for the Questions"));
    folderRow(editFoldersFolderAnswerFiles, "editFoldersFolderAnswerFiles",
              speedbuttonFoldersFolderAnswerFiles, "speedbuttonFoldersFolderAnswerFiles",
              QStringLiteral("Folder for &Answer Files:"),
              QStringLiteral("Select|Select a Folder for the Answer Files"));
    folderRow(editFoldersFolderOutputFiles, "editFoldersFolderOutputFiles",
              speedbuttonFoldersFolderOutputFiles, "speedbuttonFoldersFolderOutputFiles",
              QStringLiteral("Folder for Outpu&t Files:"),
              QStringLiteral("Select|Select a Folder for the Output Files"));
    folderRow(editFoldersFolderGraphicFiles, "editFoldersFolderGraphicFiles",
              speedbuttonFoldersFolderGraphicFiles, "speedbuttonFoldersFolderGraphicFiles",
              QStringLiteral("Folder for &Graphic Files:"),
              QStringLiteral("Select|Select a Folder for the Graphic Files"));
    folderRow(editFoldersFolderVelresp, "editFoldersFolderVelresp", speedbuttonFoldersFolderVelresp,
              "speedbuttonFoldersFolderVelresp", QStringLiteral("Root folder for &Velresp:"),
              QStringLiteral("Select|Select a Folder for the Velora Response Server (Velresp.EXE)"));
    // Row 6 is the empty row after the last folder; giving it all the stretch keeps the six rows
    // at the top.
    grid->setRowStretch(row, 1);
    pagecontrolSettings->addTab(tabsheetFolders, QStringLiteral("Folders"));
}

// Builds the Reports page: a group with four margin spinners and two check boxes on the left, and
// a font group with a live preview on the right.
void TformGlobalOptions::createReportsPage()
{
    tabsheetReports = new QWidget;
    tabsheetReports->setObjectName(QStringLiteral("tabsheetReports"));

    auto* standard = new QGroupBox(QStringLiteral("&Standard Report Settings"), tabsheetReports);
    standard->setObjectName(QStringLiteral("groupboxStandardReportSettings"));
    auto* margins = new QGridLayout(standard);
    int row = 0;
    // Each margin row is label, spinner limited to 0 through kMaximumReportMargin, and a unit
    // label; the four calls take rows 0 to 3.
    auto marginRow = [&](QSpinBox*& spin, const char* name, const QString& caption) {
        spin = spinner(standard, name, kMaximumReportMargin);
        margins->addWidget(label(standard, caption, spin), row, 0);
        margins->addWidget(spin, row, 1);
        margins->addWidget(new QLabel(QStringLiteral("Millimeter"), standard), row, 2);
        ++row;
    };
    marginRow(raizespinnerReportsTopMargin, "raizespinnerReportsTopMargin", QStringLiteral("&Top Margin:"));
    marginRow(raizespinnerReportsLeftMargin, "raizespinnerReportsLeftMargin",
              QStringLiteral("&Left Margin:"));
    marginRow(raizespinnerReportsBottomMargin, "raizespinnerReportsBottomMargin",
              QStringLiteral("&Bottom Margin:"));
    marginRow(raizespinnerReportsRightMargin, "raizespinnerReportsRightMargin",
              QStringLiteral("&Right Margin:"));
    checkboxReportsDontPrintImages =
        checkBox(standard, "checkboxReportsDontPrintImages", QStringLiteral("&Don't print Korvane Images"));
    checkboxReportsPromptReportTitle =
        checkBox(standard, "checkboxReportsPromptReportTitle", QStringLiteral("&Prompt for a Report Title"));
    // The two check boxes take rows 4 and 5 and span all three columns, so their captions are not
    // squeezed into the label column.
    margins->addWidget(checkboxReportsDontPrintImages, row++, 0, 1, 3);
    margins->addWidget(checkboxReportsPromptReportTitle, row++, 0, 1, 3);

    auto* fontGroup = new QGroupBox(QStringLiteral("Default &Font"), tabsheetReports);
    fontGroup->setObjectName(QStringLiteral("groupboxDefaultFont"));
    comboboxReportsFontName = new QComboBox(fontGroup);
    comboboxReportsFontName->setObjectName(QStringLiteral("comboboxReportsFontName"));
    // The combo box is editable so a font can be typed, but NoInsert keeps typed names out of the
    // item list; the typed text is still what currentText returns.
    comboboxReportsFontName->setEditable(true);
    comboboxReportsFontName->setInsertPolicy(QComboBox::NoInsert);
    // The size spinner runs from 0 to kMaximumReportFontSize; 0 is the value the preview handler
    // treats as leaving the size alone.
    raizespinnerReportsFontSize = spinner(fontGroup, "raizespinnerReportsFontSize", kMaximumReportFontSize);
    // The preview label shows a sample text in the chosen font; its minimum height of 48 gives
    // larger sizes room without resizing the group.
    statictextReportsFontShow = new QLabel(QStringLiteral("Velora"), fontGroup);
    statictextReportsFontShow->setObjectName(QStringLiteral("statictextReportsFontShow"));
    statictextReportsFontShow->setAlignment(Qt::AlignCenter);
    statictextReportsFontShow->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statictextReportsFontShow->setMinimumHeight(48);
    auto* font = new QGridLayout(fontGroup);
    font->addWidget(label(fontGroup, QStringLiteral("Font &Name:"), comboboxReportsFontName), 0, 0);
    font->addWidget(comboboxReportsFontName, 0, 1);
    font->addWidget(label(fontGroup, QStringLiteral("Font Si&ze:"), raizespinnerReportsFontSize), 1, 0);
    font->addWidget(raizespinnerReportsFontSize, 1, 1);
    // The preview spans both columns under the name and size rows.
    font->addWidget(statictextReportsFontShow, 2, 0, 1, 2);

    auto* layout = new QHBoxLayout(tabsheetReports);
    layout->addWidget(standard);
    layout->addWidget(fontGroup);
    pagecontrolSettings->addTab(tabsheetReports, QStringLiteral("Reports"));
}

// Builds the Questionnaire page: two validation check boxes inside a group and one check box under
// it.
void TformGlobalOptions::createQuestionnairePage()
{
    tabsheetQuestionnaire = new QWidget;
    tabsheetQuestionnaire->setObjectName(QStringLiteral("tabsheetQuestionnaire"));
    auto* validation = new QGroupBox(QStringLiteral("&Validation"), tabsheetQuestionnaire);
    validation->setObjectName(QStringLiteral("groupboxQuestionnaireValidation"));
    checkboxQuestionnaireRestrictedDropDownList =
        checkBox(validation, "checkboxQuestionnaireRestrictedDropDownList",
                 QStringLiteral("&Restricted Drop down List with Answers"));
    checkboxQuestionnaireDefaultValidation =
        checkBox(validation, "checkboxQuestionnaireDefaultValidation",
                 QStringLiteral("Default Validation when Input is controlled by &Answer Files"));
    auto* inner = new QVBoxLayout(validation);
    inner->addWidget(checkboxQuestionnaireRestrictedDropDownList);
    inner->addWidget(checkboxQuestionnaireDefaultValidation);
    checkboxQuestionnaireConsiderDataTypes =
        checkBox(tabsheetQuestionnaire, "checkboxQuestionnaireConsiderDataTypes",
                 QStringLiteral("Consider &Data Types when manipulating the Output"));
    auto* layout = new QVBoxLayout(tabsheetQuestionnaire);
    layout->addWidget(validation);
    layout->addWidget(checkboxQuestionnaireConsiderDataTypes);
    layout->addStretch();
    pagecontrolSettings->addTab(tabsheetQuestionnaire, QStringLiteral("Questionnaire"));
}

// Builds the Helper Programs page as a grid with one row per file type: label, program path,
// select button and a Default check box.
void TformGlobalOptions::createHelperProgramsPage()
{
    TabSheetHelperPrograms = new QWidget;
    TabSheetHelperPrograms->setObjectName(QStringLiteral("TabSheetHelperPrograms"));
    auto* grid = new QGridLayout(TabSheetHelperPrograms);
    int row = 0;
    // Like the folder rows, the lambda sets the member pointers through references and advances
    // the shared row; four calls fill rows 0 to 3.
    auto helperRow = [&](QLineEdit*& edit, const char* editName, QToolButton*& button, const char* buttonName,
                         QCheckBox*& useDefault, const char* defaultName, const QString& caption,
                         const QString& hint) {
        edit = new QLineEdit(TabSheetHelperPrograms);
        edit->setObjectName(QString::fromLatin1(editName));
        button = selectButton(TabSheetHelperPrograms, buttonName, hint);
        useDefault = checkBox(TabSheetHelperPrograms, defaultName, QStringLiteral("Default"));
        useDefault->setToolTip(
            QStringLiteral("Use the default Application that is attached to this file type"));
        grid->addWidget(label(TabSheetHelperPrograms, caption, edit), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
        grid->addWidget(useDefault, row, 3);
        ++row;
    };
    helperRow(EditHelperProgramsHTMLFiles, "EditHelperProgramsHTMLFiles", SpeedButtonHelperProgramsHTMLFiles,
              "SpeedButtonHelperProgramsHTMLFiles", CheckBoxHelperProgramsHTMLFilesDefault,
              "CheckBoxHelperProgramsHTMLFilesDefault", QStringLiteral("&HTML Files:"),
              QStringLiteral("Select|Select a Helper Program for HTML Files"));
    helperRow(EditHelperProgramsXMLFiles, "EditHelperProgramsXMLFiles", SpeedButtonHelperProgramsXMLFiles,
              "SpeedButtonHelperProgramsXMLFiles", CheckBoxHelperProgramsXMLFilesDefault,
              "CheckBoxHelperProgramsXMLFilesDefault", QStringLiteral("&XML Files:"),
              QStringLiteral("Select|Select a Helper Program for XML Files"));
    helperRow(EditHelperProgramsCSVFiles, "EditHelperProgramsCSVFiles", SpeedButtonHelperProgramsCSVFiles,
              "SpeedButtonHelperProgramsCSVFiles", CheckBoxHelperProgramsCSVFilesDefault,
              "CheckBoxHelperProgramsCSVFilesDefault", QStringLiteral("C&SV Files:"),
              QStringLiteral("Select|Select a Helper Program for CSV Files"));
    helperRow(EditHelperProgramsASCiiFiles, "EditHelperProgramsASCiiFiles",
              SpeedButtonHelperProgramsASCiiFiles, "SpeedButtonHelperProgramsASCiiFiles",
              CheckBoxHelperProgramsASCiiFilesDefault, "CheckBoxHelperProgramsASCiiFilesDefault",
              QStringLiteral("&ASCii Files:"),
              QStringLiteral("Select|Select a Helper Program for ASCii Files (fixed length)"));
    // Row 4 gets all the stretch so the four rows stay at the top of the page.
    grid->setRowStretch(row, 1);
    pagecontrolSettings->addTab(TabSheetHelperPrograms, QStringLiteral("Helper Programs"));
}

// Copies each field of m_settings into its control; it must run after the pages are built, since
// every control is reached through a member pointer they set.
void TformGlobalOptions::FormCreate()
{
    const TGlobalSettings& s = m_settings;
    checkboxGeneralConfirmOnExit->setChecked(s.confirmOnExit);
    checkboxGeneralUseMRU->setChecked(s.useMRU);
    checkboxGeneralRememberLastVL->setChecked(s.rememberLastVL);
    checkboxGeneralRememberLastWindow->setChecked(s.rememberLastWindow);
    editFoldersFolderQuestionnaires->setText(s.folderQuestionnaires);
    editFoldersFolderQuestions->setText(s.folderQuestions);
    editFoldersFolderAnswerFiles->setText(s.folderAnswerFiles);
    editFoldersFolderOutputFiles->setText(s.folderOutputFiles);
    editFoldersFolderGraphicFiles->setText(s.folderGraphicFiles);
    editFoldersFolderVelresp->setText(s.folderVelresp);
    raizespinnerReportsTopMargin->setValue(s.topMargin);
    raizespinnerReportsLeftMargin->setValue(s.leftMargin);
    raizespinnerReportsBottomMargin->setValue(s.bottomMargin);
    raizespinnerReportsRightMargin->setValue(s.rightMargin);
    checkboxReportsDontPrintImages->setChecked(s.dontPrintImages);
    checkboxReportsPromptReportTitle->setChecked(s.promptReportTitle);
    // Clearing first means a repeated call does not list each font twice.
    comboboxReportsFontName->clear();
    comboboxReportsFontName->addItems(reportFontNames());
    // A name that is not in the list is shown as typed.
    comboboxReportsFontName->setCurrentText(s.fontName);
    // A size outside the spinner's range is clamped by QSpinBox, so a stored 200 with a maximum
    // below it shows as the maximum and is read back that way.
    raizespinnerReportsFontSize->setValue(s.fontSize);
    checkboxQuestionnaireRestrictedDropDownList->setChecked(s.restrictedDropDownList);
    checkboxQuestionnaireDefaultValidation->setChecked(s.defaultValidation);
    checkboxQuestionnaireConsiderDataTypes->setChecked(s.considerDataTypes);
    EditHelperProgramsHTMLFiles->setText(s.helperHTML);
    EditHelperProgramsXMLFiles->setText(s.helperXML);
    EditHelperProgramsCSVFiles->setText(s.helperCSV);
    EditHelperProgramsASCiiFiles->setText(s.helperASCii);
    CheckBoxHelperProgramsHTMLFilesDefault->setChecked(s.defaultHTML);
    CheckBoxHelperProgramsXMLFilesDefault->setChecked(s.defaultXML);
    CheckBoxHelperProgramsCSVFilesDefault->setChecked(s.defaultCSV);
    CheckBoxHelperProgramsASCiiFilesDefault->setChecked(s.defaultASCii);
    checkboxSaveSettings->setChecked(s.saveOnExit);
    // The spinner starts at 0, so loading a size of 0 emits no change signal; calling both
    // handlers here makes the preview match the loaded values in every case.
    comboboxReportsFontNameChange();
    raizespinnerReportsFontSizeChange();
}

// Builds a settings value from the controls without changing the dialog; starting from the
// m_settings copy keeps any TGlobalSettings field that has no control here at the value it came in
// with.
TGlobalSettings TformGlobalOptions::enteredSettings() const
{
    TGlobalSettings s = m_settings;
    s.confirmOnExit = checkboxGeneralConfirmOnExit->isChecked();
    s.useMRU = checkboxGeneralUseMRU->isChecked();
    s.rememberLastVL = checkboxGeneralRememberLastVL->isChecked();
    s.rememberLastWindow = checkboxGeneralRememberLastWindow->isChecked();
    s.folderQuestionnaires = editFoldersFolderQuestionnaires->text();
    s.folderQuestions = editFoldersFolderQuestions->text();
    s.folderAnswerFiles = editFoldersFolderAnswerFiles->text();
    s.folderOutputFiles = editFoldersFolderOutputFiles->text();
    s.folderGraphicFiles = editFoldersFolderGraphicFiles->text();
    s.folderVelresp = editFoldersFolderVelresp->text();
    s.topMargin = raizespinnerReportsTopMargin->value();
    s.leftMargin = raizespinnerReportsLeftMargin->value();
    s.bottomMargin = raizespinnerReportsBottomMargin->value();
    s.rightMargin = raizespinnerReportsRightMargin->value();
    s.dontPrintImages = checkboxReportsDontPrintImages->isChecked();
    s.promptReportTitle = checkboxReportsPromptReportTitle->isChecked();
    s.fontName = comboboxReportsFontName->currentText();
    s.fontSize = raizespinnerReportsFontSize->value();
    s.restrictedDropDownList = checkboxQuestionnaireRestrictedDropDownList->isChecked();
    s.defaultValidation = checkboxQuestionnaireDefaultValidation->isChecked();
    s.considerDataTypes = checkboxQuestionnaireConsiderDataTypes->isChecked();
    s.helperHTML = EditHelperProgramsHTMLFiles->text();
    s.helperXML = EditHelperProgramsXMLFiles->text();
    s.helperCSV = EditHelperProgramsCSVFiles->text();
    s.helperASCii = EditHelperProgramsASCiiFiles->text();
    s.defaultHTML = CheckBoxHelperProgramsHTMLFilesDefault->isChecked();
    s.defaultXML = CheckBoxHelperProgramsXMLFilesDefault->isChecked();
    s.defaultCSV = CheckBoxHelperProgramsCSVFilesDefault->isChecked();
    s.defaultASCii = CheckBoxHelperProgramsASCiiFilesDefault->isChecked();
    // The Save Settings check box sits outside the tabs but is read back like every other control.
    s.saveOnExit = checkboxSaveSettings->isChecked();
    return s;
}

// Switches to the page first so the control is on the visible page when it takes focus, then shows
// the error text.
void TformGlobalOptions::showFault(QWidget* page, QWidget* control, const QString& message)
{
    pagecontrolSettings->setCurrentWidget(page);
    control->setFocus();
    ShowError(message);
}

// Returns true when the entered settings pass CheckOptions; otherwise it shows the page and
// control of the fault with its message and returns false.
bool TformGlobalOptions::ValidateOptions()
{
    OptionsFault fault = OptionsFault::None;
    {
        // The hourglass lives only in this inner block, so it is gone before any error message
        // appears.
        const vl::HourglassCursor hourglass;
        // The check runs on the values as entered, not on m_settings, which still holds the values
        // the dialog opened with.
        fault = CheckOptions(enteredSettings(), reportFontNames());
    }
    struct Place
    {
        QWidget* page;
        QWidget* control;
    };
    Place place{};
    // Each fault maps to the page holding the control and the control itself; for example FontName
    // shows the Reports page and focuses the font combo box.
    switch (fault) {
    case OptionsFault::None:
        return true;
    case OptionsFault::FolderQuestionnaires:
        place = {tabsheetFolders, editFoldersFolderQuestionnaires};
        break;
    case OptionsFault::FolderQuestions:
        place = {tabsheetFolders, editFoldersFolderQuestions};
        break;
    case OptionsFault::FolderAnswerFiles:
        place = {tabsheetFolders, editFoldersFolderAnswerFiles};
        break;
    case OptionsFault::FolderOutputFiles:
        place = {tabsheetFolders, editFoldersFolderOutputFiles};
        break;
    case OptionsFault::FolderGraphicFiles:
        place = {tabsheetFolders, editFoldersFolderGraphicFiles};
        break;
    case OptionsFault::FolderVelresp:
        place = {tabsheetFolders, editFoldersFolderVelresp};
        break;
    case OptionsFault::FontName:
        place = {tabsheetReports, comboboxReportsFontName};
        break;
    }
    // The message text comes from OptionsFaultMessage for the same fault that chose the place.
    showFault(place.page, place.control, OptionsFaultMessage(fault));
    return false;
}

// On invalid input the dialog stays open with m_settings untouched; only valid input replaces
// m_settings before the dialog is accepted.
void TformGlobalOptions::buttonOKClick()
{
    if (!ValidateOptions())
        return;
    m_settings = enteredSettings();
    accept();
}

// Rejecting leaves m_settings as it was passed in, so AskGlobalOptions returns nothing.
void TformGlobalOptions::buttonCancelClick()
{
    reject();
}

// Clears the MRU list at once through the callback given to the constructor; Cancel does not undo
// it. The check skips the call when no callback was given, since calling an empty std::function
// throws.
void TformGlobalOptions::RzToolbarButtonDeleteMRUClick()
{
    if (m_clearMru)
        m_clearMru();
}

// The dialog starts at the field's current text; the field changes only when a non-empty folder
// was chosen and MakeFolderAsked returned true, so cancelling either step keeps the old path.
void TformGlobalOptions::chooseDataFolder(QLineEdit* edit)
{
    // A data folder may be named anew; it is made at once when the user agrees.
    const std::optional<QString> chosen = vl::dialogs().chooseFolder(QStringLiteral("Select a Folder"),
                                                                     edit->text(), vl::FolderChoice::MayName);
    if (chosen && !chosen->isEmpty() && MakeFolderAsked(*chosen))
        edit->setText(*chosen);
}

// Opens the folder dialog at the current text in the mode for existing folders; cancelling or an
// empty result leaves the field as it was.
void TformGlobalOptions::chooseServerFolder(QLineEdit* edit)
{
    // The server's folder holds the server program: only an existing folder can hold it.
    const std::optional<QString> chosen = vl::dialogs().chooseFolder(
        QStringLiteral("Select a Folder"), edit->text(), vl::FolderChoice::Existing);
    if (chosen && !chosen->isEmpty())
        edit->setText(*chosen);
}

// Opens a file dialog for a helper program, starting in the folder of the current path: for a
// field holding C:/Tools/view.exe it opens in C:/Tools with that name preselected.
void TformGlobalOptions::chooseHelperProgram(QLineEdit* edit)
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Select a Helper Program");
    request.fileName = edit->text();
    request.folder = QFileInfo(edit->text()).absolutePath();
    // The single * pattern lists every file, since program files carry no common extension on
    // every platform.
    request.filter = QStringLiteral("Executable Files (*)");
    // Only a chosen file changes the field, and it is stored as an absolute path.
    if (const std::optional<QString> chosen = vl::chooseFile(request))
        edit->setText(QFileInfo(*chosen).absoluteFilePath());
}

// Each folder button passes its own path field to the shared data-folder chooser.
void TformGlobalOptions::speedbuttonFoldersFolderQuestionnairesClick()
{
    chooseDataFolder(editFoldersFolderQuestionnaires);
}

void TformGlobalOptions::speedbuttonFoldersFolderQuestionsClick()
{
    chooseDataFolder(editFoldersFolderQuestions);
}

void TformGlobalOptions::speedbuttonFoldersFolderAnswerFilesClick()
{
    chooseDataFolder(editFoldersFolderAnswerFiles);
}

void TformGlobalOptions::speedbuttonFoldersFolderOutputFilesClick()
{
    chooseDataFolder(editFoldersFolderOutputFiles);
}

void TformGlobalOptions::speedbuttonFoldersFolderGraphicFilesClick()
{
    chooseDataFolder(editFoldersFolderGraphicFiles);
}

// The Velresp folder uses the server chooser, which takes only folders that already exist.
void TformGlobalOptions::speedbuttonFoldersFolderVelrespClick()
{
    chooseServerFolder(editFoldersFolderVelresp);
}

// Each helper program button passes its own path field to the shared program chooser.
void TformGlobalOptions::SpeedButtonHelperProgramsHTMLFilesClick()
{
    chooseHelperProgram(EditHelperProgramsHTMLFiles);
}

void TformGlobalOptions::SpeedButtonHelperProgramsXMLFilesClick()
{
    chooseHelperProgram(EditHelperProgramsXMLFiles);
}

void TformGlobalOptions::SpeedButtonHelperProgramsCSVFilesClick()
{
    chooseHelperProgram(EditHelperProgramsCSVFiles);
}

void TformGlobalOptions::SpeedButtonHelperProgramsASCiiFilesClick()
{
    chooseHelperProgram(EditHelperProgramsASCiiFiles);
}

// Changes only the family of the preview font and keeps its size, so the size chosen earlier
// survives a change of name.
void TformGlobalOptions::comboboxReportsFontNameChange()
{
    // The preview's current font is copied and changed, never rebuilt from scratch, so each
    // handler keeps what the other set.
    QFont font = statictextReportsFontShow->font();
    font.setFamily(comboboxReportsFontName->currentText());
    statictextReportsFontShow->setFont(font);
}

// Applies the spinner's size to the preview and keeps its family; for example 14 shows the sample
// at 14 points.
void TformGlobalOptions::raizespinnerReportsFontSizeChange()
{
    QFont font = statictextReportsFontShow->font();
    // A size of 0 leaves the preview at its last size; reports fall back to their own size then.
    if (raizespinnerReportsFontSize->value() > 0)
        font.setPointSize(raizespinnerReportsFontSize->value());
    statictextReportsFontShow->setFont(font);
}

// Runs the dialog modally and returns the edited settings only when it was accepted; Cancel or
// closing the window gives std::nullopt.
std::optional<TGlobalSettings> AskGlobalOptions(const TGlobalSettings& current,
                                                std::function<void()> clearMru, QWidget* owner)
{
    // The dialog lives on the stack for the length of this call, so it and the callback it holds
    // are gone once the result is returned.
    TformGlobalOptions dialog(current, std::move(clearMru), owner);
    if (vl::showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    // By now buttonOKClick has replaced the dialog's copy with the checked entries, so that copy
    // is what comes back.
    return dialog.settings();
}

// Lets the user edit settings in place; when the dialog is cancelled settings stays exactly as it
// was.
void actionAppGlobalOptionsExecute(TGlobalSettings& settings, TVeloraFrame& frame, QWidget* owner)
{
    // The callback captures frame by reference; this holds only because the dialog and the
    // callback end before this function returns.
    const std::optional<TGlobalSettings> entered = AskGlobalOptions(
        settings, [&frame] { frame.ClearMRU(); }, owner);
    if (!entered)
        return;
    // The hourglass covers copying the accepted settings over the caller's.
    const vl::HourglassCursor hourglass;
    settings = *entered;
}
