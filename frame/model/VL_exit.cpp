/*
 * Finds the Velresp program in its folder and places a saved window rectangle on the screens: kept
 * as it was while its top left corner lies on a screen, otherwise shrunk to fit and clamped into
 * the available area of the screen nearest that corner.
 */
#include "frame/model/VL_exit.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>

QString VelrespProgramPath(const QString& folderVelresp)
{
    if (folderVelresp.isEmpty())
        return QString();
    // Only builds the path; VelrespAvailable checks the file.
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

namespace {

// The square of the distance from a point to the nearest point of a rectangle (0 inside it).
qint64 squaredDistance(const QPoint& point, const QRect& rect)
{
    const qint64 dx = point.x() < rect.left()    ? rect.left() - point.x()
                      : point.x() > rect.right() ? point.x() - rect.right()
                                                 : 0;
    const qint64 dy = point.y() < rect.top()      ? rect.top() - point.y()
                      : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                  : 0;
    // qint64 keeps the squares of large pixel distances from overflowing int.
    return dx * dx + dy * dy;
}

} // namespace

QRect WindowRectOnScreens(const QRect& saved, const QList<ScreenArea>& screens)
{
    const QPoint corner = saved.topLeft();
    const ScreenArea* nearest = nullptr;
    for (const ScreenArea& screen : screens) {
        if (screen.geometry.contains(corner))
            return saved;
        // The strict comparison keeps the first of equally near screens.
        if (!nearest || squaredDistance(corner, screen.geometry) < squaredDistance(corner, nearest->geometry))
            nearest = &screen;
    }
    if (!nearest || nearest->available.isEmpty())
        return saved;
    const QRect area = nearest->available;
    QRect placed(corner,
                 QSize(std::min(saved.width(), area.width()), std::min(saved.height(), area.height())));
    // The width is already no larger than the area's, so the bounds never cross; area 0..1919 and
    // width 800 allow lefts 0..1120.
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() - placed.height() + 1));
    return placed;
}
