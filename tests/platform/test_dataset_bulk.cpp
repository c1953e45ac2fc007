// Reading a whole column at once: a text field's value numbers and its list of values, and the
// integers of a number field, in the table's current order.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/dataset/clientdataset.h"
#include "tests/platform/test_dataset_support.h"

namespace {

using vl::ClientDataSet;
using vl::DatabaseError;

// Every record's value of a text field, read through its value numbers.
QStringList byNumbers(ClientDataSet& t, const QString& field)
{
    // valueNumbers fills one number for each record in the table's current order, and each number
    // is an index into the field's valueTexts list. Looking each number up therefore gives the
    // same texts a cursor scan reads, which is what the tests compare against.
    std::vector<quint32> numbers;
    const vl::Field& f = *t.fieldByName(field);
    f.valueNumbers(numbers);
    QStringList out;
    for (const quint32 n : numbers)
        out << f.valueTexts()[n];
    return out;
}

// This walks the table with first and next and reads one record at a time. It is the reference
// that the bulk integers() read is checked against, and it leaves the cursor at eof.
std::vector<qint64> byCursor(ClientDataSet& t, const QString& field)
{
    std::vector<qint64> out;
    vl::Field* f = t.fieldByName(field);
    for (t.first(); !t.eof(); t.next())
        out.push_back(f->asInteger());
    return out;
}

// gtest builds a new fixture for each test, so every test gets its own temporary directory and a
// freshly written file of six answer records. Edits or deletes made in one test do not reach the
// next.
class BulkReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("answers.vdt"));
        ClientDataSet t;
        vltest::defineAnswers(t);
        t.setFileName(path);
        t.createDataSet();
        // The columns are Grouping, QuestionIndicator and Answer. "Yes" appears three times so
        // that records share a number, and there is one empty Answer and one null Grouping.
        // Grouping -7 is negative, one Answer is two blanks, and "q1" differs from "Q1" only in
        // case.
        const QVariantList rows[] = {
            {3, QStringLiteral("Q2"), QStringLiteral("Yes")},
            {1, QStringLiteral("Q1"), QStringLiteral("K\u00f6ln")},
            {2, QStringLiteral("Q2"), QString()},
            {QVariant(), QStringLiteral("Q1"), QStringLiteral("Yes")},
            {-7, QStringLiteral("q1"), QStringLiteral("  ")},
            {5, QStringLiteral("Q2"), QStringLiteral("Yes")},
        };
        for (const QVariantList& row : rows)
            t.appendRecord(row);
        // Closing writes the new table, so the tests can reopen it from path.
        t.close();
    }

    // This opens the saved file read-only with the answer definitions, for tests that only read.
    void open(ClientDataSet& t)
    {
        vltest::defineAnswers(t);
        t.setFileName(path);
        t.setReadOnly(true);
        t.open();
    }

    // QTemporaryDir removes itself and the table file when the fixture is destroyed.
    QTemporaryDir dir;
    QString path;
};

TEST_F(BulkReadTest, ValueNumbersGiveEachRecordsTextInTheCurrentOrder)
{
    ClientDataSet t;
    open(t);
    // The empty index name gives the stored order, and the two named indexes reorder the records.
    // The bulk reads must follow whichever order is current.
    for (const QString& index :
         {QString(), QStringLiteral("QuestionIndicator_asc"), QStringLiteral("Grouping_asc")}) {
        t.setIndexName(index);
        for (const QString& field : {QStringLiteral("QuestionIndicator"), QStringLiteral("Answer")})
            EXPECT_EQ(byNumbers(t, field), vltest::scan(t, field))
                << field.toStdString() << " by " << index.toStdString();
        // The cursor read and the bulk read must agree record for record under each index,
        // including the null Grouping.
        EXPECT_EQ(byCursor(t, QStringLiteral("Grouping")),
                  [&] {
                      std::vector<qint64> values;
                      t.fieldByName(QStringLiteral("Grouping"))->integers(values);
                      return values;
                  }())
            << "by " << index.toStdString();
    }
}

TEST_F(BulkReadTest, EqualTextsShareANumberAndTheEmptyTextIsNumberZero)
{
    ClientDataSet t;
    open(t);
    std::vector<quint32> numbers;
    const vl::Field& answer = *t.fieldByName(QStringLiteral("Answer"));
    answer.valueNumbers(numbers);
    ASSERT_EQ(numbers.size(), 6u);
    // Records 0, 3 and 5 all hold "Yes" and share one number, while "Köln" in record 1 gets
    // another.
    EXPECT_EQ(numbers[0], numbers[3]);
    EXPECT_EQ(numbers[0], numbers[5]);
    EXPECT_NE(numbers[0], numbers[1]);
    // Record 2 holds the empty text, which the list keeps as its first entry, number 0.
    EXPECT_EQ(numbers[2], 0u);
    EXPECT_EQ(answer.valueTexts()[0], QString());
    // Every number a record holds names a value of the list; the blank text is a value of its own.
    for (const quint32 n : numbers)
        EXPECT_LT(n, answer.valueTexts().size());
    // Record 4's two blanks are kept as written and are not merged with the empty text.
    EXPECT_EQ(answer.valueTexts()[numbers[4]], QStringLiteral("  "));
}

TEST_F(BulkReadTest, ANullNumberReadsAsZero)
{
    ClientDataSet t;
    open(t);
    std::vector<qint64> values;
    t.fieldByName(QStringLiteral("Grouping"))->integers(values);
    // The values come in stored order, with record 3's null Grouping read as 0 and -7 kept
    // negative.
    EXPECT_EQ(values, (std::vector<qint64>{3, 1, 2, 0, -7, 5}));
}

TEST_F(BulkReadTest, NumbersKeepTheirTextsWhileRecordsAreAddedAndEdited)
{
    // This table is opened writable, unlike the fixture's open, because the test appends and
    // edits.
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.setFileName(path);
    t.open();
    const vl::Field& answer = *t.fieldByName(QStringLiteral("Answer"));
    std::vector<quint32> before;
    answer.valueNumbers(before);
    // The text of the first record, "Yes", is remembered through its number before any change.
    const QString yes = answer.valueTexts()[before[0]];
    // Appending a new text adds an entry to the list.
    t.appendRecord({9, QStringLiteral("Q3"), QStringLiteral("Other")});
    t.first();
    t.edit();
    t.fieldByName(QStringLiteral("Answer"))->setAsString(QStringLiteral("No"));
    // A record being edited counts as it was posted.
    std::vector<quint32> editing;
    answer.valueNumbers(editing);
    // The first record still maps to "Yes" while its change to "No" is unposted.
    EXPECT_EQ(answer.valueTexts()[editing[0]], yes);
    t.post();
    std::vector<quint32> after;
    answer.valueNumbers(after);
    ASSERT_EQ(after.size(), 7u);
    // The number taken before the append and the post still names "Yes", so existing numbers keep
    // their meaning across changes.
    EXPECT_EQ(answer.valueTexts()[before[0]], yes);
    EXPECT_EQ(answer.valueTexts()[after[0]], QStringLiteral("No"));
    EXPECT_EQ(answer.valueTexts()[after[6]], QStringLiteral("Other"));
    // Record 3 also holds "Yes", and its number is the same as before.
    EXPECT_EQ(after[3], before[3]);
    // This drops the appended and edited records, so the changes are not kept.
    t.discardChanges();
}

TEST_F(BulkReadTest, DeletedRecordsAndRecordsOutsideTheRangeAreLeftOut)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.setFileName(path);
    t.open();
    t.first();
    // The first record in stored order, Grouping 3, is deleted, so the bulk read must match the
    // scan and hold five texts.
    t.deleteRecord();
    EXPECT_EQ(byNumbers(t, QStringLiteral("Answer")), vltest::scan(t, QStringLiteral("Answer")));
    EXPECT_EQ(byNumbers(t, QStringLiteral("Answer")).size(), 5);

    ClientDataSet master;
    // This is a one-record master table whose "Q2" sets the range of detail records.
    master.addFieldDef({QStringLiteral("QuestionIndicator"), vl::FieldType::Text, 20, false});
    master.createDataSet();
    master.appendRecord({QStringLiteral("Q2")});
    vl::DataSource source;
    source.setDataSet(&master);
    // The range needs the detail ordered by QuestionIndicator. With Grouping 3 already deleted,
    // the Q2 records left are Grouping 2 with an empty Answer and Grouping 5 with "Yes".
    t.setIndexName(QStringLiteral("QuestionIndicator_asc"));
    t.setMasterSource(&source);
    t.setMasterFields(QStringLiteral("QuestionIndicator"));
    EXPECT_EQ(byNumbers(t, QStringLiteral("Answer")), (QStringList{QString(), QStringLiteral("Yes")}));
    std::vector<qint64> groupings;
    t.fieldByName(QStringLiteral("Grouping"))->integers(groupings);
    EXPECT_EQ(groupings, (std::vector<qint64>{2, 5}));
    // t is declared before master and source and is destroyed after them. Clearing the master
    // source stops it pointing at a destroyed DataSource.
    t.setMasterSource(nullptr);
    t.discardChanges();
}

TEST_F(BulkReadTest, AFieldOfAnotherKindOrAClosedTableIsRefused)
{
    ClientDataSet t;
    open(t);
    std::vector<quint32> numbers;
    std::vector<qint64> values;
    // valueNumbers takes only text fields and integers takes only number fields; using either on
    // the other kind throws DatabaseError.
    EXPECT_THROW(t.fieldByName(QStringLiteral("Grouping"))->valueNumbers(numbers), DatabaseError);
    EXPECT_THROW(t.fieldByName(QStringLiteral("Answer"))->integers(values), DatabaseError);
    // After close, both the numbers and the value list throw.
    t.close();
    EXPECT_THROW(t.fieldByName(QStringLiteral("Answer"))->valueNumbers(numbers), DatabaseError);
    EXPECT_THROW(t.fieldByName(QStringLiteral("Answer"))->valueTexts(), DatabaseError);

    ClientDataSet calculated;
    vltest::defineQuestions(calculated);
    calculated.createDataSet();
    // QuestionTypeFull throws even on a new, active table, so the refusal does not depend on the
    // table being closed.
    EXPECT_THROW(calculated.fieldByName(QStringLiteral("QuestionTypeFull"))->valueNumbers(numbers),
                 DatabaseError);
}

} // namespace
