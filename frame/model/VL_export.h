#pragma once

#include <QString>

#include "frame/model/VL_exportformat.h"

class TdataMain;
class TQuestionnaire;
namespace vl {
class Progress;
} // namespace vl

// The outcome of writing an export file.
enum class ExportResult
{
    Exported,
    CannotSave,   // the export file could not be written
    GeneralError, // anything else
};

// Writes the open questionnaire's export file: its sessions in SessionIndicator_asc order, its
// questions in file order, the context, goal, owner and host as the window holds them (the stored
// ones without a window), the answers of every session that has an answer table, and the answer
// files its questions name. The file is written as it is made, straight from the tables, and
// replaces the target only when whole. The tables go back to their records, orders and controls;
// the answer tables are only read. A session or answer file that cannot be read is left out.
// Progress counts the bytes of the session answer tables read; when it stops the export,
// ExchangeCancelled is thrown and no file is left.
ExportResult ExportQuestionnaire(const TQuestionnaire& questionnaire, TdataMain& data, const QString& path,
                                 const TExchangeProgress& progress = {});
// The same with a window's progress, which is also told the session being written and reads a
// large answer table on a thread of its own (no control shows that table meanwhile).
ExportResult ExportQuestionnaire(const TQuestionnaire& questionnaire, TdataMain& data, const QString& path,
                                 vl::Progress& progress);
