// Many answers sharing a few texts, among them blank and rule-failing ones, gathered with rules and
// tie conditions: the admitted answers, their order, and the groupings of methods 3 and 4 checked
// against the filters and the predicates worked out plainly.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_comp.h"
#include "tests/analysis/analysisfixture.h"

namespace {

// One answer that the filters admit: its session, question, grouping number and answer text.
struct Admitted
{
    QString session;
    QString question;
    int grouping;
    QString answer;
};

class SharedTextsTest : public ::testing::Test
{
protected:
    TdataMain data;
    vltest::AnalysisData disk{data};
    // The sessions' answers as written, in table order.
    std::vector<std::pair<QString, std::vector<vltest::AnswerRow>>> sessions;
    // The questions in the questionnaire's order; the expected answers follow this order, not the
    // byte order of the identifiers.
    const QStringList questionIds{"N1", "C1", "D1", "T"};

    void SetUp() override
    {
        // Asked in an order that is not the order of their identifiers.
        disk.question("N1", "N").question("C1", "C").question("D1", "D").question("T", "C");
        // The pools hold blanks, a non-number for the numeric question, two spellings of Other, a
        // second Yes to make it likelier, and a Yes shared with T.
        const std::map<QString, QStringList> pools{
            {"N1", {"1", "2", "07", "150", "-3", "abc", " "}},
            {"C1", {"Yes", "No", "Other", "other", "  ", "Yes"}},
            {"D1", {"01/02/2003", "2/1/2003", "31/12/2002", ""}},
            {"T", {"a", "b", "Yes"}},
        };
        std::mt19937 rng(77);
        // Four sessions of 250 respondents with four answers each: 4000 rows in all.
        for (const char* id : {"S1", "S2", "S3", "S4"}) {
            std::vector<vltest::AnswerRow> rows;
            for (int r = 0; r < 250; ++r) {
                // 250 draws from 300 grouping numbers, so several respondents in a session can
                // share one.
                const int grouping = int(rng() % 300) - 20;
                for (const QString& q : questionIds) {
                    const QStringList& pool = pools.at(q);
                    rows.push_back({grouping, q, pool[int(rng() % unsigned(pool.size()))]});
                }
            }
            // Shuffled, so that a respondent's answers stand apart and each question's answers
            // are met in the table's order, not the respondents'.
            std::shuffle(rows.begin(), rows.end(), rng);
            disk.session(QString::fromLatin1(id), rows);
            // Kept in the shuffled order in which it was written, the order the filters below
            // walk.
            sessions.emplace_back(QString::fromLatin1(id), rows);
        }
        disk.write();
    }

    TVLAnalyseRequest request(bool rules, bool blanks) const
    {
        TVLAnalyseRequest r = disk.request();
        r.includeBlanks = blanks;
        r.tieConditions = rules;
        r.groupingLevelValue = std::nullopt;
        // N1 answers must be below 100 and C1 answers must not be Other; tieConditions is set only
        // together with rules.
        if (rules)
            r.rules = {{"N", "N1", "<", "100"}, {"C", "C1", "!", "Other"}};
        return r;
    }

    // The filters worked out plainly: sessions in order, questions in the questionnaire's order,
    // each question's answers in the table's order; an answer that fails its question's rule
    // leaves out every answer with its grouping number met after it.
    std::vector<Admitted> admitted(bool rules, bool blanks) const
    {
        std::vector<Admitted> out;
        // Declared outside every loop, so a grouping number excluded in one session or question
        // stays excluded for all that are walked later.
        std::set<int> excluded;
        for (const auto& [session, rows] : sessions) {
            for (const QString& q : questionIds) {
                for (const vltest::AnswerRow& row : rows) {
                    if (row.question != q)
                        continue;
                    // Trimming makes "", " " and "  " all blank.
                    const bool blank = row.answer.trimmed().isEmpty();
                    if (blank && !blanks)
                        continue;
                    bool fails = false;
                    if (rules && q == "N1") {
                        const std::optional<qint32> n = RuleInteger(row.answer);
                        // Only an answer that reads as an integer can fail: 150 fails, while abc
                        // or a blank, giving no value, passes.
                        fails = n && *n >= 100;
                    }
                    if (rules && q == "C1")
                        fails = row.answer.toUpper() == "OTHER";
                    if (fails) {
                        excluded.insert(row.grouping);
                        // The failing answer is itself left out; answers with its grouping number
                        // that came earlier stay in.
                        continue;
                    }
                    if (excluded.count(row.grouping))
                        continue;
                    // A blank that is kept is stored as BlankAnswerText, not as the spaces
                    // written.
                    out.push_back({session, q, row.grouping, blank ? BlankAnswerText : row.answer});
                }
            }
        }
        return out;
    }

    std::unique_ptr<TVLAnalyse> run(int method, bool rules, bool blanks)
    {
        TVLAnalyseRequest r = request(rules, blanks);
        r.groupingMethod = method;
        auto analysis = std::make_unique<TVLAnalyse>(r, data);
        analysis->GatherRawRecords();
        analysis->GroupRecords();
        analysis->OrderGroupedRecords();
        return analysis;
    }

    // A label naming the filters in use, shown with a failing check.
    static QString describe(bool rules, bool blanks)
    {
        return QStringLiteral("%1 rules, %2 blanks")
            .arg(rules ? "with" : "without", blanks ? "with" : "without");
    }
};

TEST_F(SharedTextsTest, GatheringAdmitsWhatTheFiltersAdmitInTheirOrder)
{
    for (const bool rules : {false, true})
        for (const bool blanks : {false, true}) {
            // Method 2 keeps one record per admitted answer, so its raw records can be checked one
            // by one.
            const auto analysis = run(2, rules, blanks);
            QStringList expected;
            for (const Admitted& a : admitted(rules, blanks))
                expected << a.session + '|' + a.question + '|' + QString::number(a.grouping) + '|' + a.answer;
            EXPECT_EQ(vltest::rawKeys(*analysis), expected) << describe(rules, blanks).toStdString();
        }
}

TEST_F(SharedTextsTest, QuestionSummarisedGroupsAsItsPredicate)
{
    for (const bool rules : {false, true})
        for (const bool blanks : {false, true}) {
            const auto analysis = run(3, rules, blanks);
            std::vector<TVLRawIntegralRecord> raw(analysis->RawRecords().begin(),
                                                  analysis->RawRecords().end());
            // A default-built predicate, without the data-types flag passed in the other tests.
            std::stable_sort(raw.begin(), raw.end(), LessByQuestionAnswer{});
            QStringList expected;
            for (std::size_t head = 0; head < raw.size();) {
                // end starts at head, so the loop also covers the head itself; the bucket is the
                // run of one question.
                std::size_t end = head;
                while (end < raw.size() && raw[end].QuestionIndicator() == raw[head].QuestionIndicator())
                    ++end;
                qint64 sum = 0;
                for (std::size_t i = head; i < end; ++i)
                    sum += raw[head].QuestionType() == u'N' ? raw[i].Value() : 0;
                for (std::size_t g = head; g < end;) {
                    std::size_t next = g;
                    // Answers that read the same form one group, counted as next - g.
                    while (next < end && raw[next].Answer() == raw[g].Answer())
                        ++next;
                    expected
                        << QStringList{raw[g].QuestionIndicator(), raw[g].Answer(),
                                       QString::number(next - g),  QString::number(end - head),
                                       QString::number(sum),       QString::number(sum / qint64(end - head)),
                                       raw[end - 1].Answer(),      raw[head].Answer()}
                               .join('|');
                    g = next;
                }
                head = end;
            }
            QStringList got;
            for (const TVLGroupedIntegralRecord& r : analysis->GetGroupedRecords())
                got << QStringList{r.QuestionIndicator(),    r.Answer(),
                                   QString::number(r.Count), QString::number(r.TotalCount()),
                                   QString::number(r.Sum()), QString::number(r.Average()),
                                   r.HighestValue(),         r.LowestValue()}
                           .join('|');
            EXPECT_EQ(got, expected) << describe(rules, blanks).toStdString();
            // The answers grouped are the ones the filters admit.
            EXPECT_EQ(raw.size(), admitted(rules, blanks).size());
        }
}

TEST_F(SharedTextsTest, CountAnswersCountsWhatTheFiltersAdmitPerQuestion)
{
    for (const bool rules : {false, true})
        for (const bool blanks : {false, true}) {
            std::map<QString, int> counts; // by identifier, in byte order
            for (const Admitted& a : admitted(rules, blanks))
                ++counts[a.question];
            QStringList expected;
            // One row per question that has admitted answers: with 812 answers it reads
            // |C1|0|812|812|812|0|812|812, with the count as the answer text and a sum of 0.
            for (const auto& [question, n] : counts)
                expected << QStringList{QString(),          question,           "0", QString::number(n),
                                        QString::number(n), QString::number(n), "0", QString::number(n),
                                        QString::number(n)}
                                .join('|');
            const auto analysis = run(4, rules, blanks);
            QStringList got;
            for (const TVLGroupedIntegralRecord& r : analysis->GetGroupedRecords())
                got << QStringList{r.SessionIndicator(),
                                   r.QuestionIndicator(),
                                   QString::number(r.Grouping),
                                   r.Answer(),
                                   QString::number(r.Count),
                                   QString::number(r.TotalCount()),
                                   QString::number(r.Sum()),
                                   r.HighestValue(),
                                   r.LowestValue()}
                           .join('|');
            EXPECT_EQ(got, expected) << describe(rules, blanks).toStdString();
        }
}

TEST_F(SharedTextsTest, CountAnswersWithNothingAdmittedIsTheNoDataOutcome)
{
    TVLAnalyseRequest r = request(false, false);
    r.groupingMethod = 4;
    // With this level nothing is admitted; gathering must not throw, and it is GroupRecords that
    // throws.
    r.groupingLevelValue = 100000.0;
    TVLAnalyse analysis(r, data);
    analysis.GatherRawRecords();
    EXPECT_THROW(analysis.GroupRecords(), TVLNoDataError);
}

} // namespace
