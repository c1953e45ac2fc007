#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/system/textfile.h"
#include "tests/support/testsupport.h"

namespace {

// A file of the given size that takes no disk space (its bytes read as zeros).
bool makeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

TEST(TextFile, ReadsUtf8AndWritesWholeFiles)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("t.txt");
    ASSERT_TRUE(vl::writeTextFile(path, QStringLiteral("Köln\r\nzwei")));
    EXPECT_EQ(vltest::readFile(path), QByteArray("K\xc3\xb6ln\r\nzwei"));
    QString text;
    vl::TextReadError error = vl::TextReadError::CannotOpen;
    ASSERT_TRUE(vl::readTextFile(path, text, &error));
    EXPECT_EQ(text, QStringLiteral("Köln\r\nzwei"));
    EXPECT_EQ(error, vl::TextReadError::None);
    EXPECT_EQ(vl::textLines(text), (QStringList{"Köln", "zwei"}));
    EXPECT_FALSE(vl::writeTextFile(dir.filePath("missing/t.txt"), QStringLiteral("x")));
}

TEST(TextFile, MissingFilesAndFoldersCannotBeOpened)
{
    vltest::TempDir dir;
    QString text = QStringLiteral("kept");
    for (const QString& path : {dir.filePath("none.txt"), dir.path(), QString()}) {
        vl::TextReadError error = vl::TextReadError::None;
        EXPECT_FALSE(vl::readTextFile(path, text, &error)) << path.toStdString();
        EXPECT_EQ(error, vl::TextReadError::CannotOpen) << path.toStdString();
    }
    EXPECT_EQ(text, QStringLiteral("kept"));
}

// Opening a pipe for reading waits for a writer; a file name that names one must not hang the
// reader. The read runs beside the test, which unblocks it should it wait after all.
TEST(TextFile, PipeInPlaceOfAFileBlocksTheReader)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("pipe.vlb");
    const QByteArray encoded = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(encoded.constData(), 0600), 0);
    auto read = std::async(std::launch::async, [&] {
        QString text;
        vl::TextReadError error = vl::TextReadError::None;
        const bool ok = vl::readTextFile(path, text, &error);
        return std::make_pair(ok, error);
    });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        const int writer = ::open(encoded.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        read.wait();
        FAIL() << "the reader waited on the pipe";
    }
    const auto [ok, error] = read.get();
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, vl::TextReadError::CannotOpen);
}

// A device is no text file: /dev/zero would be read until memory runs out. /dev/null stands for
// it here, as it ends at once where the old reader took it for an empty file.
TEST(TextFile, DeviceInPlaceOfAFileIsReadAsAFile)
{
    QString text;
    vl::TextReadError error = vl::TextReadError::None;
    EXPECT_FALSE(vl::readTextFile(QStringLiteral("/dev/null"), text, &error));
    EXPECT_EQ(error, vl::TextReadError::CannotOpen);
}

TEST(TextFile, FileLargerThanAnyTextFileIsReadWhole)
{
    vltest::TempDir dir;
    const QString large = dir.filePath("large.txt");
    ASSERT_TRUE(makeSparseFile(large, vl::MaxTextFileBytes + 1));
    QString text;
    vl::TextReadError error = vl::TextReadError::None;
    EXPECT_FALSE(vl::readTextFile(large, text, &error));
    EXPECT_EQ(error, vl::TextReadError::TooLarge);
    EXPECT_TRUE(text.isEmpty());

    const QString limit = dir.filePath("limit.txt");
    ASSERT_TRUE(makeSparseFile(limit, vl::MaxTextFileBytes));
    EXPECT_TRUE(vl::readTextFile(limit, text, &error));
    EXPECT_EQ(error, vl::TextReadError::None);
    EXPECT_EQ(text.size(), vl::MaxTextFileBytes);
}

TEST(TextFile, LinkToARegularFileIsFollowed)
{
    vltest::TempDir dir;
    const QString target = dir.filePath("target.txt");
    ASSERT_TRUE(vltest::writeFile(target, "a\nb"));
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(target, link));
    QString text;
    ASSERT_TRUE(vl::readTextFile(link, text));
    EXPECT_EQ(text, QStringLiteral("a\nb"));
}

// A single-line field holds no line break: a CR LF pair is one blank, a lone CR or LF one too.
TEST(TextFile, LineBreaksInASingleLineTextBecomeBlanks)
{
    EXPECT_EQ(vl::singleLineText(QStringLiteral("a\r\nb\rc\nd\n\re")), QStringLiteral("a b c d  e"));
    EXPECT_EQ(vl::singleLineText(QStringLiteral("no break")), QStringLiteral("no break"));
    EXPECT_EQ(vl::singleLineText(QString()), QString());
}

} // namespace
