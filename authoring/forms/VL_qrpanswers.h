#pragma once

#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

#include "platform/report/report.h"

class TGlobalSettings;

// What the line-list report prints: its lines, its title, the text at the right of its page
// header, and the font of its lines when it is not the settings' report font.
struct TLineListPrint
{
    QStringList lines;
    QString title;
    QString rightText;
    std::optional<vl::ReportFont> font;
};

// The line-list report: one line of text a band under the shared page header and footer. It
// prints answer files and the main window's context and goal texts, and is made for one print.
class TformQRPAnswerFiles
{
public:
    TformQRPAnswerFiles(TLineListPrint print, const TGlobalSettings& settings);
    ~TformQRPAnswerFiles();
    TformQRPAnswerFiles(const TformQRPAnswerFiles&) = delete;
    TformQRPAnswerFiles& operator=(const TformQRPAnswerFiles&) = delete;

    // Lays out the report as the preview shows it (runs the before-print set-up).
    vl::ReportDocument Generate();
    // Previews the report modally through the dialog seam.
    void Preview();

private:
    void build();
    void quickreportAnswerFilesBeforePrint();

    TLineListPrint m_print;
    const TGlobalSettings& m_settings;
    std::unique_ptr<vl::Report> quickreportAnswerFiles;
    vl::ReportElement* QRExprOneLine = nullptr;
    vl::ReportBand* quickreportstringsbandAnswerFile = nullptr;
};

// Prints the lines: asks for the title first when the settings say so (nothing is printed when
// the user cancels), then previews the report, made with the hourglass showing.
void PrintLineList(TLineListPrint print, const TGlobalSettings& settings);
