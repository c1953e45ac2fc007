#pragma once

#include <stdexcept>
#include <QList>
#include <QString>
#include <QStringList>

class TdataMain;
class TQuestionnaire;

// The questionnaire export file (".vle"): one text file that carries a whole questionnaire (its
// sessions, questions, context, goal, owner, host, the answers of every session and the answer
// files of its questions) between installations. UTF-8, every line ended by CR LF; each value is
// one line, each group of lines is closed by its block marker.

// The answers of one session: its identifier and the Grouping, QuestionIndicator and Answer of
// every answer, three texts an answer.
struct TExportAnswers
{
    QString sessionIndicator;
    QStringList values;
};

// One answer file: its name without folder and its lines.
struct TExportAnswerFile
{
    QString name;
    QStringList lines;
};

// Everything an export file holds, as texts in file order.
struct TExportContent
{
    static constexpr int SessionLines = 12;
    static constexpr int QuestionLines = 5;
    static constexpr int AnswerLines = 3;
    static constexpr int OwnerLines = 14;
    static constexpr int HostLines = 8;
    static constexpr int OwnerGenderLine = 3;

    // SessionIndicator, Questioner, Questionnee, Location, Target, Motivation, Status,
    // DateStarted, DateStatus, DateFinished, Description, AdditionalRemarks, for every session.
    QList<QStringList> sessions;
    // QuestionIndicator, Question, QuestionDescription, QuestionType, answer-file name.
    QList<QStringList> questions;
    QStringList context;
    QStringList goal;
    // The owner's 14 values, the gender as the index of the gender list ("0", "1", "-1").
    QStringList owner;
    QStringList host;
    QList<TExportAnswers> answers;
    QList<TExportAnswerFile> answerFiles;
};

// The marker line that closes a block: the letter three times, the file identification string,
// the letter three times ('s' sessions, 'q' questions, 'c' context, 'g' goal, 'o' owner, 'h' host,
// 'a' answers, 'f' answer files).
QString ExportMarker(char letter);

// What stops an export: a value that would be read back as a marker.
class ExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An export file that ends before its closing identification line: not one of the import's
// codes, so the import action shows its general error.
class ExportTruncated : public std::runtime_error
{
public:
    ExportTruncated() : std::runtime_error("The export file ends before its closing line") {}
};

// A single-line value as the export writes it: CR LF pairs, lone CRs and lone LFs become one blank.
QString ExportSingleLine(const QString& value);
// The lines of a memo text ("\n" between lines): an empty text gives one empty line, a text that
// ends with a line break an empty last line.
QStringList ExportMemoLines(const QString& memoText);
// The name of an answer file without its folder: the text after its last "/" or "\".
QString ExportFileName(const QString& answerFile);

// The whole file: every line followed by CR LF. Single-line values are cleaned as above; throws
// ExportError when a value line equals a block marker, since the file would not read back.
QString ExportText(const TExportContent& content);

// Reads the lines of an export file (split at CR LF, lone CR or lone LF) and checks its shape:
// the identification string first, the eight markers in their order, 12 lines a session, 5 a
// question, 14 owner and 8 host lines, 1 + 3k lines an answer block, and the identification
// string after the answer-file blocks. A failed check throws QuestionnaireError 100; a file that
// ends right after the last marker throws ExportTruncated.
TExportContent ParseExport(const QStringList& lines);
// The block from position up to the next line that equals the marker exactly; true with position
// on the marker line, false when the lines end first.
bool ReadBlock(const QStringList& lines, QStringList& block, const QString& marker, qsizetype& position);

// Collects the open questionnaire's export content: its sessions in SessionIndicator_asc order,
// its questions in file order, the context, goal, owner and host as the window holds them (the
// stored ones without a window), the answers of every session that has an answer table, and the
// answer files its questions name. The tables go back to their records, orders and controls; the
// answer tables are only read. A session or answer file that cannot be read is left out.
TExportContent CollectExport(const TQuestionnaire& questionnaire, TdataMain& data);

// The outcome of writing an export file.
// The largest export file written and read: about 50 million answers. The file grows with the
// questionnaire's data, so it has a limit of its own, far above the other text files'; an export
// that would pass it is refused rather than written as a file no import could read.
inline constexpr qint64 MaxExportFileBytes = qint64(1) << 30;

enum class ExportResult
{
    Exported,
    CannotSave,   // the export file could not be written
    GeneralError, // anything else
};

// The length of a text in UTF-8 bytes, without encoding it.
qint64 Utf8Length(QStringView text);

// Collects the open questionnaire's content and writes it to the export file whole.
ExportResult ExportQuestionnaire(const TQuestionnaire& questionnaire, TdataMain& data, const QString& path);
