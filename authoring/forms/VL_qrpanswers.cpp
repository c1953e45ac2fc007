/*
 * Builds and previews a report that prints a list of text lines, one detail band per line, under
 * the standard page header and footer. The constructor lays out the report: the title and
 * right-hand text go into the header, and one word-wrapping data element goes into a detail band
 * fed from the string list. Just before printing, the global report settings are applied, and the
 * element and band are sized to the chosen font's line height. PrintLineList confirms the title,
 * builds the report under the hourglass, and previews it.
 */
#include "authoring/forms/VL_qrpanswers.h"

#include "frame/base/VL_reportsettings.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/modal.h"
#include "platform/report/reportstandard.h"
#include "resources/pictures.h"

// The print description is moved in; the settings are held by reference for the report's life.
TformQRPAnswerFiles::TformQRPAnswerFiles(TLineListPrint print, const TGlobalSettings& settings)
    : m_print(std::move(print)), m_settings(settings)
{
    build();
}

TformQRPAnswerFiles::~TformQRPAnswerFiles() = default;

void TformQRPAnswerFiles::build()
{
    quickreportAnswerFiles = std::make_unique<vl::Report>(QStringLiteral("Answer File"));
    vl::StandardPageBands bands;
    bands.title = QStringLiteral("Answer File");
    bands.productLogo = veloraPicture(QStringLiteral("velora-logo"));
    bands.makerLogo = veloraPicture(QStringLiteral("korvane-logo"));
    vl::addStandardPageBands(*quickreportAnswerFiles, bands);
    // The title goes both into the header label and onto the report itself.
    quickreportAnswerFiles->element(QStringLiteral("QRLabelReportTitle"))->text = m_print.title;
    quickreportAnswerFiles->title = m_print.title;
    quickreportAnswerFiles->element(QStringLiteral("QRLabelReportFileName"))->text = m_print.rightText;

    quickreportstringsbandAnswerFile =
        &quickreportAnswerFiles->setDetail(QStringLiteral("quickreportstringsbandAnswerFile"), 5.0);
    QRExprOneLine = &quickreportstringsbandAnswerFile->addDataText(
        QStringLiteral("QRExprOneLine"), QRectF(2.1, 0.5, 185.2, 4.0), QString(),
        vl::ReportFont{QStringLiteral("Tahoma"), 10.0});
    QRExprOneLine->wordWrap = true;
    // A line wider than the page wraps and its band grows, so no answer is cut off in print.
    QRExprOneLine->autoStretch = true;
    quickreportAnswerFiles->beforePrint = [this](vl::Report&) { quickreportAnswerFilesBeforePrint(); };
    // Each string becomes one detail band.
    quickreportAnswerFiles->setStrings(m_print.lines);
}

void TformQRPAnswerFiles::quickreportAnswerFilesBeforePrint()
{
    ApplyGlobalReportSettings(*quickreportAnswerFiles, m_settings);
    // An explicit font wins; otherwise the settings' report font is used.
    QRExprOneLine->font = m_print.font.value_or(GlobalReportFont(m_settings));
    // One band a line of the chosen font, with a small gap.
    const double lineHeight = vl::reportunits::lineHeightMm(QRExprOneLine->font);
    QRExprOneLine->rect.setHeight(lineHeight);
    // With a 4.2 mm line and the element's top at 0.5, the band is 4.2 + 0.5 + 0.5 = 5.2 mm.
    quickreportstringsbandAnswerFile->height = lineHeight + 0.5 + QRExprOneLine->rect.top();
}

vl::ReportDocument TformQRPAnswerFiles::Generate()
{
    return quickreportAnswerFiles->generate();
}

void TformQRPAnswerFiles::Preview()
{
    vl::previewReport(*quickreportAnswerFiles);
}

void PrintLineList(TLineListPrint print, const TGlobalSettings& settings)
{
    // A cancelled title prompt prints nothing.
    if (!ConfirmReportTitle(settings, print.title))
        return;
    std::unique_ptr<TformQRPAnswerFiles> report;
    {
        // The hourglass shows only while the report is built; the preview runs with the normal
        // cursor.
        const vl::HourglassCursor hourglass;
        report = std::make_unique<TformQRPAnswerFiles>(std::move(print), settings);
    }
    report->Preview();
}
