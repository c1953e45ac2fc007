/*
 * Tests the block-level parts of the graphic model. parseAnswerPair splits one answer line into
 * answer and count and judges it, and isValidGraphicBlock applies the rules for a whole block
 * file. writeGraphicBlockFile writes a block, and readGraphicLines splits text at any line end.
 * Parametrized cases each write their bytes into a fresh TempDir.
 */
#include <gtest/gtest.h>

#include "graphics/model/VL_gblock.h"
#include "tests/graphics/graphicfixtures.h"

namespace {

struct PairCase
{
    const char* name;
    QString line;
    QString answer;
    QString count;
    // Whether the line is a usable pair; when false the answer is expected empty, while the count
    // still holds the trimmed count text.
    bool valid;
};

class ParseAnswerPair : public ::testing::TestWithParam<PairCase>
{
};

TEST_P(ParseAnswerPair, SplitsAtLastCommaAndChecksCount)
{
    const PairCase& c = GetParam();
    const TAnswerPair pair = parseAnswerPair(c.line);
    EXPECT_EQ(pair.valid, c.valid);
    EXPECT_EQ(pair.answer, c.answer);
    EXPECT_EQ(pair.count, c.count);
}

// A count must start with a nonzero 32-bit number, with an optional sign and optional text after
// it. Counts are trimmed but answers are not, and the count text is cut to 20 characters
// ("1234567890 abcdefghij", 21, keeps 20). Answers may be up to 200 characters long.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseAnswerPair,
    ::testing::Values(
        PairCase{"plain", "Yes,5", "Yes", "5", true},
        PairCase{"two_commas_split_at_second", "a,b,3", "a,b", "3", true},
        PairCase{"zero_count_invalid", "No,0", "", "0", false},
        PairCase{"minus_zero_invalid", "No,-0", "", "-0", false},
        PairCase{"negative_count_valid", "Less,-4", "Less", "-4", true},
        PairCase{"plus_sign", "More,+6", "More", "+6", true},
        PairCase{"trailing_word_counts_leading_number", "x, 7 apples", "x", "7 apples", true},
        PairCase{"comma_and_number_only", ",12", "", "12", true},
        PairCase{"no_comma", "no comma here", "", "", false},
        PairCase{"word_count", "x,abc", "", "abc", false}, PairCase{"empty_count", "x,", "", "", false},
        PairCase{"answer_keeps_blanks", " spaced ,  3 ", " spaced ", "3", true},
        PairCase{"controls_trimmed", "x,\t5\t", "x", "5", true},
        PairCase{"leading_zeros", "x,0012", "x", "0012", true},
        PairCase{"count_beyond_32_bits_invalid", "x,99999999999", "", "99999999999", false},
        PairCase{"count_text_too_long_invalid", "x,1234567890 abcdefghij", "", "1234567890 abcdefghi", false},
        PairCase{"answer_too_long_invalid", QString(201, QLatin1Char('a')) + ",3", "", "3", false},
        PairCase{"answer_of_200_valid", QString(200, QLatin1Char('a')) + ",3", QString(200, QLatin1Char('a')),
                 "3", true},
        PairCase{"non_ascii_answer", QString::fromUtf8("Ja, gewiß,2"), QString::fromUtf8("Ja, gewiß"), "2",
                 true}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

struct BlockCase
{
    const char* name;
    // A null array writes no file, so the check runs on a path that does not exist.
    QByteArray bytes; // null: no file at all
    bool valid;
};

class IsValidGraphicBlock : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(IsValidGraphicBlock, AppliesTheBlockRules)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("b.vlb");
    if (!GetParam().bytes.isNull()) {
        ASSERT_TRUE(vltest::writeFile(path, GetParam().bytes));
    }
    EXPECT_EQ(isValidGraphicBlock(path), GetParam().valid);
}

const QByteArray kId = vltest::fileId();

// CR LF, LF and CR are each accepted as line ends, and the final one may be left out. At least one
// pair must follow the legend and question, which may both be empty. An empty line after the pairs
// or between them makes the block invalid.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsValidGraphicBlock,
    ::testing::Values(BlockCase{"valid", kId + "\r\nS1 - Q1\r\nQuestion?\r\nYes,3\r\nNo,-2\r\n", true},
                      BlockCase{"no_final_line_end", kId + "\r\nL\r\nQ\r\nYes,3", true},
                      BlockCase{"lf_only", kId + "\nL\nQ\nYes,3\nNo,1\n", true},
                      BlockCase{"cr_only", kId + "\rL\rQ\rYes,3\rNo,1\r", true},
                      BlockCase{"three_lines", kId + "\r\nL\r\nQ\r\n", false},
                      BlockCase{"last_line_empty", kId + "\r\nL\r\nQ\r\nYes,3\r\n\r\n", false},
                      BlockCase{"empty_line_between_pairs", kId + "\r\nL\r\nQ\r\nYes,3\r\n\r\nNo,1\r\n",
                                false},
                      BlockCase{"zero_count", kId + "\r\nL\r\nQ\r\nYes,3\r\nNo,0\r\n", false},
                      BlockCase{"wrong_identification", "SOMETHING-ELSE\r\nL\r\nQ\r\nYes,3\r\n", false},
                      BlockCase{"empty_legend_and_question", kId + "\r\n\r\n\r\nYes,3\r\n", true},
                      BlockCase{"missing_file", QByteArray(), false}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// Line breaks inside the question become blanks, so the question stays on the third line and the
// file still validates.
TEST(GraphicBlockWriter, WritesCrLfLinesWithTheQuestionOnOneLine)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("out.vlb");
    ASSERT_TRUE(writeGraphicBlockFile(path, "S1 - Q1", "What\r\nis\nit?", {"Yes", "No, never"}, {"3", "5"}));
    EXPECT_EQ(vltest::readFile(path), kId + "\r\nS1 - Q1\r\nWhat is it?\r\nYes,3\r\nNo, never,5\r\n");
    EXPECT_TRUE(isValidGraphicBlock(path));
}

TEST(GraphicBlockWriter, ReportsAFolderThatDoesNotExist)
{
    vltest::TempDir dir;
    // A write into a folder that does not exist returns false.
    EXPECT_FALSE(writeGraphicBlockFile(dir.filePath("missing/out.vlb"), "L", "Q", {"Yes"}, {"1"}));
}

// "c\n\r\n" ends "c" with LF and then an empty line with CR LF. A trailing line end does not add
// an empty last line, and reading the second file replaces the list's content rather than adding
// to it.
TEST(GraphicLines, ReadsEveryLineEndAndNoPhantomLastLine)
{
    vltest::TempDir dir;
    const QString path = dir.filePath("t.txt");
    ASSERT_TRUE(vltest::writeFile(path, "a\r\nb\rc\n\r\nd"));
    QStringList lines;
    ASSERT_TRUE(readGraphicLines(path, lines));
    EXPECT_EQ(lines, (QStringList{"a", "b", "c", "", "d"}));
    ASSERT_TRUE(vltest::writeFile(path, "a\r\n"));
    ASSERT_TRUE(readGraphicLines(path, lines));
    EXPECT_EQ(lines, QStringList{"a"});
    EXPECT_FALSE(readGraphicLines(dir.filePath("none.txt"), lines));
}

} // namespace
