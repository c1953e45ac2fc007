/*
 * Holds a profile file as an ordered list of sections of raw lines. Reads parse a value only when
 * it is asked for, and writes replace or insert single lines, so the rest of the file comes back
 * as it was read, apart from line ends and leading byte-order marks. parse builds the Section and
 * Entry records. m_sectionIndex maps each folded name to the first section of that name and must
 * be rebuilt by reindexSections whenever sections are removed. Lookups go through findSection and
 * then Section::find; toBytes joins the lines with CRLF and save writes them through QSaveFile.
 * Section 0 always exists and holds the lines before the first header.
 */
#include "platform/ini/inifile.h"

#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include "platform/system/textfile.h"

namespace vl {

namespace {

QString fold(const QString& name)
{
    // Section names are hashed by this form, so "[ Main ]" and "main" find the same section; keys
    // are compared case-insensitively by Section::find instead.
    return name.trimmed().toCaseFolded();
}

// A line break inside a name or value would split it into two lines of the file.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString unquoted(const QString& raw)
{
    // Only one pair of matching quotes is removed, and only when both ends agree: "'a'" wrapped in
    // double quotes reads as 'a', a lone quote character stays, and "a' keeps both characters.
    const QString value = raw.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// An optional sign and decimal digits, nothing else; nullopt also on overflow.
std::optional<qint64> toInteger(const QString& value)
{
    qsizetype i = 0;
    if (i < value.size() && (value.at(i) == QLatin1Char('+') || value.at(i) == QLatin1Char('-')))
        ++i;
    // A value that is empty or only a sign, such as "-", is no integer.
    if (i == value.size())
        return std::nullopt;
    for (; i < value.size(); ++i)
        if (value.at(i) < QLatin1Char('0') || value.at(i) > QLatin1Char('9'))
            return std::nullopt;
    // The digit scan has already rejected spaces, points and letters, so toLongLong can fail here
    // only on overflow, e.g. "9223372036854775808".
    bool ok = false;
    const qint64 number = value.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

bool isBlankLine(const QString& line)
{
    for (QChar c : line)
        if (!c.isSpace())
            return false;
    return true;
}

} // namespace

qsizetype IniFile::Section::find(const QString& key) const
{
    const QString wanted = key.trimmed();
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i)
        if (entries[i].isValue && entries[i].key.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

IniFile::IniFile(const QString& path) : m_path(path)
{
    // Under the text files' rule: a pipe, a device or a file larger than any settings file is
    // not read, and reads as an empty file.
    QByteArray bytes;
    if (vl::readFileBytes(path, bytes)) {
        parse(bytes);
    } else {
        // Parsing nothing still builds section 0, so the object is usable and every read returns
        // its default.
        parse({});
        // A file that is there but cannot be read is never replaced by what little we know.
        m_unreadable = QFileInfo::exists(path);
    }
}

IniFile IniFile::fromBytes(const QByteArray& bytes)
{
    IniFile ini;
    ini.parse(bytes);
    return ini;
}

void IniFile::parse(const QByteArray& bytes)
{
    m_sections.clear();
    // Section 0 has no header and is never put in the index, so no section name reaches it.
    m_sections.emplace_back();

    QByteArrayView data(bytes);
    // Every leading byte-order mark goes, so none survives into a line and then, written back
    // first in the file, reads as a mark the next time.
    while (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    const QString text = QString::fromUtf8(data);

    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        // Lines end at LF, and a CR just before it is dropped, so both CRLF and LF files parse.
        // Text without a final line break still gives its last line, and a file ending in a line
        // break gives no extra empty entry, because the loop stops at the end.
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        const qsizetype next = end < 0 ? size : end + 1;
        if (end < 0)
            end = size;
        qsizetype lineEnd = end;
        if (lineEnd > pos && text.at(lineEnd - 1) == QLatin1Char('\r'))
            --lineEnd;
        QString line = text.mid(pos, lineEnd - pos);
        pos = next;

        qsizetype first = 0;
        while (first < line.size() && line.at(first).isSpace())
            ++first;
        const QChar lead = first < line.size() ? line.at(first) : QChar();

        if (lead == QLatin1Char('[')) {
            // The last ']' closes the name, so "[a]b]" names "a]b"; text after it is kept in the
            // header line but not in the name.
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            if (close > first) {
                Section section;
                section.hasHeader = true;
                section.name = line.mid(first + 1, close - first - 1).trimmed();
                section.header = line;
                m_sections.push_back(std::move(section));
                continue;
            }
        }
        Entry entry;
        // A '[' line without a closing ']' falls through to here and, like a ';' comment or a line
        // without '=', is kept as a line that is no value.
        if (lead != QLatin1Char(';') && lead != QLatin1Char('[')) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals >= 0) {
                entry.isValue = true;
                // The key ends at the first '=', so "a=b=c" has key "a" and the raw value "b=c".
                entry.key = line.left(equals).trimmed();
                // An index into the untrimmed line, so spaces before the key still count.
                entry.valueStart = equals + 1;
            }
        }
        entry.line = std::move(line);
        m_sections.back().entries.push_back(std::move(entry));
    }
    reindexSections();
}

void IniFile::reindexSections()
{
    m_sectionIndex.clear();
    // Walks backwards, so for duplicate names the lower index overwrites the higher: sections 1
    // "A" and 3 "a" leave the index at 1.
    for (qsizetype i = qsizetype(m_sections.size()) - 1; i >= 1; --i)
        m_sectionIndex.insert(fold(m_sections[i].name), i);
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    const auto it = m_sectionIndex.constFind(fold(name));
    // The pointer goes into m_sections and is valid only until a section is added or erased.
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

const IniFile::Entry* IniFile::findEntry(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    const qsizetype at = s->find(key);
    return at < 0 ? nullptr : &s->entries[at];
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Entry* entry = findEntry(section, key);
    // A key with an empty value reads as an empty string, not as def.
    return entry ? unquoted(entry->line.mid(entry->valueStart)) : def;
}

qint64 IniFile::readInteger(const QString& section, const QString& key, qint64 def) const
{
    const Entry* entry = findEntry(section, key);
    if (!entry)
        return def;
    return toInteger(unquoted(entry->line.mid(entry->valueStart))).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    const Entry* entry = findEntry(section, key);
    if (!entry)
        return def;
    const std::optional<qint64> number = toInteger(unquoted(entry->line.mid(entry->valueStart)));
    // Words such as "yes" or "true" are no integers, so they give def.
    return number ? *number != 0 : def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Line breaks become spaces before trimming, so "a\nb" is stored as "a b" and each entry stays
    // one line of the file.
    const QString sectionName = oneLine(section).trimmed();
    const QString keyName = oneLine(key).trimmed();
    const QString text = oneLine(value);

    auto sectionIt = m_sectionIndex.constFind(fold(sectionName));
    qsizetype sectionNo;
    // A new section goes at the end of the file, with a header spelled as given. Adding it to the
    // index at that position is right, because no earlier section has this folded name.
    if (sectionIt == m_sectionIndex.cend()) {
        Section fresh;
        fresh.hasHeader = true;
        fresh.name = sectionName;
        fresh.header = QLatin1Char('[') + sectionName + QLatin1Char(']');
        m_sections.push_back(std::move(fresh));
        sectionNo = qsizetype(m_sections.size()) - 1;
        m_sectionIndex.insert(fold(sectionName), sectionNo);
    } else {
        sectionNo = *sectionIt;
    }
    Section& s = m_sections[sectionNo];

    const qsizetype existing = s.find(keyName);
    if (existing >= 0) {
        Entry& entry = s.entries[existing];
        // The whole line is rebuilt from the stored key, so the spacing around '=' is lost. Only
        // the first duplicate changes, and it is the one reads return.
        entry.line = entry.key + QLatin1Char('=') + text;
        entry.valueStart = entry.key.size() + 1;
        return;
    }

    Entry entry;
    entry.isValue = true;
    entry.key = keyName;
    entry.line = keyName + QLatin1Char('=') + text;
    entry.valueStart = keyName.size() + 1;
    // After the last non-blank line of the section, so blank lines that part it from the next
    // section stay where they are.
    qsizetype at = qsizetype(s.entries.size());
    // Example: entries [a=1, blank, blank] stop the walk at 1, so the new line goes between a=1
    // and the blanks. A comment line is not blank and stops the walk.
    while (at > 0 && !s.entries[at - 1].isValue && isBlankLine(s.entries[at - 1].line))
        --at;
    s.entries.insert(s.entries.begin() + at, std::move(entry));
}

void IniFile::writeInteger(const QString& section, const QString& key, qint64 value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return findEntry(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (qsizetype i = 1; i < qsizetype(m_sections.size()); ++i)
        if (m_sectionIndex.value(fold(m_sections[i].name), -1) == i)
            names.append(m_sections[i].name);
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    const Section* s = findSection(section);
    if (!s)
        return names;
    QSet<QString> seen;
    for (const Entry& entry : s->entries)
        if (entry.isValue && !seen.contains(fold(entry.key))) {
            seen.insert(fold(entry.key));
            names.append(entry.key);
        }
    return names;
}

void IniFile::eraseSection(const QString& section)
{
    const QString name = fold(section);
    if (!m_sectionIndex.contains(name))
        return;
    // Every section of that name goes, not only the indexed one. Walking backwards keeps the
    // indices still to visit valid, and the index is rebuilt because positions have moved.
    for (qsizetype i = qsizetype(m_sections.size()) - 1; i >= 1; --i)
        if (fold(m_sections[i].name) == name)
            m_sections.erase(m_sections.begin() + i);
    reindexSections();
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    const auto sectionIt = m_sectionIndex.constFind(fold(section));
    if (sectionIt == m_sectionIndex.cend())
        return;
    // Only the first section of that name, the one reads use, loses the key; later sections with
    // the same name keep theirs.
    Section& s = m_sections[*sectionIt];
    const QString name = key.trimmed();
    // Every duplicate goes, so a later spelling of the key does not surface in its place.
    std::erase_if(s.entries, [&name](const Entry& e) {
        return e.isValue && e.key.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const Section& section : m_sections) {
        // Section 0 has no header, so the lines before the first section come out first,
        // unchanged.
        if (section.hasHeader)
            text += section.header + QLatin1String("\r\n");
        for (const Entry& entry : section.entries)
            text += entry.line + QLatin1String("\r\n");
    }
    return text.toUtf8();
}

bool IniFile::save() const
{
    // A default-made or fromBytes object has no path and never saves.
    if (m_path.isEmpty() || m_unreadable)
        return false;
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so any early
    // return leaves the old file as it was. The permissions are set on the file that commit puts
    // in place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace vl
