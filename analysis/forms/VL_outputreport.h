#pragma once

#include <QRectF>
#include <QString>

#include "platform/report/report.h"

class TGlobalSettings;

// What the two analysis report forms share: the page header and footer, the column headings, the
// settings applied before each print, and the modal preview that lays out pages as they are seen.

// A4 landscape with the program's page header ("Questionnaire Analysis" at the left, the report
// title right-aligned in QRLabelReportQuestionnaireName) and page footer.
void SetUpAnalysisReport(vl::Report& report);

// A column heading of the page header: bold navy Tahoma on sky blue, at top 22.2, on one line.
vl::ReportElement& AddAnalysisHeading(vl::Report& report, const QString& name, const QString& text,
                                      double left, double width, double pointSize, bool right = false);

// The settings' margins and logo switch.
void ApplyAnalysisReportSettings(vl::Report& report, const TGlobalSettings& settings);

// The font of the detail labels: the settings' name and size when useDefaultFont is set, else
// Tahoma at the form's own size.
vl::ReportFont AnalysisDetailFont(const TGlobalSettings& settings, bool useDefaultFont, double ownSize,
                                  bool bold = false);

// Shows the report in the modal preview, its pages laid out as they are viewed.
void PreviewAnalysisReport(vl::Report& report);
