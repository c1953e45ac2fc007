#pragma once

#include <ostream>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Failure messages show texts as text, not as arrays of 16-bit units.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *os << (i ? ", " : "") << '"' << texts.at(i).toStdString() << '"';
    *os << '}';
}
// A place on the screen as "left,top widthxheight".
inline void PrintTo(const QRect& place, std::ostream* os)
{
    *os << place.left() << ',' << place.top() << ' ' << place.width() << 'x' << place.height();
}

namespace vltest {

// A fresh folder for one test, removed afterwards.
class TempDir
{
public:
    TempDir() : m_dir() { m_dir.setAutoRemove(true); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Writes bytes to a file, creating folders on the way; returns false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);
// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);

} // namespace vltest
