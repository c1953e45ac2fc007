// The table engine in memory: states, indexes, cursor, bookmarks, events, calculated fields,
// searching, master/detail and the controls switch.
#include <functional>
#include <limits>
#include <gtest/gtest.h>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datalink.h"
#include "test_dataset_support.h"
#include "tests/support/testsupport.h"

using vl::ClientDataSet;
using vl::DatabaseError;
using vl::Field;
using State = vl::ClientDataSet::State;
using vltest::column;
using vltest::scan;

namespace {

// Packs one answers record in the field order appendRecord takes for the answers table: grouping,
// question indicator, answer text.
QVariantList answer(int grouping, const char* question, const char* text)
{
    return {grouping, QString::fromUtf8(question), QString::fromUtf8(text)};
}

// An answer table holding a few records, appended out of key order.
void fillAnswers(ClientDataSet& t)
{
    // Keys (grouping, question) in file order: b (2,Q2), c (1,Q3), a (2,Q1), d (1,Q1).
    // Grouping_asc reads them d c a b, and QuestionIndicator_asc reads a d b c, with the equal Q1
    // keys kept in file order.
    t.appendRecord(answer(2, "Q2", "b"));
    t.appendRecord(answer(1, "Q3", "c"));
    t.appendRecord(answer(2, "Q1", "a"));
    t.appendRecord(answer(1, "Q1", "d"));
}

// Tallies signal emissions; the connected lambdas bump n directly.
struct Counter
{
    int n = 0;
    int count() const { return n; }
    void clear() { n = 0; }
};

} // namespace

TEST(DataSetStates, AppendEditCancelAndPost)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.createDataSet();
    // A new, empty table opens in Browse with bof and eof both set.
    EXPECT_EQ(t.state(), State::Browse);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());

    t.append();
    EXPECT_EQ(t.state(), State::Insert);
    // While the first record is being inserted recNo is 0; after the post it becomes 1, as recNo
    // counts from 1.
    EXPECT_EQ(t.recNo(), 0);
    t.fieldByName("Grouping")->setAsInteger(7);
    t.fieldByName("QuestionIndicator")->setAsString("Q1");
    EXPECT_TRUE(t.isModified());
    t.post();
    EXPECT_EQ(t.state(), State::Browse);
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.recNo(), 1);
    // Answer was never assigned, so it is stored as null: isNull is true and value() is an invalid
    // QVariant rather than an empty string.
    EXPECT_TRUE(t.fieldByName("Answer")->isNull());
    EXPECT_FALSE(t.fieldByName("Answer")->value().isValid());

    t.edit();
    t.fieldByName("Answer")->setAsString("changed");
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "changed");
    t.cancel();
    EXPECT_EQ(t.state(), State::Browse);
    // cancel restores the posted values, and asString of the null Answer reads as an empty string.
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "");

    t.edit();
    t.fieldByName("Answer")->setAsString("kept");
    t.post();
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "kept");
    EXPECT_EQ(t.fieldByName("Grouping")->value().toLongLong(), 7);
}

TEST(DataSetStates, WritingOutsideEditAndOnClosedTableFails)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    // Before createDataSet the table is not open, so both starting an append and moving the cursor
    // throw.
    EXPECT_THROW(t.append(), DatabaseError);
    EXPECT_THROW(t.first(), DatabaseError);
    t.createDataSet();
    t.appendRecord(answer(1, "Q1", "x"));
    // appendRecord posts and returns to Browse, so a field write without edit() throws.
    EXPECT_THROW(t.fieldByName("Answer")->setAsString("y"), DatabaseError);
    EXPECT_THROW(t.fieldByName("Nope"), DatabaseError);
    // findField matches the name without regard to case and returns the same Field object as
    // fieldByName.
    EXPECT_EQ(t.findField("answer"), t.fieldByName("Answer"));
    t.edit();
    // An integer field refuses text that is not a whole number and a value of 2^40 that it cannot
    // hold; each write throws.
    EXPECT_THROW(t.fieldByName("Grouping")->setAsString("12x"), DatabaseError);
    EXPECT_THROW(t.fieldByName("Grouping")->setAsInteger(qint64(1) << 40), DatabaseError);
    t.cancel();
}

TEST(DataSetStates, MovingOffPostsModifiedAndDropsUnmodifiedInsert)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.createDataSet();
    fillAnswers(t);

    // Moving the cursor off an edited record posts it; the second first() below reads the posted
    // text back.
    t.first();
    t.edit();
    t.fieldByName("Answer")->setAsString("edited");
    t.next(); // posts
    EXPECT_EQ(t.state(), State::Browse);
    t.first();
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "edited");

    t.append();
    t.last(); // nothing typed: the new record is dropped
    EXPECT_EQ(t.recordCount(), 4);

    // Setting one field is enough to count as typed, so the move posts a record whose other fields
    // were never set.
    t.append();
    t.fieldByName("QuestionIndicator")->setAsString("Q9");
    t.first(); // typed: posted
    EXPECT_EQ(t.recordCount(), 5);
}

TEST(DataSetStates, InsertGoesBeforeCurrentInFileOrder)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.createDataSet();
    fillAnswers(t); // file order b c a d
    // In file order b c a d, record 2 is c. The insert lands ahead of it, so the new record takes
    // position 2 and c moves to 3.
    t.setRecNo(2);
    t.insert();
    t.fieldByName("Answer")->setAsString("new");
    t.post();
    EXPECT_EQ(column(t, "Answer"), QStringList({"b", "new", "c", "a", "d"}));
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "new");
    EXPECT_EQ(t.recNo(), 2);

    // A cancelled insert returns to the record that was current.
    t.setRecNo(4);
    // After the insert the order is b new c a d, so record 4 is a; cancelling puts the cursor back
    // on a.
    t.insert();
    t.cancel();
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "a");
}

TEST(DataSetStates, EditOnEmptyTableStartsAnInsert)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.createDataSet();
    // With no record to edit, edit() opens an insert instead. After the cancel the table is still
    // empty, so deleteRecord has nothing to remove and throws.
    t.edit();
    EXPECT_EQ(t.state(), State::Insert);
    t.cancel();
    EXPECT_THROW(t.deleteRecord(), DatabaseError);
}

TEST(DataSetIndexes, MultiFieldOrderRecNoAndSwitching)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    // An index named before createDataSet is active from the start; Grouping_asc orders by
    // grouping, then question indicator.
    t.setIndexName("Grouping_asc");
    t.createDataSet();
    fillAnswers(t);
    EXPECT_EQ(column(t, "Answer"), QStringList({"d", "c", "a", "b"}));
    EXPECT_EQ(scan(t, "Answer"), QStringList({"d", "c", "a", "b"}));

    // After a post the cursor stays on the posted record in index order.
    t.appendRecord(answer(1, "Q2", "e"));
    // (1,Q2) falls between d (1,Q1) and c (1,Q3), so the posted record is second.
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "e");

    // An edit that changes the key moves the record.
    t.edit();
    t.fieldByName("Grouping")->setAsInteger(3);
    t.post();
    // Grouping 3 exceeds every other grouping, so e moves to the end, position 5.
    EXPECT_EQ(t.recNo(), 5);
    EXPECT_EQ(column(t, "Answer"), QStringList({"d", "c", "a", "b", "e"}));

    // Switching index keeps the cursor on its record.
    t.setRecNo(2); // c (1, Q3)
    // By question indicator the order is a d b e c, so c is now last at 5 while the cursor stays
    // on it.
    t.setIndexName("QuestionIndicator_asc");
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "c");
    EXPECT_EQ(column(t, "Answer"), QStringList({"a", "d", "b", "e", "c"}));
    EXPECT_EQ(t.recNo(), 5);
    // An empty name returns to file order b c a d e, where c is second.
    t.setIndexName("");
    EXPECT_EQ(column(t, "Answer"), QStringList({"b", "c", "a", "d", "e"}));
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "c");
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_THROW(t.setIndexName("Missing"), DatabaseError);
}

TEST(DataSetIndexes, EqualKeysKeepFileOrder)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.setIndexName("QuestionIndicator_asc");
    t.createDataSet();
    t.appendRecord(answer(0, "Q1", "first"));
    t.appendRecord(answer(0, "Q0", "zero"));
    t.appendRecord(answer(0, "Q1", "second"));
    t.setIndexName("");
    t.first();
    // The new record takes first place in file order, ahead of the record appended as first.
    t.insert(); // before "first" in file order
    t.fieldByName("QuestionIndicator")->setAsString("Q1");
    t.fieldByName("Answer")->setAsString("inserted");
    t.post();
    t.setIndexName("QuestionIndicator_asc");
    // Zero's Q0 sorts first. The three Q1 records follow by file position, not by the order they
    // were posted, so the inserted one leads.
    EXPECT_EQ(column(t, "Answer"), QStringList({"zero", "inserted", "first", "second"}));
}

TEST(DataSetIndexes, UniqueIndexRefusesDuplicateAtPost)
{
    ClientDataSet t;
    vltest::defineQuestions(t);
    // QuestionIndicator_asc here refuses a duplicate question indicator at post time.
    t.setIndexName("QuestionIndicator_asc");
    t.createDataSet();
    t.appendRecord({"Q1", "one", "", "C", ""});
    t.appendRecord({"Q2", "two", "", "N", ""});

    t.append();
    t.fieldByName("QuestionIndicator")->setAsString("Q1");
    // The exact message text is checked, so the error is caught explicitly instead of with
    // EXPECT_THROW.
    try {
        t.post();
        FAIL() << "duplicate posted";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), "Key violation.");
    }
    // A refused post leaves the record in Insert with its typed values, so the key can be
    // corrected and posted again.
    EXPECT_EQ(t.state(), State::Insert);
    // ID stays null until a post succeeds. The refused attempt did not use up a number, so the
    // third stored record gets 3.
    EXPECT_TRUE(t.fieldByName("ID")->isNull());
    t.fieldByName("QuestionIndicator")->setAsString("Q3");
    t.post();
    EXPECT_EQ(t.fieldByName("ID")->asInteger(), 3);
    EXPECT_EQ(t.recordCount(), 3);

    // Editing a record to another's key is refused too; keeping its own key is fine.
    t.first();
    t.edit();
    t.fieldByName("QuestionIndicator")->setAsString("Q2");
    // Changing Q1 to Q2 collides with the second record and is refused.
    EXPECT_THROW(t.post(), DatabaseError);
    // Restoring its own key Q1 posts, since a record is not counted as a duplicate of itself.
    t.fieldByName("QuestionIndicator")->setAsString("Q1");
    t.fieldByName("Question")->setAsString("one again");
    t.post();
    // The table is back in Browse after the post, so this write throws.
    EXPECT_THROW(t.fieldByName("ID")->setAsInteger(5), DatabaseError);
}

TEST(DataSetIndexes, UniqueCheckStaysCorrectOverBulkAppends)
{
    ClientDataSet t;
    vltest::defineQuestions(t, false);
    t.createDataSet();
    // 7919 shares no factor with 20000, so (i * 7919) % 20000 runs through every number from 0 to
    // 19999 once. Each key from K0 to K19999 appears exactly once, in scrambled order.
    for (int i = 0; i < 20000; ++i)
        t.appendRecord({QStringLiteral("K%1").arg((i * 7919) % 20000), "", "", "C", ""});
    // K12345 is already held, so the append is refused even though no index was chosen; cancel
    // drops the failed insert.
    EXPECT_THROW(t.appendRecord({"K12345", "", "", "C", ""}), DatabaseError);
    t.cancel();
    t.deleteRecord(); // frees one key
    t.setIndexName("QuestionIndicator_asc");
    EXPECT_EQ(t.recordCount(), 19999);
    const QStringList keys = column(t, "QuestionIndicator");
    // All keys are K followed by digits, so the plain code-unit order that std::is_sorted uses on
    // QString agrees with the index order here.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST(DataSetIndexes, DescendingAndCaseInsensitive)
{
    ClientDataSet t;
    t.addFieldDef({"Name", vl::FieldType::Text, 20, false});
    t.addFieldDef({"N", vl::FieldType::Integer, 0, false});
    t.addIndexDef({"Name_desc", {"Name"}, vl::IndexDescending});
    t.addIndexDef({"Name_ci", {"Name"}, vl::IndexCaseInsensitive});
    // Name_ci_unique treats ALPHA as a duplicate of Alpha, and the duplicate is refused though no
    // index was chosen.
    t.addIndexDef({"Name_ci_unique", {"Name"}, vl::IndexCaseInsensitive | vl::IndexUnique});
    t.addIndexDef({"N_desc", {"N"}, vl::IndexDescending});
    t.createDataSet();
    t.appendRecord({"beta", 2});
    t.appendRecord({"Alpha", 10});
    t.appendRecord({"gamma", QVariant()});
    EXPECT_THROW(t.appendRecord({"ALPHA", 1}), DatabaseError);
    t.cancel();

    t.setIndexName("Name_desc");
    // Descending compares letters before case: gamma, beta, then Alpha.
    EXPECT_EQ(column(t, "Name"), QStringList({"gamma", "beta", "Alpha"}));
    t.setIndexName("Name_ci");
    EXPECT_EQ(column(t, "Name"), QStringList({"Alpha", "beta", "gamma"}));
    t.setIndexName("N_desc");
    // Null sorts below every number, so in descending order the null N comes last and reads as an
    // empty string.
    EXPECT_EQ(column(t, "N"), QStringList({"10", "2", ""}));
}

TEST(DataSetIndexes, CaseSensitiveIndexSortsLettersTogether)
{
    ClientDataSet t;
    t.addFieldDef({"Name", vl::FieldType::Text, 20, false});
    t.addIndexDef({"Name_asc", {"Name"}, vl::IndexUnique});
    t.setIndexName("Name_asc");
    t.createDataSet();
    for (const char* n : {"banana", "Banana", "apple", "Cherry", "Apple"})
        t.appendRecord({n});
    // Letters decide first and case only breaks ties, upper case before lower, so Apple precedes
    // apple and both precede Banana.
    EXPECT_EQ(column(t, "Name"), QStringList({"Apple", "apple", "Banana", "banana", "Cherry"}));
    EXPECT_TRUE(t.findKey({"banana"}));
    EXPECT_EQ(t.fieldByName("Name")->asString(), "banana");
    // The index is case-sensitive and only Cherry is stored, so cherry is not found.
    EXPECT_FALSE(t.findKey({"cherry"}));
    EXPECT_THROW(t.appendRecord({"apple"}), DatabaseError);
    t.cancel();
}

TEST(DataSetSearch, FindKeyAndFindNearest)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.setIndexName("Grouping_asc");
    t.createDataSet();
    fillAnswers(t);
    // findKey needs an active index and throws in file order; the index is restored right after.
    EXPECT_THROW(
        {
            t.setIndexName("");
            t.findKey({1});
        },
        DatabaseError);
    t.setIndexName("Grouping_asc");

    EXPECT_TRUE(t.findKey({2, "Q1"}));
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "a");
    EXPECT_TRUE(t.findKey({1})); // leading fields only: the first of grouping 1
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "d");
    // A failed findKey returns false and leaves the cursor where it was.
    EXPECT_FALSE(t.findKey({1, "Q2"}));
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "d"); // stays

    // findNearest goes to the first record whose key is not below the one given: (1,Q2) falls just
    // before (1,Q3), which holds c.
    t.findNearest({1, "Q2"});
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "c");
    // A key above every record leaves the cursor on the last record, 4; one below every record
    // goes to the first.
    t.findNearest({9});
    EXPECT_EQ(t.recNo(), 4);
    t.findNearest({0});
    EXPECT_EQ(t.recNo(), 1);
}

TEST(DataSetSearch, HonoursCaseInsensitiveAndDescendingIndexes)
{
    ClientDataSet t;
    t.addFieldDef({"Name", vl::FieldType::Text, 20, false});
    t.addIndexDef({"ci", {"Name"}, vl::IndexCaseInsensitive});
    t.addIndexDef({"desc", {"Name"}, vl::IndexDescending});
    t.setIndexName("ci");
    t.createDataSet();
    for (const char* n : {"delta", "Bravo", "alpha", "Charlie"})
        t.appendRecord({n});
    // On the case-insensitive index the search key is folded too, so BRAVO finds Bravo, and the
    // first record not below c is Charlie.
    EXPECT_TRUE(t.findKey({"BRAVO"}));
    EXPECT_EQ(t.fieldByName("Name")->asString(), "Bravo");
    t.findNearest({"c"});
    EXPECT_EQ(t.fieldByName("Name")->asString(), "Charlie");

    t.setIndexName("desc");
    // The desc index compares case, and only Bravo is stored.
    EXPECT_FALSE(t.findKey({"bravo"}));
    t.findNearest({"c"}); // descending: first key not above "c"
    // In descending order delta, Charlie, Bravo, alpha, Charlie lies above c as the longer text,
    // so the cursor stops on Bravo; delta, the largest, is record 1.
    EXPECT_EQ(t.fieldByName("Name")->asString(), "Bravo");
    EXPECT_TRUE(t.findKey({"delta"}));
    EXPECT_EQ(t.recNo(), 1);
}

namespace {

// The index order as the program defines it: texts by their letters first, case last (or not
// at all), null before every number and date; later fields only break ties.
int referenceCompare(const QVariantList& a, const QVariantList& b, int fields, bool caseInsensitive,
                     bool descending)
{
    for (int k = 0; k < fields; ++k) {
        int r = 0;
        const QVariant& x = a[k];
        const QVariant& y = b[k];
        // Values compare as text when either side is a string or both are null. A null then
        // converts to an empty string, so it equals an empty text and sorts before any other.
        if (x.typeId() == QMetaType::QString || y.typeId() == QMetaType::QString ||
            (!x.isValid() && !y.isValid())) {
            const QString sx = x.toString(), sy = y.toString();
            // Case is folded first. Unless the index is case-insensitive, a remaining tie is
            // broken by exact comparison, which puts upper case ahead of lower.
            r = QString::compare(sx, sy, Qt::CaseInsensitive);
            if (r == 0 && !caseInsensitive)
                r = QString::compare(sx, sy);
        } else if (!x.isValid() || !y.isValid()) {
            // When exactly one side is null, int(false) - int(true) gives -1 for a null x, so null
            // comes first.
            r = int(x.isValid()) - int(y.isValid());
        } else {
            // Dates become Julian day numbers so they compare as integers on the same path as
            // numbers.
            const qint64 vx = x.typeId() == QMetaType::QDate ? x.toDate().toJulianDay() : x.toLongLong();
            const qint64 vy = y.typeId() == QMetaType::QDate ? y.toDate().toJulianDay() : y.toLongLong();
            r = vx < vy ? -1 : (vx > vy ? 1 : 0);
        }
        if (r)
            return (r < 0 ? -1 : 1) * (descending ? -1 : 1);
    }
    // Equality covers only the first fields, so a partial key matches every record that starts
    // with it.
    return 0;
}

} // namespace

TEST(DataSetSearch, OrderAndSearchesAgreeWithAFullComparisonOverAwkwardKeys)
{
    // Keys that a packed comparison could get wrong: texts longer than what is packed, texts
    // that differ only in case or only after a common start, characters outside ASCII, a NUL,
    // numbers at the ends of their range, nulls.
    const QStringList names = {"",
                               "a",
                               "A",
                               "ab",
                               "aB",
                               "abcd",
                               "ABCD",
                               "abcdX",
                               "abcdY",
                               "ABCDx",
                               "abcdefghij",
                               "abcdefghiJ",
                               "abcdefghijk",
                               QString("a") + QChar(0),
                               QString("a") + QChar(0) + "b",
                               QString::fromUtf8("äb"),
                               QString::fromUtf8("Äb"),
                               "b",
                               "_",
                               "[",
                               "Z",
                               "z",
                               QString(QChar(0x212A)),
                               "k",
                               QString::fromUtf8("ß"),
                               "ss",
                               QString::fromUtf8("\xF0\x9F\x98\x80"),
                               "Q012_3",
                               "Q012_4",
                               "Q01"};
    // Null, the two ends of the 32-bit range and their neighbours, both sides of -2^29, small
    // values, 2^29 and 2^30.
    const QVariantList numbers = {QVariant(),
                                  qint64(std::numeric_limits<qint32>::min()),
                                  qint64(std::numeric_limits<qint32>::min()) + 1,
                                  -(qint64(1) << 29) - 1,
                                  -(qint64(1) << 29),
                                  -1,
                                  0,
                                  1,
                                  qint64(1) << 29,
                                  qint64(1) << 30,
                                  qint64(std::numeric_limits<qint32>::max())};
    // Null, year 1, a leap day, the last day of 9999, and a date far beyond it built from Julian
    // day 2^40.
    const QVariantList dates = {QVariant(), QDate(1, 1, 1), QDate(2020, 2, 29), QDate(9999, 12, 31),
                                QDate::fromJulianDay(qint64(1) << 40)};
    struct IndexCase
    {
        const char* name;
        QStringList fields;
        int options;
    };
    // Indexes over one to three fields, some case-insensitive or descending, including one led by
    // the date field.
    const std::vector<IndexCase> indexes = {
        {"name", {"Name"}, 0},
        {"name_ci_desc", {"Name"}, vl::IndexCaseInsensitive | vl::IndexDescending},
        {"name_n", {"Name", "N"}, 0},
        {"name_n_ci", {"Name", "N"}, vl::IndexCaseInsensitive},
        {"n_name", {"N", "Name"}, 0},
        {"n_name_desc", {"N", "Name"}, vl::IndexDescending},
        {"d_name", {"D", "Name"}, vl::IndexCaseInsensitive},
        {"name_n_d", {"Name", "N", "D"}, 0},
    };
    vltest::TempDir dir;
    const QString path = dir.filePath("keys.cds");
    ClientDataSet t;
    t.addFieldDef({"Name", vl::FieldType::Text, 20, false});
    t.addFieldDef({"N", vl::FieldType::Integer, 0, false});
    t.addFieldDef({"D", vl::FieldType::Date, 0, false});
    for (const IndexCase& ix : indexes)
        t.addIndexDef({ix.name, ix.fields, ix.options});
    // With a file name set, the close and open at the end reload the table and its orders from
    // disk.
    t.setFileName(path);
    t.createDataSet();
    quint32 seed = 12345;
    // A fixed-seed linear congruential step draws the same sequence on every run, so a failure
    // repeats. The low eight bits are shifted off before the value is taken modulo n.
    auto next = [&seed](qsizetype n) {
        seed = seed * 1103515245u + 12345u;
        return qsizetype((seed >> 8) % quint32(n));
    };
    auto addSome = [&](int count) {
        for (int i = 0; i < count; ++i)
            t.appendRecord(
                {names[next(names.size())], numbers[next(numbers.size())], dates[next(dates.size())]});
    };
    // Reads the index fields of the r-th record, counted from 0 in the active order, in the
    // index's field order.
    auto row = [&](int r, int fields, const QStringList& order) {
        QVariantList v;
        for (int k = 0; k < fields; ++k)
            v << t.valueAt(r, t.fieldByName(order[k])->index());
        return v;
    };
    auto check = [&](const char* stage) {
        for (const IndexCase& ix : indexes) {
            SCOPED_TRACE(std::string(stage) + " " + ix.name);
            t.setIndexName(ix.name);
            const bool ci = ix.options & vl::IndexCaseInsensitive;
            const bool desc = ix.options & vl::IndexDescending;
            const int fields = int(ix.fields.size());
            const int count = t.recordCount();
            std::vector<QVariantList> rows;
            for (int r = 0; r < count; ++r)
                rows.push_back(row(r, fields, ix.fields));
            // No record may sort after the next one by the reference order; equal neighbours pass.
            for (int r = 1; r < count; ++r)
                ASSERT_LE(referenceCompare(rows[std::size_t(r - 1)], rows[std::size_t(r)], fields, ci, desc),
                          0)
                    << r;
            // Every key present, in full and by its first field, is found at its first record;
            // a key between two present ones is not found and findNearest stops after it.
            for (int r = 0; r < count; r += 7) {
                // Every seventh record is sampled, and for each one its full key and every shorter
                // leading part are searched.
                for (int given = 1; given <= fields; ++given) {
                    const QVariantList key = rows[std::size_t(r)].mid(0, given);
                    int first = 0;
                    // The rows are sorted, so the first row not below the key is where findKey
                    // must land; recNo is that position plus one.
                    while (referenceCompare(rows[std::size_t(first)], key, given, ci, desc) < 0)
                        ++first;
                    ASSERT_TRUE(t.findKey(key)) << r << " " << given;
                    ASSERT_EQ(t.recNo(), first + 1) << r << " " << given;
                }
            }
            // Name probes fall between stored names: abcdZ after abcdY, Q012_35 between Q012_3 and
            // Q012_4, aa between a and ab.
            for (const QString& probe :
                 {QString("abcdZ"), QString("Q012_35"), QString("aa"), QString("\x7f")}) {
                const QString& lead = ix.fields.first();
                // The probe's type follows the index's first field; 5 and 2000-01-01 are in
                // neither the number nor the date list.
                const QVariantList key = lead == "Name" ? QVariantList{probe}
                                         : lead == "N"  ? QVariantList{5}
                                                        : QVariantList{QDate(2000, 1, 1)};
                int first = 0;
                while (first < count && referenceCompare(rows[std::size_t(first)], key, 1, ci, desc) < 0)
                    ++first;
                const bool present =
                    first < count && referenceCompare(rows[std::size_t(first)], key, 1, ci, desc) == 0;
                EXPECT_EQ(t.findKey(key), present) << probe.toStdString();
                t.findNearest(key);
                // findNearest stops on the first record not below the key, or on the last one when
                // every key is below it. With 600 records and a probe above all, first is 600 and
                // recNo 600.
                EXPECT_EQ(t.recNo(), std::min(first, count - 1) + 1) << probe.toStdString();
            }
        }
    };

    addSome(600); // sorted in bulk on the first read
    check("bulk");
    addSome(5); // a few merged one by one
    check("few more");
    addSome(300); // merged as a block
    t.setIndexName("name_n");
    t.first();
    for (int i = 0; i < 40; ++i) { // keys changed in place, records removed
        // next(recordCount) + 1 picks a record from 1 to the count. Every third pass deletes it;
        // the others give it a new name and a new number, which may be null.
        t.setRecNo(int(next(t.recordCount())) + 1);
        if (i % 3 == 0) {
            t.deleteRecord();
        } else {
            t.edit();
            t.fieldByName("Name")->setAsString(names[next(names.size())]);
            t.fieldByName("N")->setValue(numbers[next(numbers.size())]);
            t.post();
        }
    }
    check("edited");
    t.close();
    t.open(); // orders taken from the file
    check("loaded");
}

TEST(DataSetBookmarks, SurviveEditsIndexChangesAndOtherDeletes)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.createDataSet();
    fillAnswers(t);
    t.setRecNo(3); // "a"
    // Record 3 in file order b c a d is a.
    const auto mark = t.bookmark();
    ASSERT_TRUE(t.bookmarkValid(mark));

    t.first();
    t.edit();
    // b gets grouping 99, so under Grouping_asc it becomes last and the delete below removes b. a
    // then sits third, after d and c.
    t.fieldByName("Grouping")->setAsInteger(99);
    t.post();
    t.setIndexName("Grouping_asc");
    t.last();
    t.deleteRecord(); // the edited one, not ours
    t.gotoBookmark(mark);
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "a");
    EXPECT_EQ(t.recNo(), 3);

    // Deleting the bookmarked record makes the bookmark invalid and gotoBookmark throw; a null
    // bookmark is reported invalid.
    t.deleteRecord();
    EXPECT_FALSE(t.bookmarkValid(mark));
    EXPECT_THROW(t.gotoBookmark(mark), DatabaseError);
    EXPECT_FALSE(t.bookmarkValid(nullptr));
}

TEST(DataSetEvents, OrderOfPostEventsAndNewRecordDefaults)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.createDataSet();
    QStringList log;
    // Each handler appends to log, so the order in which the table calls them can be compared.
    t.onNewRecord = [&](ClientDataSet& ds) {
        log << "new";
        ds.fieldByName("Grouping")->setAsInteger(5);
    };
    t.beforePost = [&](ClientDataSet& ds) {
        log << "before:" + ds.fieldByName("Answer")->asString();
        // beforePost may still change fields; the change goes through Answer's onChange and is
        // what gets stored.
        ds.fieldByName("Answer")->setAsString(ds.fieldByName("Answer")->asString().replace("\r\n", " "));
    };
    t.afterPost = [&](ClientDataSet&) { log << "after"; };
    t.fieldByName("Answer")->onChange = [&](Field& f) { log << "change:" + f.asString(); };
    t.afterScroll = [&](ClientDataSet&) { log << "scroll"; };

    t.append();
    EXPECT_FALSE(t.isModified()); // the event's defaults alone do not count
    EXPECT_EQ(t.fieldByName("Grouping")->asInteger(), 5);
    t.fieldByName("Answer")->setAsString("a\r\nb");
    t.post();
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "a b");
    // The order is the new record, the typed change, beforePost seeing the raw text, the handler's
    // own change, then afterPost; posting fires no afterScroll.
    EXPECT_EQ(log, QStringList({"new", "change:a\r\nb", "before:a\r\nb", "change:a b", "after"}));

    log.clear();
    t.append();
    t.first(); // unmodified insert dropped, then the scroll
    // A dropped insert fires no post events, only the scroll of the move.
    EXPECT_EQ(log, QStringList({"new", "scroll"}));
    EXPECT_EQ(t.recordCount(), 1);
}

TEST(DataSetEvents, PostErrorAnswers)
{
    ClientDataSet t;
    vltest::defineSessions(t);
    t.createDataSet();
    // A second S1 below is refused as a key violation.
    t.appendRecord({"S1", 0, QVariant()});

    // Abort: a silent abort, the record stays in insert state.
    ClientDataSet::ErrorAction answerWith = ClientDataSet::ErrorAction::Abort;
    QString seen;
    int calls = 0;
    t.onPostError = [&](ClientDataSet& ds, const DatabaseError& e) {
        seen = e.message();
        // calls counts the handler's runs. Only the first run under Retry changes the key to S2,
        // so the retried post succeeds without mending again.
        if (++calls == 1 && answerWith == ClientDataSet::ErrorAction::Retry)
            ds.fieldByName("SessionIndicator")->setAsString("S2");
        return answerWith;
    };
    t.append();
    t.fieldByName("SessionIndicator")->setAsString("S1");
    // Under Abort the post throws vl::Abort instead of the DatabaseError, while the handler was
    // still handed the engine's message.
    EXPECT_THROW(t.post(), vl::Abort);
    EXPECT_EQ(seen, "Key violation.");
    EXPECT_EQ(t.state(), State::Insert);

    // Fail: the engine's error reaches the caller.
    answerWith = ClientDataSet::ErrorAction::Fail;
    // Fail lets the DatabaseError through, and the record again stays in Insert for the next
    // attempt.
    EXPECT_THROW(t.post(), DatabaseError);

    // Retry: the handler mended the record and the post goes through.
    answerWith = ClientDataSet::ErrorAction::Retry;
    calls = 0;
    // The handler changes the key to S2 and answers Retry, so the post is tried again and the
    // table holds S1 and S2.
    t.post();
    EXPECT_EQ(t.state(), State::Browse);
    EXPECT_EQ(t.fieldByName("SessionIndicator")->asString(), "S2");
    EXPECT_EQ(t.recordCount(), 2);
}

TEST(DataSetEvents, BeforeDeleteCanRefuse)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.createDataSet();
    fillAnswers(t);
    bool refuse = true;
    // Throwing Abort from beforeDelete stops the delete, and the record is kept.
    t.beforeDelete = [&](ClientDataSet&) {
        if (refuse)
            throw vl::Abort();
    };
    t.setRecNo(2);
    EXPECT_THROW(t.deleteRecord(), vl::Abort);
    EXPECT_EQ(t.recordCount(), 4);
    refuse = false;
    t.deleteRecord();
    EXPECT_EQ(t.recordCount(), 3);
    // Record 2 in b c a d is c; after its delete the cursor moves on to a.
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "a"); // the next record
    t.last();
    t.deleteRecord();
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "a"); // the new last
    EXPECT_EQ(column(t, "Answer"), QStringList({"b", "a"}));
}

TEST(DataSetCalcFields, ComputedOnReadAndOnChange)
{
    ClientDataSet t;
    vltest::defineSessions(t);
    int calls = 0;
    // A null Status reads as 0 and shows Void, and values outside 0 to 3 leave the calculated
    // field empty. Ordered by session indicator, A (null) gives Void, B (2) gives Active and C (7)
    // gives nothing.
    t.onCalcFields = [&](ClientDataSet& ds) {
        ++calls;
        static const char* names[] = {"Void", "Started", "Active", "Finished"};
        const qint64 s = ds.fieldByName("Status")->asInteger();
        if (s >= 0 && s <= 3)
            ds.fieldByName("StatusExplained")->setAsString(names[s]);
    };
    t.setIndexName("SessionIndicator_asc");
    t.createDataSet();
    t.appendRecord({"B", 2, QVariant()});
    t.appendRecord({"A", QVariant(), QVariant()});
    t.appendRecord({"C", 7, QVariant()});
    Field* explained = t.fieldByName("StatusExplained");
    EXPECT_EQ(scan(t, "StatusExplained"), QStringList({"Void", "Active", ""}));
    EXPECT_EQ(column(t, "StatusExplained"), QStringList({"Void", "Active", ""}));

    t.first();
    t.edit();
    t.fieldByName("Status")->setAsInteger(3);
    // Changing Status in Edit recomputes the calculated field at once.
    EXPECT_EQ(explained->asString(), "Finished");
    t.cancel();
    // cancel recomputes from the restored null Status, which reads as 0.
    EXPECT_EQ(explained->asString(), "Void");
    // The table is in Browse and outside onCalcFields, so this write throws, though the handler's
    // own writes succeed during scans.
    EXPECT_THROW(explained->setAsString("x"), DatabaseError);
    EXPECT_GT(calls, 0);
}

TEST(DataSetText, CutToWidthCountsCharactersNotUnits)
{
    ClientDataSet t;
    t.addFieldDef({"T", vl::FieldType::Text, 3, false});
    t.createDataSet();
    struct Case
    {
        QString in;
        QString out;
    };
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    // The field holds three characters and a surrogate pair counts once. So ab, the pair and z
    // keeps four UTF-16 units, and four smiles keep three, six units.
    const std::vector<Case> cases = {
        {"abcdef", "abc"},
        {QString::fromUtf8("äöüß"), QString::fromUtf8("äöü")},
        {"ab" + smile + "z", "ab" + smile},
        {smile + smile + smile + smile, smile + smile + smile},
        {"a" + smile, "a" + smile},
        {QString::fromUtf8("Ωx"), QString::fromUtf8("Ωx")},
    };
    for (const Case& c : cases) {
        t.append();
        t.fieldByName("T")->setAsString(c.in);
        // The cut happens as the value is set, before the post.
        EXPECT_EQ(t.fieldByName("T")->asString(), c.out) << c.in.toStdString();
        t.post();
        EXPECT_EQ(t.fieldByName("T")->asString(), c.out);
    }
    // Twenty-five characters into a field of twenty keep the first twenty.
    ClientDataSet s;
    vltest::defineSessions(s);
    s.createDataSet();
    s.appendRecord({"ABCDEFGHIJKLMNOPQRSTUVWXY"});
    EXPECT_EQ(s.fieldByName("SessionIndicator")->asString(), "ABCDEFGHIJKLMNOPQRST");
}

TEST(DataSetTypes, DatesIntegersAndNulls)
{
    ClientDataSet t;
    vltest::defineSessions(t);
    t.createDataSet();
    t.append();
    Field* date = t.fieldByName("DateStarted");
    // Text dates are read day first: 3/4/2021 is 3 April 2021, shown back zero-padded.
    date->setAsString("3/4/2021");
    EXPECT_EQ(date->asDate(), QDate(2021, 4, 3));
    EXPECT_EQ(date->asString(), "03/04/2021");
    // 31 February does not exist, so the text is refused.
    EXPECT_THROW(date->setAsString("31/02/2010"), DatabaseError);
    // 40000 is outside what Status holds.
    EXPECT_THROW(t.fieldByName("Status")->setAsInteger(40000), DatabaseError);
    // Empty text sets null, and asInteger of null gives 0.
    t.fieldByName("Status")->setAsString("");
    EXPECT_TRUE(t.fieldByName("Status")->isNull());
    EXPECT_EQ(t.fieldByName("Status")->asInteger(), 0);
    date->clear();
    EXPECT_TRUE(date->isNull());
    EXPECT_EQ(date->asString(), "");
    t.post();
    // ID is assigned on post; the first record gets 1.
    EXPECT_EQ(t.fieldByName("ID")->asString(), "1");
}

TEST(DataSetMasterDetail, DetailFollowsTheMaster)
{
    ClientDataSet questions;
    vltest::defineQuestions(questions, false);
    questions.setIndexName("QuestionIndicator_asc");
    questions.createDataSet();
    questions.appendRecord({"Q1", "", "", "C", ""});
    questions.appendRecord({"Q2", "", "", "C", ""});
    questions.appendRecord({"Q3", "", "", "C", ""});
    vl::DataSource source;
    source.setDataSet(&questions);

    ClientDataSet answers;
    vltest::defineAnswers(answers);
    answers.setIndexName("QuestionIndicator_asc");
    answers.createDataSet();
    fillAnswers(answers);
    // The detail keeps only records whose QuestionIndicator equals the master's current one, in
    // the detail's active index order.
    answers.setMasterSource(&source);
    answers.setMasterFields("QuestionIndicator");

    questions.first();
    // Q1 holds a (2,Q1) and d (1,Q1), kept in file order because their question keys are equal.
    EXPECT_EQ(column(answers, "Answer"), QStringList({"a", "d"}));
    EXPECT_EQ(scan(answers, "Answer"), QStringList({"a", "d"}));
    questions.next();
    EXPECT_EQ(column(answers, "Answer"), QStringList({"b"}));
    // A new range puts the cursor on its first record.
    EXPECT_EQ(answers.recNo(), 1);
    questions.next();
    EXPECT_EQ(answers.recordCount(), 1);

    // A record appended in the range carries the master's key.
    answers.append();
    answers.fieldByName("Answer")->setAsString("e");
    answers.post();
    // The appended record gets the master's Q3 without it being set.
    EXPECT_EQ(answers.fieldByName("QuestionIndicator")->asString(), "Q3");
    EXPECT_EQ(answers.recordCount(), 2);

    answers.setMasterSource(nullptr);
    // Without a master the whole table returns: the four filled records and e.
    EXPECT_EQ(answers.recordCount(), 5);
}

// A detail record that cannot be posted when its master moves used to be cancelled in
// silence; now the master's move fails with the post's error and the record is kept.
TEST(DataSetMasterDetail, FailedDetailPostOnMasterMoveLosesRecord)
{
    ClientDataSet questions;
    vltest::defineQuestions(questions, false);
    questions.setIndexName("QuestionIndicator_asc");
    questions.createDataSet();
    questions.appendRecord({"Q1", "", "", "C", ""});
    questions.appendRecord({"Q2", "", "", "C", ""});
    vl::DataSource source;
    source.setDataSet(&questions);

    ClientDataSet answers;
    answers.addFieldDef({"QuestionIndicator", vl::FieldType::Text, 20, false});
    answers.addFieldDef({"Answer", vl::FieldType::Text, 200, false});
    // The unique index over question and answer makes a second (Q1, a) a key violation.
    answers.addIndexDef({"Unique", {"QuestionIndicator", "Answer"}, vl::IndexUnique});
    answers.createDataSet();
    answers.setMasterSource(&source);
    answers.setMasterFields("QuestionIndicator");
    questions.first();
    answers.appendRecord({"Q1", "a"});

    // Each way the master can leave its record: stepping, jumping, searching, appending and
    // deleting.
    const std::vector<std::pair<const char*, std::function<void()>>> masterMoves = {
        {"next", [&] { questions.next(); }},       {"last", [&] { questions.last(); }},
        {"recNo", [&] { questions.setRecNo(2); }}, {"findKey", [&] { questions.findKey({"Q2"}); }},
        {"append", [&] { questions.append(); }},   {"delete", [&] { questions.deleteRecord(); }},
    };
    for (const auto& [name, move] : masterMoves) {
        SCOPED_TRACE(name);
        // A key violation.
        answers.append();
        answers.fieldByName("Answer")->setAsString("a");
        // The master's move first posts the detail's pending record. That post fails, so the move
        // is not made: the master stays in Browse on Q1 with both records, and the detail keeps
        // its insert.
        EXPECT_THROW(move(), DatabaseError);
        EXPECT_EQ(questions.state(), State::Browse);
        EXPECT_EQ(questions.fieldByName("QuestionIndicator")->asString(), "Q1");
        EXPECT_EQ(questions.recordCount(), 2);
        EXPECT_EQ(answers.state(), State::Insert);
        EXPECT_EQ(answers.fieldByName("Answer")->asString(), "a");
        answers.cancel();

        // A check before posting that refuses the record.
        answers.beforePost = [](ClientDataSet&) { throw DatabaseError("Answer text is not valid"); };
        answers.first();
        answers.edit();
        answers.fieldByName("Answer")->setAsString("changed");
        EXPECT_THROW(move(), DatabaseError);
        EXPECT_EQ(questions.fieldByName("QuestionIndicator")->asString(), "Q1");
        EXPECT_EQ(answers.state(), State::Edit);
        EXPECT_EQ(answers.fieldByName("Answer")->asString(), "changed");
        answers.cancel();
        // The handler is cleared so the key-violation case of the next move runs without it.
        answers.beforePost = nullptr;
    }

    // A record that posts is stored before the master moves on.
    answers.append();
    answers.fieldByName("Answer")->setAsString("b");
    // b posts under Q1 before the master reaches Q2, which has no answers.
    questions.next();
    EXPECT_EQ(answers.state(), State::Browse);
    EXPECT_EQ(answers.recordCount(), 0);
    questions.first();
    // Back on Q1, both a and b are there.
    EXPECT_EQ(column(answers, "Answer"), QStringList({"a", "b"}));

    // The master's key changed while the detail's record cannot be posted: the record stays
    // in edit and the range follows once it is dealt with.
    questions.edit();
    answers.append();
    answers.fieldByName("Answer")->setAsString("a");
    // The detail's range follows the master's key as edited, even before the master posts. The
    // pending (Q1, a) stays in Insert. After its cancel the range for Q0 is empty, until the
    // master's cancel restores Q1.
    questions.fieldByName("QuestionIndicator")->setAsString("Q0");
    EXPECT_EQ(answers.state(), State::Insert);
    EXPECT_EQ(answers.fieldByName("Answer")->asString(), "a");
    answers.cancel();
    EXPECT_EQ(answers.recordCount(), 0);
    questions.cancel();
    EXPECT_EQ(answers.recordCount(), 2);
}

// The range is cut from the active index when the index starts with the master field; it must
// hold the same records, in the same order, as picking them out of the whole table.
TEST(DataSetMasterDetail, RangeTakenFromIndexMatchesFullScan)
{
    ClientDataSet questions;
    questions.addFieldDef({"QuestionIndicator", vl::FieldType::Text, 20, false});
    questions.createDataSet();
    // Master keys that differ only in case, an empty key, and Q10, which starts with Q1.
    for (const char* key : {"Q1", "q1", "Q2", "", "Q3", "Q10"})
        questions.appendRecord({key});
    vl::DataSource source;
    source.setDataSet(&questions);

    ClientDataSet answers;
    answers.addFieldDef({"QuestionIndicator", vl::FieldType::Text, 20, false});
    answers.addFieldDef({"Answer", vl::FieldType::Text, 200, false});
    answers.addIndexDef({"cs", {"QuestionIndicator", "Answer"}, 0});
    answers.addIndexDef({"desc", {"QuestionIndicator"}, vl::IndexDescending});
    answers.addIndexDef({"ci", {"QuestionIndicator"}, vl::IndexCaseInsensitive});
    answers.addIndexDef({"byAnswer", {"Answer"}, 0});
    answers.createDataSet();
    const char* rows[][2] = {{"Q2", "a"}, {"q1", "b"}, {"Q1", "c"}, {"", "d"}, {"Q10", "e"},
                             {"Q1", "f"}, {"Q2", "g"}, {"Q1", "h"}, {"", "i"}, {"q1", "j"}};
    for (const auto& r : rows)
        answers.appendRecord({r[0], r[1]});

    // cs, desc and ci start with the master field, while file order and byAnswer do not, so both
    // ways of building the range are covered.
    for (const char* index : {"", "cs", "desc", "ci", "byAnswer"}) {
        SCOPED_TRACE(index);
        answers.setMasterSource(nullptr);
        answers.setIndexName(index);
        // With the master detached, a scan in the index's order gives the reference keys and
        // texts.
        const QStringList keys = scan(answers, "QuestionIndicator");
        const QStringList texts = scan(answers, "Answer");
        // Only the ci index matches the master case-insensitively, so there master Q1 also takes
        // the q1 records; the other indexes match exact case.
        const Qt::CaseSensitivity cs =
            QString::fromUtf8(index) == "ci" ? Qt::CaseInsensitive : Qt::CaseSensitive;
        answers.setMasterSource(&source);
        answers.setMasterFields("QuestionIndicator");
        for (questions.first(); !questions.eof(); questions.next()) {
            const QString master = questions.fieldByName("QuestionIndicator")->asString();
            SCOPED_TRACE(master.toStdString());
            QStringList expected;
            for (qsizetype i = 0; i < keys.size(); ++i)
                if (QString::compare(keys[i], master, cs) == 0)
                    expected << texts[i];
            // The range must equal the matching records picked from the whole scan, in the same
            // order.
            EXPECT_EQ(scan(answers, "Answer"), expected);
            EXPECT_EQ(answers.recordCount(), expected.size());
        }
        // A posted record joins the range in its place.
        questions.first();
        // Appended under the first master, Q1, the record must appear in its range after the post;
        // deleting it leaves the table as it was for the next index.
        answers.append();
        answers.fieldByName("Answer")->setAsString("bb");
        answers.post();
        EXPECT_TRUE(scan(answers, "Answer").contains("bb"));
        answers.deleteRecord();
    }
}

TEST(DataSetControls, DisabledControlsSendOneRefreshAtTheEnd)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.createDataSet();
    Counter layout, current, rowsSpy, stateSpy;
    QObject::connect(&t, &ClientDataSet::layoutChanged, &t, [&] { ++layout.n; });
    QObject::connect(&t, &ClientDataSet::currentChanged, &t, [&] { ++current.n; });
    QObject::connect(&t, &ClientDataSet::rowsChanged, &t, [&] { ++rowsSpy.n; });
    QObject::connect(&t, &ClientDataSet::stateChanged, &t, [&] { ++stateSpy.n; });

    fillAnswers(t);
    // Four appendRecord calls send four rowsChanged.
    EXPECT_EQ(rowsSpy.count(), 4);
    t.first();
    t.next();
    EXPECT_GE(current.count(), 1);

    layout.clear();
    current.clear();
    rowsSpy.clear();
    stateSpy.clear();
    t.disableControls();
    // disableControls nests: the first enableControls below leaves controls disabled, and only the
    // second turns them back on.
    t.disableControls();
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.fieldByName("Answer")->setAsString("x");
        t.post();
    }
    t.enableControls();
    EXPECT_TRUE(t.controlsDisabled());
    t.enableControls();
    EXPECT_FALSE(t.controlsDisabled());
    // While disabled no signal goes out; the final enable sends a single layoutChanged in place of
    // every move, post and state change.
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(current.count(), 0);
    EXPECT_EQ(rowsSpy.count(), 0);
    EXPECT_EQ(stateSpy.count(), 0);
    EXPECT_EQ(column(t, "Answer"), QStringList({"x", "x", "x", "x"}));
}

namespace {

// What a listener can ask the table about its cursor.
QString cursorState(const ClientDataSet& t)
{
    // One line of cursor facts, compared as text between what a signal saw and the state
    // afterwards.
    return QStringLiteral("bof=%1 eof=%2 recNo=%3 state=%4 count=%5")
        .arg(t.bof())
        .arg(t.eof())
        .arg(t.recNo())
        .arg(int(t.state()))
        .arg(t.recordCount());
}

// Records what every signal of a table saw of its cursor while one operation ran.
struct SignalWitness
{
    explicit SignalWitness(ClientDataSet& table) : t(table)
    {
        // seen builds a slot that records the signal's name and the cursor as it was at emission.
        auto seen = [this](const char* signal) {
            return
                [this, signal] { views << QString::fromLatin1(signal) + QLatin1Char(' ') + cursorState(t); };
        };
        QObject::connect(&t, &ClientDataSet::layoutChanged, &t, seen("layout"));
        QObject::connect(&t, &ClientDataSet::currentChanged, &t, seen("current"));
        QObject::connect(&t, &ClientDataSet::stateChanged, &t, seen("state"));
        QObject::connect(&t, &ClientDataSet::rowsChanged, &t, seen("rows"));
        // recordChanged's field argument is ignored; only the cursor matters here.
        QObject::connect(&t, &ClientDataSet::recordChanged, &t,
                         [this](int) { views << QStringLiteral("record ") + cursorState(t); });
    }

    // Runs the operation; every signal it sent must have seen the cursor as it is afterwards,
    // and the cursor must have been announced as moved.
    void check(const char* name, const std::function<void()>& operation)
    {
        SCOPED_TRACE(name);
        views.clear();
        operation();
        const QString after = cursorState(t);
        bool moved = false;
        for (const QString& view : std::as_const(views)) {
            // The first word is the signal's name and the rest is the cursor snapshot taken at
            // that moment.
            const QString signal = view.section(QLatin1Char(' '), 0, 0);
            moved = moved || signal == QLatin1String("current");
            EXPECT_EQ(view.section(QLatin1Char(' '), 1).toStdString(), after.toStdString())
                << "seen by " << signal.toStdString();
        }
        // At least one currentChanged must have gone out.
        EXPECT_TRUE(moved);
    }

    ClientDataSet& t;
    QStringList views;
};

} // namespace

TEST(DataSetSignalOrder, CurrentChangedSawStaleBofEofAndRecNo)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.setIndexName("Grouping_asc");
    t.createDataSet();
    fillAnswers(t); // in order: (1,Q1) (1,Q3) (2,Q1) (2,Q2)
    // Record 2 here is c (1,Q3).
    t.setRecNo(2);
    SignalWitness witness(t);
    ClientDataSet::Bookmark fourth;

    witness.check("last", [&] { t.last(); });
    EXPECT_FALSE(t.eof());
    // The bookmark is on record 4, b (2,Q2), for the gotoBookmark step.
    fourth = t.bookmark();
    witness.check("prior", [&] { t.prior(); });
    EXPECT_FALSE(t.eof());
    witness.check("first", [&] { t.first(); });
    EXPECT_TRUE(t.bof());
    witness.check("next", [&] { t.next(); });
    EXPECT_FALSE(t.bof());
    // Moving past the end stops on the last record with eof set.
    witness.check("moveBy past the end", [&] { t.moveBy(9); });
    EXPECT_TRUE(t.eof());
    witness.check("findKey", [&] { ASSERT_TRUE(t.findKey({1, "Q3"})); });
    EXPECT_EQ(t.recNo(), 2);
    witness.check("setRecNo", [&] { t.setRecNo(1); });
    witness.check("gotoBookmark", [&] { t.gotoBookmark(fourth); });
    EXPECT_EQ(t.recNo(), 4);
    witness.check("findNearest", [&] { t.findNearest({0}); });
    EXPECT_EQ(t.recNo(), 1);

    t.append();
    t.fieldByName("Grouping")->setAsInteger(3);
    t.fieldByName("QuestionIndicator")->setAsString("Q9");
    // (3,Q9) sorts after every grouping 1 and 2 key, so the posted record is fifth.
    witness.check("post of a new record", [&] { t.post(); });
    EXPECT_EQ(t.recNo(), 5);
    // Deleting the last record puts the cursor on the new last, 4, with eof clear.
    witness.check("delete of the last record", [&] { t.deleteRecord(); });
    EXPECT_EQ(t.recNo(), 4);
    EXPECT_FALSE(t.eof());

    // A detail's range follows its master's cursor.
    ClientDataSet questions;
    vltest::defineQuestions(questions, false);
    questions.setIndexName("QuestionIndicator_asc");
    questions.createDataSet();
    questions.appendRecord({"Q1", "", "", "C", ""});
    questions.appendRecord({"Q3", "", "", "C", ""});
    questions.first();
    vl::DataSource source;
    source.setDataSet(&questions);
    t.setIndexName("QuestionIndicator_asc");
    t.setMasterFields("QuestionIndicator");
    t.setMasterSource(&source);
    // The cursor is left at the end of the Q1 range before the master moves to Q3.
    t.last();
    witness.check("master moved", [&] { questions.next(); });
    EXPECT_EQ(t.fieldByName("QuestionIndicator")->asString(), "Q3");
    // The new range holds only c (1,Q3), and the cursor starts on its first record.
    EXPECT_TRUE(t.bof());
}

TEST(DataSetCursor, EofLeftSetAfterLastAndAfterDeletingTheLastRecord)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.createDataSet();
    // On an empty table last() sets both bof and eof.
    t.last();
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    fillAnswers(t); // file order: b c a d

    // last() stands on the last record; only next() from there reaches the end.
    t.last();
    EXPECT_FALSE(t.eof());
    EXPECT_FALSE(t.bof());
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "d");
    t.next();
    EXPECT_TRUE(t.eof());
    // next() from the last record sets eof, but the last record stays current.
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "d");
    QStringList backwards;
    // prior() from the first record sets bof, so the loop reads b and stops.
    for (t.last(); !t.bof(); t.prior())
        backwards << t.fieldByName("Answer")->asString();
    EXPECT_EQ(backwards, QStringList({"d", "a", "c", "b"}));

    // After a delete a handler sees the record the cursor stands on.
    QStringList seen;
    t.afterScroll = [&](ClientDataSet& ds) {
        seen << (ds.eof() ? QStringLiteral("eof") : ds.fieldByName("Answer")->asString());
    };
    t.setRecNo(2);
    seen.clear();
    t.deleteRecord(); // a middle record: on to the next
    // afterScroll fires once, already on a; the table now reads b a d.
    EXPECT_EQ(seen, QStringList({"a"}));
    EXPECT_FALSE(t.eof());
    t.last();
    seen.clear();
    t.deleteRecord(); // the last record: back to the new last
    // After d is deleted the cursor goes back to a, second of b a.
    EXPECT_EQ(seen, QStringList({"a"}));
    EXPECT_FALSE(t.eof());
    EXPECT_FALSE(t.bof());
    EXPECT_EQ(t.recNo(), 2);
    t.deleteRecord();
    // Deleting a and then b empties the table; the last afterScroll sees eof.
    t.deleteRecord();
    EXPECT_EQ(seen.last(), "eof");
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    EXPECT_TRUE(t.isEmpty());
}

TEST(DataLink, FollowsTheSourcesTableAndLetsGoWhenEitherGoes)
{
    auto first = std::make_unique<ClientDataSet>();
    vltest::defineAnswers(*first);
    first->createDataSet();
    ClientDataSet second;
    vltest::defineAnswers(second);
    second.createDataSet();
    auto source = std::make_unique<vl::DataSource>();
    source->setDataSet(first.get());

    vl::DataLink link;
    QStringList heard;
    // onDataSetChanged reports binding to a table, the move-or-change callback reports the table's
    // moves and changes, and onRecordChanged reports record changes with a field index.
    link.onDataSetChanged = [&] { heard << QStringLiteral("bound"); };
    link.setOnMoveOrChange([&] { heard << QStringLiteral("changed"); });
    link.onRecordChanged = [&](int field) { heard << QStringLiteral("record %1").arg(field); };
    link.setDataSource(source.get());
    EXPECT_EQ(link.dataSet(), first.get());
    EXPECT_TRUE(link.isActive());
    // Binding to a source reports only the new table.
    EXPECT_EQ(heard, QStringList{QStringLiteral("bound")});

    heard.clear();
    first->append();
    first->fieldByName("Answer")->setAsString("x");
    // The append and the Answer write together give one change and record changes for -1 and 2.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("changed"), QStringLiteral("record -1"),
                                  QStringLiteral("record 2")}));

    // Another table: the old one is no longer heard.
    source->setDataSet(&second);
    EXPECT_EQ(link.dataSet(), &second);
    heard.clear();
    first->cancel();
    EXPECT_TRUE(heard.isEmpty());
    second.appendRecord(answer(1, "Q1", "a"));
    EXPECT_FALSE(heard.isEmpty());

    // The table goes away while the source still names it.
    source->setDataSet(first.get());
    heard.clear();
    // Destroying the bound table clears the link and reports a rebinding.
    first.reset();
    EXPECT_EQ(link.dataSet(), nullptr);
    EXPECT_FALSE(link.isActive());
    EXPECT_TRUE(heard.contains(QStringLiteral("bound")));

    // The source goes away.
    source->setDataSet(&second);
    EXPECT_EQ(link.dataSet(), &second);
    // Destroying the source clears both the link's source and its table, so second's later events
    // are not heard.
    source.reset();
    EXPECT_EQ(link.dataSource(), nullptr);
    EXPECT_EQ(link.dataSet(), nullptr);
    heard.clear();
    second.appendRecord(answer(2, "Q2", "b"));
    EXPECT_TRUE(heard.isEmpty());
}

TEST(DataSetLargeTables, IndexesStayCurrentOverManyRecords)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.setIndexName("Grouping_asc");
    t.createDataSet();
    const int n = 50000;
    for (int i = 0; i < n; ++i)
        t.appendRecord({(i * 37) % 200, QStringLiteral("Q%1").arg(i % 50), QStringLiteral("A%1").arg(i)});
    EXPECT_EQ(t.recordCount(), n);
    qint64 prev = -1;
    QString prevQ;
    const int g = t.fieldByName("Grouping")->index();
    const int qi = t.fieldByName("QuestionIndicator")->index();
    for (int r = 0; r < n; ++r) {
        const qint64 cur = t.valueAt(r, g).toLongLong();
        const QString q = t.textAt(r, qi);
        // The question texts share their case and their letter prefix, so QString's plain
        // comparison agrees with the index here.
        ASSERT_TRUE(cur > prev || (cur == prev && q >= prevQ)) << r;
        prev = cur;
        prevQ = q;
    }
    ASSERT_TRUE(t.findKey({150, "Q0"}));
    t.edit();
    // Grouping -1 is below every other, so the edited record moves to position 1.
    t.fieldByName("Grouping")->setAsInteger(-1);
    t.post();
    EXPECT_EQ(t.recNo(), 1);
    t.setIndexName("QuestionIndicator_asc");
    // Texts sort Q4, Q40 to Q49, then Q5, so the record before the first Q49 holds Q48.
    ASSERT_TRUE(t.findKey({"Q49"}));
    EXPECT_EQ(t.fieldByName("QuestionIndicator")->asString(), "Q49");
    t.prior();
    EXPECT_EQ(t.fieldByName("QuestionIndicator")->asString(), "Q48");
}

TEST(DataSetLargeTables, BulkSortAgreesWithRecordByRecordOrder)
{
    // Text keys with case variants and non-ASCII letters, appended out of order, sorted in bulk
    // on first read; every neighbour pair must be in order, equal keys in file order.
    ClientDataSet t;
    t.addFieldDef({"Name", vl::FieldType::Text, 20, false});
    t.addFieldDef({"N", vl::FieldType::Integer, 0, false});
    t.addFieldDef({"Seq", vl::FieldType::Integer, 0, false});
    t.addIndexDef({"cs", {"Name", "N"}, 0});
    t.addIndexDef({"ci_desc", {"Name"}, vl::IndexCaseInsensitive | vl::IndexDescending});
    t.addIndexDef({"three_desc", {"N", "Name", "Seq"}, vl::IndexDescending});
    t.createDataSet();
    const QStringList names = {"abc",
                               "Abc",
                               "ABC",
                               "ab",
                               "äbc",
                               "Äbc",
                               "b",
                               "",
                               "a_c",
                               "a c",
                               QString::fromUtf8("\xF0\x9F\x98\x80")};
    // 7 shares no factor with the eleven names, so they cycle evenly; Seq holds each record's file
    // position for checking ties.
    for (int i = 0; i < 3000; ++i)
        t.appendRecord({names[(i * 7) % names.size()], (i * 13) % 5, i});

    auto folded = [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive);
    };
    t.setIndexName("cs");
    for (int r = 1; r < t.recordCount(); ++r) {
        const QString a = t.textAt(r - 1, 0), b = t.textAt(r, 0);
        // Rebuilds the cs order: folded letters first, then exact case, then N.
        int c = folded(a, b);
        if (c == 0)
            c = QString::compare(a, b);
        if (c == 0)
            c = int(t.valueAt(r - 1, 1).toLongLong() - t.valueAt(r, 1).toLongLong());
        // Fully equal keys must keep file order, with Seq ascending.
        ASSERT_TRUE(c < 0 || (c == 0 && t.valueAt(r - 1, 2).toLongLong() < t.valueAt(r, 2).toLongLong()))
            << r << " " << a.toStdString() << " / " << b.toStdString();
    }
    t.setIndexName("ci_desc");
    for (int r = 1; r < t.recordCount(); ++r) {
        const int c = folded(t.textAt(r - 1, 0), t.textAt(r, 0));
        // Even under a descending index, equal keys keep ascending file order.
        ASSERT_TRUE(c > 0 || (c == 0 && t.valueAt(r - 1, 2).toLongLong() < t.valueAt(r, 2).toLongLong()))
            << r;
    }
    t.setIndexName("three_desc");
    for (int r = 1; r < t.recordCount(); ++r) {
        int c = int(t.valueAt(r - 1, 1).toLongLong() - t.valueAt(r, 1).toLongLong());
        if (c == 0)
            c = folded(t.textAt(r - 1, 0), t.textAt(r, 0));
        if (c == 0)
            c = QString::compare(t.textAt(r - 1, 0), t.textAt(r, 0));
        // Seq is a key field here, so descending order reverses it too.
        ASSERT_TRUE(c > 0 || (c == 0 && t.valueAt(r - 1, 2).toLongLong() > t.valueAt(r, 2).toLongLong()))
            << r;
    }
    t.setIndexName("ci_desc");
    // Searching agrees with the order.
    ASSERT_TRUE(t.findKey({"ABC"}));
    // findKey lands on the first record of the run that folds to abc, so the record before it has
    // another name.
    EXPECT_EQ(t.fieldByName("Name")->asString().toLower(), "abc");
    t.prior();
    EXPECT_NE(t.fieldByName("Name")->asString().toLower(), "abc");
}

TEST(DataSetSearch, SearchesByValueRankAgreeWithTheRecordsThroughChanges)
{
    // A run of searches without changes makes the index's exact keys (texts as the rank of
    // their value); every search here is checked against the records themselves, before and
    // after edits, deletes and appends, on ascending, descending and case-insensitive indexes.
    struct IndexCase
    {
        const char* name;
        QStringList fields;
        int options;
    };
    const std::vector<IndexCase> indexes = {
        {"g_q", {"Grouping", "Q"}, 0},
        {"g_q_desc", {"Grouping", "Q"}, vl::IndexDescending},
        {"q_ci", {"Q"}, vl::IndexCaseInsensitive},
        {"q_g_ci_desc", {"Q", "Grouping"}, vl::IndexCaseInsensitive | vl::IndexDescending},
        {"g_q_a", {"Grouping", "Q", "A"}, 0},
    };
    // The question texts differ in case, and the long pair differs only in the case of its last
    // letter.
    const QStringList questions = {"Q1", "q1", "Q10", "Q2", "", "Q3_long_identifier", "Q3_long_identifieR"};
    ClientDataSet t;
    t.addFieldDef({"Grouping", vl::FieldType::Integer, 0, false});
    t.addFieldDef({"Q", vl::FieldType::Text, 20, false});
    t.addFieldDef({"A", vl::FieldType::Text, 50, false});
    for (const IndexCase& ix : indexes)
        t.addIndexDef({ix.name, ix.fields, ix.options});
    t.createDataSet();
    for (int i = 0; i < 300; ++i) {
        // Groupings 10, 20, ... 200 with gaps between them, a few nulls.
        const QVariant grouping = i % 37 == 5 ? QVariant() : QVariant(10 * (i % 20 + 1));
        t.appendRecord({grouping, questions[(i * 7) % questions.size()], QString::number(i)});
    }

    // Probe groupings: null, below, between, on and above the stored ones.
    const QVariantList groupings = {QVariant(), -5, 0, 10, 15, 20, 200, 205, 100000};
    // Probe texts: stored ones, case variants, absent ones, and a shortened and a lengthened long
    // identifier.
    const QStringList texts = {"Q1", "q1",  "Q10", "Q2",  "",   "Q3_long_identifier", "q3_LONG_identifier",
                               "Q0", "Q11", "q2",  "zzz", "Q7", "Q3_long_identifie",  "Q3_long_identifier_"};
    auto check = [&](const char* stage) {
        for (const IndexCase& ix : indexes) {
            SCOPED_TRACE(std::string(stage) + " " + ix.name);
            t.setIndexName(ix.name);
            const bool ci = ix.options & vl::IndexCaseInsensitive;
            const bool desc = ix.options & vl::IndexDescending;
            const int count = t.recordCount();
            std::vector<QVariantList> rows;
            for (int r = 0; r < count; ++r) {
                QVariantList v;
                for (const QString& f : ix.fields)
                    v << t.valueAt(r, t.fieldByName(f)->index());
                rows.push_back(v);
            }
            std::vector<QVariantList> keys;
            const bool byGrouping = ix.fields.first() == "Grouping";
            for (const QVariant& g : groupings) {
                for (const QString& q : texts) {
                    // Each probe is searched as a two-field key and by its leading field alone,
                    // with the index's first field leading.
                    keys.push_back(byGrouping ? QVariantList{g, q} : QVariantList{q, g});
                    keys.push_back(byGrouping ? QVariantList{g} : QVariantList{q});
                }
            }
            // Twice over: the first pass makes the exact keys on the way, the second uses them.
            for (int pass = 0; pass < 2; ++pass) {
                for (const QVariantList& key : keys) {
                    // given is clamped to the index's field count, so on q_ci a two-value key is
                    // searched by its text only.
                    const int given = std::min(int(key.size()), int(ix.fields.size()));
                    int first = 0;
                    while (first < count &&
                           referenceCompare(rows[std::size_t(first)], key, given, ci, desc) < 0)
                        ++first;
                    const bool present = first < count && referenceCompare(rows[std::size_t(first)], key,
                                                                           given, ci, desc) == 0;
                    const std::string what =
                        QVariant(key).toStringList().join(QLatin1Char('|')).toStdString();
                    // The cursor is put mid-table first, so a failed findKey can be seen to leave
                    // it there.
                    t.setRecNo(count / 2);
                    const int before = t.recNo();
                    ASSERT_EQ(t.findKey(key), present) << what;
                    ASSERT_EQ(t.recNo(), present ? first + 1 : before) << what;
                    t.findNearest(key);
                    ASSERT_EQ(t.recNo(), std::min(first, count - 1) + 1) << what;
                }
            }
        }
    };

    check("appended");
    // Edits of key fields (one to a text no record held before), of a field outside the keys,
    // deletes and appends, each after the exact keys were made.
    t.setIndexName("g_q");
    for (int i = 0; i < 30; ++i) {
        t.setRecNo((i * 11) % t.recordCount() + 1);
        t.edit();
        // A third of the passes change Q, a third change Grouping, and a third change only A,
        // which is a key field only in g_q_a.
        if (i % 3 == 0)
            t.fieldByName("Q")->setAsString(i % 2 ? "Q7" : "q10");
        else if (i % 3 == 1)
            t.fieldByName("Grouping")->setAsInteger(i * 100);
        else
            t.fieldByName("A")->setAsString("changed");
        t.post();
        // The edited record must still be found by its full g_q key right after its post.
        ASSERT_TRUE(t.findKey({t.fieldByName("Grouping")->value(), t.fieldByName("Q")->asString()}));
    }
    check("edited");
    for (int i = 0; i < 40; ++i) {
        t.setRecNo((i * 13) % t.recordCount() + 1);
        t.deleteRecord();
    }
    // Every record holding "Q2" goes: the text stays in the column's list but no record has it.
    t.setIndexName("q_ci");
    // Each successful findKey puts the cursor on a Q2 record for the delete, until none is left.
    while (t.findKey({"Q2"}))
        t.deleteRecord();
    check("deleted");
    for (int i = 0; i < 20; ++i)
        t.appendRecord({-7 + i, i % 2 ? "Q11" : "q11", "new"});
    check("appended again");
    vltest::TempDir dir;
    // A file name lets close and open reload values and orders from disk for the last check.
    t.setFileName(dir.filePath("answers.cds"));
    t.close();
    t.open(); // values and orders from the file; the first search makes the column's lookup
    check("loaded");
}

TEST(DataSetSearch, FindKeyInAMasterDetailRangeAfterSearchesOfTheWholeTable)
{
    ClientDataSet master;
    master.addFieldDef({"Grouping", vl::FieldType::Integer, 0, false});
    master.createDataSet();
    // Masters 1, 2 and 3 have answers; 9 has none.
    for (int g : {3, 1, 2, 9})
        master.appendRecord({g});
    vl::DataSource source;
    source.setDataSet(&master);

    ClientDataSet answers;
    vltest::defineAnswers(answers);
    answers.setIndexName("Grouping_asc");
    answers.createDataSet();
    // i % 4 + 1 gives groupings 1 to 4, 50 records each. Since 50 is even, question Q(i % 50) has
    // the parity of i, which is the parity of g - 1.
    for (int i = 0; i < 200; ++i)
        answers.appendRecord({i % 4 + 1, QString("Q%1").arg(i % 50), QString::number(i)});
    // Searches of the whole table first, so that the index has its exact keys.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(answers.findKey({i % 4 + 1, QString("Q%1").arg(i % 50)})) << i;

    answers.setMasterSource(&source);
    answers.setMasterFields("Grouping");
    for (master.first(); !master.eof(); master.next()) {
        const int g = int(master.fieldByName("Grouping")->asInteger());
        SCOPED_TRACE(g);
        EXPECT_EQ(answers.recordCount(), g <= 4 ? 50 : 0);
        for (int q = 0; q < 50; q += 7) {
            // Grouping g holds the questions of g's parity; within the range only the master's
            // grouping is found.
            const bool held = g <= 4 && q % 2 == (g - 1) % 2;
            // Only the master's grouping is searched, so another grouping's record is not found
            // though the table holds it.
            EXPECT_EQ(answers.findKey({g, QString("Q%1").arg(q)}), held);
            if (held) {
                EXPECT_EQ(answers.fieldByName("QuestionIndicator")->asString(), QString("Q%1").arg(q));
                EXPECT_EQ(answers.fieldByName("Grouping")->asInteger(), g);
            }
            const int other = g == 1 ? 2 : 1;
            EXPECT_FALSE(answers.findKey({other, QString("Q%1").arg(q)}));
        }
    }
    answers.setMasterSource(nullptr);
    EXPECT_EQ(answers.recordCount(), 200);
    EXPECT_TRUE(answers.findKey({2, "Q1"}));
    // Grouping 2 with Q1 first occurs at i = 1, so its answer is 1.
    EXPECT_EQ(answers.fieldByName("Answer")->asString(), "1");
}

TEST(DataSetText, ValuesHandedOutStayValidAndIndependentOfTheTable)
{
    // A text column keeps its values in shared blocks of characters: a value handed out must
    // outlive the table, read as a terminated string and change only itself when changed.
    QStringList kept;
    QString grown;
    {
        ClientDataSet t;
        t.addFieldDef({"Name", vl::FieldType::Text, 0, false});
        t.createDataSet();
        for (int i = 0; i < 3000; ++i)
            t.appendRecord({QString("value %1").arg(i)});
        t.appendRecord({QString(300, QLatin1Char('L'))}); // long: a block of its own
        Field* name = t.fieldByName("Name");
        for (t.first(); !t.eof(); t.next())
            kept << name->asString();
        t.first();
        QString first = name->asString();
        // The character past the end must be 0, so the value reads as a terminated string.
        EXPECT_EQ(first.utf16()[first.size()], 0);
        first.append(QStringLiteral("!"));
        first[0] = QLatin1Char('V');
        EXPECT_EQ(first, "Value 0!");
        // Changing the copy left the table's value as it was.
        EXPECT_EQ(name->asString(), "value 0");
        t.next();
        EXPECT_EQ(name->asString(), "value 1");
        t.last();
        grown = name->asString();
        t.first();
        // grown ends up holding value 0, and once the table is gone it is the sole holder.
        grown = name->asString();
        t.close();
    }
    // The table is gone: the values still read as they were, and the only holder of a value
    // may grow it in place.
    ASSERT_EQ(kept.size(), 3001);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(kept[i], QString("value %1").arg(i));
    EXPECT_EQ(kept.last(), QString(300, QLatin1Char('L')));
    kept.clear();
    grown.append(QString(100, QLatin1Char('+')));
    EXPECT_EQ(grown, "value 0" + QString(100, QLatin1Char('+')));
    // The grown value is still terminated.
    EXPECT_EQ(grown.utf16()[grown.size()], 0);
}
