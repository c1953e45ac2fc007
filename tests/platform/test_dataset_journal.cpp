// The journal of a table file: changes synced one by one reach the disk without the whole table
// being written, every opener of the file sees them, and a close folds them into the file. A
// journal that no longer fits its file, or whose tail a power cut tore, never puts a record in
// twice or a half-written one in at all.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/dataset/clientdataset.h"
#include "test_dataset_support.h"
#include "tests/support/testsupport.h"

using vl::ClientDataSet;

namespace {

class Journal : public ::testing::Test
{
protected:
    vltest::TempDir dir;
    QString path = dir.filePath("session.cds");
    QString journal = path + ".journal";

    // A session's answers on disk, written whole.
    void writeAnswers(const QList<QVariantList>& rows)
    {
        ClientDataSet t;
        vltest::defineAnswers(t);
        t.setFileName(path);
        t.createDataSet();
        for (const QVariantList& row : rows)
            t.appendRecord(row);
        t.close();
    }

    // Opens the file the way every reader does; the table is read-only unless `writable`.
    void openOn(ClientDataSet& t, bool writable = false)
    {
        vltest::defineAnswers(t);
        t.setReadOnly(!writable);
        t.setFileName(path);
        t.open();
    }

    // What the disk holds now, "grouping|question|answer" in file order.
    QStringList onDisk()
    {
        ClientDataSet t;
        openOn(t);
        QStringList rows;
        for (t.first(); !t.eof(); t.next())
            rows << t.fieldByName("Grouping")->asString() + "|" +
                        t.fieldByName("QuestionIndicator")->asString() + "|" +
                        t.fieldByName("Answer")->asString();
        return rows;
    }

    // Leaves a table the way a killed program does: nothing more reaches the disk.
    static void crash(ClientDataSet& t)
    {
        t.setFileName(QString());
        t.close();
    }

    static void append(ClientDataSet& t, int grouping, const QString& question, const QString& answer)
    {
        t.appendRecord({grouping, question, answer});
        t.syncChanges();
    }
};

TEST_F(Journal, SyncedChangesAreOnDiskBeforeTheCloseAndTheCloseFoldsThemIn)
{
    writeAnswers({{0, "Q1", "a"}, {0, "Q2", "b"}, {0, "Q3", "c"}});
    const QByteArray before = vltest::readFile(path);
    ClientDataSet t;
    openOn(t, true);
    append(t, 1, "Q1", "d");
    t.first(); // file order: on "a"
    t.next();
    t.edit();
    t.fieldByName("Answer")->setAsString("B");
    t.post();
    t.syncChanges();
    t.next();
    t.insert(); // before "c"
    t.fieldByName("Grouping")->setAsInteger(0);
    t.fieldByName("QuestionIndicator")->setAsString("Q9");
    t.fieldByName("Answer")->setAsString("before c");
    t.post();
    t.syncChanges();
    t.first();
    t.deleteRecord();
    t.syncChanges();

    const QStringList expected{"0|Q2|B", "0|Q9|before c", "0|Q3|c", "1|Q1|d"};
    EXPECT_EQ(vltest::readFile(path), before); // the table file itself is untouched
    EXPECT_TRUE(QFileInfo(journal).isFile());
    EXPECT_EQ(onDisk(), expected);

    t.close();
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(onDisk(), expected);
}

TEST_F(Journal, AKilledProgramsSyncedChangesAreReplayedAndFoldedInByTheNextWriter)
{
    writeAnswers({{0, "Q1", "a"}});
    {
        ClientDataSet t;
        openOn(t, true);
        append(t, 0, "Q2", "b");
        crash(t);
    }
    ClientDataSet t;
    openOn(t, true);
    EXPECT_TRUE(t.hasChangedData());
    EXPECT_EQ(vltest::scan(t, "Answer"), (QStringList{"a", "b"}));
    append(t, 0, "Q3", "c");
    t.close();
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(onDisk(), (QStringList{"0|Q1|a", "0|Q2|b", "0|Q3|c"}));
}

TEST_F(Journal, AStaleJournalLeftAfterTheRenameIsIgnoredAndRemoved)
{
    writeAnswers({{0, "Q1", "a"}});
    ClientDataSet t;
    openOn(t, true);
    append(t, 0, "Q2", "b");
    const QByteArray left = vltest::readFile(journal);
    ASSERT_FALSE(left.isEmpty());
    t.close();
    // A program killed after the new file took the old one's name, before the journal went.
    ASSERT_TRUE(vltest::writeFile(journal, left));

    EXPECT_EQ(onDisk(), (QStringList{"0|Q1|a", "0|Q2|b"}));
    EXPECT_FALSE(QFileInfo::exists(journal));
}

TEST_F(Journal, ATornLastEntryIsDroppedAndTheEntriesBeforeItKept)
{
    // What a power cut in the middle of the second append may leave, by the bytes of the
    // journal up to the first entry (`whole`) and up to the second (`both`).
    struct Damage
    {
        const char* what;
        std::function<void(QByteArray&, qsizetype whole, qsizetype both)> apply;
    };
    const Damage cases[] = {
        {"its length only", [](QByteArray& bytes, qsizetype whole, qsizetype) { bytes.truncate(whole + 4); }},
        {"one byte short", [](QByteArray& bytes, qsizetype, qsizetype both) { bytes.truncate(both - 1); }},
        {"a byte changed", [](QByteArray& bytes, qsizetype whole, qsizetype) { bytes[whole + 12] ^= 0x20; }},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.what);
        writeAnswers({{0, "Q1", "a"}});
        qsizetype whole = 0;
        {
            ClientDataSet t;
            openOn(t, true);
            append(t, 0, "Q2", "b");
            whole = QFileInfo(journal).size();
            append(t, 0, "Q3", "c");
            crash(t);
        }
        QByteArray bytes = vltest::readFile(journal);
        damage.apply(bytes, whole, bytes.size());
        ASSERT_TRUE(vltest::writeFile(journal, bytes));
        EXPECT_EQ(onDisk(), (QStringList{"0|Q1|a", "0|Q2|b"}));

        // The next change goes where the torn one began, so the journal reads whole again.
        {
            ClientDataSet t;
            openOn(t, true);
            append(t, 0, "Q4", "d");
            crash(t);
        }
        EXPECT_EQ(onDisk(), (QStringList{"0|Q1|a", "0|Q2|b", "0|Q4|d"}));
        ASSERT_TRUE(QFile::remove(journal));
    }
}

TEST_F(Journal, AJournalOfOtherFieldsOrOfNoKnownShapeIsNeverReplayed)
{
    writeAnswers({{0, "Q1", "a"}});
    {
        // The same bytes under another table of other fields.
        ClientDataSet sessions;
        vltest::defineSessions(sessions);
        sessions.setFileName(dir.filePath("sessions.cds"));
        sessions.createDataSet();
        sessions.appendRecord({"S1", 1, QDate(2020, 1, 1)});
        sessions.close();
        ASSERT_TRUE(QFile::copy(dir.filePath("sessions.cds"), path + ".other"));
        ClientDataSet t;
        t.setFileName(dir.filePath("sessions.cds"));
        t.open();
        t.appendRecord({"S2", 1, QDate(2020, 1, 2)});
        t.syncChanges();
        crash(t);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::rename(path + ".other", path));
        ASSERT_TRUE(QFile::rename(dir.filePath("sessions.cds.journal"), journal));
    }
    ClientDataSet t;
    vltest::defineSessions(t);
    t.setReadOnly(true);
    t.setFileName(path);
    t.open(); // the same file, with its own journal: replayed
    EXPECT_EQ(vltest::scan(t, "SessionIndicator"), (QStringList{"S1", "S2"}));
    t.close();

    for (const QByteArray& garbage : {QByteArray(), QByteArray("VLJOURNL"), QByteArray(5000, '\xff')}) {
        writeAnswers({{0, "Q1", "a"}});
        ASSERT_TRUE(vltest::writeFile(journal, garbage));
        EXPECT_EQ(onDisk(), QStringList{"0|Q1|a"});
        EXPECT_FALSE(QFileInfo::exists(journal));
    }
}

TEST_F(Journal, AReplayedInsertKeepsTheAutoIncrementAndTheUniqueKeys)
{
    const QString file = dir.filePath("sessions.cds");
    {
        ClientDataSet t;
        vltest::defineSessions(t);
        t.setFileName(file);
        t.createDataSet();
        t.appendRecord({"S1", 1, QDate(2020, 1, 1)});
        t.appendRecord({"S2", 1, QDate(2020, 1, 2)});
        t.close();
    }
    {
        ClientDataSet t;
        vltest::defineSessions(t);
        t.setFileName(file);
        t.open();
        t.appendRecord({"S3", 2, QDate(2020, 1, 3)});
        t.syncChanges();
        t.setIndexName("SessionIndicator_asc");
        ASSERT_TRUE(t.findKey({"S3"}));
        t.deleteRecord();
        t.appendRecord({"S4", 0, QVariant()});
        t.syncChanges();
        crash(t);
    }
    ClientDataSet t;
    vltest::defineSessions(t);
    t.setFileName(file);
    t.open();
    EXPECT_EQ(vltest::scan(t, "SessionIndicator"), (QStringList{"S1", "S2", "S4"}));
    EXPECT_EQ(vltest::scan(t, "ID"), (QStringList{"1", "2", "4"}));
    t.appendRecord({"S5", 0, QVariant()});
    t.last();
    EXPECT_EQ(t.fieldByName("ID")->asString(), "5");
    t.append();
    t.fieldByName("SessionIndicator")->setAsString("S4");
    EXPECT_THROW(t.post(), vl::DatabaseError);
    t.cancel();
    t.close();
}

TEST_F(Journal, ATableWithoutAFileIsWrittenWholeAtItsFirstSyncAndJournalledAfter)
{
    ClientDataSet t;
    vltest::defineAnswers(t);
    t.setFileName(path);
    t.createDataSet(ClientDataSet::Creation::MissingFile);
    append(t, 0, "Q1", "a");
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_FALSE(QFileInfo::exists(journal));
    append(t, 0, "Q2", "b");
    EXPECT_TRUE(QFileInfo(journal).isFile());
    crash(t);
    EXPECT_EQ(onDisk(), (QStringList{"0|Q1|a", "0|Q2|b"}));
}

TEST_F(Journal, BulkChangesWithoutSyncsAreWrittenWholeAtTheNextSync)
{
    writeAnswers({{0, "Q1", "a"}});
    ClientDataSet t;
    openOn(t, true);
    for (int i = 0; i < 40000; ++i)
        t.appendRecord({1, "Q2", QString::number(i)});
    append(t, 2, "Q3", "last");
    EXPECT_FALSE(QFileInfo::exists(journal));
    crash(t);
    const QStringList rows = onDisk();
    ASSERT_EQ(rows.size(), 40002);
    EXPECT_EQ(rows.back(), "2|Q3|last");
}

TEST_F(Journal, DiscardingChangesLeavesTheFileAsItWasAndNoJournal)
{
    writeAnswers({{0, "Q1", "a"}});
    ClientDataSet t;
    openOn(t, true);
    append(t, 0, "Q2", "b");
    t.discardChanges();
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(onDisk(), QStringList{"0|Q1|a"});
}

TEST_F(Journal, AFailedSyncIsReportedAndTheChangeKeptForTheNextOne)
{
    writeAnswers({{0, "Q1", "a"}});
    ASSERT_TRUE(QDir().mkdir(journal)); // nothing can be written at the journal's name
    ClientDataSet t;
    openOn(t, true);
    t.appendRecord({0, "Q2", "b"});
    EXPECT_THROW(t.syncChanges(), vl::DatabaseError);
    ASSERT_TRUE(QDir().rmdir(journal));
    t.syncChanges();
    crash(t);
    EXPECT_EQ(onDisk(), (QStringList{"0|Q1|a", "0|Q2|b"}));
}

TEST_F(Journal, ATableMadeForAMissingFileIsWrittenOnlyAfterAChangeANewOneAlways)
{
    {
        ClientDataSet t;
        vltest::defineAnswers(t);
        t.setFileName(path);
        t.createDataSet(ClientDataSet::Creation::MissingFile);
        t.close();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    {
        ClientDataSet t;
        vltest::defineAnswers(t);
        t.setFileName(path);
        t.createDataSet(ClientDataSet::Creation::MissingFile);
        t.appendRecord({0, "Q1", "a"});
        t.close();
    }
    EXPECT_EQ(onDisk(), QStringList{"0|Q1|a"});
    {
        ClientDataSet t;
        vltest::defineAnswers(t);
        t.setFileName(path);
        t.createDataSet(ClientDataSet::Creation::NewFile);
        t.close();
    }
    EXPECT_TRUE(onDisk().isEmpty());
}

} // namespace
