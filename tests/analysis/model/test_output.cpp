// The analysis output files (XML, comma-separated, fixed-length text, HTML), the result grid's cells
// and its comma-separated save, and the graphic block files: the bytes of one fixture, and hostile
// answers read back by real parsers.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_blockout.h"
#include "analysis/model/VL_gridmodel.h"
#include "analysis/model/VL_outfile.h"
#include "analysis/model/VL_write.h"
#include "graphics/model/VL_gblock.h"
#include "platform/system/fileident.h"
#include "tests/analysis/analysisfixture.h"
#include "tests/support/recordingprogress.h"

namespace {

// Pads with blanks up to the width; leftJustified does not cut a longer text by default.
QString pad(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

// A device that accepts a number of bytes and then fails, as a full disk does.
class FullDevice : public QIODevice
{
public:
    // Opens itself for writing at once, so every write from the output code reaches writeData.
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A write larger than the bytes left fails whole with -1 instead of writing part of it, and
    // smaller writes use up the room. With room 100, the write that would pass the hundredth byte
    // fails.
    qint64 writeData(const char*, qint64 length) override
    {
        if (length > m_room)
            return -1;
        m_room -= length;
        return length;
    }

private:
    // Bytes still accepted before writes start to fail.
    qint64 m_room;
};

// Comma-separated rows as a spreadsheet reads them: quoted cells with doubled quotes, "," between
// the cells, CR LF after each row.
std::vector<QStringList> readCsv(const QString& text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool inQuotes = false;
    // One pass over the characters. Inside quotes only a doubled quote (giving one quote) or a
    // closing quote is special, so commas and line breaks there stay in the cell. Outside quotes a
    // comma ends the cell and CR LF ends the row, while a lone CR or LF is kept as text.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += u'"';
                // Skips the second quote of the pair.
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            inQuotes = quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
            quoted = false;
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row << cell;
            rows.push_back(row);
            row.clear();
            cell.clear();
            quoted = false;
            // Skips the LF of the CR LF.
            ++i;
        } else {
            cell += c;
        }
    }
    (void)quoted;
    // Text left in cell or row means the last row had no CR LF. That text is dropped from the
    // result and reported as a failure.
    EXPECT_TRUE(cell.isEmpty() && row.isEmpty()) << "the last row has no line end";
    return rows;
}

struct XmlContent
{
    // One map per velora-record, from child element name to its text.
    std::vector<std::map<QString, QString>> records;
    QStringList separators;
    // Records and separators in the sequence they appeared in, so the placement of breaks can be
    // checked.
    QStringList order; // "record" or "separator"
};

XmlContent readXml(const QByteArray& bytes)
{
    XmlContent content;
    QXmlStreamReader xml(bytes);
    // Points at the map of the latest velora-record; it stays null until the first one, so
    // elements before any record are ignored.
    std::map<QString, QString>* record = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The dates wrapper is not read as text, so its three date children each arrive as their
        // own start element and become fields of the current record. The root element is skipped
        // the same way.
        const QString name = xml.name().toString();
        if (name == "velora-record") {
            content.records.emplace_back();
            // Taken after emplace_back, since growing the vector can move the earlier maps.
            record = &content.records.back();
            content.order << "record";
        } else if (name == "velora-separator") {
            // Reads the separator's whole text, so an empty separator element yields an empty
            // string.
            content.separators << xml.readElementText();
            content.order << "separator";
        } else if (record && name != "dates" && name != "velora-records") {
            (*record)[name] = xml.readElementText();
        }
    }
    // Malformed output, such as a bad escape, an unmatched tag or a character XML cannot hold,
    // stops the reader with an error, which fails the test with its position.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at " << xml.characterOffset();
    return content;
}

QString htmlUnescape(QString text)
{
    // &amp; is replaced last so that no entity is unescaped twice: "&amp;lt;" becomes "&lt;", not
    // "<", and an answer "&amp;" escaped to "&amp;amp;" reads back as "&amp;".
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#13;", "\r");
    text.replace("&#10;", "\n").replace("&amp;", "&");
    return text;
}

// The cells of each HTML table row, unescaped.
std::vector<QStringList> readHtmlRows(const QString& html)
{
    std::vector<QStringList> rows;
    // Lazy patterns stop each match at the first closing tag. '.' does not cross line breaks, so
    // this parser only suits output without raw newlines, which the hostile-values test checks
    // separately.
    static const QRegularExpression rowPattern(QStringLiteral("<TR>(.*?)</TR>"));
    // The <B> wrapper is optional so that header cells match. The title cell has COLSPAN
    // attributes and does not match, so its row ends up empty and is dropped.
    static const QRegularExpression cellPattern(
        QStringLiteral("<TD><FONT SIZE = \"-1\">(?:<B>)?(.*?)(?:</B>)?</FONT></TD>"));
    for (auto row = rowPattern.globalMatch(html); row.hasNext();) {
        QStringList cells;
        const QString inside = row.next().captured(1);
        for (auto cell = cellPattern.globalMatch(inside); cell.hasNext();)
            cells << htmlUnescape(cell.next().captured(1));
        if (!cells.isEmpty())
            rows.push_back(cells);
    }
    return rows;
}

class OutputTest : public ::testing::Test
{
protected:
    TdataMain data;
    vltest::AnalysisData disk{data};

    // Two sessions, a character and a numeric question.
    void fixture()
    {
        disk.twoSessionsTwoQuestions();
        disk.write();
    }

    // Same pipeline as the grouping tests with the default request options, plus the break mode
    // that decides where separator rows go.
    std::unique_ptr<TVLAnalyse> run(int method = 1, int breakMode = 1)
    {
        TVLAnalyseRequest request = disk.request();
        request.groupingMethod = method;
        auto analysis = std::make_unique<TVLAnalyse>(request, data);
        analysis->GatherRawRecords();
        analysis->GroupRecords();
        analysis->OrderGroupedRecords();
        analysis->SetBreakMode(breakMode);
        return analysis;
    }

    // Writes into memory through the same WriteOutput call used for files. The options are
    // extended columns, separator text and title, and a false return fails the test.
    static QByteArray write(const TVLAnalyse& analysis, TVLOutputKind kind, bool extended = false,
                            const QString& separator = "-", const QString& title = "Questionnaire \"Shop\"")
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(WriteOutput(buffer, kind, analysis, {extended, separator, title}));
        return bytes;
    }
};

TEST_F(OutputTest, XmlFileOfTheFixture)
{
    fixture();
    // Method 1 with break mode 1, so a single separator falls between session A and session B.
    const auto analysis = run();
    const auto record = [](const QStringList& v) {
        return "<velora-record><session-indicator>" + v[0] + "</session-indicator><grouping>" + v[1] +
               "</grouping><question-indicator>" + v[2] + "</question-indicator><question>" + v[3] +
               "</question><answer>" + v[4] + "</answer><count>" + v[5] + "</count><total-count>" + v[6] +
               "</total-count><sum>" + v[7] + "</sum><average>" + v[8] + "</average></velora-record>";
    };
    // Q2's answers -5 and 30 give sum 25 and average 25/2 = 12.5, written as 12. Q1 is a character
    // question, so its sum and average are 0.
    const QString expected = "<?xml version='1.0'?><velora-records>" +
                             record({"A", "0", "Q1", "Where do you live?", "Rome", "2", "2", "0", "0"}) +
                             record({"A", "0", "Q2", "Age?", "-5", "1", "2", "25", "12"}) +
                             record({"A", "0", "Q2", "Age?", "30", "1", "2", "25", "12"}) +
                             "<velora-separator>-</velora-separator>" +
                             record({"B", "0", "Q1", "Where do you live?", "K\u00f6ln", "1", "1", "0", "0"}) +
                             "</velora-records>";
    EXPECT_EQ(QString::fromUtf8(write(*analysis, TVLOutputKind::Xml)), expected);
    // The byte comparison also pins the encoding: UTF-8 without a byte order mark, with Köln's ö
    // taking two bytes.
    EXPECT_EQ(write(*analysis, TVLOutputKind::Xml), expected.toUtf8());

    // The extended set holds the three dates in one element, after the status, before the description.
    const QString extended = QString::fromUtf8(write(*analysis, TVLOutputKind::Xml, true));
    const QRegularExpression dates(
        QStringLiteral("</status><dates><date-started>[^<]*</date-started><date-status>[^<]*</date-status>"
                       "<date-finished>[^<]*</date-finished></dates><description>"));
    // Four records give four date groups; the separator has none.
    EXPECT_EQ(extended.count(dates), 4) << extended.toStdString();
}

TEST_F(OutputTest, CommaSeparatedFileOfTheFixture)
{
    fixture();
    const auto analysis = run();
    // Texts are quoted while counts and other numbers are not; the separator row repeats the
    // quoted separator in all nine columns.
    EXPECT_EQ(QString::fromUtf8(write(*analysis, TVLOutputKind::Csv)),
              "\"Session ID\",\"Grouping Level\",\"Question ID\",\"Question\",\"Answer\",\"Count\",\"Total "
              "Count\",\"Sum\",\"Average\"\r\n"
              "\"A\",0,\"Q1\",\"Where do you live?\",\"Rome\",2,2,0,0\r\n"
              "\"A\",0,\"Q2\",\"Age?\",\"-5\",1,2,25,12\r\n"
              "\"A\",0,\"Q2\",\"Age?\",\"30\",1,2,25,12\r\n"
              "\"-\",\"-\",\"-\",\"-\",\"-\",\"-\",\"-\",\"-\",\"-\"\r\n"
              "\"B\",0,\"Q1\",\"Where do you live?\",\"K\u00f6ln\",1,1,0,0\r\n");

    // The extended set: session details, dates ("---" when empty), status word, type letter.
    const std::vector<QStringList> rows =
        readCsv(QString::fromUtf8(write(*analysis, TVLOutputKind::Csv, true)));
    // The header, four records and one separator row make six rows of 24 cells each.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].size(), 24);
    EXPECT_EQ(rows[0].last(), "Lowest Value");
    EXPECT_EQ(rows[1],
              (QStringList{"A",          "Ann",  "Nee A", "Loc A",  "Target A", "Why A", "Active",
                           "05/01/2003", "---",  "---",   "Desc A", "More A",   "Q1",    "Where do you live?",
                           "About Q1",   "C",    "0",     "Rome",   "2",        "2",     "0",
                           "0",          "Rome", "Rome"}));
    // The separator fills all 24 columns of the extended set.
    EXPECT_EQ(rows[4], QStringList(24, "-"));
    // An empty questioner is two quotes, never a dash.
    EXPECT_EQ(rows[5][1], "");
    EXPECT_EQ(rows[5][6], "Void");
    // Session B's status is followed by its three empty dates, each written as a quoted "---".
    EXPECT_TRUE(write(*analysis, TVLOutputKind::Csv, true).contains(",\"Void\",\"---\",\"---\",\"---\","));
}

TEST_F(OutputTest, FixedLengthTextFileOfTheFixture)
{
    fixture();
    const auto analysis = run();
    const auto line = [](const QStringList& v) {
        // The column widths add up as 20+10+20+200+200+10+10+10+10 = 490 characters before the CR
        // LF.
        const int widths[] = {20, 10, 20, 200, 200, 10, 10, 10, 10};
        QString text;
        for (int i = 0; i < 9; ++i)
            text += pad(v[i], widths[i]);
        return text + "\r\n";
    };
    const QString expected = line({"Session ID", "Grouping", "Question ID", "Question", "Answer", "Count",
                                   "Total #", "Sum", "Average"}) +
                             line({"A", "0", "Q1", "Where do you live?", "Rome", "2", "2", "0", "0"}) +
                             line({"A", "0", "Q2", "Age?", "-5", "1", "2", "25", "12"}) +
                             line({"A", "0", "Q2", "Age?", "30", "1", "2", "25", "12"}) +
                             line(QStringList(9, "-")) +
                             line({"B", "0", "Q1", "Where do you live?", "K\u00f6ln", "1", "1", "0", "0"});
    const QByteArray bytes = write(*analysis, TVLOutputKind::Text);
    EXPECT_EQ(QString::fromUtf8(bytes), expected);
    // Padded by characters: the line with "Köln" has 490 characters and one byte more (and
    // its CR, split off at the LF).
    const QList<QByteArray> lines = bytes.split('\n');
    // Record A|Q1 is all ASCII: 490 bytes plus CR makes 491. The B line holds "Köln", whose ö
    // takes two UTF-8 bytes, so it has 492.
    EXPECT_EQ(lines[1].size(), 491);
    EXPECT_EQ(lines[5].size(), 492);

    // The extended set is 1983 characters wide; the status word takes eight, the type letter five.
    const QString extended = QString::fromUtf8(write(*analysis, TVLOutputKind::Text, true));
    const QStringList rows = extended.split("\r\n");
    ASSERT_EQ(rows.size(), 7); // six rows and the empty rest after the last line end
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rows[i].size(), 1983) << i;
    // Offset 470 is the sum of the extended widths before the status (20, three times 50, 100 and
    // 200), followed by the eight-wide status and three ten-wide dates.
    EXPECT_EQ(rows[1].mid(20 + 50 + 50 + 50 + 100 + 200, 8 + 10 + 10 + 10),
              "Active  05/01/2003---       ---       ");
    // Offset 20 + 150 + 100 + 200 + 8 + 30 + 400 + 20 + 400 = 1328 reaches the five-wide type
    // letter column.
    EXPECT_EQ(rows[1].mid(20 + 50 * 3 + 100 + 200 + 8 + 30 + 400 + 20 + 400, 5), "C    ");
}

TEST_F(OutputTest, HtmlFileOfTheFixture)
{
    fixture();
    const auto analysis = run();
    // Plain cells wrap their text in a FONT element; only header cells add <B>.
    const auto row = [](const QStringList& v) {
        QString text = "<TR>";
        for (const QString& cell : v)
            text += "<TD><FONT SIZE = \"-1\">" + cell + "</FONT></TD>";
        return text + "</TR>";
    };
    QString header = "<TR>";
    for (const char* title : {"Session ID", "Grouping Level", "Question ID", "Question", "Answer", "Count",
                              "Total Count", "Sum", "Average"})
        header += QStringLiteral("<TD><FONT SIZE = \"-1\"><B>%1</B></FONT></TD>").arg(title);
    header += "</TR>";
    // The title is escaped (&quot;) and spans all nine columns, and the separator row is nine dash
    // cells built like a record row.
    const QString expected =
        "<HTML><HEAD><META CHARSET=\"UTF-8\"><TITLE>Velora Output</TITLE></HEAD><BODY BGCOLOR=\"#FFFFCC\" "
        "STYLE=\"font-family: Tahoma\" TEXT=\"#003399\"><TABLE WIDTH=\"100%\" BORDER=\"1\" CELLPADDING=\"0\" "
        "CELLSPACING=\"0\"><TR><TD COLSPAN=\"9\" ALIGN=\"CENTER\">Questionnaire &quot;Shop&quot;</TD></TR>" +
        header + row({"A", "0", "Q1", "Where do you live?", "Rome", "2", "2", "0", "0"}) +
        row({"A", "0", "Q2", "Age?", "-5", "1", "2", "25", "12"}) +
        row({"A", "0", "Q2", "Age?", "30", "1", "2", "25", "12"}) + row(QStringList(9, "-")) +
        row({"B", "0", "Q1", "Where do you live?", "K\u00f6ln", "1", "1", "0", "0"}) +
        "</TABLE></BODY></HTML>";
    EXPECT_EQ(QString::fromUtf8(write(*analysis, TVLOutputKind::Html)), expected);
    // The extended set widens the table to 300%, and its title spans 24 columns, left aligned.
    const QString extended = QString::fromUtf8(write(*analysis, TVLOutputKind::Html, true));
    EXPECT_TRUE(
        extended.contains("<TABLE WIDTH=\"300%\" BORDER=\"1\" CELLPADDING=\"0\" CELLSPACING=\"0\"><TR><TD "
                          "COLSPAN=\"24\" ALIGN=\"LEFT\">"));
    // Session B has no questioner: the dash form.
    EXPECT_EQ(readHtmlRows(extended).back()[1], "---");
}

TEST_F(OutputTest, BreakRowsFollowTheBreakMode)
{
    fixture();
    struct Case
    {
        int breakMode;
        QString order;
    };
    // Records: A Q1, A Q2, A Q2, B Q1 (grouping 0 each).
    const Case cases[] = {{0, "RRRR"}, {1, "RRRSR"}, {2, "RRRR"}, {3, "RSRRSR"}};
    for (const Case& c : cases) {
        const auto analysis = run(1, c.breakMode);
        // The separator is empty, to show that a break row is written even when it has no text.
        const XmlContent xml = readXml(write(*analysis, TVLOutputKind::Xml, false, ""));
        QString order;
        for (const QString& kind : xml.order)
            order += kind == "record" ? "R" : "S";
        EXPECT_EQ(order, c.order) << "break mode " << c.breakMode;
        // An empty separator still makes its row: an empty element, a row of empty quotes, blanks.
        for (const QString& separator : xml.separators)
            EXPECT_EQ(separator, "");
        const std::vector<QStringList> csv =
            readCsv(QString::fromUtf8(write(*analysis, TVLOutputKind::Csv, false, "")));
        // One header row, plus one row per record or separator.
        EXPECT_EQ(int(csv.size()), 1 + order.size());
        const QString text = QString::fromUtf8(write(*analysis, TVLOutputKind::Text, false, ""));
        // In the fixed-length file an empty separator is nine blank columns, 490 spaces and CR LF.
        // No record line is all blank, so the count equals the number of separators.
        EXPECT_EQ(text.count(QString(490, ' ') + "\r\n"), order.count('S'));
    }
}

TEST_F(OutputTest, CrossSessionRecordsShowTheirEmptySession)
{
    fixture();
    // Method 3 merges across sessions and leaves the session indicator empty, and each file kind
    // shows that in its own way.
    const auto analysis = run(3, 3);
    const XmlContent xml = readXml(write(*analysis, TVLOutputKind::Xml));
    ASSERT_FALSE(xml.records.empty());
    EXPECT_EQ(xml.records.front().at("session-indicator"), "---");
    EXPECT_EQ(readCsv(QString::fromUtf8(write(*analysis, TVLOutputKind::Csv)))[1][0], "");
    // The first 20 characters are the blank session column, and the grouping column "0" starts
    // right after it.
    EXPECT_TRUE(QString::fromUtf8(write(*analysis, TVLOutputKind::Text))
                    .split("\r\n")[1]
                    .startsWith(QString(20, ' ') + "0 "));
    EXPECT_EQ(readHtmlRows(QString::fromUtf8(write(*analysis, TVLOutputKind::Html)))[1][0], "---");
}

// Answers come from anonymous respondents: markup, quotes, separators, line breaks, control
// characters, long and non-ASCII texts must land as text in every file kind.
TEST_F(OutputTest, HostileValuesReadBackUnchanged)
{
    const QString lengthy = QString("\u00e9\u6f22\U0001F600x").repeated(40); // 200 units of UTF-16
    // Each answer tests one file kind: markup, a quoted comma, entities, each line-break form, a
    // tab, a control character, characters beyond the basic plane, and the ends of an XML comment
    // and CDATA section.
    const QStringList answers = {"<script>alert('x')</script>",
                                 "a\",\"b",
                                 "it's \"x\" & <y>",
                                 "one\ntwo",
                                 "cr\ronly",
                                 "both\r\nends",
                                 "tab\there",
                                 "bell\x01ring",
                                 lengthy,
                                 "Z\u00fcrich \u2713 \U0001F600",
                                 "-->]]>",
                                 "&amp;"};
    disk.question("Q1", "C", "Say \"<b>\" & more");
    std::vector<vltest::AnswerRow> rows;
    // Each answer gets its own grouping number, so method 2 keeps twelve separate records.
    for (int i = 0; i < answers.size(); ++i)
        rows.push_back({i, "Q1", answers[i]});
    // The session indicator itself holds markup.
    disk.session("S<1>", rows);
    disk.write();
    const auto analysis = run(2, 1);
    ASSERT_EQ(analysis->GroupedRecordCount(), answers.size());
    QStringList stored;
    for (const TVLGroupedIntegralRecord& r : analysis->GetGroupedRecords())
        stored << r.Answer();
    // Compared as sets because the order is not what this test checks; stored keeps the engine's
    // order for the per-row checks below.
    ASSERT_EQ(QSet<QString>(stored.begin(), stored.end()), QSet<QString>(answers.begin(), answers.end()));
    // 6000 characters holding a comma, quotes, markup and a line break. With a single session and
    // break mode 1 no separator row is written, so the separator must only leave the rest of the
    // output undisturbed.
    const QString separator = QString("=,\"<sep>\"\n").repeated(600);
    // A title far longer than any column, with quotes, apostrophes, markup and an ampersand.
    const QString title = "Questionnaire \"<i>Shop</i> & 'Co'\"" + QString(3000, u'x');

    // XML: a real parser reads every value back; CR and LF stay, a control character XML cannot
    // hold becomes U+FFFD.
    const XmlContent xml = readXml(write(*analysis, TVLOutputKind::Xml, true, separator, title));
    ASSERT_EQ(int(xml.records.size()), answers.size());
    for (int i = 0; i < answers.size(); ++i) {
        QString expected = stored[i];
        // U+0001 cannot appear in XML 1.0 text, and the expectation turns it into U+FFFD, as the
        // output does.
        expected.replace(QChar(1), QChar(0xFFFD));
        EXPECT_EQ(xml.records[std::size_t(i)].at("answer"), expected) << i;
        EXPECT_EQ(xml.records[std::size_t(i)].at("session-indicator"), "S<1>");
        EXPECT_EQ(xml.records[std::size_t(i)].at("question"), "Say \"<b>\" & more");
    }
    const QByteArray xmlBytes = write(*analysis, TVLOutputKind::Xml, false, separator);
    // The bytes hold no raw CR or LF, yet the parser returns them inside values, so line breaks,
    // the separator's included, go out as character references.
    EXPECT_FALSE(xmlBytes.contains('\n'));
    EXPECT_FALSE(xmlBytes.contains('\r'));

    // Comma-separated: every row reads back to the same cells; line breaks became blanks.
    const auto flat = [](QString text) {
        // CR LF is replaced first so it becomes one blank, not two: "both\r\nends" becomes "both
        // ends".
        text.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
        return text;
    };
    const std::vector<QStringList> csv =
        readCsv(QString::fromUtf8(write(*analysis, TVLOutputKind::Csv, true, separator, title)));
    ASSERT_EQ(int(csv.size()), 1 + answers.size());
    for (int i = 0; i < answers.size(); ++i) {
        ASSERT_EQ(csv[std::size_t(i + 1)].size(), 24);
        // Column 17 of the extended set holds the answer.
        EXPECT_EQ(csv[std::size_t(i + 1)][17], flat(stored[i])) << i;
        EXPECT_EQ(csv[std::size_t(i + 1)][0], "S<1>");
    }

    // Fixed-length text: one line per row, values whole, each column padded by characters.
    const QString text = QString::fromUtf8(write(*analysis, TVLOutputKind::Text, false, separator));
    const QStringList lines = text.split("\r\n");
    // The header, twelve records and the empty piece after the last CR LF. A raw line break inside
    // an answer would add a piece, so this also shows the answers were flattened.
    ASSERT_EQ(lines.size(), 1 + answers.size() + 1);
    for (int i = 0; i < answers.size(); ++i) {
        const QString& row = lines[i + 1];
        const QString answer = flat(stored[i]);
        // The answer column starts after session 20, grouping 10, question ID 20 and question 200
        // characters.
        const qsizetype at = 20 + 10 + 20 + 200;
        // Characters outside the basic plane count once in the width.
        const QList<uint> points = row.toUcs4();
        const QList<uint> answerPoints = answer.toUcs4();
        // The 200-unit answer is 160 code points (four per five-unit repeat), so it fits whole and
        // is padded to 200 code points.
        EXPECT_EQ(points.mid(at, answerPoints.size()), answerPoints) << i;
        EXPECT_EQ(points.size(), 490) << i;
    }
    // HTML: the cells read back as text, nothing of them is markup.
    const QString html = QString::fromUtf8(write(*analysis, TVLOutputKind::Html, false, separator, title));
    // No raw script tag is left, and no raw newline either, which readHtmlRows relies on.
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_FALSE(html.contains('\n'));
    const std::vector<QStringList> htmlRows = readHtmlRows(html);
    ASSERT_EQ(int(htmlRows.size()), 1 + answers.size());
    // Column 4 is the answer. Unescaping restores CR and LF from &#13; and &#10; and everything
    // else from the named entities.
    for (int i = 0; i < answers.size(); ++i)
        EXPECT_EQ(htmlRows[std::size_t(i + 1)][4], stored[i]) << i;
    // Quotes and markup in the title are escaped, apostrophes are not, and the 3000 x's are kept
    // whole.
    EXPECT_TRUE(html.contains(">Questionnaire &quot;&lt;i&gt;Shop&lt;/i&gt; &amp; 'Co'&quot;" +
                              QString(3000, u'x') + "</TD>"));
}

TEST_F(OutputTest, LongSeparatorsAreWrittenWholeInEveryFileKind)
{
    fixture();
    const auto analysis = run(1, 1);
    // 10000 characters, far wider than any column.
    const QString separator = QString("\u00e4-").repeated(5000);
    const QString csv = QString::fromUtf8(write(*analysis, TVLOutputKind::Csv, false, separator));
    // Row 4 is the separator row after A's three records, and each of its nine cells holds the
    // whole separator.
    EXPECT_EQ(readCsv(csv)[4], QStringList(9, separator));
    const QString text = QString::fromUtf8(write(*analysis, TVLOutputKind::Text, false, separator));
    // Fixed-length text writes the separator once per column, nine times, not cut to any width.
    EXPECT_EQ(text.split("\r\n")[4], separator.repeated(9));
    EXPECT_EQ(readXml(write(*analysis, TVLOutputKind::Xml, false, separator)).separators,
              QStringList{separator});
    EXPECT_EQ(readHtmlRows(QString::fromUtf8(write(*analysis, TVLOutputKind::Html, false, separator)))[4],
              QStringList(9, separator));
}

TEST_F(OutputTest, AFailingWriteIsReportedAndLeavesNoFile)
{
    fixture();
    const auto analysis = run();
    for (const TVLOutputKind kind :
         {TVLOutputKind::Xml, TVLOutputKind::Csv, TVLOutputKind::Text, TVLOutputKind::Html}) {
        // The whole output of every kind is longer than 100 bytes, so each write reaches the full
        // device and has to report false.
        FullDevice full(100);
        EXPECT_FALSE(WriteOutput(full, kind, *analysis, {false, "-", "t"}));
    }
    vltest::TempDir dir;
    // The missing folder is not created: the write fails and no file appears.
    EXPECT_FALSE(WriteOutputFile(dir.filePath("missing/out.xml"), TVLOutputKind::Xml, *analysis, {}));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/out.xml")));
    // A folder in the file's place is not written over.
    ASSERT_TRUE(QDir(dir.path()).mkdir("out.csv"));
    EXPECT_FALSE(WriteOutputFile(dir.filePath("out.csv"), TVLOutputKind::Csv, *analysis, {}));
    // A file the user may not write (chosen in the save dialog) is refused and stays as it was.
    const QString locked = dir.filePath("locked.xml");
    ASSERT_TRUE(vltest::writeFile(locked, "keep"));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (::geteuid() != 0) { // the superuser writes any file
        EXPECT_FALSE(WriteOutputFile(locked, TVLOutputKind::Xml, *analysis, {}));
        EXPECT_EQ(vltest::readFile(locked), "keep");
    }
    // A good write replaces the old file whole.
    const QString path = dir.filePath("out.txt");
    ASSERT_TRUE(vltest::writeFile(path, "old"));
    ASSERT_TRUE(WriteOutputFile(path, TVLOutputKind::Text, *analysis, {false, "-", {}}));
    // The file now holds exactly the bytes written to memory, with nothing of "old" left.
    EXPECT_EQ(vltest::readFile(path), write(*analysis, TVLOutputKind::Text));
    // A temporary output for a viewer: the same bytes over the name made for it, nothing left beside.
    const QString temporary = dir.filePath("velora-out.html");
    ASSERT_TRUE(vltest::writeFile(temporary, ""));
    ASSERT_TRUE(WriteTemporaryOutputFile(temporary, TVLOutputKind::Html, *analysis, {false, "-", "t"}));
    EXPECT_EQ(vltest::readFile(temporary), write(*analysis, TVLOutputKind::Html, false, "-", "t"));
    // No file starting with the target's name remains beside it, hidden files included.
    EXPECT_TRUE(QDir(dir.path()).entryList({"velora-out.html.*"}, QDir::Files | QDir::Hidden).isEmpty());
    // A temporary output into a missing folder fails like any other write.
    EXPECT_FALSE(
        WriteTemporaryOutputFile(dir.filePath("missing/out.html"), TVLOutputKind::Html, *analysis, {}));
}

// A write stopped by the user leaves what was there: the old file whole, no new file, nothing
// beside it; a write that goes on tells how many records it has written.
TEST_F(OutputTest, AStoppedWriteLeavesNoFileAndTheOldOneWhole)
{
    fixture();
    const auto analysis = run();
    vltest::TempDir dir;
    const QString old = dir.filePath("old.csv");
    ASSERT_TRUE(vltest::writeFile(old, "old"));
    const QString fresh = dir.filePath("fresh.xml");
    const QString temporary = dir.filePath("vl$1.html");
    ASSERT_TRUE(vltest::writeFile(temporary, ""));
    // The progress built with 1 is expected to make each write throw vl::Cancelled, tried once
    // over an existing file and once over a new name.
    for (const QString& path : {old, fresh}) {
        vltest::RecordingProgress stopped(1);
        EXPECT_THROW(WriteOutputFile(path, TVLOutputKind::Csv, *analysis, {}, stopped), vl::Cancelled);
    }
    vltest::RecordingProgress stopped(1);
    EXPECT_THROW(WriteTemporaryOutputFile(temporary, TVLOutputKind::Html, *analysis, {}, stopped),
                 vl::Cancelled);
    EXPECT_EQ(vltest::readFile(old), "old");
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(vltest::readFile(temporary), "");
    // Only old.csv and the temporary file remain, with no partial or extra file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    vltest::RecordingProgress counted;
    ASSERT_TRUE(WriteOutputFile(fresh, TVLOutputKind::Xml, *analysis, {}, counted));
    const int records = analysis->GroupedRecordCount();
    ASSERT_FALSE(counted.steps.empty());
    // Progress starts at 0 and ends at the grouped record count, which is also the reported total.
    EXPECT_EQ(counted.steps.front().done, 0);
    EXPECT_EQ(counted.steps.back().done, records);
    EXPECT_EQ(counted.steps.back().total, records);
    // Once written, the file is renamed into place: from then on there is nothing to stop.
    EXPECT_FALSE(counted.cancellable);
}

TEST(FieldWriters, WriteTheirPiecesWhole)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TOutputText out(buffer);
    // The quotes inside the text are doubled, and the separator follows the closing quote.
    WriteQuotedField(out, u"say \"hi\"", u"\"", u",");
    // With true, the closing quote is followed by CR LF instead of a separator.
    WriteQuotedFieldEol(out, u"x", u"'", true);
    // ü is padded by characters to 3 and then followed by the separator.
    WritePaddedField(out, u"\u00fc", 3, u"|", false);
    // A text longer than its width is written whole, not cut.
    WritePaddedText(out, u"toolong", 3, false);
    WritePaddedText(out, u"w0", 0, true);
    WriteQuotedChar(out, u'N', u"\"", u";,");
    // Character 0 writes an empty quoted cell.
    WriteQuotedChar(out, 0, u"\"", u",");
    WritePaddedChar(out, u'D');
    // Character 0 pads with blanks to the same five-character width as 'D'.
    WritePaddedChar(out, 0);
    // -2147483648 * 4 = -8589934592 exceeds 32 bits and is written in full.
    WriteIntField(out, -2147483648LL * 4, u",");
    WriteIntEol(out, 0, false);
    // -42 is padded to 6, then followed by '#' and a line end.
    WritePaddedInt(out, -42, 6, u"#", true);
    WriteQuotedStatus(out, 3, u"\"", u",");
    // A status number without a word is written as its digits.
    WriteQuotedStatus(out, 7, u"\"", u",");
    WritePaddedStatus(out, 1);
    // Status words pad to eight characters: "Started " and "Finished".
    WritePaddedStatus(out, 3);
    // Each line-break form, CR LF included, becomes one blank.
    WriteText(out, u"a\r\nb\rc\nd");
    // The bytes are compared only after finish returns true.
    ASSERT_TRUE(out.finish());
    EXPECT_EQ(QString::fromUtf8(bytes),
              "\"say \"\"hi\"\"\",'x'\r\n\u00fc  |toolongw0\r\n\"N\";\"\",D    "
              "     -8589934592,0-42   #\r\n\"Finished\",\"7\",Started Finisheda b c d");
}

// A quote that is doubled and escaped as well takes twelve bytes for one character: the output
// must make room for that, not for the six of an escape alone.
TEST(FieldWriters, ADoubledQuoteInMarkupHasRoom)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TOutputText out(buffer);
    // Each quote is doubled as the quote character and each copy is escaped, so 300000 quotes
    // become 600000 &quot; entities, 3.6 million bytes. The return value equals the input length.
    EXPECT_EQ(out.text(QString(300000, QLatin1Char('"')), TOutputEscape::Xml, u'"'), 300000);
    ASSERT_TRUE(out.finish());
    EXPECT_EQ(bytes, QByteArray("&quot;").repeated(600000));
}

TEST_F(OutputTest, GridCellsBreakRowsEditsAndItsCommaSeparatedSave)
{
    fixture();
    const auto analysis = run(1, 1);
    // Not extended, with "==" as the separator text.
    TVLGridModel grid(*analysis, false, "==");
    // A title row, one row per record and one per break.
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.columnCount(), 9);
    EXPECT_EQ(grid.headerData(6, Qt::Horizontal).toString(), "Total Count");
    EXPECT_EQ(grid.cell(0, 1), "Grouping Level");
    EXPECT_EQ(grid.cell(1, 4), "Rome");
    EXPECT_TRUE(grid.isSeparatorRow(4));
    for (int column = 0; column < 9; ++column)
        EXPECT_EQ(grid.cell(4, column), "==");
    // Model row 0, column 4 is the first record's answer, and the saved text below shows it
    // changed from "Rome".
    EXPECT_TRUE(grid.setData(grid.index(0, 4), "Roma \"capital\""));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(grid.WriteCsv(buffer));
    // Every cell quoted, numbers too; the edited text as it now stands.
    EXPECT_EQ(QString::fromUtf8(bytes),
              "\"Session ID\",\"Grouping Level\",\"Question ID\",\"Question\",\"Answer\",\"Count\",\"Total "
              "Count\",\"Sum\",\"Average\"\r\n"
              "\"A\",\"0\",\"Q1\",\"Where do you live?\",\"Roma \"\"capital\"\"\",\"2\",\"2\",\"0\",\"0\"\r\n"
              "\"A\",\"0\",\"Q2\",\"Age?\",\"-5\",\"1\",\"2\",\"25\",\"12\"\r\n"
              "\"A\",\"0\",\"Q2\",\"Age?\",\"30\",\"1\",\"2\",\"25\",\"12\"\r\n"
              "\"==\",\"==\",\"==\",\"==\",\"==\",\"==\",\"==\",\"==\",\"==\"\r\n"
              "\"B\",\"0\",\"Q1\",\"Where do you live?\",\"K\u00f6ln\",\"1\",\"1\",\"0\",\"0\"\r\n");
    // A cell edited to any length, with a line break, is saved whole on its line.
    grid.setData(grid.index(1, 3), QString("long ").repeated(200) + "\nend");
    QByteArray again;
    QBuffer second(&again);
    second.open(QIODevice::WriteOnly);
    ASSERT_TRUE(grid.WriteCsv(second));
    // Row 2 of the read-back is the second record (row 0 is the header); the edited question's
    // line break comes back as a blank.
    EXPECT_EQ(readCsv(QString::fromUtf8(again))[2][3], QString("long ").repeated(200) + " end");

    // The extended set: an empty date shows "---", an empty session an empty cell.
    const auto cross = run(3, 0);
    TVLGridModel extended(*cross, true, "-");
    EXPECT_EQ(extended.columnCount(), 24);
    // Method 3 leaves the session empty, and the grid shows an empty cell for it.
    EXPECT_EQ(extended.cell(1, 0), "");
    const auto perSession = run(1, 0);
    TVLGridModel dated(*perSession, true, "-");
    EXPECT_EQ(dated.cell(1, 7), "05/01/2003");
    EXPECT_EQ(dated.cell(1, 8), "---");
    EXPECT_EQ(dated.cell(1, 6), "Active");
    // Column 6 is the status, 7 and 8 the first two dates, and 15 the question type letter.
    EXPECT_EQ(dated.cell(1, 15), "C");
    // The save writes each cell exactly as the grid shows it, in every column of the set.
    QByteArray datedBytes;
    QBuffer datedBuffer(&datedBytes);
    datedBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(dated.WriteCsv(datedBuffer));
    const std::vector<QStringList> datedRows = readCsv(QString::fromUtf8(datedBytes));
    ASSERT_EQ(int(datedRows.size()), dated.rowCount() + 1);
    // Cell rows run from the header at 0 up to rowCount, one more than the model rows, which
    // matches the number of saved rows.
    for (int row = 0; row <= dated.rowCount(); ++row)
        for (int column = 0; column < 24; ++column)
            EXPECT_EQ(datedRows[std::size_t(row)][column], dated.cell(row, column)) << row << "," << column;

    vltest::TempDir dir;
    // A missing folder makes the save fail.
    EXPECT_FALSE(grid.SaveCsv(dir.filePath("no/such/folder.csv")));
    ASSERT_TRUE(grid.SaveCsv(dir.filePath("grid.csv")));
    // The saved file holds the bytes of the last WriteCsv, with both edits in it.
    EXPECT_EQ(vltest::readFile(dir.filePath("grid.csv")), again);
}

TEST_F(OutputTest, GraphicBlockFilesOneRunEachWithTheirNames)
{
    // Q1's text holds a CR LF, which the block file writes as a single blank so the text stays on
    // one line.
    disk.question("Q1", "C", "First line\r\nsecond line").question("Q2", "N");
    disk.session("S1", {{1, "Q1", "x,y"}, {2, "Q1", "x,y"}, {3, "Q1", "z"}, {1, "Q2", "4"}});
    // S1 and s1 differ only in case, so their name slugs collide.
    disk.session("s1", {{1, "Q1", "z"}});
    disk.write();
    vltest::TempDir dir;
    const auto perSession = run(1, 0);
    // Method 1 gives one file per session and question run, three here: S1 Q1, S1 Q2 and s1 Q1.
    // The title, session and question are lowercased and joined with hyphens.
    const TVLBlockFilesResult written =
        WriteGraphicBlockFiles(dir.path(), "Shop Survey", 1, perSession->GetGroupedRecords());
    ASSERT_TRUE(written.complete);
    // Sessions S1 and s1 make the same slug: the second of the run gets "-2" instead of replacing.
    EXPECT_EQ(written.written,
              (QStringList{dir.filePath("shop-survey-s1-q1.vlb"), dir.filePath("shop-survey-s1-q2.vlb"),
                           dir.filePath("shop-survey-s1-q1-2.vlb")}));
    const QString id = vl::fileIdentification();
    // The identification comes first, then session and question, then the question text, then one
    // answer,count line per record. "x,y" is written unquoted with its count 2.
    EXPECT_EQ(vltest::readFile(written.written[0]),
              (id + "\r\nS1 - Q1\r\nFirst line second line\r\nx,y,2\r\nz,1\r\n").toUtf8());
    EXPECT_EQ(vltest::readFile(written.written[2]),
              (id + "\r\ns1 - Q1\r\nFirst line second line\r\nz,1\r\n").toUtf8());
    for (const QString& path : written.written)
        EXPECT_TRUE(isValidGraphicBlock(path)) << path.toStdString();

    // Across sessions: "Cross Session" in the name and on line 1; a later run replaces the file.
    const auto cross = run(3, 0);
    const TVLBlockFilesResult across =
        WriteGraphicBlockFiles(dir.path(), "Shop Survey", 3, cross->GetGroupedRecords());
    ASSERT_TRUE(across.complete);
    EXPECT_EQ(across.written.front(), dir.filePath("shop-survey-cross-session-q1.vlb"));
    EXPECT_TRUE(
        vltest::readFile(across.written.front()).startsWith((id + "\r\nCross Session - Q1\r\n").toUtf8()));

    // A folder that cannot take the files: nothing more is written after the first failure.
    const TVLBlockFilesResult failed =
        WriteGraphicBlockFiles(dir.filePath("missing"), "Shop Survey", 1, perSession->GetGroupedRecords());
    // The result reports incomplete and lists no file written.
    EXPECT_FALSE(failed.complete);
    EXPECT_TRUE(failed.written.isEmpty());

    TVLBlockFileNames names;
    // Each TVLBlockFileNames object remembers the names it has given, so the repeat gets -2.
    EXPECT_EQ(names.next("A", "B", "C"), "a-b-c.vlb");
    EXPECT_EQ(names.next("A", "B", "C"), "a-b-c-2.vlb");
    // An empty part adds no hyphen, and "a-b-c-2" was already given by the previous call, so -2 is
    // added again.
    EXPECT_EQ(names.next("a-b-c", "", "2"), "a-b-c-2-2.vlb");
    // A part holding a line break makes next return an empty name.
    EXPECT_EQ(names.next("Survey", "S\n1", "Q"), "");
}

TEST_F(OutputTest, ChartRunsCutAtEachSessionOrQuestionChange)
{
    fixture();
    const auto analysis = run(1, 0);
    // Runs are cut where the session or question changes: A Q1 (one record at 0), A Q2 (two from
    // 1) and B Q1 (from 3).
    const std::vector<TVLRecordRun> runs = SessionQuestionRuns(analysis->GetGroupedRecords());
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[0].count, 1);
    EXPECT_EQ(runs[1].first, 1);
    EXPECT_EQ(runs[1].count, 2);
    EXPECT_EQ(runs[2].first, 3);
    EXPECT_EQ(GraphicSessionPart(analysis->GetGroupedRecords()[0], 1), "A");
    // Method 1 names the record's session; method 4 uses "Cross Session".
    EXPECT_EQ(GraphicSessionPart(analysis->GetGroupedRecords()[0], 4), "Cross Session");
}

} // namespace
