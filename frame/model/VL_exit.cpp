#include "frame/model/VL_exit.h"

#include <QDir>
#include <QFileInfo>

QString VelrespProgramPath(const QString& folderVelresp)
{
    if (folderVelresp.isEmpty())
        return QString();
    return QDir(folderVelresp).filePath(QStringLiteral("velresp"));
}

bool VelrespAvailable(const QString& folderVelresp)
{
    const QString path = VelrespProgramPath(folderVelresp);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}
