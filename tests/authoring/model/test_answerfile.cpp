// The answer-file format, both ways.
#include <gtest/gtest.h>
#include <QDir>

#include "authoring/model/VL_answerfile.h"
#include "tests/support/testsupport.h"

namespace {

struct LinesCase
{
    const char* name;
    QString text;
    QStringList answers;
};

// Each case is one input text for AnswerLines and the answers it must yield, named so a failing
// case can be found in the test output.
TEST(AnswerFile, ReadersSplitAtEveryKindOfLineEnd)
{
    // A single final line end adds no answer, but a second one adds an empty fourth answer. CR LF
    // counts as one break, while LF followed by CR counts as two, which leaves an empty answer
    // between them.
    const LinesCase cases[] = {
        {"empty file", "", {}},
        {"one line, no final break", "Yes", {"Yes"}},
        {"three answers with a final CR LF", "Yes\r\nNo\r\nMaybe\r\n", {"Yes", "No", "Maybe"}},
        {"two breaks at the end give an empty fourth",
         "Yes\r\nNo\r\nMaybe\r\n\r\n",
         {"Yes", "No", "Maybe", ""}},
        {"missing final line end", "Yes\r\nNo", {"Yes", "No"}},
        {"blank line inside", "Yes\r\n\r\nNo\r\n", {"Yes", "", "No"}},
        {"lone LF and lone CR", "a\nb\rc\r\n", {"a", "b", "c"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"only a line break", "\r\n", {""}},
        {"non-ASCII survives",
         QString::fromUtf8("Ja\xc3\xa4\r\nNein"),
         {QString::fromUtf8("Ja\xc3\xa4"), "Nein"}},
    };
    // The case name is streamed into the failure message, because a plain loop of EXPECT_EQ would
    // not say which case failed.
    for (const LinesCase& c : cases)
        EXPECT_EQ(AnswerLines(c.text), c.answers) << c.name;
}

TEST(AnswerFile, EditorTextIsStoredWithCrLfAndNothingAddedAtTheEnd)
{
    // Each LF from the editor becomes CR LF. No break is added at the end, so text without a final
    // LF stays without one.
    EXPECT_EQ(AnswerFileTextFromEditor("Yes\nNo"), "Yes\r\nNo");
    EXPECT_EQ(AnswerFileTextFromEditor("Yes\nNo\n"), "Yes\r\nNo\r\n");
    EXPECT_EQ(AnswerFileTextFromEditor("Yes\n\nNo"), "Yes\r\n\r\nNo");
    EXPECT_EQ(AnswerFileTextFromEditor(""), "");
    // In the other direction CR LF, a lone CR and a lone LF each become a single LF.
    EXPECT_EQ(EditorTextFromAnswerFile("a\r\nb\rc\nd"), "a\nb\nc\nd");
    // A stray CR LF in the editor's text does not double its line end.
    EXPECT_EQ(AnswerFileTextFromEditor("a\r\nb"), "a\r\nb");
}

TEST(AnswerFile, WrittenFileReadsBackAsTheSameAnswers)
{
    vltest::TempDir tmp;
    const QString path = tmp.filePath("answers.txt");
    // The editor's LF text is converted before writing. The file must then hold UTF-8 bytes with
    // CR LF breaks and no final break, and read back as exactly three answers.
    ASSERT_TRUE(WriteAnswerFileText(
        path, AnswerFileTextFromEditor(QString::fromUtf8("Oui\nNon\n\xc3\x89videmment"))));
    EXPECT_EQ(vltest::readFile(path), QByteArray("Oui\r\nNon\r\n\xc3\x89videmment"));
    QStringList answers;
    ASSERT_TRUE(ReadAnswerFile(path, answers));
    EXPECT_EQ(answers, (QStringList{"Oui", "Non", QString::fromUtf8("\xc3\x89videmment")}));
}

TEST(AnswerFile, FailuresAreReportedAndKeepTheOldFile)
{
    vltest::TempDir tmp;
    // The text starts with a marker so the test can show that failed reads leave it unchanged.
    QString text = "untouched";
    EXPECT_FALSE(ReadAnswerFileText(tmp.filePath("missing.txt"), text));
    EXPECT_FALSE(ReadAnswerFileText(tmp.path(), text)); // a folder is no answer file
    EXPECT_FALSE(ReadAnswerFileText(QString(), text));
    EXPECT_EQ(text, "untouched");

    // A write into a folder that does not exist, or with an empty path, must report failure
    // instead of creating anything.
    EXPECT_FALSE(WriteAnswerFileText(tmp.filePath("no/such/folder/a.txt"), "x"));
    EXPECT_FALSE(WriteAnswerFileText(QString(), "x"));
    const QString path = tmp.filePath("old.txt");
    ASSERT_TRUE(vltest::writeFile(path, "old"));
    // Writing to the folder's own path fails, and the file already inside that folder keeps its
    // old content.
    EXPECT_FALSE(WriteAnswerFileText(tmp.path(), "x"));
    EXPECT_EQ(vltest::readFile(path), "old");
}

} // namespace
