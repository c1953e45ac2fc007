// The journal of a table file: changes synced one by one reach the disk without the whole table
// being written, every opener of the file sees them, and a close folds them into the file. A
// journal that no longer fits its file, or whose tail a power cut tore, never puts a record in
// twice or a half-written one in at all.
#include <cerrno>
#include <functional>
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

    // "0|Q0|a" in the file, then ten answers of the same size accepted one by one ("k|Qk|a0k")
    // by a program that was killed after them. Returns where each entry of the journal begins,
    // and where the journal ends.
    std::vector<qsizetype> tenAcceptedAnswers()
    {
        QFile::remove(journal);
        writeAnswers({{0, "Q0", "a"}});
        ClientDataSet t;
        openOn(t, true);
        std::vector<qsizetype> ends;
        for (int k = 1; k <= 10; ++k) {
            append(t, k, QStringLiteral("Q%1").arg(k % 10),
                   QStringLiteral("a%1").arg(k, 2, 10, QLatin1Char('0')));
            ends.push_back(QFileInfo(journal).size());
        }
        crash(t);
        std::vector<qsizetype> starts{ends[0] - (ends[1] - ends[0])};
        starts.insert(starts.end(), ends.begin(), ends.end());
        return starts;
    }

    // The rows of the file and of the first `count` of those ten answers.
    static QStringList firstAnswers(int count)
    {
        QStringList rows{"0|Q0|a"};
        for (int k = 1; k <= count; ++k)
            rows << QStringLiteral("%1|Q%2|a%3").arg(k).arg(k % 10).arg(k, 2, 10, QLatin1Char('0'));
        return rows;
    }

    // The journals kept aside beside the table, by their full paths.
    QStringList keptAside() const
    {
        QStringList paths;
        for (const QString& name : QDir(dir.path()).entryList({"session.cds.journal.damaged-*"}, QDir::Files))
            paths << dir.filePath(name);
        return paths;
    }

    void removeKeptAside()
    {
        for (const QString& path : keptAside())
            QFile::remove(path);
    }

    // What the table engine tells the program of damaged journals while the test runs.
    std::vector<vl::JournalDamage> reports;
    vl::JournalDamageReporter previousReporter;

    void SetUp() override
    {
        previousReporter = ClientDataSet::setJournalDamageReporter(
            [this](const vl::JournalDamage& damage) { reports.push_back(damage); });
    }
    void TearDown() override { ClientDataSet::setJournalDamageReporter(std::move(previousReporter)); }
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

TEST_F(Journal, AStaleJournalLeftAfterTheRenameIsIgnoredAndRemovedByTheNextWriter)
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
    EXPECT_EQ(vltest::readFile(journal), left); // a reader cannot tell it from a newer file's
    ClientDataSet writer;
    openOn(writer, true);
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_FALSE(writer.hasChangedData());
    writer.close();
    EXPECT_EQ(onDisk(), (QStringList{"0|Q1|a", "0|Q2|b"}));
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(keptAside().isEmpty());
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

    // A reader leaves each as it is. A writer removes what cannot have held an accepted change
    // (the first append writes the header and its entries at once: cut short inside the header,
    // or zeros where none of it reached the disk) and keeps the rest.
    struct Garbage
    {
        QByteArray bytes;
        bool kept;
    };
    for (const Garbage& garbage :
         {Garbage{QByteArray(), false}, Garbage{"VLJOURNL", false}, Garbage{QByteArray(300, '\0'), false},
          Garbage{QByteArray(5000, '\xff'), true}}) {
        SCOPED_TRACE(garbage.bytes.left(8).toStdString());
        writeAnswers({{0, "Q1", "a"}});
        ASSERT_TRUE(vltest::writeFile(journal, garbage.bytes));
        EXPECT_EQ(onDisk(), QStringList{"0|Q1|a"});
        EXPECT_EQ(vltest::readFile(journal), garbage.bytes);
        ClientDataSet writer;
        openOn(writer, true);
        EXPECT_EQ(vltest::scan(writer, "Answer"), QStringList{"a"});
        writer.close();
        EXPECT_FALSE(QFileInfo::exists(journal));
        const QStringList kept = keptAside();
        ASSERT_EQ(kept.size(), garbage.kept ? 1 : 0);
        ASSERT_EQ(reports.size(), garbage.kept ? 1u : 0u);
        if (garbage.kept) {
            EXPECT_EQ(vltest::readFile(kept[0]), garbage.bytes);
            EXPECT_EQ(reports[0].keptAs, kept[0]);
            EXPECT_EQ(reports[0].applied, 0);
        }
        removeKeptAside();
        reports.clear();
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

TEST_F(Journal, AReadOnlyOpenLeavesEveryJournalByteForByte)
{
    struct Case
    {
        const char* what;
        std::function<void(QByteArray&, const std::vector<qsizetype>& starts)> damage;
        QStringList rows;
    };
    const Case cases[] = {
        {"a writer's live journal", [](QByteArray&, const std::vector<qsizetype>&) {}, firstAnswers(10)},
        {"one flipped bit in its header",
         [](QByteArray& bytes, const std::vector<qsizetype>&) { bytes[20] = char(bytes[20] ^ 0x04); },
         firstAnswers(0)},
        {"a changed byte inside entry 5 of 10",
         [](QByteArray& bytes, const std::vector<qsizetype>& starts) { bytes[starts[4] + 30] ^= 0x40; },
         firstAnswers(4)},
        {"cut short inside its header",
         [](QByteArray& bytes, const std::vector<qsizetype>&) { bytes.truncate(20); }, firstAnswers(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<qsizetype> starts = tenAcceptedAnswers();
        QByteArray bytes = vltest::readFile(journal);
        c.damage(bytes, starts);
        ASSERT_TRUE(vltest::writeFile(journal, bytes));
        EXPECT_EQ(onDisk(), c.rows);
        EXPECT_EQ(vltest::readFile(journal), bytes);
        EXPECT_TRUE(keptAside().isEmpty());
        EXPECT_TRUE(reports.empty());
    }

    // A reader that loaded the file as it was before a writer wrote it again and started a new
    // journal on it: the journal is not for the file it read, and still the writer's.
    writeAnswers({{0, "Q0", "a"}});
    const QByteArray older = vltest::readFile(path);
    {
        ClientDataSet t;
        openOn(t, true);
        append(t, 1, "Q1", "written");
        t.close();
        t.open();
        append(t, 2, "Q2", "journalled");
        crash(t);
    }
    const QByteArray live = vltest::readFile(journal);
    const QByteArray newer = vltest::readFile(path);
    ASSERT_TRUE(vltest::writeFile(path, older));
    EXPECT_EQ(onDisk(), QStringList{"0|Q0|a"});
    EXPECT_EQ(vltest::readFile(journal), live);
    ASSERT_TRUE(vltest::writeFile(path, newer));
    EXPECT_EQ(onDisk(), (QStringList{"0|Q0|a", "1|Q1|written", "2|Q2|journalled"}));
}

TEST_F(Journal, AWriterKeepsADamagedJournalAsideAndAppliesTheEntriesBeforeTheDamage)
{
    struct Case
    {
        const char* what;
        int entry;        // the damaged one, from 1
        qsizetype offset; // of the changed byte in it; from its end when negative
        int applied;
        int unread;
    };
    const Case cases[] = {
        {"a byte of an answer in entry 5 of 10", 5, 30, 4, 6},
        {"a byte of the length of entry 5 of 10", 5, 2, 4, 6},
        {"a byte of the check sum of entry 5 of 10", 5, -3, 4, 6},
        {"a byte of an answer in the last entry", 10, 30, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<qsizetype> starts = tenAcceptedAnswers();
        QByteArray bytes = vltest::readFile(journal);
        const qsizetype start = starts[std::size_t(c.entry - 1)];
        const qsizetype at = c.offset >= 0 ? start + c.offset : starts[std::size_t(c.entry)] + c.offset;
        bytes[at] = char(bytes[at] ^ 0x40);
        ASSERT_TRUE(vltest::writeFile(journal, bytes));

        {
            ClientDataSet t;
            openOn(t, true);
            EXPECT_EQ(vltest::scan(t, "Answer").size(), c.applied + 1);
            EXPECT_TRUE(t.hasChangedData());
            const QStringList kept = keptAside();
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(vltest::readFile(kept[0]), bytes); // renamed, never cut
            // The entries applied go on in a fresh journal, which the next change extends.
            EXPECT_EQ(vltest::readFile(journal), bytes.left(start));
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].table, path);
            EXPECT_EQ(reports[0].journal, journal);
            EXPECT_EQ(reports[0].keptAs, kept[0]);
            EXPECT_EQ(reports[0].applied, c.applied);
            EXPECT_EQ(reports[0].unread, c.unread);
            append(t, 11, "Q1", "after");
            crash(t);
        }
        EXPECT_EQ(onDisk(), firstAnswers(c.applied) << "11|Q1|after");
        {
            ClientDataSet t;
            openOn(t, true);
            t.close();
        }
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(onDisk(), firstAnswers(c.applied) << "11|Q1|after");
        ASSERT_EQ(keptAside().size(), 1);
        EXPECT_EQ(vltest::readFile(keptAside()[0]), bytes);
        EXPECT_EQ(reports.size(), 1u);
        removeKeptAside();
        reports.clear();
    }
}

TEST_F(Journal, AWriterKeepsAJournalWhoseHeaderDoesNotFitAsideWhole)
{
    tenAcceptedAnswers();
    QByteArray bytes = vltest::readFile(journal);
    bytes[20] = char(bytes[20] ^ 0x04);
    ASSERT_TRUE(vltest::writeFile(journal, bytes));
    {
        ClientDataSet t;
        openOn(t, true);
        EXPECT_EQ(vltest::scan(t, "Answer"), QStringList{"a"});
        EXPECT_FALSE(t.hasChangedData());
        EXPECT_FALSE(QFileInfo::exists(journal));
        ASSERT_EQ(keptAside().size(), 1);
        EXPECT_EQ(vltest::readFile(keptAside()[0]), bytes);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].applied, 0);
        EXPECT_EQ(reports[0].unread, 10);
        append(t, 11, "Q1", "after");
        crash(t);
    }
    EXPECT_EQ(onDisk(), (QStringList{"0|Q0|a", "11|Q1|after"}));
}

TEST_F(Journal, ATornTailIsNoDamage)
{
    // What a crash in the middle of the last append leaves: that change was never reported as
    // done, so nothing accepted is lost and nothing is kept aside or said.
    struct Case
    {
        const char* what;
        std::function<void(QByteArray&, qsizetype last)> tear;
    };
    const Case cases[] = {
        {"its length only", [](QByteArray& bytes, qsizetype last) { bytes.truncate(last + 4); }},
        {"one byte short", [](QByteArray& bytes, qsizetype) { bytes.chop(1); }},
        {"zeros where its bytes never reached the disk",
         [](QByteArray& bytes, qsizetype last) {
             bytes.replace(last, bytes.size() - last, QByteArray(bytes.size() - last, '\0'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<qsizetype> starts = tenAcceptedAnswers();
        QByteArray bytes = vltest::readFile(journal);
        c.tear(bytes, starts[9]);
        ASSERT_TRUE(vltest::writeFile(journal, bytes));
        {
            ClientDataSet t;
            openOn(t, true);
            EXPECT_EQ(vltest::scan(t, "Answer").size(), 10);
            append(t, 11, "Q1", "after");
            crash(t);
        }
        EXPECT_EQ(onDisk(), firstAnswers(9) << "11|Q1|after");
        EXPECT_TRUE(keptAside().isEmpty());
        EXPECT_TRUE(reports.empty());
    }
}

TEST_F(Journal, AWriterThatCannotKeepADamagedJournalAsideDoesNotOpenAndLeavesIt)
{
    const std::vector<qsizetype> starts = tenAcceptedAnswers();
    QByteArray bytes = vltest::readFile(journal);
    bytes[starts[4] + 30] ^= 0x40;
    ASSERT_TRUE(vltest::writeFile(journal, bytes));
    ASSERT_TRUE(QDir().mkdir(journal + ".new")); // where the entries before the damage would go on

    ClientDataSet t;
    EXPECT_THROW(openOn(t, true), vl::DatabaseError);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(vltest::readFile(journal), bytes);
    EXPECT_TRUE(keptAside().isEmpty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].keptAs.isEmpty());
    EXPECT_EQ(reports[0].reason, qt_error_string(EISDIR));
    EXPECT_EQ(reports[0].unread, 6);

    ASSERT_TRUE(QDir().rmdir(journal + ".new"));
    t.open();
    EXPECT_EQ(vltest::scan(t, "Answer").size(), 5);
    EXPECT_EQ(keptAside().size(), 1);
    t.close();
}

} // namespace
