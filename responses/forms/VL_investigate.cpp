/*
 * Read-only statistics over saved responses. actionVLinvestigateExecute saves the live question
 * and session tables, opens read-only "INVES" copies on their files, runs the dialog modally, and
 * a scope guard closes the copies on every way out. The dialog fills its combo from the session
 * copy. Choosing a session reads that session's answer file into the answer copy on a progress
 * thread, then links that copy to the question copy by QuestionIndicator, so the lower grid shows
 * only the answers to the question currently selected above. The statistics buttons and menu items
 * are live only while a session is open. ConnectInvestigation registers the frame's handlers for
 * this module and for session printing.
 */
#include "responses/forms/VL_investigate.h"

#include <memory>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/base/VL_context.h"
#include "frame/base/VL_frame.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/scanguard.h"
#include "platform/gui/dbgrid.h"
#include "platform/gui/dbguard.h"
#include "platform/gui/dbnavigator.h"
#include "platform/gui/modal.h"
#include "platform/gui/progresswindow.h"
#include "platform/system/errors.h"
#include "platform/system/progress.h"
#include "resources/pictures.h"
#include "responses/forms/VL_qrpstats.h"
#include "responses/forms/VL_sessionprint.h"
#include "responses/model/VL_responsemodel.h"

// Always item 0 of the combo; ComboBoxSessionChange treats index 0 or less as no session chosen.
const QString kNoSessionEntry = QStringLiteral("--- Please select a Session ---");

namespace {

const QColor kTeal(0, 128, 128);
// The answer copy's order, restored each time the copy is released.
const QString kAnswersIndex = QStringLiteral("QuestionIndicator_asc");

template <typename T> T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// "Short|Long": the short part is the tool tip, the long one the status tip.
void setHint(QWidget* widget, const QString& hint)
{
    // For "Exit|Leave this Module" the tool tip is "Exit" and the status tip "Leave this Module";
    // a hint with no bar is used whole for both.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

vl::DbGrid* makeGrid(QWidget* parent, const char* name, vl::DataSource* source,
                     const QList<vl::GridColumn>& columns)
{
    auto* grid = named(new vl::DbGrid(parent), name);
    grid->setDataSource(source);
    grid->setColumns(columns);
    // Every grid here shows copies that are never written, so editing in them is turned off.
    grid->setReadOnly(true);
    grid->setTitleFont(QFont(QStringLiteral("Tahoma"), 9, QFont::Bold));
    return grid;
}

QToolButton* makeButton(QWidget* parent, const char* name, const QString& caption, const char* icon,
                        const QString& hint)
{
    auto* button = named(new QToolButton(parent), name);
    button->setText(caption);
    button->setIcon(veloraIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    setHint(button, hint);
    return button;
}

// A read-only copy is never written, so closing it cannot lose anything; its file name goes too.
void closeCopy(vl::ClientDataSet& copy)
{
    // A failure while closing is ignored; clearing the file name means the next open must set one
    // first.
    try {
        copy.close();
    } catch (const vl::DatabaseError&) {
    }
    copy.setFileName(QString());
}

// Opens a read-only copy on the file its source table has just been saved to.
void openCopy(vl::ClientDataSet& copy, const QString& fileName)
{
    // Closing first lets a copy left open from an earlier run reopen on the new file; errors from
    // open are not caught here but go to the caller.
    copy.close();
    copy.setFileName(fileName);
    copy.open();
    copy.setLogChanges(false);
}

void releaseAnswersCopy(TdataMain& data)
{
    // Closes the answer copy, drops its master link and restores its index, so it no longer
    // follows the question copy.
    vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSessionINVES;
    closeCopy(answers);
    answers.setMasterSource(nullptr);
    answers.setMasterFields(QString());
    vl::runDataSetStep([&answers] { answers.setIndexName(kAnswersIndex); });
}

} // namespace

TformInvestigate::TformInvestigate(const TVeloraContext& context, QWidget* owner)
    : QDialog(owner), m_context(context), m_data(context.data)
{
    // The widgets must exist before FormCreate fills the session combo.
    build();
    FormCreate();
}

TformInvestigate::~TformInvestigate()
{
    // The answer copy follows the question copy only while this dialog shows it.
    releaseAnswersCopy(m_data);
}

void TformInvestigate::build()
{
    setObjectName(QStringLiteral("formInvestigate"));
    resize(696, 480);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(buildTopRow());
    outer->addWidget(buildPanes(), 1);
    buildPopupMenu();

    StatusBarInvestigate = named(new QStatusBar(this), "StatusBarInvestigate");
    StatusBarInvestigate->setSizeGripEnabled(false);
    outer->addWidget(StatusBarInvestigate);

    connectControls();
    StatusBarInvestigate->showMessage(QStringLiteral(" No Session selected"));
    // Statistics stay disabled until openSession succeeds.
    setStatisticsEnabled(false);
}

// Session, question order, navigation and exit
QLayout* TformInvestigate::buildTopRow()
{
    auto* top = new QHBoxLayout;
    GroupBoxSession = named(new QGroupBox(QStringLiteral("&Session"), this), "GroupBoxSession");
    auto* sessionLayout = new QHBoxLayout(GroupBoxSession);
    ComboBoxSession = named(new QComboBox(GroupBoxSession), "ComboBoxSession");
    ComboBoxSession->setEditable(false);
    // Wide enough for the "no session" entry it starts with.
    ComboBoxSession->setMinimumContentsLength(int(kNoSessionEntry.size()));
    sessionLayout->addWidget(ComboBoxSession);
    top->addWidget(GroupBoxSession, 1);

    RadioGroupQuestionsOrder =
        named(new QGroupBox(QStringLiteral("&Order of Questions"), this), "RadioGroupQuestionsOrder");
    auto* orderLayout = new QHBoxLayout(RadioGroupQuestionsOrder);
    RadioGroupQuestionsOrderItems = new QButtonGroup(RadioGroupQuestionsOrder);
    const char* const orders[] = {"No Order", "Question ID", "Question"};
    // Button ids 0 to 2 match NoOrder and the index table in RadioGroupQuestionsOrderClick.
    for (int item = 0; item < 3; ++item) {
        auto* radio = new QRadioButton(QString::fromLatin1(orders[item]), RadioGroupQuestionsOrder);
        radio->setObjectName(QStringLiteral("RadioGroupQuestionsOrder%1").arg(item));
        RadioGroupQuestionsOrderItems->addButton(radio, item);
        orderLayout->addWidget(radio);
    }
    // No Order starts checked, to match the question copy, which is opened with an empty index.
    RadioGroupQuestionsOrderItems->button(NoOrder)->setChecked(true);
    top->addWidget(RadioGroupQuestionsOrder);

    GroupBoxNavigate = named(new QGroupBox(QStringLiteral("Navigate"), this), "GroupBoxNavigate");
    auto* navigateLayout = new QHBoxLayout(GroupBoxNavigate);
    DBNavigatorQuestions = named(new vl::DbNavigator(GroupBoxNavigate), "DBNavigatorQuestions");
    using B = vl::DbNavigator::Button;
    DBNavigatorQuestions->setVisibleButtons({B::First, B::Prior, B::Next, B::Last});
    DBNavigatorQuestions->setHint(B::First, QStringLiteral("First Question"));
    DBNavigatorQuestions->setHint(B::Prior, QStringLiteral("Prior Question"));
    DBNavigatorQuestions->setHint(B::Next, QStringLiteral("Next Question"));
    DBNavigatorQuestions->setHint(B::Last, QStringLiteral("Last Question"));
    // Moving through the questions here also changes which answers the linked answer copy shows
    // below.
    DBNavigatorQuestions->setDataSource(m_data.datasourceQuestionnaireINVES);
    navigateLayout->addWidget(DBNavigatorQuestions);
    top->addWidget(GroupBoxNavigate);

    raizeToolButtonExit = makeButton(this, "raizeToolButtonExit", QStringLiteral("E&xit"), "exit",
                                     QStringLiteral("Exit|Leave this Module"));
    top->addWidget(raizeToolButtonExit);
    return top;
}

// Questions above, the chosen session's answers below
QWidget* TformInvestigate::buildPanes()
{
    SplitterInvestigate = named(new QSplitter(Qt::Vertical, this), "SplitterInvestigate");
    DBGridQuestions = makeGrid(SplitterInvestigate, "DBGridQuestions", m_data.datasourceQuestionnaireINVES,
                               {{QStringLiteral("QuestionIndicator"), QStringLiteral("Question ID"), 90},
                                {QStringLiteral("Question"), QStringLiteral("Question"), 220},
                                {QStringLiteral("QuestionDescription"), QStringLiteral("Description"), 160},
                                {QStringLiteral("QuestionTypeFull"), QStringLiteral("Type"), 70},
                                {QStringLiteral("AnswerFile"), QStringLiteral("Answer File"), 160}});
    SplitterInvestigate->addWidget(DBGridQuestions);

    auto* lower = new QWidget(SplitterInvestigate);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    PanelSessionsCarrier =
        named(new QLabel(QStringLiteral("Please select a Session to investigate any Response Data"), lower),
              "PanelSessionsCarrier");
    PanelSessionsCarrier->setAlignment(Qt::AlignCenter);
    QFont bold = PanelSessionsCarrier->font();
    bold.setBold(true);
    PanelSessionsCarrier->setFont(bold);
    QPalette teal = PanelSessionsCarrier->palette();
    teal.setColor(QPalette::WindowText, kTeal);
    PanelSessionsCarrier->setPalette(teal);
    lowerLayout->addWidget(PanelSessionsCarrier, 1);

    PanelSessionCarrier = named(new QWidget(lower), "PanelSessionCarrier");
    auto* sessionArea = new QHBoxLayout(PanelSessionCarrier);
    sessionArea->setContentsMargins(0, 0, 0, 0);
    DBGridSession = makeGrid(PanelSessionCarrier, "DBGridSession", m_data.datasourceQuestionnaireSessionINVES,
                             {{QStringLiteral("Answer"), QStringLiteral("Answer"), 400}});
    sessionArea->addWidget(DBGridSession, 1);
    auto* statsButtons = new QVBoxLayout;
    RzToolbarButtonSessionStats = makeButton(
        PanelSessionCarrier, "RzToolbarButtonSessionStats", QStringLiteral("Session"), "tab-sessions",
        QStringLiteral("Session Statistics|Show the Statistics of the current Session"));
    RzToolbarButtonQuestionStats = makeButton(
        PanelSessionCarrier, "RzToolbarButtonQuestionStats", QStringLiteral("Question"), "tab-questions",
        QStringLiteral("Question Statistics|Show the Statistics of the currently selected Question"));
    statsButtons->addWidget(RzToolbarButtonSessionStats);
    statsButtons->addWidget(RzToolbarButtonQuestionStats);
    statsButtons->addStretch(1);
    sessionArea->addLayout(statsButtons);
    // The session area stays hidden, with the placeholder label in its place, until a session
    // opens.
    PanelSessionCarrier->hide();
    lowerLayout->addWidget(PanelSessionCarrier, 1);
    SplitterInvestigate->addWidget(lower);
    return SplitterInvestigate;
}

void TformInvestigate::buildPopupMenu()
{
    popupmenuInvestigate = named(new QMenu(this), "popupmenuInvestigate");
    menuitemSessionStatistics = named(popupmenuInvestigate->addAction(QStringLiteral("&Session Statistics")),
                                      "menuitemSessionStatistics");
    menuitemSessionStatistics->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    menuitemQuestionStatistics =
        named(popupmenuInvestigate->addAction(QStringLiteral("&Question Statistics")),
              "menuitemQuestionStatistics");
    menuitemQuestionStatistics->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The shortcuts work wherever the focus is in the dialog, as the pop-up menu's would.
    addAction(menuitemSessionStatistics);
    addAction(menuitemQuestionStatistics);
    // The pop-up menu is offered only over the session area, which is visible only while a session
    // is open.
    PanelSessionCarrier->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PanelSessionCarrier, &QWidget::customContextMenuRequested, popupmenuInvestigate,
            [this](const QPoint& pos) { popupmenuInvestigate->exec(PanelSessionCarrier->mapToGlobal(pos)); });
}

void TformInvestigate::connectControls()
{
    // activated fires only for a user's choice, so setCurrentIndex(0) in ResetSessionView cannot
    // re-enter this handler.
    connect(ComboBoxSession, &QComboBox::activated, this, [this](int) { ComboBoxSessionChange(); });
    // idClicked is not raised by setChecked, which is why chooseQuestionsOrder calls the handler
    // itself.
    connect(RadioGroupQuestionsOrderItems, &QButtonGroup::idClicked, this,
            [this](int) { RadioGroupQuestionsOrderClick(); });
    connect(raizeToolButtonExit, &QToolButton::clicked, this, [this] { raizeToolButtonExitClick(); });
    connect(RzToolbarButtonSessionStats, &QToolButton::clicked, this,
            [this] { RzToolbarButtonSessionStatsClick(); });
    connect(RzToolbarButtonQuestionStats, &QToolButton::clicked, this,
            [this] { RzToolbarButtonQuestionStatsClick(); });
    connect(menuitemSessionStatistics, &QAction::triggered, this,
            [this] { RzToolbarButtonSessionStatsClick(); });
    connect(menuitemQuestionStatistics, &QAction::triggered, this,
            [this] { RzToolbarButtonQuestionStatsClick(); });
}

void TformInvestigate::FormCreate()
{
    ComboBoxSession->clear();
    ComboBoxSession->addItem(kNoSessionEntry);
    vl::ClientDataSet& sessions = *m_data.cdsTableQuestionnaireSessionsINVES;
    // With no active session copy, the combo holds only the placeholder.
    if (sessions.isActive()) {
        const vl::ScanGuard scan(sessions);
        vl::Field& indicator = *m_data.cdsTableQuestionnaireSessionsINVESSessionIndicator;
        // Combo item i for i of 1 or more is the i-th session identifier in the copy's order.
        for (sessions.first(); !sessions.eof(); sessions.next())
            ComboBoxSession->addItem(indicator.asString());
    }
    ComboBoxSession->setCurrentIndex(0);
}

int TformInvestigate::questionsOrder() const
{
    // checkedId is -1 when no button is checked; the handler ignores that value.
    return RadioGroupQuestionsOrderItems->checkedId();
}

void TformInvestigate::chooseQuestionsOrder(int item)
{
    // An id outside 0 to 2 has no button and changes nothing.
    QAbstractButton* button = RadioGroupQuestionsOrderItems->button(item);
    if (button == nullptr)
        return;
    button->setChecked(true);
    RadioGroupQuestionsOrderClick();
}

void TformInvestigate::RadioGroupQuestionsOrderClick()
{
    // The empty index name gives the file's own order; the range check below keeps item inside
    // this table.
    static const char* const indexes[] = {"", "QuestionIndicator_asc", "Question_asc"};
    const int item = questionsOrder();
    if (item < 0 || item > 2)
        return;
    vl::runDataSetStep([this, item] {
        m_data.cdsTableQuestionnaireINVES->setIndexName(QString::fromLatin1(indexes[item]));
    });
}

void TformInvestigate::setStatisticsEnabled(bool enabled)
{
    for (QToolButton* button : {RzToolbarButtonSessionStats, RzToolbarButtonQuestionStats})
        button->setEnabled(enabled);
    for (QAction* action : {menuitemSessionStatistics, menuitemQuestionStatistics})
        action->setEnabled(enabled);
}

void TformInvestigate::ComboBoxSessionChange()
{
    // Index 0 is the placeholder and -1 means no item at all; either one clears the selection and
    // closes any open session.
    if (ComboBoxSession->currentIndex() <= 0) {
        selectedSession.clear();
        selectedSessionFile.clear();
        ResetSessionView(true);
        return;
    }
    openSession(ComboBoxSession->currentText());
}

void TformInvestigate::openSession(const QString& session)
{
    enum class Outcome
    {
        Opened,
        NotFound,
        NotSaved,
        NotEntered,
        Failed,
        Cancelled
    };
    Outcome outcome = Outcome::Failed;
    {
        // The progress window lives only in this block, so it is gone before any message below is
        // shown; that is why the result is carried out in outcome.
        vl::ProgressWindow progress(QStringLiteral("Investigate Responses"), this);
        selectedSession = session;
        // The session's answer file comes from the open questionnaire's layout; with no
        // questionnaire open it stays empty, which leads to NotSaved.
        selectedSessionFile = m_context.questionnaire.IsOpen()
                                  ? m_context.questionnaire.GetData().layout().sessionTable(session)
                                  : QString();
        try {
            vl::ClientDataSet& sessions = *m_data.cdsTableQuestionnaireSessionsINVES;
            vl::ClientDataSet& answers = *m_data.cdsTableQuestionnaireSessionINVES;
            // A successful findKey alone is not enough; the found record's identifier must also
            // equal the chosen one exactly.
            if (!sessions.isActive() || !sessions.findKey({session}) ||
                m_data.cdsTableQuestionnaireSessionsINVESSessionIndicator->asString() != session) {
                outcome = Outcome::NotFound;
            } else if (selectedSessionFile.isEmpty() || !QFileInfo::exists(selectedSessionFile)) {
                // An identifier that names no single folder can have no answers saved either.
                outcome = Outcome::NotSaved;
            } else {
                // Read from the sessions record findKey made current; kept for the session
                // statistics print.
                m_session = ReadSessionValues(sessions);
                // Clears any session opened before, including its answer copy, while keeping the
                // user's combo choice.
                ResetSessionView(false);
                progress.setStage(QStringLiteral("Reading the answers of Session '") + session +
                                  QStringLiteral("'..."));
                {
                    // The grid of the answers is hidden meanwhile, so the copy is read and sorted
                    // whole on a thread of its own.
                    const vl::BulkChangeGuard quiet(answers);
                    progress.runWhole([&] {
                        answers.setFileName(selectedSessionFile);
                        answers.open();
                        answers.setLogChanges(false);
                        answers.first();
                    });
                }
                // step returns false when the user cancelled in the progress window.
                if (!progress.step(1, 1)) {
                    outcome = Outcome::Cancelled;
                } else if (answers.isEmpty()) {
                    outcome = Outcome::NotEntered;
                } else {
                    // The link is set only after the whole file has been read; from then on the
                    // answer copy shows only the answers whose QuestionIndicator matches the
                    // current question.
                    answers.setMasterSource(m_data.datasourceQuestionnaireINVES);
                    answers.setMasterFields(QStringLiteral("QuestionIndicator"));
                    PanelSessionsCarrier->hide();
                    PanelSessionCarrier->show();
                    StatusBarInvestigate->showMessage(QStringLiteral(" Currently opened Session: '") +
                                                      selectedSession + QStringLiteral("', by ") +
                                                      m_session.questioner);
                    m_sessionOpen = true;
                    setStatisticsEnabled(true);
                    outcome = Outcome::Opened;
                }
            }
        } catch (const vl::DatabaseError&) {
            outcome = Outcome::Failed;
        }
    }
    switch (outcome) {
    case Outcome::Opened:
        return;
    case Outcome::NotFound:
        ShowError(QStringLiteral("The selected Session could not be found in the database!"));
        break;
    case Outcome::NotSaved:
        ShowInformation(QStringLiteral("Sorry, no data has yet been saved into Session '") + selectedSession +
                        QLatin1Char('\''));
        break;
    case Outcome::NotEntered:
        ShowInformation(QStringLiteral("Sorry, no data has yet been entered into Session '") +
                        selectedSession + QLatin1Char('\''));
        break;
    case Outcome::Failed:
        ShowError(QStringLiteral("The requested Session cannot be opened!"));
        break;
    case Outcome::Cancelled:
        break;
    }
    // Every outcome except Opened, including Cancelled, returns the view and the combo to the
    // placeholder; selectedSession still holds the name used in the message above.
    ResetSessionView(true);
}

void TformInvestigate::ResetSessionView(bool resetCombo)
{
    if (resetCombo)
        ComboBoxSession->setCurrentIndex(0);
    PanelSessionCarrier->hide();
    PanelSessionsCarrier->show();
    StatusBarInvestigate->showMessage(QStringLiteral(" No Session selected"));
    m_sessionOpen = false;
    setStatisticsEnabled(false);
    releaseAnswersCopy(m_data);
}

void TformInvestigate::RzToolbarButtonQuestionStatsClick()
{
    vl::ClientDataSet& answers = *m_data.cdsTableQuestionnaireSessionINVES;
    // Nothing happens without an open session, even if the shortcut reaches this handler.
    if (!m_sessionOpen)
        return;
    if (!answers.isActive() || answers.isEmpty()) {
        ShowInformation(QStringLiteral("There is no data to report on"));
        return;
    }
    QString title = QuestionnaireReportTitle(OpenQuestionnaireName(m_context.questionnaire));
    // The user may edit the title here, and a cancel stops the report.
    if (!ConfirmReportTitle(m_context.settings, title))
        return;

    try {
        TQuestionValues question;
        // The current question of the question copy; because of the master link, the walk below
        // collects only its answers.
        question.indicator = m_data.cdsTableQuestionnaireINVESQuestionIndicator->asString();
        question.question = m_data.cdsTableQuestionnaireINVESQuestion->asString();
        question.description = m_data.cdsTableQuestionnaireINVESQuestionDescription->asString();
        question.type = m_data.cdsTableQuestionnaireINVESQuestionType->asString();
        question.typeFull = m_data.cdsTableQuestionnaireINVESQuestionTypeFull->asString();
        QStringList texts;
        {
            // The grid must not repaint for every answer of a long walk.
            const vl::ScanGuard scan(answers);
            vl::Field& answer = *m_data.cdsTableQuestionnaireSessionINVESAnswer;
            // recordCount counts the linked answers, so the reserve matches the walk.
            texts.reserve(answers.recordCount());
            for (answers.first(); !answers.eof(); answers.next())
                texts << answer.asString();
        }
        TformQRPStats report(m_context.settings);
        report.setReportTitle(title);
        report.setSecondReportTitle(SessionReportTitle(selectedSession));
        // Statistics are computed from the collected answer texts, dated today.
        report.AddRows(QuestionStatisticsRows(question, texts, QDate::currentDate()));
        report.Preview();
    } catch (const std::exception&) {
        ShowError(QStringLiteral("An error has occured resolving the data to be printed!"));
    }
}

void TformInvestigate::RzToolbarButtonSessionStatsClick()
{
    if (!m_sessionOpen)
        return;
    // Uses the session values read when the session was opened, not the current sessions record.
    PrintSessionValues(m_context, m_session);
}

void TformInvestigate::raizeToolButtonExitClick()
{
    reject();
}

void actionVLinvestigateExecute(const TVeloraContext& context, QWidget* owner)
{
    TdataMain& data = context.data;
    vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
    // The check is made on the live sessions table, before any copy is opened.
    if (!sessions.isActive() || sessions.isEmpty()) {
        ShowError(QStringLiteral("There should be at least one Session in order to show some results!"));
        return;
    }
    std::unique_ptr<TformInvestigate> dialog;
    // Runs on every exit: the dialog is destroyed first, and its destructor releases the answer
    // copy while the question copy is still open; then the copies are closed, the question index
    // is cleared, the answer copy is released again and freed memory is given back.
    const auto closeCopies = qScopeGuard([&data, &dialog] {
        dialog.reset();
        closeCopy(*data.cdsTableQuestionnaireINVES);
        vl::runDataSetStep([&data] { data.cdsTableQuestionnaireINVES->setIndexName(QString()); });
        closeCopy(*data.cdsTableQuestionnaireSessionsINVES);
        releaseAnswersCopy(data);
        vl::giveBackFreedMemory();
    });
    try {
        {
            // The hourglass covers only saving, opening and building, and is gone before the
            // dialog is shown.
            const vl::HourglassCursor hourglass;
            vl::ClientDataSet& questions = *data.cdsTableQuestionnaire;
            // Saving first means the copies, opened on the same files, see every change made so
            // far.
            questions.saveToFile();
            sessions.saveToFile();
            vl::ClientDataSet& questionCopy = *data.cdsTableQuestionnaireINVES;
            questionCopy.close();
            // The index is cleared before opening, so the copy starts in file order, matching the
            // No Order radio button.
            questionCopy.setIndexName(QString());
            openCopy(questionCopy, questions.fileName());
            openCopy(*data.cdsTableQuestionnaireSessionsINVES, sessions.fileName());
            dialog = std::make_unique<TformInvestigate>(context, owner);
            dialog->setWindowTitle(QStringLiteral("Investigate Questionnaire '") +
                                   OpenQuestionnaireName(context.questionnaire) + QLatin1Char('\''));
        }
        vl::showModal(*dialog);
    } catch (const vl::DatabaseError&) {
        ShowError(QStringLiteral("The necessary Questionnaire files cannot be read!"));
    }
}

void ConnectInvestigation(const TVeloraContext& context)
{
    TVeloraFrame& frame = context.frame;
    // The context is captured by value, and the owner is the frame window current when the action
    // runs.
    frame.setHandler(QStringLiteral("actionVLinvestigate"),
                     [context] { actionVLinvestigateExecute(context, context.frame.frameWindow()); });
    // The toolbar button and the menu item share one print action.
    frame.setHandler(QStringLiteral("raizeToolButtonSessionsPrint"), [context] { PrintSession(context); });
    frame.setHandler(QStringLiteral("menuitemPrintSession"), [context] { PrintSession(context); });
}
