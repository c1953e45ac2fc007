// Laying a report out a page at a time: every page the pager gives equals the page of the whole
// layout, in any order of asking, with a bounded number of pages and positions kept; and the
// preview over such pages.
#include <gtest/gtest.h>
#include <random>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolBar>

#include <QFile>
#include <QPrinter>

#include "platform/dataset/clientdataset.h"
#include "platform/gui/reportpreview.h"
#include "platform/report/report.h"
#include "platform/report/reportstandard.h"
#include "platform/system/scripteddialogs.h"
#include "tests/support/reportpages.h"
#include "tests/support/testsupport.h"

namespace {

using vl::Report;
using vl::ReportPage;

// A report of `rows` records whose bands differ in height: most are one line, every seventh
// wraps a long text, and every 97th is taller than a page, so it is split over pages. The data
// state (the next row) is what the positions save.
struct VaryingReport
{
    // The lambdas below capture this, so a VaryingReport must stay at one address while its report
    // is generated or paged: it must not be copied or moved.
    explicit VaryingReport(int rows, int columns = 1) : rows(rows)
    {
        report.orientation = vl::ReportOrientation::Landscape;
        report.columns = columns;
        vl::StandardPageBands bands;
        bands.title = QStringLiteral("Questionnaire Analysis");
        vl::addStandardPageBands(report, bands);
        // The detail band is 6.3 high; wrapped and tall texts stretch it through auto-stretch.
        vl::ReportBand& detail = report.setDetail(QStringLiteral("QRBandDetails"), 6.3);
        // number and text point into the detail band owned by report, so they stay valid only
        // while report and this detail band exist.
        number = &detail.addLabel(QStringLiteral("QRLabelNumber"), QRectF(2, 1.1, 20, 4.5), QString());
        text = &detail.addLabel(QStringLiteral("QRLabelText"), QRectF(30, 1.1, 50, 4.5), QString());
        text->wordWrap = true;
        text->autoStretch = true;
        // beforePrint resets the data to the first row and counts each run, so a test can see when
        // layout started over from the beginning.
        report.beforePrint = [this](Report&) {
            next = 0;
            ++generations;
        };
        // Three callbacks: one fills the next record, one returns the current data position, and
        // one restores a saved position. The pager saves positions and restores them to resume
        // layout part way through. The saved position is the int next, so the any_cast matches the
        // type that was saved.
        report.setNeedData([this] { return needData(); }, [this] { return std::any(next); },
                           [this](const std::any& position) { next = std::any_cast<int>(position); });
        report.setPrintDateTime(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    }

    // Fills the labels for row next + 1 and advances. next 6 gives row 7, a wrapped text; next 96
    // gives row 97, a tall text. The tall case is tested first, so it wins whenever both
    // remainders match.
    bool needData()
    {
        if (next >= rows)
            return false;
        number->text = QString::number(next + 1);
        if (next % 97 == 96)
            text->text = QStringLiteral("tall ").repeated(600);
        else if (next % 7 == 6)
            text->text =
                QStringLiteral("a longer text that wraps over a few lines of the column ").repeated(2);
        else
            text->text = QStringLiteral("row %1").arg(next + 1);
        ++next;
        return true;
    }

    Report report;
    int rows;
    int next = 0;
    int generations = 0;
    vl::ReportElement* number = nullptr;
    vl::ReportElement* text = nullptr;
};

// Compares page number, item count, and each item's name, band, band sequence, rectangle and
// laid-out lines. The ASSERTs return only from this helper, so the caller goes on to its next
// page.
void expectSamePage(const ReportPage& got, const ReportPage& want)
{
    ASSERT_EQ(got.number, want.number);
    ASSERT_EQ(got.items.size(), want.items.size()) << "page " << want.number;
    for (std::size_t i = 0; i < want.items.size(); ++i) {
        const vl::ReportItem& a = got.items[i];
        const vl::ReportItem& b = want.items[i];
        EXPECT_EQ(a.name, b.name) << "page " << want.number << " item " << i;
        EXPECT_EQ(a.bandName, b.bandName);
        EXPECT_EQ(a.bandSequence, b.bandSequence);
        EXPECT_EQ(a.rect, b.rect) << "page " << want.number << " item " << i;
        EXPECT_EQ(a.lines, b.lines) << "page " << want.number << " item " << i;
    }
}

TEST(ReportPager, GivesThePagesOfTheWholeLayoutInAnyOrder)
{
    // Both one and two columns are checked, because column flow changes where bands land.
    for (const int columns : {1, 2}) {
        VaryingReport whole(400, columns);
        const vl::ReportDocument document = whole.report.generate();
        ASSERT_GT(document.pageCount(), 10);

        // A second, separate instance, so the pager's report shares no data state with the whole
        // layout it is compared against.
        VaryingReport paged(400, columns);
        vl::ReportPager pager(paged.report);
        EXPECT_FALSE(pager.complete());
        EXPECT_EQ(pager.title(), document.title);
        EXPECT_EQ(pager.pageSize(), document.pageSize);
        // Forward, then backward, then at random: each way must give the same pages.
        std::vector<int> order;
        for (int i = 0; i < document.pageCount(); ++i)
            order.push_back(i);
        for (int i = document.pageCount(); i-- > 0;)
            order.push_back(i);
        std::mt19937 rng(7);
        for (int i = 0; i < 60; ++i)
            order.push_back(int(rng() % unsigned(document.pageCount())));
        for (const int index : order) {
            const std::shared_ptr<const ReportPage> page = pager.page(index);
            ASSERT_TRUE(page) << "page " << index + 1;
            expectSamePage(*page, document.pages[std::size_t(index)]);
            // After every request the pager holds at most 8 laid-out pages, however many it has
            // produced.
            EXPECT_LE(pager.cachedPages(), 8);
        }
        // Asking one past the last page gives null and leaves the pager complete, with a count
        // equal to the whole layout's. A negative index also gives null.
        EXPECT_EQ(pager.page(document.pageCount()), nullptr);
        EXPECT_TRUE(pager.complete());
        EXPECT_EQ(pager.knownPageCount(), document.pageCount());
        EXPECT_EQ(pager.page(-1), nullptr);
    }
}

TEST(ReportPager, TheFirstPageNeedsOnlyTheFirstRecords)
{
    VaryingReport paged(100000);
    vl::ReportPager pager(paged.report);
    ASSERT_TRUE(pager.page(0));
    // Of 100000 records, fewer than 100 were read to make the first page, so the pager does not
    // lay out the rest in advance.
    EXPECT_LT(paged.next, 100);
    EXPECT_FALSE(pager.complete());
    EXPECT_EQ(pager.knownPageCount(), 1);
}

TEST(ReportPager, CountingKeepsABoundedNumberOfPositions)
{
    // Bands of half a page: 2,600 records make well over a thousand pages.
    VaryingReport paged(2600);
    paged.report.detail()->height = 80;
    vl::ReportPager pager(paged.report);
    ASSERT_TRUE(pager.page(0));
    // Each layOutMore(50) call lays out a little more, and the loop ends when it returns true,
    // after which the count is final.
    while (!pager.layOutMore(50)) {
    }
    const int count = pager.knownPageCount();
    EXPECT_GT(count, 1100);
    // The pager keeps at most 1024 positions while there are over 1100 pages, so some pages must
    // be laid out again from an earlier position.
    EXPECT_LE(pager.keptPositions(), 1024);
    EXPECT_LE(pager.cachedPages(), 8);
    // A page far from every kept position is laid out again from the nearest one.
    VaryingReport whole(2600);
    whole.report.detail()->height = 80;
    const vl::ReportDocument document = whole.report.generate();
    ASSERT_EQ(count, document.pageCount());
    // Pages near the end, the middle and the start are asked for out of order, each far from the
    // previous request.
    for (const int index : {count - 1, count / 2 + 1, 3, count - 2})
        expectSamePage(*pager.page(index), document.pages[std::size_t(index)]);
    // Once complete, pageCount matches the final known count.
    EXPECT_EQ(pager.pageCount(), count);
}

TEST(ReportPager, StartingAgainRunsBeforePrint)
{
    VaryingReport whole(600);
    const vl::ReportDocument document = whole.report.generate();
    ASSERT_GT(document.pageCount(), 20);
    VaryingReport paged(600);
    vl::ReportPager pager(paged.report);
    // Reaching page 20 first runs one layout from the start, so beforePrint has run once.
    ASSERT_TRUE(pager.page(19));
    EXPECT_EQ(paged.generations, 1);
    // Page 1 is no longer kept and lies before every kept position: the layout starts over and
    // runs beforePrint, as a new print would.
    const std::shared_ptr<const ReportPage> first = pager.page(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(paged.generations, 2);
    expectSamePage(*first, document.pages.front());
}

TEST(ReportPager, StringsAreLaidOutByPageAndATableSourceWhole)
{
    Report strings;
    // The data text has an empty field name; with a string list source, each string fills it in
    // turn.
    strings.setDetail(QStringLiteral("QRBandDetails"), 10)
        .addDataText(QStringLiteral("QRDBTextLine"), QRectF(0, 0, 100, 5), QString());
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    // A string list source can be laid out by page, unlike the record source set further down.
    strings.setStrings(lines);
    EXPECT_TRUE(strings.canLayOutByPage());
    const vl::ReportDocument document = strings.generate();
    vl::ReportPager pager(strings);
    // Pages are asked for from last to first, the hardest order for a pager that moves forward.
    for (int i = document.pageCount(); i-- > 0;)
        expectSamePage(*pager.page(i), document.pages[std::size_t(i)]);

    Report table;
    table.setDetail(QStringLiteral("QRBandDetails"), 10)
        .addDataText(QStringLiteral("QRDBTextValue"), QRectF(0, 0, 100, 5), QStringLiteral("Value"));
    int row = 0;
    // The first callback moves to the first record or the next one and reports whether one exists;
    // the second returns a field's value. Here row runs 0 to 59. No position callbacks are given,
    // which is why canLayOutByPage is false.
    table.setRecordSource(
        [&](bool first) {
            row = first ? 0 : row + 1;
            return row < 60;
        },
        [&](const QString&) { return QString::number(row); });
    EXPECT_FALSE(table.canLayOutByPage());
    // For such a report the pager has the whole layout at once: it is complete straight after
    // construction.
    vl::ReportPager whole(table);
    EXPECT_TRUE(whole.complete());
    EXPECT_EQ(whole.knownPageCount(), table.generate().pageCount());
    // With no standard bands, the first text on the first page is the first record's value.
    EXPECT_EQ(whole.page(0)->texts().front(), "0");
}

TEST(ReportPager, ExportsReadEveryPage)
{
    VaryingReport whole(150);
    const vl::ReportDocument document = whole.report.generate();
    VaryingReport paged(150);
    vl::ReportPager pager(paged.report);
    // Each export accepts a pager and produces the same result as it does from the whole document.
    EXPECT_EQ(vl::reportToText(pager), vl::reportToText(document));
    EXPECT_EQ(vl::reportToCsv(pager), vl::reportToCsv(document));
    EXPECT_EQ(vl::reportToHtml(pager), vl::reportToHtml(document));
}

TEST(ReportPager, PreviewShowsTheFirstPageAndCountsTheRest)
{
    VaryingReport paged(3000);
    vl::ReportPager pager(paged.report);
    // Building the preview lays out page 1 and leaves the rest to be counted while the event loop
    // runs.
    vl::ReportPreview preview(pager);
    auto* label = preview.findChild<QLabel*>(QStringLiteral("labelPreviewPage"));
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->text().startsWith("Page 1 of ")) << label->text().toStdString();
    // The label shows "(counting)" until the pager is complete.
    EXPECT_TRUE(label->text().endsWith("(counting)")) << label->text().toStdString();
    auto* next = preview.findChild<QAction*>(QStringLiteral("actionPreviewNext"));
    ASSERT_TRUE(next->isEnabled());
    next->trigger();
    EXPECT_EQ(preview.currentPage(), 1);
    // Counting happens while events are processed; one more pass after completion lets the label
    // show the final count.
    while (!pager.complete())
        QApplication::processEvents();
    QApplication::processEvents();
    // The preview is still on page 2, where Next moved it, and the label now shows the full count.
    EXPECT_EQ(label->text(), QStringLiteral("Page 2 of %1").arg(pager.knownPageCount()));
    preview.findChild<QAction*>(QStringLiteral("actionPreviewLast"))->trigger();
    EXPECT_EQ(preview.currentPage(), pager.knownPageCount() - 1);
    // On the last page Next is disabled again.
    EXPECT_FALSE(next->isEnabled());
}

// The page label took the width of its text: when the count ended, "Page 1 of 300 (counting)"
// became "Page 1 of 312" and every button after it moved left, so a click meant for Last hit
// Zoom In.
TEST(ReportPager, PreviewButtonsMovedUnderTheMouseWhenTheCountEnded)
{
    VaryingReport paged(3000);
    vl::ReportPager pager(paged.report);
    vl::ReportPreview preview(pager);
    preview.show();
    auto* bar = preview.findChild<QToolBar*>(QStringLiteral("toolbarPreview"));
    auto* label = preview.findChild<QLabel*>(QStringLiteral("labelPreviewPage"));
    ASSERT_TRUE(bar && label);
    // Each item of the tool bar that is shown, with its place in the window.
    const auto places = [&] {
        QApplication::processEvents();
        QStringList shown;
        for (QAction* action : bar->actions()) {
            if (QWidget* item = bar->widgetForAction(action); item && item->isVisible()) {
                const QRect place(item->mapTo(&preview, QPoint(0, 0)), item->size());
                shown << QStringLiteral("%1 %2,%3 %4x%5")
                             .arg(action->text())
                             .arg(place.x())
                             .arg(place.y())
                             .arg(place.width())
                             .arg(place.height());
            }
        }
        return shown.join(QStringLiteral(" | ")).toStdString();
    };
    ASSERT_TRUE(label->text().endsWith("(counting)")) << label->text().toStdString();
    const std::string whileCounting = places();
    while (!pager.complete())
        QApplication::processEvents();
    const std::string counted = places();
    EXPECT_EQ(label->text(), QStringLiteral("Page 1 of %1").arg(pager.knownPageCount()));
    // The toolbar items are in the same places before and after counting ends, so the page label's
    // width must not change with its text.
    EXPECT_EQ(counted, whileCounting);
}

TEST(ReportPager, TheSeamRecordsAPagedPreview)
{
    vl::ScriptedDialogs boxes;
    const vl::ScopedDialogs seam(boxes);
    VaryingReport paged(50);
    vl::ReportPager pager(paged.report);
    int seen = 0;
    // The callback gets the pages object and reads pageCount, which matches the count of the whole
    // layout.
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) { seen = pages.pageCount(); };
    vl::dialogs().previewReportPages(pager);
    EXPECT_EQ(boxes.previewedReports(), 1);
    EXPECT_EQ(seen, paged.report.generate().pageCount());
}

// ---- reports over a table ----------------------------------------------------------------------

// A session's answers in the order of their grouping: groupings of 3 to 31 answers, every eleventh
// answer long enough to wrap over several lines and every 150th longer than a page.
struct AnswerTable
{
    // Group sizes cycle through 3 + (grouping % 5) * 7: grouping 0 has 3 answers, 1 has 10, 2 has
    // 17, 3 has 24, 4 has 31, and 5 has 3 again. Answer i gets a tall text when i % 150 is 149 and
    // a wrapped text when i % 11 is 10.
    explicit AnswerTable(int count)
    {
        table.addFieldDef({QStringLiteral("Grouping"), vl::FieldType::Integer});
        table.addFieldDef({QStringLiteral("QuestionIndicator"), vl::FieldType::Text, 20});
        table.addFieldDef({QStringLiteral("Answer"), vl::FieldType::Text, 4000});
        // The index sorts by grouping and then by question indicator; it is selected after all
        // records are appended.
        table.addIndexDef({QStringLiteral("Grouping_asc"),
                           {QStringLiteral("Grouping"), QStringLiteral("QuestionIndicator")}});
        table.createDataSet();
        int grouping = 0;
        int inGroup = 0;
        for (int i = 0; i < count; ++i) {
            if (inGroup == 3 + (grouping % 5) * 7) {
                ++grouping;
                inGroup = 0;
            }
            QString answer = QStringLiteral("answer %1").arg(i);
            if (i % 150 == 149)
                answer = QStringLiteral("tall ").repeated(700);
            else if (i % 11 == 10)
                answer =
                    QStringLiteral("a longer answer that wraps over a few lines of its column ").repeated(3);
            table.appendRecord(
                {grouping, QStringLiteral("Q%1").arg(inGroup, 3, 10, QLatin1Char('0')), answer});
            ++inGroup;
        }
        table.setIndexName(QStringLiteral("Grouping_asc"));
    }

    // Reads the named field of the table's current record as text, so the result depends on where
    // the cursor stands.
    QString field(const char* name) const { return table.fieldByName(QLatin1String(name))->asString(); }

    vl::ClientDataSet table;
};

// The bare-responses layout over the table: a wrapped answer's band grows; with groups, a header
// and a footer band per grouping and per run of question identifiers of the same ten.
void setUpAnswerReport(Report& report, AnswerTable& answers, bool groups, int columns)
{
    report.orientation = vl::ReportOrientation::Landscape;
    report.columns = columns;
    vl::StandardPageBands bands;
    bands.title = QStringLiteral("Bare Questionnaire Responses");
    vl::addStandardPageBands(report, bands);
    report.setPrintDateTime(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    vl::ReportBand& detail = report.setDetail(QStringLiteral("quickreportbandDetail"), 5.0);
    detail.addDataText(QStringLiteral("QRDBTextQuestionID"), QRectF(2, 0.5, 20, 4),
                       QStringLiteral("QuestionIndicator"));
    vl::ReportElement& answer = detail.addDataText(QStringLiteral("QRDBTextAnswer"), QRectF(25, 0.5, 60, 4),
                                                   QStringLiteral("Answer"));
    answer.wordWrap = true;
    answer.autoStretch = true;
    if (groups) {
        vl::ReportGroup& grouping =
            report.addGroup(QStringLiteral("Grouping"), [&answers] { return answers.field("Grouping"); });
        grouping.header = std::make_unique<vl::ReportBand>(vl::BandKind::GroupHeader,
                                                           QStringLiteral("bandGroupingHeader"), 9.0);
        grouping.header->addDataText(QStringLiteral("QRDBTextGrouping"), QRectF(2, 2, 40, 5),
                                     QStringLiteral("Grouping"));
        grouping.footer = std::make_unique<vl::ReportBand>(vl::BandKind::GroupFooter,
                                                           QStringLiteral("bandGroupingFooter"), 6.0);
        grouping.footer->addLabel(QStringLiteral("QRLabelGroupingEnd"), QRectF(2, 1, 40, 4),
                                  QStringLiteral("end of grouping"));
        // The Tens group is added after Grouping and has a header band but no footer.
        vl::ReportGroup& tens = report.addGroup(
            QStringLiteral("Tens"), [&answers] { return answers.field("QuestionIndicator").left(3); });
        tens.header = std::make_unique<vl::ReportBand>(vl::BandKind::GroupHeader,
                                                       QStringLiteral("bandTensHeader"), 5.0);
        tens.header->addDataText(QStringLiteral("QRDBTextTens"), QRectF(10, 0.5, 40, 4),
                                 QStringLiteral("QuestionIndicator"));
    }
    // Binds the report to the table. The whole and paged reports in the tests share one answer
    // table and therefore one cursor.
    vl::bindDataSet(report, answers.table);
}

TEST(ReportPager, AReportOverATableGivesThePagesOfTheWholeLayoutInAnyOrder)
{
    struct Case
    {
        bool groups;
        int columns;
    };
    // Three cases: groups with one column, no groups with one column, and groups with two columns.
    for (const Case c : {Case{true, 1}, Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(testing::Message()
                     << (c.groups ? "groups, " : "no groups, ") << c.columns << " column(s)");
        AnswerTable answers(900);
        Report whole;
        setUpAnswerReport(whole, answers, c.groups, c.columns);
        const vl::ReportDocument document = whole.generate();
        ASSERT_GT(document.pageCount(), 12);
        if (c.groups) {
            // Page 6 already holds a grouping footer, so group ends fall inside the pages being
            // compared.
            ASSERT_FALSE(document.pages[5].itemsNamed(QStringLiteral("QRLabelGroupingEnd")).empty());
        }

        Report paged;
        setUpAnswerReport(paged, answers, c.groups, c.columns);
        // A report bound to a table can be laid out by page.
        EXPECT_TRUE(paged.canLayOutByPage());
        vl::ReportPager pager(paged);
        EXPECT_FALSE(pager.complete());
        vltest::expectPagesOfWholeLayout(pager, document);
        EXPECT_LE(pager.cachedPages(), 8);
    }
}

TEST(ReportPager, TheFirstPageOfALongTableReadsAboutAPageOfItsRecords)
{
    AnswerTable answers(100000);
    int moves = 0;
    // afterScroll counts every cursor move, which measures how many records a page reads.
    answers.table.afterScroll = [&](vl::ClientDataSet&) { ++moves; };
    Report report;
    setUpAnswerReport(report, answers, false, 1);
    vl::ReportPager pager(report);
    const std::shared_ptr<const ReportPage> first = pager.page(0);
    ASSERT_TRUE(first);
    const int onFirst = int(first->itemsNamed(QStringLiteral("QRDBTextQuestionID")).size());
    ASSERT_GT(onFirst, 20);
    // The records of the page, and the one that no longer fitted and opens the next.
    EXPECT_LE(moves, onFirst + 2);
    EXPECT_FALSE(pager.complete());
    EXPECT_EQ(pager.knownPageCount(), 1);

    // Another report reads the table meanwhile and leaves the cursor elsewhere; this one goes on
    // from its own record.
    Report other;
    setUpAnswerReport(other, answers, false, 1);
    vl::ReportPager otherPager(other);
    const std::shared_ptr<const ReportPage> want = otherPager.page(1);
    ASSERT_TRUE(want);
    // The cursor is moved to the last record, away from where the first pager stopped.
    answers.table.last();

    const int before = moves;
    const std::shared_ptr<const ReportPage> second = pager.page(1);
    ASSERT_TRUE(second);
    // The pager restores its own saved position, so page 2 costs about that page's records plus
    // two moves and equals the other pager's page 2.
    EXPECT_LE(moves - before, int(second->itemsNamed(QStringLiteral("QRDBTextQuestionID")).size()) + 2);
    vltest::expectSamePage(*second, *want);
}

TEST(ReportPager, TheHourglassShowsWhileThePreviewMakesItsFirstPage)
{
    AnswerTable answers(400);
    std::vector<bool> waiting;
    // Records, at each cursor move, whether the wait cursor is the override cursor at that moment.
    answers.table.afterScroll = [&](vl::ClientDataSet&) {
        const QCursor* cursor = QApplication::overrideCursor();
        waiting.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
    };
    Report report;
    setUpAnswerReport(report, answers, false, 1);
    vl::ReportPager pager(report);
    {
        vl::ReportPreview preview(pager);
        ASSERT_FALSE(waiting.empty());
        // Every move made while the preview builds its first page had the wait cursor set, and the
        // override is gone once the constructor returns.
        EXPECT_EQ(std::count(waiting.begin(), waiting.end(), false), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Pages handed on from a pager, counting those still held by whoever asked for them.
class WatchedPages : public vl::ReportPages
{
public:
    // Forwards every call to the inner pages object and counts the pages still held by callers.
    explicit WatchedPages(vl::ReportPages& inner) : m_inner(inner) {}
    QString title() const override { return m_inner.title(); }
    QSizeF pageSize() const override { return m_inner.pageSize(); }
    int knownPageCount() const override { return m_inner.knownPageCount(); }
    bool complete() const override { return m_inner.complete(); }
    bool layOutMore(int milliseconds) override { return m_inner.layOutMore(milliseconds); }
    // The returned pointer points at the inner page but has its own deleter. That deleter releases
    // the captured inner pointer and lowers held, and mostHeld keeps the highest value held has
    // reached.
    std::shared_ptr<const ReportPage> page(int index) override
    {
        std::shared_ptr<const ReportPage> page = m_inner.page(index);
        if (!page)
            return nullptr;
        mostHeld = std::max(mostHeld, ++held);
        // The lambda is mutable so that it can reset its captured copy, which keeps the inner page
        // alive until the caller lets go.
        return {page.get(), [this, page](const ReportPage*) mutable {
                    page.reset();
                    --held;
                }};
    }

    int held = 0;
    int mostHeld = 0;

private:
    vl::ReportPages& m_inner;
};

TEST(ReportPager, PrintingAndSavingReadTheTablesPagesOneAtATime)
{
    vltest::TempDir dir;
    AnswerTable answers(900);
    Report whole;
    setUpAnswerReport(whole, answers, true, 1);
    const vl::ReportDocument document = whole.generate();
    Report paged;
    setUpAnswerReport(paged, answers, true, 1);
    vl::ReportPager pager(paged);
    WatchedPages pages(pager);

    const auto fileText = [](const QString& path) {
        QFile file(path);
        // Returns the file's contents, or an empty string if the file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    struct Export
    {
        vl::ReportExport format;
        const char* name;
        // The in-memory converter whose output the saved file must equal.
        QString (*of)(const vl::ReportDocument&);
    };
    for (const Export e : {Export{vl::ReportExport::Text, "report.txt", &vl::reportToText},
                           Export{vl::ReportExport::Html, "report.html", &vl::reportToHtml},
                           Export{vl::ReportExport::Csv, "report.csv", &vl::reportToCsv}}) {
        SCOPED_TRACE(e.name);
        const QString path = dir.filePath(QLatin1String(e.name));
        ASSERT_TRUE(vl::saveReportExport(pages, e.format, path));
        EXPECT_EQ(fileText(path), e.of(document));
    }
    // Saving to a missing folder returns false, as it does for the single-document savers.
    EXPECT_FALSE(vl::saveReportExport(pages, vl::ReportExport::Csv,
                                      dir.filePath(QStringLiteral("no/such/folder/x.csv"))));
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(vl::saveReportPdf(pages, pdf));
    EXPECT_GT(QFile(pdf).size(), 0);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    ASSERT_TRUE(vl::printReport(pages, printer));

    // A held count that never went above 1 shows that each export, the PDF save and printing held
    // only one page at a time; 0 shows that all pages were released afterwards.
    EXPECT_EQ(pages.mostHeld, 1);
    EXPECT_EQ(pages.held, 0);
    EXPECT_LE(pager.cachedPages(), 8);
    EXPECT_EQ(pager.knownPageCount(), document.pageCount());
}

} // namespace
