// The report layer's layout: pages, header and footer, margins, wrapping, columns, groups.
#include <cmath>
#include <gtest/gtest.h>
#include <QFont>

#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportstandard.h"

namespace {

using vl::BandKind;
using vl::Report;
using vl::ReportDocument;
using vl::ReportItem;
using vl::ReportPage;

// Tolerance in millimetres; sums such as 10 + 28.3 + 1.0 are not exact in floating point.
constexpr double Eps = 0.01;

QStringList numbered(int count, const QString& prefix = QStringLiteral("Line "))
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(prefix + QString::number(i));
    return lines;
}

// A report with the program's standard page bands and a one-line strings detail band.
void standardReport(Report& report, const QString& title = QStringLiteral("Answer File"))
{
    vl::StandardPageBands bands;
    bands.title = title;
    bands.rightText = QStringLiteral("/tmp/answers.txt");
    // Both logos get a small image so that their items exist on the page; the test of
    // dontPrintImages checks that they disappear.
    bands.productLogo = QImage(10, 10, QImage::Format_RGB32);
    bands.makerLogo = QImage(10, 10, QImage::Format_RGB32);
    vl::addStandardPageBands(report, bands);
    vl::ReportBand& detail = report.setDetail(QStringLiteral("quickreportstringsbandAnswerFile"), 10.0);
    // The empty field name leaves the text to the strings passed to setStrings, one string per
    // band, as the tests below read back.
    detail.addDataText(QStringLiteral("QRExprOneLine"), QRectF(0, 1, 185.2, 5), QString());
}

std::vector<const ReportItem*> detailsOf(const ReportPage& page, const QString& name)
{
    return page.itemsNamed(name);
}

// Sixty strings at 23 bands a page give 23 + 23 + 14 over three pages, each with its own header,
// footer and page number.
TEST(ReportLayout, PageBreaksWithHeaderAndFooterOnEveryPage)
{
    Report report;
    standardReport(report);
    // A fixed print time makes the date item comparable; the expected text puts the day before the
    // month.
    report.setPrintDateTime(QDateTime(QDate(2010, 2, 1), QTime(13, 4, 5)));
    report.setStrings(numbered(60));
    const ReportDocument doc = report.generate();

    // 277 mm between the margins, less 28.3 header and 12.7 footer: room for 23 bands of 10 mm.
    ASSERT_EQ(doc.pageCount(), 3);
    const int perPage[] = {23, 23, 14};
    int seen = 0;
    for (int p = 0; p < 3; ++p) {
        const ReportPage& page = doc.pages[p];
        EXPECT_EQ(page.number, p + 1);
        ASSERT_NE(page.firstItem(QStringLiteral("QRLabelReportTitle")), nullptr);
        EXPECT_EQ(page.firstItem(QStringLiteral("QRLabelReportTitle"))->text(),
                  QStringLiteral("Answer File"));
        EXPECT_EQ(page.firstItem(QStringLiteral("QRLabelReportFileName"))->text(),
                  QStringLiteral("/tmp/answers.txt"));
        EXPECT_EQ(page.firstItem(QStringLiteral("QRExprPageNumber"))->text(),
                  QStringLiteral("Page %1").arg(p + 1));
        EXPECT_EQ(page.firstItem(QStringLiteral("QRsysdataDataTime"))->text(),
                  QStringLiteral("01/02/2010 13:04:05"));
        const auto lines = detailsOf(page, QStringLiteral("QRExprOneLine"));
        ASSERT_EQ(static_cast<int>(lines.size()), perPage[p]);
        // The footer starts 4.2 mm above the bottom frame; with the default 10 mm margins that is
        // 297 - 10 - 12.7 = 274.3 mm.
        const double footerTop =
            page.firstItem(QStringLiteral("quickreportshapeBottomFrame"))->rect.top() - 4.2;
        EXPECT_NEAR(footerTop, 297.0 - 10.0 - 12.7, Eps);
        for (const ReportItem* line : lines) {
            EXPECT_EQ(line->text(), QStringLiteral("Line %1").arg(++seen));
            // A band may start no higher than the top margin plus the header, 10 + 28.3 = 38.3 mm.
            EXPECT_GE(line->rect.top(), 10.0 + 28.3 - Eps);
            // The line sits 1 mm into its 10 mm band, so top - 1 + 10 is the band's bottom. The
            // 23rd band ends at 38.3 + 230 = 268.3 mm, under 274.3; a 24th would end at 278.3 and
            // cross the footer.
            EXPECT_LE(line->rect.top() - 1.0 + 10.0, footerTop + Eps);
        }
    }
    EXPECT_EQ(seen, 60);
}

// No strings still gives one page with both page bands, but no detail band.
TEST(ReportLayout, EmptyReportPrintsOnePageWithHeaderAndFooter)
{
    Report report;
    standardReport(report);
    report.setStrings({});
    const ReportDocument doc = report.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_NE(doc.pages[0].firstItem(QStringLiteral("QRLabelReportTitle")), nullptr);
    EXPECT_EQ(doc.pages[0].firstItem(QStringLiteral("QRExprPageNumber"))->text(), QStringLiteral("Page 1"));
    EXPECT_TRUE(doc.pages[0].itemsNamed(QStringLiteral("QRExprOneLine")).empty());
}

TEST(ReportLayout, MarginsPlaceTheBandsAndEmptyAreasFallBackToTheDefaults)
{
    struct Case
    {
        vl::ReportMargins given;
        vl::ReportMargins used;
    };
    // Zero margins are accepted as given. In the third case the second and fourth values add up to
    // the full 210 mm width, and in the fourth the first and third add up to the full 297 mm
    // height. Those cases, and the negative margin, fall back to 10 mm on all four sides, not just
    // on the bad one.
    const Case cases[] = {
        {{20, 15, 25, 30}, {20, 15, 25, 30}},   {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{10, 105, 10, 105}, {10, 10, 10, 10}}, // no width left
        {{150, 10, 147, 10}, {10, 10, 10, 10}}, // no height left
        {{-5, 10, 10, 10}, {10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        Report report;
        standardReport(report);
        vl::ReportSettings settings;
        settings.margins = c.given;
        vl::applyReportSettings(report, settings);
        report.setStrings({QStringLiteral("one")});
        const ReportDocument doc = report.generate();
        ASSERT_EQ(doc.pageCount(), 1);
        const ReportPage& page = doc.pages[0];
        const QRectF top = page.firstItem(QStringLiteral("quickreportshapeTopFrame"))->rect;
        EXPECT_NEAR(top.left(), c.used.left, Eps);
        EXPECT_NEAR(top.top(), c.used.top, Eps);
        EXPECT_NEAR(top.right(), 210.0 - c.used.right, Eps);
        const QRectF bottom = page.firstItem(QStringLiteral("quickreportshapeBottomFrame"))->rect;
        EXPECT_NEAR(bottom.bottom(), 297.0 - c.used.bottom, Eps);
        // The right-hand label ends 2.1 mm inside the right margin.
        EXPECT_NEAR(page.firstItem(QStringLiteral("QRLabelReportFileName"))->rect.right(),
                    210.0 - c.used.right - 2.1, Eps);
        const QRectF line = page.firstItem(QStringLiteral("QRExprOneLine"))->rect;
        // The first detail line starts below the header plus the element's 1 mm offset; with 10 mm
        // margins that is 10 + 28.3 + 1 = 39.3 mm.
        EXPECT_NEAR(line.top(), c.used.top + 28.3 + 1.0, Eps);
    }
}

// Only the two logo image items depend on the setting; the frame and the title stay in both cases.
TEST(ReportLayout, DontPrintImagesHidesBothLogosOnly)
{
    for (bool hide : {false, true}) {
        Report report;
        standardReport(report);
        vl::ReportSettings settings;
        settings.dontPrintImages = hide;
        vl::applyReportSettings(report, settings);
        const ReportDocument doc = report.generate();
        const ReportPage& page = doc.pages[0];
        EXPECT_EQ(page.firstItem(QStringLiteral("quickreportimageVelora")) == nullptr, hide);
        EXPECT_EQ(page.firstItem(QStringLiteral("quickreportimageKorvane")) == nullptr, hide);
        EXPECT_NE(page.firstItem(QStringLiteral("quickreportshapeTopFrame")), nullptr);
        EXPECT_NE(page.firstItem(QStringLiteral("QRLabelReportTitle")), nullptr);
    }
}

// One element may stretch its band when it wraps. The other wraps inside a fixed 11.9 mm box and
// must drop whatever does not fit.
TEST(ReportLayout, WrappedTextGrowsItsBandAndFixedBoxesKeepTheLinesThatFit)
{
    const QString longText =
        QStringLiteral("the quick brown fox jumps over the lazy dog ").repeated(8).trimmed();
    Report report;
    vl::ReportBand& detail = report.setDetail(QStringLiteral("QRBandDetails"), 6.3);
    vl::ReportElement& grow =
        detail.addDataText(QStringLiteral("QRLabelQuestion"), QRectF(103.7, 1.1, 51.1, 4.5), QString(),
                           vl::ReportFont{QStringLiteral("Tahoma"), 10});
    grow.wordWrap = true;
    grow.autoStretch = true;
    vl::ReportElement& cut = detail.addDataText(QStringLiteral("QRLabelCut"), QRectF(2.1, 1.1, 40, 11.9),
                                                QString(), vl::ReportFont{QStringLiteral("Tahoma"), 8});
    cut.wordWrap = true;
    report.setStrings({longText, QStringLiteral("short")});
    const ReportDocument doc = report.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    const auto grown = doc.pages[0].itemsNamed(QStringLiteral("QRLabelQuestion"));
    ASSERT_EQ(grown.size(), 2u);
    const ReportItem& first = *grown[0];
    ASSERT_GT(first.lines.size(), 2);
    // The text has single blanks and was trimmed, so joining with one blank gives it back only if
    // every break fell on a blank and dropped just that blank.
    EXPECT_EQ(first.lines.join(QLatin1Char(' ')), longText); // nothing lost
    for (const QString& line : first.lines)
        EXPECT_LE(vl::reportunits::textWidthMm(first.font(), line), 51.1 + Eps) << line.toStdString();
    // A stretched item is exactly as tall as its lines: line count times line height.
    EXPECT_NEAR(first.rect.height(), first.lines.size() * first.lineHeight, Eps);
    // The next band starts below the grown one: design height plus the growth.
    const double growth = first.rect.height() - 4.5;
    // The second band starts lower by the design height 6.3 plus however much the first item grew
    // beyond its 4.5 mm design height.
    EXPECT_NEAR(grown[1]->rect.top() - first.rect.top(), 6.3 + growth, Eps);
    EXPECT_EQ(grown[1]->lines, QStringList{QStringLiteral("short")});

    const ReportItem& fixed = *doc.pages[0].itemsNamed(QStringLiteral("QRLabelCut"))[0];
    // Whole lines that fit 11.9 mm; the 0.001 keeps a quotient like 2.9999 from rounding down a
    // line. With 3.4 mm lines, for example, 11.9 / 3.4 = 3.5 gives 3 lines.
    const auto fit = static_cast<qsizetype>(std::floor(11.9 / fixed.lineHeight + 0.001));
    EXPECT_EQ(fixed.lines.size(), fit);
    EXPECT_NEAR(fixed.rect.height(), 11.9, Eps);
    // The fixed box keeps the start of the text and drops the later lines, so its text is a prefix
    // of the whole.
    EXPECT_TRUE(longText.startsWith(fixed.lines.join(QLatin1Char(' '))));
}

// A number in a narrow column wrapped into pieces ("2000" over "0"); it stays on its line, set
// smaller only as far as it must.
TEST(ReportLayout, ShrinkToFitKeepsATextOnItsLineAndSetsItSmallerOnlyWhenItIsTooWide)
{
    Report report;
    vl::ReportBand& detail = report.setDetail(QStringLiteral("QRBandDetails"), 6.3);
    const vl::ReportFont ten{QStringLiteral("Tahoma"), 10};
    vl::ReportElement& number =
        detail.addDataText(QStringLiteral("QRLabelGrouping"), QRectF(46.6, 1.1, 10.8, 4.5), QString(), ten);
    // Right-aligned, wrapping, stretching and shrinking together: shrinking must win over
    // wrapping, so that a number is not split over lines.
    number.alignment = Qt::AlignRight;
    number.wordWrap = true;
    number.autoStretch = true;
    number.shrinkToFit = true;
    const QStringList texts = {QStringLiteral("12"), QStringLiteral("20000"), QStringLiteral("2147483647"),
                               QStringLiteral("-9223372036854775808"), QStringLiteral("two words\nand more")};
    report.setStrings(texts);
    const ReportDocument doc = report.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    const auto items = doc.pages[0].itemsNamed(QStringLiteral("QRLabelGrouping"));
    ASSERT_EQ(items.size(), std::size_t(texts.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ReportItem& item = *items[i];
        const QString& text = texts[qsizetype(i)];
        SCOPED_TRACE(text.toStdString());
        // With wrapping off, breakLines splits only at line ends. Each number therefore stays on
        // one line, and only "two words\nand more" gives two.
        EXPECT_EQ(item.lines, vl::reportunits::breakLines(ten, text, 0, false));
        for (const QString& line : item.lines)
            EXPECT_LE(vl::reportunits::textWidthMm(item.font(), line), 10.8 + Eps);
        EXPECT_NEAR(item.rect.width(), 10.8, Eps);
        EXPECT_NEAR(item.lineHeight, vl::reportunits::lineHeightMm(item.font()), Eps);
        // Not smaller than it must be: a quarter point larger would not fit.
        vl::ReportFont larger = item.font();
        // A quarter point is the step the check uses: a shrunk font that one step larger would
        // still fit means it was set smaller than needed.
        larger.pointSize += 0.25;
        double widest = 0.0;
        for (const QString& line : item.lines)
            widest = std::max(widest, vl::reportunits::textWidthMm(larger, line));
        EXPECT_TRUE(item.font().pointSize == 10.0 || widest > 10.8) << item.font().pointSize;
    }
    // "12" fits the 10.8 mm column at full size; "2147483647" does not, so it must have been
    // shrunk.
    EXPECT_EQ(items[0]->font().pointSize, 10.0);
    EXPECT_LT(items[2]->font().pointSize, 10.0);
}

// "\r\n" and "\n\r" each count as a single break, and a lone "\r" or "\n" as one too. A trailing
// pair leaves a last empty line, and two "\n" in a row leave an empty line between.
TEST(ReportLayout, LineEndsBreakLinesOnceEach)
{
    const vl::ReportFont font;
    EXPECT_EQ(vl::reportunits::breakLines(font, QStringLiteral("a\r\nb\n\rc\rd\ne"), 100, true),
              (QStringList{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(vl::reportunits::breakLines(font, QStringLiteral("[  ] Yes\n\r[  ] No\n\r"), 100, true),
              (QStringList{"[  ] Yes", "[  ] No", ""}));
    EXPECT_EQ(vl::reportunits::breakLines(font, QStringLiteral("a\n\nb"), 100, false),
              (QStringList{"a", "", "b"}));
}

// Blanks are removed before comparing because a break may drop the blank it fell on. The
// blank-free word must be cut inside itself to keep every line within 30 mm.
TEST(ReportLayout, WrappingKeepsEveryCharacterAndFitsTheBox)
{
    const vl::ReportFont font{QStringLiteral("Tahoma"), 10};
    const QString texts[] = {
        QStringLiteral("Wie viele Stunden arbeiten Sie in der Woche und wie zufrieden sind Sie damit"),
        QStringLiteral("Сколько часов в неделю вы работаете и насколько вы этим довольны сегодня"),
        QStringLiteral("Averyveryverylongwordwithoutanyblankthatcannotfitintothebox"),
    };
    for (const QString& text : texts) {
        const QStringList lines = vl::reportunits::breakLines(font, text, 30.0, true);
        EXPECT_GT(lines.size(), 1) << text.toStdString();
        QString joined = lines.join(QString());
        QString compact = text;
        compact.remove(QLatin1Char(' '));
        joined.remove(QLatin1Char(' '));
        EXPECT_EQ(joined, compact);
        for (const QString& line : lines)
            EXPECT_LE(vl::reportunits::textWidthMm(font, line), 30.0 + Eps) << line.toStdString();
    }
}

TEST(ReportLayout, TextIsPrintedAsDataNeverEvaluated)
{
    Report report;
    vl::ReportBand& detail = report.setDetail(QStringLiteral("detail"), 5);
    detail.addDataText(QStringLiteral("text"), QRectF(0, 0, 190, 5), QString());
    // Strings that look like an expression, markup or format placeholders must come back character
    // for character.
    const QStringList texts = {QStringLiteral("'Page ' + PAGENUMBER"), QStringLiteral("<b>&amp;</b>"),
                               QStringLiteral("%1 %n")};
    report.setStrings(texts);
    const ReportDocument doc = report.generate();
    EXPECT_EQ(doc.pages[0].texts(), texts);
}

// One band holds 150 wrapped lines, far more than a page. It must be split across pages, each
// piece ending above the footer, and before, all 150 lines and after must come out in order.
TEST(ReportLayout, OversizedBandContinuesOnTheNextPageWithoutLosingLines)
{
    QStringList lines = numbered(150, QStringLiteral("Answer "));
    Report report;
    standardReport(report);
    vl::ReportElement* one = report.element(QStringLiteral("QRExprOneLine"));
    one->wordWrap = true;
    one->autoStretch = true;
    report.setStrings({QStringLiteral("before"), lines.join(QLatin1Char('\n')), QStringLiteral("after")});
    const ReportDocument doc = report.generate();
    ASSERT_GE(doc.pageCount(), 2);
    QStringList printed;
    for (const ReportPage& page : doc.pages) {
        // Footer top with the default 10 mm margins: 274.3 mm.
        const double footerTop = 297.0 - 10.0 - 12.7;
        for (const ReportItem* item : page.itemsNamed(QStringLiteral("QRExprOneLine"))) {
            printed += item->lines;
            EXPECT_LE(item->rect.bottom(), footerTop + Eps);
        }
    }
    EXPECT_EQ(printed, QStringList{QStringLiteral("before")} + lines + QStringList{QStringLiteral("after")});
}

// With 12 bands per column and 3 columns, 40 strings fill 36 on page 1 and 4 on page 2.
TEST(ReportLayout, MultiColumnPagesFlowDownEachColumnThenAcross)
{
    Report report;
    report.columns = 3;
    vl::StandardPageBands bands;
    bands.headerHeight = 24.1;
    vl::addStandardPageBands(report, bands);
    vl::ReportBand& heading = report.setColumnHeader(QStringLiteral("quickreportbandColumnHeader"), 6.4);
    heading.addLabel(QStringLiteral("QRLabelQuestion"), QRectF(2.1, 1, 50, 4.5),
                     QStringLiteral("Question and Answers"), vl::ReportFont{QStringLiteral("Tahoma"), 10});
    vl::ReportBand& detail = report.setDetail(QStringLiteral("quickreportbandDetail"), 19.05);
    detail.addDataText(QStringLiteral("QRLabelQuestionData"), QRectF(2.1, 2.1, 59.5, 16.1), QString())
        .wordWrap = true;
    // Room per column: 277 - 24.1 - 12.7 - 6.4 = 233.8 -> 12 bands of 19.05.
    report.setStrings(numbered(40, QStringLiteral("Q")));
    const ReportDocument doc = report.generate();
    ASSERT_EQ(doc.pageCount(), 2);
    // The 190 mm between the default 10 mm margins split three ways, about 63.33 mm.
    const double columnWidth = 190.0 / 3;
    EXPECT_NEAR(report.columnWidth(), columnWidth, Eps);
    const auto headings = doc.pages[0].itemsNamed(QStringLiteral("QRLabelQuestion"));
    ASSERT_EQ(headings.size(), 3u);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(headings[c]->rect.left(), 10 + c * columnWidth + 2.1, Eps);
    const auto page1 = doc.pages[0].itemsNamed(QStringLiteral("QRLabelQuestionData"));
    ASSERT_EQ(page1.size(), 36u);
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(page1[i]->text(), QStringLiteral("Q%1").arg(i + 1));
        // i / 12 picks the column and i % 12 the row: i = 13 is column 1, row 1, so left 10 +
        // 63.33 + 2.1 = 75.43.
        EXPECT_NEAR(page1[i]->rect.left(), 10 + (i / 12) * columnWidth + 2.1, Eps);
        // For the same i = 13: 10 + 24.1 + 6.4 + 19.05 + 2.1 = 61.65 mm.
        EXPECT_NEAR(page1[i]->rect.top(), 10 + 24.1 + 6.4 + (i % 12) * 19.05 + 2.1, Eps);
    }
    const auto page2 = doc.pages[1].itemsNamed(QStringLiteral("QRLabelQuestionData"));
    ASSERT_EQ(page2.size(), 4u);
    EXPECT_EQ(page2[0]->text(), QStringLiteral("Q37"));
    // The second page has the column heading only over the columns it reached.
    EXPECT_EQ(doc.pages[1].itemsNamed(QStringLiteral("QRLabelQuestion")).size(), 1u);
}

// The room a column offers its detail bands is what the layout fills: as many bands as it holds
// stand in each column, with the default margins and with larger ones.
TEST(ReportLayout, ColumnRoomIsWhatTheLayoutFillsWithDetailBands)
{
    // With 10 mm margins the room is 233.8 mm, 12 bands a column, 36 on the first page; with 40 mm
    // it is 173.8 mm, 9 bands, 27 on the first page.
    for (const double margin : {10.0, 40.0}) {
        SCOPED_TRACE(margin);
        Report report;
        report.columns = 3;
        vl::StandardPageBands bands;
        bands.headerHeight = 24.1;
        vl::addStandardPageBands(report, bands);
        report.setColumnHeader(QStringLiteral("quickreportbandColumnHeader"), 6.4);
        report.setDetail(QStringLiteral("quickreportbandDetail"), 19.05)
            .addDataText(QStringLiteral("QRLabelQuestionData"), QRectF(2.1, 2.1, 40, 16.1), QString());
        report.setMargins({margin, margin, margin, margin});
        EXPECT_NEAR(report.columnRoom(), 297.0 - 2 * margin - 24.1 - 12.7 - 6.4, Eps);
        report.setStrings(numbered(200, QStringLiteral("Q")));
        const ReportDocument doc = report.generate();
        const int perColumn = int(std::floor(report.columnRoom() / 19.05));
        EXPECT_EQ(static_cast<int>(doc.pages[0].itemsNamed(QStringLiteral("QRLabelQuestionData")).size()),
                  3 * perColumn);
    }
}

// The blank public input form drives its columns from need-data: one column per question (the
// question row and the answer rows), padding columns after the last question, and a new page for
// each copy.
TEST(ReportLayout, NeedDataWithNewColumnStartsEachCopyOnANewPage)
{
    const QStringList questions = {"Q1", "Q2", "Q3", "Q4"};
    const int columns = 3, copyCount = 2, answerLines = 4;
    Report report;
    report.columns = columns;
    vl::addStandardPageBands(report, {});
    vl::ReportBand& detail = report.setDetail(QStringLiteral("quickreportbandDetail"), 19.05);
    vl::ReportElement& data =
        detail.addLabel(QStringLiteral("QRLabelQuestionData"), QRectF(2.1, 2.1, 59.5, 16.1), QString());
    int copyNo = 0, rowInBlock = 0, nextQuestion = 0;
    bool copyComplete = false;
    const int n = static_cast<int>(questions.size());
    // Each call decides whether one more detail band prints and sets its text; returning false
    // ends the report. The counters carry the place between calls: copy, row within the block,
    // next question.
    report.setNeedData([&]() {
        if (copyNo >= copyCount)
            return false;
        // The copy's last question block has printed all its rows, so the copy is closed.
        if (copyComplete && rowInBlock >= answerLines + 1) {
            ++copyNo;
            // Four questions in three columns leave Q4 alone; two padding columns fill out that
            // page's row before anything else.
            if (n % columns != 0)
                for (int i = 0; i < columns - n % columns; ++i)
                    report.newColumn();
            // After the last copy no new column is opened, so no blank page follows.
            if (copyNo >= copyCount)
                return false;
            copyComplete = false;
            // One more new column after the padding goes past the last column, so each copy starts
            // on a page of its own.
            report.newColumn();
            nextQuestion = 0;
            rowInBlock = 0;
        }
        // A block is one question row plus four answer rows, five bands; the next question begins
        // a new column.
        if (rowInBlock >= answerLines + 1) {
            report.newColumn();
            rowInBlock = 0;
        }
        // Only the first row of a block carries the question; the answer rows print blank.
        if (rowInBlock == 0) {
            data.text = questions[nextQuestion++];
            if (nextQuestion >= n)
                copyComplete = true;
        } else {
            data.text.clear();
        }
        ++rowInBlock;
        return true;
    });
    const ReportDocument doc = report.generate();
    ASSERT_EQ(doc.pageCount(), 4);
    const QStringList expected[] = {{"Q1", "Q2", "Q3"}, {"Q4"}, {"Q1", "Q2", "Q3"}, {"Q4"}};
    for (int p = 0; p < 4; ++p) {
        QStringList shown;
        for (const ReportItem* item : doc.pages[p].itemsNamed(QStringLiteral("QRLabelQuestionData")))
            if (!item->text().isEmpty())
                shown.append(item->text());
        EXPECT_EQ(shown, expected[p]) << "page " << p + 1;
        EXPECT_EQ(doc.pages[p].firstItem(QStringLiteral("QRExprPageNumber"))->text(),
                  QStringLiteral("Page %1").arg(p + 1));
    }
    // Each question heads its own column, followed by its four answer rows.
    EXPECT_EQ(doc.pages[0].itemsNamed(QStringLiteral("QRLabelQuestionData")).size(), 15u);
    // Page 2 holds only Q4's five rows; the padding columns add no bands.
    EXPECT_EQ(doc.pages[1].itemsNamed(QStringLiteral("QRLabelQuestionData")).size(), 5u);
}

TEST(ReportLayout, GroupBandsAndChildBandsFollowTheData)
{
    const QStringList rows = {"S1|a", "S1|b", "S2|c", "S3|d", "S3|e"};
    Report report;
    int index = -1;
    // Each call moves to the next row until the five rows are used up; the group key and both
    // beforePrint handlers read that row.
    report.setNeedData([&]() { return ++index < rows.size(); });
    const auto session = [&]() { return rows[index].section(QLatin1Char('|'), 0, 0); };
    // The group key is the session before '|'. A change of key between rows closes one group with
    // its footer and opens the next with its header.
    vl::ReportGroup& group = report.addGroup(QStringLiteral("groupSession"), session);
    group.header =
        std::make_unique<vl::ReportBand>(BandKind::GroupHeader, QStringLiteral("bandGroupHeader"), 5);
    vl::ReportElement& head = group.header->addLabel(QStringLiteral("head"), QRectF(0, 0, 50, 5), QString());
    group.header->beforePrint = [&](vl::ReportBand&) {
        head.text = QStringLiteral("Session ") + session();
        return true;
    };
    group.footer =
        std::make_unique<vl::ReportBand>(BandKind::GroupFooter, QStringLiteral("bandGroupFooter"), 5);
    group.footer->addLabel(QStringLiteral("foot"), QRectF(0, 0, 50, 5), QStringLiteral("end"));
    vl::ReportBand& detail = report.setDetail(QStringLiteral("detail"), 5);
    vl::ReportElement& answer = detail.addLabel(QStringLiteral("answer"), QRectF(0, 0, 50, 5), QString());
    detail.beforePrint = [&](vl::ReportBand&) {
        answer.text = rows[index].section(QLatin1Char('|'), 1);
        return true;
    };
    vl::ReportBand& child = detail.addChild(QStringLiteral("child"), 3);
    child.addLabel(QStringLiteral("rule"), QRectF(0, 0, 50, 3), QStringLiteral("--"));
    // Returning false skips the child band for that record only, so "b" has no "--" after it.
    child.beforePrint = [&](vl::ReportBand&) { return answer.text != QStringLiteral("b"); };

    const ReportDocument doc = report.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].texts(), (QStringList{"Session S1", "a", "--", "b", "end", "Session S2", "c", "--",
                                                 "end", "Session S3", "d", "--", "e", "--", "end"}));
    // Bands stack without gaps.
    double y = 10.0;
    // Each label fills its band exactly, 5 mm or 3 mm, so every item's top equals the sum of the
    // heights before it.
    for (const ReportItem& item : doc.pages[0].items) {
        EXPECT_NEAR(item.rect.top(), y, Eps) << item.name.toStdString();
        y += item.rect.height();
    }
}

TEST(ReportLayout, LandscapePagesAndAutoSizedLabels)
{
    Report report;
    report.orientation = vl::ReportOrientation::Landscape;
    vl::StandardPageBands bands;
    bands.title = QStringLiteral("Questionnaire Analysis");
    bands.rightLabelName = QStringLiteral("QRLabelReportQuestionnaireName");
    bands.rightText = QStringLiteral("Questionnaire \"Survey\"");
    vl::addStandardPageBands(report, bands);
    const ReportDocument doc = report.generate();
    // Landscape swaps the A4 sides to 297 by 210 mm, and the frame spans 297 - 2 × 10 = 277 mm.
    EXPECT_EQ(doc.pageSize, QSizeF(297, 210));
    const ReportPage& page = doc.pages[0];
    EXPECT_NEAR(page.firstItem(QStringLiteral("quickreportshapeTopFrame"))->rect.width(), 277.0, Eps);
    const ReportItem* right = page.firstItem(QStringLiteral("QRLabelReportQuestionnaireName"));
    EXPECT_NEAR(right->rect.right(), 10 + 277.0 - 2.1, Eps);
    // The right label is sized to its text, so its width equals the measured text width, and its
    // right edge sits 2.1 mm inside the margin.
    EXPECT_NEAR(right->rect.width(), vl::reportunits::textWidthMm(right->font(), right->text()), Eps);
    EXPECT_NEAR(page.firstItem(QStringLiteral("quickreportimageKorvane"))->rect.right(), 10 + 277.0 - 2.1,
                Eps);
    const ReportItem* number = page.firstItem(QStringLiteral("QRExprPageNumber"));
    // The page number is centred on the area between the margins, 10 + 138.5 = 148.5 mm.
    EXPECT_NEAR(number->rect.center().x(), 10 + 277.0 / 2, Eps);
}

} // namespace

TEST(ReportLayout, FontSizeZeroFromTheOptionsTakesTheStandardSize)
{
    using vl::reportunits::qfont;
    const vl::ReportFont none{QStringLiteral("DejaVu Sans"), 0};
    const vl::ReportFont standard{QStringLiteral("DejaVu Sans"), 8};
    // A zero point size takes the standard 8 point size: same pixel size, and a line height above
    // 2 mm.
    EXPECT_EQ(qfont(none).pixelSize(), qfont(standard).pixelSize());
    EXPECT_GT(vl::reportunits::lineHeightMm(none), 2.0);
}
