/*
 * Encodes UTF-16 text as UTF-8 into a 1 MiB buffer that is written to a QIODevice in large blocks.
 * Each text reserves room for its worst-case size first, so the encoders can write through a raw
 * pointer without checking bounds. The encoders escape for a plain line, XML or HTML, and can
 * double one given character. A failed device write is remembered: later flushes skip the device,
 * and finish() reports the failure. The free Write functions build quoted, padded and numeric
 * fields on top of text(), number() and blanks().
 */
#include "analysis/model/VL_write.h"

#include <algorithm>
#include <cstring>
#include <QIODevice>

namespace {

// Large enough that a file of hundreds of megabytes takes a few hundred writes.
constexpr qsizetype BufferBytes = qsizetype(1) << 20;
// The most bytes one UTF-16 unit can become: "&quot;" and "&apos;".
constexpr qsizetype MaxBytesPerUnit = 6;

// Emits 1 to 4 bytes by code point range; for example, U+00E9 becomes C3 A9.
char* putUtf8(char* p, char32_t c)
{
    if (c < 0x80) {
        *p++ = char(c);
    } else if (c < 0x800) {
        *p++ = char(0xC0 | (c >> 6));
        *p++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = char(0xE0 | (c >> 12));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    } else {
        *p++ = char(0xF0 | (c >> 18));
        *p++ = char(0x80 | ((c >> 12) & 0x3F));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    }
    return p;
}

char* putAscii(char* p, const char* text, std::size_t length)
{
    std::memcpy(p, text, length);
    return p + length;
}

template <std::size_t N> char* putLiteral(char* p, const char (&text)[N])
{
    return putAscii(p, text, N - 1);
}

constexpr char32_t Replacement = 0xFFFD;

// One character of a text in the given escape; the character is whole (a pair of surrogates is
// one), or a lone surrogate already turned into the replacement character.
template <TOutputEscape Escape> char* putCharacter(char* p, char32_t c)
{
    // XML and HTML share these escapes. Only XML also escapes the apostrophe and replaces the
    // control characters that XML 1.0 cannot hold.
    if constexpr (Escape == TOutputEscape::Xml || Escape == TOutputEscape::Html) {
        switch (c) {
        case U'&':
            return putLiteral(p, "&amp;");
        case U'<':
            return putLiteral(p, "&lt;");
        case U'>':
            return putLiteral(p, "&gt;");
        case U'"':
            return putLiteral(p, "&quot;");
        case U'\r':
            return putLiteral(p, "&#13;");
        case U'\n':
            return putLiteral(p, "&#10;");
        default:
            break;
        }
        if constexpr (Escape == TOutputEscape::Xml) {
            if (c == U'\'')
                return putLiteral(p, "&apos;");
            // XML 1.0 holds no other control character and neither U+FFFE nor U+FFFF.
            if ((c < 0x20 && c != U'\t') || c == 0xFFFE || c == 0xFFFF)
                return putUtf8(p, Replacement);
        }
    }
    return putUtf8(p, c);
}

template <TOutputEscape Escape>
char* encode(const char16_t* units, qsizetype n, char* p, char16_t doubled, qsizetype& characters)
{
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = units[i];
        // Characters that an escape or doubling might touch are left out of this path, so the slow
        // path below handles them.
        if (c >= 0x20 && c < 0x7F && c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'\'' &&
            c != doubled) {
            // The common case: printable ASCII that no escape touches.
            *p++ = char(c);
            ++characters;
            continue;
        }
        if constexpr (Escape == TOutputEscape::Line) {
            if (c == u'\r' || c == u'\n') {
                // A CR LF pair becomes a single blank, just as a lone CR or LF does, and each
                // counts as one character.
                if (c == u'\r' && i + 1 < n && units[i + 1] == u'\n')
                    ++i;
                *p++ = ' ';
                ++characters;
                continue;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A high surrogate followed by a low one is joined into one code point. D83D DE00
            // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (c <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            } else {
                c = Replacement;
            }
        }
        // The doubled character is written twice but counted once.
        if (doubled != 0 && c == doubled)
            p = putCharacter<Escape>(p, c);
        p = putCharacter<Escape>(p, c);
        ++characters;
    }
    return p;
}

} // namespace

TOutputText::TOutputText(QIODevice& device)
    : m_device(device), m_data(std::make_unique<char[]>(std::size_t(BufferBytes))), m_capacity(BufferBytes)
{
}

TOutputText::~TOutputText() = default;

void TOutputText::flush()
{
    // After a failure nothing more reaches the device, but the buffer is still emptied so writing
    // can go on harmlessly.
    if (m_size > 0 && !m_failed && m_device.write(m_data.get(), m_size) != m_size)
        m_failed = true;
    m_size = 0;
}

char* TOutputText::room(qsizetype bytes)
{
    // When the request does not fit, the buffer is flushed. A single request larger than the
    // buffer replaces the buffer with a larger one, which is kept from then on. The caller must
    // advance m_size by what it actually wrote.
    if (m_size + bytes > m_capacity) {
        flush();
        if (bytes > m_capacity) {
            m_data = std::make_unique<char[]>(std::size_t(bytes));
            m_capacity = bytes;
        }
    }
    return m_data.get() + m_size;
}

qsizetype TOutputText::text(QStringView text, TOutputEscape escape, char16_t doubled)
{
    const qsizetype n = text.size();
    // A doubled character is written twice, each time in its escape.
    char* start = room(n * MaxBytesPerUnit * (doubled != 0 ? 2 : 1));
    const char16_t* units = text.utf16();
    qsizetype characters = 0;
    char* end = start;
    switch (escape) {
    case TOutputEscape::Line:
        end = encode<TOutputEscape::Line>(units, n, start, doubled, characters);
        break;
    case TOutputEscape::Xml:
        end = encode<TOutputEscape::Xml>(units, n, start, doubled, characters);
        break;
    case TOutputEscape::Html:
        end = encode<TOutputEscape::Html>(units, n, start, doubled, characters);
        break;
    }
    m_size += end - start;
    return characters;
}

void TOutputText::asciiSlow(const char* markup, qsizetype length)
{
    char* p = room(length);
    std::memcpy(p, markup, std::size_t(length));
    m_size += length;
}

void TOutputText::blanks(qsizetype count)
{
    // A count of zero or less writes nothing, so callers can pass width minus written even when
    // the text is longer than the width.
    if (count <= 0)
        return;
    char* p = room(count);
    std::memset(p, ' ', std::size_t(count));
    m_size += count;
}

qsizetype TOutputText::number(qint64 value)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    // Counted as a negative number, which holds the whole range of both signs.
    qint64 rest = value < 0 ? value : -value;
    do {
        *--p = char('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--p = '-';
    // Returns the digits plus any '-', which is the width padded against.
    ascii(p, end - p);
    return end - p;
}

bool TOutputText::finish()
{
    flush();
    return !m_failed;
}

QStringView StatusWord(int status)
{
    // Only statuses 0 to 3 have a word; any other gives an empty view, and callers then write the
    // number instead.
    switch (status) {
    case 0:
        return u"Void";
    case 1:
        return u"Started";
    case 2:
        return u"Active";
    case 3:
        return u"Finished";
    default:
        return {};
    }
}

namespace {

void writeStatus(TOutputText& file, int status, TOutputEscape escape, char16_t doubled, qsizetype* characters)
{
    const QStringView word = StatusWord(status);
    const qsizetype written = word.isEmpty() ? file.number(status) : file.text(word, escape, doubled);
    if (characters)
        *characters = written;
}

char16_t first(QStringView text)
{
    // The quote's first unit is the character doubled inside the field; an empty quote doubles
    // nothing.
    return text.isEmpty() ? 0 : text.front().unicode();
}

} // namespace

void WriteQuotedField(TOutputText& file, QStringView text, QStringView quote, QStringView separator)
{
    file.text(quote);
    file.text(text, TOutputEscape::Line, first(quote));
    file.text(quote);
    file.text(separator);
}

void WriteQuotedFieldEol(TOutputText& file, QStringView text, QStringView quote, bool lineEnd)
{
    file.text(quote);
    file.text(text, TOutputEscape::Line, first(quote));
    file.text(quote);
    if (lineEnd)
        file.lineEnd();
}

void WritePaddedField(TOutputText& file, QStringView text, int width, QStringView tail, bool lineEnd)
{
    // The padding is counted from the characters that text() reports.
    file.blanks(width - file.text(text));
    file.text(tail);
    if (lineEnd)
        file.lineEnd();
}

void WritePaddedText(TOutputText& file, QStringView text, int width, bool lineEnd)
{
    WritePaddedField(file, text, width, {}, lineEnd);
}

void WriteText(TOutputText& file, QStringView text, TOutputEscape escape)
{
    file.text(text, escape);
}

void WriteQuotedChar(TOutputText& file, char16_t character, QStringView quote, QStringView separator)
{
    const char16_t letter[1] = {character};
    // Only the first character of the separator is written.
    WriteQuotedField(file, QStringView(letter, character == 0 ? 0 : 1), quote, separator.left(1));
}

void WritePaddedChar(TOutputText& file, char16_t character)
{
    const char16_t letter[1] = {character};
    // A character is padded to a fixed width of 5.
    WritePaddedField(file, QStringView(letter, character == 0 ? 0 : 1), 5, {}, false);
}

void WriteIntField(TOutputText& file, qint64 value, QStringView separator)
{
    file.number(value);
    file.text(separator);
}

void WriteIntEol(TOutputText& file, qint64 value, bool lineEnd)
{
    file.number(value);
    if (lineEnd)
        file.lineEnd();
}

void WritePaddedInt(TOutputText& file, qint64 value, int width, QStringView tail, bool lineEnd)
{
    file.blanks(width - file.number(value));
    file.text(tail);
    if (lineEnd)
        file.lineEnd();
}

void WriteQuotedStatus(TOutputText& file, int status, QStringView quote, QStringView separator)
{
    file.text(quote);
    writeStatus(file, status, TOutputEscape::Line, first(quote), nullptr);
    file.text(quote);
    file.text(separator);
}

void WritePaddedStatus(TOutputText& file, int status)
{
    qsizetype written = 0;
    writeStatus(file, status, TOutputEscape::Line, 0, &written);
    // A status is padded to a fixed width of 8; a longer word or number gets no blanks.
    file.blanks(8 - written);
}
