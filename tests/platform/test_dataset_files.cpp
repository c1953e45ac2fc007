// Table files: round trips, definitions from the file or the opening table, read-only copies,
// when a file is written, atomic writes and damaged or hostile files.
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datasetfile.h"
#include "test_dataset_support.h"
#include "tests/support/testsupport.h"

using vl::ClientDataSet;
using vl::DatabaseError;
using vltest::column;
using vltest::FileBuilder;

namespace {

QDateTime mtime(const QString& path)
{
    // The tests compare these times to tell whether a close or a save rewrote the file.
    return QFileInfo(path).lastModified();
}

// Puts a file's modification time in the past so that a rewrite shows.
void ageFile(const QString& path)
{
    // QFile::setFileTime works only on an open file. Moving the time a whole day back makes any
    // later rewrite show as a newer time.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
}

void writeSessions(const QString& path)
{
    // Three session records are written. The middle one has a four-byte UTF-8 character and a null
    // Status and DateStarted, so round trips cover non-ASCII text and nulls.
    ClientDataSet t;
    vltest::defineSessions(t);
    t.setFileName(path);
    t.createDataSet();
    t.appendRecord({"S1", 1, QDate(2020, 1, 31)});
    t.appendRecord({QString::fromUtf8("Süß \xF0\x9F\x98\x80"), QVariant(), QVariant()});
    t.appendRecord({"S3", 3, QDate(1999, 12, 1)});
    t.close();
}

// A valid file of one integer field "N" with records 3, 1, 2 and an index "N_asc" whose
// stored order is given.
QByteArray integerFile(std::vector<quint32> order)
{
    FileBuilder b;
    b.magic().u32(1).u32(1).str("N").u8(quint8(vl::FieldType::Integer)).u32(0);
    b.u32(1).str("N_asc").u32(0).u32(1).str("N");
    b.u64(3).u64(1);
    b.u8(0).u8(0).u8(0).u64(3).u64(1).u64(2);
    // With no positions the flag is 0 and no order follows, so the loader has to build the index
    // order itself.
    b.u8(order.empty() ? 0 : 1);
    for (quint32 p : order)
        b.u32(p);
    return b.sealed();
}

} // namespace

TEST(DataSetFiles, RoundTripKeepsValuesAndAutoIncrement)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("sessions.cds");
    writeSessions(path);

    ClientDataSet t;
    vltest::defineSessions(t);
    t.setFileName(path);
    t.open();
    // A table that was only loaded counts as unchanged.
    EXPECT_FALSE(t.hasChangedData());
    ASSERT_EQ(t.recordCount(), 3);
    EXPECT_EQ(column(t, "SessionIndicator"),
              QStringList({"S1", QString::fromUtf8("Süß \xF0\x9F\x98\x80"), "S3"}));
    EXPECT_EQ(column(t, "Status"), QStringList({"1", "", "3"}));
    // Dates read back as text in day/month/year form, and the null date reads as an empty string.
    EXPECT_EQ(column(t, "DateStarted"), QStringList({"31/01/2020", "", "01/12/1999"}));
    // IDs were given as 1, 2 and 3 by the auto-increment at append.
    EXPECT_EQ(column(t, "ID"), QStringList({"1", "2", "3"}));

    // A deleted last ID is not given again, also after a reload.
    t.last();
    t.deleteRecord();
    t.close();
    t.open();
    // The new ID is 4, not 3, although the highest ID left is 2. The next auto-increment value is
    // therefore kept in the file, not taken from the records present.
    t.appendRecord({"S4", 0, QVariant()});
    EXPECT_EQ(t.fieldByName("ID")->asInteger(), 4);
    t.close();
}

TEST(DataSetFiles, WithoutOwnDefinitionsTheFileGivesThem)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("sessions.cds");
    writeSessions(path);
    ClientDataSet t;
    t.setFileName(path);
    // The index is chosen before open, and only the file can supply its definition.
    t.setIndexName("SessionIndicator_asc");
    t.open();
    ASSERT_EQ(t.fieldCount(), 4); // the calculated field is not stored
    EXPECT_EQ(t.fieldByName("DateStarted")->type(), vl::FieldType::Date);
    // Both index definitions come from the file.
    EXPECT_EQ(t.indexDefs().size(), 2u);
    EXPECT_EQ(t.indexFieldNames(), QStringList({"SessionIndicator"}));
    // "S1" sorts first under SessionIndicator_asc.
    EXPECT_EQ(column(t, "SessionIndicator").first(), "S1");
    t.close();
    // Definitions taken from the file go away on close, leaving the table with no fields.
    EXPECT_EQ(t.fieldCount(), 0);
}

TEST(DataSetFiles, OwnDefinitionsMustBeInTheFile)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("sessions.cds");
    writeSessions(path);

    ClientDataSet missing;
    vltest::defineSessions(missing);
    missing.addFieldDef({"Location", vl::FieldType::Text, 50, false});
    missing.setFileName(path);
    // A defined field that the file lacks makes open throw and leaves the table inactive. The
    // table keeps its own definitions: the five from defineSessions plus Location.
    EXPECT_THROW(missing.open(), DatabaseError);
    EXPECT_FALSE(missing.isActive());
    EXPECT_EQ(missing.fieldCount(), 6);

    ClientDataSet wrongType;
    // A field that exists in the file with another type is refused, even when it is the only
    // definition.
    wrongType.addFieldDef({"Status", vl::FieldType::Text, 5, false});
    wrongType.setFileName(path);
    EXPECT_THROW(wrongType.open(), DatabaseError);

    // Fields of the file that the table does not define are dropped.
    ClientDataSet subset;
    // The size of 2 cuts stored texts on load, so the second indicator "Süß …" comes back as "Sü".
    subset.addFieldDef({"SessionIndicator", vl::FieldType::Text, 2, false});
    subset.setFileName(path);
    subset.open();
    EXPECT_EQ(subset.fieldCount(), 1);
    EXPECT_EQ(column(subset, "SessionIndicator"), QStringList({"S1", QString::fromUtf8("Sü"), "S3"}));
}

TEST(DataSetFiles, ReadOnlyCopyUsesItsOwnIndexesAndRefusesChanges)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("questionnaire.cds");
    {
        ClientDataSet source;
        vltest::defineQuestions(source);
        source.setFileName(path);
        source.createDataSet();
        source.appendRecord({"b", "Zebra", "", "C", ""});
        source.appendRecord({"C", "apple", "", "N", ""});
        source.appendRecord({"a", "Mango", "", "D", ""});
        source.saveToFile();
        source.close();
    }
    // The time and bytes are kept so that the end of the test can show that a read-only open and
    // close changed neither.
    ageFile(path);
    const QDateTime before = mtime(path);
    const QByteArray bytes = vltest::readFile(path);

    ClientDataSet copy;
    // The copy defines only three fields and its own case-insensitive indexes, and these decide
    // its order.
    copy.addFieldDef({"ID", vl::FieldType::AutoInc, 0, false});
    copy.addFieldDef({"QuestionIndicator", vl::FieldType::Text, 20, false});
    copy.addFieldDef({"Question", vl::FieldType::Text, 200, false});
    copy.addIndexDef({"QuestionIndicator_asc", {"QuestionIndicator"}, vl::IndexCaseInsensitive});
    copy.addIndexDef({"Question_asc", {"Question"}, vl::IndexCaseInsensitive});
    copy.setIndexName("Question_asc");
    copy.setReadOnly(true);
    copy.setFileName(path);
    copy.open();
    // Case-insensitive order puts "apple" before "Mango" and "Zebra", and "a" before "b" before
    // "C".
    EXPECT_EQ(column(copy, "Question"), QStringList({"apple", "Mango", "Zebra"}));
    copy.setIndexName("QuestionIndicator_asc");
    EXPECT_EQ(column(copy, "QuestionIndicator"), QStringList({"a", "b", "C"}));

    // Every way to change the table throws, and the table stays in Browse state.
    EXPECT_THROW(copy.append(), DatabaseError);
    EXPECT_THROW(copy.insert(), DatabaseError);
    EXPECT_THROW(copy.edit(), DatabaseError);
    EXPECT_THROW(copy.deleteRecord(), DatabaseError);
    EXPECT_THROW(copy.appendRecord({1}), DatabaseError);
    EXPECT_EQ(copy.state(), ClientDataSet::State::Browse);
    copy.close();
    EXPECT_EQ(mtime(path), before);
    EXPECT_EQ(vltest::readFile(path), bytes);
}

TEST(DataSetFiles, WrittenOnCloseOnlyWhenChanged)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("session.cds");
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.setFileName(path);
    // The appended record makes this new table changed, so close writes it.
    t.createDataSet();
    t.appendRecord({1, "Q0", "gone"});
    t.close();
    ASSERT_TRUE(QFile::exists(path));

    // createDataSet on the same table starts it empty again, and this close writes over the
    // earlier file.
    t.createDataSet();
    t.appendRecord({1, "Q1", "yes"});
    t.close();
    ASSERT_TRUE(QFile::exists(path));

    ageFile(path);
    const QDateTime aged = mtime(path);
    // Reading every Answer changes nothing, so the close must keep the aged time.
    t.open();
    for (t.first(); !t.eof(); t.next())
        (void)t.fieldByName("Answer")->asString();
    t.close();
    EXPECT_EQ(mtime(path), aged);

    t.open();
    t.edit();
    t.fieldByName("Answer")->setAsString("no");
    t.post();
    t.saveToFile(); // written now: the close has nothing left to write
    // The saved file is aged after saveToFile, so any write by the close would move its time.
    ageFile(path);
    const QDateTime saved = mtime(path);
    t.close();
    EXPECT_EQ(mtime(path), saved);

    t.open();
    EXPECT_EQ(t.fieldByName("Answer")->asString(), "no");
    t.first();
    // A delete is a change, so this close rewrites the file and its time moves.
    t.deleteRecord();
    t.close();
    EXPECT_NE(mtime(path), saved);
    t.open();
    // The only record was deleted, so the reopened table is empty.
    EXPECT_TRUE(t.isEmpty());
}

TEST(DataSetFiles, FailedWriteLeavesTheOldFile)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("session.cds");
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.setFileName(path);
    t.createDataSet();
    t.appendRecord({1, "Q1", "old"});
    t.saveToFile();
    const QByteArray old = vltest::readFile(path);
    // 2000 records of 150 characters make the pending write far larger than the 4096-byte limit
    // set below.
    for (int i = 0; i < 2000; ++i)
        t.appendRecord({i, "Q2", QString(150, QLatin1Char('x'))});

    // A file size limit makes the write fail even for a privileged user.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // When a write passes the limit, SIGXFSZ would end the process. With the signal ignored, the
    // write call fails instead and the error reaches the table.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        // The close tries to write the 2001 records and hits the limit.
        t.close();
    } catch (const DatabaseError& e) {
        failed = true;
        EXPECT_TRUE(e.message().startsWith("Cannot write file")) << e.message().toStdString();
    }
    // The limit and the handler are restored before the checks.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(failed);
    EXPECT_TRUE(t.isActive()); // still open, to be written again
    // The file still holds the bytes of the earlier save, so the failed write did not replace it.
    EXPECT_EQ(vltest::readFile(path), old);
    // Without the limit this close writes all 2001 records: the first one plus the 2000 appended.
    t.close();
    t.open();
    EXPECT_EQ(t.recordCount(), 2001);
}

TEST(DataSetFiles, DamagedFilesAreDatabaseErrors)
{
    vltest::TempDir dir;
    const QString good = dir.filePath("good.cds");
    writeSessions(good);
    const QByteArray bytes = vltest::readFile(good);
    // The cases below cut or flip bytes at offsets up to 20 from the start and 30 from the end, so
    // the file must be longer than that.
    ASSERT_GT(bytes.size(), 100);

    // This toggles one bit of a single byte, so the file keeps its size but its content no longer
    // matches.
    auto flipped = [&](qsizetype at) {
        QByteArray b = bytes;
        b[at] = char(b[at] ^ 0x40);
        return b;
    };
    // Each builder below gives a file with one count, length or type that a valid file cannot
    // have. The case names in the table say which.
    const QByteArray hugeName = FileBuilder().magic().u32(1).u32(1).u32(0xFFFFFFF0u).sealed();
    const QByteArray hugeFieldCount = FileBuilder().magic().u32(1).u32(0x7FFFFFFF).sealed();
    const QByteArray hugeRecords = FileBuilder()
                                       .magic()
                                       .u32(1)
                                       .u32(1)
                                       .str("T")
                                       .u8(0)
                                       .u32(10)
                                       .u32(0)
                                       .u64(0x7FFFFFFFull)
                                       .u64(1)
                                       .raw(QByteArray(64, '\0'))
                                       .sealed();
    const QByteArray hugeText = FileBuilder()
                                    .magic()
                                    .u32(1)
                                    .u32(1)
                                    .str("T")
                                    .u8(0)
                                    .u32(10)
                                    .u32(0)
                                    .u64(1)
                                    .u64(1)
                                    .u32(0xFFFFFFFFu)
                                    .raw("abc")
                                    .sealed();
    const QByteArray zeroFieldsManyRecords = FileBuilder().magic().u32(1).u32(0).u32(0).u64(1000000).sealed();
    const QByteArray badType =
        FileBuilder().magic().u32(1).u32(1).str("T").u8(9).u32(0).u32(0).u64(0).u64(0).sealed();
    const QByteArray unknownIndexField = FileBuilder()
                                             .magic()
                                             .u32(1)
                                             .u32(1)
                                             .str("T")
                                             .u8(0)
                                             .u32(5)
                                             .u32(1)
                                             .str("i")
                                             .u32(0)
                                             .u32(1)
                                             .str("X")
                                             .u64(0)
                                             .u64(0)
                                             .sealed();
    // This builds a one-field file whose single record holds value, with next as the stored next
    // auto-increment. Either one can then be put out of range for the given type.
    auto oneNumber = [](vl::FieldType type, quint64 next, quint64 value) {
        return FileBuilder()
            .magic()
            .u32(1)
            .u32(1)
            .str("N")
            .u8(quint8(type))
            .u32(0)
            .u32(0)
            .u64(1)
            .u64(next)
            .u8(0)
            .u64(value)
            .sealed();
    };
    {
        // The same shape with a value in range opens, so the cases below fail on the value alone.
        const QString fine = dir.filePath("fine.cds");
        ASSERT_TRUE(vltest::writeFile(fine, oneNumber(vl::FieldType::Integer, 1, 5)));
        ClientDataSet t;
        t.setFileName(fine);
        t.open();
        // The same shape holding 5 loads and reads back 5.
        EXPECT_EQ(t.fieldByName("N")->asInteger(), 5);
    }
    // Position 0 twice leaves record 2 out of the order. Position 3 is one past the last of three
    // records.
    QByteArray duplicatePosition = integerFile({0, 0, 1});
    QByteArray positionOutOfRange = integerFile({0, 1, 3});
    QByteArray trailing = bytes;
    // One byte is inserted ahead of the last eight, the eight bytes that the "missing check sum"
    // case removes.
    trailing.insert(trailing.size() - 8, "x");

    struct Case
    {
        const char* name;
        QByteArray data;
    };
    // Every case must fail the same way, with the single damage message, whichever part is wrong.
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"magic only", bytes.left(8)},
        {"truncated header", bytes.left(20)},
        {"truncated in the records", bytes.left(bytes.size() / 2)},
        {"missing check sum", bytes.left(bytes.size() - 8)},
        {"flipped byte in a name", flipped(20)},
        {"flipped byte in the records", flipped(bytes.size() - 30)},
        {"wrong magic", FileBuilder().magic("NOTCDSET").u32(1).u32(0).u32(0).u64(0).sealed()},
        {"name longer than the file", hugeName},
        {"field count larger than the file", hugeFieldCount},
        {"record count larger than the file", hugeRecords},
        {"text length larger than the file", hugeText},
        {"records without fields", zeroFieldsManyRecords},
        {"unknown field type", badType},
        {"index over an unknown field", unknownIndexField},
        {"index order repeats a record", duplicatePosition},
        {"index order past the records", positionOutOfRange},
        {"integer beyond 32 bits", oneNumber(vl::FieldType::Integer, 1, 0x10000000000ull)},
        {"small integer beyond 16 bits", oneNumber(vl::FieldType::SmallInt, 1, 40000)},
        {"next auto-increment about to overflow",
         oneNumber(vl::FieldType::AutoInc, 0x7FFFFFFFFFFFFFFFull, 1)},
        {"bytes after the data", trailing},
        {"text file", QByteArray("Grouping;QuestionIndicator;Answer\r\n1;Q1;yes\r\n")},
    };
    // Each case overwrites the same bad.cds before a new table opens it.
    for (const Case& c : cases) {
        const QString path = dir.filePath("bad.cds");
        ASSERT_TRUE(vltest::writeFile(path, c.data));
        ClientDataSet t;
        t.setFileName(path);
        try {
            t.open();
            ADD_FAILURE() << c.name << ": opened";
        } catch (const DatabaseError& e) {
            // The message embeds the path, so the expected text is built from the same path.
            EXPECT_EQ(e.message(), QStringLiteral("Table file \"%1\" is damaged").arg(path)) << c.name;
        }
        // A failed open leaves no fields behind, not even those read from the file before the
        // damage was found.
        EXPECT_FALSE(t.isActive()) << c.name;
        EXPECT_EQ(t.fieldCount(), 0) << c.name;
    }

    // A file that does not exist gets its own message, not the damage one.
    ClientDataSet t;
    t.setFileName(dir.filePath("missing.cds"));
    try {
        t.open();
        ADD_FAILURE() << "missing file opened";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open file \"%1\"").arg(dir.filePath("missing.cds")));
    }

    // The value right after the magic is the format number, as the first-format test reads it at
    // offset 8. This file gives a number the reader must refuse.
    const QByteArray newer = FileBuilder().magic().u32(3).u32(0).u32(0).u64(0).sealed();
    ASSERT_TRUE(vltest::writeFile(dir.filePath("newer.cds"), newer));
    t.setFileName(dir.filePath("newer.cds"));
    EXPECT_THROW(t.open(), DatabaseError);
}

TEST(DataSetFiles, StoredIndexOrderIsUsedOrRebuilt)
{
    // Two stored orders and one absent one are tried. The order {2, 0, 1} would read 2, 3, 1, yet
    // N_asc must still give 1, 2, 3, so a stored order that does not sort is not used as it
    // stands.
    for (const auto& order :
         {std::vector<quint32>{1, 2, 0}, std::vector<quint32>{2, 0, 1}, std::vector<quint32>{}}) {
        ClientDataSet t;
        t.setIndexName("N_asc");
        // loadFromBytes reads the bytes without a file, with N_asc already chosen as the index.
        t.loadFromBytes(integerFile(order));
        EXPECT_EQ(column(t, "N"), QStringList({"1", "2", "3"}));
        t.setIndexName("");
        // With no index name the records come in stored order: 3, 1, 2.
        EXPECT_EQ(column(t, "N"), QStringList({"3", "1", "2"}));
    }
}

TEST(DataSetFiles, UnchangedNewTableWasNeverWritten)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("sessions.cds");
    {
        ClientDataSet t;
        vltest::defineSessions(t);
        t.setFileName(path);
        t.createDataSet();
        t.close();
    }
    ASSERT_TRUE(QFile::exists(path)); // a new empty file, with its definitions
    {
        ClientDataSet t;
        t.setFileName(path);
        t.open();
        EXPECT_TRUE(t.isEmpty());
        // The four stored fields and both indexes were written even though there are no records.
        EXPECT_EQ(t.fieldCount(), 4);
        EXPECT_EQ(t.indexDefs().size(), 2u);
    }

    // "New" over a file that holds records replaces them on disk at close.
    writeSessions(path);
    {
        ClientDataSet t;
        vltest::defineSessions(t);
        t.setFileName(path);
        // createDataSet over a file with three records starts the table empty, and close must
        // write so that the records are gone on disk.
        t.createDataSet();
        t.close();
        t.open();
        EXPECT_TRUE(t.isEmpty());
        t.close();
    }

    // Once written, an unchanged table is not written again.
    ageFile(path);
    const QDateTime aged = mtime(path);
    ClientDataSet t;
    vltest::defineSessions(t);
    t.setFileName(path);
    t.open();
    // Open and close with no change in between must leave the aged time.
    t.close();
    EXPECT_EQ(mtime(path), aged);
}

namespace {

// Sessions-like file: an auto-increment "ID" and a text "Name", one record whose ID is given,
// with the next auto-increment value given.
QByteArray autoIncFile(quint32 id, quint64 next)
{
    FileBuilder b;
    b.magic().u32(1).u32(2);
    b.str("ID").u8(quint8(vl::FieldType::AutoInc)).u32(0);
    b.str("Name").u8(quint8(vl::FieldType::Text)).u32(20);
    b.u32(0).u64(1).u64(next).u64(0);
    b.u8(0).u64(id);
    b.u32(2).raw("S1");
    return b.sealed();
}

} // namespace

TEST(DataSetFiles, AutoIncrementPastItsRangeSavedAFileThatNeverLoaded)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("sessions.cds");
    // The one record has ID 2147483646, and the stored next value is 2147483647, the largest
    // 32-bit signed integer.
    ASSERT_TRUE(vltest::writeFile(path, autoIncFile(2147483646u, 2147483647u)));
    ClientDataSet t;
    t.setFileName(path);
    t.open();
    t.appendRecord({"S2"});
    // This append takes 2147483647, the last value in range.
    EXPECT_EQ(t.fieldByName("ID")->asInteger(), 2147483647);

    // The next post fails as posts do, through the post-error event, and keeps the record.
    int errors = 0;
    QString message;
    // The handler counts the failures and keeps the message. Returning Fail lets post throw after
    // the event has seen the error.
    t.onPostError = [&](ClientDataSet&, const DatabaseError& e) {
        ++errors;
        message = e.message();
        return ClientDataSet::ErrorAction::Fail;
    };
    t.append();
    t.fieldByName("Name")->setAsString("S3");
    EXPECT_THROW(t.post(), DatabaseError);
    EXPECT_EQ(errors, 1);
    // The message names 2147483648, the value one past the range.
    EXPECT_TRUE(message.contains("2147483648")) << message.toStdString();
    // The failed post keeps the record in Insert state with no ID given.
    EXPECT_EQ(t.state(), ClientDataSet::State::Insert);
    EXPECT_TRUE(t.fieldByName("ID")->isNull());
    t.cancel();
    t.onPostError = nullptr;
    // Without the event, appendRecord throws as well and leaves an insert that must be cancelled.
    EXPECT_THROW(t.appendRecord({"S4"}), DatabaseError);
    t.cancel();
    // Close writes the table with S1 and S2.
    t.close();

    // What was written loads again, every record kept.
    t.open();
    EXPECT_EQ(column(t, "Name"), QStringList({"S1", "S2"}));
    EXPECT_EQ(column(t, "ID"), QStringList({"2147483646", "2147483647"}));
}

TEST(DataSetFiles, DuplicateKeysOfAUniqueIndexLoadedAndEveryPostFailed)
{
    vltest::TempDir dir;
    // The file's own unique index holds the key 1 twice.
    FileBuilder b;
    b.magic().u32(1).u32(1).str("N").u8(quint8(vl::FieldType::Integer)).u32(0);
    b.u32(1).str("N_asc").u32(vl::IndexUnique).u32(1).str("N");
    b.u64(2).u64(1);
    b.u8(0).u8(0).u64(1).u64(1);
    b.u8(0);
    const QString own = dir.filePath("own.cds");
    ASSERT_TRUE(vltest::writeFile(own, b.sealed()));

    // A table written without the unique index, opened by one that defines it.
    const QString loose = dir.filePath("loose.cds");
    {
        ClientDataSet w;
        w.addFieldDef({"ID", vl::FieldType::AutoInc, 0, false});
        w.addFieldDef({"SessionIndicator", vl::FieldType::Text, 20, false});
        w.addFieldDef({"Status", vl::FieldType::SmallInt, 0, false});
        w.addFieldDef({"DateStarted", vl::FieldType::Date, 0, false});
        // This index has no unique flag, so the repeated S1 key is accepted when written.
        w.addIndexDef({"SessionIndicator_asc", {"SessionIndicator"}, 0});
        w.setFileName(loose);
        w.createDataSet();
        w.appendRecord({"S1", 1, QVariant()});
        w.appendRecord({"S2", 1, QVariant()});
        w.appendRecord({"S1", 2, QVariant()});
        w.close();
    }
    {
        ClientDataSet t;
        t.setFileName(loose);
        t.open(); // not unique by its own definitions
        EXPECT_EQ(t.recordCount(), 3);
    }

    // With false, the test opens own.cds under the file's unique N_asc. With true, it opens
    // loose.cds under the session definitions, whose SessionIndicator_asc rejects the repeated S1
    // where the written index allowed it.
    for (const bool ownDefinitions : {false, true}) {
        SCOPED_TRACE(ownDefinitions);
        const QString path = ownDefinitions ? loose : own;
        ClientDataSet t;
        if (ownDefinitions)
            vltest::defineSessions(t);
        t.setFileName(path);
        t.setIndexName(ownDefinitions ? "SessionIndicator_asc" : "N_asc");
        try {
            t.open();
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Table file \"%1\" is damaged").arg(path));
        }
        EXPECT_FALSE(t.isActive());
        // After the failure, a table with its own definitions keeps its five fields and two
        // indexes, while one that took them from the file keeps none.
        EXPECT_EQ(t.fieldCount(), ownDefinitions ? 5 : 0);
        EXPECT_EQ(t.indexDefs().size(), ownDefinitions ? 2u : 0u);
    }
}

TEST(DataSetFiles, FilesOfTheFirstFormatStillLoad)
{
    // Format 1: a length and the bytes per text value, 64-bit numbers with a null flag each.
    FileBuilder b;
    b.magic().u32(1).u32(2);
    b.str("Name").u8(quint8(vl::FieldType::Text)).u32(3);
    b.str("N").u8(quint8(vl::FieldType::Integer)).u32(0);
    b.u32(1).str("Name_asc").u32(0).u32(1).str("Name");
    b.u64(4).u64(0).u64(0);
    b.u32(3).u32(0).u32(5).u32(3).raw("yes").raw("").raw("Köln").raw("yes");
    b.u8(0).u8(1).u8(0).u8(0).u64(7).u64(0).u64(quint64(-3)).u64(7);
    b.u8(1).u32(1).u32(2).u32(0).u32(3);
    vltest::TempDir dir;
    const QString path = dir.filePath("old.cds");
    ASSERT_TRUE(vltest::writeFile(path, b.sealed()));

    ClientDataSet t;
    t.setFileName(path);
    t.setIndexName("Name_asc");
    t.open();
    // Name has size 3, so "Köln" reads as "Köl", and the empty text sorts first under Name_asc.
    EXPECT_EQ(column(t, "Name"), QStringList({"", QString::fromUtf8("Köl"), "yes", "yes"}));
    // N follows the Name order, and its null reads as an empty string.
    EXPECT_EQ(column(t, "N"), QStringList({"", "-3", "7", "7"}));
    // A bookmark taken now is valid for this load.
    const auto mark = t.bookmark();
    EXPECT_TRUE(t.bookmarkValid(mark));

    // A change writes the current format, which reads back the same.
    t.edit();
    t.fieldByName("N")->setAsInteger(8);
    t.post();
    t.close();
    // Offset 8, right after the magic, holds the format number, and the rewrite must carry the
    // current one.
    EXPECT_EQ(qFromLittleEndian<quint32>(vltest::readFile(path).constData() + 8),
              vl::datasetfile::FormatVersion);
    t.open();
    EXPECT_FALSE(t.bookmarkValid(mark)); // another load, other records
    EXPECT_EQ(column(t, "Name"), QStringList({"", QString::fromUtf8("Köl"), "yes", "yes"}));
    EXPECT_EQ(column(t, "N"), QStringList({"8", "-3", "7", "7"}));
}

TEST(DataSetFiles, FileLargerThanTheWriteBufferReadsBackAndFailsWholeWhenCutOff)
{
    // The file is written in pieces of a fixed size: a table of several pieces, a text longer
    // than a piece, records out of slot order (deleted and inserted ones) must read back as
    // they were, and a write that fails after the first pieces must leave the old file.
    vltest::TempDir dir;
    const QString path = dir.filePath("large.cds");
    ClientDataSet t;
    t.addFieldDef({"Text", vl::FieldType::Text, 0, false});
    t.addFieldDef({"N", vl::FieldType::Integer, 0, false});
    t.addFieldDef({"D", vl::FieldType::Date, 0, false});
    t.addIndexDef({"N_desc", {"N"}, vl::IndexDescending});
    t.addIndexDef({"Text_ci", {"Text", "N"}, vl::IndexCaseInsensitive});
    t.setFileName(path);
    t.createDataSet();
    const QString huge(700000, QChar(0xE9)); // 1.4 MB in UTF-8
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80 and more");
    // Record 777 gets the huge text, every fifth N is null, and the dates cycle over 400 days.
    // Record 777 keeps N 777, which the key search below checks.
    for (int i = 0; i < 60000; ++i)
        t.appendRecord({i == 777 ? huge : (i % 3 ? QString::number(i % 1000) : emoji),
                        i % 5 ? QVariant(i) : QVariant(), QDate(2000, 1, 1).addDays(i % 400)});
    // Inserting at record 10 puts a record out of slot order.
    t.setRecNo(10);
    t.insert();
    t.fieldByName("Text")->setAsString("inserted");
    t.post();
    for (int i = 0; i < 50; ++i) {
        // The deletes fall at record numbers 100, 103 up to 247, each counted after the earlier
        // deletes have shifted the rest.
        t.setRecNo(100 + i * 3);
        t.deleteRecord();
    }
    // The expected columns are read in the table's current order before saving.
    const QStringList texts = column(t, "Text");
    const QStringList numbers = column(t, "N");
    const QStringList dates = column(t, "D");
    t.saveToFile();
    const QByteArray written = vltest::readFile(path);
    // 2 << 20 is 2 MiB, at least two of the 1 MiB pieces that the limit below implies.
    EXPECT_GT(written.size(), 2 << 20);

    ClientDataSet back;
    back.setFileName(path);
    back.open();
    EXPECT_EQ(column(back, "Text"), texts);
    EXPECT_EQ(column(back, "N"), numbers);
    EXPECT_EQ(column(back, "D"), dates);
    // Written again without a change, the same bytes.
    back.saveToFile(dir.filePath("again.cds"));
    // Saving the loaded table without a change gives exactly the same bytes.
    EXPECT_EQ(vltest::readFile(dir.filePath("again.cds")), written);
    back.setIndexName("Text_ci");
    // Text_ci ignores case, so the upper-cased 700000-character key finds record 777, whose N is
    // 777.
    EXPECT_TRUE(back.findKey({huge.toUpper()}));
    EXPECT_EQ(back.fieldByName("N")->asInteger(), 777);

    // One edit makes t changed again, so the next save has to write.
    t.edit();
    t.fieldByName("Text")->setAsString("changed");
    t.post();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 3 << 19 is 1572864 bytes.
    small.rlim_cur = 3 << 19; // one and a half pieces
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The save fails part way, after one full piece has been written.
    EXPECT_THROW(t.saveToFile(), DatabaseError);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    // The file still holds the bytes of the earlier save.
    EXPECT_EQ(vltest::readFile(path), written);
}
