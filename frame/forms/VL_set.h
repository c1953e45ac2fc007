#pragma once

#include <functional>
#include <optional>
#include <QDialog>

#include "frame/model/VL_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;
class TVeloraFrame;

// The options dialog: shows every stored field of the settings and the save switch, and gives back
// the settings as entered once OK accepted them. Whoever opens it applies them in memory only;
// "velora.ini" is written at exit when "Save Settings" is on.
class TformGlobalOptions : public QDialog
{
    Q_OBJECT

public:
    // Shows `current`. The MRU list is the main window's, not a setting: its button runs clearMru at
    // once, whether the dialog is then accepted or not.
    explicit TformGlobalOptions(const TGlobalSettings& current, std::function<void()> clearMru = {},
                                QWidget* owner = nullptr);

    // Once OK accepted them: the settings as entered.
    const TGlobalSettings& settings() const { return m_settings; }

    void FormCreate();
    void buttonOKClick();
    void buttonCancelClick();
    void RzToolbarButtonDeleteMRUClick();
    void speedbuttonFoldersFolderQuestionnairesClick();
    void speedbuttonFoldersFolderQuestionsClick();
    void speedbuttonFoldersFolderAnswerFilesClick();
    void speedbuttonFoldersFolderOutputFilesClick();
    void speedbuttonFoldersFolderGraphicFilesClick();
    void speedbuttonFoldersFolderVelrespClick();
    void SpeedButtonHelperProgramsHTMLFilesClick();
    void SpeedButtonHelperProgramsXMLFilesClick();
    void SpeedButtonHelperProgramsCSVFilesClick();
    void SpeedButtonHelperProgramsASCiiFilesClick();
    void comboboxReportsFontNameChange();
    void raizespinnerReportsFontSizeChange();
    // True when the input may be accepted; otherwise the page and control at fault are shown.
    bool ValidateOptions();

    // The settings as the controls show them.
    TGlobalSettings enteredSettings() const;

private:
    QTabWidget* pagecontrolSettings = nullptr;
    QWidget* tabsheetGeneral = nullptr;
    QWidget* tabsheetFolders = nullptr;
    QWidget* tabsheetReports = nullptr;
    QWidget* tabsheetQuestionnaire = nullptr;
    QWidget* TabSheetHelperPrograms = nullptr;

    QCheckBox* checkboxGeneralConfirmOnExit = nullptr;
    QCheckBox* checkboxGeneralUseMRU = nullptr;
    QCheckBox* checkboxGeneralRememberLastVL = nullptr;
    QCheckBox* checkboxGeneralRememberLastWindow = nullptr;
    QToolButton* RzToolbarButtonDeleteMRU = nullptr;

    QLineEdit* editFoldersFolderQuestionnaires = nullptr;
    QLineEdit* editFoldersFolderQuestions = nullptr;
    QLineEdit* editFoldersFolderAnswerFiles = nullptr;
    QLineEdit* editFoldersFolderOutputFiles = nullptr;
    QLineEdit* editFoldersFolderGraphicFiles = nullptr;
    QLineEdit* editFoldersFolderVelresp = nullptr;
    QToolButton* speedbuttonFoldersFolderQuestionnaires = nullptr;
    QToolButton* speedbuttonFoldersFolderQuestions = nullptr;
    QToolButton* speedbuttonFoldersFolderAnswerFiles = nullptr;
    QToolButton* speedbuttonFoldersFolderOutputFiles = nullptr;
    QToolButton* speedbuttonFoldersFolderGraphicFiles = nullptr;
    QToolButton* speedbuttonFoldersFolderVelresp = nullptr;

    QSpinBox* raizespinnerReportsTopMargin = nullptr;
    QSpinBox* raizespinnerReportsLeftMargin = nullptr;
    QSpinBox* raizespinnerReportsBottomMargin = nullptr;
    QSpinBox* raizespinnerReportsRightMargin = nullptr;
    QCheckBox* checkboxReportsDontPrintImages = nullptr;
    QCheckBox* checkboxReportsPromptReportTitle = nullptr;
    QComboBox* comboboxReportsFontName = nullptr;
    QSpinBox* raizespinnerReportsFontSize = nullptr;
    QLabel* statictextReportsFontShow = nullptr;

    QCheckBox* checkboxQuestionnaireRestrictedDropDownList = nullptr;
    QCheckBox* checkboxQuestionnaireDefaultValidation = nullptr;
    QCheckBox* checkboxQuestionnaireConsiderDataTypes = nullptr;

    QLineEdit* EditHelperProgramsHTMLFiles = nullptr;
    QLineEdit* EditHelperProgramsXMLFiles = nullptr;
    QLineEdit* EditHelperProgramsCSVFiles = nullptr;
    QLineEdit* EditHelperProgramsASCiiFiles = nullptr;
    QToolButton* SpeedButtonHelperProgramsHTMLFiles = nullptr;
    QToolButton* SpeedButtonHelperProgramsXMLFiles = nullptr;
    QToolButton* SpeedButtonHelperProgramsCSVFiles = nullptr;
    QToolButton* SpeedButtonHelperProgramsASCiiFiles = nullptr;
    QCheckBox* CheckBoxHelperProgramsHTMLFilesDefault = nullptr;
    QCheckBox* CheckBoxHelperProgramsXMLFilesDefault = nullptr;
    QCheckBox* CheckBoxHelperProgramsCSVFilesDefault = nullptr;
    QCheckBox* CheckBoxHelperProgramsASCiiFilesDefault = nullptr;

    QCheckBox* checkboxSaveSettings = nullptr;
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonCancel = nullptr;

    TGlobalSettings m_settings;
    std::function<void()> m_clearMru;

    void createGeneralPage();
    void createFoldersPage();
    void createReportsPage();
    void createQuestionnairePage();
    void createHelperProgramsPage();
    void chooseDataFolder(QLineEdit* edit);
    void chooseServerFolder(QLineEdit* edit);
    void chooseHelperProgram(QLineEdit* edit);
    void showFault(QWidget* page, QWidget* control, const QString& message);
};

// The options dialog on `current`, modal: the settings as entered, or nothing when cancelled.
std::optional<TGlobalSettings> AskGlobalOptions(const TGlobalSettings& current,
                                                std::function<void()> clearMru, QWidget* owner);
// actionAppGlobalOptions: the options dialog with the main window as owner; the settings entered
// replace `settings`.
void actionAppGlobalOptionsExecute(TGlobalSettings& settings, TVeloraFrame& frame, QWidget* owner);

// The fonts a report can use, as the dialog lists them.
QStringList reportFontNames();
