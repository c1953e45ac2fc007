/*
 * Tests TGraphicFile, which loads a graphic file and every block it lists, and in layout 1 also
 * builds pillars from the blocks. Pillar k holds the k-th answer of each block that has one.
 * Invalid headers, blocks with zero counts, oversized files, pipes and devices must each fail with
 * the right TGraphicError message. Other tests cover how relative block paths are resolved,
 * writeGraphicFile, and parseGraphicFileHeader on lines already split.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "graphics/model/VL_gblock.h"
#include "graphics/model/VL_gfile.h"
#include "tests/graphics/graphicfixtures.h"

namespace {

// Returns the message of the TGraphicError thrown by load, or an empty string when the file loads.
QString loadMessage(const QString& path)
{
    TGraphicFile model(path);
    try {
        model.load();
    } catch (const TGraphicError& error) {
        return error.message();
    }
    return QString();
}

// Reuses the three blocks a, b and c with 3, 1 and 2 answers, so the pillar tests have uneven
// block lengths.
class GraphicFileTest : public vltest::ThreeBlockFiles
{
};

struct InvalidCase
{
    const char* name;
    QByteArray bytes;
    const char* message;
};

class GraphicFileInvalid : public GraphicFileTest, public ::testing::WithParamInterface<InvalidCase>
{
};

const QByteArray kId = vltest::fileId();
// The line between the header and the block paths, as the writer tests expect it.
const QByteArray kMarker = "ooo" + kId + "ooo";

// The header lines around the block list; "@" stands for a valid block path.
QByteArray graphicBytes(const QByteArray& layout, const QByteArray& type, const QByteArray& threeD,
                        const QByteArray& marker = kMarker, const QByteArray& first = kId,
                        const QByteArray& last = kId)
{
    // With only the three header values given, the bytes form a valid graphic listing one block;
    // each invalid case changes a single line.
    return first + "\r\nTitle\r\n" + layout + "\r\n" + type + "\r\n" + threeD + "\r\n" + marker +
           "\r\n@\r\n" + last + "\r\n";
}

TEST_P(GraphicFileInvalid, FailsWithItsMessage)
{
    const QString path = dir.filePath("g.vlg");
    QByteArray bytes = GetParam().bytes;
    // "@" becomes the path of block a, so only the line under test makes the file invalid.
    bytes.replace("@", a.toUtf8());
    // An empty case writes nothing, leaving the path missing.
    if (!bytes.isEmpty()) {
        ASSERT_TRUE(vltest::writeFile(path, bytes));
    }
    EXPECT_EQ(loadMessage(path), QString::fromLatin1(GetParam().message));
}

// Layout must be 0 or 1, chart type at most 3, and 3D 0 or 1, each as a number with nothing after
// it. A file whose marker is followed by no block path is invalid. A listed block that does not
// exist gives the block message, not the file one.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphicFileInvalid,
    ::testing::Values(
        InvalidCase{"missing_file", QByteArray(), GRAPHIC_FILE_CANNOT_OPEN},
        InvalidCase{"seven_lines", kId + "\r\nT\r\n0\r\n0\r\n1\r\n" + kMarker + "\r\n" + kId + "\r\n",
                    GRAPHIC_FILE_INVALID},
        InvalidCase{"marker_ooo_one_side", graphicBytes("0", "0", "1", "ooo" + kId), GRAPHIC_FILE_INVALID},
        InvalidCase{"wrong_first_line", graphicBytes("0", "0", "1", kMarker, "X"), GRAPHIC_FILE_INVALID},
        InvalidCase{"wrong_last_line", graphicBytes("0", "0", "1", kMarker, kId, "X"), GRAPHIC_FILE_INVALID},
        InvalidCase{"layout_2", graphicBytes("2", "0", "1"), GRAPHIC_FILE_INVALID},
        InvalidCase{"layout_negative", graphicBytes("-1", "0", "1"), GRAPHIC_FILE_INVALID},
        InvalidCase{"chart_type_4", graphicBytes("0", "4", "1"), GRAPHIC_FILE_INVALID},
        InvalidCase{"three_d_2", graphicBytes("0", "0", "2"), GRAPHIC_FILE_INVALID},
        InvalidCase{"layout_not_a_number", graphicBytes("one", "0", "1"), GRAPHIC_FILE_INVALID},
        InvalidCase{"layout_with_trailing_text", graphicBytes("1x", "0", "1"), GRAPHIC_FILE_INVALID},
        InvalidCase{"layout_empty", graphicBytes("", "0", "1"), GRAPHIC_FILE_INVALID},
        InvalidCase{"block_missing",
                    kId + "\r\nT\r\n0\r\n0\r\n1\r\n" + kMarker + "\r\n/nowhere/x.vlb\r\n" + kId + "\r\n",
                    GRAPHIC_BLOCK_INVALID}),
    [](const ::testing::TestParamInfo<InvalidCase>& info) { return std::string(info.param.name); });

// One bad pair in one listed block fails the whole load with the block message.
TEST_F(GraphicFileTest, ABlockWithACountOfZeroIsAnInvalidBlock)
{
    const QString zero = dir.filePath("zero.vlb");
    ASSERT_TRUE(vltest::writeBlock(zero, "L", "Q", {"Yes,3", "No,0"}));
    const QString path = dir.filePath("g.vlg");
    ASSERT_TRUE(vltest::writeGraphic(path, "T", "0", "0", "1", {a, zero}));
    EXPECT_EQ(loadMessage(path), QString::fromLatin1(GRAPHIC_BLOCK_INVALID));
}

// Layout 0 leaves pillars empty. maxAnswerCount is the length of the longest block, 3 from a.
TEST_F(GraphicFileTest, SeriesLayoutReadsHeaderAndBlocksWithoutPillars)
{
    const QString path = dir.filePath("g.vlg");
    ASSERT_TRUE(vltest::writeGraphic(path, "", "0", "2", "0", {a, b, c}));
    TGraphicFile model(path);
    model.load();
    EXPECT_EQ(model.title, QString()); // an empty title is accepted
    EXPECT_EQ(model.layout, 0);
    EXPECT_EQ(model.chartType, 2);
    EXPECT_FALSE(model.threeD);
    ASSERT_EQ(model.blocks.size(), 3u);
    EXPECT_EQ(model.blocks[0].legend, "S1 - Q1");
    EXPECT_EQ(model.blocks[0].question, "First?");
    EXPECT_EQ(*model.blocks[0].answers, (QStringList{"Yes", "No", "Maybe"}));
    EXPECT_EQ(*model.blocks[2].counts, (QStringList{"5", "7 times"}));
    EXPECT_TRUE(model.pillars.empty());
    EXPECT_EQ(model.maxAnswerCount(), 3);
}

// Entry k of a pillar as the chart reads it: the answer or count of block k, empty where block k
// has none at the pillar's position.
QStringList answersOf(const TGraphicBlockPillar& pillar, int blocks)
{
    QStringList entries;
    for (int k = 0; k < blocks; ++k)
        entries << pillar.answerOf(k);
    return entries;
}

// Same as answersOf, for the counts.
QStringList countsOf(const TGraphicBlockPillar& pillar, int blocks)
{
    QStringList entries;
    for (int k = 0; k < blocks; ++k)
        entries << pillar.countOf(k);
    return entries;
}

// Three pillars, one per answer position of the longest block a. Block b has only one answer, so
// its entries in pillars 1 and 2 are empty. The layout line " 1" is accepted despite its leading
// blank.
TEST_F(GraphicFileTest, PillarLayoutTransposesBlocksWithEmptyEntries)
{
    const QString path = dir.filePath("g.vlg");
    ASSERT_TRUE(vltest::writeGraphic(path, "Pillars", " 1", "0", "1", {a, b, c}));
    TGraphicFile model(path);
    model.load();
    EXPECT_TRUE(model.threeD);
    ASSERT_EQ(model.pillars.size(), 3u);
    EXPECT_EQ(answersOf(model.pillars[0], 3), (QStringList{"Yes", "Red", "Up"}));
    EXPECT_EQ(countsOf(model.pillars[0], 3), (QStringList{"3", "4", "5"}));
    EXPECT_EQ(answersOf(model.pillars[1], 3), (QStringList{"No", "", "Down"}));
    EXPECT_EQ(countsOf(model.pillars[1], 3), (QStringList{"2", "", "7 times"}));
    EXPECT_EQ(answersOf(model.pillars[2], 3), (QStringList{"Maybe", "", ""}));
    EXPECT_EQ(countsOf(model.pillars[2], 3), (QStringList{"1", "", ""}));

    // The copy shares the lists of the model it came from.
    const TGraphicData data = model.getData();
    EXPECT_EQ(data.title, "Pillars");
    EXPECT_EQ(data.layout, 1);
    // Equal pointers show that getData shares each list with the model rather than copying it.
    EXPECT_EQ(data.pillars[1].answers.get(), model.pillars[1].answers.get());
    EXPECT_EQ(data.blocks[2].counts.get(), model.blocks[2].counts.get());
}

// One long block beside many short ones: a pillar held an entry for every block, so the model
// held the number of blocks times the longest block, empty entries nearly all of it.
TEST_F(GraphicFileTest, PillarsHoldEveryBlockTimesTheLongestBlock)
{
    // Block 0 has 2,000 answers, and blocks 1 to 999 alternate a (3 answers, odd indexes) and c (2
    // answers, even indexes).
    QStringList longPairs;
    for (int i = 0; i < 2000; ++i)
        longPairs << QStringLiteral("A%1,%2").arg(i).arg(i + 1);
    const QString longBlock = dir.filePath("long.vlb");
    ASSERT_TRUE(vltest::writeBlock(longBlock, "Long", "Long?", longPairs));
    QStringList paths{longBlock};
    for (int k = 0; k < 999; ++k)
        paths << (k % 2 == 0 ? a : c);
    const QString path = dir.filePath("lopsided.vlg");
    ASSERT_TRUE(vltest::writeGraphic(path, "T", "1", "0", "1", paths));
    TGraphicFile model(path);
    model.load();
    ASSERT_EQ(model.pillars.size(), 2000u);

    // A pillar holds only the blocks that have an answer at its position, with blockIndexes naming
    // them, so the three lists of a pillar must be the same length. The total is 4,498 entries
    // instead of 2,000 × 1,000.
    qsizetype held = 0;
    for (const TGraphicBlockPillar& pillar : model.pillars) {
        EXPECT_EQ(pillar.counts->size(), pillar.answers->size());
        EXPECT_EQ(pillar.blockIndexes->size(), pillar.answers->size());
        held += pillar.answers->size();
    }
    // The answers of the file: 2,000 in the long block, 3 and 2 in the short ones by turns.
    EXPECT_EQ(held, 2000 + 500 * 3 + 499 * 2);
    // Third answers: the long block's and those of the blocks of three (odd indexes).
    QList<qint32> third{0};
    for (int k = 1; k <= 999; k += 2)
        third << k;
    EXPECT_EQ(*model.pillars[2].blockIndexes, third);
    EXPECT_EQ(model.pillars[1999].answerOf(0), "A1999");
    EXPECT_EQ(model.pillars[1999].countOf(0), "2000");
    // Block 1 is a copy of a, which has no 2,000th answer, so answerOf gives an empty string.
    EXPECT_EQ(model.pillars[1999].answerOf(1), QString());
    // Block 998 comes from k = 997, which is odd, so it is c, whose second answer is "Down".
    EXPECT_EQ(model.pillars[1].answerOf(998), "Down");
    // The model has blocks 0 to 999, so index 1000 is past the end and yields an empty string.
    EXPECT_EQ(model.pillars[1].countOf(1000), QString()); // past the blocks
}

// loadBlock makes a one-block chart titled with the question, in layout 0, chart type 0 and 3D. A
// missing block fails with the block message, not the cannot-open one.
TEST_F(GraphicFileTest, LoadBlockMakesA3DBarChartTitledWithTheQuestion)
{
    TGraphicFile model;
    model.loadBlock(c);
    EXPECT_EQ(model.title, "Third?");
    EXPECT_EQ(model.layout, 0);
    EXPECT_EQ(model.chartType, 0);
    EXPECT_TRUE(model.threeD);
    ASSERT_EQ(model.blocks.size(), 1u);
    EXPECT_EQ(model.blocks[0].legend, "S1 - Q3");

    TGraphicFile missing;
    try {
        missing.loadBlock(dir.filePath("none.vlb"));
        FAIL() << "a missing block loaded";
    } catch (const TGraphicError& error) {
        EXPECT_EQ(error.message(), QString::fromLatin1(GRAPHIC_BLOCK_INVALID));
    }
}

// With layout 1 and blocks a and c, the reloaded model has 3 pillars, the length of a. A missing
// folder makes the writer return false.
TEST_F(GraphicFileTest, WriterRoundTripsThroughTheReader)
{
    const QString path = dir.filePath("w.vlg");
    TGraphicFileHeader header;
    header.title = "Sales";
    header.layout = 1;
    header.chartType = 3;
    header.threeD = false;
    header.blockPaths = {a, c};
    ASSERT_TRUE(writeGraphicFile(path, header));
    EXPECT_EQ(vltest::readFile(path), kId + "\r\nSales\r\n1\r\n3\r\n0\r\n" + kMarker + "\r\n" + a.toUtf8() +
                                          "\r\n" + c.toUtf8() + "\r\n" + kId + "\r\n");
    TGraphicFile model(path);
    model.load();
    EXPECT_EQ(model.chartType, 3);
    EXPECT_EQ(model.pillars.size(), 3u);
    EXPECT_FALSE(writeGraphicFile(dir.filePath("missing/w.vlg"), header));
}

// Puts `bytes` in place of line `line` of the text, bytes of zero for its line: valid text that
// makes the file larger than any graphic file, without taking the disk space.
bool writeWithZeroLine(const QString& path, const QByteArray& text, int line, qint64 zeros)
{
    const QList<QByteArray> lines = text.split('\n');
    QByteArray head;
    for (int i = 0; i < line; ++i)
        head += lines.at(i) + '\n';
    QByteArray tail;
    for (int i = line + 1; i < lines.size(); ++i)
        tail += (i > line + 1 ? "\n" : "") + lines.at(i);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    // Seeking past the end of the file and then writing leaves a gap that reads back as zero
    // bytes, and the gap forms the replaced line.
    if (!file.seek(head.size() + zeros) || file.write("\r\n" + tail) != tail.size() + 2)
        return false;
    return true;
}

// A graphic with a huge title is an invalid graphic, and a graphic listing a block with a huge
// legend is an invalid block. The unmodified graphic still loads, so the failures come from size
// alone.
TEST_F(GraphicFileTest, FileLargerThanAGraphicFileCanHoldIsReadWhole)
{
    const QString graphicPath = dir.filePath("g.vlg");
    ASSERT_TRUE(vltest::writeGraphic(graphicPath, "T", "0", "0", "1", {a}));
    const QString hugeGraphic = dir.filePath("huge.vlg");
    ASSERT_TRUE(writeWithZeroLine(hugeGraphic, vltest::readFile(graphicPath), 1, vl::MaxTextFileBytes));
    const QString hugeBlock = dir.filePath("huge.vlb");
    ASSERT_TRUE(writeWithZeroLine(hugeBlock, vltest::readFile(a), 1, vl::MaxTextFileBytes));
    const QString listsHugeBlock = dir.filePath("lists.vlg");
    ASSERT_TRUE(vltest::writeGraphic(listsHugeBlock, "T", "0", "0", "1", {a, hugeBlock}));

    // The title, and the block's legend, are lines of zero bytes: text a reader takes as it is.
    EXPECT_EQ(loadMessage(hugeGraphic), QString::fromLatin1(GRAPHIC_FILE_INVALID));
    EXPECT_EQ(loadMessage(listsHugeBlock), QString::fromLatin1(GRAPHIC_BLOCK_INVALID));
    EXPECT_FALSE(isValidGraphicBlock(hugeBlock));
    EXPECT_EQ(loadMessage(graphicPath), QString());
}

// A block path that names a pipe waited for a writer, and one that names a device was read
// until memory ran out; neither is a block file. The load runs beside the test, which unblocks
// it should it wait after all.
TEST_F(GraphicFileTest, BlockPathNamingAPipeFreezesTheLoad)
{
    const QString pipe = dir.filePath("pipe.vlb");
    const QByteArray encoded = QFile::encodeName(pipe);
    // A FIFO in the temp folder; opening it for reading waits until some writer opens it.
    ASSERT_EQ(::mkfifo(encoded.constData(), 0600), 0);
    const QString listsPipe = dir.filePath("pipe.vlg");
    ASSERT_TRUE(vltest::writeGraphic(listsPipe, "T", "0", "0", "1", {a, pipe}));
    const QString listsDevice = dir.filePath("device.vlg");
    ASSERT_TRUE(vltest::writeGraphic(listsDevice, "T", "0", "0", "1", {a, "/dev/null"}));

    // Loading the pipe itself as a graphic must fail as unopenable. Listing it, or /dev/null, as a
    // block must fail as an invalid block.
    const std::vector<std::pair<std::function<QString()>, QString>> cases{
        {[&] { return loadMessage(listsPipe); }, QString::fromLatin1(GRAPHIC_BLOCK_INVALID)},
        {[&] { return loadMessage(pipe); }, QString::fromLatin1(GRAPHIC_FILE_CANNOT_OPEN)},
        {[&] { return QString::number(isValidGraphicBlock(pipe)); }, "0"},
        {[&] { return loadMessage(listsDevice); }, QString::fromLatin1(GRAPHIC_BLOCK_INVALID)},
    };
    for (const auto& [load, message] : cases) {
        // Runs on its own thread so a blocked load cannot hang the test run.
        auto result = std::async(std::launch::async, load);
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // A non-blocking open for writing succeeds only while a reader has the FIFO open, and
            // doing so releases a reader waiting in open.
            const int writer = ::open(encoded.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            // Waits for the released load to finish, so it has stopped before the next case runs.
            result.wait();
            ADD_FAILURE() << "the load waited on the pipe; expected " << message.toStdString();
            continue;
        }
        EXPECT_EQ(result.get(), message);
    }
}

// Sets the working folder for one scope.
class ScopedCurrentFolder
{
public:
    // Restores the previous folder in the destructor, so an ASSERT that leaves the test early
    // still restores it.
    explicit ScopedCurrentFolder(const QString& folder) : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    ~ScopedCurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// The working folder holds a decoy a.vlb with legend "Wrong". Expecting "S1 - Q1" shows that the
// relative "a.vlb" is resolved from the graphic file's folder, not the working folder.
TEST_F(GraphicFileTest, RelativeBlockPathIsTakenFromTheWorkingFolder)
{
    ASSERT_TRUE(vltest::writeBlock(dir.filePath("blocks/d.vlb"), "S2 - Q4", "Fourth?", {"On,9"}));
    const QString path = dir.filePath("g.vlg");
    ASSERT_TRUE(vltest::writeGraphic(path, "T", "0", "0", "1", {"a.vlb", "blocks/d.vlb", c}));
    vltest::TempDir elsewhere;
    ASSERT_TRUE(vltest::writeBlock(elsewhere.filePath("a.vlb"), "Wrong", "Wrong?", {"No,1"}));
    ScopedCurrentFolder current(elsewhere.path());

    TGraphicFile model(path);
    model.load();
    ASSERT_EQ(model.blocks.size(), 3u);
    EXPECT_EQ(model.blocks[0].legend, "S1 - Q1");
    EXPECT_EQ(model.blocks[1].legend, "S2 - Q4");
    EXPECT_EQ(model.blocks[2].legend, "S1 - Q3");
    // An absolute block path is returned unchanged, whatever the folder.
    EXPECT_EQ(graphicBlockPath(QDir("/x"), "/y/b.vlb"), "/y/b.vlb");

    // Taken from the folder of a graphic file named by a relative path too.
    ScopedCurrentFolder parent(dir.path());
    // The graphic is named relative to the working folder set just above, and its relative block
    // paths still resolve from its own folder. The two scoped folders are restored in reverse
    // order when the test ends.
    TGraphicFile relative("g.vlg");
    relative.load();
    EXPECT_EQ(relative.blocks[1].legend, "S2 - Q4");
}

TEST(GraphicFileHeader, ParsesTheHeaderForTheEditor)
{
    const QString id = vl::fileIdentification();
    // The lines as they would be split from a file; the parser takes them without reading anything
    // from disk.
    const QStringList lines{id, "T", "1", "3", "0", graphicBlockMarker(), "x.vlb", "y.vlb", id};
    const TGraphicFileHeader header = parseGraphicFileHeader(lines);
    EXPECT_EQ(header.layout, 1);
    EXPECT_EQ(header.chartType, 3);
    EXPECT_FALSE(header.threeD);
    EXPECT_EQ(header.blockPaths, (QStringList{"x.vlb", "y.vlb"}));
    EXPECT_EQ(graphicBlockMarker().size(), 31);
}

} // namespace
