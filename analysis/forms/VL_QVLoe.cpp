/*
 * Builds the extended analysis report, where each grouped record fills one detail block of fixed
 * boxes. The constructor gets the page header from SetUpAnalysisReport and adds the column
 * headings. It then creates one detail label per row of the labels table and stores each label's
 * address in the member that row names. The report calls beforePrint before each generation, which
 * resets recordIndex and applies the settings and fonts again. It then calls the need-data
 * callback once per detail band; that callback fills every value label from the record at
 * recordIndex and moves on to the next record.
 */
#include "analysis/forms/VL_QVLoe.h"

#include <any>

#include "analysis/forms/VL_outputreport.h"
#include "frame/model/VL_text.h"

namespace {

using Form = TformQRPVLOutputExtended;

} // namespace

// One box of the detail block: the member that receives the created element, the element's name,
// its rectangle in the band (the same units as the band height of 21.2), and whether it is
// right-aligned.
struct TformQRPVLOutputExtended::Label
{
    // The constructor writes the created element through this pointer-to-member, so every member
    // listed in the table is non-null after construction.
    vl::ReportElement* Form::*label;
    const char* name;
    double left;
    double top;
    double width;
    double height;
    // True means right alignment with shrink-to-fit; false means left alignment with word wrap.
    bool right;
    const char* heading; // the fixed text of a heading; null for a value
};

const std::vector<TformQRPVLOutputExtended::Label>& TformQRPVLOutputExtended::labels()
{
    // Built once on first use and shared by the constructor and beforePrint. Both loop over the
    // same rows, so every label created here also gets its font reset before each generation.
    static const std::vector<Label> table = {
        {&Form::QRLabelSessionIndicator, "QRLabelSessionIndicator", 2.1, 1.1, 42.6, 3.7, false, nullptr},
        {&Form::QRLabelLocationHeading, "QRLabelLocationHeading", 2.1, 9.5, 42.6, 3.7, false, "Location:"},
        {&Form::QRLabelLocation, "QRLabelLocation", 2.1, 13.8, 42.6, 3.7, false, nullptr},
        {&Form::QRLabelQuestioner, "QRLabelQuestioner", 46.6, 1.1, 42.6, 3.7, false, nullptr},
        {&Form::QRLabelTargetHeading, "QRLabelTargetHeading", 46.6, 5.3, 42.6, 3.7, false,
         "Target and Questionnee:"},
        {&Form::QRLabelTarget, "QRLabelTarget", 46.6, 9.5, 42.6, 3.7, false, nullptr},
        {&Form::QRLabelQuestionnee, "QRLabelQuestionnee", 46.6, 13.8, 42.6, 3.7, false, nullptr},
        {&Form::QRLabelDateStartedHeading, "QRLabelDateStartedHeading", 91.0, 1.1, 6.6, 3.7, true, "S: "},
        {&Form::QRLabelDateStarted, "QRLabelDateStarted", 97.9, 1.1, 18.8, 3.7, true, nullptr},
        {&Form::QRLabelDateStatusHeading, "QRLabelDateStatusHeading", 91.0, 5.3, 6.6, 3.7, true, "st: "},
        {&Form::QRLabelDateStatus, "QRLabelDateStatus", 97.9, 5.3, 18.8, 3.7, true, nullptr},
        {&Form::QRLabelDateFinishedHeading, "QRLabelDateFinishedHeading", 91.0, 9.5, 6.6, 3.7, true, "F: "},
        {&Form::QRLabelDateFinished, "QRLabelDateFinished", 97.9, 9.5, 18.8, 3.7, true, nullptr},
        {&Form::QRLabelGrouping, "QRLabelGrouping", 118.5, 1.1, 10.8, 3.7, true, nullptr},
        {&Form::QRLabelQuestionTypeHeading, "QRLabelQuestionTypeHeading", 118.5, 9.5, 10.8, 3.7, true,
         "Type:"},
        {&Form::QRLabelQuestionType, "QRLabelQuestionType", 118.5, 13.8, 10.8, 3.7, true, nullptr},
        {&Form::QRLabelQuestionIndicatorHeading, "QRLabelQuestionIndicatorHeading", 131.2, 1.1, 5.6, 3.7,
         false, "ID: "},
        {&Form::QRLabelQuestionIndicator, "QRLabelQuestionIndicator", 137.1, 1.1, 45.2, 3.7, false, nullptr},
        {&Form::QRLabelQuestion, "QRLabelQuestion", 131.2, 5.3, 51.1, 11.9, false, nullptr},
        {&Form::QRLabelAnswer, "QRLabelAnswer", 184.2, 1.1, 61.6, 7.7, false, nullptr},
        {&Form::QRLabelLowHeading, "QRLabelLowHeading", 184.2, 9.5, 8.2, 3.7, false, "Low: "},
        {&Form::QRLabelLow, "QRLabelLow", 192.6, 9.5, 53.2, 3.7, false, nullptr},
        {&Form::QRLabelHighHeading, "QRLabelHighHeading", 184.2, 13.8, 8.2, 3.7, false, "High: "},
        {&Form::QRLabelHigh, "QRLabelHigh", 192.6, 13.8, 53.2, 3.7, false, nullptr},
        {&Form::QRLabelCountHeading, "QRLabelCountHeading", 247.7, 1.1, 15.1, 3.7, true, "Count:"},
        {&Form::QRLabelCount, "QRLabelCount", 262.5, 1.1, 13.0, 3.7, true, nullptr},
        {&Form::QRLabelTotalCountHeading, "QRLabelTotalCountHeading", 247.7, 5.3, 15.1, 3.7, true,
         "Total #:"},
        {&Form::QRLabelTotalCount, "QRLabelTotalCount", 262.5, 5.3, 13.0, 3.7, true, nullptr},
        {&Form::QRLabelSumHeading, "QRLabelSumHeading", 247.7, 9.5, 15.1, 3.7, true, "Sum:"},
        {&Form::QRLabelSum, "QRLabelSum", 262.5, 9.5, 13.0, 3.7, true, nullptr},
        {&Form::QRLabelAverageHeading, "QRLabelAverageHeading", 247.7, 13.8, 15.1, 3.7, true, "Average:"},
        {&Form::QRLabelAverage, "QRLabelAverage", 262.5, 13.8, 13.0, 3.7, true, nullptr},
    };
    return table;
}

namespace {

// A page-header heading; only its horizontal place, width and alignment vary, and the constructor
// passes the same 8.0 for every heading.
struct Heading
{
    const char* name;
    const char* text;
    double left;
    double width;
    bool right;
};

// Each heading spans the detail boxes below it. For example, "Session Dates" runs from 91.0 to
// 116.7 (91.0 + 25.7), the same span as the date headings at 91.0 plus the date values, which end
// at 97.9 + 18.8 = 116.7.
const Heading kHeadings[] = {
    {"QRLabelHeaderSessionIndicator", "Session ID", 2.1, 42.6, false},
    {"QRLabelHeaderPeople", "Questioner & Questionnee", 46.6, 42.6, false},
    {"QRLabelHeaderDates", "Session Dates", 91.0, 25.7, false},
    {"QRLabelHeaderGrouping", "Group", 118.5, 10.8, true},
    {"QRLabelHeaderQuestion", "Question", 131.2, 51.1, false},
    {"QRLabelHeaderAnswers", "Answers", 184.2, 61.6, false},
    {"QRLabelHeaderStatistics", "Statistics", 247.7, 27.8, true},
};

// The triple's fields reach DateToText in the order year, day, month; swapping arguments here
// would swap what is printed.
QString dateText(const TDateTriple& date)
{
    return DateToText(date.year, date.day, date.month);
}

} // namespace

TformQRPVLOutputExtended::TformQRPVLOutputExtended(const TGlobalSettings& settingsValue,
                                                   std::shared_ptr<const TVLAnalyse> run)
    : settings(settingsValue), analysis(std::move(run))
{
    // The report is created first because every element pointer kept below points into it; the
    // form owns it, so those pointers stay valid for the form's whole life.
    QuickRepOutputExtended = std::make_unique<vl::Report>(QStringLiteral("Questionnaire Analysis"));
    vl::Report& report = *QuickRepOutputExtended;
    SetUpAnalysisReport(report);
    // These lookups run after SetUpAnalysisReport. setTitle, Generate and Preview dereference
    // QRLabelReportQuestionnaireName without a check, so it must be found here.
    QRLabelReportTitle = report.element(QStringLiteral("QRLabelReportTitle"));
    QRLabelReportQuestionnaireName = report.element(QStringLiteral("QRLabelReportQuestionnaireName"));
    for (const Heading& heading : kHeadings)
        AddAnalysisHeading(report, QLatin1String(heading.name), QLatin1String(heading.text), heading.left,
                           heading.width, 8.0, heading.right);
    // Band height 21.2: the tallest box (the question, 5.3 + 11.9 = 17.2) and the bottom line
    // (19.1 + 0.8 = 19.9) both fit inside it.
    QRBandDetail = &report.setDetail(QStringLiteral("QRBandDetail"), 21.2);
    // Value rows start with empty text and heading rows with their fixed text. The font's last
    // argument is true only for headings; the font is chosen again before each generation.
    for (const Label& l : labels()) {
        vl::ReportElement& label =
            QRBandDetail->addLabel(QLatin1String(l.name), QRectF(l.left, l.top, l.width, l.height),
                                   l.heading ? QLatin1String(l.heading) : QString(),
                                   AnalysisDetailFont(settings, false, 8, l.heading != nullptr));
        label.background = Qt::white;
        label.alignment = l.right ? Qt::AlignRight : Qt::AlignLeft;
        // Fixed boxes: a longer text is cut after the lines that fit. The right-aligned labels
        // (dates, numbers and their headings) stay on their line instead, set smaller where they
        // are wider than their box.
        label.wordWrap = !l.right;
        label.shrinkToFit = l.right;
        // This stores the element into the member named by the table row, which is how the named
        // members are tied to the table.
        this->*l.label = &label;
    }
    // The line runs from 2.1 to 275.4 across the band, under the whole block; the last boxes end
    // at 275.5.
    QRShapeBottomLine = &QRBandDetail->addShape(QStringLiteral("QRShapeBottomLine"),
                                                QRectF(2.1, 19.1, 273.3, 0.8), vl::ShapeKind::HorizontalLine);
    // Both callbacks capture this, which holds because the form owns the report through a
    // unique_ptr.
    report.beforePrint = [this](vl::Report&) { QuickRepOutputExtendedBeforePrint(); };
    // The three callbacks produce a band, hand out the current position and restore one. The
    // restore callback casts to qint32, so it only accepts positions made by the second callback;
    // any other value throws std::bad_any_cast.
    report.setNeedData([this] { return QuickRepOutputExtendedNeedData(); },
                       [this] { return std::any(recordIndex); },
                       [this](const std::any& at) { recordIndex = std::any_cast<qint32>(at); });
}

TformQRPVLOutputExtended::~TformQRPVLOutputExtended() = default;

void TformQRPVLOutputExtended::QuickRepOutputExtendedBeforePrint()
{
    // Resetting here makes a print made after a preview start at the first record again, instead
    // of after the last one shown.
    recordIndex = 0;
    ApplyAnalysisReportSettings(*QuickRepOutputExtended, settings);
    // The constructor used false for the default-font flag; this is where setUseDefaultFont takes
    // effect, at the next generation.
    for (const Label& l : labels())
        (this->*l.label)->font = AnalysisDetailFont(settings, useDefaultFont, 8, l.heading != nullptr);
}

bool TformQRPVLOutputExtended::QuickRepOutputExtendedNeedData()
{
    // Returning false ends the detail bands. With no run, or once every record has been used, no
    // further blocks are printed.
    if (analysis == nullptr || recordIndex >= analysis->GroupedRecordCount())
        return false;
    // The bound check above keeps recordIndex within 0 .. count-1, so this cast to size_t and the
    // indexing stay in range.
    const TVLGroupedIntegralRecord& r = analysis->GetGroupedRecords()[std::size_t(recordIndex)];
    QRLabelSessionIndicator->text = DashIfEmpty(r.SessionIndicator());
    QRLabelLocation->text = r.Location();
    QRLabelQuestioner->text = r.Questioner();
    QRLabelTarget->text = r.Target();
    QRLabelQuestionnee->text = r.Questionnee();
    QRLabelDateStarted->text = dateText(r.DateStarted());
    QRLabelDateStatus->text = dateText(r.DateStatus());
    QRLabelDateFinished->text = dateText(r.DateFinished());
    QRLabelGrouping->text = QString::number(r.Grouping);
    // A question type of 0 gives an empty box; any other value is shown as the single character
    // with that code.
    QRLabelQuestionType->text = r.QuestionType() == 0 ? QString() : QString(QChar(r.QuestionType()));
    QRLabelQuestionIndicator->text = r.QuestionIndicator();
    QRLabelQuestion->text = r.Question();
    QRLabelAnswer->text = r.Answer();
    QRLabelLow->text = r.LowestValue();
    QRLabelHigh->text = r.HighestValue();
    QRLabelCount->text = QString::number(r.Count);
    QRLabelTotalCount->text = QString::number(r.TotalCount());
    QRLabelSum->text = QString::number(r.Sum());
    QRLabelAverage->text = QString::number(r.Average());
    // Advancing only after filling the labels means the restore callback can set recordIndex back
    // and the same record is read again.
    ++recordIndex;
    return true;
}

void TformQRPVLOutputExtended::setTitle(const QString& title)
{
    // Only the label text is set here; Generate and Preview copy it into the report title each
    // time, so a later setTitle still counts.
    QRLabelReportQuestionnaireName->text = title;
}

vl::ReportDocument TformQRPVLOutputExtended::Generate()
{
    QuickRepOutputExtended->title = QRLabelReportQuestionnaireName->text;
    return QuickRepOutputExtended->generate();
}

void TformQRPVLOutputExtended::Preview()
{
    QuickRepOutputExtended->title = QRLabelReportQuestionnaireName->text;
    PreviewAnalysisReport(*QuickRepOutputExtended);
}
