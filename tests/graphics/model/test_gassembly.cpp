/*
 * Tests the editor-side functions of the graphic model. checkGraphicFileName turns a typed name
 * into a file path and a fault. saveGraphicFile and saveGraphicBlockFile write graphic and block
 * files, and readGraphicFileForEdit and readGraphicBlockForEdit load them again.
 * checkGraphicBlockInput checks the legend and question before a block is written. Each saved file
 * is read back through these loaders or TGraphicFile, so every write is checked against the
 * reader. Files live in a fresh TempDir, and error messages are compared as exact strings.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "graphics/model/VL_gassembly.h"
#include "graphics/model/VL_gblock.h"
#include "tests/graphics/graphicfixtures.h"

namespace {

using Fault = TGraphicFileNameCheck::Fault;

// "@T" stands for the test's folder, "@G" for the graphic files folder inside it.
struct NameCase
{
    // Used as the gtest case name by the lambda passed to INSTANTIATE_TEST_SUITE_P, so it must be
    // a valid test name.
    const char* name;
    QString typed;
    QString expected;
    // The fault the check must report; the resulting fileName is compared as well, even when the
    // name is refused.
    Fault fault;
    // When true, the check gets a null QString instead of the graphic folder, as in the last case.
    bool noGraphicFolder = false;
};

// Each case gets a fresh TempDir holding only the folders made in SetUp.
class GraphicFileName : public ::testing::TestWithParam<NameCase>
{
protected:
    void SetUp() override
    {
        // "graphics/sub" makes the graphic folder and a subfolder so "sub/chart" resolves, and
        // "my.folder" tests a folder name containing a dot. "own" is an existing folder outside
        // the graphic folder; "missing" and "nosub" are never made, so they produce Fault::Folder.
        for (const char* folder : {"graphics/sub", "my.folder", "own"})
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QLatin1String(folder))));
    }
    // Applied to both the typed and the expected text, so cases can name paths inside a temp
    // folder whose location is only known at run time.
    QString expand(QString text) const
    {
        // The graphic folder's path without its leading "/", as a full path typed under it becomes.
        text.replace("@R", dir.path().mid(1));
        text.replace("@G", dir.filePath("graphics"));
        text.replace("@T", dir.path());
        return text;
    }
    vltest::TempDir dir;
};

TEST_P(GraphicFileName, FollowsTheWizardsRule)
{
    const NameCase& c = GetParam();
    // A null folder stands for "no graphic folder configured". The last case shows the name then
    // stays bare ("chart.vlg") and is reported as Fault::Folder.
    const TGraphicFileNameCheck check =
        checkGraphicFileName(expand(c.typed), c.noGraphicFolder ? QString() : dir.filePath("graphics"));
    EXPECT_EQ(check.fault, c.fault);
    EXPECT_EQ(check.fileName, expand(c.expected));
}

// Blank names are refused and echoed untrimmed, while accepted bare names are trimmed and get
// ".vlg" unless they already contain a dot. A full path naming no extension keeps none when the
// dot is only in its folder ("my.folder"). A missing folder yields Fault::Folder with the path
// shown inside the graphic folder. A name that is only a folder, or "..", gives Fault::Name.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphicFileName,
    ::testing::Values(
        NameCase{"empty_refused", "", "", Fault::Name}, NameCase{"blanks_refused", "   ", "   ", Fault::Name},
        NameCase{"bare_name_gets_vlg_in_graphic_folder", "chart", "@G/chart.vlg", Fault::None},
        NameCase{"bare_name_trimmed", "  chart \t", "@G/chart.vlg", Fault::None},
        NameCase{"name_with_dot_keeps_its_extension", "chart.txt", "@G/chart.txt", Fault::None},
        NameCase{"full_path_in_existing_folder_kept", "@T/own/chart.vlg", "@T/own/chart.vlg", Fault::None},
        NameCase{"dotted_folder_without_extension_gets_none", "@T/my.folder/chart", "@T/my.folder/chart",
                 Fault::None},
        NameCase{"relative_folder_taken_inside_graphic_folder", "sub/chart", "@G/sub/chart.vlg", Fault::None},
        NameCase{"root_name_goes_to_graphic_folder", "/chart.vlg", "@G/chart.vlg", Fault::None},
        NameCase{"missing_folder_shown_inside_graphic_folder", "@T/missing/chart.vlg",
                 "@G/@R/missing/chart.vlg", Fault::Folder},
        NameCase{"missing_relative_folder", "nosub/chart", "@G/nosub/chart.vlg", Fault::Folder},
        NameCase{"folder_only_refused", "@T/own/", "@T/own/", Fault::Name},
        NameCase{"parent_folder_as_name_refused", "@T/own/..", "@T/own/..", Fault::Name},
        NameCase{"no_graphic_folder_no_working_folder", "chart", "chart.vlg", Fault::Folder, true}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// Two valid blocks, a with two answers and b with one, written fresh for each test.
class GraphicSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = dir.filePath("a.vlb");
        b = dir.filePath("b.vlb");
        ASSERT_TRUE(vltest::writeBlock(a, "S1 - Q1", "First?", {"Yes,3", "No,2"}));
        ASSERT_TRUE(vltest::writeBlock(b, "S1 - Q2", "Second?", {"Red,4"}));
    }
    // Fixed header values, so the byte-exact test can expect the lines "Results", "1", "3" and "0"
    // (threeD false).
    TGraphicFileHeader header(const QStringList& blocks) const
    {
        TGraphicFileHeader h;
        h.title = "Results";
        h.layout = 1;
        h.chartType = 3;
        h.threeD = false;
        h.blockPaths = blocks;
        return h;
    }
    vltest::TempDir dir;
    QString a, b;
};

// Line order: identification, title, layout, chart type, 3D as 0 or 1, the "ooo" marker line, one
// line per block path, then the identification again, all CR LF. Loading the result through
// TGraphicFile confirms the reader accepts what the writer makes.
TEST_F(GraphicSave, WritesTheFileFormatByteForByte)
{
    const QString path = dir.filePath("g.vlg");
    const TGraphicSaveResult result = saveGraphicFile(path, header({a, b}));
    EXPECT_TRUE(result.saved());
    const QByteArray id = vltest::fileId();
    EXPECT_EQ(vltest::readFile(path), id + "\r\nResults\r\n1\r\n3\r\n0\r\nooo" + id + "ooo\r\n" + a.toUtf8() +
                                          "\r\n" + b.toUtf8() + "\r\n" + id + "\r\n");
    TGraphicFile model(path);
    EXPECT_NO_THROW(model.load());
    EXPECT_EQ(model.blocks.size(), 2u);
}

// "\r\n" counts as one break: "One\r\nTwo\nThree\rFour" gives one blank between each pair of
// words, not two after "One".
TEST_F(GraphicSave, LineBreaksInTheTitleBecomeBlanksSoTheFileReadsAgain)
{
    const QString path = dir.filePath("g.vlg");
    TGraphicFileHeader h = header({a});
    h.title = "One\r\nTwo\nThree\rFour";
    ASSERT_TRUE(saveGraphicFile(path, h).saved());
    const TGraphicFileHeader read = readGraphicFileForEdit(path);
    EXPECT_EQ(read.title, "One Two Three Four");
    EXPECT_EQ(read.blockPaths, QStringList{a});
}

TEST_F(GraphicSave, AnInvalidBlockNamesItsPathAndWritesNothing)
{
    const QString path = dir.filePath("g.vlg");
    // The old content lets the test see that a refused save does not touch the target file.
    ASSERT_TRUE(vltest::writeFile(path, "old"));
    const QString gone = dir.filePath("gone.vlb");
    const QString zero = dir.filePath("zero.vlb");
    ASSERT_TRUE(vltest::writeBlock(zero, "L", "Q", {"None,0"}));
    // Each bad path sits between two valid ones: a missing file, a block with a zero count, and a
    // path holding a line break. The message must name the bad path exactly as it was given.
    for (const QString& bad : {gone, zero, a + "\nx"}) {
        const TGraphicSaveResult result = saveGraphicFile(path, header({a, bad, b}));
        EXPECT_EQ(result.status, TGraphicSaveResult::Status::InvalidBlock);
        EXPECT_EQ(result.message(), bad + " is not a valid Graphic Block!");
        EXPECT_EQ(vltest::readFile(path), "old");
    }
}

TEST_F(GraphicSave, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays)
{
    // A folder where the file should be: the replacement cannot be renamed over it.
    const QString path = dir.filePath("taken.vlg");
    // The directory at the target path stands in for any write failure; the old entry must
    // survive, so it is still a directory afterwards.
    ASSERT_TRUE(QDir().mkpath(path));
    const TGraphicSaveResult result = saveGraphicFile(path, header({a}));
    EXPECT_EQ(result.status, TGraphicSaveResult::Status::CannotSave);
    EXPECT_EQ(result.message(), "The Graphic file cannot be saved!");
    EXPECT_TRUE(QFileInfo(path).isDir());
    // A missing parent folder is reported with the same CannotSave status.
    EXPECT_EQ(saveGraphicFile(dir.filePath("missing/g.vlg"), header({a})).status,
              TGraphicSaveResult::Status::CannotSave);
}

// The working folder is moved to the root, so "blocks/r.vlb" only validates if it is resolved from
// the folder of charts/g.vlg. The path is stored as typed, and blockPathOfGraphic resolves
// relative paths the same way while returning absolute ones unchanged.
TEST_F(GraphicSave, RelativeBlockPathsAreCheckedFromTheGraphicFilesFolder)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath("charts/blocks")));
    ASSERT_TRUE(vltest::writeBlock(dir.filePath("charts/blocks/r.vlb"), "L", "Q", {"A,1"}));
    const QString path = dir.filePath("charts/g.vlg");
    // Restored right after the save and before any expectation, so a failing check cannot leave
    // later tests in the root folder.
    const QString savedFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));
    const TGraphicSaveResult result = saveGraphicFile(path, header({"blocks/r.vlb"}));
    QDir::setCurrent(savedFolder);
    EXPECT_TRUE(result.saved()) << result.message().toStdString();
    EXPECT_TRUE(readGraphicFileForEdit(path).blockPaths == QStringList{"blocks/r.vlb"});
    EXPECT_EQ(blockPathOfGraphic(path, "blocks/r.vlb"), dir.filePath("charts/blocks/r.vlb"));
    EXPECT_EQ(blockPathOfGraphic(path, a), a);
}

// Returns the TGraphicError message, or an empty string when the chosen loader succeeds; block
// selects the block loader.
QString editLoadMessage(const QString& path, bool block)
{
    try {
        if (block)
            readGraphicBlockForEdit(path);
        else
            readGraphicFileForEdit(path);
    } catch (const TGraphicError& error) {
        return error.message();
    }
    return QString();
}

// Both a missing path and a directory give the "cannot be opened" message, worded differently for
// each loader.
TEST(EditorLoaders, KeepTheirCannotBeOpenedMessagesApart)
{
    vltest::TempDir dir;
    const QString missing = dir.filePath("missing");
    EXPECT_EQ(editLoadMessage(missing, false), "The Graphic file cannot be opened!");
    EXPECT_EQ(editLoadMessage(missing, true), "The Graphic Block file cannot be opened!");
    // A folder cannot be read as a file either.
    EXPECT_EQ(editLoadMessage(dir.path(), false), "The Graphic file cannot be opened!");
    EXPECT_EQ(editLoadMessage(dir.path(), true), "The Graphic Block file cannot be opened!");
}

TEST(EditorLoaders, RefuseInvalidFilesWithTheFormatsMessages)
{
    vltest::TempDir dir;
    const QString graphic = dir.filePath("g.vlg");
    // Layout "2" is out of range, which makes the file invalid rather than unreadable.
    ASSERT_TRUE(vltest::writeGraphic(graphic, "T", "2", "0", "1", {dir.filePath("x.vlb")}));
    EXPECT_EQ(editLoadMessage(graphic, false), "This is not a valid Graphic file!");
    const QString block = dir.filePath("b.vlb");
    // "B" has no comma, so it is not an answer pair.
    ASSERT_TRUE(vltest::writeBlock(block, "L", "Q", {"A,1", "B"}));
    EXPECT_EQ(editLoadMessage(block, true), "This is not a valid Graphic Block file!");

    // Larger than any file of these formats: not one of them, as the chart's reader says too.
    const QString huge = dir.filePath("huge");
    // Grown by resize to one byte past vl::MaxTextFileBytes. Both loaders call the file invalid
    // rather than unopenable.
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(vl::MaxTextFileBytes + 1));
    file.close();
    EXPECT_EQ(editLoadMessage(huge, false), "This is not a valid Graphic file!");
    EXPECT_EQ(editLoadMessage(huge, true), "This is not a valid Graphic Block file!");
}

// One block path is missing and one is relative, yet the header loads, so this loader does not
// open or check the blocks.
TEST(EditorLoaders, TheGraphicLoaderReadsTheHeaderWithoutOpeningTheBlocks)
{
    vltest::TempDir dir;
    const QString graphic = dir.filePath("g.vlg");
    const QStringList blocks{dir.filePath("missing.vlb"), "relative.vlb"};
    ASSERT_TRUE(vltest::writeGraphic(graphic, "Title", "1", "3", "0", blocks));
    const TGraphicFileHeader header = readGraphicFileForEdit(graphic);
    EXPECT_EQ(header.title, "Title");
    EXPECT_EQ(header.layout, 1);
    EXPECT_EQ(header.chartType, 3);
    EXPECT_FALSE(header.threeD);
    EXPECT_EQ(header.blockPaths, blocks);
}

// Values for the parametrized block input check, named for gtest by the instantiation lambda.
struct InputCase
{
    const char* name;
    QString legend;
    QString question;
    TGraphicBlockInputFault fault;
};

class BlockInput : public ::testing::TestWithParam<InputCase>
{
};

TEST_P(BlockInput, RefusesALegendOrQuestionOfBlanks)
{
    EXPECT_EQ(checkGraphicBlockInput(GetParam().legend, GetParam().question), GetParam().fault);
}

// Padding and line breaks around the text are ignored, as in "padded_both_given". When both fields
// are blank, the legend fault is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockInput,
    ::testing::Values(InputCase{"both_given", "L", "Q?", TGraphicBlockInputFault::None},
                      InputCase{"padded_both_given", "  L ", "\n Q? \n", TGraphicBlockInputFault::None},
                      InputCase{"empty_legend", "", "Q?", TGraphicBlockInputFault::Legend},
                      InputCase{"blank_legend_first", " \t", "", TGraphicBlockInputFault::Legend},
                      InputCase{"blank_question", "L", " \r\n \n", TGraphicBlockInputFault::Question}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// The legend keeps its leading blank, and its trailing CR becomes a blank. Each line break in the
// question becomes one blank. Answers and counts are trimmed (" -2 " gives "-2"), and an empty
// answer is written as ",-2". "a, b" reads back whole, because a pair is split at its last comma.
TEST(BlockSave, WritesOneLineFieldsAndTrimmedPairsThatReadAgain)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("b.vlb");
    ASSERT_TRUE(saveGraphicBlockFile(path, " S1 - Q1\r", "Line one\r\nline two\nthree\rfour",
                                     {" Yes ", "a, b", ""}, {"3", "7 apples", " -2 "}));
    const QByteArray id = vltest::fileId();
    EXPECT_EQ(vltest::readFile(path),
              id + "\r\n S1 - Q1 \r\nLine one line two three four\r\nYes,3\r\na, b,7 apples\r\n,-2\r\n");
    EXPECT_TRUE(isValidGraphicBlock(path));
    const TGraphicBlock block = readGraphicBlockForEdit(path);
    EXPECT_EQ(*block.answers, (QStringList{"Yes", "a, b", ""}));
    EXPECT_EQ(*block.counts, (QStringList{"3", "7 apples", "-2"}));
}

// A directory at the path makes the write fail; the function returns false and the directory is
// left in place.
TEST(BlockSave, AFailedWriteLeavesTheOldFile)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("b.vlb");
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(saveGraphicBlockFile(path, "L", "Q", {"A"}, {"1"}));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace
