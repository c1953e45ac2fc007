#include "frame/base/VL_reportsettings.h"

#include "frame/model/VL_settings.h"
#include "platform/report/reportstandard.h"

void ApplyGlobalReportSettings(vl::Report& report)
{
    vl::ReportSettings settings;
    settings.margins = {double(globalSettings.topMargin), double(globalSettings.leftMargin),
                        double(globalSettings.bottomMargin), double(globalSettings.rightMargin)};
    settings.dontPrintImages = globalSettings.dontPrintImages;
    vl::applyReportSettings(report, settings);
}

vl::ReportFont GlobalReportFont()
{
    return vl::ReportFont{globalSettings.fontName, double(globalSettings.fontSize)};
}
