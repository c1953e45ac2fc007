/*
 * Keeps the recent-file list between start and exit: build fills it from the settings' MRU texts,
 * add puts each newly opened path in front, and store writes it back and empties it, so store must
 * follow every add.
 */
#include "frame/model/VL_mru.h"

#include <QFileInfo>

#include "frame/model/VL_settings.h"

bool TMruList::add(const QString& path)
{
    // File names differ by letter case on this system, so only the exact path is a duplicate.
    if (m_entries.contains(path))
        return false;
    m_entries.prepend(path);
    // Only the newest MaxEntries paths stay; a sixth distinct path pushes out the entry at the
    // end.
    while (m_entries.size() > MaxEntries)
        m_entries.removeLast();
    return true;
}

void TMruList::build(const TGlobalSettings& settings)
{
    m_entries.clear();
    // An empty first text counts as an empty list, even when later texts hold paths.
    if (!settings.useMRU || settings.MRU[0].isEmpty())
        return;
    for (const QString& text : settings.MRU) {
        if (!text.isEmpty())
            m_entries << text;
    }
}

void TMruList::store(TGlobalSettings& settings)
{
    if (!settings.useMRU)
        return;
    for (int i = 0; i < MaxEntries; ++i)
        settings.MRU[static_cast<size_t>(i)] = m_entries.value(i);
    m_entries.clear();
}

QString TMruList::menuCaption(const QString& path)
{
    QString caption = path;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
}

QString TMruList::menuHint(const QString& path)
{
    return QStringLiteral("Open the Questionnaire \"") + QFileInfo(path).fileName() + QStringLiteral("\"");
}
