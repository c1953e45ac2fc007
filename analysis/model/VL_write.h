#pragma once

#include <cstring>
#include <memory>
#include <QStringView>
#include <QtGlobal>

class QIODevice;

// The field writers of the analysis output files: each writes one piece of text, whole, as UTF-8,
// to an output that collects the pieces and hands them to its file in large writes. No piece has
// a length limit and none is cut.

// How the characters of a text are written.
enum class TOutputEscape
{
    // Line-based files (fixed-length text, comma-separated, graphic block): a CR LF pair and each
    // lone CR or LF become one blank, so every record stays on its line.
    Line,
    // XML: & < > " ' as entities, CR and LF as character references (the file stays one line and
    // the text reads back unchanged); a character XML cannot hold becomes U+FFFD.
    Xml,
    // HTML: & < > " as entities, CR and LF as character references.
    Html,
};

// The bytes of one output file as they are written: collected in a buffer and written to the
// device in large pieces. The first failed write is kept; what comes after it is not written.
class TOutputText
{
public:
    explicit TOutputText(QIODevice& device);
    ~TOutputText();
    TOutputText(const TOutputText&) = delete;
    TOutputText& operator=(const TOutputText&) = delete;

    // Writes the text; returns the number of characters written for it (a character outside the
    // basic plane counts once, an entity once), which padding counts. `doubled`, when not 0, is
    // written twice wherever it occurs (the quote of a quoted field).
    qsizetype text(QStringView text, TOutputEscape escape = TOutputEscape::Line, char16_t doubled = 0);
    // ASCII markup, written as it stands. Inline, so the length of a literal is known when built
    // and the common case is one copy.
    void ascii(const char* markup) { ascii(markup, qsizetype(std::strlen(markup))); }
    void ascii(const char* markup, qsizetype length)
    {
        if (m_size + length <= m_capacity) {
            std::memcpy(m_data.get() + m_size, markup, std::size_t(length));
            m_size += length;
            return;
        }
        asciiSlow(markup, length);
    }
    void blanks(qsizetype count);
    // Decimal digits with a leading "-" when negative; returns the number of characters.
    qsizetype number(qint64 value);
    void lineEnd() { ascii("\r\n", 2); }

    // Writes what is still collected; true when every write succeeded.
    bool finish();
    bool failed() const { return m_failed; }

private:
    char* room(qsizetype bytes);
    void asciiSlow(const char* markup, qsizetype length);
    void flush();

    QIODevice& m_device;
    std::unique_ptr<char[]> m_data;
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
    bool m_failed = false;
};

// The word of a session status: "Void", "Started", "Active", "Finished"; any other value as its
// number.
QStringView StatusWord(int status);

// quote + text + quote + separator; a quoted text has each occurrence of the quote doubled.
void WriteQuotedField(TOutputText& file, QStringView text, QStringView quote, QStringView separator);
// quote + text + quote, then CR LF when lineEnd is set.
void WriteQuotedFieldEol(TOutputText& file, QStringView text, QStringView quote, bool lineEnd);
// The text, blanks added while it holds fewer characters than the width (a longer text is
// written whole), the tail, then CR LF when lineEnd is set.
void WritePaddedField(TOutputText& file, QStringView text, int width, QStringView tail, bool lineEnd);
// As WritePaddedField without a tail; width 0 writes the text unpadded.
void WritePaddedText(TOutputText& file, QStringView text, int width, bool lineEnd);
void WriteText(TOutputText& file, QStringView text, TOutputEscape escape = TOutputEscape::Line);
// A one-letter field between quotes and the first character of the separator; the character 0
// (a question without a type) writes an empty field.
void WriteQuotedChar(TOutputText& file, char16_t character, QStringView quote, QStringView separator);
// The letter and four blanks (five blanks for the character 0).
void WritePaddedChar(TOutputText& file, char16_t character);
void WriteIntField(TOutputText& file, qint64 value, QStringView separator);
void WriteIntEol(TOutputText& file, qint64 value, bool lineEnd);
void WritePaddedInt(TOutputText& file, qint64 value, int width, QStringView tail, bool lineEnd);
void WriteQuotedStatus(TOutputText& file, int status, QStringView quote, QStringView separator);
// The status word padded to eight characters.
void WritePaddedStatus(TOutputText& file, int status);
