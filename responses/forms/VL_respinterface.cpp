/*
 * Builds the dialog that turns the chosen page options into an HTML response interface and writes
 * it to a file for each of the four actions. The controls start from a default-constructed
 * TInterfaceOptions, and interfaceOptions reads them back into one. Create, View, Edit and Server
 * all go through createInterfaceFile, which fills htmlLines from the questionnaire table and
 * writes a single file. View and Edit write temporary files listed in temporaryFiles, which
 * FormClose deletes from done() and again from the destructor. Server writes its own temporary
 * file and deletes it only when the page or the program start fails.
 */
#include "responses/forms/VL_respinterface.h"

#include <exception>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "frame/base/VL_context.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_exit.h"
#include "frame/model/VL_files.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "frame/model/VL_shell.h"
#include "platform/gui/modal.h"
#include "platform/system/dialogs.h"
#include "platform/system/textfile.h"
#include "responses/forms/VL_htmledit.h"
#include "responses/forms/VL_interfacesave.h"
#include "responses/model/VL_responsemodel.h"

namespace {

// Each standard colour becomes one item with a 16x12 swatch icon, and its value is stored as
// quint32 item data. colorBoxColor and setColorBoxColor read and search that same data, so all
// three must keep the quint32 type. A colour that is not among the standard ones leaves the first
// item selected.
QComboBox* makeColorBox(QWidget* parent, const QString& name, TColor color)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const TStandardColor& standard : standardColors()) {
        QPixmap swatch(16, 12);
        swatch.fill(QColor::fromRgb(standard.color));
        box->addItem(QIcon(swatch), QString::fromLatin1(standard.name),
                     QVariant::fromValue<quint32>(standard.color));
    }
    setColorBoxColor(box, color);
    return box;
}

// On a non-editable box, setCurrentText only selects an item with exactly that text, so a current
// value missing from the list leaves the first item selected.
QComboBox* makeFixedList(QWidget* parent, const QString& name, const QStringList& items,
                         const QString& current)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentText(current);
    return box;
}

// The buddy makes the caption's & shortcut move focus to that control.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // With auto-default off, a focused button does not take over Enter; only Create, made the
    // default in buildButtons, answers it.
    button->setAutoDefault(false);
    return button;
}

const QStringList& headingSizes()
{
    // These texts reach the page writer unchanged, through currentText in interfaceOptions.
    static const QStringList sizes{"H1", "H2", "H3", "H4", "H5", "H6"};
    return sizes;
}

const QStringList& alignments()
{
    static const QStringList items{"LEFT", "CENTER", "RIGHT"};
    return items;
}

// One heading's group: text, colour, size, alignment and the include box.
QGroupBox* headingGroup(QWidget* parent, const QString& groupName, const QString& title, int n,
                        const TInterfaceHeading& defaults, QLineEdit*& text, QComboBox*& color,
                        QComboBox*& size, QComboBox*& alignment, QCheckBox*& include)
{
    // The out-parameters receive the created controls so the dialog can read them later. The
    // number n suffixes every object name, so heading 1 gives EditText1, ColorBoxColor1 and so on.
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(groupName);
    const QString number = QString::number(n);
    text = new QLineEdit(defaults.text, group);
    text->setObjectName(QStringLiteral("EditText") + number);
    color = makeColorBox(group, QStringLiteral("ColorBoxColor") + number, defaults.color);
    size = makeFixedList(group, QStringLiteral("ComboBoxSize") + number, headingSizes(), defaults.size);
    alignment =
        makeFixedList(group, QStringLiteral("ComboBoxAlignment") + number, alignments(), defaults.alignment);
    include = new QCheckBox(QStringLiteral("Include"), group);
    include->setObjectName(QStringLiteral("CheckBoxInclude") + number);
    include->setChecked(defaults.include);
    // Rows 0 to 3 hold label and control pairs, and the include box sits in row 4 under the
    // controls' column.
    auto* grid = new QGridLayout(group);
    grid->addWidget(makeLabel(group, QStringLiteral("LabelText") + number, QStringLiteral("Text:"), text), 0,
                    0);
    grid->addWidget(text, 0, 1);
    grid->addWidget(
        makeLabel(group, QStringLiteral("LabelColor") + number, QStringLiteral("Font Color:"), color), 1, 0);
    grid->addWidget(color, 1, 1);
    grid->addWidget(
        makeLabel(group, QStringLiteral("LabelSize") + number, QStringLiteral("Font Size:"), size), 2, 0);
    grid->addWidget(size, 2, 1);
    grid->addWidget(
        makeLabel(group, QStringLiteral("LabelAlignment") + number, QStringLiteral("Alignment:"), alignment),
        3, 0);
    grid->addWidget(alignment, 3, 1);
    grid->addWidget(include, 4, 1);
    return group;
}

} // namespace

TColor colorBoxColor(const QComboBox* box)
{
    // An empty box has no current data, which converts to colour 0.
    return box->currentData().value<quint32>();
}

bool setColorBoxColor(QComboBox* box, TColor color)
{
    // The search compares against a quint32 variant, matching what makeColorBox stored. A miss
    // returns -1 and leaves the selection as it was.
    const int index = box->findData(QVariant::fromValue<quint32>(color));
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

// Data, settings and questionnaire are kept as references, so the context's objects must outlive
// the dialog.
TformRespInterface::TformRespInterface(const TVeloraContext& context, QWidget* owner)
    : QDialog(owner), m_data(context.data), m_settings(context.settings),
      m_questionnaire(context.questionnaire)
{
    build();
}

TformRespInterface::~TformRespInterface()
{
    // This also covers a dialog destroyed without going through done(). FormClose empties the
    // list, so running it twice does nothing more.
    FormClose();
}

void TformRespInterface::build()
{
    // The default-constructed options give every control its starting value.
    const TInterfaceOptions defaults;
    setObjectName(QStringLiteral("formRespInterface"));
    setWindowTitle(QStringLiteral("Create an HTML Response Interface"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    buildGeneral(defaults);
    buildReturnAddress(defaults);
    GroupBoxFirstHeading = headingGroup(this, QStringLiteral("GroupBoxFirstHeading"),
                                        QStringLiteral("&First Heading"), 1, defaults.heading1, EditText1,
                                        ColorBoxColor1, ComboBoxSize1, ComboBoxAlignment1, CheckBoxInclude1);
    GroupBoxSecondHeading = headingGroup(this, QStringLiteral("GroupBoxSecondHeading"),
                                         QStringLiteral("&Second Heading"), 2, defaults.heading2, EditText2,
                                         ColorBoxColor2, ComboBoxSize2, ComboBoxAlignment2, CheckBoxInclude2);
    // The buttons must exist before the loop below adds them to the row.
    buildButtons();

    auto* headings = new QHBoxLayout;
    headings->addWidget(GroupBoxFirstHeading);
    headings->addWidget(GroupBoxSecondHeading);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button :
         {RzBitBtnCreate, RzBitBtnView, RzBitBtnEdit, RzBitBtnStartVelresp, RzBitBtnClose})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxGeneral);
    layout->addWidget(GroupBoxReturnAddress);
    layout->addLayout(headings);
    layout->addLayout(buttons);
    // A fixed-size constraint makes the dialog follow the layout's size hint, so it cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // clicked is emitted only for user clicks, not for the setChecked call in buildGeneral.
    connect(CheckBoxUseFontName, &QCheckBox::clicked, this, [this] { CheckBoxUseFontNameClick(); });
    connect(RzBitBtnCreate, &QPushButton::clicked, this, [this] { RzBitBtnCreateClick(); });
    connect(RzBitBtnView, &QPushButton::clicked, this, [this] { RzBitBtnViewClick(); });
    connect(RzBitBtnEdit, &QPushButton::clicked, this, [this] { RzBitBtnEditClick(); });
    connect(RzBitBtnStartVelresp, &QPushButton::clicked, this, [this] { RzBitBtnStartVelrespClick(); });
    // For a dialog, close() rejects, which passes through done() and so deletes the temporary
    // files.
    connect(RzBitBtnClose, &QPushButton::clicked, this, [this] { close(); });
    EditPageTitle->setFocus();
}

// The page title, the font and the colours.
void TformRespInterface::buildGeneral(const TInterfaceOptions& defaults)
{
    GroupBoxGeneral = new QGroupBox(QStringLiteral("&General"), this);
    GroupBoxGeneral->setObjectName(QStringLiteral("GroupBoxGeneral"));
    EditPageTitle = new QLineEdit(defaults.title, GroupBoxGeneral);
    EditPageTitle->setObjectName(QStringLiteral("EditPageTitle"));
    RzFontComboBoxFontName = new QComboBox(GroupBoxGeneral);
    RzFontComboBoxFontName->setObjectName(QStringLiteral("RzFontComboBoxFontName"));
    QStringList families = QFontDatabase::families();
    // The page is read on the respondents' machines, so the default face is offered even where
    // this machine lacks it.
    if (!families.contains(defaults.fontName))
        families << defaults.fontName;
    // The list is sorted after the default face is appended, so that face appears in its
    // alphabetical place.
    families.sort(Qt::CaseInsensitive);
    RzFontComboBoxFontName->addItems(families);
    RzFontComboBoxFontName->setCurrentText(defaults.fontName);
    LabelFontName = makeLabel(GroupBoxGeneral, QStringLiteral("LabelFontName"), QStringLiteral("Font &Name:"),
                              RzFontComboBoxFontName);
    CheckBoxUseFontName = new QCheckBox(QStringLiteral("Use"), GroupBoxGeneral);
    CheckBoxUseFontName->setObjectName(QStringLiteral("CheckBoxUseFontName"));
    CheckBoxUseFontName->setChecked(defaults.useFontName);
    ColorBoxFont = makeColorBox(GroupBoxGeneral, QStringLiteral("ColorBoxFont"), defaults.fontColor);
    ColorBoxBackground =
        makeColorBox(GroupBoxGeneral, QStringLiteral("ColorBoxBackground"), defaults.background);
    auto* general = new QGridLayout(GroupBoxGeneral);
    general->addWidget(makeLabel(GroupBoxGeneral, QStringLiteral("LabelPageTitle"),
                                 QStringLiteral("Page &Title:"), EditPageTitle),
                       0, 0);
    // The title spans columns 1 and 2, the width of the font box plus its Use box.
    general->addWidget(EditPageTitle, 0, 1, 1, 2);
    general->addWidget(LabelFontName, 1, 0);
    general->addWidget(RzFontComboBoxFontName, 1, 1);
    general->addWidget(CheckBoxUseFontName, 1, 2);
    general->addWidget(makeLabel(GroupBoxGeneral, QStringLiteral("LabelFontColor"),
                                 QStringLiteral("F&ont Color:"), ColorBoxFont),
                       2, 0);
    general->addWidget(ColorBoxFont, 2, 1);
    general->addWidget(makeLabel(GroupBoxGeneral, QStringLiteral("LabelBackgroundColor"),
                                 QStringLiteral("&Background Color:"), ColorBoxBackground),
                       3, 0);
    general->addWidget(ColorBoxBackground, 3, 1);
}

// Where the page's form posts its answers.
void TformRespInterface::buildReturnAddress(const TInterfaceOptions& defaults)
{
    GroupBoxReturnAddress = new QGroupBox(QStringLiteral("&Return (POST) Address"), this);
    GroupBoxReturnAddress->setObjectName(QStringLiteral("GroupBoxReturnAddress"));
    EditURL = new QLineEdit(defaults.url, GroupBoxReturnAddress);
    EditURL->setObjectName(QStringLiteral("EditURL"));
    RzNumericEditPort = new QSpinBox(GroupBoxReturnAddress);
    RzNumericEditPort->setObjectName(QStringLiteral("RzNumericEditPort"));
    // setValue clamps a default port outside 1 to 65535 into that range.
    RzNumericEditPort->setRange(1, 65535);
    RzNumericEditPort->setValue(defaults.port);
    auto* address = new QGridLayout(GroupBoxReturnAddress);
    address->addWidget(
        makeLabel(GroupBoxReturnAddress, QStringLiteral("LabelURL"), QStringLiteral("&URL:"), EditURL), 0, 0);
    address->addWidget(EditURL, 0, 1);
    address->addWidget(makeLabel(GroupBoxReturnAddress, QStringLiteral("LabelPort"),
                                 QStringLiteral("&Port Number:"), RzNumericEditPort),
                       1, 0);
    address->addWidget(RzNumericEditPort, 1, 1, Qt::AlignLeft);
}

void TformRespInterface::buildButtons()
{
    RzBitBtnCreate = makeButton(this, QStringLiteral("RzBitBtnCreate"), QStringLiteral("&Create"),
                                QStringLiteral("Create the HTML Interface file and save it"));
    // Being the default button, Create runs when Enter is pressed anywhere in the dialog.
    RzBitBtnCreate->setDefault(true);
    RzBitBtnView = makeButton(this, QStringLiteral("RzBitBtnView"), QStringLiteral("Vie&w"),
                              QStringLiteral("View the Interface file as a temporary HTML file"));
    RzBitBtnEdit = makeButton(this, QStringLiteral("RzBitBtnEdit"), QStringLiteral("Edit"),
                              QStringLiteral("Edit the Interface file and save it yourself"));
    RzBitBtnStartVelresp = makeButton(
        this, QStringLiteral("RzBitBtnStartVelresp"), QStringLiteral("Ser&ver"),
        QStringLiteral("Start the Velora Response Server parameterized with the current Interface"));
    RzBitBtnClose = makeButton(this, QStringLiteral("RzBitBtnClose"), QStringLiteral("Clos&e"),
                               QStringLiteral("Close this window"));
}

void TformRespInterface::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the desktop, not on the owner.
    if (!m_centred && screen() != nullptr) {
        m_centred = true;
        move(screen()->availableGeometry().center() - rect().center());
        // Focus is set again because showing the dialog can hand focus to another control.
        EditPageTitle->setFocus();
    }
}

TInterfaceOptions TformRespInterface::interfaceOptions() const
{
    // Every field is read live from its control. Each heading's braced list follows the order
    // include, text, colour, size, alignment, and must match TInterfaceHeading's member order.
    TInterfaceOptions options;
    options.title = EditPageTitle->text();
    options.fontName = RzFontComboBoxFontName->currentText();
    options.useFontName = CheckBoxUseFontName->isChecked();
    options.fontColor = colorBoxColor(ColorBoxFont);
    options.background = colorBoxColor(ColorBoxBackground);
    options.url = EditURL->text();
    options.port = RzNumericEditPort->value();
    options.heading1 = {CheckBoxInclude1->isChecked(), EditText1->text(), colorBoxColor(ColorBoxColor1),
                        ComboBoxSize1->currentText(), ComboBoxAlignment1->currentText()};
    options.heading2 = {CheckBoxInclude2->isChecked(), EditText2->text(), colorBoxColor(ColorBoxColor2),
                        ComboBoxSize2->currentText(), ComboBoxAlignment2->currentText()};
    return options;
}

bool TformRespInterface::createInterfaceFile(const QString& path)
{
    TInterfaceWriteResult result = TInterfaceWriteResult::Failed;
    {
        // The hourglass lives in this inner block, so the normal cursor is back before any error
        // box appears.
        const vl::HourglassCursor hourglass;
        try {
            // Any std::exception from the writer is folded into Failed. Exceptions of other types
            // are not caught here.
            result = writeInterfaceFile(path, interfaceOptions(), *m_data.cdsTableQuestionnaire, htmlLines);
        } catch (const std::exception&) {
            result = TInterfaceWriteResult::Failed;
        }
    }
    // Only Written returns true, and it shows nothing. Each of the other results shows its own
    // message and returns false.
    switch (result) {
    case TInterfaceWriteResult::Written:
        return true;
    case TInterfaceWriteResult::CannotSave:
        ShowError(QStringLiteral("The Interface HTML file could not be saved!"));
        break;
    case TInterfaceWriteResult::Failed:
        ShowError(QStringLiteral("An error occured during the creation of the Interface HTML file"));
        break;
    }
    return false;
}

void TformRespInterface::RzBitBtnCreateClick()
{
    // A cancelled path choice returns silently. After a failed write the dialog stays open, and
    // Yes to the question accepts and closes it.
    const std::optional<QString> path = chooseInterfaceSavePath(savePlace());
    if (!path)
        return;
    if (!createInterfaceFile(*path))
        return;
    if (AskYesNo(interfaceCreatedQuestion(*path), QStringLiteral("HTML Interface created"), true))
        accept();
}

void TformRespInterface::RzBitBtnViewClick()
{
    // An empty temporary name is not listed for deletion. The file is kept until the dialog
    // closes, because the opened program reads it after this method returns.
    const QString temporary = MakeTempFileName(QStringLiteral("html"));
    if (!temporary.isEmpty())
        temporaryFiles << temporary;
    if (createInterfaceFile(temporary))
        ShellOpen(temporary, QString(), QStringLiteral("."), SW_SHOWNORMAL);
}

void TformRespInterface::RzBitBtnEditClick()
{
    const QString temporary = MakeTempFileName(QStringLiteral("html"));
    if (!temporary.isEmpty())
        temporaryFiles << temporary;
    // A page that was not generated gives the editor nothing to show.
    if (!createInterfaceFile(temporary))
        return;
    QString text;
    // The editor works on the text read back from the written file, not on htmlLines.
    if (!vl::readTextFile(temporary, text)) {
        ShowError(QStringLiteral("An error occured during the creation of the Interface HTML file"));
        return;
    }
    // The editor receives the temporary file list and the same save place as Create.
    TformHTMLEdit editor(this, temporaryFiles, savePlace());
    editor.setPageText(text);
    vl::showModal(editor);
}

void TformRespInterface::RzBitBtnStartVelrespClick()
{
    const QString folder = m_settings.folderVelresp;
    // The program folder is checked before anything is written, so a missing server leaves no file
    // behind.
    if (!VelrespAvailable(folder)) {
        ShowError(QStringLiteral("The Velora Response Server cannot be found!"));
        return;
    }
    // Not listed for deletion: the started Velresp serves it and removes it when it closes.
    const QString temporary = MakeTempFileName(QStringLiteral("html"));
    if (!createInterfaceFile(temporary)) {
        // An empty name is skipped because no file was made under it.
        if (!temporary.isEmpty())
            QFile::remove(temporary);
        return;
    }
    // One argument whatever the path holds: no shell and no command line in between.
    if (!vl::dialogs().startProgram(QFileInfo(VelrespProgramPath(folder)).absoluteFilePath(), {temporary},
                                    folder))
        QFile::remove(temporary);
}

TInterfaceSavePlace TformRespInterface::savePlace() const
{
    // The place is built anew on each call, so it follows the current settings and open
    // questionnaire.
    return TInterfaceSavePlace{m_settings.folderVelresp, OpenQuestionnaireName(m_questionnaire)};
}

void TformRespInterface::CheckBoxUseFontNameClick()
{
    // The label and the font box are enabled or disabled together with the Use check.
    const bool use = CheckBoxUseFontName->isChecked();
    LabelFontName->setEnabled(use);
    RzFontComboBoxFontName->setEnabled(use);
}

void TformRespInterface::FormClose()
{
    // std::as_const avoids detaching the list while iterating. The list is cleared afterwards so
    // later calls delete nothing twice.
    for (const QString& file : std::as_const(temporaryFiles))
        QFile::remove(file);
    temporaryFiles.clear();
}

void TformRespInterface::done(int result)
{
    // done() is reached by accept, reject and close alike, so the temporary files go before
    // QDialog::done ends the modal run.
    FormClose();
    QDialog::done(result);
}
