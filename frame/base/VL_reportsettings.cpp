#include "frame/base/VL_reportsettings.h"

#include "frame/model/VL_settings.h"
#include "platform/report/reportstandard.h"

void ApplyGlobalReportSettings(vl::Report& report)
{
    ApplyGlobalReportSettings(report, globalSettings);
}

void ApplyGlobalReportSettings(vl::Report& report, const TGlobalSettings& settings)
{
    vl::ReportSettings reportSettings;
    reportSettings.margins = {double(settings.topMargin), double(settings.leftMargin),
                              double(settings.bottomMargin), double(settings.rightMargin)};
    reportSettings.dontPrintImages = settings.dontPrintImages;
    vl::applyReportSettings(report, reportSettings);
}

vl::ReportFont GlobalReportFont()
{
    return GlobalReportFont(globalSettings);
}

vl::ReportFont GlobalReportFont(const TGlobalSettings& settings)
{
    return vl::ReportFont{settings.fontName, double(settings.fontSize)};
}
