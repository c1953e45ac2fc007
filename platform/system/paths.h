#pragma once

#include <QString>

namespace vl {

// Where the settings files live: VELORA_CONFIG_DIR, else $XDG_CONFIG_HOME/velora, else
// ~/.config/velora. Not created here; writers create it on first write.
QString configFolder();
// A settings file in configFolder(): configFilePath("velora.ini").
QString configFilePath(const QString& name);
// The per-user data folder for the default questionnaire, question, output... folders:
// VELORA_DATA_DIR, else $XDG_DATA_HOME/velora, else ~/.local/share/velora.
QString dataFolder();
// The folder of the running executable, without a trailing slash. Works before (or without) a
// QCoreApplication by reading /proc/self/exe.
QString programFolder();
// The running executable's full path (empty when it cannot be found).
QString programFilePath();
// True when a name taken from a file, a table, a form or the user makes exactly one path
// component: not empty, not "." or "..", and without "/", NUL or other control characters.
bool isSinglePathComponent(const QString& name);

} // namespace vl
