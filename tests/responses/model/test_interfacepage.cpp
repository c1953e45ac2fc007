// The HTML response interface: the page byte for byte for each option, escaping of hostile texts
// and answer-file lines, the post address with its port, and generation from the question table.
#include <functional>
#include <gtest/gtest.h>
#include <QFile>

#include "frame/model/VL_data.h"
#include "platform/system/fileident.h"
#include "responses/model/VL_interfacepage.h"
#include "tests/support/testsupport.h"

namespace {

// Computed once so the hidden identification input in the expected page uses the same string as
// the generated page; it serves as both the NAME and the VALUE of that input.
const QString kId = vl::fileIdentification();

// The page of the default options for Q1 (text field) and Q2 (list Yes / No), as lines.
QStringList defaultPage()
{
    // Each entry is one line without its line ending; the k-constants below index into this list,
    // so inserting or removing a line here shifts every case that edits by index.
    return {
        "<HTML>",
        "\t<HEAD>",
        "\t\t<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">",
        "\t\t<TITLE>Velora Questionnaire Input Form</TITLE>",
        "\t</HEAD>",
        "\t<BODY BGCOLOR=\"#FFFF00\" ONLOAD=\"javascript:document.veloraForm.VL00001.focus();\">",
        "\t<H1 ALIGN=\"CENTER\"><FONT FACE=\"Tahoma\" COLOR=\"#FF0000\">First Heading</FONT></H1>",
        "\t<H3 ALIGN=\"CENTER\"><FONT FACE=\"Tahoma\" COLOR=\"#0000FF\">Second Heading</FONT></H3>",
        "\t<FORM NAME=\"veloraForm\" METHOD=\"POST\" ACTION=\"http://127.0.0.1\">",
        "\t\t<TABLE WIDTH=\"100%\" CELLPADDING=\"0\" CELLSPACING=\"0\">",
        "\t\t<!--Do not change the following line!-->",
        "\t\t<INPUT TYPE=\"HIDDEN\" NAME=\"" + kId + "\" VALUE=\"" + kId + "\">",
        "\t\t<TR>",
        "\t\t\t<TD VALIGN=\"TOP\" ALIGN=\"RIGHT\" WIDTH=\"49%\">",
        "\t\t\t<FONT FACE=\"Tahoma\" COLOR=\"#000000\">",
        "\t\t\t\tHow old are you?",
        "\t\t\t</FONT>",
        "\t\t\t</TD>",
        "\t\t\t<TD VALIGN=\"MIDDLE\" ALIGN=\"CENTER\" WIDTH=\"2%\">&nbsp;</TD>",
        "\t\t\t<TD VALIGN=\"TOP\" ALIGN=\"LEFT\" WIDTH=\"49%\">",
        "\t\t\t<!--Do not change the following two lines!-->",
        "\t\t\t<INPUT TYPE=\"HIDDEN\" NAME=\"ID00001\" VALUE=\"Q1\">",
        "\t\t\t<INPUT TYPE=\"TEXT\" NAME=\"VL00001\" MAXLENGTH=\"200\" SIZE=\"30\">",
        "\t\t\t</TD>",
        "\t\t</TR>",
        "\t\t<TR>",
        "\t\t\t<TD VALIGN=\"TOP\" ALIGN=\"RIGHT\" WIDTH=\"49%\">",
        "\t\t\t<FONT FACE=\"Tahoma\" COLOR=\"#000000\">",
        "\t\t\t\tWhere do you live?",
        "\t\t\t</FONT>",
        "\t\t\t</TD>",
        "\t\t\t<TD VALIGN=\"MIDDLE\" ALIGN=\"CENTER\" WIDTH=\"2%\">&nbsp;</TD>",
        "\t\t\t<TD VALIGN=\"TOP\" ALIGN=\"LEFT\" WIDTH=\"49%\">",
        "\t\t\t<!--Do not change the following two lines!-->",
        "\t\t\t<INPUT TYPE=\"HIDDEN\" NAME=\"ID00002\" VALUE=\"Q2\">",
        "\t\t\t<SELECT NAME=\"VL00002\" SIZE=\"1\">",
        "\t\t\t\t<OPTION VALUE=\"Yes\">Yes</OPTION>",
        "\t\t\t\t<OPTION VALUE=\"No\">No</OPTION>",
        "\t\t\t</SELECT>",
        "\t\t\t</TD>",
        "\t\t</TR>",
        "\t\t<TR>",
        "\t\t\t<TD VALIGN=\"TOP\" ALIGN=\"RIGHT\" WIDTH=\"49%\">&nbsp;</TD>",
        "\t\t\t<TD VALIGN=\"MIDDLE\" ALIGN=\"CENTER\" WIDTH=\"2%\">&nbsp;</TD>",
        "\t\t\t<TD VALIGN=\"TOP\" ALIGN=\"LEFT\" WIDTH=\"49%\">&nbsp;</TD>",
        "\t\t</TR>",
        "\t\t<TR>",
        "\t\t\t<TD VALIGN=\"TOP\" ALIGN=\"RIGHT\" WIDTH=\"49%\">",
        "\t\t\t<INPUT TYPE=\"SUBMIT\" NAME=\"SUBMIT\" VALUE=\"Submit Questionnaire\" CHECKED=\"CHECKED\">",
        "\t\t\t</TD>",
        "\t\t\t<TD VALIGN=\"MIDDLE\" ALIGN=\"CENTER\" WIDTH=\"2%\">&nbsp;</TD>",
        "\t\t\t<TD VALIGN=\"TOP\" ALIGN=\"LEFT\" WIDTH=\"49%\">",
        "\t\t\t<INPUT TYPE=\"RESET\" NAME=\"resetButton\" VALUE=\"Clear\">",
        "\t\t\t</TD>",
        "\t\t</TR>",
        "\t\t</TABLE>",
        "\t</FORM>",
        "\t</BODY>",
        "</HTML>",
    };
}

// Q1 has no answer list (nullopt), so it becomes a TEXT input. Q2 has a list, so it becomes a
// SELECT with one OPTION per entry, in list order.
std::vector<TInterfaceQuestion> twoQuestions()
{
    return {{"Q1", "How old are you?", std::nullopt}, {"Q2", "Where do you live?", QStringList{"Yes", "No"}}};
}

// Line numbers (0-based) of the default page.
constexpr int kTitle = 3, kBody = 5, kHeading1 = 6, kHeading2 = 7, kForm = 8, kRow1Font = 14, kRow2Font = 27;

// choose changes default options, and expect edits the default page into what those options must
// produce; name becomes the test's suffix, so it must be unique and valid as an identifier.
struct PageCase
{
    const char* name;
    std::function<void(TInterfaceOptions&)> choose;
    std::function<void(QStringList&)> expect;
};

class InterfacePageOptions : public ::testing::TestWithParam<PageCase>
{
};

// Comparing the whole line list catches any stray change beyond the edited lines; the text check
// then requires CRLF between lines and a final CRLF.
TEST_P(InterfacePageOptions, PageIsExactlyTheFormatWithTheChosenValues)
{
    TInterfaceOptions options;
    GetParam().choose(options);
    QStringList expected = defaultPage();
    GetParam().expect(expected);
    const QStringList lines = interfacePageLines(options, twoQuestions());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(interfacePageText(lines), expected.join("\r\n") + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    EachOption, InterfacePageOptions,
    ::testing::Values(
        PageCase{"Defaults", [](TInterfaceOptions&) {}, [](QStringList&) {}},
        PageCase{"Title", [](TInterfaceOptions& o) { o.title = "My Survey"; },
                 [](QStringList& e) { e[kTitle] = "\t\t<TITLE>My Survey</TITLE>"; }},
        PageCase{"BackgroundWhite", [](TInterfaceOptions& o) { o.background = clWhite; },
                 [](QStringList& e) { e[kBody].replace("#FFFF00", "#FFFFFF"); }},
        PageCase{"FontColorNavy", [](TInterfaceOptions& o) { o.fontColor = clNavy; },
                 [](QStringList& e) {
                     // Only the two question rows carry the font colour; the headings keep their
                     // own #FF0000 and #0000FF.
                     e[kRow1Font].replace("#000000", "#000099");
                     e[kRow2Font].replace("#000000", "#000099");
                 }},
        PageCase{"OtherFontName", [](TInterfaceOptions& o) { o.fontName = "Verdana"; },
                 [](QStringList& e) {
                     // The font name appears on exactly four lines: both headings and both
                     // question rows.
                     for (int line : {kHeading1, kHeading2, kRow1Font, kRow2Font})
                         e[line].replace("Tahoma", "Verdana");
                 }},
        PageCase{"FontNameNotUsed", [](TInterfaceOptions& o) { o.useFontName = false; },
                 [](QStringList& e) {
                     // The FACE attribute goes together with its trailing blank, so no double
                     // space is left before COLOR.
                     for (int line : {kHeading1, kHeading2, kRow1Font, kRow2Font})
                         e[line].replace("FACE=\"Tahoma\" ", "");
                     EXPECT_EQ(e[kRow1Font], "\t\t\t<FONT COLOR=\"#000000\">");
                 }},
        PageCase{"Heading1Choices",
                 [](TInterfaceOptions& o) {
                     // The fields in order are: include flag, text, colour, heading tag and
                     // alignment; clGreen renders as #009900.
                     o.heading1 = {true, "Welcome", clGreen, "H2", "LEFT"};
                 },
                 [](QStringList& e) {
                     e[kHeading1] =
                         "\t<H2 ALIGN=\"LEFT\"><FONT FACE=\"Tahoma\" COLOR=\"#009900\">Welcome</FONT></H2>";
                 }},
        PageCase{"Heading2Choices",
                 [](TInterfaceOptions& o) {
                     // clPurple renders as #990099, which the colour table below only
                     // distinguishes from navy.
                     o.heading2 = {true, "Thanks", clPurple, "H6", "RIGHT"};
                 },
                 [](QStringList& e) {
                     e[kHeading2] =
                         "\t<H6 ALIGN=\"RIGHT\"><FONT FACE=\"Tahoma\" COLOR=\"#990099\">Thanks</FONT></H6>";
                 }},
        PageCase{"Heading1Excluded", [](TInterfaceOptions& o) { o.heading1.include = false; },
                 [](QStringList& e) { e.removeAt(kHeading1); }},
        PageCase{"BothHeadingsExcluded",
                 [](TInterfaceOptions& o) {
                     o.heading1.include = false;
                     o.heading2.include = false;
                 },
                 [](QStringList& e) {
                     // Heading 2 is removed first so that kHeading1 still points at heading 1; in
                     // the other order, heading 2 would slide down to index 6 and be removed
                     // instead.
                     e.removeAt(kHeading2);
                     e.removeAt(kHeading1);
                 }},
        PageCase{"Port8080", [](TInterfaceOptions& o) { o.port = 8080; },
                 [](QStringList& e) { e[kForm].replace("http://127.0.0.1", "http://127.0.0.1:8080"); }},
        PageCase{
            "UrlWithBlanksAndPath",
            [](TInterfaceOptions& o) {
                o.url = "  http://survey.example/form  ";
                o.port = 8080;
            },
            [](QStringList& e) { e[kForm].replace("http://127.0.0.1", "http://survey.example:8080/form"); }}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(InterfacePage, QuestionnaireWithoutQuestionsIsStillAWholeForm)
{
    QStringList expected = defaultPage();
    // Indices 12 to 40 are the two question rows, from Q1's TR to Q2's closing TR. The spacer row,
    // the button rows and the ONLOAD focus on VL00001 all stay.
    expected.erase(expected.begin() + 12, expected.begin() + 41);
    EXPECT_EQ(interfacePageLines(TInterfaceOptions(), {}), expected);
}

TEST(InterfacePage, RowNumbersHaveFiveDigitsAndGrowPastThem)
{
    std::vector<TInterfaceQuestion> rows;
    // 100001 rows show that numbers are zero-padded to five digits (00001, 00042, 99999) and that
    // row 100001 keeps all six digits instead of being cut or wrapped.
    for (int i = 1; i <= 100001; ++i)
        rows.push_back({QString::number(i), "q", std::nullopt});
    const QString text = interfacePageText(interfacePageLines(TInterfaceOptions(), rows));
    EXPECT_TRUE(text.contains("NAME=\"ID00001\" VALUE=\"1\""));
    EXPECT_TRUE(text.contains("NAME=\"VL00042\""));
    EXPECT_TRUE(text.contains("NAME=\"ID99999\" VALUE=\"99999\""));
    EXPECT_TRUE(text.contains("NAME=\"ID100001\" VALUE=\"100001\""));
}

TEST(InterfacePage, EmptyAnswerListGivesASelectWithoutOptionsAndEmptyLinesGiveEmptyOptions)
{
    // An empty list (not nullopt) still yields a SELECT, just with no OPTION lines. An empty line
    // in a list gives an OPTION with an empty value and label.
    const QStringList lines = interfacePageLines(
        TInterfaceOptions(), {{"A", "a", QStringList{}}, {"B", "b", QStringList{"", "x"}}});
    const qsizetype first = lines.indexOf("\t\t\t<SELECT NAME=\"VL00001\" SIZE=\"1\">");
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines.at(first + 1), "\t\t\t</SELECT>");
    const qsizetype second = lines.indexOf("\t\t\t<SELECT NAME=\"VL00002\" SIZE=\"1\">");
    ASSERT_GE(second, 0);
    EXPECT_EQ(lines.at(second + 1), "\t\t\t\t<OPTION VALUE=\"\"></OPTION>");
    EXPECT_EQ(lines.at(second + 2), "\t\t\t\t<OPTION VALUE=\"x\">x</OPTION>");
}

TEST(InterfacePage, HostileTextsAndAnswerLinesAreEscapedEverywhere)
{
    TInterfaceOptions options;
    options.title = "</TITLE><SCRIPT>alert(1)</SCRIPT>";
    options.fontName = "Arial\" ONMOUSEOVER=\"x";
    options.url = "http://127.0.0.1/?a=1&b=\"2\"";
    options.heading1.text = "<B>bold & \"quoted\"</B>";
    const std::vector<TInterfaceQuestion> rows{
        {"Q\"1\"", "Is 1 < 2 & 3 > 2?",
         QStringList{"He said \"yes\"", "<script>alert('x')</script>", "a & b"}}};
    const QString page = interfacePageText(interfacePageLines(options, rows));

    // Each hostile input is checked at the spot it lands: title text, FACE attribute, ACTION
    // attribute, heading text, hidden ID value, question text, and option value and label.
    EXPECT_TRUE(page.contains("<TITLE>&lt;/TITLE&gt;&lt;SCRIPT&gt;alert(1)&lt;/SCRIPT&gt;</TITLE>"));
    EXPECT_TRUE(page.contains("FACE=\"Arial&quot; ONMOUSEOVER=&quot;x\" COLOR"));
    EXPECT_TRUE(page.contains("ACTION=\"http://127.0.0.1/?a=1&amp;b=&quot;2&quot;\""));
    EXPECT_TRUE(page.contains(">&lt;B&gt;bold &amp; &quot;quoted&quot;&lt;/B&gt;</FONT>"));
    EXPECT_TRUE(page.contains("NAME=\"ID00001\" VALUE=\"Q&quot;1&quot;\""));
    EXPECT_TRUE(page.contains("\t\t\t\tIs 1 &lt; 2 &amp; 3 &gt; 2?\r\n"));
    EXPECT_TRUE(page.contains("<OPTION VALUE=\"He said &quot;yes&quot;\">He said &quot;yes&quot;</OPTION>"));
    EXPECT_TRUE(page.contains(
        "<OPTION VALUE=\"&lt;script&gt;alert('x')&lt;/script&gt;\">&lt;script&gt;alert('x')&lt;/"
        "script&gt;</OPTION>"));
    EXPECT_TRUE(page.contains("<OPTION VALUE=\"a &amp; b\">a &amp; b</OPTION>"));
    // The check ignores case because the title injected an uppercase SCRIPT tag and the option
    // injected a lowercase one.
    EXPECT_FALSE(page.contains("<SCRIPT>", Qt::CaseInsensitive));
    EXPECT_FALSE(page.contains("<B>"));
}

TEST(InterfacePage, EscapeTouchesOnlyTheFourCharacters)
{
    // Only & < > and " are replaced; the apostrophe and non-ASCII text pass through unchanged,
    // which is enough inside the double-quoted attributes the page uses.
    EXPECT_EQ(escapeInterfaceText("a&b<c>d\"e'f é 日本"), "a&amp;b&lt;c&gt;d&quot;e'f é 日本");
    // Escaping is not idempotent: an existing entity gets its & escaped again, so each text must
    // be escaped exactly once.
    EXPECT_EQ(escapeInterfaceText("&amp;"), "&amp;amp;");
}

TEST(InterfacePage, ColourTable)
{
    // The fifteen named colours map to fixed hex strings; 0x123456, which is not in the table,
    // falls back to #000000.
    const std::pair<TColor, const char*> table[] = {
        {clBlack, "#000000"},   {clMaroon, "#993333"}, {clGreen, "#009900"},  {clOlive, "#CCCC00"},
        {clNavy, "#000099"},    {clTeal, "#339999"},   {clGray, "#999999"},   {clSilver, "#CCCCCC"},
        {clRed, "#FF0000"},     {clLime, "#00FF00"},   {clYellow, "#FFFF00"}, {clBlue, "#0000FF"},
        {clFuchsia, "#FF00FF"}, {clAqua, "#00FFFF"},   {clWhite, "#FFFFFF"},  {0x123456, "#000000"}};
    for (const auto& [color, text] : table)
        EXPECT_EQ(colorToHTML(color), QString::fromLatin1(text)) << std::hex << color;
    EXPECT_NE(colorToHTML(clPurple), colorToHTML(clNavy));
    // The standard list holds sixteen colours, one more than the table checks by value; clPurple
    // is only required to differ from navy.
    EXPECT_EQ(standardColors().size(), 16u);
}

TEST(InterfacePage, PortGoesIntoTheAuthority)
{
    // A port of 80 leaves the address as given, even when it already names port 9000. Any other
    // port replaces an existing one, or is inserted after userinfo or an IPv6 bracket and before
    // the path, query or fragment.
    const struct
    {
        const char* url;
        int port;
        const char* expected;
    } cases[] = {
        {"http://127.0.0.1", 80, "http://127.0.0.1"},
        {"http://127.0.0.1", 8080, "http://127.0.0.1:8080"},
        {" http://127.0.0.1/ ", 8080, "http://127.0.0.1:8080/"},
        {"http://host/path/form?x=1#top", 8080, "http://host:8080/path/form?x=1#top"},
        {"http://host?x=1", 81, "http://host:81?x=1"},
        {"http://host:9000/path", 8080, "http://host:8080/path"},
        {"http://host:9000/path", 80, "http://host:9000/path"},
        {"http://user:pw@host/p", 8080, "http://user:pw@host:8080/p"},
        {"http://[::1]/p", 8080, "http://[::1]:8080/p"},
        {"http://[::1]:9/p", 8080, "http://[::1]:8080/p"},
        {"//host/p", 8080, "//host:8080/p"},
        {"localhost/p", 8080, "localhost:8080/p"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(interfaceActionAddress(c.url, c.port), QString::fromUtf8(c.expected))
            << c.url << " " << c.port;
}

TEST(InterfacePage, ProposedFileNameIsTheSlugOfTheQuestionnaireName)
{
    // Blanks become hyphens, runs collapse to one, other punctuation is dropped ("v1.2!" becomes
    // "v12"), letters are lowered, and ".html" is appended.
    EXPECT_EQ(proposedInterfaceFileName("My  Big Survey, v1.2!"), "my-big-survey-v12.html");
    // The prompt is compared verbatim, so any change of wording must be made here too.
    EXPECT_EQ(interfaceCreatedQuestion("/x/a.html"),
              "The file '/x/a.html' was succesfully created.\nWould you like to exit this dialog?");
}

class InterfaceFileTest : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    TdataMain data;

    void SetUp() override
    {
        // The questionnaire table starts empty and in memory; addQuestion appends records to it
        // directly.
        vl::ClientDataSet& table = *data.cdsTableQuestionnaire;
        table.createDataSet();
        table.setLogChanges(false);
    }
    void addQuestion(const QString& id, const QString& text, const QString& answerFile)
    {
        // Fields in order: identifier, question text, an empty third field, type "C" and the
        // answer-file path.
        data.cdsTableQuestionnaire->appendRecord({id, text, QString(), "C", answerFile});
    }
};

TEST_F(InterfaceFileTest, GeneratesTheTableInItsOrderAndPutsTheCursorBack)
{
    const QString list = tmp.filePath("yesno.txt");
    ASSERT_TRUE(vltest::writeFile(list, "Yes\r\nNo\r\n"));
    addQuestion("Q1", "How old are you?", QString());
    addQuestion("Q2", "Where do you live?", list);
    // A missing file (Q3) and a folder (Q4) both yield no answer list, so those questions fall
    // back to text inputs instead of failing the write.
    addQuestion("Q3", "Missing list?", tmp.filePath("missing.txt"));
    addQuestion("Q4", "A folder as list?", tmp.path());
    vl::ClientDataSet& table = *data.cdsTableQuestionnaire;
    table.first();
    // The cursor is left on record 2 so the test can check that writing walks the table and then
    // restores the position and re-enables controls.
    table.next();
    ASSERT_EQ(table.recNo(), 2);

    const QString path = tmp.filePath("page.html");
    // The stale entry shows that htmlLines is replaced by the page, not appended to.
    QStringList htmlLines{"stale"};
    ASSERT_EQ(writeInterfaceFile(path, TInterfaceOptions(), table, htmlLines),
              TInterfaceWriteResult::Written);
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_FALSE(table.controlsDisabled());

    const std::vector<TInterfaceQuestion> rows = collectInterfaceQuestions(table);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[0].answers.has_value());
    EXPECT_EQ(rows[1].answers, (QStringList{"Yes", "No"}));
    EXPECT_FALSE(rows[2].answers.has_value());
    EXPECT_FALSE(rows[3].answers.has_value());

    EXPECT_EQ(htmlLines, interfacePageLines(TInterfaceOptions(), rows));
    QStringList firstTwo = defaultPage();
    // The first 41 default lines cover the header and the Q1 and Q2 rows, which match the
    // defaults; Q3 and Q4 follow after them.
    EXPECT_TRUE(vltest::readFile(path).startsWith((firstTwo.mid(0, 41).join("\r\n") + "\r\n").toUtf8()));
    EXPECT_EQ(vltest::readFile(path), interfacePageText(htmlLines).toUtf8());
}

TEST_F(InterfaceFileTest, NonAsciiTextsAreWrittenAsUtf8)
{
    // The en dash and the Japanese characters must reach the file as UTF-8 bytes inside the
    // question line.
    addQuestion("Q1", "Wo wohnen Sie? – 日本語", QString());
    const QString path = tmp.filePath("page.html");
    QStringList htmlLines;
    ASSERT_EQ(writeInterfaceFile(path, TInterfaceOptions(), *data.cdsTableQuestionnaire, htmlLines),
              TInterfaceWriteResult::Written);
    EXPECT_TRUE(
        vltest::readFile(path).contains(QStringLiteral("\t\t\t\tWo wohnen Sie? – 日本語\r\n").toUtf8()));
}

TEST_F(InterfaceFileTest, UnwritableFileIsReportedAndLeavesNoFile)
{
    addQuestion("Q1", "q", QString());
    QStringList htmlLines;
    // The missing folder is not created: the result is CannotSave, and no file appears. An empty
    // path is refused the same way.
    const QString path = tmp.filePath("no-such-folder/page.html");
    EXPECT_EQ(writeInterfaceFile(path, TInterfaceOptions(), *data.cdsTableQuestionnaire, htmlLines),
              TInterfaceWriteResult::CannotSave);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(writeInterfaceFile(QString(), TInterfaceOptions(), *data.cdsTableQuestionnaire, htmlLines),
              TInterfaceWriteResult::CannotSave);
}

TEST_F(InterfaceFileTest, ClosedTableFailsWithoutWriting)
{
    // A closed table gives Failed, not CannotSave. It also empties htmlLines and writes nothing.
    data.cdsTableQuestionnaire->close();
    QStringList htmlLines{"stale"};
    const QString path = tmp.filePath("page.html");
    EXPECT_EQ(writeInterfaceFile(path, TInterfaceOptions(), *data.cdsTableQuestionnaire, htmlLines),
              TInterfaceWriteResult::Failed);
    EXPECT_TRUE(htmlLines.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
