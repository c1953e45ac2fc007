// Gathering the raw records from a questionnaire on disk: checked sessions and questions, the
// filters, cross matching through tie conditions, and sessions that cannot be read.
#include <gtest/gtest.h>

#include "analysis/model/VL_ana.h"
#include "tests/analysis/analysisfixture.h"
#include "tests/support/recordingprogress.h"

using vltest::AnswerRow;
using vltest::rawKeys;

namespace {

class GatherTest : public ::testing::Test
{
protected:
    // data is declared before disk, so it is built before disk is initialised from it.
    TdataMain data;
    vltest::AnalysisData disk{data};

    // Runs only the gathering step on a fresh analysis, keeps the names of the skipped sessions
    // and returns each record as "session|question|grouping|answer".
    QStringList gather(const TVLAnalyseRequest& request)
    {
        TVLAnalyse analysis(request, data);
        analysis.GatherRawRecords();
        skipped = analysis.SkippedSessions();
        return rawKeys(analysis);
    }

    // Two sessions with respondents 1 and 2 answering Q1 to Q3.
    void twoSessions()
    {
        disk.question("Q1", "C").question("Q2", "C").question("Q3", "C");
        disk.session("A", {{1, "Q1", "a1"},
                           {1, "Q2", "bad"},
                           {1, "Q3", "a3"},
                           {2, "Q1", "b1"},
                           {2, "Q2", "good"},
                           {2, "Q3", "b3"}});
        // Respondent 1 fails Q2 in A with "bad" but passes in B; respondent 2 passes in both.
        disk.session("B", {{1, "Q1", "c1"},
                           {1, "Q2", "good"},
                           {1, "Q3", "c3"},
                           {2, "Q1", "d1"},
                           {2, "Q2", "good"},
                           {2, "Q3", "d3"}});
        disk.write();
    }

    QStringList skipped;
};

TEST_F(GatherTest, WalksSessionsInOrderThenQuestionsInStoredOrder)
{
    disk.question("Q2", "C").question("Q1", "C");
    disk.session("S2", {{1, "Q1", "x"}, {1, "Q2", "y"}});
    disk.session("S1", {{2, "Q2", "w"}, {1, "Q1", "v"}, {2, "Q1", "u"}});
    disk.write();
    // S1 comes first though written after S2, and in each session Q2 comes before Q1 as the
    // questions are stored.
    EXPECT_EQ(gather(disk.request()),
              (QStringList{"S1|Q2|2|w", "S1|Q1|1|v", "S1|Q1|2|u", "S2|Q2|1|y", "S2|Q1|1|x"}));
}

TEST_F(GatherTest, TieConditionsExcludeTheRespondentAfterItsFailureInEveryLaterSession)
{
    twoSessions();
    TVLAnalyseRequest request = disk.request();
    request.rules = {{"C", "Q2", "=", "good"}};
    request.tieConditions = true;
    // Respondent 1 fails in A, so all its answers in A and in B are dropped, even its passing
    // "good" in B.
    EXPECT_EQ(gather(request), (QStringList{"A|Q1|1|a1", "A|Q1|2|b1", "A|Q2|2|good", "A|Q3|2|b3", "B|Q1|2|d1",
                                            "B|Q2|2|good", "B|Q3|2|d3"}));
}

TEST_F(GatherTest, WithoutTieConditionsOnlyTheFailingAnswerIsMissing)
{
    twoSessions();
    TVLAnalyseRequest request = disk.request();
    request.rules = {{"C", "Q2", "=", "good"}};
    const QStringList keys = gather(request);
    // Of the 12 answers only "bad" is dropped; respondent 1's other answers stay in both sessions.
    EXPECT_EQ(keys.size(), 11);
    EXPECT_FALSE(keys.contains("A|Q2|1|bad"));
    EXPECT_TRUE(keys.contains("A|Q3|1|a3"));
    EXPECT_TRUE(keys.contains("B|Q1|1|c1"));
}

TEST_F(GatherTest, RulesOfOneQuestionWithOrAndOfTwoWithAnd)
{
    disk.question("Q1", "N").question("Q2", "C").question("Q3", "C");
    disk.session(
        "A",
        {{1, "Q1", "1"}, {2, "Q1", "5"}, {3, "Q1", "9"}, {1, "Q2", "yes"}, {2, "Q2", "no"}, {1, "Q3", "x"}});
    disk.write();
    TVLAnalyseRequest request = disk.request();
    request.andDown = false;
    request.orDown = true;
    request.rules = {{"N", "Q1", "<", "3"}, {"N", "Q1", ">", "8"}};
    // Two rules on Q1 joined by OR keep 1 (< 3) and 9 (> 8) and drop 5; Q2 and Q3 have no rule and
    // keep everything.
    EXPECT_EQ(gather(request), (QStringList{"A|Q1|1|1", "A|Q1|3|9", "A|Q2|1|yes", "A|Q2|2|no", "A|Q3|1|x"}));

    request.andDown = true;
    request.orDown = false;
    request.rules = {{"N", "Q1", ">", "3"}, {"C", "Q2", "=", "YES"}};
    // With AND across two questions, Q1 drops 1, and "YES" matches "yes", so the text test ignores
    // case; each answer is tested alone, so respondent 2 keeps its Q1 answer 5.
    EXPECT_EQ(gather(request), (QStringList{"A|Q1|2|5", "A|Q1|3|9", "A|Q2|1|yes", "A|Q3|1|x"}));

    request.andDown = false;
    // With neither AND nor OR set, no answer is kept.
    EXPECT_TRUE(gather(request).isEmpty());
}

TEST_F(GatherTest, BlankAnswersAreRecordedAsBlankOrSkippedWithoutExcluding)
{
    disk.question("Q1", "C").question("Q2", "C");
    disk.session("A", {{1, "Q1", "   "}, {1, "Q2", "yes"}, {2, "Q1", " no "}, {2, "Q2", "yes"}});
    disk.write();
    TVLAnalyseRequest request = disk.request();
    request.rules = {{"C", "Q1", "=", "no"}};
    request.tieConditions = true;
    // Skipped blanks are never tested, so respondent 1 keeps its answer to Q2; " no " fails "no".
    EXPECT_EQ(gather(request), (QStringList{"A|Q2|1|yes"}));

    request.rules.clear();
    request.includeBlanks = true;
    // Included blanks show as "[BLANK]", and " no " keeps its spaces.
    EXPECT_EQ(gather(request), (QStringList{"A|Q1|1|[BLANK]", "A|Q1|2| no ", "A|Q2|1|yes", "A|Q2|2|yes"}));
}

TEST_F(GatherTest, IncludedBlanksGoThroughTheRulesWithTheirStoredText)
{
    disk.question("Q1", "C").question("Q2", "N");
    disk.session("A", {{1, "Q1", ""}, {1, "Q2", ""}, {2, "Q1", "zz"}});
    disk.write();
    TVLAnalyseRequest request = disk.request();
    request.includeBlanks = true;
    // The empty text occurs in "yes no"; a blank number does not convert, so its rule passes.
    request.rules = {{"C", "Q1", "#", "yes no"}, {"N", "Q2", ">", "5"}};
    // "zz" does not occur in "yes no", so respondent 2's answer is dropped.
    EXPECT_EQ(gather(request), (QStringList{"A|Q1|1|[BLANK]", "A|Q2|1|[BLANK]"}));
}

TEST_F(GatherTest, GroupingLevelFilter)
{
    disk.question("Q1", "C");
    disk.session("A", {{0, "Q1", "zero"}, {3, "Q1", "three"}, {5, "Q1", "five"}});
    disk.write();
    TVLAnalyseRequest request = disk.request();
    request.groupingLevelOperator = 0;
    request.groupingLevelValue = 3;
    // Operator 0 with 3 keeps only grouping 3.
    EXPECT_EQ(gather(request), (QStringList{"A|Q1|3|three"}));
    request.groupingLevelOperator = 2;
    request.groupingLevelValue = 0;
    // Operator 2 with 0 keeps groupings 3 and 5 and drops 0.
    EXPECT_EQ(gather(request), (QStringList{"A|Q1|3|three", "A|Q1|5|five"}));
}

TEST_F(GatherTest, UncheckedSessionsAndQuestionsAreLeftOut)
{
    disk.question("Q1", "C").question("Q2", "C");
    disk.session("A", {{1, "Q1", "a"}, {1, "Q2", "b"}});
    disk.session("B", {{1, "Q1", "c"}});
    disk.write();
    TVLAnalyseRequest request = disk.requestForSessions({"B"});
    EXPECT_EQ(gather(request), (QStringList{"B|Q1|1|c"}));
    request = disk.request();
    // Questions are checked by position, so {false, true} keeps only Q2, and an empty list checks
    // none.
    request.questionsChecked = {false, true};
    EXPECT_EQ(gather(request), (QStringList{"A|Q2|1|b"}));
    request.questionsChecked = {};
    EXPECT_TRUE(gather(request).isEmpty());
}

TEST_F(GatherTest, SessionCheckGoesByPositionNotByCaseInsensitiveText)
{
    disk.question("Q1", "C");
    disk.session("S1", {{1, "Q1", "upper"}});
    disk.session("s1", {{1, "Q1", "lower"}});
    disk.write();
    // S1 and s1 are two sessions, and each request gathers only the one it names.
    EXPECT_EQ(gather(disk.requestForSessions({"s1"})), (QStringList{"s1|Q1|1|lower"}));
    EXPECT_EQ(gather(disk.requestForSessions({"S1"})), (QStringList{"S1|Q1|1|upper"}));
}

TEST_F(GatherTest, AnswerWalkKeepsExactMatchesWhereTheIndexInterleavesCase)
{
    disk.question("Q1", "C").question("q1", "C");
    disk.session("A", {{1, "Q1", "a"}, {1, "q1", "b"}, {2, "Q1", "c"}, {2, "q1", "d"}, {3, "Q10", "e"}});
    disk.write();
    // Q1 and q1 are two questions; each gets only answers with its exact identifier, and Q10,
    // which is no listed question, is not gathered.
    EXPECT_EQ(gather(disk.request()), (QStringList{"A|Q1|1|a", "A|Q1|2|c", "A|q1|1|b", "A|q1|2|d"}));
}

TEST_F(GatherTest, DuplicateQuestionIdentifierIsGatheredOncePerSession)
{
    disk.question("Q1", "C").question("Q2", "C").question("Q1", "N");
    disk.session("A", {{1, "Q1", "a"}, {1, "Q2", "b"}});
    disk.session("B", {{1, "Q1", "c"}});
    disk.write();
    TVLAnalyse analysis(disk.request(), data);
    analysis.GatherRawRecords();
    // Q1 is listed twice but each of its answers appears once per session.
    EXPECT_EQ(rawKeys(analysis), (QStringList{"A|Q1|1|a", "A|Q2|1|b", "B|Q1|1|c"}));
    // The first occurrence gives the question's record.
    EXPECT_EQ(analysis.RawRecords().front().QuestionType(), u'C');
}

TEST_F(GatherTest, MissingOrDamagedAnswerTablesAreSkippedAndNamed)
{
    disk.question("Q1", "C");
    disk.session("A", {{1, "Q1", "a"}});
    vltest::SessionRow missing;
    missing.id = "B";
    missing.withTable = false;
    disk.session(missing);
    disk.session("C", {{1, "Q1", "c"}});
    disk.session("D", {{1, "Q1", "d"}});
    disk.write();
    vltest::writeFile(disk.layout.sessionTable("C"), "not a table");
    // B has no answer table and C's is overwritten with non-table text; both are skipped and named
    // in session order while A and D are still gathered.
    EXPECT_EQ(gather(disk.request()), (QStringList{"A|Q1|1|a", "D|Q1|1|d"}));
    EXPECT_EQ(skipped, (QStringList{"B", "C"}));
    // The answers copy is left closed and unbound after the run.
    EXPECT_FALSE(data.cdsTableQuestionnaireSessionANALYSE->isActive());
    EXPECT_TRUE(data.cdsTableQuestionnaireSessionANALYSE->fileName().isEmpty());
}

TEST_F(GatherTest, RecordsJoinTheirSessionAndQuestion)
{
    disk.question("Q1", "N", "How many?");
    vltest::SessionRow s;
    s.id = "A";
    s.questioner = "Ann";
    s.status = 3;
    s.started = QDate(2003, 1, 5);
    s.finished = QDate(2004, 12, 31);
    s.answers = {{7, "Q1", " 12 "}};
    disk.session(s);
    disk.write();
    TVLAnalyse analysis(disk.request(), data);
    analysis.GatherRawRecords();
    ASSERT_EQ(analysis.RawRecords().size(), 1u);
    const TVLRawIntegralRecord& r = analysis.RawRecords().front();
    EXPECT_EQ(r.SessionIndicator(), "A");
    EXPECT_EQ(r.Questioner(), "Ann");
    // The fixture fills the session's other fields from its identifier, as "Nee A" shows.
    EXPECT_EQ(r.Questionnee(), "Nee A");
    EXPECT_EQ(r.Location(), "Loc A");
    EXPECT_EQ(r.Target(), "Target A");
    EXPECT_EQ(r.Motivation(), "Why A");
    EXPECT_EQ(r.Description(), "Desc A");
    EXPECT_EQ(r.AdditionalRemarks(), "More A");
    EXPECT_EQ(r.Status(), 3);
    // The triple holds year, day, month: 5 January 2003 gives {2003, 5, 1}; the unset status date
    // gives the default triple.
    EXPECT_EQ(r.DateStarted(), (TDateTriple{2003, 5, 1}));
    EXPECT_EQ(r.DateStatus(), TDateTriple{});
    EXPECT_EQ(r.DateFinished(), (TDateTriple{2004, 31, 12}));
    EXPECT_EQ(r.QuestionIndicator(), "Q1");
    EXPECT_EQ(r.Question(), "How many?");
    EXPECT_EQ(r.QuestionDescription(), "About Q1");
    EXPECT_EQ(r.QuestionType(), u'N');
    // Grouping is the respondent number, 7 here.
    EXPECT_EQ(r.Grouping, 7);
    EXPECT_EQ(r.Answer(), " 12 ");
    // Value is the integer at the start of " 12 ", read past the leading space.
    EXPECT_EQ(r.Value(), 12);
}

// The run tells which session it reads and how far the gathering has come, in the bytes of the
// answer tables; grouping and ordering say their steps too. A Cancel at any of its steps stops
// the run with vl::Cancelled and leaves the copies as they were before it.
TEST_F(GatherTest, TheRunTellsItsStepsAndStopsAtACancel)
{
    twoSessions();
    TVLAnalyseRequest request = disk.request();
    request.sortOrder = 1;
    vltest::RecordingProgress told;
    TVLAnalyse analysis(request, data);
    analysis.GatherRawRecords(told);
    analysis.GroupRecords(told);
    analysis.OrderGroupedRecords(told);
    EXPECT_EQ(told.stages,
              (QStringList{"Reading the answers of Session 'A'...", "Reading the answers of Session 'B'...",
                           "Grouping the answers...", "Ordering the records..."}));
    // Every reading step reports the summed size of both answer tables as its total; done must
    // never go down and must end equal to it.
    const qint64 bytes =
        QFileInfo(disk.layout.sessionTable("A")).size() + QFileInfo(disk.layout.sessionTable("B")).size();
    qint64 last = 0;
    for (const vltest::RecordingProgress::Step& step : told.steps) {
        if (!step.stage.startsWith("Reading"))
            continue;
        EXPECT_EQ(step.total, bytes);
        EXPECT_GE(step.done, last);
        last = step.done;
    }
    EXPECT_EQ(last, bytes);

    vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessionsANALYSE;
    vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSessionANALYSE;
    // The sessions cursor is put on its last record so each cancelled run can be checked to leave
    // it there.
    sessions.last();
    const int steps = int(told.steps.size());
    for (int at = 1; at <= steps; ++at) {
        SCOPED_TRACE(at);
        // Stops at step at, for each step the full run reported; exactly at steps recorded shows
        // the run ends at the cancel itself.
        vltest::RecordingProgress stopped(at);
        TVLAnalyse run(request, data);
        EXPECT_THROW(
            {
                run.GatherRawRecords(stopped);
                run.GroupRecords(stopped);
                run.OrderGroupedRecords(stopped);
            },
            vl::Cancelled);
        EXPECT_EQ(int(stopped.steps.size()), at);
        EXPECT_EQ(sessions.recNo(), sessions.recordCount());
        EXPECT_FALSE(answers.isActive());
        EXPECT_TRUE(answers.fileName().isEmpty());
    }
}

} // namespace
