#pragma once

#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace vl {

// An INI profile file with the Windows profile-file semantics: case-insensitive section and key
// names, values read trimmed and unquoted, first of duplicate keys wins, and an existing file is
// updated in place so that comments, unknown keys and blank lines survive a write.
class IniFile
{
public:
    IniFile() = default; // empty, no path
    // Reads the file when it is a regular file of at most MaxTextFileBytes; anything else (missing,
    // unreadable, a pipe, a device, too large) reads as empty.
    explicit IniFile(const QString& path);
    static IniFile fromBytes(const QByteArray& bytes);

    QString path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Optional sign and decimal digits after trimming; anything else (or overflow) gives def.
    qint64 readInteger(const QString& section, const QString& key, qint64 def) const;
    // True when the stored value is an integer other than 0; def when it is no integer.
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, qint64 value);
    void writeBool(const QString& section, const QString& key, bool value); // "1" / "0"

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;                   // in file order, as spelled in the file
    QStringList keys(const QString& section) const; // first spelling of each key, file order
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    QByteArray toBytes() const; // CRLF lines, UTF-8
    // Writes the whole file at once and atomically, creating its folder; the file gets mode 0600.
    // False on any failure (no path, the file exists but could not be read, folder cannot be made,
    // write or rename failed).
    bool save() const;

private:
    struct Entry
    {
        bool isValue = false;     // a "key=value" line; otherwise a comment, blank or unknown line
        QString key;              // trimmed key of a value line
        QString line;             // the whole line as it stands in the file (without line end)
        qsizetype valueStart = 0; // where the raw value begins in line
    };
    struct Section
    {
        bool hasHeader = false; // false only for the lines before the first section
        QString name;           // trimmed name of a section
        QString header;         // the "[name]" line as it stands in the file
        std::vector<Entry> entries;
        // The first value line with that key, or -1. A scan: sections are short, and a hash per
        // section would make a file of many sections slow to read.
        qsizetype find(const QString& key) const;
    };

    void parse(const QByteArray& bytes);
    void reindexSections();
    const Section* findSection(const QString& name) const;
    const Entry* findEntry(const QString& section, const QString& key) const;

    QString m_path;
    bool m_unreadable = false;                // the file exists but could not be read: save() refuses
    std::vector<Section> m_sections;          // m_sections[0]: the lines before the first section
    QHash<QString, qsizetype> m_sectionIndex; // folded name -> first section with that name
};

} // namespace vl
