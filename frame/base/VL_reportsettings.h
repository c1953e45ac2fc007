#pragma once

class TGlobalSettings;

namespace vl {
class Report;
struct ReportFont;
} // namespace vl

// What every report form applies before printing: the margins of the settings and the logos
// hidden when dontPrintImages is on.
void ApplyGlobalReportSettings(vl::Report& report, const TGlobalSettings& settings);
// The default report font of the settings.
vl::ReportFont GlobalReportFont(const TGlobalSettings& settings);
