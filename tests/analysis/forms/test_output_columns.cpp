// The columns of the analysis outputs with the widest values they can hold. The reports: every
// column heading and every number stays on one line inside its column, in the report's own font
// and in a larger font the settings may choose, and the columns keep within the page. The result
// grid: every column of the normal set is in view with its whole title and its numbers.
#include <limits>
#include <gtest/gtest.h>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QScrollBar>

#include "analysis/forms/VL_QVLoe.h"
#include "analysis/forms/VL_QVLon.h"
#include "analysis/forms/VL_sgrid.h"
#include "analysis/forms/VL_vlana.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/modal.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/system/scripteddialogs.h"
#include "tests/analysis/analysisfixture.h"
#include "tests/analysis/forms/analysecontrols.h"
#include "tests/frame/support/testcontext.h"
#include "tests/frame/support/testframe.h"

namespace {

// These are the longest decimal texts of the two types: the 32-bit maximum has 10 digits, and the
// 64-bit minimum has 19 digits plus a minus sign, 20 characters in all.
const QString kWidestGrouping = QString::number(std::numeric_limits<qint32>::max());
const QString kWidestFigure = QString::number(std::numeric_limits<qint64>::min());

// The texts of one record row: label name and text.
using Row = std::vector<std::pair<vl::ReportElement*, QString>>;

// Lays out the report with the given rows in place of the engine's records.
vl::ReportPage layOut(vl::Report& report, const std::vector<Row>& rows,
                      const std::function<vl::ReportDocument()>& generate)
{
    // next counts the rows already handed out. The callback writes one row's texts into its labels
    // and returns true for each row, then false once next reaches rows.size(). With two rows it
    // returns true, true, false.
    std::size_t next = 0;
    report.setNeedData([&] {
        if (next == rows.size())
            return false;
        for (const auto& [label, text] : rows[next])
            label->text = text;
        ++next;
        return true;
    });
    // generate runs after the callback is in place, so the report pulls the rows while it lays
    // itself out.
    const vl::ReportDocument document = generate();
    EXPECT_EQ(document.pageCount(), 1);
    // An empty page stands in when none was made, so callers never read the front of an empty
    // list; the page-count check above has already failed in that case.
    return document.pages.empty() ? vl::ReportPage() : document.pages.front();
}

// Every item of the names is printed whole on one line that fits its box: a heading with its
// text, a detail label with its text of each row.
void expectOnOneLineInside(const vl::Report& report, const vl::ReportPage& page, const std::vector<Row>& rows,
                           const QStringList& names)
{
    for (const QString& name : names) {
        const vl::ReportElement* element = report.element(name);
        ASSERT_NE(element, nullptr) << name.toStdString();
        // texts collects, in row order, the text each row put into this element. An element that
        // no row fills, such as a heading, is expected once with its own text.
        QStringList texts;
        for (const Row& row : rows)
            for (const auto& [label, text] : row)
                if (label == element)
                    texts << text;
        if (texts.isEmpty())
            texts << element->text;
        const std::vector<const vl::ReportItem*> items = page.itemsNamed(name);
        // One printed item per expected text, so a label that was dropped or printed twice shows
        // up here.
        ASSERT_EQ(items.size(), std::size_t(texts.size())) << name.toStdString();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const vl::ReportItem& item = *items[i];
            SCOPED_TRACE(name.toStdString() + " \"" + texts[qsizetype(i)].toStdString() + "\"");
            // The lines must equal the one whole text: no wrap and no cut.
            EXPECT_EQ(item.lines, QStringList{texts[qsizetype(i)]});
            // The measured width must fit inside the item's box, with 0.001 mm allowed for
            // rounding.
            EXPECT_LE(vl::reportunits::textWidthMm(item.font(), item.text()), item.rect.width() + 1e-3);
        }
    }
}

// The fonts a report may print in: its own (Tahoma), and the settings' font when the analysis
// asks for it, here larger and wider than Tahoma.
class AnalysisReportColumns : public ::testing::TestWithParam<bool>
{
protected:
    // saved copies the global settings when the fixture is built, before SetUp changes them, so
    // that TearDown can put them back.
    TGlobalSettings saved = globalSettings;
    void SetUp() override
    {
        // The font the settings offer, used in the run where GetParam() is true.
        globalSettings.fontName = QStringLiteral("DejaVu Sans");
        globalSettings.fontSize = 12;
    }
    void TearDown() override { globalSettings = saved; }
};

} // namespace

TEST_P(AnalysisReportColumns, NormalReportHeadingsAndWidestNumbersStayOnOneLineInTheirColumns)
{
    TformQRPVLOutputNormal form(globalSettings);
    // GetParam() decides whether the report prints in the settings' font (true) or in its own font
    // (false).
    form.setUseDefaultFont(GetParam());
    const auto label = [&form](const char* name) { return form.report().element(QLatin1String(name)); };
    const auto row = [&label](const QString& grouping, const QString& figure) {
        return Row{{label("QRLabelSessionIndicator"), "S1"},
                   {label("QRLabelGrouping"), grouping},
                   {label("QRLabelQuestionIndicator"), "Q1"},
                   {label("QRLabelQuestion"), "Age?"},
                   {label("QRLabelAnswer"), "30"},
                   {label("QRLabelCount"), figure},
                   {label("QRLabelTotalCount"), figure},
                   {label("QRLabelSum"), figure},
                   {label("QRLabelAverage"), figure}};
    };
    // The first row carries the widest values and the second ordinary ones, so both are laid out
    // in the same columns of one page.
    const std::vector<Row> rows = {row(kWidestGrouping, kWidestFigure), row("20000", "1234567")};
    const vl::ReportPage page = layOut(form.report(), rows, [&form] { return form.Generate(); });
    // Heading labels are checked against their own text and detail labels against each row's text.
    expectOnOneLineInside(form.report(), page, rows,
                          {"QRLabelHeaderSessionIndicator", "QRLabelHeaderGrouping",
                           "QRLabelHeaderQuestionIndicator", "QRLabelHeaderQuestion", "QRLabelHeaderAnswer",
                           "QRLabelHeaderCount", "QRLabelHeaderTotalCount", "QRLabelHeaderSum",
                           "QRLabelHeaderAverage", "QRLabelGrouping", "QRLabelCount", "QRLabelTotalCount",
                           "QRLabelSum", "QRLabelAverage"});
    if (!GetParam()) {
        // A five-digit grouping number and a seven-digit count keep the report's own size.
        const std::vector<const vl::ReportItem*> grouping = page.itemsNamed("QRLabelGrouping");
        // Two grouping items, one per row; index 1 is the ordinary row with "20000" and "1234567".
        ASSERT_EQ(grouping.size(), 2u);
        EXPECT_EQ(grouping[1]->font().pointSize, 10.0);
        EXPECT_EQ(page.itemsNamed("QRLabelCount")[1]->font().pointSize, 10.0);
        EXPECT_EQ(page.firstItem("QRLabelHeaderGrouping")->font().pointSize, 10.0);
    }
    // The nine columns side by side within the 277 mm between the margins.
    double right = 0.0;
    // right holds the right edge of the column before. Each column must start at or after it, so
    // the columns keep this order and never overlap.
    for (const char* name :
         {"QRLabelSessionIndicator", "QRLabelGrouping", "QRLabelQuestionIndicator", "QRLabelQuestion",
          "QRLabelAnswer", "QRLabelCount", "QRLabelTotalCount", "QRLabelSum", "QRLabelAverage"}) {
        const QRectF box = page.firstItem(name)->rect;
        EXPECT_GE(box.left(), right) << name;
        right = box.right();
    }
    // The span runs from the first column's left edge to the last column's right edge.
    EXPECT_LE(right - page.firstItem("QRLabelSessionIndicator")->rect.left(), 277.0);
}

TEST_P(AnalysisReportColumns, ExtendedReportHeadingsAndWidestNumbersStayOnOneLineInTheirBoxes)
{
    TformQRPVLOutputExtended form(globalSettings);
    form.setUseDefaultFont(GetParam());
    const auto label = [&form](const char* name) { return form.report().element(QLatin1String(name)); };
    // A single record holds the widest grouping and figures, with full dates in the three date
    // boxes.
    const Row row = {
        {label("QRLabelSessionIndicator"), "S1"},    {label("QRLabelDateStarted"), "31/12/2010"},
        {label("QRLabelDateStatus"), "31/12/2010"},  {label("QRLabelDateFinished"), "31/12/2010"},
        {label("QRLabelGrouping"), kWidestGrouping}, {label("QRLabelQuestionType"), "N"},
        {label("QRLabelCount"), kWidestFigure},      {label("QRLabelTotalCount"), kWidestFigure},
        {label("QRLabelSum"), kWidestFigure},        {label("QRLabelAverage"), kWidestFigure}};
    const vl::ReportPage page = layOut(form.report(), {row}, [&form] { return form.Generate(); });
    expectOnOneLineInside(form.report(), page, {row},
                          {"QRLabelHeaderSessionIndicator",
                           "QRLabelHeaderPeople",
                           "QRLabelHeaderDates",
                           "QRLabelHeaderGrouping",
                           "QRLabelHeaderQuestion",
                           "QRLabelHeaderAnswers",
                           "QRLabelHeaderStatistics",
                           "QRLabelDateStartedHeading",
                           "QRLabelDateStarted",
                           "QRLabelDateStatusHeading",
                           "QRLabelDateStatus",
                           "QRLabelDateFinishedHeading",
                           "QRLabelDateFinished",
                           "QRLabelGrouping",
                           "QRLabelQuestionTypeHeading",
                           "QRLabelQuestionType",
                           "QRLabelCountHeading",
                           "QRLabelCount",
                           "QRLabelTotalCountHeading",
                           "QRLabelTotalCount",
                           "QRLabelSumHeading",
                           "QRLabelSum",
                           "QRLabelAverageHeading",
                           "QRLabelAverage"});
}

// Bool() runs each test twice. The name generator turns the parameter into readable suffixes:
// false becomes OwnFont and true becomes SettingsFont.
INSTANTIATE_TEST_SUITE_P(OwnFontAndSettingsFont, AnalysisReportColumns, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("SettingsFont") : std::string("OwnFont");
                         });

// The grid showed nine columns of 140 pixels in a window of 696: the counts and sums lay behind
// its right edge.
TEST(ResultGridColumns, EveryColumnOfTheNormalSetIsInViewWithItsTitleAndNumbers)
{
    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs seam{boxes};
    TGlobalSettings saved = globalSettings;
    // Default settings, so fonts chosen elsewhere do not change the grid's widths. The saved copy
    // is restored at the end.
    globalSettings = TGlobalSettings();
    TdataMain data;
    vltest::AnalysisData disk{data};
    disk.question("Q1", "C", "Where do you live?")
        .question("Q2", "N", "How many people live in your household?");
    // The second question's answer is the 32-bit maximum, so the numeric columns hold a ten-digit
    // figure.
    disk.session("Saturday-Market", {{1, "Q1", "Old town"}, {1, "Q2", "2147483647"}, {2, "Q2", "3"}});
    disk.write();
    vltest::TestFrame frame;
    TformVLanalyse dialog(nullptr, vltest::programContext(frame, data));
    const vltest::AnalyseControls ui(dialog);
    dialog.questionnaireLayout = disk.layout;
    dialog.questionnaireName = "Shop";
    // Index 1 is the result grid destination, whose window reaches the runner below. activated is
    // emitted by hand because setCurrentIndex does not emit it.
    ui.ComboBoxOutputDestination->setCurrentIndex(1);
    Q_EMIT ui.ComboBoxOutputDestination->activated(1);
    int shown = 0;
    // The runner receives the window that would be run modally, and its return value stands as the
    // dialog's result.
    const vl::ScopedModalRunner runner([&](QDialog& window) {
        ++shown;
        // The window is shown so the view has real geometry and a viewport width before anything
        // is measured.
        window.show();
        auto* view = window.findChild<QTableView*>("StringGridData");
        EXPECT_NE(view, nullptr);
        // Without the view, the runner answers Rejected so the run ends and the failure above is
        // reported.
        if (view == nullptr)
            return int(QDialog::Rejected);
        const QHeaderView* header = view->horizontalHeader();
        EXPECT_EQ(header->count(), 9);
        const QFontMetrics cells(view->font());
        for (int column = 0; column < header->count(); ++column) {
            const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
            SCOPED_TRACE(title.toStdString());
            // The column's right edge, in viewport coordinates, must lie within the viewport: the
            // column is wholly visible without scrolling.
            EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                      view->viewport()->width());
            // A section at least as wide as its size hint shows its whole title.
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                const QString text = view->model()->index(row, column).data().toString();
                // Only cells that parse as whole numbers are measured, so text such as "Old town"
                // may be cut without failing the test.
                bool number = false;
                text.toLongLong(&number);
                if (number) {
                    EXPECT_LE(cells.horizontalAdvance(text), header->sectionSize(column))
                        << text.toStdString();
                }
            }
        }
        window.hide();
        return int(QDialog::Accepted);
    });
    ui.RzBitBtnExecute->click();
    // The grid window must have opened exactly once.
    EXPECT_EQ(shown, 1);
    // Any message box shown during the run fails the test with its text.
    for (const auto& message : boxes.messages())
        ADD_FAILURE() << message.text.toStdString();
    globalSettings = saved;
}
