#include <gtest/gtest.h>
#include <QDir>

#include "frame/model/VL_layout.h"
#include "platform/ini/inifile.h"
#include "platform/system/textfile.h"
#include "tests/support/testsupport.h"

namespace {

TEST(QuestionnaireLayout, GivesEveryFileOfAQuestionnaire)
{
    const TQuestionnaireLayout layout("/q/Survey", "/q/Survey/System", "/q/Survey/Sessions");
    EXPECT_EQ(layout.questionTable(), "/q/Survey/questionnaire.cds");
    EXPECT_EQ(layout.sessionsTable(), "/q/Survey/sessions.cds");
    EXPECT_EQ(layout.contextFile(), "/q/Survey/System/context.vls");
    EXPECT_EQ(layout.goalFile(), "/q/Survey/System/goal.vls");
    EXPECT_EQ(layout.sessionFolder("Morning"), "/q/Survey/Sessions/Morning");
    EXPECT_EQ(layout.sessionTable("Morning"), "/q/Survey/Sessions/Morning/session.cds");
    EXPECT_EQ(TQuestionnaireLayout::questionnaireFile("/q", "Survey"), "/q/Survey.VL");
}

TEST(QuestionnaireLayout, SessionIdentifierThatIsNoSinglePathComponentNamesNoFolder)
{
    const TQuestionnaireLayout layout("/q/Survey", "/q/Survey/System", "/q/Survey/Sessions");
    for (const QString& id :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
          QStringLiteral("../Other"), QStringLiteral("/etc"), QStringLiteral("tab\there")}) {
        EXPECT_TRUE(layout.sessionFolder(id).isEmpty()) << id.toStdString();
        EXPECT_TRUE(layout.sessionTable(id).isEmpty()) << id.toStdString();
    }
}

TEST(QuestionnaireLayout, EmptyFolderNeverBecomesTheRootOrTheWorkingFolder)
{
    const TQuestionnaireLayout layout("", "", "");
    EXPECT_TRUE(layout.questionTable().isEmpty());
    EXPECT_TRUE(layout.contextFile().isEmpty());
    EXPECT_TRUE(layout.sessionTable("Morning").isEmpty());
}

// The longest names the rule takes: the export file the program proposes, "<name in lower
// case>.vle", and its temporary name ".XXXXXX" beside it fill the 255 bytes of a file name.
const QString kLongestAscii(244, QLatin1Char('a'));
const QString kLongestTwoByte(122, QChar(0x00e9)); // "é", two bytes in UTF-8

TEST(QuestionnaireNames, OnlyNamesThatComeBackFromTheQuestionnaireFileAndFitAFileNameAreTaken)
{
    using F = QuestionnaireNameFault;
    struct Case
    {
        QString name;
        F fault;
    };
    const Case cases[] = {
        {"survey", F::None},
        {"My Survey", F::None},
        {QString::fromUtf8("Größe 😀"), F::None},
        {"\"survey", F::None}, // one quote alone stays
        {"it's", F::None},
        {kLongestAscii, F::None},
        {kLongestTwoByte, F::None},
        {"", F::Empty},
        {" ", F::Empty},
        {"   ", F::Empty},
        {"survey ", F::OuterBlanks},
        {" survey", F::OuterBlanks},
        {QString::fromUtf8("survey\u00a0"), F::OuterBlanks}, // the reader drops a no-break space too
        {"\"survey\"", F::Quoted},
        {"'survey'", F::Quoted},
        {".", F::NoSingleName},
        {"..", F::NoSingleName},
        {"a/b", F::NoSingleName},
        {"tab\there", F::NoSingleName},
        {QString(250, QLatin1Char('a')), F::TooLong},
        {kLongestAscii + "a", F::TooLong},
        // Bytes count, not characters: 123 characters of two bytes pass the limit...
        {kLongestTwoByte + QChar(0x00e9), F::TooLong},
        {QString(200, QChar(0x00e9)), F::TooLong},
        // ...and so does a name whose lower case is longer in UTF-8 ("İ" becomes "i̇").
        {QString(122, QChar(0x0130)), F::TooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuestionnaireNameFaultOf(c.name), c.fault) << c.name.toStdString();
        EXPECT_EQ(IsQuestionnaireName(c.name), c.fault == F::None) << c.name.toStdString();
    }
}

// The limit is the file system's, not a number of our own: every file made of the longest
// names is written twice (the second time beside a temporary name), and its folder is made.
TEST(QuestionnaireNames, TheLongestNamesMakeEveryFileAndRewriteIt)
{
    vltest::TempDir tmp;
    for (const QString& name : {kLongestAscii, kLongestTwoByte}) {
        ASSERT_TRUE(QDir(tmp.path()).mkdir(name));
        const QString questionnaireFile = TQuestionnaireLayout::questionnaireFile(tmp.path(), name);
        const QString exportFile = QDir(tmp.path()).filePath(ProposedExportFileName(name));
        for (int time = 0; time < 2; ++time) {
            vl::IniFile ini(questionnaireFile);
            ini.writeString("naming", "questionnaireName", name + QString::number(time));
            EXPECT_TRUE(ini.save()) << time;
            EXPECT_TRUE(vl::writeTextFile(exportFile, QString::number(time))) << time;
        }
        EXPECT_EQ(vl::IniFile(questionnaireFile).readString("naming", "questionnaireName", ""), name + "1");
    }
    // One byte more and the export file can no longer be rewritten.
    const QString tooLong = QDir(tmp.path()).filePath(ProposedExportFileName(kLongestAscii + "a"));
    EXPECT_TRUE(vl::writeTextFile(tooLong, "0"));
    EXPECT_FALSE(vl::writeTextFile(tooLong, "1"));
}

TEST(QuestionnaireNames, ValuesComeBackAsWrittenOnlyWithoutOuterBlanksQuotesOrACut)
{
    EXPECT_TRUE(ReadsBackAsWritten("/q/survey"));
    EXPECT_TRUE(ReadsBackAsWritten("/q/my survey/it's"));
    EXPECT_TRUE(ReadsBackAsWritten(""));
    EXPECT_TRUE(ReadsBackAsWritten(QString(QuestionnaireFileValueLimit, QLatin1Char('a'))));
    EXPECT_FALSE(ReadsBackAsWritten("/q/survey "));
    EXPECT_FALSE(ReadsBackAsWritten(" /q/survey"));
    EXPECT_FALSE(ReadsBackAsWritten("\"/q/survey\""));
    EXPECT_FALSE(ReadsBackAsWritten("/q/line\nbreak"));
    EXPECT_FALSE(ReadsBackAsWritten(QString(QuestionnaireFileValueLimit + 1, QLatin1Char('a'))));
}

TEST(QuestionnaireNames, TheProposedExportFileIsTheNameInLowerCase)
{
    EXPECT_EQ(ProposedExportFileName("My Survey"), "my survey.vle");
}

} // namespace
