// How a table holds its records and how a table file is read: the value numbers of a text column
// in as few bytes as its list needs, numbers in 32 bits while they fit, flags that take memory
// only once set, orders read from a file kept without packed keys, a file read in pieces into
// arrays carved from one block. None of it may show: a table reads, searches, changes and is
// written the same whichever form its arrays take and however its file was read.
#include <gtest/gtest.h>
#include <functional>
#include <QDate>
#include <QFile>
#include <QtEndian>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datasetfile.h"
#include "test_dataset_support.h"
#include "tests/support/tablebytes.h"
#include "tests/support/testsupport.h"

using vl::ClientDataSet;
using vl::DatabaseError;
using vltest::column;

namespace {

struct IndexCase
{
    const char* name;
    QStringList fields;
    int options;
};

const std::vector<IndexCase> Indexes = {
    {"g_q", {"Grouping", "Q"}, 0},
    {"g_q_desc", {"Grouping", "Q"}, vl::IndexDescending},
    {"q_ci", {"Q"}, vl::IndexCaseInsensitive},
    {"a_g", {"A", "Grouping"}, 0},
    {"d", {"D"}, 0},
    {"id", {"ID"}, vl::IndexUnique},
};

void define(ClientDataSet& t)
{
    t.addFieldDef({"ID", vl::FieldType::Integer, 0, false});
    t.addFieldDef({"Grouping", vl::FieldType::Integer, 0, false});
    t.addFieldDef({"Q", vl::FieldType::Text, 20, false});
    t.addFieldDef({"A", vl::FieldType::Text, 50, false});
    t.addFieldDef({"D", vl::FieldType::Date, 0, false});
    for (const IndexCase& ix : Indexes)
        t.addIndexDef({ix.name, ix.fields, ix.options});
}

class Random
{
public:
    int operator()(int n)
    {
        m_seed = m_seed * 1103515245u + 12345u;
        return int((m_seed >> 8) % quint32(n));
    }

private:
    quint32 m_seed = 4711;
};

QVariantList record(Random& next, int id)
{
    static const QStringList questions = {"Q1", "q1", "Q10", "Q2", "", "Q3_long_identifier", "Köln"};
    const QVariant grouping = next(23) == 0 ? QVariant() : QVariant(next(400) - 20);
    const QVariant date = next(9) == 0 ? QVariant() : QVariant(QDate(2020, 1, 1).addDays(next(500)));
    return {id, grouping, questions[next(int(questions.size()))], QString::number(next(60)), date};
}

// Every index's order over every field, and where a few keys of each are found.
QStringList picture(ClientDataSet& t)
{
    QStringList out;
    for (const IndexCase& ix : Indexes) {
        t.setIndexName(ix.name);
        const int count = t.recordCount();
        for (int r = 0; r < count; ++r) {
            QStringList fields;
            for (int f = 0; f < t.fieldCount(); ++f)
                fields << t.textAt(r, f);
            out << QStringLiteral("%1 %2: %3").arg(ix.name).arg(r).arg(fields.join(QLatin1Char('|')));
        }
        for (int r = 0; r < count; r += std::max(1, count / 40)) {
            QVariantList key;
            for (const QString& f : ix.fields)
                key << t.valueAt(r, t.fieldByName(f)->index());
            const bool found = t.findKey(key);
            out << QStringLiteral("%1 find %2: %3 at %4").arg(ix.name).arg(r).arg(found).arg(t.recNo());
            key.removeLast();
            if (!key.isEmpty()) {
                t.findNearest(key);
                out << QStringLiteral("%1 near %2: %3").arg(ix.name).arg(r).arg(t.recNo());
            }
        }
    }
    t.setIndexName(QString());
    return out;
}

enum class Change
{
    Delete,
    EditKeys,
    Insert,
    EditOthers,
    Append
};

// The same change, a few times, to a table: in a different index order each time.
void change(ClientDataSet& t, Change kind, Random& next, int& id)
{
    for (int i = 0; i < 5; ++i) {
        t.setIndexName(Indexes[std::size_t(next(int(Indexes.size())))].name);
        t.setRecNo(next(t.recordCount()) + 1);
        switch (kind) {
        case Change::Delete:
            t.deleteRecord();
            break;
        case Change::EditKeys:
            t.edit();
            t.fieldByName("Q")->setAsString(i % 2 ? "Q0" : "zz");
            t.fieldByName("Grouping")->setValue(i % 3 ? QVariant(next(500)) : QVariant());
            t.post();
            break;
        case Change::Insert:
            t.insert();
            for (int f = 0; f < t.fieldCount(); ++f)
                t.field(f)->setValue(record(next, ++id)[f]);
            t.post();
            break;
        case Change::EditOthers:
            t.edit();
            t.fieldByName("A")->setAsString("changed");
            t.post();
            break;
        case Change::Append:
            t.appendRecord(record(next, ++id));
            break;
        }
    }
}

} // namespace

// A table loaded from its file keeps its orders without the packed keys the engine makes when
// it sorts: each kind of change, from the first after the load on, gives it the same orders and
// the same search results as a table the engine sorted, through a unique index's check as well.
TEST(DataSetStorage, TableJustLoadedChangesAsATableTheEngineSorted)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("answers.cds");
    for (const Change kind :
         {Change::Delete, Change::EditKeys, Change::Insert, Change::EditOthers, Change::Append}) {
        SCOPED_TRACE(int(kind));
        Random next;
        int id = 0;
        ClientDataSet sorted;
        define(sorted);
        sorted.createDataSet();
        for (int i = 0; i < 3000; ++i)
            sorted.appendRecord(record(next, ++id));
        picture(sorted); // every index sorted, so that the file holds its order
        sorted.saveToFile(path);

        ClientDataSet loaded;
        define(loaded);
        loaded.setFileName(path);
        loaded.open();
        Random again = next;
        int idAgain = id;
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            change(sorted, kind, next, id);
            change(loaded, kind, again, idAgain);
            ASSERT_EQ(picture(loaded), picture(sorted));
        }
    }

    ClientDataSet loaded;
    define(loaded);
    loaded.setFileName(path);
    loaded.open();
    loaded.setIndexName("id");
    loaded.setRecNo(2);
    const qint64 taken = loaded.fieldByName("ID")->asInteger();
    loaded.first();
    loaded.edit();
    loaded.fieldByName("ID")->setAsInteger(taken);
    try {
        loaded.post();
        ADD_FAILURE() << "a key the unique index holds was posted twice";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Key violation."));
    }
    loaded.cancel();
}

// A text column's value numbers take one byte a record while it holds fewer than 256 values,
// two below 65,536 and four beyond; each step copies them into the wider array as appends bring
// new values, and the file written and read back holds the same values.
TEST(DataSetStorage, ValueNumbersWidenAsAColumnTakesMoreValues)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("values.cds");
    ClientDataSet t;
    t.addFieldDef({"N", vl::FieldType::Integer, 0, false});
    t.addFieldDef({"T", vl::FieldType::Text, 20, false});
    t.addIndexDef({"T", {"T"}, 0});
    t.setFileName(path);
    t.createDataSet();
    // 72,000 values, each once.
    const int count = 90001;
    const auto text = [](int i) {
        return i % 5 == 4 ? QString() : QStringLiteral("v%1").arg(qint64(i) * 7919 % count);
    };
    for (int i = 0; i < count; ++i) {
        t.appendRecord({i, text(i)});
        if (i == 200 || i == 400 || i == 80000 || i == 85000 || i == count - 1) {
            SCOPED_TRACE(i);
            for (int r : {0, 1, 3, 4, 199, i / 2, i}) {
                t.setRecNo(r + 1);
                ASSERT_EQ(t.fieldByName("T")->asString(), text(r)) << r;
            }
        }
    }
    // The first record takes a new value by an edit, after the widening.
    t.first();
    t.edit();
    t.fieldByName("T")->setAsString("brand new");
    t.post();
    const QStringList before = column(t, "T");
    t.setIndexName("T");
    ASSERT_TRUE(t.findKey({text(12345)}));
    EXPECT_EQ(t.fieldByName("N")->asInteger(), 12345);
    t.close();

    ClientDataSet back;
    back.setFileName(path);
    back.open();
    EXPECT_EQ(column(back, "T"), before);
    back.setIndexName("T");
    ASSERT_TRUE(back.findKey({"brand new"}));
    EXPECT_EQ(back.fieldByName("N")->asInteger(), 0);
    EXPECT_TRUE(back.findKey({text(count - 1)}));
    EXPECT_EQ(back.fieldByName("N")->asInteger(), count - 1);
}

// Dates are day numbers; those of the next few million years take 32 bits, and a day beyond
// them, appended or read from a file, widens the column's numbers without changing a day.
TEST(DataSetStorage, DaysBeyondThirtyTwoBitsKeepTheirDates)
{
    const QDate far = QDate::fromJulianDay(qint64(1) << 38);
    const QDate past = QDate::fromJulianDay(-(qint64(1) << 33));
    ASSERT_TRUE(far.isValid());
    ASSERT_TRUE(past.isValid());
    vltest::TempDir dir;
    const QString path = dir.filePath("dates.cds");
    ClientDataSet t;
    t.addFieldDef({"D", vl::FieldType::Date, 0, false});
    t.addFieldDef({"N", vl::FieldType::Integer, 0, false});
    t.addIndexDef({"D", {"D"}, 0});
    t.setFileName(path);
    t.createDataSet();
    t.appendRecord({QDate(2021, 5, 12), 1});
    t.appendRecord({QVariant(), 2});
    t.appendRecord({far, 3});
    t.appendRecord({QDate(1900, 1, 1), 4});
    t.appendRecord({past, 5});
    const QStringList expected = {"12/05/2021", "", far.toString("dd/MM/yyyy"), "01/01/1900",
                                  past.toString("dd/MM/yyyy")};
    EXPECT_EQ(column(t, "D"), expected);
    t.setIndexName("D");
    EXPECT_EQ(column(t, "N"), QStringList({"2", "5", "4", "1", "3"}));
    t.close();

    ClientDataSet back;
    back.setFileName(path);
    back.open();
    EXPECT_EQ(column(back, "D"), expected);
    EXPECT_EQ(back.fieldByName("D")->asDate(), QDate(2021, 5, 12));
    back.setIndexName("D");
    ASSERT_TRUE(back.findKey({far}));
    EXPECT_EQ(back.fieldByName("N")->asInteger(), 3);
    ASSERT_TRUE(back.findKey({past}));
    EXPECT_EQ(back.fieldByName("N")->asInteger(), 5);
}

// A loaded table whose numbers hold no null and which no record was deleted from keeps no
// flags; the first null and the first deletion after the load take hold and are written.
TEST(DataSetStorage, FirstNullAndFirstDeletionAfterALoadAreKept)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("flags.cds");
    {
        ClientDataSet t;
        t.addFieldDef({"N", vl::FieldType::Integer, 0, false});
        t.addFieldDef({"S", vl::FieldType::SmallInt, 0, false});
        t.setFileName(path);
        t.createDataSet();
        for (int i = 0; i < 10; ++i)
            t.appendRecord({i, -i});
        t.close();
    }
    ClientDataSet t;
    t.setFileName(path);
    t.open();
    t.setRecNo(4);
    EXPECT_FALSE(t.fieldByName("N")->isNull());
    t.edit();
    t.fieldByName("N")->clear();
    t.post();
    EXPECT_TRUE(t.fieldByName("N")->isNull());
    t.setRecNo(2);
    const auto gone = t.bookmark();
    t.deleteRecord();
    EXPECT_FALSE(t.bookmarkValid(gone));
    EXPECT_EQ(column(t, "N"), QStringList({"0", "2", "", "4", "5", "6", "7", "8", "9"}));
    t.append();
    t.fieldByName("N")->clear();
    t.post(); // a record of nulls only
    t.close();

    t.open();
    EXPECT_EQ(column(t, "N"), QStringList({"0", "2", "", "4", "5", "6", "7", "8", "9", ""}));
    EXPECT_EQ(column(t, "S"), QStringList({"0", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9", ""}));
}

// A table file is read through a window that the rest of the file passes in pieces: a window
// of a few bytes, smaller than a value, a count or the header, gives the table that reading
// the file's bytes at once gives, for both formats, and the same verdict on a damaged file.
TEST(DataSetStorage, FileReadInPiecesGivesTheTableItsBytesGive)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("pieces.cds");
    {
        ClientDataSet t;
        define(t);
        t.addFieldDef({"Long", vl::FieldType::Text, 0, false});
        t.setFileName(path);
        t.createDataSet();
        Random next;
        for (int i = 0; i < 700; ++i) {
            QVariantList values = record(next, i);
            values << (i % 100 == 3 ? QString(5000, QChar(0xE9 + i % 3)) : QString());
            t.appendRecord(values);
        }
        t.setRecNo(10);
        t.deleteRecord();
        t.setRecNo(20);
        t.insert();
        t.fieldByName("Q")->setAsString("inserted");
        t.post();
        for (const IndexCase& ix : Indexes) { // every order current, so that the file holds it
            t.setIndexName(ix.name);
            t.first();
        }
        t.close();
    }
    const QByteArray bytes = vltest::readFile(path);
    // The first format, with an index order, as a file of the program's earlier versions.
    QByteArray first("VLCDSET\x1a", 8);
    const auto u32 = [&first](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        first.append(b, 4);
    };
    const auto u64 = [&first](quint64 v) {
        char b[8];
        qToLittleEndian(v, b);
        first.append(b, 8);
    };
    const auto str = [&](const QByteArray& text) {
        u32(quint32(text.size()));
        first.append(text);
    };
    u32(1);
    u32(2);
    str("Name");
    first.append(char(vl::FieldType::Text));
    u32(3);
    str("N");
    first.append(char(vl::FieldType::Integer));
    u32(0);
    u32(1);
    str("Name_asc");
    u32(0);
    u32(1);
    str("Name");
    u64(4);
    u64(0);
    u64(0);
    for (const QByteArray& text :
         {QByteArray("yes"), QByteArray(), QByteArray("K\xC3\xB6ln"), QByteArray("yes")})
        u32(quint32(text.size()));
    first.append("yesK\xC3\xB6lnyes");
    for (const int null : {0, 1, 0, 0})
        first.append(char(null));
    for (const qint64 v : {7, 0, -3, 7})
        u64(quint64(v));
    first.append(char(1));
    for (const quint32 position : {1u, 2u, 0u, 3u})
        u32(position);
    u64(vl::datasetfile::checksum(first.constData(), std::size_t(first.size())));
    QByteArray damaged = bytes;
    damaged[damaged.size() - 100] = char(damaged[damaged.size() - 100] ^ 1);

    const std::vector<std::pair<std::string, QByteArray>> files = {
        {"current", bytes}, {"first format", first}, {"damaged", damaged}};
    for (const auto& [name, file] : files) {
        const QString at = dir.filePath("read.cds");
        ASSERT_TRUE(vltest::writeFile(at, file));
        vl::datasetfile::TableData whole;
        const vl::datasetfile::ParseResult expected =
            vl::datasetfile::parse(file.constData(), std::size_t(file.size()), whole);
        EXPECT_EQ(expected == vl::datasetfile::ParseResult::Ok, name != "damaged") << name;
        for (std::size_t window :
             {std::size_t(16), std::size_t(37), std::size_t(4096), std::size_t(1) << 20}) {
            SCOPED_TRACE(name + " " + std::to_string(window));
            vl::datasetfile::TableData read;
            vl::datasetfile::ParseResult result = vl::datasetfile::ParseResult::Ok;
            ASSERT_TRUE(vl::datasetfile::readTable(at, read, result, 0, window));
            ASSERT_EQ(result, expected);
            if (result != vl::datasetfile::ParseResult::Ok)
                continue;
            EXPECT_EQ(read.fileSize, whole.fileSize);
            EXPECT_EQ(read.fileChecksum, whole.fileChecksum);
            EXPECT_EQ(vltest::tableBytes(read), vltest::tableBytes(whole));
        }
    }
}

// Loaded tables whose arrays share one block per load: records added past the room the arrays
// were given move them out of it, tables go in any order, and every value stays as it was.
TEST(DataSetStorage, LoadedTablesGrownPastTheirRoomAndClosedInAnyOrderKeepTheirRecords)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("large.cds");
    const int count = 60000;
    {
        ClientDataSet t;
        vltest::defineAnswers(t);
        t.setFileName(path);
        t.createDataSet();
        for (int i = 0; i < count; ++i)
            t.appendRecord({i / 50 + 1, QStringLiteral("Q%1").arg(i % 50), QString::number(i % 997)});
        t.close();
    }
    auto first = std::make_unique<ClientDataSet>();
    auto second = std::make_unique<ClientDataSet>();
    for (ClientDataSet* t : {first.get(), second.get()}) {
        vltest::defineAnswers(*t);
        t->setFileName(path);
        t->setReadOnly(t == second.get());
        t->setIndexName("Grouping_asc");
        t->open();
    }
    // Twice the room a loaded array gets: each moves to memory of its own.
    for (int i = count; i < count + count / 8; ++i)
        first->appendRecord({i / 50 + 1, QStringLiteral("Q%1").arg(i % 50), QString::number(i % 997)});
    second.reset();
    ASSERT_EQ(first->recordCount(), count + count / 8);
    ASSERT_TRUE(first->findKey({1000, "Q7"}));
    EXPECT_EQ(first->fieldByName("Answer")->asString(), QString::number((999 * 50 + 7) % 997));
    ASSERT_TRUE(first->findKey({(count + 100) / 50 + 1, "Q0"}));
    EXPECT_EQ(first->fieldByName("Answer")->asString(), QString::number((count + 100) % 997));
    first->close();
    first.reset();

    ClientDataSet back;
    vltest::defineAnswers(back);
    back.setFileName(path);
    back.open();
    ASSERT_EQ(back.recordCount(), count + count / 8);
    int r = 0;
    for (back.first(); !back.eof(); back.next(), ++r) {
        ASSERT_EQ(back.fieldByName("Grouping")->asInteger(), r / 50 + 1) << r;
        ASSERT_EQ(back.fieldByName("Answer")->asString(), QString::number(r % 997)) << r;
    }
}

namespace {

// The answers "a" .. "f" of one respondent, in file order, as a closed table file.
void writeSixAnswers(const QString& path)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.setFileName(path);
    t.createDataSet();
    for (int i = 0; i < 6; ++i)
        t.appendRecord({1, QStringLiteral("Q%1").arg(5 - i), QString(QChar('a' + i))});
    t.close();
}

QStringList answersInFileOrder(ClientDataSet& t)
{
    const QString index = t.indexName();
    t.setIndexName(QString());
    const QStringList answers = column(t, "Answer");
    t.setIndexName(index);
    return answers;
}

// Moves to the record of an answer along the index the table shows.
void goTo(ClientDataSet& t, const QString& answer)
{
    for (t.first(); !t.eof() && t.fieldByName("Answer")->asString() != answer; t.next()) {
    }
    ASSERT_FALSE(t.eof()) << answer.toStdString();
}

} // namespace

// A loaded table keeps its file order as the count of its records until a change breaks it:
// changes that keep it (appends, edits through an index) and those that break it (a delete, an
// insert before another record) give the file order they always gave, to the table itself, to
// another opener replaying the journal and to the file the close writes.
TEST(DataSetStorage, FileOrderKeptAsACountFollowsEveryChange)
{
    struct Case
    {
        const char* name;
        std::function<void(ClientDataSet&)> change;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"edits and appends",
         [](ClientDataSet& t) {
             goTo(t, "c");
             t.edit();
             t.fieldByName("Answer")->setAsString("C");
             t.post();
             t.syncChanges();
             t.appendRecord({2, "Q0", "g"});
             t.syncChanges();
             goTo(t, "g");
             t.edit();
             t.fieldByName("Answer")->setAsString("G");
             t.post();
             t.syncChanges();
         },
         {"a", "b", "C", "d", "e", "f", "G"}},
        {"a delete, then appends",
         [](ClientDataSet& t) {
             goTo(t, "b");
             t.deleteRecord();
             t.syncChanges();
             t.appendRecord({2, "Q0", "g"});
             t.syncChanges();
             goTo(t, "e");
             t.edit();
             t.fieldByName("Answer")->setAsString("E");
             t.post();
             t.syncChanges();
         },
         {"a", "c", "d", "E", "f", "g"}},
        {"an insert before another record, then an append",
         [](ClientDataSet& t) {
             t.setIndexName(QString());
             goTo(t, "d");
             t.insert();
             t.fieldByName("Grouping")->setAsInteger(1);
             t.fieldByName("QuestionIndicator")->setAsString("Q9");
             t.fieldByName("Answer")->setAsString("before d");
             t.post();
             t.syncChanges();
             t.setIndexName("Grouping_asc");
             t.appendRecord({2, "Q0", "g"});
             t.syncChanges();
         },
         {"a", "b", "c", "before d", "d", "e", "f", "g"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vltest::TempDir dir;
        const QString path = dir.filePath("answers.cds");
        writeSixAnswers(path);
        ClientDataSet t;
        vltest::defineAnswers(t);
        t.setFileName(path);
        t.setIndexName("Grouping_asc");
        t.open();
        c.change(t);
        EXPECT_EQ(answersInFileOrder(t), c.expected);

        ClientDataSet replayed;
        vltest::defineAnswers(replayed);
        replayed.setReadOnly(true);
        replayed.setFileName(path);
        replayed.open();
        EXPECT_EQ(answersInFileOrder(replayed), c.expected);
        replayed.close();

        t.close();
        ClientDataSet back;
        vltest::defineAnswers(back);
        back.setFileName(path);
        back.open();
        EXPECT_EQ(answersInFileOrder(back), c.expected);
    }
}

// The writer reads a file order kept as a count straight through and one kept as an array entry
// by entry; both give the same bytes. Each text column lists the values its records hold, in the
// order they first appear, up to the last record: a value only the last record holds is written,
// one no record holds any more is not.
TEST(DataSetStorage, FileOrderAsACountOrAsAnArrayWritesTheSameFile)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("answers.cds");
    {
        ClientDataSet t;
        vltest::defineAnswers(t);
        t.setFileName(path);
        t.createDataSet();
        for (int i = 0; i < 300; ++i)
            t.appendRecord({i / 50 + 1, QStringLiteral("Q%1").arg(i % 50), i % 7 ? "yes" : "no"});
        t.appendRecord({7, "Q0", "only the last"});
        t.setIndexName("Grouping_asc");
        ASSERT_TRUE(t.findKey({1, "Q0"}));
        t.edit();
        t.fieldByName("Answer")->setAsString("edited away");
        t.post();
        t.edit();
        t.fieldByName("Answer")->setAsString("no");
        t.post();
        t.close();
    }
    const QByteArray bytes = vltest::readFile(path);
    vl::datasetfile::TableData table;
    ASSERT_EQ(vl::datasetfile::parse(bytes.constData(), std::size_t(bytes.size()), table),
              vl::datasetfile::ParseResult::Ok);
    QStringList questions{QString()};
    for (int q = 0; q < 50; ++q)
        questions << QStringLiteral("Q%1").arg(q);
    const vl::datasetfile::Column& identifiers = table.columns[1];
    EXPECT_EQ(QStringList(identifiers.values.begin(), identifiers.values.end()), questions);
    const vl::datasetfile::Column& answers = table.columns[2];
    EXPECT_EQ(QStringList(answers.values.begin(), answers.values.end()),
              (QStringList{QString(), "no", "yes", "only the last"}));

    vl::datasetfile::FileOrder sequence;
    sequence.assignSequence(table.recordCount);
    vl::datasetfile::FileOrder array;
    for (std::size_t r = 0; r < table.recordCount; ++r)
        array.push_back(int(r));
    array.array(); // the same slots, as an array
    EXPECT_TRUE(sequence.isSequence());
    EXPECT_FALSE(array.isSequence());
    for (const vl::datasetfile::FileOrder* order : {&sequence, &array})
        EXPECT_EQ(vltest::tableBytes(table, order), bytes) << order->isSequence();
}

// A file order kept as a count becomes an array only where a slot does not follow the last.
TEST(DataSetStorage, FileOrderStaysACountWhileSlotsFollowEachOther)
{
    vl::datasetfile::FileOrder order;
    order.assignSequence(3);
    order.push_back(3);
    EXPECT_TRUE(order.isSequence());
    EXPECT_EQ(order.size(), 4u);
    EXPECT_EQ(order.back(), 3);
    std::vector<int> walked;
    order.forEach([&](int slot) { walked.push_back(slot); });
    EXPECT_EQ(walked, (std::vector<int>{0, 1, 2, 3}));
    order.push_back(7);
    EXPECT_FALSE(order.isSequence());
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), (std::vector<int>{0, 1, 2, 3, 7}));
    order.erase(order.begin() + 1);
    EXPECT_EQ(order.toSlots(), (vl::datasetfile::Slots{0, 2, 3, 7}));
    order.clear();
    EXPECT_TRUE(order.isSequence());
    EXPECT_TRUE(order.empty());
}
