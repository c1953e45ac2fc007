#pragma once

#include <QString>
#include <QStringList>

// Redistribution of the response server: the Velresp program and chosen interface files copied
// into one output folder, to be carried to a machine that runs the server away from Velora.

// The name the program file has in the output folder, and the one the messages give it.
QString RedistProgramName();
QString RedistProgramMessageName();

// The name a listed file takes in the output folder: its name without its folder.
QString RedistTargetName(const QString& path);
// The name that adding the path to the list would give twice in the output folder (names compare
// by their exact case, the program's own name included); empty when there is none.
QString RedistNameClash(const QStringList& list, const QString& path);

// The outcome of a redistribution.
struct TRedistResult
{
    enum class Status
    {
        Copied,
        NotFound,      // name: the missing file ("velresp.exe" for the program, else the full path)
        TransferError, // a copy failed
        SameName,      // name: a target name that two listed files would share; nothing was copied
    };
    Status status = Status::Copied;
    QString name;
};

// Copies the program file of folderVelresp and then each listed file, in list order, into the
// output folder under its own name, replacing an earlier copy. The first missing file or failed
// copy ends it: files copied before stay, later ones are not copied.
TRedistResult RedistributeFiles(const QString& folderVelresp, const QStringList& interfaceFiles,
                                const QString& outputFolder);

// Copies one file over the target: written whole to a temporary file beside the target, given the
// source's permissions (the run bit of a program stays) and renamed over the target, so a failed
// copy leaves the target as it was. A target that is the source itself (the same canonical path,
// or the same file reached another way) is left alone. False when the copy failed.
bool CopyRedistFile(const QString& source, const QString& target);
