#pragma once

#include <memory>
#include <QString>
#include <QStringList>

#include "platform/report/report.h"

// The line-list report: one line of text a band under the shared page header and footer. It
// prints answer files and the main window's context and goal texts; it is created for one print
// and freed after its preview.
class TformQRPAnswerFiles
{
public:
    // Prints with the settings' fontName and fontSize.
    TformQRPAnswerFiles();
    // Prints with the given font.
    TformQRPAnswerFiles(int fontSize, const QString& fontName);
    ~TformQRPAnswerFiles();
    TformQRPAnswerFiles(const TformQRPAnswerFiles&) = delete;
    TformQRPAnswerFiles& operator=(const TformQRPAnswerFiles&) = delete;

    bool useGivenFont = false;
    QString givenFontName;
    int givenFontSize = 0;

    // Filled by the caller before the preview.
    QStringList quickreportstringsbandAnswerFileItems;
    void setReportTitle(const QString& title);
    void setReportFileName(const QString& text);

    std::unique_ptr<vl::Report> quickreportAnswerFiles;
    vl::ReportElement* QRLabelReportTitle = nullptr;
    vl::ReportElement* QRLabelReportFileName = nullptr;
    vl::ReportElement* QRExprOneLine = nullptr;
    vl::ReportBand* quickreportstringsbandAnswerFile = nullptr;

    // Lays out the report as the preview shows it (runs the before-print set-up).
    vl::ReportDocument Generate();
    // Previews the report modally through the dialog seam, then empties the line list.
    void Preview();

    void quickreportAnswerFilesBeforePrint();

private:
    void build();
};
