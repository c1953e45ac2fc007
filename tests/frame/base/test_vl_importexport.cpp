// The main window's export and import actions as the frame runs them: their file dialogs, the
// questionnaire they open and list, and their messages.
#include "frame/base/VL_importexport.h"
#include "platform/gui/progresswindow.h"
#include "tests/frame/model/test_vl_export_fixture.h"
#include "tests/frame/support/testcontext.h"
#include "tests/frame/support/testframe.h"
#include "tests/support/eventloopturns.h"

namespace {

class ExportImportActions : public ExportImportFixture
{
protected:
    vltest::TestFrame frame;

    void SetUp() override
    {
        ExportImportFixture::SetUp();
        ConnectExportImport(vltest::programContext(frame, data));
    }

    // A progress window at once and a turn at every step of the work.
    const vl::ProgressWindow::Timing savedTiming = vl::ProgressWindow::setTiming({0, 0});
    void TearDown() override
    {
        vl::ProgressWindow::setTiming(savedTiming);
        ExportImportFixture::TearDown();
    }

    // The stages told, each once, and how many turns offered Cancel.
    QStringList stagesTold(int& cancellableTurns) const
    {
        QStringList stages;
        cancellableTurns = 0;
        for (const vl::ProgressView& view : boxes.progressTurns()) {
            cancellableTurns += view.cancellable ? 1 : 0;
            if (stages.isEmpty() || stages.last() != view.stage)
                stages << view.stage;
        }
        return stages;
    }

    // Imports the file again through the window's action, Cancel pressed at the given turn.
    void importCancelledAtTurn(const QString& file, int turn)
    {
        boxes.clearRecord();
        boxes.answerFiles(QStringList{file});
        boxes.cancelProgressAtTurn(turn);
        frame.trigger("actionVLimport");
    }

    // Closes the questionnaire an import made and opened, and removes what it made.
    void takeBackImport(const QString& name)
    {
        currentQuestionnaire.Close();
        QFile::remove(TQuestionnaire::NewFilePath(globalSettings.folderQuestionnaires, name));
        QDir(importedCore(name)).removeRecursively();
        QDir(globalSettings.folderAnswerFiles).removeRecursively();
        QDir().mkpath(globalSettings.folderAnswerFiles);
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& shown : boxes.messages())
            texts << shown.text;
        return texts;
    }
};

TEST_F(ExportImportActions, ExportAsksForTheFileAndReportsSuccess)
{
    currentQuestionnaire.Open(create("Big Survey"));
    const QString target = QDir(globalSettings.folderOutputFiles).filePath("big survey.vle");
    boxes.answerFiles(QStringList{target});
    ASSERT_TRUE(frame.trigger("actionVLexport"));
    ASSERT_GE(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Export the current Questionnaire");
    EXPECT_EQ(boxes.shown()[0].text, globalSettings.folderOutputFiles);
    EXPECT_EQ(boxes.shown()[0].filter, "Questionnaire Export files (*.vle)");
    EXPECT_EQ(messageTexts(), QStringList{"The Questionnaire was succesfully exported."});
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
}

TEST_F(ExportImportActions, ExportCancelledDoesNothingAndAFailedWriteSaysSo)
{
    currentQuestionnaire.Open(create());
    boxes.answerFiles(std::nullopt);
    frame.trigger("actionVLexport");
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_TRUE(QDir(globalSettings.folderOutputFiles).isEmpty());

    boxes.answerFiles(QStringList{tmp.filePath("missing/x.vle")});
    frame.trigger("actionVLexport");
    EXPECT_EQ(messageTexts(), QStringList{"The export file cannot be saved!"});
    EXPECT_EQ(boxes.messages()[0].caption, "Velora Error");
}

TEST_F(ExportImportActions, ImportOpensTheNewQuestionnaireAndListsIt)
{
    const QString file = writeExport("survey.vle", validLines());
    boxes.answerFiles(QStringList{file});
    ASSERT_TRUE(frame.trigger("actionVLimport"));
    ASSERT_GE(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Import a Questionnaire and open it");
    EXPECT_EQ(boxes.shown()[0].text, globalSettings.folderOutputFiles);
    EXPECT_EQ(boxes.shown()[0].filter, "Questionnaire Export files (*.vle);;All Files (*)");
    EXPECT_TRUE(boxes.messages().empty());
    ASSERT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(currentQuestionnaire.GetData().questionnaireName, "survey");
    EXPECT_EQ(frame.mru,
              QStringList{TQuestionnaire::NewFilePath(globalSettings.folderQuestionnaires, "survey")});
    EXPECT_EQ(window.title, "Velora - 'survey'");
    EXPECT_EQ(window.context, "Why we ask\n");
}

TEST_F(ExportImportActions, ImportFailuresShowTheirMessageAndLeaveNothingBehind)
{
    QStringList invalid = validLines();
    invalid[0] = "not an export file";
    QStringList truncated = validLines();
    truncated.removeLast();
    const std::pair<QStringList, QString> cases[] = {
        {invalid, "This is not a valid Questionnaire export file!"},
        {truncated, "A general import error has occured!"},
    };
    for (const auto& [lines, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        boxes.clearRecord();
        boxes.answerFiles(QStringList{writeExport("survey.vle", lines)});
        const QStringList before = tree();
        frame.trigger("actionVLimport");
        EXPECT_EQ(messageTexts(), QStringList{message});
        EXPECT_EQ(tree(), before);
        EXPECT_FALSE(currentQuestionnaire.IsOpen());
        EXPECT_TRUE(frame.mru.isEmpty());
    }
}

TEST_F(ExportImportActions, ImportCancelledDoesNothing)
{
    boxes.answerFiles(std::nullopt);
    const QStringList before = tree();
    frame.trigger("actionVLimport");
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(tree(), before);
}

// An import froze the window under an hourglass and could not be stopped: now the event loop
// turns while it reads the file and makes the questionnaire, the progress window says which, and
// a Cancel at any of its turns leaves nothing behind and says nothing. Opening the questionnaire
// made is not taken back: it offers no Cancel.
TEST_F(ExportImportActions, AnImportShowsItsProgressAndACancelLeavesNothing)
{
    QStringList lines = validLines();
    insertLines(lines, lines.indexOf(marker('a')) + 1, {"S2", "4", "Q1", "Blue", marker('a')});
    const QString file = writeExport("survey.vle", lines);
    const QStringList before = tree();
    boxes.answerFiles(QStringList{file});
    const vltest::EventLoopTurns turns;
    ASSERT_TRUE(frame.trigger("actionVLimport"));
    EXPECT_GT(turns.count(), 0) << "the event loop never ran during the import";
    ASSERT_TRUE(currentQuestionnaire.IsOpen());
    int cancellable = 0;
    EXPECT_EQ(stagesTold(cancellable),
              (QStringList{"Reading the export file...", "Writing the answers of Session 'S1'...",
                           "Writing the answers of Session 'S2'...", "Opening the Questionnaire..."}));
    ASSERT_GE(cancellable, 3);
    ASSERT_FALSE(boxes.progressTurns().empty());
    EXPECT_FALSE(boxes.progressTurns().back().cancellable);
    for (const vl::ProgressView& view : boxes.progressTurns())
        EXPECT_EQ(view.caption, "Import Questionnaire");
    takeBackImport("survey");
    ASSERT_EQ(tree(), before);
    frame.mru.clear();

    for (int at = 1; at <= cancellable; ++at) {
        SCOPED_TRACE(at);
        importCancelledAtTurn(file, at);
        EXPECT_EQ(tree(), before);
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_FALSE(currentQuestionnaire.IsOpen());
        EXPECT_TRUE(frame.mru.isEmpty());
    }
}

// The import closes the questionnaire that is open before it makes the new one: a Cancel after
// that left it closed, though the import took back everything else.
TEST_F(ExportImportActions, ACancelledImportLeavesTheQuestionnaireThatWasOpenOpen)
{
    const QString file = writeExport("survey.vle", validLines());
    const QString other = create("Other Survey");
    currentQuestionnaire.Open(other);
    const QStringList before = tree();
    boxes.answerFiles(QStringList{file});
    frame.trigger("actionVLimport");
    int cancellable = 0;
    stagesTold(cancellable);
    ASSERT_GE(cancellable, 2);
    takeBackImport("survey");
    currentQuestionnaire.Open(other);
    ASSERT_EQ(tree(), before);

    for (int at = 1; at <= cancellable; ++at) {
        SCOPED_TRACE(at);
        importCancelledAtTurn(file, at);
        EXPECT_TRUE(boxes.messages().empty());
        ASSERT_TRUE(currentQuestionnaire.IsOpen());
        EXPECT_EQ(currentQuestionnaire.GetData().questionnaireFilePath, other);
        EXPECT_EQ(tree(), before);
    }
}

// An export froze the window the same way: now it tells which session it writes, and a Cancel
// leaves no file and an earlier file of the name as it was.
TEST_F(ExportImportActions, AnExportShowsItsProgressAndACancelLeavesNoFile)
{
    QStringList lines = validLines();
    insertLines(lines, lines.indexOf(marker('a')) + 1, {"S2", "4", "Q1", "Blue", marker('a')});
    currentQuestionnaire.Open(currentQuestionnaire.Import(writeExport("survey.vle", lines)));
    const QString target = QDir(globalSettings.folderOutputFiles).filePath("survey.vle");
    boxes.answerFiles(QStringList{target});
    const vltest::EventLoopTurns turns;
    ASSERT_TRUE(frame.trigger("actionVLexport"));
    EXPECT_GT(turns.count(), 0) << "the event loop never ran during the export";
    EXPECT_EQ(messageTexts(), QStringList{"The Questionnaire was succesfully exported."});
    int cancellable = 0;
    EXPECT_EQ(stagesTold(cancellable), (QStringList{"Writing the answers of Session 'S1'...",
                                                    "Writing the answers of Session 'S2'..."}));
    ASSERT_GE(cancellable, 2);
    QFile::remove(target);

    for (int at = 1; at <= cancellable; ++at) {
        SCOPED_TRACE(at);
        boxes.clearRecord();
        boxes.answerFiles(QStringList{target});
        boxes.cancelProgressAtTurn(at);
        frame.trigger("actionVLexport");
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_TRUE(QDir(globalSettings.folderOutputFiles).isEmpty());
    }
    ASSERT_TRUE(vltest::writeFile(target, "earlier"));
    boxes.clearRecord();
    boxes.answerFiles(QStringList{target});
    boxes.cancelProgressAtTurn(1);
    frame.trigger("actionVLexport");
    EXPECT_EQ(vltest::readFile(target), "earlier");
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
}

} // namespace
