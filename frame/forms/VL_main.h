#pragma once

#include <map>
#include <memory>
#include <QCursor>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>

#include "frame/base/VL_frame.h"
#include "frame/base/VL_mainactions.h"
#include "frame/forms/VL_main_actiontable.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TdataMain;
class TGlobalSettings;
class TQuestionnaire;
class TVersionSettings;

namespace vl {
class DbGrid;
class DbNavigator;
} // namespace vl

// The main window of Velora: menus, tool bars, the six tabs of the open questionnaire and the
// status bar, with the actions that start every other part of the program. It is the window
// the questionnaire model fills and reads, and its start, exit and questionnaire handlers run
// the plain-code actions of TMainActions. It shows the data module's questionnaire tables, reads
// its settings at creation and shows the version in its about box.
class TformMain : public QMainWindow, public MainWindowPort, public TVeloraFrame
{
    Q_OBJECT

public:
    TformMain(TdataMain& data, TGlobalSettings& settings, TQuestionnaire& questionnaire,
              const TVersionSettings& version, QWidget* parent = nullptr);
    ~TformMain() override;

    // What the questionnaire model and the actions read and write on the window.
    QString contextText() const override;
    void setContextText(const QString& text) override;
    QString goalText() const override;
    void setGoalText(const QString& text) override;
    QStringList contactTexts() const override;
    void setContactTexts(const QStringList& texts, int genderIndex) override;
    int genderIndex() const override;
    void setQuestionnaireActive(bool active, const QString& windowTitle) override;
    void setSessionsSortOrder(bool ascending) override { SetSessionsSortOrder(ascending); }
    void resetChangedMemoFonts() override;
    QRect windowGeometry() const override;
    void setWindowGeometry(int top, int left, int width, int height) override;
    void setBusy(bool busy) override;
    void focusContactPanel(bool ownerTab) override;
    void mruChanged(const TMruList& list) override;
    void setServerActionsEnabled(bool enabled) override;

    // What the features ask of the window.
    QWidget* frameWindow() override { return this; }
    void setHandler(const QString& objectName, std::function<void()> handler) override;
    void AddToMRU(const QString& path) override { m_actions->AddToMRU(path); }
    void ClearMRU() override { m_actions->ClearMRU(); }
    QString memoText(bool context) const override { return context ? contextText() : goalText(); }
    std::optional<QFont> changedMemoFont(bool context) const override;
    void RefreshQuestionnaireViews() override;
    // The actions of the table that have no handler yet: neither their own in the table nor one a
    // feature installed. The wired program has none.
    QStringList actionsWithoutHandler() const;
    // The action of the table with this object name; nullptr for any other name.
    QAction* action(const QString& objectName) const;

    TMainActions& mainActions() { return *m_actions; }
    void BuildMRUMenu() { m_actions->BuildMRUMenu(); }
    void StoreMRU() { m_actions->StoreMRU(); }

    // The user interface of an open questionnaire (caption, tabs, the fourteen questionnaire
    // actions) or of none. Leaving the open state sets the sessions order back to ascending and
    // resets changed memo fonts; the memos and fields keep their texts.
    void SetActiveUI(bool active, const QString& questionnaireName = QString());
    void SetSessionsSortOrder(bool ascending);

    // Handlers
    void FormCreate();
    void applicationeventsApplicationHint(const QString& hint);
    void applicationeventsApplicationException(const QString& message);
    void DBGridSessionsTitleClick();
    void switchQuestions(int tag);
    void changeFont(int tag);
    void actionAppHelpIndexExecute();
    void LabelSessionsCommentClick();
    void LabelQuestionsCommentClick();
    void LabelContextCommentClick();
    void LabelGoalCommentClick();
    void LabelOwnerCommentClick();
    void LabelHostCommentClick();
    // The first showing: the MRU list, the last window position, the last questionnaire.
    void FormShow();
    void setVisible(bool visible) override;
    // Every attempt to close the window: confirmation, the open questionnaire, the window
    // position, the MRU list and the settings.
    void FormCloseQuery(bool& CanClose);
    // An entry of the File menu's MRU list, 0 being the newest.
    void MRUclick(int entry);
    void actionAppHelpAboutExecute();
    void actionAppGlobalOptionsExecute();

    // Full path of a help page in the "help" folder beside the program.
    static QString helpPagePath(const QString& page);
    // What is said of a help page the desktop did not open: where it is, or that it is missing.
    static QString unopenedHelpPageText(const QString& path);

    bool contextFontChanged = false;
    bool goalFontChanged = false;

    // Screen cursors loaded by FormCreate.
    QCursor crInformation;
    QCursor crDelete;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Menus
    QMenuBar* mainmenuApplication = nullptr;
    QMenu* menuitemFile = nullptr;
    QMenu* menuitemQuestionnaire = nullptr;
    QMenu* menuitemQuestionnaireOutput = nullptr;
    QMenu* menuitemOptions = nullptr;
    QMenu* menuitemData = nullptr;
    QMenu* menuitemDataGraphic = nullptr;
    QMenu* menuitemHelp = nullptr;
    QMenu* popupmenuGraphic = nullptr;
    QMenu* popupmenuSessions = nullptr;
    QMenu* popupmenuQuestions = nullptr;
    QAction* menuitemAddSession = nullptr;
    QAction* menuitemDeleteSession = nullptr;
    QAction* menuitemEditSession = nullptr;
    QAction* menuitemPrintSession = nullptr;
    QAction* menuitemInsertQuestion = nullptr;
    QAction* menuitemDeleteQuestion = nullptr;
    QAction* menuitemViewQuestion = nullptr;

    // Tool bars
    QWidget* coolbarMain = nullptr;
    QToolBar* toolbarApplication = nullptr;
    QToolBar* toolbarQuestionnaire = nullptr;
    QToolButton* toolbuttonGraphic = nullptr;

    // The questionnaire area
    QWidget* PanelActiveQuestionnaire = nullptr;
    QTabWidget* PageControlQuestionnaire = nullptr;
    QWidget* TabSheetSessions = nullptr;
    QWidget* TabSheetQuestions = nullptr;
    QWidget* TabSheetContext = nullptr;
    QWidget* TabSheetGoal = nullptr;
    QWidget* TabSheetOwner = nullptr;
    QWidget* TabSheetHost = nullptr;

    // Sessions tab
    vl::DbGrid* DBGridSessions = nullptr;
    QToolButton* raizeToolButtonSessionsEdit = nullptr;
    QToolButton* raizeToolButtonSessionsPrint = nullptr;
    vl::DbNavigator* DBNavigatorSessions1 = nullptr;
    vl::DbNavigator* DBNavigatorSessions2 = nullptr;
    QLabel* LabelSessionsComment = nullptr;

    // Questions tab
    vl::DbGrid* DBGridQuestions = nullptr;
    QToolButton* raizeToolButtonQuestionsInsert = nullptr;
    QToolButton* raizeToolButtonQuestionsDelete = nullptr;
    QToolButton* raizeToolButtonQuestionsView = nullptr;
    QToolButton* RzToolbarButtonQuestionUp = nullptr;
    QToolButton* RzToolbarButtonQuestionDown = nullptr;
    vl::DbNavigator* DBNavigatorQuestions1 = nullptr;
    vl::DbNavigator* DBNavigatorQuestions2 = nullptr;
    QLabel* LabelQuestionsComment = nullptr;

    // Context and Goal tabs
    QPlainTextEdit* MemoContextContext = nullptr;
    QToolButton* RzToolbarButtonContextPrint = nullptr;
    QToolButton* RzToolbarButtonFontContext = nullptr;
    QLabel* LabelContextComment = nullptr;
    QPlainTextEdit* MemoGoalGoal = nullptr;
    QToolButton* RzToolbarButtonGoalPrint = nullptr;
    QToolButton* RzToolbarButtonFontGoal = nullptr;
    QLabel* LabelGoalComment = nullptr;

    // Owner tab
    QLineEdit* EditOwnerFirstName = nullptr;
    QLineEdit* EditOwnerMiddleInitial = nullptr;
    QLineEdit* EditOwnerLastName = nullptr;
    QComboBox* ComboBoxOwnerGender = nullptr;
    QLineEdit* EditOwnerAddress = nullptr;
    QLineEdit* EditOwnerZipCode = nullptr;
    QLineEdit* EditOwnerTown = nullptr;
    QLineEdit* EditOwnerCountry = nullptr;
    QLineEdit* EditOwnerTelephone = nullptr;
    QLineEdit* EditOwnerMobile = nullptr;
    QLineEdit* EditOwnerFax = nullptr;
    QLineEdit* EditOwnerEmailAddress1 = nullptr;
    QLineEdit* EditOwnerEmailAddress2 = nullptr;
    QLineEdit* EditOwnerWebSite = nullptr;
    QWidget* PanelOwnerRight = nullptr;
    QToolButton* raizeToolButtonOwnerCopy = nullptr;
    QLabel* LabelOwnerComment = nullptr;

    // Host tab
    QLineEdit* EditHostBaseOrganization = nullptr;
    QLineEdit* EditHostSettledIn = nullptr;
    QLineEdit* EditHostTelephone = nullptr;
    QLineEdit* EditHostMobile = nullptr;
    QLineEdit* EditHostFax = nullptr;
    QLineEdit* EditHostEmailAddress1 = nullptr;
    QLineEdit* EditHostEmailAddress2 = nullptr;
    QLineEdit* EditHostWebSite = nullptr;
    QWidget* PanelHostRight = nullptr;
    QToolButton* raizeToolButtonHostCopy = nullptr;
    QLabel* LabelHostComment = nullptr;

    // Status bar
    QStatusBar* raizeStatusBar = nullptr;
    QLabel* raizeStatusTextPane = nullptr;
    QWidget* raizeStatusNum = nullptr;
    QWidget* raizeStatusCaps = nullptr;
    QWidget* raizeStatusClock = nullptr;

    // Built by the form's units, in this order.
    void createActions();
    void createMenus();
    void createToolBars();
    void createTabs();
    void createSessionsTab();
    void createQuestionsTab();
    void createTextTab(bool context);
    void createOwnerTab();
    void createHostTab();
    void createStatusBar();
    void dropClashingMnemonics();
    void connectHandlers();
    // Enables or disables every action of the table with this availability.
    void setActionsEnabled(ActionAvailability availability, bool enabled);

    void openHelpPage(const QString& page);
    void resetMemoFont(QPlainTextEdit* memo);
    void NextControl(QObject* sender);
    QList<QLineEdit*> contactEdits() const;

    TdataMain& m_data;
    TGlobalSettings& m_settings;
    TQuestionnaire& m_questionnaire;
    const TVersionSettings& m_version;
    std::unique_ptr<TMainActions> m_actions;
    // The separator and entries of the MRU list in the File menu, after its Exit item.
    QList<QAction*> m_mruItems;
    bool m_formShown = false;
    // Handlers the features installed, by the object name of their action or button.
    std::map<QString, std::function<void()>> m_handlers;
    // The actions of the table by object name.
    QHash<QString, QAction*> m_tableActions;
};

// The one main window of the program: set by its constructor, cleared by its destructor.
extern TformMain* formMain;
