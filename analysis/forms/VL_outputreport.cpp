/*
 * Builds the parts the analysis report forms share on a vl::Report: the landscape page bands with
 * title, right-hand label and two logos, the column headings of the page header, the settings'
 * margins and image switch, the choice of detail font, and the paged preview. SetUpAnalysisReport
 * sets up the page header, including its height, that AddAnalysisHeading later adds labels to.
 * ApplyAnalysisReportSettings comes before PreviewAnalysisReport so that the pages are laid out
 * with the settings' margins.
 */
#include "analysis/forms/VL_outputreport.h"

#include "frame/model/VL_settings.h"
#include "platform/report/reportstandard.h"
#include "platform/system/dialogs.h"
#include "resources/pictures.h"

void SetUpAnalysisReport(vl::Report& report)
{
    report.orientation = vl::ReportOrientation::Landscape;
    vl::StandardPageBands bands;
    bands.title = QStringLiteral("Questionnaire Analysis");
    bands.titleFont = vl::ReportFont{QStringLiteral("Tempus Sans ITC"), 14.0, true};
    bands.rightLabelName = QStringLiteral("QRLabelReportQuestionnaireName");
    bands.rightFont = vl::ReportFont{QStringLiteral("Tahoma"), 10.0};
    bands.footerFont = vl::ReportFont{QStringLiteral("Arial"), 8.0};
    // The heights are in the report's own units: a heading at top 22.2 with height 4.5 ends at
    // 26.7, inside the 28.3 header.
    bands.headerHeight = 28.3;
    bands.footerHeight = 12.7;
    bands.productLogo = veloraPicture(QStringLiteral("velora-logo"));
    bands.makerLogo = veloraPicture(QStringLiteral("korvane-logo"));
    vl::addStandardPageBands(report, bands);
    // Both labels get a grey background: the title and the right-hand label named in
    // rightLabelName. A name the report has no element for is skipped, because element returns
    // null for it.
    for (const char* name : {"QRLabelReportTitle", "QRLabelReportQuestionnaireName"})
        if (vl::ReportElement* label = report.element(QLatin1String(name)))
            label->background = vl::reportcolors::Grey;
}

vl::ReportElement& AddAnalysisHeading(vl::Report& report, const QString& name, const QString& text,
                                      double left, double width, double pointSize, bool right)
{
    vl::ReportElement& heading =
        report.pageHeader()->addLabel(name, QRectF(left, 22.2, width, 4.5), text,
                                      vl::ReportFont{QStringLiteral("Tahoma"), pointSize, true});
    heading.color = vl::reportcolors::Navy;
    heading.background = vl::reportcolors::SkyBlue;
    heading.alignment = right ? Qt::AlignRight : Qt::AlignLeft;
    // A heading is one line over its column, set smaller where the column is narrower than it.
    heading.shrinkToFit = true;
    return heading;
}

void ApplyAnalysisReportSettings(vl::Report& report, const TGlobalSettings& settings)
{
    vl::ReportSettings applied;
    // The settings' integer margins are read in the order top, left, bottom, right, each converted
    // to double.
    applied.margins = {double(settings.topMargin), double(settings.leftMargin), double(settings.bottomMargin),
                       double(settings.rightMargin)};
    applied.dontPrintImages = settings.dontPrintImages;
    vl::applyReportSettings(report, applied);
}

vl::ReportFont AnalysisDetailFont(const TGlobalSettings& settings, bool useDefaultFont, double ownSize,
                                  bool bold)
{
    // With useDefaultFont the form's own size is ignored: settings size 10 and ownSize 8 give a
    // font of size 10.
    if (useDefaultFont)
        return vl::ReportFont{settings.fontName, double(settings.fontSize), bold};
    return vl::ReportFont{QStringLiteral("Tahoma"), ownSize, bold};
}

void PreviewAnalysisReport(vl::Report& report)
{
    // The pager lays out the report's pages before the preview shows them, and it lives only for
    // the modal call.
    vl::ReportPager pages(report);
    vl::dialogs().previewReportPages(pages);
}
