#pragma once

#include <QString>
#include <QTemporaryDir>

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
