/*
 * Loads the compiled-in pictures from the :/pictures resource tree and turns them into images,
 * icons and cursors. Each public function registers the resources first, so callers need no setup
 * order. veloraPicture resolves a bare name by trying .jpg, then .png. JPEG is decoded through
 * decodeJpeg and other formats through QImage. veloraIcon gathers the PNG sizes of one icon and
 * pairs each with a greyed copy from disabledPicture. veloraCursor maps its two ids to pictures
 * with a (1,1) hot spot.
 */
#include "resources/pictures.h"

#include <QDir>
#include <QFile>
#include <QPixmap>

#include "platform/gui/jpegimage.h"

namespace {

QString picturePath(const QString& name)
{
    return QStringLiteral(":/pictures/") + name;
}

QImage loadPicture(const QString& fileName)
{
    // Only plain names that sit directly in the pictures folder are served; a name with a slash or
    // a leading dot gives a null image.
    if (fileName.contains(QLatin1Char('/')) || fileName.startsWith(QLatin1Char('.')))
        return QImage();
    QFile file(picturePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray bytes = file.readAll();
    if (fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        return vl::decodeJpeg(bytes);
    QImage image;
    image.loadFromData(bytes);
    return image;
}

} // namespace

QImage veloraPicture(const QString& name)
{
    veloraInitResources();
    if (name.contains(QLatin1Char('.')))
        return loadPicture(name);
    // An extensionless name tries .jpg first, so when a .jpg and a .png share a name the JPEG
    // wins.
    for (const char* suffix : {".jpg", ".png"}) {
        QImage image = loadPicture(name + QLatin1String(suffix));
        if (!image.isNull())
            return image;
    }
    return QImage();
}

QStringList veloraIconNames()
{
    veloraInitResources();
    QStringList names;
    // Names come from the 24 pixel pictures first. Tab pictures found at 16 pixels are appended
    // unless already listed. Chopping 7 characters turns "tab-sessions-16.png" into
    // "tab-sessions".
    const QStringList files =
        QDir(QStringLiteral(":/pictures/icons")).entryList({QStringLiteral("*-24.png")});
    for (const QString& f : files)
        names << f.chopped(int(qstrlen("-24.png")));
    const QStringList tabs =
        QDir(QStringLiteral(":/pictures/icons")).entryList({QStringLiteral("tab-*-16.png")});
    for (const QString& f : tabs) {
        const QString name = f.chopped(int(qstrlen("-16.png")));
        if (!names.contains(name))
            names << name;
    }
    return names;
}

QIcon veloraIcon(const QString& name)
{
    veloraInitResources();
    // Refusing dots and slashes keeps the name to a file in the icons folder. Sizes without a file
    // are skipped, so a name with no file at all gives an empty icon.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('.')))
        return QIcon();
    QIcon icon;
    for (int size : {16, 24, 32}) {
        const QString path = QStringLiteral(":/pictures/icons/%1-%2.png").arg(name).arg(size);
        if (!QFile::exists(path))
            continue;
        const QImage image(path);
        icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(disabledPicture(image)), QIcon::Disabled);
    }
    return icon;
}

QImage disabledPicture(const QImage& picture)
{
    // Grey and faded, so an unavailable button reads as such in every style.
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Maps grey 0..255 onto 128..255 (black becomes 128, white stays 255) and keeps two
            // fifths of the alpha, so a fully opaque pixel ends at 102.
            const int level = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(level, level, level, qAlpha(line[x]) * 2 / 5);
        }
    }
    return grey;
}

QCursor veloraCursor(int id)
{
    // Both cursors are arrows whose tip, the hot spot, sits at (1,1).
    const char* name = nullptr;
    if (id == kCursorInformation)
        name = "cursor-information.png";
    else if (id == kCursorDelete)
        name = "cursor-delete.png";
    if (!name)
        return QCursor(Qt::ArrowCursor);
    const QImage image = veloraPicture(QLatin1String(name));
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(image), 1, 1);
}
