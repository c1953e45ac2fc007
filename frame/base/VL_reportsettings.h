#pragma once

class TGlobalSettings;

namespace vl {
class Report;
struct ReportFont;
}

// What every report form applies before printing: the margins of the global settings and the
// logos hidden when dontPrintImages is on.
void ApplyGlobalReportSettings(vl::Report& report);
// The same with the settings a report form was handed.
void ApplyReportSettings(vl::Report& report, const TGlobalSettings& settings);
// The default report font of the global settings.
vl::ReportFont GlobalReportFont();
