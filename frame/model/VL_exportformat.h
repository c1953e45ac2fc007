#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// The questionnaire export file (".vle"): one text file that carries a whole questionnaire (its
// sessions, questions, context, goal, owner, host, the answers of every session and the answer
// files of its questions) between installations. UTF-8, every line ended by CR LF; each value is
// one line, each group of lines is closed by its block marker.

// The answers of one session as read from an export file: its identifier and, per answer in file
// order, its grouping number and the numbers of its question identifier and answer text in
// TExportContent::answerTexts. A file of a million answers repeats a few thousand texts, so each
// is held once.
struct TExportAnswers
{
    QString sessionIndicator;
    // A grouping line that is no decimal number reads as 0.
    std::vector<qint32> groupings;
    std::vector<quint32> questions;
    std::vector<quint32> answers;
    // A grouping line holds a number beyond the field's range: the answers cannot be stored.
    bool groupingOutOfRange = false;

    std::size_t size() const { return groupings.size(); }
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
    // The question identifiers and answers of all sessions, each distinct text once, by number.
    std::vector<QString> answerTexts;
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

// Tells a long import or export how far it has come, between slices of its work: `done` of
// `total` in the work's own units. Returning false stops the work (ExchangeCancelled).
using TExchangeProgress = std::function<bool(qint64 done, qint64 total)>;

// What an import or export stopped through its progress throws, once it has taken back what it
// made: no new questionnaire, no export file.
class ExchangeCancelled : public std::runtime_error
{
public:
    ExchangeCancelled() : std::runtime_error("Stopped by the user") {}
};

// The largest export file written and read: about 50 million answers. The file grows with the
// questionnaire's data, so it has a limit of its own, far above the other text files'; an export
// that would pass it is refused rather than written as a file no import could read.
inline constexpr qint64 MaxExportFileBytes = qint64(1) << 30;

// The lines of a memo text ("\n" between lines): an empty text gives one empty line, a text that
// ends with a line break an empty last line.
QStringList ExportMemoLines(const QString& memoText);
// The name of an answer file without its folder: the text after its last "/" or "\".
QString ExportFileName(const QString& answerFile);

// Writes an export file's lines as UTF-8, each followed by CR LF, through a buffer handed to a
// device whenever it fills (or kept whole without one). A single-line value has its line breaks
// made blanks (vl::singleLineText); a value line that equals a block marker throws ExportError,
// since the file would not read back, and so does a file that would pass MaxExportFileBytes.
class TExportWriter
{
public:
    // Without a device the bytes stay in memory (bytes()); a failed write of the device is told
    // by failed(), the writing goes on without it.
    explicit TExportWriter(QIODevice* device = nullptr);

    void identification();
    void marker(char letter);
    void value(const QString& text);
    // A value already cleaned and encoded (a text of a table, encoded once for all its records).
    void encodedValue(std::string_view utf8);
    // A value as it will be written: cleaned and encoded; empty with `isMarker` set when it
    // reads as a marker.
    QByteArray encode(const QString& text, bool& isMarker) const;
    void number(qint64 value);
    // Lines are written as they are, without the marker check (the empty line after a file).
    void line(const QString& text);

    // Hands what is buffered to the device; false when a write failed.
    bool flush();
    bool failed() const { return m_failed; }
    qint64 written() const { return m_written; }
    const QByteArray& bytes() const { return m_buffer; }

private:
    void put(const char* data, std::size_t size);
    void end();

    QIODevice* m_device;
    QByteArray m_buffer;
    std::vector<QByteArray> m_markers;
    qint64 m_written = 0;
    bool m_failed = false;
};

// The parts of the file before the answers (identification, sessions, questions, context, goal,
// owner and host) and after them (the end of the answers, the answer files and the closing
// identification); the answers come between, one block a session.
void WriteExportHead(TExportWriter& out, const TExportContent& content);
void WriteExportTail(TExportWriter& out, const TExportContent& content);
// The whole file of a content; throws ExportError as the writer does.
QByteArray ExportText(const TExportContent& content);

// Reads an export file in one pass and checks its shape: the identification string first, the
// eight markers in their order, 12 lines a session, 5 a question, 14 owner and 8 host lines,
// 1 + 3k lines an answer block, and the identification string after the answer-file blocks. A
// failed check throws QuestionnaireError 100 (also for a file larger than MaxExportFileBytes); a
// file that ends right after the last marker throws ExportTruncated. The lines are those of the
// file's text as UTF-8 (split at CR LF, lone CR or lone LF); the answers are kept as numbers.
// read(data, max) gives the next bytes of the file (0 at its end, -1 when it cannot be read,
// which throws QuestionnaireError 101); progress is told the bytes read of `size` between pieces.
TExportContent ParseExport(const std::function<qint64(char* data, qint64 max)>& read, qint64 size,
                           const TExchangeProgress& progress = {});
// The same over the bytes of a file held in memory.
TExportContent ParseExport(QByteArrayView bytes);
// The same over lines as vl::textLines gives them.
TExportContent ParseExport(const QStringList& lines);
