/*
 * Reads and writes the questionnaire export file. Writing goes through TExportWriter, which
 * appends each line and its CR LF to a buffer and hands whole pieces to a device; WriteExportHead,
 * the per-session answer blocks and WriteExportTail must be called in that order, and ExportText
 * does all three in memory. Reading pulls bytes through ExportLines, which cuts them into lines,
 * and ExportParser, which checks each block against its marker and fills a TExportContent,
 * interning answer texts through AnswerTexts. Writer and parser build their marker lines from the
 * same letter list, so a marker is written and recognised as identical bytes.
 */
#include "frame/model/VL_exportformat.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <QIODevice>
#include <QStringDecoder>

#include "frame/model/VL_class.h"
#include "platform/system/fileident.h"
#include "platform/system/textfile.h"

namespace {

// The block letters in file order; writer and parser look a letter up here to reach its cached
// marker bytes at the same index.
constexpr char kMarkerLetters[] = {'s', 'q', 'c', 'g', 'o', 'h', 'a', 'f'};
// The writer hands its bytes on in pieces of this size; the reader reads in pieces of it.
constexpr qsizetype kPieceBytes = qsizetype(1) << 20;

QuestionnaireError invalid()
{
    return QuestionnaireError(QE_EXPORT_INVALID);
}

QByteArray markerBytes(char letter)
{
    return ExportMarker(letter).toUtf8();
}

// ---- reading --------------------------------------------------------------------------------

// The lines of an export file as its bytes, read in pieces: a line is valid until the next is
// asked for. Lines end as vl::textLines ends them: at CR LF, a lone CR or a lone LF, and a break
// at the very end adds no empty line.
class ExportLines
{
public:
    using Read = std::function<qint64(char*, qint64)>;

    // Keeps references to read and progress, so both must outlive the object; the buffer starts at
    // one piece and only grows.
    ExportLines(const Read& read, qint64 size, const TExchangeProgress& progress)
        : m_read(read), m_size(size), m_progress(progress)
    {
        m_buffer.resize(std::size_t(kPieceBytes));
    }

    // A line is cut at the first CR or LF found; when the buffer ends before one, fill() reads
    // more and the scan resumes where it stopped instead of starting over. The view handed out
    // points into m_buffer, which the next fill() moves.
    bool next(std::string_view& line)
    {
        // True only on the call that starts at the file's very first byte; every later line begins
        // past a break, so m_begin or m_consumed is above zero.
        m_first = m_consumed == 0 && m_begin == 0;
        std::size_t scan = m_begin;
        for (;;) {
            const char* const data = m_buffer.data();
            const char* p = data + scan;
            const char* const end = data + m_end;
            // Text bytes are above CR; a byte at or below it is looked at more closely.
            while (p < end && (static_cast<unsigned char>(*p) > '\r' || (*p != '\r' && *p != '\n')))
                ++p;
            // A CR as the buffer's last byte is not taken while more may come: a following LF must
            // be eaten with it, or a CR LF split across two pieces would give an extra empty line.
            if (p < end && !(*p == '\r' && p + 1 == end && !m_atEnd)) {
                line = std::string_view(data + m_begin, std::size_t(p - (data + m_begin)));
                std::size_t after = std::size_t(p - data) + 1;
                if (*p == '\r' && p + 1 < end && p[1] == '\n')
                    ++after;
                m_begin = after;
                return true;
            }
            // At the end with no break left, the remaining bytes form the last line; if none
            // remain, the file ended with a break and no empty line is added.
            if (m_atEnd) {
                if (m_begin == m_end)
                    return false;
                line = std::string_view(data + m_begin, m_end - m_begin);
                m_begin = m_end;
                return true;
            }
            // fill() shifts the kept bytes to offset 0, so the scan position is held relative to
            // the line's start and rebased afterwards.
            scan = std::size_t(p - data) - m_begin;
            fill();
            scan += m_begin;
        }
    }

    // The line last given is the file's first: only there does a byte-order mark go unread.
    bool isFirst() const { return m_first; }

private:
    // Keeps the line begun, reads the next piece after it; a line longer than the buffer grows it.
    void fill()
    {
        // Drops the lines already handed out by moving the unfinished line to the front, adding
        // their length to m_consumed so the file offset stays right.
        if (m_begin > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
            m_consumed += qint64(m_begin);
            m_end -= m_begin;
            m_begin = 0;
        }
        // Grows when less than half a piece is free: a 1024 KiB buffer holding 700 KiB of one
        // unfinished line has 700 + 512 > 1024, so it becomes max(2048, 1724) = 2048 KiB.
        if (m_end + std::size_t(kPieceBytes) / 2 > m_buffer.size())
            m_buffer.resize(std::max(m_buffer.size() * 2, m_end + std::size_t(kPieceBytes)));
        const qint64 got = m_read(m_buffer.data() + m_end, qint64(m_buffer.size() - m_end));
        // A negative count is a read failure; zero marks the end, after which next() asks for
        // nothing more.
        if (got < 0)
            throw QuestionnaireError(QE_EXPORT_READ);
        if (got == 0)
            m_atEnd = true;
        m_end += std::size_t(got);
        // The limit is checked on the bytes actually read, not on the `size` given.
        if (m_consumed + qint64(m_end) > MaxExportFileBytes)
            throw invalid();
        // The count is capped at `size` so it never passes the total reported with it; a false
        // answer stops the reading.
        if (m_progress && !m_progress(std::min(m_consumed + qint64(m_end), m_size), m_size))
            throw ExchangeCancelled();
    }

    const Read& m_read;
    const qint64 m_size;
    const TExchangeProgress& m_progress;
    std::vector<char> m_buffer;
    // Offsets into m_buffer: m_begin is where the next line starts, m_end where the bytes read so
    // far stop.
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    qint64 m_consumed = 0; // bytes of the file before the buffer
    bool m_atEnd = false;
    bool m_first = false;
};

// A line's text as the whole file's UTF-8 decodes it: a byte-order mark is skipped at the start
// of the file only, elsewhere it is a character of its line.
QString decodeLine(std::string_view bytes, bool firstOfFile)
{
    const bool mark = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (firstOfFile || !mark)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    // A later line that starts with a byte-order mark keeps it: ConvertInitialBom turns the mark
    // into a U+FEFF character instead of dropping it.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// A quick hash of a line's bytes, eight at a time; the lookup needs spread, not protection.
std::size_t bytesHash(std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    // The length is mixed in first, so texts differing only by trailing zero bytes, which the
    // zero-padded last word cannot tell apart, still hash differently.
    quint64 h = quint64(n) * 0x9E3779B97F4A7C15ull;
    for (; n >= 8; n -= 8, p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    // The last 0 to 7 bytes fill the low end of a zeroed word; with none, nothing is copied and
    // rest stays 0.
    quint64 rest = 0;
    std::memcpy(&rest, p, n);
    h = (h ^ rest) * 0x94D049BB133111EBull;
    return std::size_t(h ^ (h >> 29));
}

// The distinct texts of the answers, found by their bytes: a text met again costs a look-up, not
// a decoding.
class AnswerTexts
{
public:
    // The texts vector is the content's answerTexts, so a returned number indexes it directly; the
    // slot count stays a power of two, so a mask replaces the modulo.
    explicit AnswerTexts(std::vector<QString>& texts) : m_texts(texts) { m_slots.assign(1024, 0); }

    // Linear probing from the bytes' hash goes on until an empty slot (a new text) or a slot whose
    // stored bytes match (a known text, its number returned). A new text is kept as bytes for
    // later comparisons and decoded only once.
    quint32 intern(std::string_view bytes)
    {
        // Keeps the table at most half full: 1024 slots take 512 texts, the 513th doubles them to
        // 2048, so each probe walk is short and always meets an empty slot.
        if (2 * (m_texts.size() + 1) > m_slots.size())
            grow();
        const std::size_t mask = m_slots.size() - 1;
        std::size_t h = bytesHash(bytes) & mask;
        while (const quint32 id = m_slots[h]) {
            const auto [at, size] = m_keys[id - 1];
            if (size == bytes.size() && std::memcmp(m_bytes.data() + at, bytes.data(), size) == 0)
                return id - 1;
            h = (h + 1) & mask;
        }
        m_keys.emplace_back(m_bytes.size(), bytes.size());
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        m_texts.push_back(decodeLine(bytes, false));
        m_slots[h] = quint32(m_texts.size());
        return quint32(m_texts.size() - 1);
    }

private:
    // Rehashes every stored text into a table twice the size; texts are never removed, so numbers
    // and keys stay valid.
    void grow()
    {
        std::vector<quint32> slots(m_slots.size() * 2, 0);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t id = 0; id < m_keys.size(); ++id) {
            const auto [at, size] = m_keys[id];
            std::size_t h = bytesHash(std::string_view(m_bytes.data() + at, size)) & mask;
            while (slots[h])
                h = (h + 1) & mask;
            slots[h] = quint32(id + 1);
        }
        m_slots.swap(slots);
    }

    std::vector<QString>& m_texts;
    std::vector<quint32> m_slots; // number + 1; 0 free
    // Per text number, its offset and length in m_bytes.
    std::vector<std::pair<std::size_t, std::size_t>> m_keys;
    std::vector<char> m_bytes;
};

// The blanks of std::isspace in the C locale: space, tab, LF, VT, FF and CR.
bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A grouping line: a line that is no decimal number (after its blanks) reads as 0; false for a
// number beyond 32 bits, which no grouping field can hold.
bool readGrouping(std::string_view line, qint32& value)
{
    // A plain ASCII line takes the fast path below; any byte with the high bit set sends it
    // through decoding.
    const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) {
        // Blanks beyond ASCII are trimmed as the text's own; such a line is rare.
        const QString text = decodeLine(line, false).trimmed();
        value = 0;
        // Only an optional leading minus and ASCII digits make a number; a lone minus, a plus sign
        // or any other character gives 0 with true.
        bool decimal = !text.isEmpty() && text != QLatin1String("-");
        for (qsizetype i = 0; i < text.size() && decimal; ++i)
            decimal = (text[i] >= u'0' && text[i] <= u'9') || (i == 0 && text[i] == u'-');
        if (!decimal)
            return true;
        bool ok = false;
        // toLongLong fails past 64 bits, so a very long run of digits is refused; otherwise the
        // 32-bit range is checked.
        const qint64 number = text.toLongLong(&ok);
        if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return false;
        value = qint32(number);
        return true;
    }
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && isAsciiSpace(line[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(line[end - 1]))
        --end;
    value = 0;
    // Example: "  -42 \t" trims to "-42", the digits start after the minus, and the value is -42;
    // an empty line gives 0 with true.
    const bool negative = begin < end && line[begin] == '-';
    const std::size_t digits = begin + (negative ? 1 : 0);
    if (digits == end)
        return true;
    qint64 number = 0;
    for (std::size_t i = digits; i < end; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return true;
        // Once the number passes 2147483648 it stops growing, so thousands of digits cannot
        // overflow qint64 yet stay out of range; 2147483648 itself is reached so that
        // "-2147483648" still fits.
        if (number <= qint64(std::numeric_limits<qint32>::max()) + 1)
            number = number * 10 + (line[i] - '0');
    }
    if (negative)
        number = -number;
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return false;
    value = qint32(number);
    return true;
}

// Reads the file's blocks in order, each up to its marker.
class ExportParser
{
public:
    // Building m_texts from m_content.answerTexts works only because m_content is declared before
    // m_texts and so is constructed first.
    explicit ExportParser(ExportLines& lines) : m_lines(lines), m_texts(m_content.answerTexts)
    {
        for (char letter : kMarkerLetters)
            m_markers.push_back(markerBytes(letter));
        // The closing line is compared as raw bytes, so its encoded form is kept.
        m_identification = vl::fileIdentification().toUtf8();
    }

    // Checks follow file order and the first failure throws, so no partial content is returned;
    // the content is moved out at the end, which leaves the parser spent.
    TExportContent parse()
    {
        std::string_view line;
        // Decoded with a byte-order mark skipped, so a file saved with one still matches.
        if (!m_lines.next(line) || decodeLine(line, m_lines.isFirst()) != vl::fileIdentification())
            throw invalid();
        m_content.sessions = groups(block('s'), TExportContent::SessionLines);
        m_content.questions = groups(block('q'), TExportContent::QuestionLines);
        m_content.context = block('c');
        m_content.goal = block('g');
        m_content.owner = block('o');
        if (m_content.owner.size() != TExportContent::OwnerLines)
            throw invalid();
        m_content.host = block('h');
        if (m_content.host.size() != TExportContent::HostLines)
            throw invalid();
        // Each call reads one session's block; the lone 'a' marker written by WriteExportTail is
        // the empty block that ends the loop.
        while (answerBlock()) {
        }
        // Answer-file blocks likewise end at an empty one; a block's first line is the file name,
        // the rest its lines.
        for (;;) {
            QStringList lines = block('f');
            if (lines.isEmpty())
                break;
            TExportAnswerFile file;
            file.name = lines.takeFirst();
            file.lines = std::move(lines);
            m_content.answerFiles.append(std::move(file));
        }
        // Running out after every marker is reported apart from a malformed file; lines after the
        // closing identification are not read.
        if (!m_lines.next(line))
            throw ExportTruncated();
        if (line != std::string_view(m_identification.constData(), std::size_t(m_identification.size())))
            throw invalid();
        return std::move(m_content);
    }

private:
    bool isMarker(std::string_view line, char letter) const
    {
        const QByteArray& marker =
            m_markers[std::size_t(std::find(std::begin(kMarkerLetters), std::end(kMarkerLetters), letter) -
                                  std::begin(kMarkerLetters))];
        return line.size() == std::size_t(marker.size()) &&
               std::memcmp(line.data(), marker.constData(), line.size()) == 0;
    }

    // The lines up to the block's marker; a file that ends first is no export file.
    QStringList block(char letter)
    {
        QStringList lines;
        std::string_view line;
        for (;;) {
            if (!m_lines.next(line))
                throw invalid();
            if (isMarker(line, letter))
                return lines;
            lines << decodeLine(line, m_lines.isFirst());
        }
    }

    // Cuts the flat lines into records: 24 session lines give two records of 12, while 25 throw.
    static QList<QStringList> groups(const QStringList& lines, int size)
    {
        if (lines.size() % size != 0)
            throw invalid();
        QList<QStringList> result;
        result.reserve(lines.size() / size);
        for (qsizetype i = 0; i < lines.size(); i += size)
            result.append(lines.mid(i, size));
        return result;
    }

    // One session's answers; false for the empty block that ends them.
    bool answerBlock()
    {
        std::string_view line;
        if (!m_lines.next(line))
            throw invalid();
        if (isMarker(line, 'a'))
            return false;
        TExportAnswers answers;
        answers.sessionIndicator = decodeLine(line, m_lines.isFirst());
        // The place cycles 0, 1, 2 for grouping, question and answer: "S1", "3", "Q1", "yes" and
        // the marker give one answer with grouping 3. A marker at place 1 or 2 means a cut-off
        // triple.
        for (int place = 0;; place = (place + 1) % TExportContent::AnswerLines) {
            if (!m_lines.next(line))
                throw invalid();
            if (isMarker(line, 'a')) {
                if (place != 0)
                    throw invalid();
                break;
            }
            if (place == 0) {
                qint32 grouping = 0;
                // An out-of-range grouping does not stop reading: 0 takes its place and the
                // session is flagged, keeping its answers aligned.
                if (!readGrouping(line, grouping))
                    answers.groupingOutOfRange = true;
                answers.groupings.push_back(grouping);
            } else if (place == 1) {
                answers.questions.push_back(m_texts.intern(line));
            } else {
                answers.answers.push_back(m_texts.intern(line));
            }
        }
        m_content.answers.append(std::move(answers));
        return true;
    }

    ExportLines& m_lines;
    TExportContent m_content;
    AnswerTexts m_texts;
    std::vector<QByteArray> m_markers;
    QByteArray m_identification;
};

} // namespace

// ---- values ---------------------------------------------------------------------------------

QString ExportMarker(char letter)
{
    // For 's' the marker is "sss", the identification string, then "sss".
    const QString three(3, QLatin1Char(letter));
    return three + vl::fileIdentification() + three;
}

QStringList ExportMemoLines(const QString& memoText)
{
    // QString::split keeps empty parts, so an empty text gives one empty line and a trailing break
    // an empty last line.
    return vl::editorText(memoText).split(QLatin1Char('\n'));
}

QString ExportFileName(const QString& answerFile)
{
    // Whichever separator comes last wins; with neither, -1 makes mid(0) return the whole name,
    // and "a\b/c.txt" gives "c.txt".
    const qsizetype slash =
        std::max(answerFile.lastIndexOf(QLatin1Char('/')), answerFile.lastIndexOf(QLatin1Char('\\')));
    return answerFile.mid(slash + 1);
}

// ---- writing --------------------------------------------------------------------------------

TExportWriter::TExportWriter(QIODevice* device) : m_device(device)
{
    for (char letter : kMarkerLetters)
        m_markers.push_back(markerBytes(letter));
    // Room for a full piece plus the line that pushes it past, so the buffer need not reallocate
    // between flushes.
    if (m_device)
        m_buffer.reserve(kPieceBytes + 4096);
}

void TExportWriter::put(const char* data, std::size_t size)
{
    // The count includes bytes already flushed, so the limit holds for the whole file; it throws
    // before the bytes are appended.
    m_written += qint64(size);
    if (m_written > MaxExportFileBytes)
        throw ExportError("The export file would be too large");
    m_buffer.append(data, qsizetype(size));
}

void TExportWriter::end()
{
    put("\r\n", 2);
    // Flushing only after a line's break means every piece handed to the device ends on a whole
    // line.
    if (m_device && m_buffer.size() >= kPieceBytes)
        flush();
}

void TExportWriter::identification()
{
    const QByteArray id = vl::fileIdentification().toUtf8();
    put(id.constData(), std::size_t(id.size()));
    end();
}

void TExportWriter::marker(char letter)
{
    const QByteArray& bytes =
        m_markers[std::size_t(std::find(std::begin(kMarkerLetters), std::end(kMarkerLetters), letter) -
                              std::begin(kMarkerLetters))];
    put(bytes.constData(), std::size_t(bytes.size()));
    end();
}

QByteArray TExportWriter::encode(const QString& text, bool& isMarker) const
{
    // The comparison is on the cleaned, encoded bytes the reader will see, so a value that becomes
    // a marker only after cleaning is caught too.
    QByteArray bytes = vl::singleLineText(text).toUtf8();
    isMarker = std::find(m_markers.begin(), m_markers.end(), bytes) != m_markers.end();
    return isMarker ? QByteArray() : bytes;
}

void TExportWriter::value(const QString& text)
{
    bool isMarker = false;
    const QByteArray bytes = encode(text, isMarker);
    if (isMarker)
        throw ExportError("A value reads as a block marker");
    encodedValue(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void TExportWriter::encodedValue(std::string_view utf8)
{
    put(utf8.data(), utf8.size());
    end();
}

void TExportWriter::number(qint64 value)
{
    char digits[24];
    // The longest qint64, -9223372036854775808, takes 20 characters, so 24 always suffice.
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    put(digits, std::size_t(result.ptr - digits));
    end();
}

void TExportWriter::line(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    put(bytes.constData(), std::size_t(bytes.size()));
    end();
}

bool TExportWriter::flush()
{
    if (!m_device)
        return true;
    // After the first failed write, later pieces are discarded unwritten, so memory stays bounded
    // and failed() stays true.
    if (!m_failed && !m_buffer.isEmpty() && m_device->write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_buffer.clear();
    return !m_failed;
}

namespace {

// A block of the head: its values one a line, then the marker that closes it.
void writeHeadBlock(TExportWriter& out, const QStringList& values, char marker)
{
    for (const QString& value : values)
        out.value(value);
    out.marker(marker);
}

// A block of records, their values one after the other.
void writeHeadBlock(TExportWriter& out, const QList<QStringList>& records, char marker)
{
    for (const QStringList& record : records)
        for (const QString& value : record)
            out.value(value);
    out.marker(marker);
}

} // namespace

void WriteExportHead(TExportWriter& out, const TExportContent& content)
{
    out.identification();
    writeHeadBlock(out, content.sessions, 's');
    writeHeadBlock(out, content.questions, 'q');
    writeHeadBlock(out, content.context, 'c');
    writeHeadBlock(out, content.goal, 'g');
    writeHeadBlock(out, content.owner, 'o');
    writeHeadBlock(out, content.host, 'h');
}

void WriteExportTail(TExportWriter& out, const TExportContent& content)
{
    // This lone marker is the empty answer block that ends the answers for the reader; each
    // session block before it closed with its own 'a' marker.
    out.marker('a');
    for (const TExportAnswerFile& file : content.answerFiles) {
        out.value(file.name);
        for (const QString& line : file.lines)
            out.value(line);
        // The file's text is written with a break after every line, which leaves one empty line.
        out.line(QString());
        out.marker('f');
    }
    // The empty 'f' block ends the answer files, as the reader's loop expects.
    out.marker('f');
    out.identification();
}

QByteArray ExportText(const TExportContent& content)
{
    TExportWriter out;
    WriteExportHead(out, content);
    // Each session block is its indicator, then per answer its grouping, question and answer (the
    // texts looked up by number), then its 'a' marker.
    for (const TExportAnswers& block : content.answers) {
        out.value(block.sessionIndicator);
        for (std::size_t i = 0; i < block.size(); ++i) {
            out.number(block.groupings[i]);
            out.value(content.answerTexts[block.questions[i]]);
            out.value(content.answerTexts[block.answers[i]]);
        }
        out.marker('a');
    }
    WriteExportTail(out, content);
    return out.bytes();
}

// ---- reading, the entries -------------------------------------------------------------------

TExportContent ParseExport(const std::function<qint64(char* data, qint64 max)>& read, qint64 size,
                           const TExchangeProgress& progress)
{
    ExportLines lines(read, size, progress);
    return ExportParser(lines).parse();
}

TExportContent ParseExport(QByteArrayView bytes)
{
    qsizetype at = 0;
    return ParseExport(
        [&](char* data, qint64 max) {
            const qsizetype n = std::min<qsizetype>(qsizetype(max), bytes.size() - at);
            std::memcpy(data, bytes.data() + at, std::size_t(n));
            at += n;
            return qint64(n);
        },
        bytes.size());
}

TExportContent ParseExport(const QStringList& lines)
{
    QByteArray bytes;
    // Lines are joined with LF; a final break adds no empty line, so lines without breaks in them
    // read back one for one.
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return ParseExport(QByteArrayView(bytes));
}
