// Opening table files that are not what their names promise: a pipe, a device, a file far
// larger than its header allows, a header whose counts the file cannot hold. Each open runs in
// a child process with a time limit, so a fault fails its test instead of hanging the suite.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datasetfile.h"
#include "test_dataset_support.h"
#include "tests/support/boundedrun.h"
#include "tests/support/testsupport.h"

using vl::ClientDataSet;
using vl::DatabaseError;

namespace {

constexpr std::chrono::seconds Limit{5};

// What opening the file gives: the table's record count, or the engine's message.
std::optional<std::string> openOutcome(const QString& path)
{
    return vltest::outcomeWithin(Limit, [&] {
        ClientDataSet t;
        t.setFileName(path);
        try {
            t.open();
            return "opened with " + std::to_string(t.recordCount()) + " records";
        } catch (const DatabaseError& e) {
            return e.message().toStdString();
        }
    });
}

std::string cannotOpen(const QString& path)
{
    return QStringLiteral("Cannot open file \"%1\"").arg(path).toStdString();
}

std::string damaged(const QString& path)
{
    return QStringLiteral("Table file \"%1\" is damaged").arg(path).toStdString();
}

void writeSessions(const QString& path, int records)
{
    ClientDataSet t;
    vltest::defineSessions(t);
    t.setFileName(path);
    t.createDataSet();
    for (int i = 0; i < records; ++i)
        t.appendRecord({QStringLiteral("S%1").arg(i), i % 4, QDate(2020, 1, 1).addDays(i)});
    t.close();
}

TEST(DataSetOpen, PipeNamedAsATableFileBlockedTheOpen)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("questionnaire.cds");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(openOutcome(path), cannotOpen(path));
}

TEST(DataSetOpen, LinkToADeviceWasReadUntilMemoryRanOut)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("sessions.cds");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
    EXPECT_EQ(openOutcome(path), cannotOpen(path));
    // A folder is no table file either.
    EXPECT_EQ(openOutcome(dir.path()), cannotOpen(dir.path()));
}

// A regular file whose size its header's counts cannot account for (here a session table of
// three records followed by a hole of 64 GiB) is damaged, and is refused before it is taken
// into memory.
TEST(DataSetOpen, FileFarLargerThanItsHeaderAllowsWasTakenIntoMemory)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("sessions.cds");
    writeSessions(path, 3);
    ASSERT_EQ(openOutcome(path), std::string("opened with 3 records"));
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.resize(qint64(64) << 30))
        GTEST_SKIP() << "no sparse file of 64 GiB here";
    file.close();
    EXPECT_EQ(openOutcome(path), damaged(path));
}

TEST(DataSetOpen, HeaderCountsTheFileCannotHoldAreDamaged)
{
    vltest::TempDir dir;
    // Two numbers take eight bytes a record: 40 records need more than the 200 bytes given.
    const QByteArray records = vltest::FileBuilder()
                                   .magic()
                                   .u32(2)
                                   .u32(2)
                                   .str("A")
                                   .u8(quint8(vl::FieldType::Integer))
                                   .u32(0)
                                   .str("B")
                                   .u8(quint8(vl::FieldType::Integer))
                                   .u32(0)
                                   .u32(0)
                                   .u64(40)
                                   .raw(QByteArray(200, '\0'))
                                   .sealed();
    // Three distinct values for one record.
    const QByteArray values = vltest::FileBuilder()
                                  .magic()
                                  .u32(2)
                                  .u32(1)
                                  .str("T")
                                  .u8(quint8(vl::FieldType::Text))
                                  .u32(10)
                                  .u32(0)
                                  .u64(1)
                                  .u64(1)
                                  .u32(3)
                                  .u32(1)
                                  .u32(1)
                                  .u32(1)
                                  .raw("abc")
                                  .u8(1)
                                  .sealed();
    // A header of a few records before a megabyte: the file is read in pieces, the header first.
    QByteArray beyond = vltest::FileBuilder()
                            .magic()
                            .u32(2)
                            .u32(1)
                            .str("T")
                            .u8(quint8(vl::FieldType::Text))
                            .u32(10)
                            .u32(0)
                            .u64(3)
                            .u64(1)
                            .raw(QByteArray(1 << 20, 'x'))
                            .sealed();
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"records.cds", records}, {"values.cds", values}, {"beyond.cds", beyond}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(vltest::writeFile(path, c.bytes));
        EXPECT_EQ(openOutcome(path), damaged(path)) << c.name;
    }
}

// The header is looked at in a first piece of the file; one longer than that piece is read on.
TEST(DataSetOpen, HeaderLongerThanTheFirstPieceReadStillLoads)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("wide.cds");
    {
        ClientDataSet t;
        for (int f = 0; f < 40; ++f)
            t.addFieldDef(
                {QString(3000, QChar('a' + f % 26)) + QString::number(f), vl::FieldType::Text, 20, false});
        t.setFileName(path);
        t.createDataSet();
        QVariantList values;
        for (int f = 0; f < 40; ++f)
            values << QStringLiteral("v%1").arg(f);
        for (int r = 0; r < 5000; ++r)
            t.appendRecord(values);
        t.close();
    }
    ASSERT_GT(QFileInfo(path).size(), 120000);
    EXPECT_EQ(openOutcome(path), std::string("opened with 5000 records"));
}

} // namespace
