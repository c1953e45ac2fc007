/*
 * Builds the page header and footer that the report forms share, applies the report settings to a
 * report, and opens a report in the installed seam's page-by-page preview. applyReportSettings
 * finds the logos by the element names addStandardPageBands gives them, so it hides them only when
 * called after the bands are added. Positions are millimetres within each band, and several
 * elements start at zero width, leaving their width to autoSize or a Stretch anchor.
 */
#include "platform/report/reportstandard.h"

#include "platform/system/dialogs.h"

namespace vl {

void addStandardPageBands(Report& report, const StandardPageBands& bands)
{
    ReportBand& header =
        report.setPageHeader(QStringLiteral("quickreportbandPageHeader"), bands.headerHeight);
    ReportElement& frame = header.addShape(QStringLiteral("quickreportshapeTopFrame"), QRectF(0, 0, 0, 19.3),
                                           ShapeKind::Rectangle, reportcolors::Grey);
    // The Stretch anchor, not the zero width in the rectangle, makes the grey frame follow the
    // band's width; penWidth 0 leaves it without an outline.
    frame.anchor = HorizontalAnchor::Stretch;
    frame.penWidth = 0;
    header.addPicture(QStringLiteral("quickreportimageVelora"), QRectF(2.1, 2.1, 32.5, 7.1),
                      bands.productLogo);
    ReportElement& maker = header.addPicture(QStringLiteral("quickreportimageKorvane"),
                                             QRectF(2.1, 2.1, 33.1, 6.1), bands.makerLogo);
    // It shares the product logo's top left of 2.1, 2.1, but the Right anchor moves it to the
    // band's right edge.
    maker.anchor = HorizontalAnchor::Right;
    ReportElement& title = header.addLabel(QStringLiteral("QRLabelReportTitle"), QRectF(2.1, 10.6, 0, 6.0),
                                           bands.title, bands.titleFont);
    title.autoSize = true;
    title.color = reportcolors::Navy;
    // The name comes from the caller (QRLabelReportFileName by default), so a form can give this
    // label a name of its own.
    ReportElement& right =
        header.addLabel(bands.rightLabelName, QRectF(2.1, 10.6, 0, 4.5), bands.rightText, bands.rightFont);
    right.autoSize = true;
    right.anchor = HorizontalAnchor::Right;
    right.alignment = Qt::AlignRight;
    right.color = reportcolors::Navy;

    ReportBand& footer =
        report.setPageFooter(QStringLiteral("quickreportbandPageFooter"), bands.footerHeight);
    ReportElement& bottom = footer.addShape(QStringLiteral("quickreportshapeBottomFrame"),
                                            QRectF(0, 4.2, 0, 8.5), ShapeKind::Rectangle, reportcolors::Grey);
    bottom.anchor = HorizontalAnchor::Stretch;
    bottom.penWidth = 0;
    ReportElement& makerLabel = footer.addLabel(QStringLiteral("QRlabelKorvane"), QRectF(2.1, 6.3, 0, 4.0),
                                                bands.makerText, bands.footerFont);
    makerLabel.autoSize = true;
    // The page number is centred on the band whatever its width.
    ReportElement& page =
        footer.addSystemData(QStringLiteral("QRExprPageNumber"), QRectF(40.0, 6.3, 40.0, 4.0),
                             SystemData::PageNumber, QStringLiteral("Page "), bands.footerFont);
    page.anchor = HorizontalAnchor::Stretch;
    page.alignment = Qt::AlignHCenter;
    ReportElement& when = footer.addSystemData(QStringLiteral("QRsysdataDataTime"), QRectF(2.1, 6.3, 0, 4.0),
                                               SystemData::DateTime, QString(), bands.footerFont);
    when.autoSize = true;
    when.anchor = HorizontalAnchor::Right;
    when.alignment = Qt::AlignRight;
}

void applyReportSettings(Report& report, const ReportSettings& settings)
{
    report.setMargins(settings.margins);
    // These names must stay those given in addStandardPageBands; a report without such an element
    // is skipped.
    for (const QString& name :
         {QStringLiteral("quickreportimageVelora"), QStringLiteral("quickreportimageKorvane")})
        if (ReportElement* logo = report.element(name))
            logo->visible = !settings.dontPrintImages;
}

void previewReport(Report& report)
{
    // The pager lives on this stack frame, which is enough because the preview returns only once
    // it is closed.
    ReportPager pages(report);
    dialogs().previewReportPages(pages);
}

} // namespace vl
