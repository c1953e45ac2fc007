/*
 * Small file-name helpers: an existence test, temporary names from the platform layer, extension
 * stripping, slugs made from free text and a forbidden-character test. The only state here is
 * slugCounter, which numbers the fallback slugs and is read back through FileNameSlugCounter.
 */
#include "frame/model/VL_files.h"

#include <QFileInfo>
#include <QLocale>

#include "platform/system/tempfiles.h"

namespace {

qint64 slugCounter = 0;

} // namespace

bool FileAccessible(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString MakeTempFileName(const QString& extension)
{
    return vl::makeTempFileName(extension);
}

QString StripExtension(QString& name)
{
    // Cuts at the first dot, so "a.tar.gz" becomes "a"; the argument itself is changed and
    // returned.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString StripExtension(const QString& name)
{
    QString copy = name;
    return StripExtension(copy);
}

QString MakeFileNameSlug(const QString& text, const QString& dropCharacters)
{
    // Blanks and control characters at both ends go; inside, only the blank makes a dash.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    const QString lower = QLocale().toLower(text.mid(begin, end - begin));

    QString slug;
    slug.reserve(lower.size());
    // Dropped characters do not end a run of blanks: with "_" dropped, "A _ B" gives "a-b".
    bool dashSinceKept = false;
    bool keptAny = false;
    for (const QChar c : lower) {
        if (c == QLatin1Char(' ')) {
            if (!dashSinceKept) {
                slug.append(QLatin1Char('-'));
                dashSinceKept = true;
            }
        } else if (!dropCharacters.contains(c)) {
            slug.append(c);
            dashSinceKept = false;
            keptAny = true;
        }
    }
    // A result of dashes alone (drop characters between blanks) names nothing either.
    if (keptAny)
        return slug;
    // Text with nothing kept gives "file1", "file2" and so on, the count shared across all calls.
    return QStringLiteral("file") + QString::number(++slugCounter);
}

bool HasForbiddenFileChars(const QString& text)
{
    static const QString forbidden = QStringLiteral("./<>\\_");
    for (const QChar c : text)
        if (forbidden.contains(c))
            return true;
    return false;
}

qint64 TempFileNameCounter()
{
    return vl::tempFileCounter();
}

qint64 FileNameSlugCounter()
{
    return slugCounter;
}
