#pragma once

#include <QString>
#include <QStringList>

class TGlobalSettings;

// The checks of the options dialog, in the order it runs them; the first that fails names the
// page and control the dialog shows and the message of the error box.
enum class OptionsFault
{
    None,
    FolderQuestionnaires,
    FolderQuestions,
    FolderAnswerFiles,
    FolderOutputFiles,
    FolderGraphicFiles,
    FolderVelresp,
    FontName
};

// The first check the settings fail; fontNames are the fonts a report can use. A folder text is
// tested as typed (an empty text fails), the server folder must hold the program Velresp, and the
// font name is compared without regard to letter case.
OptionsFault CheckOptions(const TGlobalSettings& settings, const QStringList& fontNames);
QString OptionsFaultMessage(OptionsFault fault);

// The limits the dialog's spinners keep.
constexpr int kMaximumReportMargin = 526;
constexpr int kMaximumReportFontSize = 16;
