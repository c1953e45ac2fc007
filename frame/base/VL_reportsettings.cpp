/*
 * Maps the global settings onto reports: the margins and image hiding go through
 * vl::applyReportSettings, and the default font is built from the settings' name and size.
 */
#include "frame/base/VL_reportsettings.h"

#include "frame/model/VL_settings.h"
#include "platform/report/reportstandard.h"

void ApplyGlobalReportSettings(vl::Report& report, const TGlobalSettings& settings)
{
    vl::ReportSettings applied;
    // The margins are passed in the order top, left, bottom, right, each converted to double.
    applied.margins = {double(settings.topMargin), double(settings.leftMargin), double(settings.bottomMargin),
                       double(settings.rightMargin)};
    applied.dontPrintImages = settings.dontPrintImages;
    vl::applyReportSettings(report, applied);
}

vl::ReportFont GlobalReportFont(const TGlobalSettings& settings)
{
    return vl::ReportFont{settings.fontName, double(settings.fontSize)};
}
