#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_outputrequest.h"
#include "platform/system/dialogs.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TDateEdit;
class TdataMain;
class TGlobalSettings;
class TNumericEdit;
struct TVeloraContext;

// The analysis dialog: which sessions and questions are read, the restriction rules, blanks, tie
// conditions, the grouping-level filter, the grouping method, the order, the output destination
// and the break; Execute runs one analysis of the open questionnaire with these settings. It works
// on the data module's analysis copies, which its action opens before and closes after it.
class TformVLanalyse : public QDialog
{
    Q_OBJECT

public:
    // Pages of PageControlAnalyse, in order.
    enum Page
    {
        SessionsPage,
        QuestionsPage,
        RestrictionsPage,
        GroupingLevelPage,
        GroupingPage,
        OrderPage,
        OutputPage
    };
    // Items of ComboBoxOutputDestination.
    enum Destination
    {
        DestinationReport,
        DestinationOnScreen,
        DestinationGraphic,
        DestinationXml,
        DestinationCsv,
        DestinationText,
        DestinationHtml
    };

    // Works on the context's data module and settings; the open questionnaire gives the layout
    // and the name.
    TformVLanalyse(QWidget* owner, const TVeloraContext& context);
    ~TformVLanalyse() override;

    // The chosen item of the order radio group.
    int RadioGroupOrderIndex() const;
    void SetRadioGroupOrderIndex(int index);

    // The save dialog the last output to a chosen file showed, through the dialog seam.
    vl::FileDialogRequest SaveDialogOutputDestination;

    // The dialog's own choices, read by the run and its outputs.
    QString questionType; // type letter of the question selected for a rule
    int groupingMethod = 1;
    int sortOrder = 0;
    QStringList ruleTypes; // the four rule lists and ListBoxRestrictedRules are parallel
    QStringList ruleQuestionIds;
    QStringList ruleOperatorCodes;
    QStringList ruleValues;
    // Temporary output files written while the dialog is open; they stay until Velora ends, so
    // a viewer started for one still finds it after the dialog has closed.
    QStringList temporaryOutputFiles;
    // Where the open questionnaire keeps its sessions' answer tables, and its name for the titles.
    TQuestionnaireLayout questionnaireLayout;
    QString questionnaireName;

    // What one run reads from the dialog.
    TVLAnalyseRequest AnalyseRequest() const;
    // What the run's output is asked to be.
    TVLOutputRequest OutputRequest() const;

    // Adds the rule of the selected question, operator and value to the rule list, or says what
    // is missing.
    void RzToolbarButtonAddClick();
    // The operator code of an operator caption; empty for any other text.
    static QString OperatorCode(const QString& caption);
    // Runs one analysis with the dialog's settings and sends its records to the chosen output.
    void RzBitBtnExecuteClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* PageControlAnalyse = nullptr;
    QWidget* TabSheetSessions = nullptr;
    QWidget* TabSheetQuestions = nullptr;
    QWidget* TabSheetRestrictions = nullptr;
    QWidget* TabSheetGroupingLevel = nullptr;
    QWidget* TabSheetGrouping = nullptr;
    QWidget* TabSheetOrder = nullptr;
    QWidget* TabSheetOutput = nullptr;
    QPushButton* RzBitBtnClose = nullptr;
    QStatusBar* StatusBarAnalyseQuestionnaire = nullptr;

    // Sessions
    QGroupBox* GroupBoxSessions = nullptr;
    QListWidget* CheckListBoxSessions = nullptr;
    QToolButton* RzToolbarButtonSessionsSelectAll = nullptr;
    QToolButton* RzToolbarButtonSessionsSelectNone = nullptr;
    QGroupBox* GroupBoxSessionVariables = nullptr;
    QGroupBox* GroupBoxPeople = nullptr;
    QLineEdit* DBEditQuestioner = nullptr;
    QLineEdit* DBEditQuestionnee = nullptr;
    QGroupBox* GroupBoxObjective = nullptr;
    QLineEdit* DBEditLocation = nullptr;
    QLineEdit* DBEditTarget = nullptr;
    QGroupBox* GroupBoxDates = nullptr;
    QLineEdit* DBEditDateStarted = nullptr;
    QLineEdit* DBEditDateStatus = nullptr;

    // Questions
    QGroupBox* GroupBoxQuestions = nullptr;
    QListWidget* CheckListBoxQuestions = nullptr;
    QToolButton* RzToolbarButtonQuestionsSelectAll = nullptr;
    QToolButton* RzToolbarButtonQuestionsSelectNone = nullptr;
    QGroupBox* GroupBoxQuestion = nullptr;
    QPlainTextEdit* dbmemoQuestion = nullptr;

    // Restrictions
    QGroupBox* GroupBoxAvailableQuestions = nullptr;
    QListWidget* ListBoxAvailableQuestions = nullptr;
    QGroupBox* GroupBoxOperators = nullptr;
    QComboBox* ComboBoxOperators = nullptr;
    QGroupBox* GroupBoxValue = nullptr;
    QLineEdit* EditValue = nullptr;
    TNumericEdit* RzNumericEditValue = nullptr;
    TDateEdit* DateTimePickerValue = nullptr;
    QToolButton* RzToolbarButtonAdd = nullptr;
    QToolButton* RzToolbarButtonDelete = nullptr;
    QToolButton* RzToolbarButtonClear = nullptr;
    QToolButton* RzToolbarButtonAND = nullptr;
    QToolButton* RzToolbarButtonOR = nullptr;
    QFrame* ShapeOR = nullptr;
    QCheckBox* CheckBoxIncludeBlanks = nullptr;
    QCheckBox* CheckBoxTieConditions = nullptr;
    QGroupBox* GroupBoxRestrictedRules = nullptr;
    QListWidget* ListBoxRestrictedRules = nullptr;

    // Grouping level
    QGroupBox* GroupBoxGroupingLevel = nullptr;
    QLabel* PanelGroupingLevel = nullptr;
    QComboBox* ComboBoxGroupingLevel = nullptr;
    TNumericEdit* RzNumericEditGroupingLevel = nullptr;

    // Grouping: the buttons and pictures of methods 1 to 6 (the button's "tag" is its method)
    QToolButton* RzToolbarButtonGroupingSessionQuestionSum = nullptr;
    QToolButton* RzToolbarButtonGroupingSessionQuestion = nullptr;
    QToolButton* RzToolbarButtonGroupingQuestionSum = nullptr;
    QToolButton* RzToolbarButtonGroupingQuestionCount = nullptr;
    QToolButton* RzToolbarButtonGroupingSessionGroupingLevel = nullptr;
    QToolButton* RzToolbarButtonGroupingGroupingLevel = nullptr;
    QLabel* imageGroupingSessionQuestionSum = nullptr;
    QLabel* imageGroupingSessionQuestion = nullptr;
    QLabel* imageGroupingQuestionSum = nullptr;
    QLabel* imageGroupingCount = nullptr;
    QLabel* imageGroupingSessionGroupingLevel = nullptr;
    QLabel* imageGroupingGroupingLevel = nullptr;

    // Order: the radio group and its nine buttons (the button's id is its item index)
    QGroupBox* RadioGroupOrder = nullptr;
    QButtonGroup* RadioGroupOrderItems = nullptr;

    // Output
    QGroupBox* GroupBoxOutputDestination = nullptr;
    QComboBox* ComboBoxOutputDestination = nullptr;
    QCheckBox* CheckBoxOutputShowExtendedInformation = nullptr;
    QCheckBox* CheckBoxOutputSaveTemporary = nullptr;
    QCheckBox* CheckBoxStartApplication = nullptr;
    QCheckBox* CheckBoxOutputUseDefaultFont = nullptr;
    QGroupBox* GroupBoxBreak = nullptr;
    QComboBox* ComboBoxBreak = nullptr;
    QGroupBox* GroupBoxGroupingSeparator = nullptr;
    QLineEdit* EditGroupingSeparator = nullptr;
    QGroupBox* GroupBoxRecapture = nullptr;
    QPlainTextEdit* MemoRecapture = nullptr;
    QPushButton* RzBitBtnExecute = nullptr;

    // Handlers
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    void RzBitBtnCloseClick();
    void CheckListBoxSessionsClick();
    void CheckListBoxQuestionsClick();
    void RzToolbarButtonSessionsSelectAllClick();
    void RzToolbarButtonSessionsSelectNoneClick();
    void RzToolbarButtonQuestionsSelectAllClick();
    void RzToolbarButtonQuestionsSelectNoneClick();
    void ListBoxAvailableQuestionsClick();
    void RzToolbarButtonDeleteClick();
    void RzToolbarButtonClearClick();
    void RzToolbarButtonGroupingSessionQuestionSumClick();
    void RzToolbarButtonGroupingSessionQuestionClick();
    void RzToolbarButtonGroupingQuestionSumClick();
    void RzToolbarButtonGroupingQuestionCountClick();
    void RzToolbarButtonGroupingSessionGroupingLevelClick();
    void RzToolbarButtonGroupingGroupingLevelClick();
    void RadioGroupOrderClick();
    void PageControlAnalyseChange();
    void ComboBoxOutputDestinationChange();
    void CheckBoxOutputShowExtendedInformationClick();
    void ComboBoxBreakChange();

    void HideGroupingImages();
    void UpdateAndOr();

    void build();
    QWidget* buildSessionsPage();
    QWidget* buildQuestionsPage();
    QWidget* buildRestrictionsPage();
    QLayout* buildRuleTools(QWidget* page);
    QWidget* buildGroupingLevelPage();
    QWidget* buildGroupingPage();
    QWidget* buildOrderPage();
    QWidget* buildOutputPage();
    void connectHandlers();
    void chooseGroupingMethod(QToolButton* button);
    void setBreakControlsEnabled(bool enabled);
    void setRuleControlsEnabled(bool enabled);
    void showSkippedSessions(const TVLAnalyse& analysis);
    // The number box's text is no whole number: says so and gives the box the focus, selected.
    void refuseNumber(TNumericEdit* edit);
    // False, with the refusal shown on its page, when the grouping level is no whole number.
    bool groupingLevelReady();

    TdataMain& m_data;
    const TGlobalSettings& m_settings;
    QList<QToolButton*> m_groupingButtons;
    QList<QLabel*> m_groupingImages;
    bool m_centred = false;
};
