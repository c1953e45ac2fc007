// The wizard's rules without a window: question lists, loading a question file, page checks,
// default folders and the texts it shows.
#include <gtest/gtest.h>
#include <QDir>

#include "authoring/model/VL_wizardmodel.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/system/paths.h"
#include "tests/authoring/question_sample.h"
#include "tests/support/testsupport.h"

namespace {

// Builds a distinct entry from one identifier: the question is id + "?", the description "about "
// + id, type "C" and no answer file. Entries with equal ids therefore compare equal.
TQuestionEntry entry(const QString& id)
{
    return {id, id + QStringLiteral("?"), QStringLiteral("about ") + id, QStringLiteral("C"), QString()};
}

// TQuestionList keeps five parallel string lists, and every operation has to apply to all five at
// the same index. Identifier lookup ignores case but matches whole strings: "AGE" finds "Age",
// "Ag" does not.
TEST(WizardQuestionList, KeepsTheFiveListsParallelAndKnowsIdentifiersWithoutCase)
{
    TQuestionList list;
    list.append(entry("Age"));
    list.append(entry("Town"));
    list.append(entry("Income"));
    EXPECT_TRUE(list.containsIndicator("AGE"));
    EXPECT_TRUE(list.containsIndicator("town"));
    EXPECT_FALSE(list.containsIndicator("Ag"));

    // Swapping 0 and 2 in Age, Town, Income gives Income, Town, Age in every list, and entry()
    // reads the swapped rows back whole.
    list.exchange(0, 2);
    EXPECT_EQ(list.indicators, QStringList({"Income", "Town", "Age"}));
    EXPECT_EQ(list.entry(0), entry("Income"));
    EXPECT_EQ(list.entry(2), entry("Age"));

    // Removing index 1 drops Town from all five lists, and the lookup forgets it.
    list.removeAt(1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.questions, QStringList({"Income?", "Age?"}));
    EXPECT_EQ(list.descriptions, QStringList({"about Income", "about Age"}));
    EXPECT_EQ(list.types.size(), 2);
    EXPECT_EQ(list.answerFiles.size(), 2);
    EXPECT_FALSE(list.containsIndicator("Town"));

    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(list.containsIndicator("Age"));
}

TEST(WizardQuestionList, RemovingOneOfTwoEqualIdentifiersKeepsTheOtherKnown)
{
    TQuestionList list;
    list.append(entry("Age"));
    list.append(entry("AGE"));
    // "Age" and "AGE" match the same case-folded lookup. After the first is removed, the lookup
    // must still find the identifier through the remaining entry.
    list.removeAt(0);
    EXPECT_TRUE(list.containsIndicator("age"));
}

// Question files are written through the data module's ordinary question table and read back
// through its separate cdsTableQuestionsWIZ table.
class WizardQuestionFile : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    TdataMain data;

    // The helper leaves the writing table closed and without a file name, so the reading table is
    // the only one that touches the file.
    void writeQuestions(const QString& path, const QList<TQuestionEntry>& entries)
    {
        vltest::writeQuestionFile(data, path, entries);
    }
};

TEST_F(WizardQuestionFile, LoadsInIdentifierOrderSkippingIdentifiersThatDifferOnlyInCase)
{
    const QString path = tmp.filePath("library.cds");
    // Written in the order Town, Age, AGE. Two of these identifiers differ only in case.
    writeQuestions(path, {{"Town", "Where?", "", "C", "/a/towns.txt"},
                          {"Age", "How old?", "In years", "N", ""},
                          {"AGE", "Again?", "", "N", ""}});
    TQuestionList list;
    ASSERT_TRUE(LoadQuestionEntries(*data.cdsTableQuestionsWIZ, path, list));
    // The loaded list is in identifier order and keeps one row of the Age/AGE pair; the expected
    // survivor is the "AGE" row with "Again?".
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.entry(0), TQuestionEntry({"AGE", "Again?", "", "N", ""}));
    EXPECT_EQ(list.entry(1), TQuestionEntry({"Town", "Where?", "", "C", "/a/towns.txt"}));
    // After a successful load the wizard table is closed and unbound, so no file stays attached to
    // it.
    EXPECT_FALSE(data.cdsTableQuestionsWIZ->isActive());
    EXPECT_TRUE(data.cdsTableQuestionsWIZ->fileName().isEmpty());
}

TEST_F(WizardQuestionFile, AFileThatIsNoQuestionFileFailsAndLeavesTheTableUnbound)
{
    const QString path = tmp.filePath("notes.txt");
    ASSERT_TRUE(vltest::writeFile(path, "just some text\n"));
    TQuestionList list;
    // A text file that is not a question file makes the load return false with the list empty. The
    // table is left closed and unbound, so the caller has nothing to undo.
    EXPECT_FALSE(LoadQuestionEntries(*data.cdsTableQuestionsWIZ, path, list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(data.cdsTableQuestionsWIZ->isActive());
    EXPECT_TRUE(data.cdsTableQuestionsWIZ->fileName().isEmpty());
}

TEST(WizardTexts, QuestionPropertiesAreBuiltLineByLine)
{
    struct Case
    {
        TQuestionEntry entry;
        const char* expected;
    };
    // Each text is fixed label and value pairs separated by blank lines. The question and a
    // non-empty description are quoted, and an empty description or answer file gets its own "<No
    // ... defined>" line. Types map N to Numeric, D to Date and C to Character. The unknown "Z"
    // yields neither a value nor the blank line, so "Answer File:" follows "Question Type:"
    // directly.
    const Case cases[] = {
        {{"Q1", "How old?", "In years", "N", "/data/ages.txt"},
         "QUESTION PROPERTIES:\n\nQuestion ID:\nQ1\n\nQuestion:\n\"How old?\"\n\nQuestion Description:\n"
         "\"In years\"\n\nQuestion Type:\nNumeric\n\nAnswer File:\n/data/ages.txt"},
        {{"Q2", "When?", "", "D", ""},
         "QUESTION PROPERTIES:\n\nQuestion ID:\nQ2\n\nQuestion:\n\"When?\"\n\nQuestion Description:\n"
         "<No Question Description defined>\n\nQuestion Type:\nDate\n\nAnswer File:\n<No Answer File "
         "defined>"},
        {{"Q3", "Name?", "x", "C", ""},
         "QUESTION PROPERTIES:\n\nQuestion ID:\nQ3\n\nQuestion:\n\"Name?\"\n\nQuestion Description:\n"
         "\"x\"\n\nQuestion Type:\nCharacter\n\nAnswer File:\n<No Answer File defined>"},
        {{"Q4", "Odd?", "", "Z", ""},
         "QUESTION PROPERTIES:\n\nQuestion ID:\nQ4\n\nQuestion:\n\"Odd?\"\n\nQuestion Description:\n"
         "<No Question Description defined>\n\nQuestion Type:\nAnswer File:\n<No Answer File defined>"},
    };
    // Each failure names the entry's identifier.
    for (const Case& c : cases)
        EXPECT_EQ(QuestionPropertiesText(c.entry), QString::fromUtf8(c.expected))
            << c.entry.indicator.toStdString();
}

TEST(WizardTexts, DuplicateRefusalNamesTheIdentifiersAndStaysShortForLargeLists)
{
    // One identifier gives one sentence. Two or more give a heading and then one quoted identifier
    // per line.
    EXPECT_EQ(DuplicateQuestionMessage({"Age"}), "The Question 'Age' is already part of this Questionnaire!");
    EXPECT_EQ(DuplicateQuestionMessage({"Age", "Town"}),
              "These Questions are already part of this Questionnaire and were not added:\n'Age'\n'Town'");
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many << QStringLiteral("Q%1").arg(i);
    const QString text = DuplicateQuestionMessage(many);
    // For 1000 identifiers the text is capped. The heading plus 20 quoted lines plus a closing
    // line make 21 newlines, and the closing line counts the rest: 1000 − 20 = 980.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 21);
    EXPECT_TRUE(text.endsWith("(and 980 more)"));
}

TEST(WizardTexts, ThePlaceholderQuestion)
{
    const TQuestionEntry placeholder = PlaceholderQuestion();
    // Pins every field of PlaceholderQuestion: a Character question with no answer file.
    EXPECT_EQ(placeholder.indicator, "Temporary Question");
    EXPECT_EQ(placeholder.question, "Question Placeholder");
    EXPECT_EQ(
        placeholder.description,
        "This is a temporary Question Placeholder. Please remove this Question as soon as possible, in order "
        "to enter any valid Questions.");
    EXPECT_EQ(placeholder.type, "C");
    EXPECT_TRUE(placeholder.answerFile.isEmpty());
}

class WizardChecks : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    // Copied when the fixture is built, before SetUp changes the folder. TearDown restores the
    // whole struct, because globalSettings is shared by every test in the process.
    TGlobalSettings saved = globalSettings;
    // Each test gets its own empty questionnaires folder.
    void SetUp() override { globalSettings.folderQuestionnaires = tmp.path(); }
    void TearDown() override { globalSettings = saved; }
};

TEST_F(WizardChecks, QuestionnaireNames)
{
    // An existing Taken.VL gives the existence check something to find.
    ASSERT_TRUE(vltest::writeFile(tmp.filePath("Taken.VL"), "[VELORA]\r\n"));
    const QString forbidden = QStringLiteral("Please do not include '.', '/', '\\', '_', '>', or '<' "
                                             "characters,\nas this field will yield a file name!");
    struct Case
    {
        QString name;
        NameFault fault;
    };
    // Whitespace alone, a tab included, counts as empty. ".." is refused for its dots, not as a
    // path. Existence is checked against name + ".VL" in the folder, so only "Taken" collides.
    const Case cases[] = {
        {"", NameFault::Empty},
        {"Tab\there", NameFault::Empty},
        {"Survey", NameFault::None},
        {"My Survey", NameFault::None},
        {"taken", NameFault::None}, // another file than Taken.VL
        {"a_b", NameFault::ForbiddenCharacter},
        {"a.b", NameFault::ForbiddenCharacter},
        {"a/b", NameFault::ForbiddenCharacter},
        {"a\\b", NameFault::ForbiddenCharacter},
        {"a>b", NameFault::ForbiddenCharacter},
        {"a<b", NameFault::ForbiddenCharacter},
        {"..", NameFault::ForbiddenCharacter},
        {"Taken", NameFault::QuestionnaireExists},
    };
    // Each failing case prints its name.
    for (const Case& c : cases)
        EXPECT_EQ(CheckQuestionnaireName(c.name, globalSettings.folderQuestionnaires), c.fault)
            << c.name.toStdString();
    const QString& folder = globalSettings.folderQuestionnaires;
    EXPECT_EQ(NameFaultMessage(NameFault::Empty, "", folder),
              "Please enter a valid name for the Questionnaire!");
    EXPECT_EQ(NameFaultMessage(NameFault::ForbiddenCharacter, "a_b", folder), forbidden);
    // The exists message names the full path: the folder, the name and ".VL".
    EXPECT_EQ(NameFaultMessage(NameFault::QuestionnaireExists, "Taken", folder),
              "The Questionnaire '" + tmp.filePath("Taken.VL") +
                  "' already exists!\nPlease choose another name for the Questionnaire.");
}

// "survey " would make "survey .VL" whose name and folders read back as survey's.
TEST_F(WizardChecks, NamesThatWouldAliasAnotherQuestionnaireAreRefused)
{
    struct Case
    {
        QString name;
        NameFault fault;
    };
    // Names of blanks only are Empty rather than OuterBlanks. Enclosing quotes are refused. Both
    // 250 plain letters and 200 accented letters exceed the length limit, while an inner blank is
    // accepted.
    const Case cases[] = {
        {" ", NameFault::Empty},
        {"   ", NameFault::Empty},
        {"survey ", NameFault::OuterBlanks},
        {" survey", NameFault::OuterBlanks},
        {"\"survey\"", NameFault::Quoted},
        {QString(250, QLatin1Char('a')), NameFault::TooLong},
        {QString(200, QChar(0x00e9)), NameFault::TooLong},
        {"my survey", NameFault::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckQuestionnaireName(c.name, globalSettings.folderQuestionnaires), c.fault)
            << c.name.toStdString();
    EXPECT_EQ(NameFaultMessage(NameFault::OuterBlanks, "survey ", globalSettings.folderQuestionnaires),
              "Please do not begin or end the name with a blank,\nas this field will yield a file name!");
    EXPECT_EQ(NameFaultMessage(NameFault::Quoted, "\"survey\"", globalSettings.folderQuestionnaires),
              "Please do not enclose the name in quotes,\nas this field will yield a file name!");
    EXPECT_EQ(NameFaultMessage(NameFault::TooLong, "a", globalSettings.folderQuestionnaires),
              "Please enter a shorter name,\nas this field will yield a file name!");
}

TEST_F(WizardChecks, FolderTextsMustComeBackFromTheQuestionnaireFileAsTyped)
{
    // A folder text passes only if it would be read back unchanged from the questionnaire file.
    // Inner blanks are kept. An empty text is its own fault.
    EXPECT_EQ(CheckFolderText("/q/survey"), FolderFault::None);
    EXPECT_EQ(CheckFolderText("/q/my survey"), FolderFault::None);
    EXPECT_EQ(CheckFolderText(""), FolderFault::Empty);
    // Outer blanks, enclosing quotes and "/" plus 2047 letters (2048 in all) each change when read
    // back.
    EXPECT_EQ(CheckFolderText("/q/survey "), FolderFault::ChangesWhenRead);
    EXPECT_EQ(CheckFolderText(" /q/survey"), FolderFault::ChangesWhenRead);
    EXPECT_EQ(CheckFolderText("'/q/survey'"), FolderFault::ChangesWhenRead);
    EXPECT_EQ(CheckFolderText("/" + QString(2047, QLatin1Char('a'))), FolderFault::ChangesWhenRead);
    EXPECT_EQ(FolderFaultMessage(FolderFault::Empty, ""), "Please enter a valid directory name!");
    // The message repeats the folder as typed, trailing blank included, and names the
    // 2047-character limit.
    EXPECT_EQ(FolderFaultMessage(FolderFault::ChangesWhenRead, "/q/survey "),
              "The folder '/q/survey ' would be read back as another folder!\nPlease do not begin or end it "
              "with a blank, enclose it in quotes or make it longer than 2047 characters.");
}

TEST_F(WizardChecks, OwnerNamesAndCoreFolders)
{
    // The first name is checked first, so an owner with both names missing reports FirstName.
    EXPECT_EQ(CheckOwner("", ""), OwnerFault::FirstName);
    EXPECT_EQ(CheckOwner("", "Smith"), OwnerFault::FirstName);
    EXPECT_EQ(CheckOwner("Ann", ""), OwnerFault::LastName);
    EXPECT_EQ(CheckOwner("Ann", "Smith"), OwnerFault::None);
    EXPECT_EQ(OwnerFaultMessage(OwnerFault::FirstName), "Please enter your first name!");
    EXPECT_EQ(OwnerFaultMessage(OwnerFault::LastName), "Please enter your last name!");

    // An empty folder and an empty path both answer false.
    EXPECT_FALSE(FolderHoldsQuestionnaire(tmp.path()));
    EXPECT_FALSE(FolderHoldsQuestionnaire(QString()));
    // The presence of questionnaire.cds alone is enough for the folder to count as holding a
    // questionnaire.
    ASSERT_TRUE(vltest::writeFile(tmp.filePath("questionnaire.cds"), "x"));
    EXPECT_TRUE(FolderHoldsQuestionnaire(tmp.path()));
    EXPECT_EQ(
        CoreFolderTakenMessage("/q/S"),
        "The folder '/q/S' already holds a Questionnaire!\nPlease choose another folder for the core files.");
}

TEST(WizardFoldersDefault, LieInTheQuestionnairesFolderOfTheDataFolder)
{
    // The core folder is the data folder's questionnaires/<name>, and System and Sessions lie
    // inside it.
    const TWizardFolders folders = DefaultQuestionnaireFolders("Survey");
    const QString core = vl::dataFolder() + "/questionnaires/Survey";
    EXPECT_EQ(folders.core, core);
    EXPECT_EQ(folders.system, core + "/System");
    EXPECT_EQ(folders.sessions, core + "/Sessions");
}

} // namespace
