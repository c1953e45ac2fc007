// Response entry's table steps and rules: the session's answer table, grouping numbers, one
// answer's append, the checks of listed answers and the numeric edit's text.
#include <limits>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frame/model/VL_data.h"
#include "frame/model/VL_layout.h"
#include "platform/system/errors.h"
#include "responses/model/VL_responsemodel.h"
#include "tests/support/testsupport.h"

namespace {

// Tests the response-entry helpers that work on the session answer table of a TdataMain. They
// cover opening and closing a session's table file under a sessions folder, finding the highest
// grouping number, appending one answer, moving to the next question, checking a listed answer by
// its type, and converting the numeric edit's text. The AnswerTable fixture gives each test a
// temporary folder with a Sessions subfolder, a layout pointing at it, and the answer dataset.
// TearDown clears the dataset's file name before closing, so the close is not tied to any session
// file. fill appends one answer per pair of grouping number and question identifier, each with the
// text "answer".
class AnswerTable : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    TdataMain data;
    QString base() const { return tmp.filePath("Sessions"); }
    // The third argument is the sessions folder, below which OpenSessionAnswers makes one folder
    // per session.
    TQuestionnaireLayout layout() const { return TQuestionnaireLayout(tmp.path(), tmp.path(), base()); }
    vl::ClientDataSet& answers() { return *data.cdsTableQuestionnaireSession; }
    void SetUp() override { QDir().mkpath(base()); }
    void TearDown() override
    {
        answers().setFileName(QString());
        answers().close();
    }
    void fill(std::initializer_list<std::pair<int, const char*>> records)
    {
        // Each grouping number goes in exactly as given, so tests can build tables with groupings
        // in any order or repeated.
        for (const auto& [grouping, question] : records)
            AppendAnswer(answers(), grouping, QString::fromLatin1(question), QStringLiteral("answer"));
    }
};

TEST_F(AnswerTable, AFirstOpenMakesTheFolderAndAnEmptyTableThatIsWrittenOnClose)
{
    // Created rather than Opened means no session.cds existed; the open also makes the folder S1
    // under the sessions folder.
    EXPECT_EQ(OpenSessionAnswers(answers(), layout(), "S1"), AnswerTableOpen::Created);
    EXPECT_TRUE(QFileInfo(base() + "/S1").isDir());
    // The freshly made table is ordered by the index named kAnswersByQuestion.
    EXPECT_EQ(answers().indexName(), kAnswersByQuestion);
    fill({{0, "Q1"}});
    // CloseSessionAnswers writes session.cds and then clears the dataset's file name.
    CloseSessionAnswers(answers());
    EXPECT_TRUE(answers().fileName().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(base() + "/S1/session.cds"));

    // The second open finds the file, reports Opened and loads the one answer written before.
    EXPECT_EQ(OpenSessionAnswers(answers(), layout(), "S1"), AnswerTableOpen::Opened);
    EXPECT_EQ(answers().recordCount(), 1);
}

TEST_F(AnswerTable, NoUsableFolderIsSaidAndNothingIsMadeOutside)
{
    // An empty name, a parent reference and a name with a separator are each refused, so a session
    // folder can only be a direct child of the sessions folder.
    for (const char* unsafe : {"", "..", "a/b"})
        EXPECT_EQ(OpenSessionAnswers(answers(), layout(), QString::fromLatin1(unsafe)),
                  AnswerTableOpen::FolderFailed);
    // One level only: a missing sessions folder is not made on the way.
    const TQuestionnaireLayout gone(tmp.path(), tmp.path(), tmp.filePath("missing"));
    // The sessions folder itself is missing. The open makes only the session's own folder, so it
    // fails and creates nothing.
    EXPECT_EQ(OpenSessionAnswers(answers(), gone, "S1"), AnswerTableOpen::FolderFailed);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("missing")));
    // After the failed opens the dataset is not active.
    EXPECT_FALSE(answers().isActive());
}

TEST_F(AnswerTable, ADamagedFileThrowsAndLeavesTheTableClosed)
{
    // writeFile makes the S1 folder and puts bytes there that are not a table, so the folder step
    // succeeds and the load fails.
    ASSERT_TRUE(vltest::writeFile(base() + "/S1/session.cds", "not a table"));
    // The load error comes out as vl::DatabaseError instead of being turned into a status.
    EXPECT_THROW(OpenSessionAnswers(answers(), layout(), "S1"), vl::DatabaseError);
    // The throw leaves the dataset inactive rather than half-open.
    EXPECT_FALSE(answers().isActive());
}

TEST_F(AnswerTable, AFailedWriteKeepsEveryAnswerForAnotherTry)
{
    OpenSessionAnswers(answers(), layout(), "S1");
    fill({{0, "Q1"}, {0, "Q2"}});
    // The folder went away while the answers were typed.
    ASSERT_TRUE(QDir(base() + "/S1").removeRecursively());
    // With the folder gone the write fails. CloseSessionAnswers throws but leaves the dataset open
    // with both records and its file name, so a retry writes the same data.
    EXPECT_THROW(CloseSessionAnswers(answers()), vl::DatabaseError);
    EXPECT_TRUE(answers().isActive());
    EXPECT_EQ(answers().recordCount(), 2);
    EXPECT_EQ(answers().fileName(), base() + "/S1/session.cds");

    // Remaking the folder is enough for the second close to write both answers.
    QDir().mkpath(base() + "/S1");
    CloseSessionAnswers(answers());
    EXPECT_EQ(OpenSessionAnswers(answers(), layout(), "S1"), AnswerTableOpen::Opened);
    EXPECT_EQ(answers().recordCount(), 2);
}

TEST_F(AnswerTable, HighestGroupingIsTheLargestNumberAndTheOrderGoesBack)
{
    OpenSessionAnswers(answers(), layout(), "S1");
    // On an empty table HighestGrouping gives 0, unlike readingStartGroupingLevel in the reader
    // tests, which gives -1.
    EXPECT_EQ(HighestGrouping(answers()), 0);
    fill({{3, "Q1"}, {7, "Q1"}, {1, "Q2"}, {7, "Q0"}});
    // Groupings 3, 7, 1 and 7 give 7; the repeated 7 changes nothing.
    EXPECT_EQ(HighestGrouping(answers()), 7);
    // Afterwards the question index is back and the cursor is on record 1, which under that index
    // is Q0, the smallest identifier.
    EXPECT_EQ(answers().indexName(), kAnswersByQuestion);
    EXPECT_EQ(answers().recNo(), 1);
    EXPECT_EQ(data.cdsTableQuestionnaireSessionQuestionIndicator->asString(), "Q0");
}

TEST_F(AnswerTable, ARefusedAppendLeavesNoHalfRecordAndKeepsTheOthers)
{
    OpenSessionAnswers(answers(), layout(), "S1");
    fill({{0, "Q1"}});
    // beforePost runs when the record is posted, so throwing from it makes the append fail after
    // the record was begun.
    answers().beforePost = [](vl::ClientDataSet&) { throw vl::DatabaseError(QStringLiteral("refused")); };
    EXPECT_THROW(AppendAnswer(answers(), 0, "Q2", "x"), vl::DatabaseError);
    // The unfinished insert is cancelled before the exception leaves, so the dataset is back in
    // Browse and only the earlier record remains.
    EXPECT_EQ(answers().state(), vl::ClientDataSet::State::Browse);
    EXPECT_EQ(answers().recordCount(), 1);
    // The hook is cleared so that TearDown's close runs without it.
    answers().beforePost = nullptr;
}

TEST_F(AnswerTable, AnswerLineBreaksAreStoredAsBlanksAndLongTextIsCut)
{
    OpenSessionAnswers(answers(), layout(), "S1");
    // Each CR LF pair becomes one blank, so the trailing break leaves one trailing space rather
    // than vanishing.
    AppendAnswer(answers(), 2, "Q1", QStringLiteral("one\r\ntwo\r\n"));
    // After the append the cursor is on the new record, so the field accessors read what was just
    // stored.
    EXPECT_EQ(data.cdsTableQuestionnaireSessionAnswer->asString(), "one two ");
    EXPECT_EQ(data.cdsTableQuestionnaireSessionGrouping->asInteger(), 2);
    // 300 characters are stored as their first 200.
    AppendAnswer(answers(), 2, "Q2", QString(300, QLatin1Char('x')));
    EXPECT_EQ(data.cdsTableQuestionnaireSessionAnswer->asString(), QString(200, QLatin1Char('x')));
}

TEST(NextQuestion, PastTheLastQuestionWrapsToTheFirstAndRaisesTheGrouping)
{
    TdataMain data;
    vl::ClientDataSet& questions = *data.cdsTableQuestionnaire;
    // createDataSet makes an empty in-memory table with no file; each appended record fills the
    // columns in order, the first being the question identifier read back below.
    questions.createDataSet();
    for (const char* id : {"Q1", "Q2", "Q3"})
        questions.appendRecord(
            {QString::fromLatin1(id), QStringLiteral("Question"), QString(), "C", QString()});
    questions.first();
    int level = 4;
    // From Q1 the cursor moves to Q2 and the grouping level stays 4.
    AdvanceToNextQuestion(questions, level);
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionIndicator->asString(), "Q2");
    EXPECT_EQ(level, 4);
    questions.last();
    // From the last record the cursor wraps to the first and the level goes up by one: 4 becomes
    // 5.
    AdvanceToNextQuestion(questions, level);
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionIndicator->asString(), "Q1");
    EXPECT_EQ(level, 5);
    // Past 30000 as well: the number never stops short of what the table can hold.
    level = 30000;
    questions.last();
    AdvanceToNextQuestion(questions, level);
    EXPECT_EQ(level, 30001);
    level = kGroupingMax;
    questions.last();
    AdvanceToNextQuestion(questions, level);
    // At kGroupingMax the level is not raised any further.
    EXPECT_EQ(level, kGroupingMax);
}

TEST(ListedAnswer, DatesAndWholeNumbersAreCheckedOtherTypesPass)
{
    // The answer type is an optional character: D dates and N whole numbers are checked, while any
    // other type, such as C, is not.
    const std::optional<QChar> date = QLatin1Char('D');
    const std::optional<QChar> number = QLatin1Char('N');
    const std::optional<QChar> text = QLatin1Char('C');
    EXPECT_EQ(CheckListedAnswer(date, "01/02/2010"), AnswerFault::None);
    // Day and month parts without leading zeros are accepted, but a date that does not exist on
    // the calendar is refused.
    EXPECT_EQ(CheckListedAnswer(date, "1/2/2010"), AnswerFault::None);
    EXPECT_EQ(CheckListedAnswer(date, "31/02/2010"), AnswerFault::NotADate);
    EXPECT_EQ(CheckListedAnswer(date, "Yesterday"), AnswerFault::NotADate);
    EXPECT_EQ(CheckListedAnswer(number, "12"), AnswerFault::None);
    EXPECT_EQ(CheckListedAnswer(number, "-3"), AnswerFault::None);
    // Only whole numbers pass: a decimal point, a thousands separator and an eleven-digit value
    // are all refused.
    EXPECT_EQ(CheckListedAnswer(number, "1.5"), AnswerFault::NotANumber);
    EXPECT_EQ(CheckListedAnswer(number, "1,000"), AnswerFault::NotANumber);
    EXPECT_EQ(CheckListedAnswer(number, "99999999999"), AnswerFault::NotANumber);
    EXPECT_EQ(CheckListedAnswer(text, "1.5"), AnswerFault::None);
    // With no type at all, any text passes.
    EXPECT_EQ(CheckListedAnswer(std::nullopt, "x"), AnswerFault::None);
    // The message names the given file path in its second line.
    EXPECT_EQ(AnswerFaultMessage(AnswerFault::NotADate, "/a/dates.txt"),
              "This is not a valid date!\nPlease adjust /a/dates.txt.\nThis entry will not be saved!");
    EXPECT_EQ(AnswerFaultMessage(AnswerFault::NotANumber, "/a/n.txt"),
              "This is not a valid number!\nPlease adjust /a/n.txt.\nThis entry will not be saved!");
    EXPECT_EQ(AppendFailedMessage(), "An error has occurred!\nThis entry will not be saved!");
}

TEST(NumericEdit, ShownFormattedStoredAsPlainDigits)
{
    const struct
    {
        const char* text;
        std::optional<qint64> value;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"1,234", 1234},
        {"(1,234)", -1234},
        {"-17", -17},
        {" 12 ", 12},
        {"1.5", {}},
        {"1.49", {}},
        {"(0.5)", {}},
        {".7", {}},
        {"27.5", {}},
        {"27.", {}},
        {"-5", -5},
        {"034", 34},
        {"0-5", {}},
        {"abc", {}},
        {"(", {}},
        {"1-2", {}},
        {".", {}},
        {"99999999999999999999", {}},
        // A decimal comma is a fraction too, not a thousands separator to drop.
        {"27,5", {}},
        {"3,14", {}},
        {"1,2,3", {}},
        {"(0,50)", {}},
        {"12,", {}},
        {"1,234,567", 1234567},
        {"-12,000", -12000},
    };
    // A text either converts to a whole number or gives no value. Empty text counts as 0, outer
    // blanks are ignored, parentheses mean negative, and commas pass only as thousands separators
    // between groups of three digits. Any fraction, comma or point, a stray sign, other text or an
    // overflowing value gives no value.
    for (const auto& c : cases)
        EXPECT_EQ(NumericEditValue(QString::fromLatin1(c.text)), c.value) << c.text;
    // The display puts a comma every three digits and shows negatives in parentheses, without a
    // minus sign.
    EXPECT_EQ(NumericEditDisplay(0), "0");
    EXPECT_EQ(NumericEditDisplay(999), "999");
    EXPECT_EQ(NumericEditDisplay(1234567), "1,234,567");
    EXPECT_EQ(NumericEditDisplay(-5000), "(5,000)");
    // The most negative qint64 has no positive counterpart, yet all its digits are shown, so they
    // cannot come from negating it as a qint64.
    EXPECT_EQ(NumericEditDisplay(std::numeric_limits<qint64>::min()), "(9,223,372,036,854,775,808)");
    // A round trip: the display text parses back to the same value, and NumericAnswerText stores
    // it as plain digits with a leading minus.
    EXPECT_EQ(NumericAnswerText(*NumericEditValue(NumericEditDisplay(-1234567))), "-1234567");
}

} // namespace
