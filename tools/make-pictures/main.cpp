// Draws the product and maker logos, the splash and dialog pictures, the two cursors, the
// tool-bar icons and the tab pictures of Velora. Every picture is drawn here from shapes and
// the DejaVu fonts, so the program carries no picture of foreign origin.
#include <cmath>
#include <functional>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

namespace {

// The palette shared by the logos, splash pictures, cursors and icons; only a few light blue tints
// are written inline where they are used.
const QColor kNavy(0x1f, 0x2a, 0x6b);
const QColor kTeal(0x1b, 0x8a, 0x8f);
const QColor kGold(0xf2, 0xb1, 0x34);
const QColor kCream(0xfb, 0xf6, 0xe6);
const QColor kRed(0xc8, 0x32, 0x32);
const QColor kGreen(0x2f, 0x9a, 0x4a);
const QColor kGrey(0x6b, 0x72, 0x80);

// The output folder, set from the first argument in main before any picture is saved; every saved
// name is joined onto it, so "icons/…" names land in the subfolder that main creates.
QString g_out;

// With a null format, QImage picks the file type from the name's suffix, so .jpg names are written
// as JPEG and .png names as PNG. Any failed write stops the whole run through qFatal.
void save(const QImage& image, const QString& name, int quality = 92)
{
    const QString path = QDir(g_out).filePath(name);
    if (!image.save(path, nullptr, quality))
        qFatal("cannot write %s", qPrintable(path));
}

// Sizes are in pixels rather than points, so text takes the same room in a picture whatever the
// screen's resolution; text is bold unless asked otherwise.
QFont font(int pixelSize, bool bold = true, const QString& family = QStringLiteral("DejaVu Sans"))
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A question mark built from a stroked arc and a dot: the product's motif.
void drawQuestionMark(QPainter& p, const QRectF& box, const QColor& color, qreal weight)
{
    // Every coordinate below is a fraction of the box, so the same mark serves any size, from a
    // 12-unit icon glyph to the 120-pixel emblem.
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath hook;
    const QRectF arc(box.left() + w * 0.22, box.top() + h * 0.08, w * 0.56, h * 0.44);
    // Qt measures angles counter-clockwise from three o'clock. The hook starts at 160° on the left
    // of the ellipse and sweeps 250° clockwise over the top, ending at 270°, the ellipse's bottom.
    // That point is x = 0.22w + 0.28w = 0.5w and y = 0.08h + 0.44h = 0.52h.
    hook.arcMoveTo(arc, 160);
    hook.arcTo(arc, 160, -250);
    // From the arc's end at 0.52h, a curve whose control point lies straight below it draws the
    // stem down to 0.68h.
    hook.quadTo(QPointF(box.left() + w * 0.5, box.top() + h * 0.56),
                QPointF(box.left() + w * 0.5, box.top() + h * 0.68));
    QPen pen(color, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The dot's radius is three quarters of the stroke width, so the dot is 1.5 strokes across; it
    // sits at 0.86h, clear of the stem's end at 0.68h.
    const qreal r = weight * 0.75;
    p.drawEllipse(QPointF(box.left() + w * 0.5, box.top() + h * 0.86), r, r);
}

// The emblem: a navy disc with a gold ring, a white question mark and three small check lines.
void drawEmblem(QPainter& p, const QRectF& box)
{
    // The gradient's centre is moved up by 20% and left by 15% of the box, and its radius is 0.7
    // of the width, so the lighter navy falls on the upper left.
    QRadialGradient g(box.center() - QPointF(box.width() * 0.15, box.height() * 0.2), box.width() * 0.7);
    g.setColorAt(0, kNavy.lighter(150));
    g.setColorAt(1, kNavy);
    p.setPen(QPen(kGold, box.width() * 0.05));
    p.setBrush(g);
    // The pen is 5% of the width and centred on the outline, so half of it reaches 2.5% outward;
    // the 4% inset keeps the whole gold ring inside the box.
    const qreal inset = box.width() * 0.04;
    p.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    // The mark's box is 12% in from the left, top and right and 10% in from the bottom, and its
    // stroke is 11% of the emblem's width.
    drawQuestionMark(
        p, box.adjusted(box.width() * 0.12, box.height() * 0.12, -box.width() * 0.12, -box.height() * 0.1),
        Qt::white, box.width() * 0.11);
}

// Images start in premultiplied ARGB for painting. Callers convert them before saving: to RGB32
// for JPEG, which has no alpha, or to ARGB32 for the PNG icons.
QImage canvas(int w, int h, const QColor& fill)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void productLogo()
{
    // The emblem fills the 80-pixel height with a 6-pixel margin (6 to 74), and the name's box
    // starts at 82, just right of it.
    QImage image = canvas(240, 80, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawEmblem(p, QRectF(6, 6, 68, 68));
    p.setPen(kNavy);
    p.setFont(font(38));
    p.drawText(QRectF(82, 0, 158, 62), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velora"));
    p.setPen(kTeal);
    p.setFont(font(11, false));
    // The tagline's box begins at 52, inside the bottom of the name's box (0 to 62), so the
    // tagline sits close under the centred name.
    p.drawText(QRectF(84, 52, 156, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("surveys & questionnaires"));
    p.end();
    save(image.convertToFormat(QImage::Format_RGB32), QStringLiteral("velora-logo.jpg"));
}

// The maker's mark: a teal diamond with a white K.
void drawKorvaneMark(QPainter& p, const QRectF& box)
{
    // The four corners are the midpoints of the box's sides, so the diamond touches the box at
    // each side's centre.
    QPainterPath diamond;
    diamond.moveTo(box.center().x(), box.top());
    diamond.lineTo(box.right(), box.center().y());
    diamond.lineTo(box.center().x(), box.bottom());
    diamond.lineTo(box.left(), box.center().y());
    diamond.closeSubpath();
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, kTeal.lighter(130));
    g.setColorAt(1, kTeal.darker(140));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(diamond);
    p.setPen(Qt::white);
    // The letter's pixel size is half the box height, so it is 32 for the 64-pixel mark of the
    // maker logo and 24 for the 48-pixel mark of the banner.
    p.setFont(font(int(box.height() * 0.5)));
    p.drawText(box, Qt::AlignCenter, QStringLiteral("K"));
}

void makerLogo()
{
    QImage image = canvas(240, 80, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawKorvaneMark(p, QRectF(8, 8, 64, 64));
    p.setPen(kTeal.darker(130));
    p.setFont(font(31));
    p.drawText(QRectF(78, 0, 162, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Korvane"));
    p.end();
    save(image.convertToFormat(QImage::Format_RGB32), QStringLiteral("korvane-logo.jpg"));
}

// Each painter lives in its own block, so painting has ended before its image is converted and
// saved.
void splashPictures()
{
    // The banner at the bottom right of the splash screen.
    QImage banner = canvas(300, 64, Qt::white);
    {
        QPainter p(&banner);
        p.setRenderHint(QPainter::Antialiasing);
        // The horizontal gradient runs from white at the left edge to full teal at the right,
        // where the mark sits from x 228 to 276.
        QLinearGradient g(0, 0, 300, 0);
        g.setColorAt(0, Qt::white);
        g.setColorAt(0.35, kTeal.lighter(170));
        g.setColorAt(1, kTeal);
        p.fillRect(banner.rect(), g);
        drawKorvaneMark(p, QRectF(228, 8, 48, 48));
        p.setPen(kNavy);
        p.setFont(font(26));
        // The name is right-aligned in a box ending at 220, so it stops 8 pixels short of the mark
        // at 228.
        p.drawText(QRectF(40, 0, 180, 64), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Korvane"));
    }
    save(banner.convertToFormat(QImage::Format_RGB32), QStringLiteral("splash-banner.jpg"));

    // The picture at the top right: a questionnaire sheet with ticked boxes and a bar chart.
    QImage sheet = canvas(180, 120, kCream);
    {
        QPainter p(&sheet);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kGrey, 1.5));
        p.setBrush(Qt::white);
        // The sheet is an 88 by 100 rounded card on the left half; its four rows start at y 22 and
        // are 22 pixels apart.
        p.drawRoundedRect(QRectF(12, 10, 88, 100), 4, 4);
        for (int i = 0; i < 4; ++i) {
            const qreal y = 22 + i * 22;
            p.setPen(QPen(kNavy, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(20, y, 10, 10));
            // The third row (i == 2) is left unticked, so the sheet shows one empty box.
            if (i != 2) {
                p.setPen(QPen(kGreen, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                // The tick starts inside the box and its last point is 2 pixels above the box's
                // top, so the check mark reaches out of its box.
                p.drawPolyline(QVector<QPointF>{{21, y + 5}, {25, y + 9}, {32, y - 2}});
            }
            p.setPen(QPen(kGrey, 2));
            // Each row's line ends 6 pixels earlier than the one above it: at 90, 84, 78 and 72.
            p.drawLine(QPointF(38, y + 5), QPointF(90 - i * 6, y + 5));
        }
        const int heights[] = {40, 70, 55, 85};
        const QColor colors[] = {kTeal, kNavy, kGold, kRed};
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(colors[i]);
            // Every bar stands on y 110, the bottom edge of the card. The bar of height 85 reaches
            // up to 25, and the last bar starts at 158 and ends at 170, inside the 180-pixel
            // width.
            p.drawRect(QRectF(110 + i * 16, 110 - heights[i], 12, heights[i]));
        }
    }
    save(sheet.convertToFormat(QImage::Format_RGB32), QStringLiteral("splash-sheet.jpg"));
}

void questionMarkPicture()
{
    QImage image = canvas(96, 96, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 96, 96);
    g.setColorAt(0, kGold.lighter(120));
    g.setColorAt(1, kGold.darker(115));
    p.fillRect(image.rect(), g);
    // The mark's box leaves 14 pixels at the sides and 8 at the top and bottom of the 96-pixel
    // square, with an 11-pixel stroke.
    drawQuestionMark(p, QRectF(14, 8, 68, 84), kNavy, 11);
    p.end();
    save(image.convertToFormat(QImage::Format_RGB32), QStringLiteral("questionmark.jpg"));
}

void aboutPictures()
{
    QImage image = canvas(128, 128, Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Both pictures for the about dialog are 128-pixel squares: the emblem here with a 4-pixel
        // margin, and the maker's mark below with 8.
        drawEmblem(p, QRectF(4, 4, 120, 120));
    }
    save(image.convertToFormat(QImage::Format_RGB32), QStringLiteral("about-velora.jpg"));

    QImage maker = canvas(128, 128, Qt::white);
    {
        QPainter p(&maker);
        p.setRenderHint(QPainter::Antialiasing);
        drawKorvaneMark(p, QRectF(8, 8, 112, 112));
    }
    save(maker.convertToFormat(QImage::Format_RGB32), QStringLiteral("about-korvane.jpg"));
}

// The picture panel of the question-file and answer-file dialogs: a tall strip of stacked cards.
void dialogPicture()
{
    QImage image = canvas(120, 320, kNavy);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 320);
    g.setColorAt(0, kNavy.lighter(140));
    g.setColorAt(1, kNavy.darker(130));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 3; ++i) {
        // Each card lies 8 pixels right of and 14 pixels below the one before. The last card,
        // drawn on top, is white; the two under it are cream darkened by 105 and 110.
        const QRectF card(18 + i * 8, 40 + i * 14, 70, 90);
        p.setPen(QPen(kGrey, 1));
        p.setBrush(i == 2 ? Qt::white : kCream.darker(105 + i * 5));
        p.drawRoundedRect(card, 4, 4);
    }
    p.setPen(QPen(kGrey, 2));
    // The four lines fall on the top card, which spans x 34 to 104 and y 68 to 158; they run from
    // x 44 to 96 at y 88, 102, 116 and 130.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(44, 88 + i * 14), QPointF(96, 88 + i * 14));
    // The emblem sits below the cards from y 200 to 268, and the name is centred in the band from
    // 276 to 306 under it.
    drawEmblem(p, QRectF(26, 200, 68, 68));
    p.setPen(Qt::white);
    p.setFont(font(15));
    p.drawText(QRectF(0, 276, 120, 30), Qt::AlignCenter, QStringLiteral("Velora"));
    p.end();
    save(image.convertToFormat(QImage::Format_RGB32), QStringLiteral("dialog-files.jpg"));
}

// An arrow pointer with its tip at (1,1), the cursor's hot spot.
void drawPointer(QPainter& p)
{
    // The outline is in pixels of the 32-pixel cursor image; putting the tip at (1,1) leaves one
    // pixel of room, so the 1-pixel black outline is not cut at the edge.
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 19);
    arrow.lineTo(6, 14);
    arrow.lineTo(9, 21);
    arrow.lineTo(12, 20);
    arrow.lineTo(9, 13);
    arrow.lineTo(15, 13);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

void cursors()
{
    // The cursors are drawn directly in ARGB32 on a transparent fill and saved as PNG, so
    // everything outside the pointer and badge stays transparent.
    QImage info(32, 32, QImage::Format_ARGB32);
    info.fill(Qt::transparent);
    {
        QPainter p(&info);
        p.setRenderHint(QPainter::Antialiasing);
        drawPointer(p);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(QColor(0x20, 0x60, 0xc0));
        // The badge fills the lower right quarter, from 15 to 31, and overlaps the pointer's tail.
        p.drawEllipse(QRectF(15, 15, 16, 16));
        p.setPen(Qt::white);
        p.setFont(font(12, true, QStringLiteral("DejaVu Serif")));
        p.drawText(QRectF(15, 15, 16, 16), Qt::AlignCenter, QStringLiteral("i"));
    }
    save(info, QStringLiteral("cursor-information.png"));

    QImage del(32, 32, QImage::Format_ARGB32);
    del.fill(Qt::transparent);
    {
        QPainter p(&del);
        p.setRenderHint(QPainter::Antialiasing);
        drawPointer(p);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(kRed);
        p.drawEllipse(QRectF(15, 15, 16, 16));
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        // The two strokes cross at the badge's centre (23,23) and run 3.5 pixels each way, forming
        // an X inside the red disc.
        p.drawLine(QPointF(19.5, 19.5), QPointF(26.5, 26.5));
        p.drawLine(QPointF(26.5, 19.5), QPointF(19.5, 26.5));
    }
    save(del, QStringLiteral("cursor-delete.png"));
}

// Icons are drawn on a 24-unit grid and scaled, so both sizes share one design.
using Glyph = std::function<void(QPainter&)>;

// Every icon stroke has round caps and joins; the default width of 2 is in units of the 24-unit
// grid, so it becomes 1.33 pixels at 16 and 2.67 at 32.
QPen line(const QColor& c, qreal w = 2.0)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with its top right corner cut off 4 units each way. The default box runs from 5 to 19
// across and 2.5 to 21.5 down, centred in the grid.
void page(QPainter& p, const QRectF& r = QRectF(5, 2.5, 14, 19))
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(line(kGrey, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

void textLines(QPainter& p, qreal x0, qreal x1, qreal y0, int count, const QColor& c = kGrey)
{
    p.setPen(line(c, 1.2));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(x0, y0 + i * 3), QPointF(x1, y0 + i * 3));
}

// A folder outline whose tab rises from x 2 to 9 on the upper left; the outline is drawn darker
// than the fill.
void folderShape(QPainter& p, const QColor& c = kGold)
{
    QPainterPath path;
    path.moveTo(2, 6);
    path.lineTo(9, 6);
    path.lineTo(11, 8);
    path.lineTo(22, 8);
    path.lineTo(22, 20);
    path.lineTo(2, 20);
    path.closeSubpath();
    p.setPen(line(c.darker(150), 1.2));
    p.setBrush(c);
    p.drawPath(path);
}

// The arrowhead is built from the unit vector u along the shaft and its normal n. Both barbs are 5
// units back from the tip and 4 units to either side. For (10,12) to (22,12), u is (1,0) and n is
// (0,1), so the barbs are (17,16) and (17,8).
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal w = 2.4)
{
    p.setPen(line(c, w));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const QPointF a = to - u * 5 + n * 4;
    const QPointF b = to - u * 5 - n * 4;
    p.drawPolyline(QVector<QPointF>{a, to, b});
}

// A green disc of radius 5 with a white plus whose arms reach 2.8 units from its centre.
void plusBadge(QPainter& p, QPointF c, const QColor& color = kGreen)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, 5, 5);
    p.setPen(line(Qt::white, 1.8));
    p.drawLine(c + QPointF(-2.8, 0), c + QPointF(2.8, 0));
    p.drawLine(c + QPointF(0, -2.8), c + QPointF(0, 2.8));
}

// Two strokes crossing at c, each reaching r units from it along both diagonals.
void crossMark(QPainter& p, QPointF c, qreal r, const QColor& color = kRed, qreal w = 2.6)
{
    p.setPen(line(color, w));
    p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    p.drawLine(c + QPointF(r, -r), c + QPointF(-r, r));
}

void questionGlyph(QPainter& p, const QRectF& box, const QColor& c = kNavy)
{
    drawQuestionMark(p, box, c, box.width() * 0.16);
}

// Three shapes stacked top to bottom: the sheet going in, the grey body, and the sheet coming out,
// drawn last over the body's lower part.
void printer(QPainter& p)
{
    p.setPen(line(kGrey.darker(130), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 3, 10, 7));
    p.setBrush(kGrey.lighter(140));
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 14, 10, 7));
}

// The handle starts 0.7 r along the diagonal, about on the rim at 45°, and runs 5 units further
// outward, down and to the right.
void magnifier(QPainter& p, QPointF c, qreal r)
{
    p.setPen(line(kNavy, 2.2));
    p.setBrush(QColor(0xd8, 0xee, 0xf8));
    p.drawEllipse(c, r, r);
    p.setPen(line(kNavy, 3));
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 0.7 + 5, r * 0.7 + 5));
}

// Pairs of a file name and a drawing on the 24-unit grid, built once on the first call. drawIcons
// saves each one as icons/<name>-<size>.png, in the list's order.
const std::vector<std::pair<QString, Glyph>>& icons()
{
    static const std::vector<std::pair<QString, Glyph>> list = {
        {QStringLiteral("new"),
         [](QPainter& p) {
             page(p);
             plusBadge(p, {17, 17});
         }},
        {QStringLiteral("open"),
         [](QPainter& p) {
             folderShape(p);
             QPainterPath flap;
             flap.moveTo(5, 11);
             flap.lineTo(23, 11);
             flap.lineTo(20, 20);
             flap.lineTo(2, 20);
             flap.closeSubpath();
             p.setPen(line(kGold.darker(150), 1.2));
             p.setBrush(kGold.lighter(125));
             p.drawPath(flap);
         }},
        {QStringLiteral("questions"),
         [](QPainter& p) {
             page(p);
             questionGlyph(p, QRectF(6, 5, 12, 15));
         }},
        {QStringLiteral("answers"),
         [](QPainter& p) {
             page(p);
             for (int i = 0; i < 3; ++i) {
                 p.setPen(line(kNavy, 1.2));
                 p.setBrush(Qt::NoBrush);
                 p.drawRect(QRectF(7, 6 + i * 5, 3, 3));
                 p.setPen(line(kGrey, 1.2));
                 p.drawLine(QPointF(12, 7.5 + i * 5), QPointF(17, 7.5 + i * 5));
             }
             p.setPen(line(kGreen, 1.6));
             p.drawPolyline(QVector<QPointF>{{7, 7}, {8.5, 9}, {11, 5}});
         }},
        {QStringLiteral("options"),
         [](QPainter& p) {
             p.setPen(line(kGrey.darker(120), 3));
             for (int i = 0; i < 8; ++i) {
                 // Eight spokes 45° apart, each from radius 6 to 10, make the cog's teeth; the
                 // disc of radius 7 drawn after them covers their inner ends.
                 const qreal a = i * M_PI / 4;
                 p.drawLine(QPointF(12 + 6 * std::cos(a), 12 + 6 * std::sin(a)),
                            QPointF(12 + 10 * std::cos(a), 12 + 10 * std::sin(a)));
             }
             p.setPen(line(kGrey.darker(120), 1.2));
             p.setBrush(kGrey.lighter(150));
             p.drawEllipse(QPointF(12, 12), 7, 7);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(12, 12), 3, 3);
         }},
        {QStringLiteral("analyse"),
         [](QPainter& p) {
             const int h[] = {7, 12, 9, 16};
             const QColor c[] = {kTeal, kNavy, kGold, kRed};
             for (int i = 0; i < 4; ++i) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(c[i]);
                 // Every bar stands on y 21, just above the base line at 21.5; the tallest, 16
                 // high, starts at y 5.
                 p.drawRect(QRectF(3 + i * 5, 21 - h[i], 4, h[i]));
             }
             p.setPen(line(kGrey.darker(130), 1.2));
             p.drawLine(QPointF(2, 21.5), QPointF(22, 21.5));
         }},
        {QStringLiteral("graphic"),
         [](QPainter& p) {
             p.setPen(line(kGrey.darker(130), 1));
             p.setBrush(kGold);
             // Qt gives pie angles in sixteenths of a degree. The gold slice covers 0° to 130°,
             // teal 130° to 270° and red 270° to 360°, together a whole circle.
             p.drawPie(QRectF(3, 3, 18, 18), 0, 16 * 130);
             p.setBrush(kTeal);
             p.drawPie(QRectF(3, 3, 18, 18), 16 * 130, 16 * 140);
             p.setBrush(kRed);
             p.drawPie(QRectF(3, 3, 18, 18), 16 * 270, 16 * 90);
         }},
        {QStringLiteral("help"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x20, 0x60, 0xc0));
             p.drawEllipse(QRectF(2, 2, 20, 20));
             questionGlyph(p, QRectF(6, 4, 12, 16), Qt::white);
         }},
        {QStringLiteral("about"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kTeal);
             p.drawEllipse(QRectF(2, 2, 20, 20));
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(12, 7), 1.8, 1.8);
             p.drawRoundedRect(QRectF(10.5, 10, 3, 9), 1, 1);
         }},
        {QStringLiteral("exit"),
         [](QPainter& p) {
             p.setPen(line(kGrey.darker(130), 1.2));
             p.setBrush(QColor(0xc9, 0x9a, 0x6a));
             p.drawRect(QRectF(4, 3, 10, 18));
             arrow(p, {10, 12}, {22, 12}, kRed);
         }},
        {QStringLiteral("close"),
         [](QPainter& p) {
             page(p);
             crossMark(p, {16, 16}, 4);
         }},
        {QStringLiteral("save"),
         [](QPainter& p) {
             p.setPen(line(kNavy.darker(120), 1.2));
             p.setBrush(kNavy);
             p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(6, 3, 12, 7));
             p.setBrush(kGrey.lighter(150));
             p.drawRect(QRectF(7, 14, 10, 7));
         }},
        {QStringLiteral("ignore"),
         [](QPainter& p) {
             page(p);
             p.setPen(line(kGold.darker(130), 2.2));
             p.setBrush(Qt::NoBrush);
             // The arc starts at the top (90°) and sweeps 270° counter-clockwise to the right
             // side, leaving the top right quarter open.
             p.drawArc(QRectF(8, 8, 10, 10), 16 * 90, 16 * 270);
             // The arrow starts at (13,8), the arc's top point (the centre x of the 8 to 18 box at
             // its top edge), and points left, the way the arc sets off.
             arrow(p, {13, 8}, {9, 8}, kGold.darker(130), 2.2);
         }},
        {QStringLiteral("delete"),
         [](QPainter& p) {
             crossMark(p, {12, 12}, 7, kRed, 3.5);
         }},
        {QStringLiteral("import"),
         [](QPainter& p) {
             // The page is moved to the right, so the green arrow enters it from the left edge of
             // the grid.
             page(p, QRectF(9, 2.5, 13, 19));
             arrow(p, {1, 12}, {14, 12}, kGreen);
         }},
        {QStringLiteral("export"),
         [](QPainter& p) {
             // The mirror of the import icon: the page is on the left and the teal arrow leaves it
             // to the right.
             page(p, QRectF(2, 2.5, 13, 19));
             arrow(p, {9, 12}, {22, 12}, kTeal);
         }},
        {QStringLiteral("print-questions"),
         [](QPainter& p) {
             printer(p);
             questionGlyph(p, QRectF(14, 0, 10, 12), kNavy);
         }},
        {QStringLiteral("print-questionnaire"),
         [](QPainter& p) {
             printer(p);
             textLines(p, 9, 15, 16.5, 2, kNavy);
         }},
        {QStringLiteral("response-interface"),
         [](QPainter& p) {
             p.setPen(line(kNavy, 1.5));
             p.setBrush(QColor(0xd8, 0xee, 0xf8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(8, 3, 8, 18));
             p.drawLine(QPointF(3, 12), QPointF(21, 12));
         }},
        {QStringLiteral("add-responses"),
         [](QPainter& p) {
             page(p);
             textLines(p, 7, 16, 7, 3);
             plusBadge(p, {17, 17});
         }},
        {QStringLiteral("read-responses"),
         [](QPainter& p) {
             page(p, QRectF(10, 2.5, 12, 19));
             textLines(p, 12, 19, 8, 3);
             // The arrow starts inside the page on the right and points out of it to the left.
             arrow(p, {11, 16}, {1, 16}, kGreen);
         }},
        {QStringLiteral("browse"),
         [](QPainter& p) {
             p.setPen(line(kGrey, 1));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(2, 4, 20, 16));
             for (int i = 1; i < 4; ++i)
                 p.drawLine(QPointF(2, 4 + i * 4), QPointF(22, 4 + i * 4));
             p.drawLine(QPointF(9, 4), QPointF(9, 20));
             p.setPen(Qt::NoPen);
             // A blue band with alpha 120 over the second row (y 8 to 12), so the grid lines show
             // through it as a selected row.
             p.setBrush(QColor(0x30, 0x70, 0xd0, 120));
             p.drawRect(QRectF(2, 8, 20, 4));
         }},
        {QStringLiteral("investigate"),
         [](QPainter& p) {
             page(p);
             textLines(p, 7, 16, 6, 3);
             magnifier(p, {11, 13}, 5);
         }},
        {QStringLiteral("folder"), [](QPainter& p) { folderShape(p); }},
        {QStringLiteral("up"),
         [](QPainter& p) {
             arrow(p, {12, 21}, {12, 3}, kNavy, 3);
         }},
        {QStringLiteral("down"),
         [](QPainter& p) {
             arrow(p, {12, 3}, {12, 21}, kNavy, 3);
         }},
        {QStringLiteral("print"), [](QPainter& p) { printer(p); }},
        {QStringLiteral("font"),
         [](QPainter& p) {
             p.setPen(kNavy);
             p.setFont(font(17, true, QStringLiteral("DejaVu Serif")));
             // The capital letter is centred in the left 16 units; the small letter's box starts
             // at 12, so the two letters overlap a little.
             p.drawText(QRectF(0, 0, 16, 22), Qt::AlignCenter, QStringLiteral("A"));
             p.setPen(kRed);
             p.setFont(font(12, false, QStringLiteral("DejaVu Serif")));
             p.drawText(QRectF(12, 6, 12, 16), Qt::AlignCenter, QStringLiteral("a"));
         }},
        {QStringLiteral("copy"),
         [](QPainter& p) {
             page(p, QRectF(2, 2, 12, 15));
             // The second page is drawn after the first, so its white fill covers the first page's
             // lower right corner.
             page(p, QRectF(10, 7, 12, 15));
         }},
        {QStringLiteral("edit"),
         [](QPainter& p) {
             page(p, QRectF(3, 2.5, 13, 19));
             textLines(p, 5, 13, 7, 3);
             p.setPen(line(kGold.darker(140), 1));
             p.setBrush(kGold);
             QPainterPath pencil;
             pencil.moveTo(20, 5);
             pencil.lineTo(23, 8);
             pencil.lineTo(12, 19);
             pencil.lineTo(8, 20);
             pencil.lineTo(9, 16);
             pencil.closeSubpath();
             p.drawPath(pencil);
         }},
        {QStringLiteral("insert"),
         [](QPainter& p) {
             textLines(p, 3, 21, 5, 1);
             textLines(p, 3, 21, 19, 1);
             arrow(p, {3, 12}, {14, 12}, kGreen);
             plusBadge(p, {18, 12});
         }},
        {QStringLiteral("view"),
         [](QPainter& p) {
             p.setPen(line(kNavy, 1.6));
             p.setBrush(Qt::white);
             QPainterPath eye;
             eye.moveTo(2, 12);
             eye.quadTo(12, 2, 22, 12);
             eye.quadTo(12, 22, 2, 12);
             p.drawPath(eye);
             p.setPen(Qt::NoPen);
             p.setBrush(kTeal);
             p.drawEllipse(QPointF(12, 12), 4, 4);
             p.setBrush(kNavy);
             p.drawEllipse(QPointF(12, 12), 1.8, 1.8);
         }},
        // Tab pictures
        {QStringLiteral("tab-sessions"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kTeal);
             p.drawEllipse(QRectF(4, 3, 7, 7));
             p.drawRoundedRect(QRectF(2, 11, 11, 9), 3, 3);
             p.setBrush(kNavy);
             p.drawEllipse(QRectF(13, 5, 7, 7));
             p.drawRoundedRect(QRectF(11, 13, 11, 9), 3, 3);
         }},
        {QStringLiteral("tab-questions"), [](QPainter& p) { questionGlyph(p, QRectF(4, 1, 16, 22)); }},
        {QStringLiteral("tab-context"),
         [](QPainter& p) {
             page(p);
             textLines(p, 7, 16, 7, 4);
         }},
        {QStringLiteral("tab-goal"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             // Filled discs of radius 10, 7.5, 5 and 2.5 are drawn from the largest down, each
             // over the last, so red and white rings alternate.
             const QColor ring[] = {kRed, Qt::white, kRed, Qt::white};
             for (int i = 0; i < 4; ++i) {
                 p.setBrush(ring[i]);
                 p.drawEllipse(QPointF(12, 12), 10 - i * 2.5, 10 - i * 2.5);
             }
             // A thin darker outline at radius 10 gives the outer red ring an edge.
             p.setPen(line(kRed.darker(150), 0.8));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(12, 12), 10, 10);
         }},
        {QStringLiteral("tab-owner"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kNavy);
             p.drawEllipse(QRectF(8, 2, 8, 8));
             p.drawRoundedRect(QRectF(4, 12, 16, 10), 4, 4);
         }},
        {QStringLiteral("tab-host"),
         [](QPainter& p) {
             p.setPen(line(kGrey.darker(130), 1));
             p.setBrush(kCream.darker(110));
             p.drawRect(QRectF(4, 6, 16, 16));
             p.setBrush(kRed);
             QPainterPath roof;
             roof.moveTo(2, 7);
             roof.lineTo(12, 1);
             roof.lineTo(22, 7);
             roof.closeSubpath();
             p.drawPath(roof);
             p.setBrush(QColor(0xd8, 0xee, 0xf8));
             // Four windows in a 2 by 2 grid, 7 units apart across and 6 apart down.
             for (int i = 0; i < 2; ++i)
                 for (int j = 0; j < 2; ++j)
                     p.drawRect(QRectF(6.5 + i * 7, 9 + j * 6, 4, 4));
         }},
    };
    return list;
}

void drawIcons()
{
    for (const auto& [name, glyph] : icons()) {
        for (int size : {16, 24, 32}) {
            // The 16-pixel size is made only for the tab pictures; every other icon gets just the
            // 24- and 32-pixel sizes.
            if (size == 16 && !name.startsWith(QLatin1String("tab-")))
                continue;
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            // Scales the 24-unit grid to the image size: at 32 the factor is 1.333, so the grid's
            // centre at 12 lands on pixel 16.
            p.scale(size / 24.0, size / 24.0);
            glyph(p);
            p.end();
            // Converted from premultiplied to plain ARGB32 before saving as PNG, keeping the
            // transparent background.
            save(image.convertToFormat(QImage::Format_ARGB32),
                 QStringLiteral("icons/%1-%2.png").arg(name).arg(size));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The application object is created before any font or QPainter is used.
    QGuiApplication app(argc, argv);
    // Exits with code 2 when no output folder is given.
    if (argc < 2) {
        QTextStream(stderr) << "usage: make-pictures OUTPUT_FOLDER\n";
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates the output folder itself, and save never creates folders, so this must
    // run before the first picture is saved.
    QDir().mkpath(QDir(g_out).filePath(QStringLiteral("icons")));
    // Each function writes only its own files and none reads another's.
    productLogo();
    makerLogo();
    splashPictures();
    questionMarkPicture();
    aboutPictures();
    dialogPicture();
    cursors();
    drawIcons();
    return 0;
}
