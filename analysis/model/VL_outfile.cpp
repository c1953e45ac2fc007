/*
 * Writes an analysis's grouped records as XML, comma-separated, fixed-width text or HTML, and
 * supplies the column tables those files share with the grid. textOf, numberOf and dateOf read one
 * field of a record. writeValue turns a field into output according to its column's form and
 * returns the number of characters written, which is what the text file's padding relies on.
 * WriteOutput drives one FileWriter through start, then a separator row before each break and a
 * record row per record, then end. All output goes through a single buffered TOutputText.
 * WriteOutputFile and WriteTemporaryOutputFile wrap WriteOutput so that a failed or stopped write
 * does not leave a partial file under the target name.
 */
#include "analysis/model/VL_outfile.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_write.h"
#include "frame/model/VL_text.h"

namespace {

using F = TVLOutputField;
using V = TVLValueForm;

// The array order is the column order of the grid and every file. HtmlWriter spans its title cell
// over COLSPAN 9, which matches this count.
constexpr std::array<TVLOutputColumn, 9> NormalColumns{{
    {F::SessionIndicator, V::TextDash, "Session ID", "session-indicator", "Session ID", 20},
    {F::Grouping, V::Decimal, "Grouping Level", "grouping", "Grouping", 10},
    {F::QuestionIndicator, V::Text, "Question ID", "question-indicator", "Question ID", 20},
    {F::Question, V::Text, "Question", "question", "Question", 200},
    {F::Answer, V::Text, "Answer", "answer", "Answer", 200},
    {F::Count, V::Decimal, "Count", "count", "Count", 10},
    {F::TotalCount, V::Decimal, "Total Count", "total-count", "Total #", 10},
    {F::Sum, V::Decimal, "Sum", "sum", "Sum", 10},
    {F::Average, V::Decimal, "Average", "average", "Average", 10},
}};

// HtmlWriter's COLSPAN 24 matches this count. XmlWriter opens <dates> at DateStarted and closes it
// at DateFinished, so DateStarted must come first; here DateStatus falls between them, inside the
// same element.
constexpr std::array<TVLOutputColumn, 24> ExtendedColumns{{
    {F::SessionIndicator, V::TextDash, "Session ID", "session-indicator", "Session ID", 20},
    {F::Questioner, V::TextDash, "Questioner", "questioner", "Questioner", 50},
    {F::Questionnee, V::TextDash, "Questionnee", "questionnee", "Questionnee", 50},
    {F::Location, V::TextDash, "Location", "location", "Location", 50},
    {F::Target, V::TextDash, "Target", "target", "Target", 100},
    {F::Motivation, V::TextDash, "Motivation", "motivation", "Motivation", 200},
    {F::Status, V::Word, "Status", "status", "Status", 8},
    {F::DateStarted, V::Date, "Date Started", "date-started", "Started", 10},
    {F::DateStatus, V::Date, "Date Status", "date-status", "Status", 10},
    {F::DateFinished, V::Date, "Date Finished", "date-finished", "Finished", 10},
    {F::Description, V::TextDash, "Description", "description", "Description", 200},
    {F::AdditionalRemarks, V::TextDash, "Additional Remarks", "additional-remarks", "Additional Remarks",
     200},
    {F::QuestionIndicator, V::Text, "Question ID", "question-indicator", "Question ID", 20},
    {F::Question, V::Text, "Question", "question", "Question", 200},
    {F::QuestionDescription, V::TextDash, "Question Description", "question-description",
     "Question Description", 200},
    {F::QuestionType, V::Letter, "Question Type", "question-type", "Type", 5},
    {F::Grouping, V::Decimal, "Grouping Level", "grouping", "Grouping", 10},
    {F::Answer, V::Text, "Answer", "answer", "Answer", 200},
    {F::Count, V::Decimal, "Count", "count", "Count", 10},
    {F::TotalCount, V::Decimal, "Total Count", "total-count", "Total #", 10},
    {F::Sum, V::Decimal, "Sum", "sum", "Sum", 10},
    {F::Average, V::Decimal, "Average", "average", "Average", 10},
    {F::HighestValue, V::Text, "Highest Value", "highest-value", "Highest Value", 200},
    {F::LowestValue, V::Text, "Lowest Value", "lowest-value", "Lowest Value", 200},
}};

// Stands in for an empty TextDash text, and only when the caller asks for it, which the XML and
// HTML writers do.
const QString Dash = QStringLiteral("---");

// Returns a reference into the record, so no text is copied on the hot write path. Fields without
// text get an empty string.
const QString& textOf(const TVLGroupedIntegralRecord& r, TVLOutputField field)
{
    switch (field) {
    case F::SessionIndicator:
        return r.SessionIndicator();
    case F::Questioner:
        return r.Questioner();
    case F::Questionnee:
        return r.Questionnee();
    case F::Location:
        return r.Location();
    case F::Target:
        return r.Target();
    case F::Motivation:
        return r.Motivation();
    case F::Description:
        return r.Description();
    case F::AdditionalRemarks:
        return r.AdditionalRemarks();
    case F::QuestionIndicator:
        return r.QuestionIndicator();
    case F::Question:
        return r.Question();
    case F::QuestionDescription:
        return r.QuestionDescription();
    case F::Answer:
        return r.Answer();
    case F::HighestValue:
        return r.HighestValue();
    case F::LowestValue:
        return r.LowestValue();
    default:
        break;
    }
    // It is static so that the returned reference stays valid after the function returns.
    static const QString none;
    return none;
}

// Fields that are not numbers give 0.
qint64 numberOf(const TVLGroupedIntegralRecord& r, TVLOutputField field)
{
    switch (field) {
    case F::Grouping:
        return r.Grouping;
    case F::Count:
        return r.Count;
    case F::TotalCount:
        return r.TotalCount();
    case F::Sum:
        return r.Sum();
    case F::Average:
        return r.Average();
    case F::Status:
        return r.Status();
    default:
        return 0;
    }
}

// Every field other than DateStatus and DateFinished falls back to DateStarted.
const TDateTriple& dateOf(const TVLGroupedIntegralRecord& r, TVLOutputField field)
{
    switch (field) {
    case F::DateStatus:
        return r.DateStatus();
    case F::DateFinished:
        return r.DateFinished();
    default:
        return r.DateStarted();
    }
}

// "dd/mm/yyyy", or "---" when the date is empty; returns the number of characters.
qsizetype writeDate(TOutputText& out, const TDateTriple& date)
{
    // An empty date is one whose three parts are all zero.
    if (date.year == 0 && date.day == 0 && date.month == 0) {
        out.ascii("---", 3);
        return 3;
    }
    char text[24];
    // Day and month are padded to two digits and the year to four. The text is ASCII, so the
    // returned length is also the character count the text file pads against.
    const int length =
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", int(date.day), int(date.month), int(date.year));
    out.ascii(text, length);
    return length;
}

// A field's value in the file's escape; returns the number of characters written.
qsizetype writeValue(TOutputText& out, const TVLGroupedIntegralRecord& r, const TVLOutputColumn& column,
                     TOutputEscape escape, bool dash, char16_t doubled = 0)
{
    // The returned count is in characters, not bytes, so TextWriter can pad a column to its width.
    switch (column.form) {
    case V::Text:
        return out.text(textOf(r, column.field), escape, doubled);
    case V::TextDash: {
        const QString& text = textOf(r, column.field);
        // Only the XML and HTML writers pass dash as true; the comma-separated and text files
        // leave an empty text empty.
        return out.text(dash && text.isEmpty() ? Dash : text, escape, doubled);
    }
    case V::Decimal:
        // A number is written without escaping or doubling, since digits and '-' need neither.
        return out.number(numberOf(r, column.field));
    case V::Word: {
        const QStringView word = StatusWord(r.Status());
        // A status with no word, which is any value outside 0 to 3, is written as its number.
        return word.isEmpty() ? out.number(r.Status()) : out.text(word, escape, doubled);
    }
    case V::Date:
        return writeDate(out, dateOf(r, column.field));
    case V::Letter: {
        const char16_t letter[1] = {r.QuestionType()};
        // A question type of zero gives an empty view, so nothing is written.
        return out.text(QStringView(letter, letter[0] == 0 ? 0 : 1), escape, doubled);
    }
    }
    return 0;
}

bool isLast(std::span<const TVLOutputColumn> columns, const TVLOutputColumn& column)
{
    // The comparison is by address, so the column must be an element of the span itself; every
    // caller iterates the span by reference.
    return &column == &columns.back();
}

// One kind of file: its start, its break and record rows, its end.
class FileWriter
{
public:
    // Holds references only: the output, the columns and the options must outlive the writer.
    FileWriter(TOutputText& out, std::span<const TVLOutputColumn> columns, const TVLOutputOptions& options)
        : out(out), columns(columns), options(options)
    {
    }
    virtual ~FileWriter() = default;
    virtual void start() = 0;
    virtual void separatorRow() = 0;
    virtual void recordRow(const TVLGroupedIntegralRecord& record) = 0;
    virtual void end() = 0;

protected:
    TOutputText& out;
    std::span<const TVLOutputColumn> columns;
    const TVLOutputOptions& options;
};

// One line: <?xml version='1.0'?><velora-records>...</velora-records>.
class XmlWriter : public FileWriter
{
public:
    XmlWriter(TOutputText& out, std::span<const TVLOutputColumn> columns, const TVLOutputOptions& options)
        : FileWriter(out, columns, options)
    {
        // Each element's tags made once: a large result writes them millions of times.
        for (const TVLOutputColumn& column : columns) {
            std::string open = std::string("<") + column.element + ">";
            std::string close = std::string("</") + column.element + ">";
            // In the extended set this wraps the three date elements in one <dates> element. The
            // normal set has no dates, so the wrapper never appears there.
            if (column.field == F::DateStarted)
                open.insert(0, "<dates>");
            if (column.field == F::DateFinished)
                close += "</dates>";
            openTags.push_back(std::move(open));
            closeTags.push_back(std::move(close));
        }
    }

    // No writer emits a line end, so the whole file stays on one line.
    void start() override { out.ascii("<?xml version='1.0'?><velora-records>"); }

    void separatorRow() override
    {
        out.ascii("<velora-separator>");
        out.text(options.separator, TOutputEscape::Xml);
        out.ascii("</velora-separator>");
    }

    void recordRow(const TVLGroupedIntegralRecord& record) override
    {
        out.ascii("<velora-record>");
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // openTags and closeTags are built in column order, so index i matches columns[i].
            out.ascii(openTags[i].data(), qsizetype(openTags[i].size()));
            writeValue(out, record, columns[i], TOutputEscape::Xml, true);
            out.ascii(closeTags[i].data(), qsizetype(closeTags[i].size()));
        }
        out.ascii("</velora-record>");
    }

    void end() override { out.ascii("</velora-records>"); }

private:
    std::vector<std::string> openTags;
    std::vector<std::string> closeTags;
};

// Quoted texts, bare numbers, "," between the columns, CR LF after each row.
class CsvWriter : public FileWriter
{
public:
    using FileWriter::FileWriter;

    void start() override
    {
        // The title row goes through the same quoting as break rows, so a '"' inside a title would
        // be doubled.
        for (const TVLOutputColumn& column : columns)
            quoted(QString::fromLatin1(column.title), column);
    }

    void separatorRow() override
    {
        for (const TVLOutputColumn& column : columns)
            quoted(options.separator, column);
    }

    void recordRow(const TVLGroupedIntegralRecord& record) override
    {
        for (const TVLOutputColumn& column : columns) {
            const bool last = isLast(columns, column);
            // Numbers are written bare, without quotes. The last column ends the row with a line
            // end instead of a comma.
            if (column.form == V::Decimal) {
                if (last)
                    WriteIntEol(out, numberOf(record, column.field), true);
                else
                    WriteIntField(out, numberOf(record, column.field), u",");
                continue;
            }
            out.ascii("\"", 1);
            // '"' is passed as the doubled character, and the Line escape turns CR and LF into
            // blanks, so a value can never break the quoting or the row.
            writeValue(out, record, column, TOutputEscape::Line, false, u'"');
            out.ascii("\"", 1);
            if (last)
                out.lineEnd();
            else
                out.ascii(",", 1);
        }
    }

    // A comma-separated file has nothing after its last row.
    void end() override {}

private:
    void quoted(const QString& text, const TVLOutputColumn& column)
    {
        if (isLast(columns, column))
            WriteQuotedFieldEol(out, text, u"\"", true);
        else
            WriteQuotedField(out, text, u"\"", u",");
    }
};

// Each value padded with blanks to its column's width, counted in characters; CR LF after each
// row.
class TextWriter : public FileWriter
{
public:
    using FileWriter::FileWriter;

    void start() override
    {
        for (const TVLOutputColumn& column : columns)
            WritePaddedField(out, QString::fromLatin1(column.textTitle), column.width, {},
                             isLast(columns, column));
    }

    void separatorRow() override
    {
        for (const TVLOutputColumn& column : columns)
            WritePaddedField(out, options.separator, column.width, {}, isLast(columns, column));
    }

    void recordRow(const TVLGroupedIntegralRecord& record) override
    {
        for (const TVLOutputColumn& column : columns) {
            // Each value is followed by blanks up to its width, and the last column is padded too.
            // With width 10 and the value 42, that is 2 digits and 8 blanks. A value longer than
            // its width gets no blanks and runs into the next column.
            out.blanks(column.width - writeValue(out, record, column, TOutputEscape::Line, false));
            if (isLast(columns, column))
                out.lineEnd();
        }
    }

    void end() override {}
};

// One line: a table with the title row, the header row and one row per record or break.
class HtmlWriter : public FileWriter
{
public:
    using FileWriter::FileWriter;

    void start() override
    {
        // The file is UTF-8; without saying so a browser reads a local file in a legacy code page.
        out.ascii("<HTML><HEAD><META CHARSET=\"UTF-8\"><TITLE>Velora Output</TITLE></HEAD>"
                  "<BODY BGCOLOR=\"#FFFFCC\" STYLE=\"font-family: Tahoma\" TEXT=\"#003399\">");
        // The extended table is three times as wide, and its title cell is left-aligned across all
        // 24 columns.
        if (options.extended)
            out.ascii("<TABLE WIDTH=\"300%\" BORDER=\"1\" CELLPADDING=\"0\" CELLSPACING=\"0\">"
                      "<TR><TD COLSPAN=\"24\" ALIGN=\"LEFT\">");
        else
            out.ascii("<TABLE WIDTH=\"100%\" BORDER=\"1\" CELLPADDING=\"0\" CELLSPACING=\"0\">"
                      "<TR><TD COLSPAN=\"9\" ALIGN=\"CENTER\">");
        // The title is user text, so it is HTML-escaped; the column titles below are fixed ASCII
        // literals written as they are.
        out.text(options.title, TOutputEscape::Html);
        out.ascii("</TD></TR><TR>");
        for (const TVLOutputColumn& column : columns) {
            out.ascii("<TD><FONT SIZE = \"-1\"><B>");
            out.ascii(column.title);
            out.ascii("</B></FONT></TD>");
        }
        out.ascii("</TR>");
    }

    void separatorRow() override
    {
        out.ascii("<TR>");
        // The separator text is repeated in every cell of a break row.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            out.ascii("<TD><FONT SIZE = \"-1\">");
            out.text(options.separator, TOutputEscape::Html);
            out.ascii("</FONT></TD>");
        }
        out.ascii("</TR>");
    }

    void recordRow(const TVLGroupedIntegralRecord& record) override
    {
        out.ascii("<TR>");
        for (const TVLOutputColumn& column : columns) {
            out.ascii("<TD><FONT SIZE = \"-1\">");
            writeValue(out, record, column, TOutputEscape::Html, true);
            out.ascii("</FONT></TD>");
        }
        out.ascii("</TR>");
    }

    void end() override { out.ascii("</TABLE></BODY></HTML>"); }
};

// How many records are written between two reports of progress.
constexpr int ProgressRecords = 64 * 1024;

// Returns one writer per output kind.
std::unique_ptr<FileWriter> writerFor(TVLOutputKind kind, TOutputText& out,
                                      std::span<const TVLOutputColumn> columns,
                                      const TVLOutputOptions& options)
{
    switch (kind) {
    case TVLOutputKind::Xml:
        return std::make_unique<XmlWriter>(out, columns, options);
    case TVLOutputKind::Csv:
        return std::make_unique<CsvWriter>(out, columns, options);
    case TVLOutputKind::Text:
        return std::make_unique<TextWriter>(out, columns, options);
    case TVLOutputKind::Html:
        return std::make_unique<HtmlWriter>(out, columns, options);
    }
    return nullptr;
}

} // namespace

// Both spans point at static arrays, so they stay valid for the life of the program; the grid
// model keeps one.
std::span<const TVLOutputColumn> OutputColumns(bool extended)
{
    if (extended)
        return ExtendedColumns;
    return NormalColumns;
}

// Builds the cell text for the grid. Unlike writeValue, it makes dates through DateToText rather
// than writeDate.
QString FieldText(const TVLGroupedIntegralRecord& record, const TVLOutputColumn& column, bool dash)
{
    switch (column.form) {
    case V::Text:
        return textOf(record, column.field);
    case V::TextDash: {
        const QString& text = textOf(record, column.field);
        return dash && text.isEmpty() ? Dash : text;
    }
    case V::Decimal:
        return QString::number(numberOf(record, column.field));
    case V::Word: {
        const QStringView word = StatusWord(record.Status());
        return word.isEmpty() ? QString::number(record.Status()) : word.toString();
    }
    case V::Date: {
        const TDateTriple& date = dateOf(record, column.field);
        return DateToText(date.year, date.day, date.month);
    }
    case V::Letter:
        return record.QuestionType() == 0 ? QString() : QString(QChar(record.QuestionType()));
    }
    return QString();
}

qsizetype WriteFieldText(TOutputText& out, const TVLGroupedIntegralRecord& record,
                         const TVLOutputColumn& column, TOutputEscape escape, bool dash, char16_t doubled)
{
    // Exposes writeValue so the grid's comma-separated fast path writes a field straight from the
    // record.
    return writeValue(out, record, column, escape, dash, doubled);
}

QString OutputExtension(TVLOutputKind kind)
{
    switch (kind) {
    case TVLOutputKind::Xml:
        return QStringLiteral("xml");
    case TVLOutputKind::Csv:
        return QStringLiteral("csv");
    case TVLOutputKind::Text:
        return QStringLiteral("txt");
    case TVLOutputKind::Html:
        return QStringLiteral("html");
    }
    return QString();
}

bool WriteOutput(QIODevice& device, TVLOutputKind kind, const TVLAnalyse& analysis,
                 const TVLOutputOptions& options, vl::Progress& progress)
{
    TOutputText out(device);
    // The columns come from options.extended, so the HTML COLSPAN, which reads the same flag,
    // matches them.
    const std::unique_ptr<FileWriter> writer = writerFor(kind, out, OutputColumns(options.extended), options);
    writer->start();
    const TVLGroupedRecords& records = analysis.GetGroupedRecords();
    const bool breaks = analysis.BreakMode() > 0;
    TBreakWalk walk(analysis);
    const int n = int(records.size());
    for (int i = 0; i < n; ++i) {
        // Progress is reported at record 0 and then every 65536 records; a Cancel is raised from
        // this call.
        if (i % ProgressRecords == 0)
            progress.advance(i, n);
        if (breaks && walk.BreakBefore(i))
            writer->separatorRow();
        writer->recordRow(records[std::size_t(i)]);
        // Failure is checked after each record, so a failing device stops the loop instead of
        // being fed more records.
        if (out.failed())
            return false;
    }
    // end() must come before finish() so the closing tags are written to the buffer and then
    // flushed with it.
    writer->end();
    const bool written = out.finish();
    progress.advance(n, n);
    return written;
}

bool WriteOutputFile(const QString& path, TVLOutputKind kind, const TVLAnalyse& analysis,
                     const TVLOutputOptions& options, vl::Progress& progress)
{
    // Not committed, the file is dropped when `file` goes, also when the writing is stopped.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!WriteOutput(file, kind, analysis, options, progress)) {
        // cancelWriting discards what was written, so the old file stays untouched.
        file.cancelWriting();
        return false;
    }
    // Once the file is complete, a Cancel is no longer offered, so the commit that replaces the
    // file runs to its end.
    progress.setCancellable(false);
    // The wait for the disk, seconds for a large file, runs aside.
    bool committed = false;
    progress.runWhole([&] { committed = file.commit(); });
    return committed;
}

bool WriteTemporaryOutputFile(const QString& path, TVLOutputKind kind, const TVLAnalyse& analysis,
                              const TVLOutputOptions& options, vl::Progress& progress)
{
    // Whole under a name of its own beside it, then renamed over the name made for it, as every
    // file is written; only the wait for the disk is left out.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    // flush() pushes QFile's own buffer into the file before the rename; no wait for the disk
    // follows.
    if (!WriteOutput(file, kind, analysis, options, progress) || !file.flush())
        return false; // the partial file goes with `file`, also when the writing is stopped
    // Until the rename succeeds, autoRemove is still on, so on this return the temporary file is
    // deleted when `file` goes.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    // Turned off only after the rename has succeeded, so the destructor does not remove the file.
    file.setAutoRemove(false);
    return true;
}
