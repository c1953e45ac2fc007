#include <gtest/gtest.h>

#include "frame/model/VL_layout.h"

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
    for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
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

} // namespace
