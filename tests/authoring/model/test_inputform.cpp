// Blank input forms: the print dialog's option rules, the questions collected, the text layout.
#include <gtest/gtest.h>
#include <QDir>

#include "authoring/model/VL_inputform.h"
#include "frame/model/VL_data.h"
#include "tests/support/testsupport.h"

namespace {

TEST(InputFormOptions, ClicksFollowTheDialogsRules)
{
    // Each value stands for one choice in the print dialog. The switch below maps Portrait and
    // Landscape to chooseDirection, NoLines and Angled to chooseDensity, and Public and Personal
    // to chooseType.
    enum Click
    {
        Portrait,
        Landscape,
        NoLines,
        Angled,
        Public,
        Personal
    };
    // The clicks are applied in order to fresh default options. The remaining fields give the
    // state expected afterwards, and groupsEnabled covers both the direction and the density
    // group.
    struct Case
    {
        const char* name;
        std::vector<Click> clicks;
        int lines, maximum;
        bool linesEnabled, groupsEnabled, landscape, angled;
    };
    // The defaults are 10 of at most 11 lines, and landscape gives 6 of 6. NoLines sets the count
    // to 1 and disables the spinner, and a later Landscape still keeps it disabled. Personal
    // disables the spinner and both groups and clears landscape and angled. Switching back to
    // public re-enables them but leaves angled off.
    const Case cases[] = {
        {"defaults", {}, 10, 11, true, true, false, true},
        {"landscape", {Landscape}, 6, 6, true, true, true, true},
        {"back to portrait", {Landscape, Portrait}, 10, 11, true, true, false, true},
        {"no lines", {NoLines}, 1, 11, false, true, false, false},
        {"no lines then landscape keeps the spinner disabled",
         {NoLines, Landscape},
         6,
         6,
         false,
         true,
         true,
         false},
        {"angled in landscape", {Landscape, NoLines, Angled}, 6, 6, true, true, true, true},
        {"personal", {Landscape, Personal}, 10, 11, false, false, false, false},
        {"personal and back", {Personal, Public}, 10, 11, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own options, so clicks never carry over from the previous case.
        TInputFormOptions options;
        for (Click click : c.clicks) {
            switch (click) {
            case Portrait:
                options.chooseDirection(false);
                break;
            case Landscape:
                options.chooseDirection(true);
                break;
            case NoLines:
                options.chooseDensity(false);
                break;
            case Angled:
                options.chooseDensity(true);
                break;
            case Public:
                options.chooseType(false);
                break;
            case Personal:
                options.chooseType(true);
                break;
            }
        }
        EXPECT_EQ(options.answerLines, c.lines);
        EXPECT_EQ(options.answerLinesMaximum, c.maximum);
        EXPECT_EQ(options.answerLinesEnabled, c.linesEnabled);
        EXPECT_EQ(options.directionEnabled, c.groupsEnabled);
        EXPECT_EQ(options.densityEnabled, c.groupsEnabled);
        EXPECT_EQ(options.landscape, c.landscape);
        EXPECT_EQ(options.angledLines, c.angled);
    }
}

TEST(InputFormText, PublicFormPutsQuestionsSideBySideWithUnderscoredRows)
{
    // The second text is longer than the line width of 10, so the header shows only its first 10
    // characters.
    const QList<TInputQuestion> questions{{"Age", std::nullopt}, {"Where do you live now?!", std::nullopt}};
    TTextFormLayout layout;
    layout.lineWidth = 10;
    layout.spaces = 2;
    layout.answerLines = 2;
    layout.drawLines = true;
    const QStringList lines = CreateInputFormLines(questions, layout);
    // "Age" and 7 blanks, 2 blanks, the first 10 characters of the second text and 2 blanks.
    const QString header = "Age" + QString(7, ' ') + "  " + "Where do y" + "  ";
    const QString row = "__________  __________  ";
    EXPECT_EQ(lines, (QStringList{header, row, row}));
    // Each column is lineWidth 10 plus 2 spaces, and there are two columns, so 2 × 12 = 24
    // characters. The spacing follows even the last column.
    EXPECT_EQ(lines.first().size(), 24);

    // Without drawn lines only the header row remains. With spaces at 0 the gaps vanish, including
    // the one at the end.
    layout.drawLines = false;
    EXPECT_EQ(CreateInputFormLines(questions, layout), QStringList{header});
    layout.spaces = 0;
    EXPECT_EQ(CreateInputFormLines(questions, layout), QStringList{"Age" + QString(7, ' ') + "Where do y"});
}

TEST(InputFormText, PersonalFormPutsAnswersAsTickBoxesOrALine)
{
    // The three questions cover a list of answers, a free answer (nullopt) and an empty list.
    const QList<TInputQuestion> questions{{"Colour?", QStringList{"Red", "Green", "Blue"}},
                                          {"Name?", std::nullopt},
                                          {"Nothing listed?", QStringList{}}};
    TTextFormLayout layout;
    layout.personal = true;
    layout.lineWidth = 10;
    layout.spaces = 1;
    layout.answerWidth = 12;
    // "Colour?" is padded to lineWidth 10, then 1 space, so its tick boxes start at column 11.
    // Later answers are indented by those 11 blanks. A free answer gets a colon and answerWidth 12
    // underscores. The empty list gets no answer text, only its question cut to 10 characters plus
    // the space. An empty line follows every question.
    EXPECT_EQ(CreateInputFormLines(questions, layout), (QStringList{
                                                           "Colour?    [  ] Red",
                                                           "           [  ] Green",
                                                           "           [  ] Blue",
                                                           "",
                                                           "Name?      :____________",
                                                           "",
                                                           "Nothing li ",
                                                           "",
                                                       }));
    EXPECT_EQ(PersonalAnswerCell(questions[0]), "[  ] Red\n[  ] Green\n[  ] Blue");
    // This cell does not use answerWidth: a free answer always gets 50 underscores here.
    EXPECT_EQ(PersonalAnswerCell(questions[1]), QString(50, '_'));
    EXPECT_EQ(PersonalAnswerCell(questions[2]), QString());
}

class CollectQuestionsTest : public ::testing::Test
{
protected:
    // Q1 is a "C" question with an answer file of two answers, and Q2 is an "N" question with no
    // file. first then next leaves the cursor on Q2, so the tests can check that collecting puts
    // it back.
    void SetUp() override
    {
        vltest::writeFile(tmp.filePath("yesno.txt"), "Yes\r\nNo\r\n");
        table.createDataSet();
        table.appendRecord({"Q1", "Happy?", "", "C", tmp.filePath("yesno.txt")});
        table.appendRecord({"Q2", "Age?", "", "N", ""});
        table.first();
        table.next();
    }
    // The temporary folder holds the answer file named in Q1's row.
    vltest::TempDir tmp;
    TdataMain data;
    vl::ClientDataSet& table = *data.cdsTableQuestionnaire;
};

TEST_F(CollectQuestionsTest, TakesTheQuestionTextsInTableOrderAndKeepsThePosition)
{
    // With false the answer files are not read, so both questions come without answers. With true
    // Q1 gets its file's two answers, and Q2, whose path is empty, stays nullopt.
    EXPECT_EQ(CollectQuestions(table, false),
              (QList<TInputQuestion>{{"Happy?", std::nullopt}, {"Age?", std::nullopt}}));
    EXPECT_EQ(CollectQuestions(table, true),
              (QList<TInputQuestion>{{"Happy?", QStringList{"Yes", "No"}}, {"Age?", std::nullopt}}));
    // The cursor is back on Q2 after both collections.
    EXPECT_EQ(table.fieldByName("QuestionIndicator")->asString(), "Q2");
}

TEST_F(CollectQuestionsTest, MissingAnswerFileFailsOnlyThePersonalForm)
{
    // Once Q1's answer file is gone, the public form still collects both questions. The personal
    // form throws InputFormError, and the cursor is still restored to Q2 after the throw.
    QFile::remove(tmp.filePath("yesno.txt"));
    EXPECT_EQ(CollectQuestions(table, false).size(), 2);
    EXPECT_THROW(CollectQuestions(table, true), InputFormError);
    EXPECT_EQ(table.fieldByName("QuestionIndicator")->asString(), "Q2");
}

} // namespace
