#pragma once

#include <memory>
#include <optional>
#include <QString>

#include "analysis/model/VL_outputrequest.h"
#include "platform/system/dialogs.h"

class QWidget;
class TGlobalSettings;
class TVLAnalyse;

// What an output leaves for the dialog that asked for it.
struct TVLOutputResult
{
    // The temporary file made for the output, kept until Velora ends; empty when none was made.
    QString temporaryFile;
    // The save dialog shown for a file the user chooses, as it was shown.
    std::optional<vl::FileDialogRequest> saveDialog;
};

// Sends the grouped records of one run where the request says: the printable report, the result
// grid, the graphic, or an XML, comma-separated, fixed-length text or HTML file. Called once the
// records are grouped and ordered; a report made of them keeps the run for as long as it is shown.
// The owner owns the windows and dialogs shown; the settings give the folders, the helper programs,
// the report's margins and font and whether a title is asked for.
TVLOutputResult ProduceOutput(const std::shared_ptr<TVLAnalyse>& analysis, const TVLOutputRequest& request,
                              const TGlobalSettings& settings, QWidget* owner);
