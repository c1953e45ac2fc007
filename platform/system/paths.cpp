/*
 * Resolves where the program keeps its settings and data and where its executable lives. The
 * settings and data folders each try a program-specific environment variable first, then an XDG
 * variable, then a folder below home, and only the XDG and home choices get "/velora" added. The
 * executable's path comes from /proc/self/exe, else from the application object. Its folder falls
 * back to the current folder.
 */
#include "platform/system/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vl {

namespace {

// An XDG base folder: the variable's value when it is an absolute path, else the fallback
// below the home folder (relative values are ignored, as the XDG rules ask).
QString xdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // An XDG_CONFIG_HOME of "cfg" is relative, so it gives ~/.config instead.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackBelowHome);
}

} // namespace

QString configFolder()
{
    const QString own = qEnvironmentVariable("VELORA_CONFIG_DIR");
    if (!own.isEmpty())
        return QDir::cleanPath(QDir(own).absolutePath());
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/velora");
}

QString configFilePath(const QString& name)
{
    return QDir(configFolder()).filePath(name);
}

QString dataFolder()
{
    const QString own = qEnvironmentVariable("VELORA_DATA_DIR");
    if (!own.isEmpty())
        return QDir::cleanPath(QDir(own).absolutePath());
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/velora");
}

QString programFilePath()
{
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!target.isEmpty())
        return target;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return {};
}

QString programFolder()
{
    const QString file = programFilePath();
    if (file.isEmpty())
        return QDir::currentPath();
    return QFileInfo(file).absolutePath();
}

bool isSinglePathComponent(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // The test below 0x20 also catches NUL, and 0x7f is DEL.
        if (c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

} // namespace vl
