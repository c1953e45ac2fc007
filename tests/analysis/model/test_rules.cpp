// The restriction rules, the blank filter and the grouping-level filter of the analysis engine,
// one answer at a time.
#include <gtest/gtest.h>

#include <limits>

#include "analysis/model/VL_ana.h"
#include "frame/model/VL_data.h"

namespace {

struct RuleCase
{
    const char* type;
    const char* code;
    const char* value;
    const char* answer;
    bool passes;
};

// Each parameterised case gets its own default-built TdataMain, which is handed to every
// TVLAnalyse built from the case.
class RuleTest : public ::testing::TestWithParam<RuleCase>
{
protected:
    TdataMain data;
};

TEST_P(RuleTest, AnswerOfTheRulesQuestion)
{
    const RuleCase& c = GetParam();
    TVLAnalyseRequest request;
    // The braces fill a rule in the order type, question, comparison code, value, so this request
    // holds a single rule (index 0) that applies to question Q1.
    request.rules.push_back({QString::fromUtf8(c.type), QStringLiteral("Q1"), QString::fromUtf8(c.code),
                             QString::fromUtf8(c.value)});
    const TVLAnalyse analysis(request, data);
    // MatchRule takes the rule index, the question identifier and the raw answer text; the
    // streamed message names the failing case.
    EXPECT_EQ(analysis.MatchRule(0, QStringLiteral("Q1"), QString::fromUtf8(c.answer)), c.passes)
        << c.type << " " << c.code << " '" << c.value << "' on '" << c.answer << "'";
    // Answers of any other question pass every rule of Q1.
    EXPECT_TRUE(analysis.MatchRule(0, QStringLiteral("Q2"), QString::fromUtf8(c.answer)));
    // The question identifier is compared exactly.
    EXPECT_TRUE(analysis.MatchRule(0, QStringLiteral("q1"), QString::fromUtf8(c.answer)));
}

// For type C, "=" and "!" compare whole texts, "$" asks whether the rule value occurs inside the
// answer, and "#" asks whether the answer occurs inside the rule value. For example, "ab" is not
// in "a b" because the space splits it, while "NO" is in "YES NO".
INSTANTIATE_TEST_SUITE_P(Character, RuleTest,
                         ::testing::Values(
                             // Compared after upper-casing both texts.
                             RuleCase{"C", "=", "Yes", "YES", true}, RuleCase{"C", "=", "Yes", "Yes ", false},
                             RuleCase{"C", "!", "Yes", "no", true}, RuleCase{"C", "!", "yes", "YES", false},
                             RuleCase{"C", "$", "ab", "xABy", true}, RuleCase{"C", "$", "ab", "ab", true},
                             RuleCase{"C", "$", "ab", "a b", false},
                             RuleCase{"C", "#", "yes no", "YES", true},
                             RuleCase{"C", "#", "yes no", "no", true},
                             RuleCase{"C", "#", "yes no", "maybe", false},
                             // The empty text occurs in every text, and nothing occurs in an empty one.
                             RuleCase{"C", "#", "yes no", "", true}, RuleCase{"C", "$", "ab", "", false},
                             RuleCase{"C", "=", "K\xC3\xB6ln", "K\xC3\x96LN", true},
                             // Operators of the other types give false on text.
                             RuleCase{"C", ">", "a", "b", false}, RuleCase{"C", "", "a", "a", false}));

// Dates are written day first: 31/12/2002 is before 01/01/2003. Leading zeros are optional. For
// dates and numbers, "+" acts as at-least and "-" as at-most, as the equal and later cases show.
// Text-only codes such as "$" give false.
INSTANTIATE_TEST_SUITE_P(
    Date, RuleTest,
    ::testing::Values(RuleCase{"D", "<", "01/01/2003", "31/12/2002", true},
                      RuleCase{"D", "<", "01/01/2003", "01/01/2003", false},
                      RuleCase{"D", "=", "01/01/2003", "1/1/2003", true},
                      RuleCase{"D", "!", "01/01/2003", "02/01/2003", true},
                      RuleCase{"D", ">", "01/01/2003", "02/01/2003", true},
                      RuleCase{"D", "+", "01/01/2003", "01/01/2003", true},
                      RuleCase{"D", "-", "01/01/2003", "02/01/2003", false},
                      RuleCase{"D", "$", "01/01/2003", "01/01/2003", false},
                      // Answers that are not dates, and rule values that are not, let the rule pass.
                      RuleCase{"D", "=", "01/01/2003", "31/02/2003", true},
                      RuleCase{"D", "=", "01/01/2003", "", true},
                      RuleCase{"D", "=", "01/01/2003", "soon", true},
                      RuleCase{"D", "=", "someday", "02/01/2003", true}));

// The " 3" and "3 " cases show that number answers are not trimmed. The "99999999999" case shows
// that a value beyond the 32-bit range counts as a conversion error rather than a large number.
INSTANTIATE_TEST_SUITE_P(
    Number, RuleTest,
    ::testing::Values(RuleCase{"N", ">", "5", "7", true}, RuleCase{"N", ">", "5", "3", false},
                      RuleCase{"N", "=", "-5", "-5", true}, RuleCase{"N", "!", "5", "5", false},
                      RuleCase{"N", "<", "5", "-7", true}, RuleCase{"N", "+", "5", "5", true},
                      RuleCase{"N", "-", "5", "6", false}, RuleCase{"N", "#", "5", "5", false},
                      // Conversion errors: words, blanks, grouping and the empty answer pass.
                      RuleCase{"N", ">", "5", "seven", true}, RuleCase{"N", ">", "5", "", true},
                      RuleCase{"N", ">", "5", " 3", true}, RuleCase{"N", ">", "5", "3 ", true},
                      RuleCase{"N", ">", "5000", "1,000", true}, RuleCase{"N", ">", "5", "99999999999", true},
                      RuleCase{"N", ">", "(5)", "3", true},
                      // A rule type the matching does not know lets every answer pass.
                      RuleCase{"X", "=", "a", "b", true}, RuleCase{"", "=", "a", "b", true}));

// Filter tests share one default TdataMain per test and build a fresh TVLAnalyse for each request
// variant.
class FilterTest : public ::testing::Test
{
protected:
    TdataMain data;
};

// With the default AND mode, an answer must satisfy every rule of its own question. Rules of other
// questions are ignored, so Q3, which has no rules, always passes.
TEST_F(FilterTest, AndNeedsEveryRuleOfTheAnswersQuestion)
{
    TVLAnalyseRequest request;
    // Rule fields are built straight from string literals here, in the same type, question, code,
    // value order.
    request.rules = {{"N", "Q1", ">", "5"}, {"C", "Q2", "=", "yes"}};
    const TVLAnalyse analysis(request, data);
    EXPECT_TRUE(analysis.MatchRestrictedRules("Q1", "7"));
    EXPECT_FALSE(analysis.MatchRestrictedRules("Q1", "3"));
    EXPECT_TRUE(analysis.MatchRestrictedRules("Q2", "Yes"));
    EXPECT_FALSE(analysis.MatchRestrictedRules("Q2", "no"));
    EXPECT_TRUE(analysis.MatchRestrictedRules("Q3", "anything"));
}

// In OR mode, one satisfied rule of the answer's question is enough. 5 fails both "< 3" and "> 8",
// so it is rejected.
TEST_F(FilterTest, OrNeedsOneRule)
{
    TVLAnalyseRequest request;
    request.andDown = false;
    request.orDown = true;
    request.rules = {{"N", "Q1", "<", "3"}, {"N", "Q1", ">", "8"}};
    const TVLAnalyse analysis(request, data);
    EXPECT_TRUE(analysis.MatchRestrictedRules("Q1", "1"));
    EXPECT_TRUE(analysis.MatchRestrictedRules("Q1", "9"));
    EXPECT_FALSE(analysis.MatchRestrictedRules("Q1", "5"));
    EXPECT_TRUE(analysis.MatchRestrictedRules("Q2", "5"));
}

// An empty rule list admits every answer. With AND switched off and OR left at its default, the
// answer is rejected even though the only rule belongs to another question.
TEST_F(FilterTest, NoRuleAdmitsEverythingAndNeitherButtonDownAdmitsNothing)
{
    TVLAnalyseRequest request;
    EXPECT_TRUE(TVLAnalyse(request, data).MatchRestrictedRules("Q1", "x"));
    request.andDown = false;
    request.rules = {{"C", "Q9", "=", "x"}};
    EXPECT_FALSE(TVLAnalyse(request, data).MatchRestrictedRules("Q1", "x"));
}

// An answer made only of spaces, or an empty one, counts as blank and is rejected unless
// includeBlanks is set. Text with any non-space character is accepted either way.
TEST_F(FilterTest, BlankAnswersPassOnlyWhenBlanksAreIncluded)
{
    TVLAnalyseRequest request;
    EXPECT_FALSE(TVLAnalyse(request, data).AcceptBlank("   "));
    EXPECT_FALSE(TVLAnalyse(request, data).AcceptBlank(""));
    EXPECT_TRUE(TVLAnalyse(request, data).AcceptBlank(" x "));
    request.includeBlanks = true;
    EXPECT_TRUE(TVLAnalyse(request, data).AcceptBlank("   "));
}

// Operator codes 0 to 5 mean equal, not equal, greater, less, at least and at most, each comparing
// the grouping with the value. For example, {2, 0, 1}: 1 > 0 passes, while {4, 0, -1}: -1 >= 0
// fails.
TEST_F(FilterTest, GroupingLevelOperators)
{
    struct Case
    {
        int op;
        double value;
        qint32 grouping;
        bool passes;
    };
    const Case cases[] = {{0, 3, 3, true},  {0, 3, 2, false},  {1, 3, 2, true}, {1, 3, 3, false},
                          {2, 0, 0, false}, {2, 0, 1, true},   {3, 2, 1, true}, {3, 2, 2, false},
                          {4, 0, 0, true},  {4, 0, -1, false}, {5, 2, 2, true}, {5, 2, 3, false}};
    for (const Case& c : cases) {
        TVLAnalyseRequest request;
        request.groupingLevelOperator = c.op;
        request.groupingLevelValue = c.value;
        EXPECT_EQ(TVLAnalyse(request, data).MatchGroupingLevel(c.grouping), c.passes)
            << "operator " << c.op << " value " << c.value << " grouping " << c.grouping;
    }
    // An edit that holds no number lets every answer pass.
    TVLAnalyseRequest request;
    request.groupingLevelOperator = 0;
    // groupingLevelValue is optional, and an empty value disables the filter whatever the
    // operator.
    request.groupingLevelValue = std::nullopt;
    EXPECT_TRUE(TVLAnalyse(request, data).MatchGroupingLevel(42));
}

// Checks every operator, including the out-of-range code 6, against plain double comparison. The
// values cover fractions, the qint32 limits, infinities and NaN.
TEST_F(FilterTest, GroupingLevelOfAnyValueComparesAsTheNumbersDo)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {-2.5,
                             -1,
                             0,
                             0.5,
                             2.999,
                             3,
                             2147483647.5,
                             -2147483648.0,
                             1e15,
                             -1e15,
                             inf,
                             -inf,
                             std::numeric_limits<double>::quiet_NaN()};
    const qint32 groupings[] = {std::numeric_limits<qint32>::min(), -3, -2, -1, 0, 1, 2, 3,
                                std::numeric_limits<qint32>::max()};
    for (int op = 0; op <= 6; ++op)
        for (const double v : values) {
            TVLAnalyseRequest request;
            request.groupingLevelOperator = op;
            request.groupingLevelValue = v;
            const TVLAnalyse analysis(request, data);
            for (const qint32 g : groupings) {
                // Every qint32 converts to double exactly, so the reference comparison loses
                // nothing. For example, 2147483647 is less than 2147483647.5.
                const double d = g;
                // Native double semantics set the expectation: with NaN as the value, only "not
                // equal" holds and the other five operators fail. Code 6 never matches.
                const bool expected = op == 0   ? d == v
                                      : op == 1 ? d != v
                                      : op == 2 ? d > v
                                      : op == 3 ? d < v
                                      : op == 4 ? d >= v
                                      : op == 5 ? d <= v
                                                : false;
                EXPECT_EQ(analysis.MatchGroupingLevel(g), expected)
                    << "operator " << op << " value " << v << " grouping " << g;
            }
        }
}

// RuleInteger and RuleDate return optionals that are empty on failure. Integers accept a leading
// sign and the full qint32 range but reject overflow, a lone sign and thousands separators.
TEST(RuleConversions, IntegersAndDates)
{
    EXPECT_EQ(RuleInteger(u"-2147483648"), std::numeric_limits<qint32>::min());
    EXPECT_EQ(RuleInteger(u"+12"), 12);
    EXPECT_FALSE(RuleInteger(u"2147483648"));
    EXPECT_FALSE(RuleInteger(u"-"));
    EXPECT_FALSE(RuleInteger(u"1,000"));
    // Dates are day/month/four-digit year, so 5/1/2003 is 5 January 2003. Surrounding spaces are
    // trimmed. Two-digit years, impossible days such as 31 February, and dash separators are
    // rejected.
    EXPECT_EQ(RuleDate(u"5/1/2003"), QDate(2003, 1, 5));
    EXPECT_EQ(RuleDate(u" 05/01/2003 "), QDate(2003, 1, 5));
    EXPECT_FALSE(RuleDate(u"05/01/03"));
    EXPECT_FALSE(RuleDate(u"31/02/2010"));
    EXPECT_FALSE(RuleDate(u"05-01-2003"));
}

} // namespace
