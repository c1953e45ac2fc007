/*
 * File helpers for tests: a write creates any missing parent folders and counts a short write as
 * failure, and a read gives empty bytes when the file cannot be opened.
 */
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vltest {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace vltest
