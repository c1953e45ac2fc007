#pragma once

#include <QString>

#include "platform/system/dialogs.h"

class TGlobalSettings;
class TdataMain;

namespace vl {
struct JournalDamage;
}

// The message boxes and prompts that every part of Velora shares, each through the dialog seam.

// Yes, No or Cancel (closing the box counts as Cancel).
vl::MessageButton AskYesNoCancel(const QString& text, const QString& caption);
// True exactly when Yes was pressed.
bool AskYesNo(const QString& text, const QString& caption, bool defaultYes);
// A folder named in a folder chooser that does not exist yet: asks whether to make it and makes it
// at once when the user agrees. True when the folder exists afterwards; one that cannot be made is
// said.
bool MakeFolderAsked(const QString& folder);
// Beeps, shows the text in a stop box titled "Velora Error"; returns false.
bool ShowError(const QString& text);
// Beeps, shows the text in an information box titled "Velora Information"; returns the answer.
vl::MessageButton ShowInformation(const QString& text);

// An output file that the desktop did not open, or that its helper program (named in `helper`)
// could not be started for: says so, naming the file and its folder, and offers to save a copy
// elsewhere, proposing the folder saveFolder (the output files' folder); the file itself stays
// where it is.
void OfferUnopenedOutputFile(const QString& path, const QString& saveFolder,
                             const QString& helper = QString());
// A folder that the desktop did not open: says so, naming it.
void ReportUnshownFolder(const QString& folder);

// Asks for a report title until a non-empty one is given (true) or the prompt is cancelled (false).
bool AskReportTitle(QString& title);
// Before a report is made: asks for its title as AskReportTitle does when the settings' switch
// promptReportTitle is on, and takes the title as it is when it is off. False exactly when the
// user cancelled the prompt, and no report is made then.
bool ConfirmReportTitle(const TGlobalSettings& settings, QString& title);

// A journal that a table opened for writing could not read back whole: one warning naming how
// many accepted changes were lost to its damage and where the damaged file was kept.
void ReportJournalDamage(const vl::JournalDamage& damage);

// The data module tells of a record it refused to post; the user sees it in the error box. Every
// table opened for writing from then on tells of a journal it could not read back whole.
void ConnectDataModuleMessages(TdataMain& data);
