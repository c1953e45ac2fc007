/*
 * Tests how the questionnaire prompts report the model's outcomes, on a questionnaire built in a
 * temporary folder by QuestionnaireFixture, whose recording seam `boxes` collects every box.
 * Delete's result goes to ShowQuestionnaireDeletion, which shows one information box when all
 * went, or error boxes when files or folders stayed. ShowQuestionnaireError maps each known code
 * to its text in a critical "Velora Error" box and appends any detail the error carries. An
 * unknown code shows nothing.
 */
#include <QFileInfo>

#include "frame/base/VL_questionnaireprompts.h"
#include "tests/frame/model/test_vl_class_fixture.h"

using vltest::readFile;
using vltest::writeFile;

// What a window tells of the questionnaire model's operations, on a questionnaire made and opened
// through the model.
using QuestionnaireModel = QuestionnaireFixture;

TEST_F(QuestionnaireModel, DeleteRemovesTheNamedFilesAndEmptyFolders)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    addSession("S1");
    // The answers file is written while the questionnaire is closed, and it is reopened so that
    // Delete runs on an open questionnaire with real session data.
    currentQuestionnaire.Close();
    ASSERT_TRUE(writeFile(sessions() + "/S1/session.cds", "answers"));
    currentQuestionnaire.Open(path);
    ShowQuestionnaireDeletion(currentQuestionnaire.Delete());

    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(globalSettings.LAST_VL_OPENED.isEmpty()); // nothing left to reopen at start
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(core()));
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, "The Questionnaire was succesfully removed");
    EXPECT_EQ(boxes.messages()[0].caption, "Velora Information");
}

TEST_F(QuestionnaireModel, DeleteRemovesTheJournalsAKilledProgramLeft)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    addSession("S1");
    currentQuestionnaire.Close();
    // Leftover journals sit next to a session table and the sessions table, named as
    // journalFileName names them. Delete must still clear the core folder entirely and report
    // success.
    for (const QString& table : {sessions() + "/S1/session.cds", core() + "/sessions.cds"})
        ASSERT_TRUE(writeFile(vl::ClientDataSet::journalFileName(table), "left"));
    ASSERT_TRUE(writeFile(sessions() + "/S1/session.cds", "answers"));
    currentQuestionnaire.Open(path);
    ShowQuestionnaireDeletion(currentQuestionnaire.Delete());

    EXPECT_FALSE(QFileInfo::exists(core()));
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, "The Questionnaire was succesfully removed");
}

TEST_F(QuestionnaireModel, DeleteRemovesTheDamagedJournalsKeptAside)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    addSession("S1");
    currentQuestionnaire.Close();
    ASSERT_TRUE(writeFile(sessions() + "/S1/session.cds", "answers"));
    for (const QString& table : {sessions() + "/S1/session.cds", core() + "/sessions.cds"}) {
        const QString journal = vl::ClientDataSet::journalFileName(table);
        // Two damaged copies with different suffixes per table must also go, or the core folder
        // could not be removed.
        ASSERT_TRUE(writeFile(journal + ".damaged-20261213-101010", "damaged"));
        ASSERT_TRUE(writeFile(journal + ".damaged-20261213-101010-2", "damaged again"));
    }
    currentQuestionnaire.Open(path);
    ShowQuestionnaireDeletion(currentQuestionnaire.Delete());

    EXPECT_FALSE(QFileInfo::exists(core()));
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, "The Questionnaire was succesfully removed");
}

TEST_F(QuestionnaireModel, DeleteWithAPlainFileInTheSessionsFolderReportsBothFailures)
{
    const QString path = create();
    // A stray file in the sessions folder and an unknown file in core are not among the named
    // files. They stay, and so do their folders, which brings a file box followed by the folder
    // error box.
    ASSERT_TRUE(writeFile(sessions() + "/stray", "x"));
    ASSERT_TRUE(writeFile(core() + "/notes.txt", "mine"));
    currentQuestionnaire.Open(path);
    ShowQuestionnaireDeletion(currentQuestionnaire.Delete());

    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    const auto shown = boxes.messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Not all Files belonging to the Questionnaire could be removed");
    EXPECT_EQ(shown[1].text, "An error occured during the removal of Folders!");
    EXPECT_EQ(shown[1].caption, "Velora Error");
    // Only the named files went; nothing else, and no folder that still holds something.
    EXPECT_TRUE(QFileInfo::exists(sessions() + "/stray"));
    EXPECT_TRUE(QFileInfo::exists(core() + "/notes.txt"));
    EXPECT_FALSE(QFileInfo::exists(core() + "/questionnaire.cds"));
    EXPECT_FALSE(QFileInfo::exists(system()));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(QuestionnaireModel, DeleteNeverFollowsASymbolicLink)
{
    const QString path = create();
    // The link "Linked" inside the sessions folder points at a folder outside the questionnaire
    // that holds its own session.cds. Delete leaves both the target file and the link in place, so
    // removing the folders fails.
    const QString outside = tmp.filePath("outside");
    ASSERT_TRUE(writeFile(outside + "/session.cds", "not ours"));
    ASSERT_TRUE(QFile::link(outside, sessions() + "/Linked"));
    currentQuestionnaire.Open(path);
    ShowQuestionnaireDeletion(currentQuestionnaire.Delete());

    EXPECT_EQ(readFile(outside + "/session.cds"), QByteArray("not ours"));
    EXPECT_TRUE(QFileInfo(sessions() + "/Linked").isSymLink());
    const auto shown = boxes.messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "An error occured during the removal of Folders!");
}

TEST_F(QuestionnaireModel, ErrorCodesShowTheirMessagesThroughTheErrorBox)
{
    const std::pair<int, QString> table[] = {
        {0, "The Questionnaire system files cannot be created!"},
        {10, "The Questionnaire system files cannot be saved!"},
        {20, "The Questionnaire file cannot be created!"},
        {21, "The System files cannot be created!"},
        {30, "The Questionnaire file cannot be opened!"},
        {31, "The Questionnaire file cannot be opened!\nIts core folder belongs to another Questionnaire."},
        {33, "The Questionnaire is open in another Velora!"},
        {40, "The Questionnaire binary data files cannot be manipulated!"},
        {50, "The Questionnaire file could not be saved!"},
        {60, "The System files cannot be loaded!"},
        {70, "The System files cannot be saved!"},
        {100, "This is not a valid Questionnaire export file!"},
        {101, "The export file cannot be read!"},
        {102,
         "The Questionnaire or Sessions folders could not be created!\nPlease note that these folders may "
         "already exist, belonging to another Questionnaire."},
        {103, "The databases files could not be created!"},
        {104, "The system files could not be created!"},
        {105, "The name of the export file cannot name a Questionnaire!\nUp to its first '.', it must not be "
              "empty, begin or end with a blank, be enclosed in quotes, or be too long for a file name."},
    };
    for (const auto& [code, text] : table) {
        // Clearing the record before each code makes the count of one box belong to that code
        // alone.
        boxes.clearRecord();
        ShowQuestionnaireError(QuestionnaireError(code));
        ASSERT_EQ(boxes.messages().size(), 1u) << code;
        EXPECT_EQ(boxes.messages()[0].text, text);
        EXPECT_EQ(boxes.messages()[0].caption, "Velora Error");
        EXPECT_EQ(boxes.messages()[0].icon, vl::MessageIcon::Critical);
    }
    boxes.clearRecord();
    // Codes missing from the table, including a negative one, show no box at all.
    for (int other : {1, 5, 32, 99, 106, -1})
        ShowQuestionnaireError(QuestionnaireError(other));
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(QuestionnaireModel, AnErrorShowsWhatItKnowsBeyondItsCode)
{
    // Detail is appended after a line break. QE_TABLES without detail shows the same bare text as
    // code 40, and code 99 shows nothing even with detail, leaving two boxes.
    ShowQuestionnaireError(QuestionnaireError(QE_OPEN_ELSEWHERE, "Host: lab-pc\nProcess: 4711"));
    ShowQuestionnaireError(QuestionnaireError(QE_TABLES));
    ShowQuestionnaireError(QuestionnaireError(99, "nothing to say"));
    const auto shown = boxes.messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "The Questionnaire is open in another Velora!\nHost: lab-pc\nProcess: 4711");
    EXPECT_EQ(shown[0].icon, vl::MessageIcon::Critical);
    EXPECT_EQ(shown[1].text, "The Questionnaire binary data files cannot be manipulated!");
}
