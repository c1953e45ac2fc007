#pragma once

#include <QString>
#include <QStringList>

class TGlobalSettings;

// The most-recently-used questionnaire files of the File menu, newest first, at most five;
// the main window renders them as the menu's entries after the Exit item.
class TMruList
{
public:
    static constexpr int MaxEntries = 5;

    // The questionnaire file paths, exactly as they were opened, newest first.
    const QStringList& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Puts the path at the top unless the list already holds it (compared without regard to
    // letter case; an entry already present is not moved); the oldest entry beyond five drops
    // out. Not governed by useMRU. True when the list changed.
    bool add(const QString& path);
    // The list as the settings hold it at start: nothing when useMRU is off or MRU0 is empty,
    // otherwise the non-empty texts of MRU0..MRU4 in order.
    void build(const TGlobalSettings& settings);
    // At exit, when useMRU is on: the entries into MRU0..MRU4 (the rest emptied) and the list
    // emptied; with useMRU off the settings keep the texts read at start.
    void store(TGlobalSettings& settings);
    // The options dialog's "Delete the current MRU List".
    void clear() { m_entries.clear(); }

    // A menu caption that shows the path as it is: every "&" doubled so none becomes a mnemonic.
    static QString menuCaption(const QString& path);
    // "Open the Questionnaire " and the file name part of the path in double quotes.
    static QString menuHint(const QString& path);

private:
    QStringList m_entries;
};
