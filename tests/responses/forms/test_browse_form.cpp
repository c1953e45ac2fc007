// Browse Responses: the two orders, direct editing, the two views and the bare responses print,
// read back from the laid-out report.
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

#include "platform/gui/dbctrlgrid.h"
#include "platform/gui/dbgrid.h"
#include "platform/gui/dbnavigator.h"
#include "platform/gui/progresswindow.h"
#include "responses/forms/VL_addresp.h"
#include "responses/forms/VL_browse.h"
#include "responses/forms/VL_qrpbare.h"
#include "responses/model/VL_responsemodel.h"
#include "responses_fixture.h"
#include "tests/support/eventloopturns.h"
#include "tests/support/formcontrol.h"

namespace {

// Each test queues steps in modalSteps that work a modal dialog once it is shown, then fires a
// frame action and reads back the answers() table, the session files and the captured previews.
// Answers are written as tuples of grouping, question identifier and answer, and answersOnDisk
// gives them back as "grouping|question|answer" lines.
class BrowseResponses : public ResponsesFixture
{
protected:
    // The cast relies on the dialog being the browse form, which holds for every step this fixture
    // queues, including the one for the dialog opened from the add-responses form.
    static TformBrowseAnswers& form(QDialog& dialog) { return static_cast<TformBrowseAnswers&>(dialog); }

    // ASSERT_TRUE only returns from this helper, so a failed trigger still lets the calling test
    // go on to its later expectations.
    void run(const std::function<void(TformBrowseAnswers&)>& step)
    {
        // The step is captured by copy, so the queued closure stays valid however the caller's
        // argument was made.
        modalSteps.push_back([step](QDialog& dialog) { step(form(dialog)); });
        ASSERT_TRUE(frame.trigger("actionVLbrowse"));
    }

    // Only a release is sent; the order test shows that this alone switches the order, and each
    // call flips it between question identifier and grouping.
    static void clickStatusBar(TformBrowseAnswers& f)
    {
        // The buttons argument is NoButton because it gives the button state after the release;
        // the point lies inside the label.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event at once, so the order has already changed when this
        // returns.
        QApplication::sendEvent(vltest::control<QLabel>(f, "StatusBarBrowseText"), &release);
    }

    // The moment a laid-out page says it was printed.
    static QDateTime printedAt(const vl::ReportPage& page)
    {
        // The format must match the one the report stamps, or the result is an invalid QDateTime
        // and the page comparison fails.
        return QDateTime::fromString(page.firstItem("QRsysdataDataTime")->text(), "dd/MM/yyyy hh:mm:ss");
    }

    // Session S1's bare responses print laid out whole at the given moment, as the Print button
    // titles it, over a second reading of the session's file in the question order, so that the
    // dialog's own table is not moved while its preview is open.
    vl::ReportDocument wholeBarePrint(const QDateTime& printed)
    {
        // A separate data module gives a second dataset on the same file, so reading it here does
        // not move the cursor of the dialog's answers table.
        TdataMain second;
        vl::ClientDataSet& same = *second.cdsTableQuestionnaireSession;
        same.setReadOnly(true);
        // The index is set before open so the records come in question order, the order the dialog
        // starts in.
        same.setIndexName(kAnswersByQuestion);
        same.setFileName(sessionTable("S1"));
        same.open();
        TformQRPVLbareResponses report(globalSettings);
        // The printed moment of the first preview page is reused, so the date-time item on every
        // page of this layout matches the preview's.
        report.report().setPrintDateTime(printed);
        // Title and questionnaire name repeat what the browse print puts on its pages (see the
        // order test), so that whole pages can compare equal.
        report.setReportTitle("Bare Questionnaire Responses");
        report.setQuestionnaireName("Session 'S1' of Questionnaire 'Survey'");
        const vl::ReportDocument document = report.Generate(same);
        // The returned document is a finished layout, so the table can be closed before it is
        // returned.
        same.close();
        return document;
    }

    // The texts of one detail column on every page, in printing order.
    static QStringList column(const vl::ReportDocument& document, const QString& name)
    {
        // Pages are walked in order, and items in the order itemsNamed gives them, so one flat
        // list runs across page breaks.
        QStringList texts;
        for (const vl::ReportPage& page : document.pages)
            for (const vl::ReportItem* item : page.itemsNamed(name))
                texts << item->text();
        return texts;
    }
};

TEST_F(BrowseResponses, TheOrderSwitchesBetweenQuestionIdentifierAndGrouping)
{
    addSession("S1");
    // The tuples are written out of both orders, so each order visibly rearranges them.
    writeAnswers("S1", {{2, "Q2", "b"}, {1, "Q3", "a"}, {1, "Q2", "c"}});
    run([&](TformBrowseAnswers& f) {
        EXPECT_EQ(f.windowTitle(), "Browse through Responses of Session 'S1' of Questionnaire 'Survey'");
        EXPECT_EQ(f.size(), QSize(593, 460));
        EXPECT_EQ(vltest::control<QLabel>(f, "StatusBarBrowseText")->text(),
                  " Current order is Question ID; Click here to change to Grouping");
        EXPECT_EQ(vltest::control<QStatusBar>(f, "StatusBarBrowse")->toolTip(),
                  "Current index is Question ID");
        EXPECT_EQ(answers().indexName(), "QuestionIndicator_asc");
        EXPECT_EQ(vltest::control<QLineEdit>(f, "DBEditQuestionIndicator")->text(), "Q2");
        // In question order the rows are Q2(b), Q2(c), Q3(a); slots count from zero, so slot 1
        // shows Q2 and slot 2 shows answer a.
        EXPECT_EQ(vltest::control<vl::DbCtrlGrid>(f, "DBCtrlGridAnswers")->slotText(1, "QuestionIndicator"),
                  "Q2");
        EXPECT_EQ(vltest::control<vl::DbCtrlGrid>(f, "DBCtrlGridAnswers")->slotText(2, "Answer"), "a");

        // Each release flips the order: to grouping, back to question identifier, then to grouping
        // again, which is still in force when the dialog closes.
        clickStatusBar(f);
        EXPECT_EQ(answers().indexName(), "Grouping_asc");
        EXPECT_EQ(vltest::control<QLabel>(f, "StatusBarBrowseText")->text(),
                  " Current order is Grouping; Click here to change to Question ID");
        EXPECT_EQ(vltest::control<QStatusBar>(f, "StatusBarBrowse")->toolTip(), "Current index is Grouping");
        clickStatusBar(f);
        EXPECT_EQ(answers().indexName(), "QuestionIndicator_asc");
        clickStatusBar(f);

        // The plain grid and the control grid replace each other, and the row-count spinner only
        // works for the control grid.
        vltest::control<QToolButton>(f, "RzToolbarButtonGrid")->click();
        EXPECT_TRUE(vltest::control<vl::DbGrid>(f, "DBGridAnswers")->isVisible());
        EXPECT_FALSE(vltest::control<vl::DbCtrlGrid>(f, "DBCtrlGridAnswers")->isVisible());
        EXPECT_FALSE(vltest::control<QSpinBox>(f, "RzSpinnerAnswers")->isEnabled());
        vltest::control<QToolButton>(f, "RzToolbarButtonControlGrid")->click();
        EXPECT_TRUE(vltest::control<vl::DbCtrlGrid>(f, "DBCtrlGridAnswers")->isVisible());
        EXPECT_TRUE(vltest::control<QSpinBox>(f, "RzSpinnerAnswers")->isEnabled());
        // Setting the spinner to 1 leaves the control grid with a single visible slot.
        vltest::control<QSpinBox>(f, "RzSpinnerAnswers")->setValue(1);
        EXPECT_EQ(vltest::control<vl::DbCtrlGrid>(f, "DBCtrlGridAnswers")->rowCount(), 1);
    });
    // Closing the dialog puts the question order back.
    EXPECT_FALSE(answers().isActive());
}

TEST_F(BrowseResponses, AnswersAreEditedInPlaceAndWrittenOnClose)
{
    addSession("S1");
    writeAnswers("S1", {{0, "Q1", "12"}, {0, "Q2", "Lyon"}});
    run([&](TformBrowseAnswers& f) {
        f.activateWindow();
        // The memo's whole text is replaced, and its line break reaches the disk as a space,
        // giving "13 years".
        vltest::control<QPlainTextEdit>(f, "DBMemoAnswer")->setFocus();
        vltest::control<QPlainTextEdit>(f, "DBMemoAnswer")->selectAll();
        vltest::control<QPlainTextEdit>(f, "DBMemoAnswer")->insertPlainText("13\nyears");
        // The grouping spinner takes 40000, so its range reaches at least that far.
        vltest::control<QSpinBox>(f, "RzDBSpinnerGrouping")->setValue(40000);
        EXPECT_EQ(vltest::control<QSpinBox>(f, "RzDBSpinnerGrouping")->value(), 40000);
        vltest::control<QPushButton>(f, "RzBitBtnClose")->click();
    });
    // The edits were never posted in the step; closing through RzBitBtnClose is what writes them
    // to the file.
    EXPECT_EQ(answersOnDisk("S1"), (QStringList{"40000|Q1|13 years", "0|Q2|Lyon"}));
}

TEST_F(BrowseResponses, AnEditAndADeleteAreOnDiskBeforeTheDialogCloses)
{
    addSession("S1");
    writeAnswers("S1", {{0, "Q1", "12"}, {0, "Q2", "Lyon"}});
    // The queued Ok answers the confirmation that the Delete button asks for.
    boxes.answerMessage(vl::Ok); // "Delete record?"
    run([&](TformBrowseAnswers& f) {
        f.activateWindow();
        vltest::control<QPlainTextEdit>(f, "DBMemoAnswer")->setFocus();
        vltest::control<QPlainTextEdit>(f, "DBMemoAnswer")->selectAll();
        // Key events typed over the selection replace "12" with "13".
        typeKeys(vltest::control<QPlainTextEdit>(f, "DBMemoAnswer"), "13");
        vltest::control<vl::DbNavigator>(f, "DBNavigatorAnswers")->clickButton(vl::DbNavigator::Post);
        // Post writes the session file at once, not only when the dialog closes.
        EXPECT_EQ(answersOnDisk("S1"), (QStringList{"0|Q1|13", "0|Q2|Lyon"}));
        vltest::control<vl::DbNavigator>(f, "DBNavigatorAnswers")->clickButton(vl::DbNavigator::Delete);
        // A confirmed Delete also reaches the file at once.
        EXPECT_EQ(answersOnDisk("S1"), QStringList{"0|Q2|Lyon"});
    });
    EXPECT_EQ(answersOnDisk("S1"), QStringList{"0|Q2|Lyon"});
}

TEST_F(BrowseResponses, TheBareResponsesPrintFollowsTheShownOrder)
{
    addSession("S1");
    writeAnswers("S1", {{2, "Q2", "b"}, {1, "Q3", "a"}, {1, "Q2", "c"}});
    run([&](TformBrowseAnswers& f) {
        // The cursor is put on the last record so that each print must bring it back; in question
        // order that record is Q3 with answer a.
        answers().last();
        vltest::control<QToolButton>(f, "RzToolbarButtonPrint")->click();
        // The order is switched to grouping between the two prints, so the second preview is laid
        // out in that order.
        clickStatusBar(f);
        vltest::control<QToolButton>(f, "RzToolbarButtonPrint")->click();
        // The table is back on the record it was on.
        EXPECT_EQ(data.cdsTableQuestionnaireSessionAnswer->asString(), "a");
    });
    // Each Print click gives one preview: previews[0] is in question order, previews[1] in
    // grouping order.
    ASSERT_EQ(previews.size(), 2u);
    const vl::ReportDocument& byQuestion = previews[0];
    EXPECT_EQ(byQuestion.orientation, vl::ReportOrientation::Landscape);
    ASSERT_EQ(byQuestion.pageCount(), 1);
    const vl::ReportPage& page = byQuestion.pages[0];
    EXPECT_EQ(page.firstItem("QRLabelReportTitle")->text(), "Bare Questionnaire Responses");
    EXPECT_EQ(page.firstItem("QRLabelReportQuestionnaireName")->text(),
              "Session 'S1' of Questionnaire 'Survey'");
    for (const char* title : {"QRLabelGrouping", "QRLabelQuestionID", "QRLabelAnswer"}) {
        ASSERT_NE(page.firstItem(title), nullptr) << title;
        EXPECT_TRUE(page.firstItem(title)->font().bold);
        EXPECT_TRUE(page.firstItem(title)->font().underline);
    }
    EXPECT_EQ(page.firstItem("QRExprPageNumber")->text(), "Page 1");
    // Question order puts both Q2 answers before Q3, whatever their grouping.
    EXPECT_EQ(column(byQuestion, "QRDBTextQuestionID"), (QStringList{"Q2", "Q2", "Q3"}));
    EXPECT_EQ(column(byQuestion, "QRDBTextAnswer"), (QStringList{"b", "c", "a"}));
    // In grouping order, Q2 comes before Q3 within grouping 1, although Q3 was written first.
    EXPECT_EQ(column(previews[1], "QRDBTextGrouping"), (QStringList{"1", "1", "2"}));
    EXPECT_EQ(column(previews[1], "QRDBTextQuestionID"), (QStringList{"Q2", "Q3", "Q2"}));
}

TEST_F(BrowseResponses, TheReportTitlePromptAndTheSettingsShapeThePrint)
{
    addSession("S1");
    // Example: 120 answers spread over groupings 0 to 11 (i / 10) and questions Q1 to Q9, which is
    // enough to need more than one page.
    QList<std::tuple<int, QString, QString>> many;
    for (int i = 0; i < 120; ++i)
        many.append({i / 10, QStringLiteral("Q%1").arg(i % 9 + 1), QStringLiteral("Answer %1").arg(i)});
    writeAnswers("S1", many);
    globalSettings.promptReportTitle = true;
    globalSettings.dontPrintImages = true;
    globalSettings.fontName = QStringLiteral("Courier");
    globalSettings.fontSize = 11;
    // The first prompt is cancelled, so the first Print gives no preview; the second prompt
    // supplies the title.
    boxes.answerInput(std::nullopt);
    boxes.answerInput(QStringLiteral("Answers of S1"));
    run([&](TformBrowseAnswers& f) {
        vltest::control<QToolButton>(f, "RzToolbarButtonPrint")->click();
        EXPECT_TRUE(previews.empty());
        vltest::control<QToolButton>(f, "RzToolbarButtonPrint")->click();
    });
    ASSERT_EQ(previews.size(), 1u);
    const vl::ReportDocument& document = previews[0];
    ASSERT_GT(document.pageCount(), 1);
    EXPECT_EQ(column(document, "QRDBTextAnswer").size(), 120);
    for (const vl::ReportPage& page : document.pages) {
        EXPECT_EQ(page.firstItem("QRLabelReportTitle")->text(), "Answers of S1");
        // With dontPrintImages set, no page carries the logo item.
        EXPECT_EQ(page.firstItem("quickreportimageVelora"), nullptr);
        // Every page prints its own number, checked against page.number.
        EXPECT_EQ(page.firstItem("QRExprPageNumber")->text(), QStringLiteral("Page %1").arg(page.number));
        EXPECT_EQ(page.firstItem("QRDBTextAnswer")->font().family, "Courier");
        EXPECT_EQ(page.firstItem("QRDBTextAnswer")->font().pointSize, 11.0);
    }
}

TEST_F(BrowseResponses, TheBarePrintLaysTheSessionOutPageByPage)
{
    addSession("S1");
    QList<std::tuple<int, QString, QString>> many;
    // Example: 400 answers over groupings 0 to 19 with two-digit identifiers Q00 to Q19, so that
    // text order equals number order; every 13th answer is long enough to wrap, so rows differ in
    // height.
    for (int i = 0; i < 400; ++i)
        many.append(
            {i / 20, QStringLiteral("Q%1").arg(i % 20, 2, 10, QLatin1Char('0')),
             i % 13 == 0
                 ? QStringLiteral("A long answer that wraps over more than one line of the answer column, "
                                  "so that its row grows, number %1 of the session")
                       .arg(i)
                 : QStringLiteral("Answer %1").arg(i)});
    writeAnswers("S1", many);
    vl::ReportDocument whole;
    bool paged = false;
    int readForTheFirstPage = 0;
    int rowsOfTheFirstPage = 0;
    // The hook runs while the preview is shown, before every page is laid out. It looks at the
    // first page and at the read position at that moment, then builds the whole print to compare
    // against.
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) {
        paged = true;
        EXPECT_FALSE(pages.complete());
        const std::shared_ptr<const vl::ReportPage> first = pages.page(0);
        ASSERT_TRUE(first);
        // recNo is read here because the print puts the cursor back once the preview ends, as the
        // check after the click shows.
        readForTheFirstPage = answers().recNo();
        rowsOfTheFirstPage = int(first->itemsNamed("QRDBTextAnswer").size());
        // The first page's printed moment is fed to the second layout, so both carry the same
        // header text.
        whole = wholeBarePrint(printedAt(*first));
        // The pages handed to the preview are checked against the whole layout.
        vltest::expectPagesOfWholeLayout(pages, whole);
    };
    run([&](TformBrowseAnswers& f) {
        // One moment on every page, also on a page laid out again a second later.
        f.setPrintMoment(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        // Record 7 is set so that the check after the click shows the cursor is put back after
        // printing.
        answers().setRecNo(7);
        vltest::control<QToolButton>(f, "RzToolbarButtonPrint")->click();
        EXPECT_EQ(answers().recNo(), 7);
    });
    EXPECT_TRUE(paged);
    EXPECT_GT(whole.pageCount(), 5);
    // The first page read its own answers and the one that opens the next page, no more.
    EXPECT_GT(rowsOfTheFirstPage, 10);
    // Example: if the first page holds 25 answers, the cursor stood on record 26 when the preview
    // opened.
    EXPECT_EQ(readForTheFirstPage, rowsOfTheFirstPage + 1);
}

TEST_F(BrowseResponses, AnEmptySessionPrintsOnePageAndBrowsingMakesItsFolder)
{
    addSession("S1");
    // Nothing was ever written for S1, so the print works on an empty answers table.
    run([&](TformBrowseAnswers& f) { vltest::control<QToolButton>(f, "RzToolbarButtonPrint")->click(); });
    // The session folder exists after the browse action, although no answers were written.
    EXPECT_TRUE(QFileInfo(sessionsFolder() + "/S1").isDir());
    ASSERT_EQ(previews.size(), 1u);
    // An empty session still gives one page, with headings and no detail rows.
    EXPECT_EQ(previews[0].pageCount(), 1);
    EXPECT_TRUE(column(previews[0], "QRDBTextAnswer").isEmpty());
}

TEST_F(BrowseResponses, AnUnreadableSessionFileIsSaid)
{
    addSession("S1");
    // The file holds bytes that are not a table.
    ASSERT_TRUE(vltest::writeFile(sessionTable("S1"), "damaged"));
    frame.trigger("actionVLbrowse");
    // Both actions are tried; each shows its own message, and neither opens a dialog.
    frame.trigger("actionVLaddAnswers");
    EXPECT_EQ(messageTexts(), (QStringList{"The Session file cannot be opened!",
                                           "The particular Session file cannot be entered!"}));
    EXPECT_TRUE(modalNames.isEmpty());
    // A failed open leaves the file's bytes unchanged.
    EXPECT_EQ(vltest::readFile(sessionTable("S1")), "damaged");
}

TEST_F(BrowseResponses, AddResponsesBrowsesTheSameAnswers)
{
    addSession("S1");
    writeAnswers("S1", {{0, "Q1", "12"}});
    // The outer step works the add-responses dialog. push_front puts the browse step ahead of any
    // other queued step, so it is the one run for the dialog that the Browse button opens.
    modalSteps.push_back([&](QDialog& dialog) {
        modalSteps.push_front([&](QDialog& browse) {
            // This title, with a lower-case "session", differs from the one the browse action
            // gives its dialog.
            EXPECT_EQ(browse.windowTitle(),
                      "Browse through Responses of session 'S1' of Questionnaire 'Survey'");
            EXPECT_EQ(vltest::control<QLineEdit>(form(browse), "DBEditQuestionIndicator")->text(), "Q1");
        });
        vltest::control<QToolButton>(dialog, "raizeToolButtonBrowse")->click();
    });
    frame.trigger("actionVLaddAnswers");
    // Both dialogs were shown, the browse one from inside the add-responses one.
    EXPECT_EQ(modalNames, (QStringList{"formAddResponses", "formBrowseAnswers"}));
}

// Opening a large session read its answers with the window frozen under an hourglass: now the
// event loop turns while they are read and sorted, the progress window says what is read, and
// its Cancel ends the opening with no dialog and the session as it was.
TEST_F(BrowseResponses, OpeningALargeSessionKeepsTheWindowLiveAndCanBeCancelled)
{
    // setTiming returns the previous timing, which is restored at the end.
    const vl::ProgressWindow::Timing timing = vl::ProgressWindow::setTiming({0, 0});
    addSession("S1");
    QList<std::tuple<int, QString, QString>> records;
    // Example: 3000 answers over groupings 0 to 999 and questions Q1 to Q3.
    for (int i = 0; i < 3000; ++i)
        records.append({i / 3, QStringLiteral("Q%1").arg(i % 3 + 1), QString::number(i)});
    writeAnswers("S1", records);
    // The file is compared at the end: neither a full opening nor a cancelled one rewrites it.
    const QByteArray before = vltest::readFile(sessionTable("S1"));
    for (const char* action : {"actionVLbrowse", "actionVLaddAnswers"}) {
        SCOPED_TRACE(action);
        // Clearing the record makes progressTurns and messages refer to this action only.
        boxes.clearRecord();
        const vltest::EventLoopTurns turns;
        int turnsBeforeTheDialog = -1;
        // The step notes how many event-loop turns passed before the dialog appeared; a count
        // above zero means the reading let the loop run.
        modalSteps.push_back([&](QDialog&) { turnsBeforeTheDialog = turns.count(); });
        ASSERT_TRUE(frame.trigger(action));
        EXPECT_GT(turnsBeforeTheDialog, 0) << "the event loop never ran while the answers were read";
        ASSERT_FALSE(boxes.progressTurns().empty());
        EXPECT_EQ(boxes.progressTurns().back().stage, "Reading the answers of Session 'S1'...");
        EXPECT_TRUE(boxes.progressTurns().back().cancellable);

        modalNames.clear();
        // Cancelling at the first progress turn ends the opening with no dialog, the answers table
        // closed with no file name, and no message.
        boxes.cancelProgressAtTurn(1);
        ASSERT_TRUE(frame.trigger(action));
        EXPECT_TRUE(modalNames.isEmpty());
        EXPECT_FALSE(answers().isActive());
        EXPECT_TRUE(answers().fileName().isEmpty());
        EXPECT_TRUE(boxes.messages().empty());
    }
    EXPECT_EQ(vltest::readFile(sessionTable("S1")), before);
    vl::ProgressWindow::setTiming(timing);
}

} // namespace
