#pragma once

#include <QString>

#include "platform/system/dialogs.h"

// Handing a document, folder, address or program to the desktop, with the codes the Windows shell
// answers.

// The normal-window show mode of ShellOpen.
constexpr int SW_SHOWNORMAL = 1;

// Opens a document, folder or URL with the desktop, or starts a program file (a regular,
// executable file) with the parameters split into an argument list. Returns a code as the
// Windows shell does: above 32 when handed over, 2 (file not found) when it failed at once. The
// desktop can still turn a document down after the call; `failed` is called once for every
// failure, at once or later (see vl::Dialogs::openUrl).
int ShellOpen(const QString& file, const QString& parameters, const QString& folder,
              int showMode = SW_SHOWNORMAL, vl::OpenFailed failed = {});
