/*
 * Builds the normal analysis report: one row per grouped record across nine columns, each column
 * adding a page heading and a detail label at the same left edge and width. When the run's break
 * mode is positive, the need-data callback asks the analysis for the next break value before each
 * record. On a break it fills every column with the separator text and returns without advancing,
 * so the next band handles the same record. The saved position therefore holds both recordIndex
 * and previousBreakValue, since the break decision depends on the value before.
 */
#include "analysis/forms/VL_QVLon.h"

#include <any>

#include "analysis/forms/VL_outputreport.h"
#include "frame/model/VL_text.h"

namespace {

// Where the report stands between two bands, for laying pages out again.
struct Position
{
    qint32 recordIndex = 0;
    // This field is needed because resuming with the right index but a stale previous value could
    // add or lose a break row.
    TBreakValue previousBreakValue;
};

} // namespace

struct TformQRPVLOutputNormal::Column
{
    // The constructor stores the created detail label through this pointer, so all nine column
    // members are non-null after construction.
    vl::ReportElement* TformQRPVLOutputNormal::*label;
    const char* name;
    const char* heading;
    const char* headingName;
    double left;
    double width;
    bool right;
};

// Columns run left to right with small gaps. For example, session ends at 2.1 + 38.3 = 40.4 and
// grouping starts at 42.3.
const std::vector<TformQRPVLOutputNormal::Column>& TformQRPVLOutputNormal::columns()
{
    static const std::vector<Column> table = {
        // The grouping column is as wide as the other number columns, which takes its heading and a
        // grouping number of seven digits; the session column, whose identifiers wrap, gives the room.
        {&TformQRPVLOutputNormal::QRLabelSessionIndicator, "QRLabelSessionIndicator", "Session ID",
         "QRLabelHeaderSessionIndicator", 2.1, 38.3, false},
        {&TformQRPVLOutputNormal::QRLabelGrouping, "QRLabelGrouping", "Group", "QRLabelHeaderGrouping", 42.3,
         15.1, true},
        {&TformQRPVLOutputNormal::QRLabelQuestionIndicator, "QRLabelQuestionIndicator", "Question ID",
         "QRLabelHeaderQuestionIndicator", 59.3, 42.6, false},
        {&TformQRPVLOutputNormal::QRLabelQuestion, "QRLabelQuestion", "Question", "QRLabelHeaderQuestion",
         103.7, 51.1, false},
        {&TformQRPVLOutputNormal::QRLabelAnswer, "QRLabelAnswer", "Answer", "QRLabelHeaderAnswer", 156.6,
         51.1, false},
        {&TformQRPVLOutputNormal::QRLabelCount, "QRLabelCount", "Count", "QRLabelHeaderCount", 209.6, 15.1,
         true},
        {&TformQRPVLOutputNormal::QRLabelTotalCount, "QRLabelTotalCount", "Total #",
         "QRLabelHeaderTotalCount", 226.5, 15.1, true},
        {&TformQRPVLOutputNormal::QRLabelSum, "QRLabelSum", "Sum", "QRLabelHeaderSum", 243.4, 15.1, true},
        {&TformQRPVLOutputNormal::QRLabelAverage, "QRLabelAverage", "Average", "QRLabelHeaderAverage", 260.4,
         15.1, true},
    };
    return table;
}

TformQRPVLOutputNormal::TformQRPVLOutputNormal(const TGlobalSettings& settingsValue,
                                               std::shared_ptr<const TVLAnalyse> run)
    : settings(settingsValue), analysis(std::move(run))
{
    QuickRepOutputNormal = std::make_unique<vl::Report>(QStringLiteral("Questionnaire Analysis"));
    vl::Report& report = *QuickRepOutputNormal;
    SetUpAnalysisReport(report);
    QRLabelReportTitle = report.element(QStringLiteral("QRLabelReportTitle"));
    QRLabelReportQuestionnaireName = report.element(QStringLiteral("QRLabelReportQuestionnaireName"));
    // Band height 6.3 holds labels from 1.1 to 5.6 (1.1 + 4.5); autoStretch below lets a row grow
    // when wrapped text needs more room.
    QRBandDetails = &report.setDetail(QStringLiteral("QRBandDetails"), 6.3);
    for (const Column& column : columns()) {
        // The heading and the label take the same left edge and width, so each heading sits
        // exactly over its column.
        AddAnalysisHeading(report, QLatin1String(column.headingName), QLatin1String(column.heading),
                           column.left, column.width, 10.0, column.right);
        vl::ReportElement& label =
            QRBandDetails->addLabel(QLatin1String(column.name), QRectF(column.left, 1.1, column.width, 4.5),
                                    QString(), AnalysisDetailFont(settings, false, 10));
        label.background = Qt::white;
        label.alignment = column.right ? Qt::AlignRight : Qt::AlignLeft;
        // A long text wraps and the row grows with it; a number stays on its line, set smaller
        // where it is wider than its column.
        label.wordWrap = !column.right;
        label.shrinkToFit = column.right;
        label.autoStretch = true;
        this->*column.label = &label;
    }
    report.beforePrint = [this](vl::Report&) { QuickRepOutputNormalBeforePrint(); };
    report.setNeedData([this] { return QuickRepOutputNormalNeedData(); },
                       [this] {
                           // The position is copied into the any, so a saved position does not
                           // change as printing goes on.
                           return std::any(Position{recordIndex, previousBreakValue});
                       },
                       [this](const std::any& at) {
                           // This cast only accepts a Position made by the callback above; any
                           // other value throws std::bad_any_cast.
                           const Position& position = std::any_cast<const Position&>(at);
                           recordIndex = position.recordIndex;
                           previousBreakValue = position.previousBreakValue;
                       });
}

TformQRPVLOutputNormal::~TformQRPVLOutputNormal() = default;

void TformQRPVLOutputNormal::QuickRepOutputNormalBeforePrint()
{
    recordIndex = 0;
    // Every generation starts from the first record's own break value, so a print made after the
    // preview has paged to the end shows no break row above its first record.
    previousBreakValue = analysis != nullptr && analysis->GroupedRecordCount() > 0
                             ? analysis->FirstBreakValue(0)
                             : TBreakValue();
    // One font is built and given to all nine labels. The useDefaultFont flag set after
    // construction takes effect here.
    ApplyAnalysisReportSettings(*QuickRepOutputNormal, settings);
    const vl::ReportFont font = AnalysisDetailFont(settings, useDefaultFont, 10);
    for (const Column& column : columns())
        (this->*column.label)->font = font;
}

void TformQRPVLOutputNormal::setDetailTexts(const QString& text)
{
    // This fills a break row: every column gets the same text.
    for (const Column& column : columns())
        (this->*column.label)->text = text;
}

bool TformQRPVLOutputNormal::QuickRepOutputNormalNeedData()
{
    // Returning false ends the detail bands. With no run, or once past the last record, no rows or
    // break rows are printed.
    if (analysis == nullptr || recordIndex >= analysis->GroupedRecordCount())
        return false;
    // With a break mode of zero or less, no break rows are printed and each call prints a record.
    if (analysis->BreakMode() > 0) {
        // The returned value replaces the previous one whether or not it is a break, so the
        // comparison for the next record uses it.
        previousBreakValue = analysis->NextBreakValue(previousBreakValue, recordIndex);
        if (previousBreakValue.isBreak) {
            // The next band asks again for the same record and then finds no break.
            setDetailTexts(separatorText);
            return true;
        }
    }
    const TVLGroupedIntegralRecord& record = analysis->GetGroupedRecords()[std::size_t(recordIndex)];
    QRLabelSessionIndicator->text = DashIfEmpty(record.SessionIndicator());
    QRLabelGrouping->text = QString::number(record.Grouping);
    QRLabelQuestionIndicator->text = record.QuestionIndicator();
    QRLabelQuestion->text = record.Question();
    QRLabelAnswer->text = record.Answer();
    QRLabelCount->text = QString::number(record.Count);
    QRLabelTotalCount->text = QString::number(record.TotalCount());
    QRLabelSum->text = QString::number(record.Sum());
    QRLabelAverage->text = QString::number(record.Average());
    // The index moves on only for a record row, never for a break row.
    ++recordIndex;
    return true;
}

void TformQRPVLOutputNormal::setTitle(const QString& title)
{
    QRLabelReportQuestionnaireName->text = title;
}

vl::ReportDocument TformQRPVLOutputNormal::Generate()
{
    QuickRepOutputNormal->title = QRLabelReportQuestionnaireName->text;
    return QuickRepOutputNormal->generate();
}

void TformQRPVLOutputNormal::Preview()
{
    QuickRepOutputNormal->title = QRLabelReportQuestionnaireName->text;
    PreviewAnalysisReport(*QuickRepOutputNormal);
}
