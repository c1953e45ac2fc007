#pragma once

#include <QString>

// Handing a document, folder, address or program to the desktop, with the codes the Windows shell
// answers.

// The normal-window show mode of ShellOpen.
constexpr int SW_SHOWNORMAL = 1;

// Opens a document, folder or URL with the desktop, or starts a program file (a regular,
// executable file) with the parameters split into an argument list. Returns a code as the
// Windows shell does: above 32 on success, 2 (file not found) on failure.
int ShellOpen(const QString& file, const QString& parameters, const QString& folder,
              int showMode = SW_SHOWNORMAL);
// True for a ShellOpen result that means the file, folder or program was handed over.
inline bool ShellSucceeded(int code)
{
    return code > 32;
}
