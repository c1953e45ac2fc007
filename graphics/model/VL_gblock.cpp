/*
 * Reads, checks and writes graphic block files. readGraphicLines turns a file into lines, and
 * isValidGraphicBlock needs at least four lines with the identification line first, then runs
 * parseAnswerPair on every line from the fourth on. parseAnswerPair relies on leadingInteger for
 * the count. writeGraphicBlockFile builds the same layout and hands it to writeGraphicLines, which
 * ends each line with CR LF.
 */
#include "graphics/model/VL_gblock.h"

#include <algorithm>
#include <limits>

#include "platform/system/fileident.h"

namespace {

bool isBlankOrControl(QChar c)
{
    // Every code unit at or below the space counts, so tab, CR, LF and the other control
    // characters are trimmed along with blanks.
    return c.unicode() <= 0x20;
}

QString trimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// Only spaces and tabs are skipped before the sign. For example, "  -12abc" gives -12, while "+"
// or "abc" give nullopt because they hold no digits.
std::optional<qint32> leadingInteger(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    const qsizetype digitsStart = i;
    qint64 value = 0;
    while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Past 32 bits the count cannot be stored; stop before the accumulator itself overflows.
        if (value > qint64(1) << 31)
            return std::nullopt;
        ++i;
    }
    if (i == digitsStart)
        return std::nullopt;
    if (negative)
        value = -value;
    // The limit check above allows 2^31 itself. "-2147483648" therefore still fits, but
    // "2147483648" without a sign fails here.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return static_cast<qint32>(value);
}

TAnswerPair parseAnswerPair(const QString& line)
{
    TAnswerPair pair;
    // Only the last comma splits the line, so "Yes, often,12" gives the answer "Yes, often" and
    // the count "12".
    const qsizetype comma = line.lastIndexOf(QLatin1Char(','));
    if (comma < 0)
        return pair;
    const QString count = trimBlanksAndControls(line.mid(comma + 1));
    // A count or answer longer than the pair can hold makes the line unusable rather than cut.
    pair.count = count.left(GRAPHIC_COUNT_MAX);
    // The answer's length equals the comma's index: a 200-character answer passes, and a
    // 201-character one fails.
    if (count.size() > GRAPHIC_COUNT_MAX || comma > GRAPHIC_ANSWER_MAX)
        return pair;
    const std::optional<qint32> value = leadingInteger(count);
    // A count of "0", or one with no leading number, makes the line invalid. "5 votes" is valid
    // and keeps "5 votes" as its text.
    if (!value || *value == 0)
        return pair;
    // The answer is kept untrimmed, exactly as written before the comma.
    pair.answer = line.left(comma);
    pair.valid = true;
    return pair;
}

QStringList splitGraphicLines(const QByteArray& bytes)
{
    return vl::textLines(QString::fromUtf8(bytes));
}

bool readGraphicLines(const QString& fileName, QStringList& lines, vl::TextReadError* error)
{
    lines.clear();
    QString text;
    if (!vl::readTextFile(fileName, text, error))
        return false;
    lines = vl::textLines(text);
    return true;
}

bool writeGraphicLines(const QString& fileName, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1String("\r\n");
    return vl::writeTextFile(fileName, text);
}

bool isValidGraphicBlock(const QString& fileName)
{
    QStringList lines;
    if (!readGraphicLines(fileName, lines))
        return false;
    if (lines.size() < 4 || lines.at(0) != vl::fileIdentification())
        return false;
    // Lines from index 3 on are all pairs; one bad pair fails the whole block.
    for (qsizetype i = 3; i < lines.size(); ++i) {
        if (!parseAnswerPair(lines.at(i)).valid)
            return false;
    }
    return true;
}

bool writeGraphicBlockFile(const QString& fileName, const QString& legend, const QString& question,
                           const QStringList& answers, const QStringList& counts)
{
    QStringList lines;
    lines << vl::fileIdentification() << vl::singleLineText(legend) << vl::singleLineText(question);
    // When the lists differ in length, the extra entries of the longer one are not written.
    const qsizetype n = std::min(answers.size(), counts.size());
    for (qsizetype i = 0; i < n; ++i)
        lines << vl::singleLineText(answers.at(i)) + QLatin1Char(',') + vl::singleLineText(counts.at(i));
    return writeGraphicLines(fileName, lines);
}
