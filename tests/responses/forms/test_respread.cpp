// Reading response files from the main window's action: the session's answer table, the read
// dialog's selection, its options and messages, grouping numbers, marking and the rollback.
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/gui/progresswindow.h"
#include "platform/system/errors.h"
#include "platform/system/fileident.h"
#include "responses/forms/VL_respread.h"
#include "responses/forms/VL_webresponses.h"
#include "tests/frame/support/testcontext.h"
#include "tests/responses/forms/webresponses_fixture.h"
#include "tests/support/eventloopturns.h"
#include "tests/support/formcontrol.h"

namespace {

// The identification string that every generated response file opens with. It is built once, so
// each file's first line is the same "<id>=<id>".
const QString kId = vl::fileIdentification();

// Builds a response file's bytes: the identification line, then each given line, each line ended
// by CRLF, encoded as UTF-8. Called with no lines, it gives a file of the identification line
// alone, which one test reads as an empty response.
QByteArray responseBytes(const QStringList& lines)
{
    QString text = kId + "=" + kId + "\r\n";
    for (const QString& line : lines)
        text += line + "\r\n";
    return text.toUtf8();
}

// Adds to the web responses fixture an inbox folder of response files and helpers to write them.
// It also seeds the session table before the action runs and drives the modal read dialog through
// the fixture's queue of modal steps.
class RespReadTest : public WebResponsesFixture
{
protected:
    // Absolute path of the folder the response files are written into; the folder selections in
    // the tests point at it.
    QString inbox;

    void SetUp() override
    {
        WebResponsesFixture::SetUp();
        // Under the fixture's temporary folder, so every test starts with an empty inbox that
        // exists before any file is written or selected.
        inbox = tmp.filePath("inbox");
        QDir().mkpath(inbox);
    }

    // Writes a response file with two question and answer pairs, Q1 and Q2, and a submit line, and
    // returns its path. A failed write is only an expectation failure, so the test goes on and
    // fails later on its results.
    QString response(const QString& name, const QString& q1, const QString& q2)
    {
        const QString path = inbox + "/" + name;
        EXPECT_TRUE(vltest::writeFile(path, responseBytes({"ID00001=Q1", "VL00001=" + q1, "ID00002=Q2",
                                                           "VL00002=" + q2, "SUBMIT=Submit Questionnaire"})));
        return path;
    }

    // Stores answers in the session's file before the dialog opens.
    void seedSession(const std::vector<TResponseRecord>& records)
    {
        // Created through the same table object the action uses, so the seeded records are in the
        // file format the action reads back.
        vl::ClientDataSet& table = *data.cdsTableQuestionnaireSession;
        // The session's folder must exist before the table's file can be created inside it.
        QDir().mkpath(currentQuestionnaire.GetData().layout().sessionFolder("S1"));
        // The file name is set only for the creation and cleared after the close. The action then
        // opens the table itself, and the first test checks that it leaves the name empty again.
        table.setFileName(sessionTable());
        table.createDataSet();
        for (const TResponseRecord& r : records)
            table.appendRecord({r.Grouping, r.QuestionIndicator, r.Answer});
        table.close();
        table.setFileName(QString());
    }

    // Runs the action with one step inside the read dialog.
    void withReadDialog(const std::function<void(TformRespRead&)>& step)
    {
        // The step is queued before the action runs because the dialog is modal: the fixture's
        // modal hook calls it with the open dialog, cast here to the read dialog.
        modalSteps.push_back([step](QDialog& dialog) { step(static_cast<TformRespRead&>(dialog)); });
        actionVLreadAnswersExecute(context(), frame.frameWindow());
    }

    void selectFolder(TformRespRead& dialog, const QString& folder)
    {
        // The answer is queued before the click so that the scripted folder dialog returns it when
        // the button opens it.
        boxes.answerFolder(folder);
        vltest::control<QToolButton>(dialog, "speedbuttonSelectFolder")->click();
    }

    // The lines of file i of a long read: questions Q1 onwards, each answered "<i>/<question>".
    static QStringList answeredLines(qsizetype i, int questions)
    {
        QStringList lines;
        for (int q = 1; q <= questions; ++q) {
            const QString n = QStringLiteral("%1").arg(q, 5, 10, QLatin1Char('0'));
            lines << "ID" + n + "=Q" + QString::number(q)
                  << "VL" + n + "=" + QString::number(i) + "/" + QString::number(q);
        }
        return lines << "SUBMIT=Submit Questionnaire";
    }

    // Files 00000.vlr onwards, file i with answeredLines(i, questions).
    QStringList responses(int count, int questions = 2)
    {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            files << inbox + QStringLiteral("/%1.vlr").arg(i, 5, 10, QLatin1Char('0'));
            EXPECT_TRUE(vltest::writeFile(files.last(), responseBytes(answeredLines(i, questions))));
        }
        return files;
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Number of paint events seen since the filter was installed.
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The event is passed on unchanged, so the widget still paints; the filter only counts.
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(RespReadTest, WithoutASessionNothingOpens)
{
    // The hook that runs before a session is deleted is replaced with one that does nothing, so
    // the only session can be removed. With no session left, the action shows its message and
    // opens no dialog.
    data.registerSessionsBeforeDelete([](vl::ClientDataSet&) {});
    data.cdsTableQuestionnaireSessions->first();
    data.cdsTableQuestionnaireSessions->deleteRecord();
    actionVLreadAnswersExecute(context(), frame.frameWindow());
    EXPECT_EQ(messageTexts(), QStringList{"There should be at least one Session!"});
    EXPECT_TRUE(modalNames.isEmpty());
}

TEST_F(RespReadTest, ActionOpensTheSessionTableAndResetsEverythingAfterwards)
{
    // These checks run while the dialog is open, with both tables active. The checks after the
    // action show that both tables are closed, with no file name, and with their usual indexes.
    withReadDialog([&](TformRespRead& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Read Responses into Session 'S1' of Questionnaire 'My Survey'");
        EXPECT_TRUE(data.cdsTableQuestionnaireSession->isActive());
        EXPECT_TRUE(data.cdsTableQuestionnaireRESP->isActive());
        EXPECT_EQ(data.cdsTableQuestionnaireRESP->indexName(), "Question_asc");
        // An empty session gives level -1, so the first file read gets grouping 0, as the test of
        // one file into an empty session shows.
        EXPECT_EQ(dialog.reader.groupingLevel, -1);
        // 0 is no selection; the next test shows 1 for a file and 2 for a folder.
        EXPECT_EQ(dialog.selectionKind, 0);
        EXPECT_EQ(vltest::control<QGroupBox>(dialog, "groupboxResponseFile")->toolTip(), "NO Selection");
        for (QCheckBox* box : {vltest::control<QCheckBox>(dialog, "checkboxIncreaseGroupingLevel"),
                               vltest::control<QCheckBox>(dialog, "checkboxCloseWhenReady"),
                               vltest::control<QCheckBox>(dialog, "checkboxPrefix"),
                               vltest::control<QCheckBox>(dialog, "checkboxIncludeBlanks"),
                               vltest::control<QCheckBox>(dialog, "checkboxVerbose")})
            EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_TRUE(vltest::control<QLineEdit>(dialog, "editResponseFile")->isReadOnly());
    });
    EXPECT_EQ(modalNames, QStringList{"formRespRead"});
    // The action creates the session's folder when it is missing.
    EXPECT_TRUE(QFileInfo(currentQuestionnaire.GetData().layout().sessionFolder("S1")).isDir());
    for (vl::ClientDataSet* table : {data.cdsTableQuestionnaireSession, data.cdsTableQuestionnaireRESP}) {
        EXPECT_FALSE(table->isActive());
        EXPECT_TRUE(table->fileName().isEmpty());
    }
    EXPECT_EQ(data.cdsTableQuestionnaireSession->indexName(), "QuestionIndicator_asc");
    EXPECT_EQ(data.cdsTableQuestionnaireRESP->indexName(), "Question_asc");
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(RespReadTest, SessionWithoutAFolderOfItsOwnCannotBeEntered)
{
    data.cdsTableQuestionnaireSessions->first();
    data.cdsTableQuestionnaireSessions->edit();
    // A session indicator of ".." has no folder of its own, so the action refuses it with a
    // message. It opens no dialog and leaves the session table closed.
    data.cdsTableQuestionnaireSessionsSessionIndicator->setAsString("..");
    data.cdsTableQuestionnaireSessions->post();
    actionVLreadAnswersExecute(context(), frame.frameWindow());
    EXPECT_EQ(messageTexts(), QStringList{"The particular Session file cannot be entered!"});
    EXPECT_TRUE(modalNames.isEmpty());
    EXPECT_FALSE(data.cdsTableQuestionnaireSession->isActive());
}

TEST_F(RespReadTest, SelectionOfFileFolderAndNone)
{
    const QString file = response("a.vlr", "Yes", "No");
    withReadDialog([&](TformRespRead& dialog) {
        // The file answer is queued, then the click handler is called directly instead of through
        // the button.
        boxes.answerFiles(QStringList{file});
        dialog.speedbuttonSelectFileClick();
        EXPECT_EQ(dialog.selectionKind, 1);
        EXPECT_EQ(vltest::control<QLineEdit>(dialog, "editResponseFile")->text(), file);
        EXPECT_EQ(vltest::control<QGroupBox>(dialog, "groupboxResponseFile")->toolTip(),
                  "FILE " + file + " has been selected");

        selectFolder(dialog, inbox);
        EXPECT_EQ(dialog.selectionKind, 2);
        EXPECT_EQ(vltest::control<QGroupBox>(dialog, "groupboxResponseFile")->toolTip(),
                  "FOLDER " + inbox + " has been selected");

        // A null answer stands for a cancelled folder dialog: the folder selection made before
        // stays in place.
        boxes.answerFolder(std::nullopt);
        vltest::control<QToolButton>(dialog, "speedbuttonSelectFolder")->click();
        EXPECT_EQ(dialog.selectionKind, 2);

        // "Select none" clears the kind, the path and the tooltip together.
        vltest::control<QToolButton>(dialog, "speedbuttonSelectNone")->click();
        EXPECT_EQ(dialog.selectionKind, 0);
        EXPECT_TRUE(vltest::control<QLineEdit>(dialog, "editResponseFile")->text().isEmpty());
        EXPECT_EQ(vltest::control<QGroupBox>(dialog, "groupboxResponseFile")->toolTip(), "NO Selection");
    });
    const auto& shown = boxes.shown();
    // The three dialogs shown are the file dialog, then two folder dialogs. The second folder
    // dialog starts where the first one ended.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0].caption, "Select a Velora Server Response file");
    // The file dialog starts in the folder given by the global settings, with a filter for .vlr
    // files first.
    EXPECT_EQ(shown[0].text, globalSettings.folderVelresp);
    EXPECT_TRUE(shown[0].filter.startsWith("Velora Response Files (*.vlr)"));
    EXPECT_EQ(shown[1].kind, vl::ScriptedDialogs::Shown::Kind::Folder);
    EXPECT_EQ(shown[2].text, inbox) << "the folder dialog starts at the folder chosen before";
}

TEST_F(RespReadTest, ReadWithoutSelectionAsksForOne)
{
    // Reading with nothing selected only shows a message; no question about the session is asked.
    withReadDialog(
        [&](TformRespRead& dialog) { vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click(); });
    EXPECT_EQ(messageTexts(),
              QStringList{"You will need to select a file or a folder in order to start reading!"});
}

TEST_F(RespReadTest, OneFileIntoAnEmptySessionWithEveryOptionOn)
{
    // The second answer is blank. With the option to include blanks on by default, it is stored as
    // an empty answer, so two records are processed.
    const QString file = response("a.vlr", "Yes", "");
    boxes.answerFiles(QStringList{file});
    // The queued Yes answers the question asked before reading.
    boxes.answerMessage(vl::Yes);
    withReadDialog([&](TformRespRead& dialog) {
        vltest::control<QToolButton>(dialog, "speedbuttonSelectFile")->click();
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
        // With the close-when-ready option on, a read that succeeds accepts the dialog and leaves
        // the status line blank.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.statusText().isEmpty());
    });
    const auto messages = boxes.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, "Read Responses");
    EXPECT_EQ(messages[0].text, "Read Responses into Session 'S1'?");
    EXPECT_EQ(messages[0].defaultButton, vl::Yes);
    EXPECT_EQ(messages[1].caption, "Velora Information");
    EXPECT_EQ(messages[1].text, "2 records processed");
    // Grouping 0: the empty session's level -1 plus one.
    EXPECT_EQ(storedAnswers(), (std::vector<TResponseRecord>{{0, "Q1", "Yes"}, {0, "Q2", ""}}));
    // With the default options the file read is renamed by adding ".DONE" to its name; the
    // original name no longer exists.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(file + ".DONE"));
}

TEST_F(RespReadTest, NoToTheQuestionReadsNothing)
{
    const QString file = response("a.vlr", "Yes", "No");
    boxes.answerFiles(QStringList{file});
    // No to the question reads nothing: the file keeps its name, and the question is the only
    // message.
    boxes.answerMessage(vl::No);
    withReadDialog([&](TformRespRead& dialog) {
        vltest::control<QToolButton>(dialog, "speedbuttonSelectFile")->click();
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    });
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(messageTexts().size(), 1);
}

TEST_F(RespReadTest, FolderGivesEachFileItsGroupingNumberAfterTheSessionsHighest)
{
    // The seeded groupings are 4 and then 2, so the level read from the session is the highest
    // one, not the last one.
    seedSession({{4, "Q1", "old"}, {2, "Q1", "older"}});
    response("20240101-000000001.vlr", "a", "A");
    response("20240101-000000002.vlr", "b", "B");
    response("20240101-000000003.vlr", "c", "C");
    boxes.answerMessage(vl::Yes);
    withReadDialog([&](TformRespRead& dialog) {
        EXPECT_EQ(dialog.reader.groupingLevel, 4);
        // Verbose off gives no closing information box; with the other option off, no file is
        // renamed.
        vltest::control<QCheckBox>(dialog, "checkboxVerbose")->setChecked(false);
        vltest::control<QCheckBox>(dialog, "checkboxPrefix")->setChecked(false);
        selectFolder(dialog, inbox);
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
    });
    // The seeded records stay first and unchanged. Each file in name order takes the next number
    // after the level: 5, 6 and 7.
    EXPECT_EQ(storedAnswers(), (std::vector<TResponseRecord>{{4, "Q1", "old"},
                                                             {2, "Q1", "older"},
                                                             {5, "Q1", "a"},
                                                             {5, "Q2", "A"},
                                                             {6, "Q1", "b"},
                                                             {6, "Q2", "B"},
                                                             {7, "Q1", "c"},
                                                             {7, "Q2", "C"}}));
    EXPECT_EQ(messageTexts().size(), 1) << "no information box without Verbose";
    EXPECT_EQ(QDir(inbox).entryList(QDir::Files).size(), 3) << "nothing renamed without the option";
}

// The status line shows a count a few times a second at most; it kept the first count of a quick
// read ("1 record(s) written...") while the box reported them all.
TEST_F(RespReadTest, TheStatusLineShowsTheFinalCountWhenReadingEnds)
{
    // Seven files of two answers each give 14 records.
    for (int file = 1; file <= 7; ++file)
        response(QString::number(file) + ".vlr", "a", "b");
    boxes.answerMessage(vl::Yes);
    QStringList behindTheBoxes;
    withReadDialog([&](TformRespRead& dialog) {
        // The hook runs as each message box is shown and records the status line behind it: first
        // at the question, then at the closing box.
        boxes.onMessage = [&](const vl::MessageRequest&) { behindTheBoxes << dialog.statusText(); };
        selectFolder(dialog, inbox);
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
        // Cleared before the step returns, so no later message calls a hook that holds references
        // to this step's dialog and list.
        boxes.onMessage = nullptr;
        // The status line is cleared once the closing box has been answered.
        EXPECT_TRUE(dialog.statusText().isEmpty());
    });
    EXPECT_EQ(messageTexts().last(), "14 records processed");
    // Behind the question nothing yet; behind the closing box the count of records written.
    EXPECT_EQ(behindTheBoxes, (QStringList{QString(), "14 record(s) written..."}));
    EXPECT_EQ(storedAnswers().size(), 14u);
}

TEST_F(RespReadTest, WithoutTheIncreaseOptionEveryFileKeepsTheHighestNumber)
{
    // The seeded highest grouping is 4. With the increase option off, every new file is stored at
    // 4 as well.
    seedSession({{4, "Q1", "old"}});
    response("1.vlr", "a", "A");
    response("2.vlr", "b", "B");
    boxes.answerMessage(vl::Yes);
    withReadDialog([&](TformRespRead& dialog) {
        vltest::control<QCheckBox>(dialog, "checkboxIncreaseGroupingLevel")->setChecked(false);
        vltest::control<QCheckBox>(dialog, "checkboxIncludeBlanks")->setChecked(false);
        selectFolder(dialog, inbox);
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
    });
    const std::vector<TResponseRecord> stored = storedAnswers();
    // 5 records: the seeded one plus two files of two answers each. None of these answers is
    // blank, so leaving out blanks removes nothing here.
    ASSERT_EQ(stored.size(), 5u);
    for (const TResponseRecord& record : stored)
        EXPECT_EQ(record.Grouping, 4);
}

TEST_F(RespReadTest, ABadFileRefusesTheWholeFolderAndKeepsTheDialogAsItWas)
{
    response("1.vlr", "a", "A");
    const QString bad = inbox + "/2.vlr";
    // The middle file has a line "X" among its pairs, and the reader refuses it.
    ASSERT_TRUE(vltest::writeFile(bad, responseBytes({"ID00001=Q1", "X", "SUBMIT=x"})));
    response("3.vlr", "c", "C");
    // Two Yes answers are queued: one for the question of each of the two reads in this test.
    boxes.answerMessage(vl::Yes);
    boxes.answerMessage(vl::Yes);
    withReadDialog([&](TformRespRead& dialog) {
        selectFolder(dialog, inbox);
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
        // The refused read changes nothing: the selection, the path, the enabled controls, the
        // level -1 and the empty session all stay.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.selectionKind, 2);
        EXPECT_EQ(vltest::control<QLineEdit>(dialog, "editResponseFile")->text(), inbox);
        EXPECT_TRUE(vltest::control<QPushButton>(dialog, "RzBitBtnRead")->isEnabled());
        EXPECT_TRUE(vltest::control<QCheckBox>(dialog, "checkboxVerbose")->isEnabled());
        EXPECT_TRUE(vltest::control<QGroupBox>(dialog, "groupboxResponseFile")->isEnabled());
        EXPECT_EQ(dialog.reader.groupingLevel, -1);
        EXPECT_EQ(data.cdsTableQuestionnaireSession->recordCount(), 0);

        // Once the bad file is put right, the same folder reads from the session's first number.
        ASSERT_TRUE(vltest::writeFile(bad, responseBytes({"ID00001=Q1", "VL00001=b", "SUBMIT=x"})));
        vltest::control<QCheckBox>(dialog, "checkboxVerbose")->setChecked(false);
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    // Messages 0 and 1 are the first read's question and its error, which names the refused file.
    EXPECT_EQ(messageTexts().at(1), bad + " is not a valid Velora Interface File!");
    // The second read starts again from level -1, so the three files in name order get groupings
    // 0, 1 and 2. All three files are then marked as read.
    EXPECT_EQ(storedAnswers(),
              (std::vector<TResponseRecord>{
                  {0, "Q1", "a"}, {0, "Q2", "A"}, {1, "Q1", "b"}, {2, "Q1", "c"}, {2, "Q2", "C"}}));
    EXPECT_EQ(QDir(inbox).entryList({"*.DONE"}, QDir::Files).size(), 3);
}

TEST_F(RespReadTest, AFailedAppendRemovesThisReadsRecordsAndRestoresTheGroupingLevel)
{
    seedSession({{2, "Q1", "old"}});
    const QString first = response("1.vlr", "a", "A");
    const QString second = response("2.vlr", "b", "B");
    vl::ClientDataSet& table = *data.cdsTableQuestionnaireSession;
    boxes.answerMessage(vl::Yes);
    boxes.answerMessage(vl::Yes);
    withReadDialog([&](TformRespRead& dialog) {
        // The table's own hook is kept so the replacement can chain to it and be put back after
        // the read.
        const auto original = table.beforePost;
        int posts = 0;
        table.beforePost = [&](vl::ClientDataSet& t) {
            // Posts 1 and 2 are the first file's two answers, so the third post, the second file's
            // first answer, fails.
            if (++posts == 3)
                throw vl::DatabaseError("disk full");
            original(t);
        };
        selectFolder(dialog, inbox);
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
        table.beforePost = original;
        // The failed read takes back the records it had added: only the seeded record is left, and
        // the level is back to 2.
        EXPECT_EQ(table.recordCount(), 1);
        EXPECT_EQ(dialog.reader.groupingLevel, 2);
        EXPECT_NE(dialog.result(), QDialog::Accepted);

        // The second click reads both files again from level 2, so they get groupings 3 and 4. Its
        // question uses the second queued Yes.
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
    });
    EXPECT_EQ(messageTexts().at(1), "An error occured during the reading process!");
    EXPECT_TRUE(QFile::exists(first + ".DONE"));
    EXPECT_TRUE(QFile::exists(second + ".DONE"));
    EXPECT_EQ(storedAnswers(),
              (std::vector<TResponseRecord>{
                  {2, "Q1", "old"}, {3, "Q1", "a"}, {3, "Q2", "A"}, {4, "Q1", "b"}, {4, "Q2", "B"}}));
}

TEST_F(RespReadTest, AnswersThatCannotBeWrittenToTheSessionFileAreTakenBackAndNoFileIsMarked)
{
    seedSession({{1, "Q1", "old"}});
    const QString file = response("a.vlr", "Yes", "No");
    boxes.answerMessage(vl::Yes);
    withReadDialog([&](TformRespRead& dialog) {
        vl::ClientDataSet& table = *data.cdsTableQuestionnaireSession;
        const QString stored = table.fileName();
        // Pointing the table at a file in a folder that does not exist makes the write of the
        // session fail after the answers were added.
        table.setFileName(tmp.filePath("no-such-folder/session.cds"));
        selectFolder(dialog, inbox);
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
        // The real file name is put back before the dialog closes, so the action's clean-up and
        // the stored answers use the real session file.
        table.setFileName(stored);
        // The added answers are taken back: one record and level 1, as they were before the read,
        // and the response file keeps its name.
        EXPECT_EQ(table.recordCount(), 1);
        EXPECT_EQ(dialog.reader.groupingLevel, 1);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    });
    EXPECT_EQ(messageTexts().at(1), "An error occured during the reading process!");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(storedAnswers(), (std::vector<TResponseRecord>{{1, "Q1", "old"}}));
}

TEST_F(RespReadTest, AFailedFileMarkIsNamedAndTheAnswersStay)
{
    const QString file = response("a.vlr", "Yes", "No");
    // An existing file with the ".DONE" name stops the rename of the file read.
    ASSERT_TRUE(vltest::writeFile(file + ".DONE", "an earlier file"));
    boxes.answerMessage(vl::Yes);
    withReadDialog([&](TformRespRead& dialog) {
        vltest::control<QCheckBox>(dialog, "checkboxVerbose")->setChecked(false);
        selectFolder(dialog, inbox);
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
    });
    // With Verbose off, the second message can only be the error, which names the file and has the
    // error caption.
    ASSERT_EQ(messageTexts().size(), 2);
    EXPECT_TRUE(messageTexts().at(1).contains(file));
    EXPECT_EQ(boxes.messages().at(1).caption, "Velora Error");
    // The two answers stay stored even though the mark failed, and the existing ".DONE" file keeps
    // its content.
    EXPECT_EQ(storedAnswers().size(), 2u);
    EXPECT_EQ(vltest::readFile(file + ".DONE"), "an earlier file");
}

TEST_F(RespReadTest, ReadingTheSameFolderAgainReadsNothing)
{
    response("a.vlr", "Yes", "No");
    boxes.answerMessage(vl::Yes);
    boxes.answerMessage(vl::Yes);
    withReadDialog([&](TformRespRead& dialog) {
        // With the close-when-ready option off, the dialog stays open after the read and clears
        // its selection, so the folder is selected again.
        vltest::control<QCheckBox>(dialog, "checkboxCloseWhenReady")->setChecked(false);
        selectFolder(dialog, inbox);
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.selectionKind, 0) << "the selection is cleared when the dialog stays";
        selectFolder(dialog, inbox);
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
    });
    // The only file now carries the ".DONE" suffix, so the second read of the folder processes 0
    // records.
    EXPECT_EQ(messageTexts(), (QStringList{"Read Responses into Session 'S1'?", "2 records processed",
                                           "Read Responses into Session 'S1'?", "0 records processed"}));
    EXPECT_EQ(storedAnswers().size(), 2u);
}

// A file of the identification line alone and one that ends without its submit line are read
// like any other: the second one's answers are stored, and both are marked as read.
TEST_F(RespReadTest, FolderWithFilesWithoutASubmitLineWasRefused)
{
    const QString empty = inbox + "/1.vlr";
    const QString unfinished = inbox + "/2.vlr";
    // The empty file holds only the identification line.
    ASSERT_TRUE(vltest::writeFile(empty, responseBytes({})));
    // This file starts with a VL line before any ID line and ends on an ID line with no answer.
    ASSERT_TRUE(vltest::writeFile(
        unfinished, responseBytes({"VL00009=stray", "ID00001=Q1", "VL00001=Yes", "ID00002=Q2"})));
    boxes.answerMessage(vl::Yes);
    withReadDialog([&](TformRespRead& dialog) {
        selectFolder(dialog, inbox);
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    EXPECT_EQ(messageTexts(), (QStringList{"Read Responses into Session 'S1'?", "2 records processed"}));
    // From level -1 the empty file takes grouping 0 and stores nothing, and the unfinished file
    // takes grouping 1. Its stray VL line is not stored, and Q2 is stored with a blank answer.
    EXPECT_EQ(storedAnswers(), (std::vector<TResponseRecord>{{1, "Q1", "Yes"}, {1, "Q2", ""}}));
    for (const QString& file : {empty, unfinished}) {
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
        EXPECT_TRUE(QFile::exists(file + ".DONE")) << file.toStdString();
    }
}

// The read ran on the window's thread from the first file to the last rename: the window could
// not repaint or move, the running count never showed, and nothing could stop it.
TEST_F(RespReadTest, ReadingThousandsOfFilesHeldTheWindowWithoutRepaintOrRunningCount)
{
    // 2000 files of two answers each give 4000 records.
    responses(2000);
    boxes.answerMessage(vl::Yes);
    int turns = 0;
    QStringList countsSeen;
    int messagesWhileReading = -1;
    bool tableOpenThroughout = true;
    PaintCounter statusPaints;
    withReadDialog([&](TformRespRead& dialog) {
        selectFolder(dialog, inbox);
        vltest::control<QStatusBar>(dialog, "StatusBarResponse")->installEventFilter(&statusPaints);
        QTimer observer;
        // An interval of 0 makes the timer fire on each turn of the event loop, so its timeouts
        // count the turns taken during the read.
        observer.setInterval(0);
        QObject::connect(&observer, &QTimer::timeout, &dialog, [&] {
            // Turns before and after the read are ignored.
            if (!dialog.isReading())
                return;
            ++turns;
            tableOpenThroughout = tableOpenThroughout && data.cdsTableQuestionnaireSession->isActive();
            // The bar is blank until the first file is read: the running count starts there.
            const QString shown = dialog.statusText();
            // Only non-empty texts that differ from the previous one are recorded, so the list
            // shows the counts that followed each other.
            if (!shown.isEmpty() && (countsSeen.isEmpty() || countsSeen.last() != shown))
                countsSeen << shown;
            // On the first turn, a second read is attempted both through the button and through
            // its handler. No new message box means that neither of them started a read.
            if (turns == 1) {
                // Neither the button nor its handler starts a second read under the first.
                const int before = int(boxes.messages().size());
                vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
                dialog.RzBitBtnReadClick();
                messagesWhileReading = int(boxes.messages().size()) - before;
            }
        });
        observer.start();
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
        observer.stop();
        vltest::control<QStatusBar>(dialog, "StatusBarResponse")->removeEventFilter(&statusPaints);
        EXPECT_FALSE(dialog.isReading());
    });
    // The lower bounds only show that the loop turned, that the count changed and that it was
    // painted several times; the exact numbers depend on speed.
    EXPECT_GE(turns, 10) << "the event loop ran while the files were read";
    EXPECT_GE(countsSeen.size(), 5) << countsSeen.join('|').toStdString();
    EXPECT_TRUE(countsSeen.value(0).endsWith(" record(s) processed..."))
        << countsSeen.join('|').toStdString();
    EXPECT_GE(statusPaints.paints, 5) << "the running count was painted as it went";
    EXPECT_EQ(messagesWhileReading, 0);
    EXPECT_TRUE(tableOpenThroughout);
    // After the question, the only message is the closing count, and every file has been renamed.
    EXPECT_EQ(messageTexts(), (QStringList{"Read Responses into Session 'S1'?", "4000 records processed"}));
    EXPECT_EQ(storedAnswers().size(), 4000u);
    EXPECT_EQ(QDir(inbox).entryList({"*.vlr"}, QDir::Files).size(), 0);
}

// Escape and the window's close stop a read between two files, while the files are read or
// while their answers are written: the files read before the stop keep their answers whole and
// are marked as read, the others stay unread as they were. Escape keeps the dialog and its
// selection, so the rest can be read later; the close closes it once the read has ended.
// Opening a large session for a read held the window under an hourglass: now the event loop turns
// while its answers are read, the progress window says which session, and its Cancel leaves no
// dialog and the session as it was.
TEST_F(RespReadTest, OpeningALargeSessionForAReadKeepsTheWindowLiveAndCanBeCancelled)
{
    // The previous timing is kept and restored at the end, so the tests that follow see the usual
    // timing.
    const vl::ProgressWindow::Timing timing = vl::ProgressWindow::setTiming({0, 0});
    std::vector<TResponseRecord> records;
    // 3000 records, and i/2 gives each Q1 and Q2 pair the same grouping, from 0 to 1499.
    for (int i = 0; i < 3000; ++i)
        records.push_back({i / 2, QStringLiteral("Q%1").arg(i % 2 + 1), QString::number(i)});
    seedSession(records);
    // The session file's bytes are kept, so it can be shown that a cancelled opening leaves the
    // file unchanged.
    const QByteArray before = vltest::readFile(sessionTable());
    const vltest::EventLoopTurns turns;
    int turnsBeforeTheDialog = -1;
    // The count is taken when the dialog's step runs, after the session has been opened, so any
    // turn counted happened while its answers were read.
    withReadDialog([&](TformRespRead&) { turnsBeforeTheDialog = turns.count(); });
    EXPECT_GT(turnsBeforeTheDialog, 0) << "the event loop never ran while the answers were read";
    ASSERT_FALSE(boxes.progressTurns().empty());
    EXPECT_EQ(boxes.progressTurns().back().caption, "Read Responses");
    EXPECT_EQ(boxes.progressTurns().back().stage, "Reading the answers of Session 'S1'...");

    // The second action is cancelled at the first turn of its progress. It then opens no dialog,
    // shows no message and leaves the table closed.
    boxes.cancelProgressAtTurn(1);
    // Cleared so that the check sees only this second run.
    modalNames.clear();
    actionVLreadAnswersExecute(context(), frame.frameWindow());
    EXPECT_TRUE(modalNames.isEmpty());
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_FALSE(data.cdsTableQuestionnaireSession->isActive());
    EXPECT_EQ(vltest::readFile(sessionTable()), before);
    vl::ProgressWindow::setTiming(timing);
}

// The last step of a read, sorting the answers into the session's orders and writing the session,
// held the window under an hourglass: now its progress window says what is written, the event
// loop turns meanwhile, and no Cancel is offered, since a stop would leave the session half
// written; a Cancel pressed all the same is not heard.
TEST_F(RespReadTest, TheFinalWriteShowsItsProgressWithoutCancel)
{
    const vl::ProgressWindow::Timing timing = vl::ProgressWindow::setTiming({0, 0});
    // 20 files of two answers each give 40 records.
    responses(20);
    boxes.answerMessage(vl::Yes);
    int turnsWhileWriting = 0;
    boxes.onProgress = [&](const vl::ProgressView& view) {
        // A Cancel is asked for at every turn of the writing stage. The read still ends with all
        // 40 records stored and every file renamed.
        if (view.stage == "Writing the answers of Session 'S1'...") {
            ++turnsWhileWriting;
            boxes.cancelProgressAtTurn(1);
        }
    };
    withReadDialog([&](TformRespRead& dialog) {
        selectFolder(dialog, inbox);
        vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
    });
    boxes.onProgress = nullptr;
    vl::ProgressWindow::setTiming(timing);
    EXPECT_GT(turnsWhileWriting, 0) << "no progress was shown while the session was written";
    for (const vl::ProgressView& view : boxes.progressTurns()) {
        EXPECT_EQ(view.caption, "Read Responses");
        if (view.stage == "Writing the answers of Session 'S1'...") {
            EXPECT_FALSE(view.cancellable);
        }
    }
    EXPECT_EQ(storedAnswers().size(), 40u);
    EXPECT_EQ(QDir(inbox).entryList({"*.vlr"}, QDir::Files).size(), 0);
}

TEST_F(RespReadTest, EscapeOrClosingStopsTheReadBetweenTwoFiles)
{
    // Each case names when the user stops, whether by Escape or by closing, the status text that
    // marks the stage, and the number of files and of questions in each file.
    struct Case
    {
        const char* name;
        bool close;
        const char* stage; // the running count at which the user stops
        int files;
        int questions;
    };
    // Files of 20 questions give more to write after reading, so the "written" count shows long
    // enough for the stop to fall on it.
    const Case cases[] = {{"Escape while reading", false, " record(s) processed...", 600, 2},
                          {"close while reading", true, " record(s) processed...", 600, 2},
                          {"Escape while writing", false, " record(s) written...", 300, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a fresh inbox and no session file, so the groupings start at 0
        // again and no earlier case's files or answers are counted.
        QDir(inbox).removeRecursively();
        QDir().mkpath(inbox);
        QFile::remove(sessionTable());
        const QStringList files = responses(c.files, c.questions);
        boxes.answerMessage(vl::Yes);
        const qsizetype messagesBefore = boxes.messages().size();
        bool stillOpen = false;
        int selectionAfter = -1;
        qint64 levelAfter = -2;
        withReadDialog([&](TformRespRead& dialog) {
            selectFolder(dialog, inbox);
            bool stopped = false;
            QTimer user;
            user.setInterval(0);
            QObject::connect(&user, &QTimer::timeout, &dialog, [&] {
                // The stop is sent once, on the first turn of the read whose status line ends with
                // the chosen stage.
                if (stopped || !dialog.isReading() || !dialog.statusText().endsWith(c.stage))
                    return;
                stopped = true;
                if (c.close) {
                    dialog.close();
                } else {
                    // Escape goes to the focused widget, as a key pressed by the user would.
                    QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
                    QTest::keyClick(focus, Qt::Key_Escape);
                }
                // Right after the request the dialog is still visible: it stops only between two
                // files, and a close waits for the read to end.
                EXPECT_TRUE(dialog.isVisible()) << "the read ends before the dialog closes";
            });
            user.start();
            vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
            user.stop();
            EXPECT_TRUE(stopped);
            stillOpen = dialog.isVisible();
            selectionAfter = dialog.selectionKind;
            levelAfter = dialog.reader.groupingLevel;
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(vltest::control<QPushButton>(dialog, "RzBitBtnRead")->isEnabled());
        });
        EXPECT_EQ(stillOpen, !c.close);
        if (!c.close) {
            EXPECT_EQ(selectionAfter, 2);
        }

        qsizetype read = 0;
        // Counts the files marked as read from the start of the list; the files after them must
        // all be unread.
        while (read < files.size() && QFile::exists(files.at(read) + ".DONE"))
            ++read;
        EXPECT_GT(read, 0);
        EXPECT_LT(read, files.size());
        // The level is the last grouping given. If 150 files were read, groupings 0 to 149 were
        // used, so the level is 149.
        EXPECT_EQ(levelAfter, read - 1);
        for (qsizetype i = read; i < files.size(); ++i) {
            ASSERT_FALSE(QFile::exists(files.at(i) + ".DONE")) << files.at(i).toStdString();
            // Each unread file is still byte for byte as it was written.
            ASSERT_EQ(vltest::readFile(files.at(i)), responseBytes(answeredLines(i, c.questions)));
        }
        std::vector<TResponseRecord> expected;
        for (qsizetype i = 0; i < read; ++i) {
            for (int q = 1; q <= c.questions; ++q)
                expected.push_back(
                    {i, "Q" + QString::number(q), QString::number(i) + "/" + QString::number(q)});
        }
        EXPECT_EQ(storedAnswers(), expected);
        const QStringList texts = messageTexts().mid(messagesBefore);
        // Example: 2 questions and 150 of 600 files read give "300 records processed. The read was
        // stopped: 450 file(s) were left for the next read."
        EXPECT_EQ(texts,
                  (QStringList{
                      "Read Responses into Session 'S1'?",
                      QString::number(c.questions * read) + " records processed. The read was stopped: " +
                          QString::number(files.size() - read) + " file(s) were left for the next read."}));
    }
}

// A read stopped with Escape ended as a whole read does, with "N records processed" (and with no
// message at all when not verbose): nothing told that it was stopped, nor that files were left.
TEST_F(RespReadTest, AStoppedReadEndedLikeAWholeOneWithoutTheFilesLeft)
{
    // Without Verbose the stop is still reported, with its message alone.
    for (const bool verbose : {true, false}) {
        SCOPED_TRACE(verbose ? "verbose" : "not verbose");
        QDir(inbox).removeRecursively();
        QDir().mkpath(inbox);
        QFile::remove(sessionTable());
        const QStringList files = responses(400);
        boxes.answerMessage(vl::Yes);
        const qsizetype messagesBefore = boxes.messages().size();
        withReadDialog([&](TformRespRead& dialog) {
            selectFolder(dialog, inbox);
            vltest::control<QCheckBox>(dialog, "checkboxVerbose")->setChecked(verbose);
            bool stopped = false;
            QTimer user;
            user.setInterval(0);
            QObject::connect(&user, &QTimer::timeout, &dialog, [&] {
                // The stop is sent once the reader lists at least 100 files read.
                if (stopped || !dialog.isReading() || dialog.reader.filesRead.size() < 100)
                    return;
                stopped = true;
                QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
            });
            user.start();
            vltest::control<QPushButton>(dialog, "RzBitBtnRead")->click();
            user.stop();
            EXPECT_TRUE(stopped);
        });
        qsizetype read = 0;
        while (read < files.size() && QFile::exists(files.at(read) + ".DONE"))
            ++read;
        ASSERT_GT(read, 0);
        ASSERT_LT(read, files.size());
        // The files left with the .vlr extension are exactly the ones not read.
        EXPECT_EQ(QDir(inbox).entryList({"*.vlr"}, QDir::Files).size(), files.size() - read);
        const QString stop = "The read was stopped: " + QString::number(files.size() - read) +
                             " file(s) were left for the next read.";
        EXPECT_EQ(messageTexts().mid(messagesBefore),
                  (QStringList{"Read Responses into Session 'S1'?",
                               verbose ? QString::number(2 * read) + " records processed. " + stop : stop}));
    }
}

TEST_F(RespReadTest, EnableControlsCoversTheGroupTheBoxesAndBothButtons)
{
    withReadDialog([&](TformRespRead& dialog) {
        // Disabling covers the group box, all five option boxes and both buttons; enabling again
        // is checked through the Close button.
        dialog.enableControls(false);
        for (QWidget* control : std::initializer_list<QWidget*>{
                 vltest::control<QGroupBox>(dialog, "groupboxResponseFile"),
                 vltest::control<QCheckBox>(dialog, "checkboxIncreaseGroupingLevel"),
                 vltest::control<QCheckBox>(dialog, "checkboxCloseWhenReady"),
                 vltest::control<QCheckBox>(dialog, "checkboxPrefix"),
                 vltest::control<QCheckBox>(dialog, "checkboxIncludeBlanks"),
                 vltest::control<QCheckBox>(dialog, "checkboxVerbose"),
                 vltest::control<QPushButton>(dialog, "RzBitBtnRead"),
                 vltest::control<QPushButton>(dialog, "RzBitBtnClose")})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        dialog.enableControls(true);
        EXPECT_TRUE(vltest::control<QPushButton>(dialog, "RzBitBtnClose")->isEnabled());
    });
}

TEST_F(RespReadTest, MainWindowActionReachesTheDialog)
{
    // Connects the web responses actions to a context made from this frame and data; triggering
    // the named action then opens the read dialog.
    ConnectWebResponses(vltest::programContext(frame, data));
    ASSERT_TRUE(frame.trigger("actionVLreadAnswers"));
    EXPECT_EQ(modalNames, QStringList{"formRespRead"});
}

} // namespace
