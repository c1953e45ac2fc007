#pragma once

#include <optional>
#include <QString>

// Where the interface dialog and its hand editor save a generated page: the save dialog starts in
// the folder and proposes the file name made from the questionnaire's name.
struct TInterfaceSavePlace
{
    QString folder;
    QString questionnaireName;
};

// The save dialog of a generated page, asking before it overwrites a file. Nothing when the user
// cancels.
std::optional<QString> chooseInterfaceSavePath(const TInterfaceSavePlace& place);
