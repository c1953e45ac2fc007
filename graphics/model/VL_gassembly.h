#pragma once

#include <QString>
#include <QStringList>

#include "graphics/model/VL_gfile.h"

// Graphic files and graphic block files made and changed by hand: the graphic wizard's rule for
// the new file's name, the loaders of the graphic and block editors, and the writers that check
// what they write so every written file reads again.

inline const char* const GRAPHIC_FILE_CANNOT_SAVE = "The Graphic file cannot be saved!";
inline const char* const GRAPHIC_FILE_NAME_MISSING = "Please enter a file name for this Graphic!";
inline const char* const GRAPHIC_FILE_FOLDER_INVALID =
    "Please enter a valid directory for this Graphic File!";
inline const char* const GRAPHIC_TITLE_MISSING = "Please enter a Title for this Graphic!";
inline const char* const GRAPHIC_BLOCKS_MISSING = "You will need to define at least one Graphic Block!";
inline const char* const GRAPHIC_BLOCK_NOT_VALID = " is not a valid Graphic Block!";
inline const char* const GRAPHIC_BLOCK_CANNOT_OPEN = "The Graphic Block file cannot be opened!";
inline const char* const GRAPHIC_BLOCK_CANNOT_MANIPULATE = "The Graphic Block file cannot be manipulated!";
inline const char* const GRAPHIC_BLOCK_CANNOT_SAVE = "The Graphic Block file cannot be saved!";
inline const char* const GRAPHIC_LEGEND_MISSING = "Please enter a value for the Legend!";
inline const char* const GRAPHIC_QUESTION_MISSING = "Please enter a value for the Question!";

// The text with leading and trailing blanks and control characters removed.
QString trimGraphicText(const QString& text);

// What the wizard makes of a typed graphic file name.
struct TGraphicFileNameCheck
{
    enum class Fault
    {
        None,
        Name,   // no name, a name of blanks, or a last part that is no file name
        Folder, // the folder the name leads to does not exist
    };
    // The name as the wizard shows it afterwards: trimmed, with ".vlg" when it held no dot, and
    // inside the graphic files folder unless its own folder exists.
    QString fileName;
    Fault fault = Fault::None;
};

// The wizard's file name rule. The folder part of a name is the text before its last "/"; a name
// whose folder part is not an existing folder given as a full path is taken inside
// graphicFolder, so nothing lands in the working folder or the root.
TGraphicFileNameCheck checkGraphicFileName(const QString& typed, const QString& graphicFolder);

// Where a block path listed in the graphic file of this name leads (graphicBlockPath from the
// file's folder).
QString blockPathOfGraphic(const QString& graphicFileName, const QString& blockPath);

// The outcome of writing a graphic file.
struct TGraphicSaveResult
{
    enum class Status
    {
        Saved,
        InvalidBlock, // blockPath names the first listed block that is not a valid graphic block
        CannotSave,
    };
    Status status = Status::Saved;
    QString blockPath;

    bool saved() const { return status == Status::Saved; }
    // The message for the user; empty when saved.
    QString message() const;
};

// Checks every listed block (relative paths from the graphic file's folder) and, when all are
// valid graphic blocks, replaces the file whole. Nothing is written when a block fails.
TGraphicSaveResult saveGraphicFile(const QString& fileName, const TGraphicFileHeader& header);

// The graphic editor's loader: the header of a graphic file; the block files are neither opened
// nor checked. Throws TGraphicError with "The Graphic file cannot be opened!", "This is not a
// valid Graphic file!" or "The Graphic file cannot be manipulated!".
TGraphicFileHeader readGraphicFileForEdit(const QString& fileName);

// The block editor's loader: the legend, question and pairs of a block file. Throws TGraphicError
// with "The Graphic Block file cannot be opened!", "This is not a valid Graphic Block file!" or
// "The Graphic Block file cannot be manipulated!".
TGraphicBlock readGraphicBlockForEdit(const QString& fileName);

// The block editor's check before a save.
enum class TGraphicBlockInputFault
{
    None,
    Legend,
    Question,
};
TGraphicBlockInputFault checkGraphicBlockInput(const QString& legend, const QString& question);

// Writes a block file from the editor: the legend and question on one line each, each pair's
// answer and count trimmed. False when it cannot be written (the old file then stays).
bool saveGraphicBlockFile(const QString& fileName, const QString& legend, const QString& question,
                          const QStringList& answers, const QStringList& counts);
