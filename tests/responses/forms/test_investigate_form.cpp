// Investigation: the action and its read-only copies, choosing sessions, the answers of the
// current question, the question and session statistics, and the session print.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include "investigation_fixture.h"
#include "platform/gui/dbgrid.h"
#include "platform/gui/progresswindow.h"
#include "responses/forms/VL_investigate.h"
#include "responses/forms/VL_qrpstats.h"
#include "responses/forms/VL_sessionprint.h"
#include "tests/frame/support/testcontext.h"
#include "tests/support/eventloopturns.h"
#include "tests/support/formcontrol.h"

namespace {

using Icon = vl::MessageIcon;

// SetUp runs the base set-up before it adds the standard sessions. The combo box lists them as S1,
// S2 and S3: S2 has no file, S3 an empty one, and S1 has answers.
class Investigate : public InvestigationFixture
{
protected:
    void SetUp() override
    {
        InvestigationFixture::SetUp();
        addStandardSessions();
    }

    // Runs the action and works the dialog it shows.
    void investigate(const std::function<void(TformInvestigate&)>& work)
    {
        // qobject_cast yields null for any other dialog, and the ASSERT then ends only this step.
        modalSteps.push_back([work](QDialog& dialog) {
            auto* form = qobject_cast<TformInvestigate*>(&dialog);
            ASSERT_NE(form, nullptr);
            work(*form);
        });
        // The action is called directly with the test context and the frame's window rather than
        // through the frame; the last SessionPrint test covers the frame route.
        actionVLinvestigateExecute(context(), &frame.window);
    }

    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to run the form's handler.
    static void choose(TformInvestigate& form, int entry)
    {
        vltest::control<QComboBox>(form, "ComboBoxSession")->setCurrentIndex(entry);
        Q_EMIT vltest::control<QComboBox>(form, "ComboBoxSession")->activated(entry);
    }

    // Walks the question copy from its first record and leaves the cursor on the match, and the
    // answers copy follows that question. If no record matches, the test fails with the cursor
    // past the end.
    static void goToQuestion(const QString& id)
    {
        vl::ClientDataSet& questions = *dataMain->cdsTableQuestionnaireINVES;
        for (questions.first(); !questions.eof(); questions.next())
            if (dataMain->cdsTableQuestionnaireINVESQuestionIndicator->asString() == id)
                return;
        FAIL() << "no question " << id.toStdString();
    }

    static QStringList shownAnswers()
    {
        // The answers are read by row and column through a const reference, so the cursor of the
        // answers copy is not moved.
        QStringList texts;
        const vl::ClientDataSet& answers = *dataMain->cdsTableQuestionnaireSessionINVES;
        const int column = dataMain->cdsTableQuestionnaireSessionINVESAnswer->index();
        for (int row = 0; row < answers.recordCount(); ++row)
            texts << answers.textAt(row, column);
        return texts;
    }

    // All four controls must be enabled here, and statisticsDisabled needs all four disabled, so a
    // mix fails both checks.
    static bool statisticsEnabled(TformInvestigate& form)
    {
        return vltest::control<QToolButton>(form, "RzToolbarButtonSessionStats")->isEnabled() &&
               vltest::control<QToolButton>(form, "RzToolbarButtonQuestionStats")->isEnabled() &&
               vltest::control<QAction>(form, "menuitemSessionStatistics")->isEnabled() &&
               vltest::control<QAction>(form, "menuitemQuestionStatistics")->isEnabled();
    }

    static bool statisticsDisabled(TformInvestigate& form)
    {
        return !vltest::control<QToolButton>(form, "RzToolbarButtonSessionStats")->isEnabled() &&
               !vltest::control<QToolButton>(form, "RzToolbarButtonQuestionStats")->isEnabled() &&
               !vltest::control<QAction>(form, "menuitemSessionStatistics")->isEnabled() &&
               !vltest::control<QAction>(form, "menuitemQuestionStatistics")->isEnabled();
    }
};

TEST_F(Investigate, OpensReadOnlyCopiesForTheDialogAndClosesThemAfterwards)
{
    vl::ClientDataSet& questionCopy = *data.cdsTableQuestionnaireINVES;
    vl::ClientDataSet& sessionsCopy = *data.cdsTableQuestionnaireSessionsINVES;
    investigate([&](TformInvestigate& form) {
        EXPECT_EQ(form.windowTitle(), "Investigate Questionnaire 'Survey'");
        EXPECT_TRUE(questionCopy.isActive());
        // The question copy opens on the questionnaire table's own file with no index, that is, in
        // stored order.
        EXPECT_EQ(questionCopy.fileName(), data.cdsTableQuestionnaire->fileName());
        EXPECT_EQ(questionCopy.indexName(), "");
        EXPECT_EQ(sessionsCopy.fileName(), data.cdsTableQuestionnaireSessions->fileName());
        QStringList entries;
        for (int i = 0; i < vltest::control<QComboBox>(form, "ComboBoxSession")->count(); ++i)
            entries << vltest::control<QComboBox>(form, "ComboBoxSession")->itemText(i);
        // The first entry is a placeholder and the sessions follow it, so combo entry n is the nth
        // session.
        EXPECT_EQ(entries, (QStringList{"--- Please select a Session ---", "S1", "S2", "S3"}));
        EXPECT_EQ(vltest::control<QComboBox>(form, "ComboBoxSession")->currentIndex(), 0);
        // No question order is chosen when the dialog opens, which matches the empty index name.
        EXPECT_EQ(form.questionsOrder(), TformInvestigate::NoOrder);
        EXPECT_EQ(vltest::control<QStatusBar>(form, "StatusBarInvestigate")->currentMessage(),
                  " No Session selected");
        EXPECT_TRUE(vltest::control<QWidget>(form, "PanelSessionCarrier")->isHidden());
        EXPECT_FALSE(vltest::control<QLabel>(form, "PanelSessionsCarrier")->isHidden());
        EXPECT_EQ(vltest::control<QLabel>(form, "PanelSessionsCarrier")->text(),
                  "Please select a Session to investigate any Response Data");
        // The four questions, Q1 to Q4, are listed.
        EXPECT_EQ(vltest::control<vl::DbGrid>(form, "DBGridQuestions")->model()->rowCount(), 4);
        EXPECT_TRUE(statisticsDisabled(form));
    });
    EXPECT_EQ(modalNames, QStringList{"formInvestigate"});
    // After the dialog, all three copies are closed and their file names cleared; this includes
    // the answers copy, although no session was chosen.
    for (vl::ClientDataSet* copy : {&questionCopy, &sessionsCopy, data.cdsTableQuestionnaireSessionINVES}) {
        EXPECT_FALSE(copy->isActive()) << copy->objectName().toStdString();
        EXPECT_TRUE(copy->fileName().isEmpty()) << copy->objectName().toStdString();
    }
    EXPECT_EQ(questionCopy.indexName(), "");
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(Investigate, UnreadableTablesAreReportedAndTheCopiesClosed)
{
    // A sessions table whose file cannot be written makes the copies impossible to open.
    vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
    // The file name is kept so it can be put back right after the action, before anything else
    // reads the sessions table.
    const QString fileName = sessions.fileName();
    // A path in a folder that does not exist cannot be opened for the copies.
    sessions.setFileName(tmp.filePath("missing/folder/sessions.cds"));
    actionVLinvestigateExecute(context(), &frame.window);
    sessions.setFileName(fileName);
    EXPECT_TRUE(modalNames.isEmpty());
    // Exactly one message is shown, and no dialog.
    EXPECT_EQ(messageTexts(), QStringList{"The necessary Questionnaire files cannot be read!"});
    EXPECT_FALSE(data.cdsTableQuestionnaireINVES->isActive());
    EXPECT_TRUE(data.cdsTableQuestionnaireINVES->fileName().isEmpty());
    EXPECT_FALSE(data.cdsTableQuestionnaireSessionsINVES->isActive());
}

TEST_F(Investigate, SessionWithoutFileEmptySessionAndFilledSession)
{
    investigate([&](TformInvestigate& form) {
        // Choosing a session that has no file puts the combo box back on the placeholder.
        choose(form, 2); // S2: never saved
        EXPECT_EQ(vltest::control<QComboBox>(form, "ComboBoxSession")->currentIndex(), 0);
        EXPECT_TRUE(vltest::control<QWidget>(form, "PanelSessionCarrier")->isHidden());
        // A saved but empty session is refused the same way, with its own message.
        choose(form, 3); // S3: saved, but empty
        EXPECT_EQ(vltest::control<QComboBox>(form, "ComboBoxSession")->currentIndex(), 0);
        EXPECT_FALSE(data.cdsTableQuestionnaireSessionINVES->isActive());
        ASSERT_EQ(boxes.messages().size(), 2u);
        EXPECT_EQ(boxes.messages()[0].text, "Sorry, no data has yet been saved into Session 'S2'");
        EXPECT_EQ(boxes.messages()[1].text, "Sorry, no data has yet been entered into Session 'S3'");
        for (const auto& shown : boxes.messages())
            EXPECT_EQ(shown.icon, Icon::Information);

        // S1 opens without adding a message to the two already shown.
        choose(form, 1); // S1
        EXPECT_EQ(boxes.messages().size(), 2u);
        EXPECT_EQ(form.selectedSession, "S1");
        EXPECT_EQ(form.selectedSessionFile, layout().sessionTable("S1"));
        EXPECT_FALSE(vltest::control<QWidget>(form, "PanelSessionCarrier")->isHidden());
        EXPECT_TRUE(vltest::control<QLabel>(form, "PanelSessionsCarrier")->isHidden());
        // The status bar names the opened session and its questioner.
        EXPECT_EQ(vltest::control<QStatusBar>(form, "StatusBarInvestigate")->currentMessage(),
                  " Currently opened Session: 'S1', by Ann Smith");
        EXPECT_TRUE(statisticsEnabled(form));

        // The answers follow the current question, in answer order ignoring case.
        goToQuestion("Q1");
        // Q1's answers 1, 2 and x come in text order.
        EXPECT_EQ(shownAnswers(), (QStringList{"1", "2", "x"}));
        goToQuestion("Q2");
        // Because case is ignored, "No" comes before the Yes answers of Q2.
        const QStringList q2 = shownAnswers();
        ASSERT_EQ(q2.size(), 4);
        EXPECT_EQ(q2.first(), "No");
        // The session grid shows the same four rows as the answers copy.
        EXPECT_EQ(vltest::control<vl::DbGrid>(form, "DBGridSession")->model()->rowCount(), 4);
        goToQuestion("Q4");
        // Q4 has no answers, so the list is empty while the session stays open.
        EXPECT_TRUE(shownAnswers().isEmpty());

        choose(form, 0); // the first entry closes the session again
        EXPECT_TRUE(form.selectedSession.isEmpty());
        EXPECT_TRUE(form.selectedSessionFile.isEmpty());
        EXPECT_TRUE(vltest::control<QWidget>(form, "PanelSessionCarrier")->isHidden());
        EXPECT_FALSE(data.cdsTableQuestionnaireSessionINVES->isActive());
        EXPECT_EQ(vltest::control<QStatusBar>(form, "StatusBarInvestigate")->currentMessage(),
                  " No Session selected");
        EXPECT_TRUE(statisticsDisabled(form));
    });
}

TEST_F(Investigate, UnreadableAnswerFileCannotBeOpened)
{
    // S2's file is overwritten with bytes that are not a table, so it now exists but fails to
    // open.
    vltest::writeFile(layout().sessionTable("S2"), "not a table");
    investigate([&](TformInvestigate& form) {
        choose(form, 2);
        // Only this message is shown, not the "no data saved" one that S2 gives when it has no
        // file.
        EXPECT_EQ(messageTexts(), QStringList{"The requested Session cannot be opened!"});
        EXPECT_EQ(vltest::control<QComboBox>(form, "ComboBoxSession")->currentIndex(), 0);
        EXPECT_TRUE(vltest::control<QWidget>(form, "PanelSessionCarrier")->isHidden());
    });
}

// Choosing a large session read its answers with the window frozen under an hourglass: now the
// event loop turns while they are read, the progress window says what is read, and its Cancel
// leaves no session chosen, without a message.
TEST_F(Investigate, ChoosingASessionKeepsTheWindowLiveAndCanBeCancelled)
{
    const vl::ProgressWindow::Timing timing = vl::ProgressWindow::setTiming({0, 0});
    investigate([&](TformInvestigate& form) {
        const vltest::EventLoopTurns turns;
        choose(form, 1);
        // The counter counts turns from its construction, so this covers only the reading for this
        // choice.
        EXPECT_GT(turns.count(), 0) << "the event loop never ran while the answers were read";
        EXPECT_TRUE(form.sessionOpen());
        ASSERT_FALSE(boxes.progressTurns().empty());
        // The progress window's caption and stage come from the form and name the session being
        // read.
        EXPECT_EQ(boxes.progressTurns().back().caption, "Investigate Responses");
        EXPECT_EQ(boxes.progressTurns().back().stage, "Reading the answers of Session 'S1'...");

        // The second choice is cancelled at the first progress turn. The form ends with no session
        // open, the placeholder chosen, statistics disabled and no message.
        boxes.cancelProgressAtTurn(1);
        choose(form, 1);
        EXPECT_FALSE(form.sessionOpen());
        EXPECT_EQ(vltest::control<QComboBox>(form, "ComboBoxSession")->currentIndex(), 0);
        EXPECT_TRUE(vltest::control<QWidget>(form, "PanelSessionCarrier")->isHidden());
        EXPECT_FALSE(data.cdsTableQuestionnaireSessionINVES->isActive());
        EXPECT_TRUE(statisticsDisabled(form));
        EXPECT_TRUE(boxes.messages().empty());
    });
    vl::ProgressWindow::setTiming(timing);
}

TEST_F(Investigate, QuestionOrderSetsTheIndexOfTheQuestionCopy)
{
    investigate([&](TformInvestigate& form) {
        // Question order sorts by the question text, so Q4 comes first.
        form.chooseQuestionsOrder(TformInvestigate::QuestionOrder);
        EXPECT_EQ(data.cdsTableQuestionnaireINVES->indexName(), "Question_asc");
        data.cdsTableQuestionnaireINVES->first();
        EXPECT_EQ(data.cdsTableQuestionnaireINVESQuestionIndicator->asString(), "Q4"); // "Anything else?"
        // The identifier order switches the copy to the QuestionIndicator index.
        form.chooseQuestionsOrder(TformInvestigate::QuestionIDOrder);
        EXPECT_EQ(data.cdsTableQuestionnaireINVES->indexName(), "QuestionIndicator_asc");
        // NoOrder clears the index name and gives stored order back.
        form.chooseQuestionsOrder(TformInvestigate::NoOrder);
        EXPECT_EQ(data.cdsTableQuestionnaireINVES->indexName(), "");
    });
}

TEST_F(Investigate, QuestionStatisticsForCharacterNumericAndDateQuestions)
{
    investigate([&](TformInvestigate& form) {
        choose(form, 1);
        goToQuestion("Q2");
        // The answers cursor is put on the last record, so the check after the click shows that
        // the statistics put it back.
        data.cdsTableQuestionnaireSessionINVES->last();
        const int position = data.cdsTableQuestionnaireSessionINVES->recNo();
        vltest::control<QToolButton>(form, "RzToolbarButtonQuestionStats")->click();
        EXPECT_EQ(data.cdsTableQuestionnaireSessionINVES->recNo(), position);
        // The controls of the answers copy are enabled again after the statistics.
        EXPECT_FALSE(data.cdsTableQuestionnaireSessionINVES->controlsDisabled());
        goToQuestion("Q1");
        // The menu item runs the same statistics as the toolbar button.
        vltest::control<QAction>(form, "menuitemQuestionStatistics")->trigger();
        goToQuestion("Q3");
        vltest::control<QToolButton>(form, "RzToolbarButtonQuestionStats")->click();
    });
    // Three previews are made, for Q2, Q1 and Q3 in that order.
    ASSERT_EQ(previews.size(), 3u);
    for (const vl::ReportDocument& document : previews) {
        const vl::ReportPage& page = document.pages.at(0);
        // Each statistics page is titled with the questionnaire, with the session in the second
        // title.
        EXPECT_EQ(page.firstItem("QRLabelReportTitle")->text(), "Questionnaire 'Survey'");
        EXPECT_EQ(page.firstItem("QRLabelSecondReportTitle")->text(), "Session 'S1'");
    }
    using Row = QPair<QString, QString>;
    // "Yes", "yes", "Yes": the differently cased answer between them keeps "Yes" one row of 2.
    EXPECT_EQ(reportRows(previews[0]), (QList<Row>{{"Question ID:", "Q2"},
                                                   {"Question:", "\"Do you agree?\""},
                                                   {"Description:", "Agreement"},
                                                   {"Data Type:", "Character"},
                                                   {"", ""},
                                                   {"", "MOST FREQUENTLY ENTERED VALUES:"},
                                                   {"Answered number of times: 2", "Yes"},
                                                   {"Answered number of times: 1", "yes"},
                                                   {"Answered number of times: 1", "No"},
                                                   {"TOTAL # OF ANSWERS: 4", ""}}));
    // The numeric layout is six heading rows, three value rows, the total, a blank row, a title
    // and three figures, which makes 15.
    const QList<Row> numeric = reportRows(previews[1]);
    ASSERT_EQ(numeric.size(), 15);
    EXPECT_EQ(numeric[3], Row("Data Type:", "Numeric"));
    // Answer x counts as 0: the lowest is 0, the highest 2, and the average is (1 + 2 + 0) / 3 =
    // 1.
    EXPECT_EQ(numeric.mid(6), (QList<Row>{{"Answered number of times: 1", "x"},
                                          {"Answered number of times: 1", "2"},
                                          {"Answered number of times: 1", "1"},
                                          {"TOTAL # OF ANSWERS: 3", ""},
                                          {"", ""},
                                          {"", "OTHER STATISTICS:"},
                                          {"Lowest entered Numeric Value:", "0"},
                                          {"Highest entered Numeric Value:", "2"},
                                          {"Average Numeric Value:", "1"}}));
    const QList<Row> dates = reportRows(previews[2]);
    // In the date layout, six heading rows, two value rows and the total fill rows 0 to 8; then
    // come a blank row, a title, and the lowest and highest dates.
    ASSERT_EQ(dates.size(), 13);
    EXPECT_EQ(dates.mid(9),
              (QList<Row>{{"", ""},
                          {"", "OTHER STATISTICS:"},
                          {"Lowest entered Date Value:", "01/02/2010"},
                          {"Highest entered Date Value:", QDate::currentDate().toString("dd/MM/yyyy")}}));
    // None of the three statistics prints shows a message.
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(Investigate, QuestionWithoutAnswersHasNoDataToReportOn)
{
    investigate([&](TformInvestigate& form) {
        choose(form, 1);
        goToQuestion("Q4");
        // The slot is called directly, as the toolbar click would call it.
        form.RzToolbarButtonQuestionStatsClick();
    });
    // With no answers to report on, no preview opens and an information message says so.
    EXPECT_TRUE(previews.empty());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, "There is no data to report on");
    EXPECT_EQ(boxes.messages()[0].icon, Icon::Information);
}

TEST_F(Investigate, StatisticsDoNothingWhileNoSessionIsOpen)
{
    investigate([&](TformInvestigate& form) {
        // With no session open, each statistics entry point, whether menu item or slot, does
        // nothing and shows nothing.
        vltest::control<QAction>(form, "menuitemSessionStatistics")->trigger();
        vltest::control<QAction>(form, "menuitemQuestionStatistics")->trigger();
        form.RzToolbarButtonSessionStatsClick();
        form.RzToolbarButtonQuestionStatsClick();
        // Choosing S2 only shows its "no data saved" message and leaves the statistics disabled.
        choose(form, 2);
        EXPECT_TRUE(statisticsDisabled(form));
        // Calling the slot while it is disabled still gives no preview.
        form.RzToolbarButtonSessionStatsClick();
    });
    EXPECT_TRUE(previews.empty());
    // The only message is the one from choosing S2.
    EXPECT_EQ(messageTexts(), QStringList{"Sorry, no data has yet been saved into Session 'S2'"});
}

TEST_F(Investigate, SessionStatisticsListTheChosenSession)
{
    investigate([&](TformInvestigate& form) {
        choose(form, 1);
        vltest::control<QAction>(form, "menuitemSessionStatistics")->trigger();
    });
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].pages.at(0).firstItem("QRLabelSecondReportTitle")->text(), "Session 'S1'");
    using Row = QPair<QString, QString>;
    // There are twelve rows in a fixed order; an empty finish date prints as "-----", while empty
    // text fields print empty.
    EXPECT_EQ(reportRows(previews[0]), (QList<Row>{{"Session ID:", "S1"},
                                                   {"Questioner:", "Ann Smith"},
                                                   {"Questionnee:", "Bob"},
                                                   {"Location:", "Town hall"},
                                                   {"Target Audience:", "Adults"},
                                                   {"Motivation:", ""},
                                                   {"Description:", ""},
                                                   {"Date Started:", "02/01/2024"},
                                                   {"Date Status:", "04/03/2024"},
                                                   {"Date Finished:", "-----"},
                                                   {"Status:", "Active"},
                                                   {"Additional Remarks:", ""}}));
}

TEST_F(Investigate, ReportTitlePromptMayRenameOrCancelTheStatistics)
{
    // Each title prompt takes the next queued answer, in order.
    globalSettings.promptReportTitle = true;
    boxes.answerInput(QStringLiteral("Spring round"));
    // The second answer cancels the session statistics at their prompt.
    boxes.answerInput(std::nullopt);
    boxes.answerInput(QStringLiteral("Autumn round"));
    investigate([&](TformInvestigate& form) {
        choose(form, 1);
        goToQuestion("Q1");
        form.RzToolbarButtonQuestionStatsClick();
        // This print is cancelled at its title prompt.
        form.RzToolbarButtonSessionStatsClick();
        form.RzToolbarButtonQuestionStatsClick();
    });
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[0].pages.at(0).firstItem("QRLabelReportTitle")->text(), "Spring round");
    // Nothing of the cancelled print lingers in the next one.
    EXPECT_EQ(previews[1].pages.at(0).firstItem("QRLabelReportTitle")->text(), "Autumn round");
    // The last print's rows equal the first print's, so the cancelled print left no rows behind.
    EXPECT_EQ(reportRows(previews[1]), reportRows(previews[0]));
}

// The session print of the Sessions tab.
class SessionPrint : public InvestigationFixture
{
};

// With no sessions, the dialog is refused with a critical message.
TEST_F(SessionPrint, InvestigationIsRefusedWithoutSessions)
{
    actionVLinvestigateExecute(context(), &frame.window);
    EXPECT_TRUE(modalNames.isEmpty());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text,
              "There should be at least one Session in order to show some results!");
    EXPECT_EQ(boxes.messages()[0].icon, Icon::Critical);
}

TEST_F(SessionPrint, NoSessionsAvailable)
{
    // PrintSession with no sessions shows a message and no preview.
    PrintSession(context());
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(messageTexts(), QStringList{"There are currently no sessions available!"});
}

TEST_F(SessionPrint, PrintsTheCurrentSession)
{
    addSession("S1", "Ann Smith", QDate(2024, 6, 7));
    addSession("S2", "Cy");
    // The record under the sessions cursor is the one printed.
    data.cdsTableQuestionnaireSessions->first();
    PrintSession(context());
    ASSERT_EQ(previews.size(), 1u);
    const vl::ReportPage& page = previews[0].pages.at(0);
    EXPECT_EQ(page.firstItem("QRLabelReportTitle")->text(), "Questionnaire 'Survey'");
    EXPECT_EQ(page.firstItem("QRLabelSecondReportTitle")->text(), "Session 'S1'");
    const auto rows = reportRows(previews[0]);
    ASSERT_EQ(rows.size(), 12);
    // The date given to addSession prints as the finish date, day first.
    EXPECT_EQ(rows[9], (QPair<QString, QString>("Date Finished:", "07/06/2024")));
}

TEST_F(SessionPrint, PrintsTheSessionBeingAddedWithItsEmptyDates)
{
    vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
    const TdataMain::QuietNewRecords quiet(data);
    // The record is appended and not posted, so the table stays in insert state.
    sessions.append();
    data.cdsTableQuestionnaireSessionsSessionIndicator->setAsString("S9");
    data.cdsTableQuestionnaireSessionsQuestioner->setAsString("Eve");
    data.cdsTableQuestionnaireSessionsDateStarted->setAsDate(QDate(2024, 1, 2));
    // The unposted record is printed as it stands.
    PrintSession(context());
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].pages.at(0).firstItem("QRLabelSecondReportTitle")->text(), "Session 'S9'");
    const auto rows = reportRows(previews[0]);
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[1].second, "Eve");
    EXPECT_EQ(rows[7].second, "02/01/2024");
    // Empty dates print as "-----".
    EXPECT_EQ(rows[8].second, "-----");
    EXPECT_EQ(rows[9].second, "-----");
    // Printing does not post the new record; the cancel below drops it.
    EXPECT_EQ(sessions.state(), vl::ClientDataSet::State::Insert);
    sessions.cancel();
}

TEST_F(SessionPrint, TheSessionsTabReachesItThroughTheFrame)
{
    // ConnectInvestigation links the frame's controls to the investigation handlers.
    ConnectInvestigation(vltest::programContext(frame, data));
    addSession("S1", "Ann Smith");
    EXPECT_TRUE(frame.trigger("raizeToolButtonSessionsPrint"));
    EXPECT_TRUE(frame.trigger("menuitemPrintSession"));
    // The toolbar button and the menu item each gave one preview.
    EXPECT_EQ(previews.size(), 2u);
    EXPECT_TRUE(frame.trigger("actionVLinvestigate"));
    EXPECT_EQ(modalNames, QStringList{"formInvestigate"});
}

TEST(KeyValueReport, PrintsEvenWhenEmptyAndEmptiesItsListsAfterThePreview)
{
    // The scripted dialogs stay in place while scoped lives, so previews go to the hook instead of
    // being shown.
    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs scoped(boxes);
    std::vector<vl::ReportDocument> documents;
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) {
        // wholeDocument gathers every page of the preview into one document.
        documents.push_back(vltest::wholeDocument(pages));
    };
    TformQRPStats report(globalSettings);
    report.setReportTitle("Title");
    // A preview with empty lists still prints one page with no rows.
    report.Preview();
    report.GetKeys() << "Key:";
    report.GetValues() << "A value long enough to wrap over more than one line of the report's right-hand "
                          "column, so its row grows with it and nothing of it is cut off at all.";
    // The long value needs more than one line, so its row grows to hold all of it.
    report.Preview();
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].pageCount(), 1);
    EXPECT_TRUE(reportRows(documents[0]).isEmpty());
    const auto rows = reportRows(documents[1]);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].first, "Key:");
    const vl::ReportItem* value = documents[1].pages[0].firstItem("QRLabelValue");
    EXPECT_GT(value->lines.size(), 1);
    // After the preview, both lists are empty and ready for the next report.
    EXPECT_TRUE(report.GetKeys().isEmpty());
    EXPECT_TRUE(report.GetValues().isEmpty());
}

TEST(KeyValueReport, MarginsAndLogosFollowTheSettings)
{
    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs scoped(boxes);
    const TGlobalSettings saved = globalSettings;
    globalSettings.topMargin = 20;
    globalSettings.leftMargin = 15;
    // dontPrintImages removes both logo items from the page.
    globalSettings.dontPrintImages = true;
    TformQRPStats report(globalSettings);
    report.GetKeys() << "Key:";
    report.GetValues() << "Value";
    // Generate lays the report out without a preview.
    const vl::ReportDocument document = report.Generate();
    // The settings are put back right after generating, so later tests see them unchanged.
    globalSettings = saved;
    EXPECT_EQ(report.report().margins().top, 20.0);
    EXPECT_EQ(report.report().margins().left, 15.0);
    EXPECT_EQ(document.pages[0].firstItem("quickreportimageVelora"), nullptr);
    EXPECT_EQ(document.pages[0].firstItem("quickreportimageKorvane"), nullptr);
    // rowIndex counts the rows read: one row gives 1.
    EXPECT_EQ(report.rowIndex(), 1);
}

TEST(KeyValueReport, ThePreviewLaysTheRowsOutPageByPage)
{
    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs scoped(boxes);
    TformQRPStats report(globalSettings);
    report.setReportTitle("Title");
    // A fixed print moment gives the whole layout and the preview pages the same time.
    report.report().setPrintDateTime(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    for (int i = 0; i < 300; ++i) {
        report.GetKeys() << QStringLiteral("Value %1:").arg(i);
        // Every ninth value is long enough to wrap, so rows differ in height.
        report.GetValues() << (i % 9 == 0 ? QStringLiteral(
                                                "a value long enough to wrap over more than one line of the "
                                                "right-hand column, so its row grows with it, number %1")
                                                .arg(i)
                                          : QString::number(i * 7));
    }
    // The whole layout is made first from the lists that the preview below lays out again.
    const vl::ReportDocument whole = report.Generate();
    ASSERT_GT(whole.pageCount(), 5);
    bool paged = false;
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) {
        paged = true;
        ASSERT_TRUE(pages.page(0));
        EXPECT_FALSE(pages.complete());
        // While the first page is shown, rowIndex is one past that page's rows: the reader stops
        // after reading the row that opens the second page.
        EXPECT_EQ(report.rowIndex(), int(pages.page(0)->itemsNamed("QRLabelKey").size()) + 1);
        vltest::expectPagesOfWholeLayout(pages, whole);
    };
    report.Preview();
    EXPECT_TRUE(paged);
    // The preview empties the key list when it ends.
    EXPECT_TRUE(report.GetKeys().isEmpty());
}

} // namespace
