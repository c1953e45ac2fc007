/*
 * Builds a landscape report that prints one detail band for each record of a bound answer data
 * set, with grouping, question indicator and answer columns under the standard page header and
 * footer. The constructor lays the bands out in a default font. The before-print hook then applies
 * the settings' font and margins and sizes the detail band to one line of that font. Generate and
 * Preview bind the data set again on each call, so one object can run over a table more than once.
 */
#include "responses/forms/VL_qrpbare.h"

#include "frame/base/VL_reportsettings.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/report/reportstandard.h"
#include "resources/pictures.h"

namespace {

// Column positions in millimetres from the printable area's left edge.
constexpr double kGroupingLeft = 2.1;
constexpr double kGroupingWidth = 20.0;
constexpr double kQuestionIdLeft = 27.0;
constexpr double kQuestionIdWidth = 38.0;
constexpr double kAnswerLeft = 69.0;
constexpr double kRightGap = 2.1;
constexpr double kColumnTitleTop = 22.0;

} // namespace

TformQRPVLbareResponses::TformQRPVLbareResponses(const TGlobalSettings& settings) : m_settings(settings)
{
    QuickRepBareResponses = std::make_unique<vl::Report>(QStringLiteral("Bare Questionnaire Responses"));
    vl::Report& report = *QuickRepBareResponses;
    report.orientation = vl::ReportOrientation::Landscape;
    vl::StandardPageBands bands;
    bands.title = QStringLiteral("Bare Questionnaire Responses");
    bands.rightLabelName = QStringLiteral("QRLabelReportQuestionnaireName");
    bands.titleFont = vl::ReportFont{QStringLiteral("Tempus Sans ITC"), 14.0, true};
    bands.productLogo = veloraPicture(QStringLiteral("velora-logo"));
    bands.makerLogo = veloraPicture(QStringLiteral("korvane-logo"));
    vl::addStandardPageBands(report, bands);
    // The standard bands create these labels by name, so the lookups must come after
    // addStandardPageBands; the right label is found under the name set in the bands above.
    QRLabelReportTitle = report.element(QStringLiteral("QRLabelReportTitle"));
    QRLabelReportQuestionnaireName = report.element(QStringLiteral("QRLabelReportQuestionnaireName"));

    vl::ReportBand& header = *report.pageHeader();
    vl::ReportFont heading{QStringLiteral("Tahoma"), 8.0};
    heading.bold = true;
    heading.underline = true;
    QRLabelGrouping = &header.addLabel(QStringLiteral("QRLabelGrouping"),
                                       QRectF(kGroupingLeft, kColumnTitleTop, kGroupingWidth, 4.5),
                                       QStringLiteral("Grouping"), heading);
    QRLabelGrouping->alignment = Qt::AlignRight;
    QRLabelQuestionID = &header.addLabel(QStringLiteral("QRLabelQuestionID"),
                                         QRectF(kQuestionIdLeft, kColumnTitleTop, kQuestionIdWidth, 4.5),
                                         QStringLiteral("Question ID"), heading);
    // Its stretch anchor makes the answer heading run from its left edge over the rest of the
    // line, like the answer text below it.
    QRLabelAnswer = &header.addLabel(QStringLiteral("QRLabelAnswer"),
                                     QRectF(kAnswerLeft, kColumnTitleTop, kRightGap, 4.5),
                                     QStringLiteral("Answer"), heading);
    QRLabelAnswer->anchor = vl::HorizontalAnchor::Stretch;

    const vl::ReportFont detailFont{QStringLiteral("Tahoma"), 8.0};
    vl::ReportBand& detail = report.setDetail(QStringLiteral("quickreportbandDetail"), 5.0);
    QRDBTextGrouping = &detail.addDataText(QStringLiteral("QRDBTextGrouping"),
                                           QRectF(kGroupingLeft, 0.5, kGroupingWidth, 4.0),
                                           QStringLiteral("Grouping"), detailFont);
    QRDBTextGrouping->alignment = Qt::AlignRight;
    // The settings' font may be larger than the column was made for: a grouping number and its
    // heading stay on their line, set smaller where they must.
    QRLabelGrouping->shrinkToFit = true;
    QRDBTextGrouping->shrinkToFit = true;
    QRDBTextQuestionID = &detail.addDataText(QStringLiteral("QRDBTextQuestionID"),
                                             QRectF(kQuestionIdLeft, 0.5, kQuestionIdWidth, 4.0),
                                             QStringLiteral("QuestionIndicator"), detailFont);
    QRDBTextAnswer =
        &detail.addDataText(QStringLiteral("QRDBTextAnswer"), QRectF(kAnswerLeft, 0.5, kRightGap, 4.0),
                            QStringLiteral("Answer"), detailFont);
    QRDBTextAnswer->anchor = vl::HorizontalAnchor::Stretch;
    QRDBTextAnswer->wordWrap = true;
    // A long answer wraps and its band grows, so nothing of it is cut off in print.
    QRDBTextAnswer->autoStretch = true;

    // Font and band sizes are set in this hook, not here, so the settings are read when the report
    // is laid out rather than when it is made.
    report.beforePrint = [this](vl::Report&) { QuickRepBareResponsesBeforePrint(); };
}

TformQRPVLbareResponses::~TformQRPVLbareResponses() = default;

void TformQRPVLbareResponses::setReportTitle(const QString& title)
{
    // The printed label and the report's own title are kept the same.
    QRLabelReportTitle->text = title;
    QuickRepBareResponses->title = title;
}

void TformQRPVLbareResponses::setQuestionnaireName(const QString& text)
{
    QRLabelReportQuestionnaireName->text = text;
}

void TformQRPVLbareResponses::QuickRepBareResponsesBeforePrint()
{
    // The shared settings come first; the loop then puts every column heading and data text in the
    // settings' font family and size.
    ApplyGlobalReportSettings(*QuickRepBareResponses, m_settings);
    for (vl::ReportElement* text : {QRLabelGrouping, QRLabelQuestionID, QRLabelAnswer, QRDBTextGrouping,
                                    QRDBTextQuestionID, QRDBTextAnswer}) {
        text->font.family = m_settings.fontName;
        text->font.pointSize = double(m_settings.fontSize);
    }
    // One line of the chosen font a band, with a small gap; a wrapped answer stretches it.
    const double line = vl::reportunits::lineHeightMm(QRDBTextAnswer->font);
    for (vl::ReportElement* text : {QRDBTextGrouping, QRDBTextQuestionID, QRDBTextAnswer})
        text->rect.setHeight(line);
    QuickRepBareResponses->detail()->height = line + 1.0;
}

vl::ReportDocument TformQRPVLbareResponses::Generate(vl::ClientDataSet& answers)
{
    // Binding on every call ties the report to the table passed now, so the same report can run
    // over another table or the same one twice.
    vl::bindDataSet(*QuickRepBareResponses, answers);
    return QuickRepBareResponses->generate();
}

void TformQRPVLbareResponses::Preview(vl::ClientDataSet& answers)
{
    vl::bindDataSet(*QuickRepBareResponses, answers);
    vl::previewReport(*QuickRepBareResponses);
}
