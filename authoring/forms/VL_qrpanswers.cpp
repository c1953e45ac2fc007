#include "authoring/forms/VL_qrpanswers.h"

#include "frame/base/VL_reportsettings.h"
#include "platform/report/reportstandard.h"
#include "resources/pictures.h"

TformQRPAnswerFiles::TformQRPAnswerFiles()
{
    build();
}

TformQRPAnswerFiles::TformQRPAnswerFiles(int fontSize, const QString& fontName)
    : useGivenFont(true), givenFontName(fontName), givenFontSize(fontSize)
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
    QRLabelReportTitle = quickreportAnswerFiles->element(QStringLiteral("QRLabelReportTitle"));
    QRLabelReportFileName = quickreportAnswerFiles->element(QStringLiteral("QRLabelReportFileName"));

    quickreportstringsbandAnswerFile =
        &quickreportAnswerFiles->setDetail(QStringLiteral("quickreportstringsbandAnswerFile"), 5.0);
    QRExprOneLine = &quickreportstringsbandAnswerFile->addDataText(
        QStringLiteral("QRExprOneLine"), QRectF(2.1, 0.5, 185.2, 4.0), QString(),
        vl::ReportFont{QStringLiteral("Tahoma"), 10.0});
    QRExprOneLine->wordWrap = true;
    // A line wider than the page wraps and its band grows, so no answer is cut off in print.
    QRExprOneLine->autoStretch = true;
    quickreportAnswerFiles->beforePrint = [this](vl::Report&) { quickreportAnswerFilesBeforePrint(); };
}

void TformQRPAnswerFiles::setReportTitle(const QString& title)
{
    QRLabelReportTitle->text = title;
    quickreportAnswerFiles->title = title;
}

void TformQRPAnswerFiles::setReportFileName(const QString& text)
{
    QRLabelReportFileName->text = text;
}

void TformQRPAnswerFiles::quickreportAnswerFilesBeforePrint()
{
    ApplyGlobalReportSettings(*quickreportAnswerFiles);
    if (useGivenFont)
        QRExprOneLine->font = vl::ReportFont{givenFontName, double(givenFontSize)};
    else
        QRExprOneLine->font = GlobalReportFont();
    // One band a line of the chosen font, with a small gap.
    const double lineHeight = vl::reportunits::lineHeightMm(QRExprOneLine->font);
    QRExprOneLine->rect.setHeight(lineHeight);
    quickreportstringsbandAnswerFile->height = lineHeight + 0.5 + QRExprOneLine->rect.top();
}

vl::ReportDocument TformQRPAnswerFiles::Generate()
{
    quickreportAnswerFiles->setStrings(quickreportstringsbandAnswerFileItems);
    return quickreportAnswerFiles->generate();
}

void TformQRPAnswerFiles::Preview()
{
    quickreportAnswerFiles->setStrings(quickreportstringsbandAnswerFileItems);
    vl::previewReport(*quickreportAnswerFiles);
    quickreportstringsbandAnswerFileItems.clear();
}
