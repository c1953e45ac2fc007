#pragma once

#include <span>
#include <QString>

#include "analysis/model/VL_anarecords.h"
#include "analysis/model/VL_write.h"
#include "platform/system/progress.h"

class QIODevice;
class TVLAnalyse;

// The output files of an analysis (XML, comma-separated, fixed-length text and HTML) and the
// column sets that they and the result grid share.

// The fields of a grouped record an output can show.
enum class TVLOutputField : quint8
{
    SessionIndicator,
    Questioner,
    Questionnee,
    Location,
    Target,
    Motivation,
    Status,
    DateStarted,
    DateStatus,
    DateFinished,
    Description,
    AdditionalRemarks,
    QuestionIndicator,
    Question,
    QuestionDescription,
    QuestionType,
    Grouping,
    Answer,
    Count,
    TotalCount,
    Sum,
    Average,
    HighestValue,
    LowestValue,
};

// How a field's value is written.
enum class TVLValueForm : quint8
{
    Text,     // as stored
    TextDash, // as stored; "---" when empty in the XML and HTML files
    Decimal,  // the number in decimal
    Word,     // the status word
    Date,     // "dd/mm/yyyy", "---" for an empty date
    Letter,   // the question type's letter
};

// One column of an output: its field, its form, its title in the comma-separated and HTML files
// and the grid, its XML element, and its title and width in the fixed-length text file.
struct TVLOutputColumn
{
    TVLOutputField field;
    TVLValueForm form;
    const char* title;
    const char* element;
    const char* textTitle;
    int width;
};

// The normal set (9 columns) or the extended set (24 columns).
std::span<const TVLOutputColumn> OutputColumns(bool extended);

// A field's value as text: the stored text, the status word, the date ("---" when empty), the
// letter, or the number in decimal. `dash` writes an empty text of a TextDash column as "---".
QString FieldText(const TVLGroupedIntegralRecord& record, const TVLOutputColumn& column, bool dash);

// The same text written straight to an output, in its escape (`doubled` as for TOutputText::text);
// returns the number of characters written.
qsizetype WriteFieldText(TOutputText& out, const TVLGroupedIntegralRecord& record,
                         const TVLOutputColumn& column, TOutputEscape escape, bool dash,
                         char16_t doubled = 0);

enum class TVLOutputKind
{
    Xml,
    Csv,
    Text,
    Html,
};

// "xml", "csv", "txt" or "html".
QString OutputExtension(TVLOutputKind kind);

struct TVLOutputOptions
{
    bool extended = false;
    // Written into every column of a break row.
    QString separator;
    // The title row of the HTML file.
    QString title;
};

// Writes the engine's grouped records, with break rows by its break mode, as a file of the kind.
// False when a write failed. The progress counts the records written; a Cancel throws
// vl::Cancelled.
bool WriteOutput(QIODevice& device, TVLOutputKind kind, const TVLAnalyse& analysis,
                 const TVLOutputOptions& options, vl::Progress& progress = vl::noProgress());
// The same to a file, written whole under a temporary name and renamed over it; false (the old
// file then stays as it was) when the file cannot be written. A Cancel leaves the old file as it
// was, or no file where there was none.
bool WriteOutputFile(const QString& path, TVLOutputKind kind, const TVLAnalyse& analysis,
                     const TVLOutputOptions& options, vl::Progress& progress = vl::noProgress());
// The same to a new file of Velora's private temporary folder, made for a viewer: there is no old
// file to keep safe from a stop of the machine and the file goes at exit, so the write does not
// wait for the disk.
bool WriteTemporaryOutputFile(const QString& path, TVLOutputKind kind, const TVLAnalyse& analysis,
                              const TVLOutputOptions& options, vl::Progress& progress = vl::noProgress());
