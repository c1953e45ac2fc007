// The main window's export and import actions as the frame runs them: their file dialogs, the
// questionnaire they open and list, and their messages.
#include "frame/base/VL_importexport.h"
#include "tests/frame/model/test_vl_export_fixture.h"
#include "tests/frame/support/testcontext.h"
#include "tests/frame/support/testframe.h"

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

} // namespace
