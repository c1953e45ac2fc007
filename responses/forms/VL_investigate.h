#pragma once

#include <QDialog>
#include <QString>

#include "frame/base/VL_context.h"
#include "responses/model/VL_investigation.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QMenu;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QToolButton;
class QWidget;
class TdataMain;

namespace vl {
class DbGrid;
class DbNavigator;
} // namespace vl

// Investigation of the open questionnaire's answers: one session at a time is chosen, its answers
// are shown for the current question, and the question and session statistics are printed
// through the key/value report. It reads the data module's read-only copies of the question,
// sessions and answer tables and writes nothing.
class TformInvestigate : public QDialog
{
    Q_OBJECT

public:
    // The items of the question order, in the radio group's order.
    enum QuestionsOrder
    {
        NoOrder = 0,
        QuestionIDOrder = 1,
        QuestionOrder = 2
    };

    TformInvestigate(const TVeloraContext& context, QWidget* owner);
    ~TformInvestigate() override;

    QString selectedSession;
    QString selectedSessionFile;

    // The radio group's chosen item (QuestionsOrder); choosing one runs RadioGroupQuestionsOrderClick.
    int questionsOrder() const;
    void chooseQuestionsOrder(int item);
    // True while a session's answers are open.
    bool sessionOpen() const { return m_sessionOpen; }

    void FormCreate();
    void ComboBoxSessionChange();
    void RadioGroupQuestionsOrderClick();
    void RzToolbarButtonQuestionStatsClick();
    void RzToolbarButtonSessionStatsClick();
    void raizeToolButtonExitClick();
    // Closes the open session; with resetCombo the combo box returns to its first entry.
    void ResetSessionView(bool resetCombo);

private:
    vl::DbNavigator* DBNavigatorQuestions = nullptr;
    vl::DbGrid* DBGridQuestions = nullptr;
    vl::DbGrid* DBGridSession = nullptr;

    QGroupBox* GroupBoxSession = nullptr;
    QComboBox* ComboBoxSession = nullptr;
    QGroupBox* RadioGroupQuestionsOrder = nullptr;
    QButtonGroup* RadioGroupQuestionsOrderItems = nullptr;
    QGroupBox* GroupBoxNavigate = nullptr;
    QToolButton* raizeToolButtonExit = nullptr;
    QSplitter* SplitterInvestigate = nullptr;
    QLabel* PanelSessionsCarrier = nullptr;
    QWidget* PanelSessionCarrier = nullptr;
    QMenu* popupmenuInvestigate = nullptr;
    QAction* menuitemSessionStatistics = nullptr;
    QAction* menuitemQuestionStatistics = nullptr;
    QToolButton* RzToolbarButtonSessionStats = nullptr;
    QToolButton* RzToolbarButtonQuestionStats = nullptr;
    QStatusBar* StatusBarInvestigate = nullptr;

    void build();
    QLayout* buildTopRow();
    QWidget* buildPanes();
    void buildPopupMenu();
    void connectControls();
    void openSession(const QString& session);
    void setStatisticsEnabled(bool enabled);

    const TVeloraContext m_context;
    TdataMain& m_data;
    bool m_sessionOpen = false;
    // The session record found when the session was chosen.
    TSessionValues m_session;
};

// The first entry of the session combo box.
extern const QString kNoSessionEntry;

// actionVLinvestigate: saves the question and sessions tables, opens their read-only copies and
// shows the investigation dialog; the copies are closed again afterwards in every case.
void actionVLinvestigateExecute(const TVeloraContext& context, QWidget* owner);

// Wires investigation into the program: "In&vestigate Responses", and the Sessions tab's print
// button and menu item, which print the current session.
void ConnectInvestigation(const TVeloraContext& context);
