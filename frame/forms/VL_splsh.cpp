/*
 * Builds the start-up splash: a borderless, always-on-top window covered by a white raised panel
 * that carries pictures and shadowed labels at fixed positions, with the version line built from
 * the version settings. An event filter counts the panel's paints, and showPainted uses that count
 * to process events until the window is exposed and painted once, or a time-out runs out.
 */
#include "frame/forms/VL_splsh.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "frame/model/VL_settings.h"
#include "resources/pictures.h"

namespace {

// The picture is scaled to the given rectangle, so its own size does not decide how large it
// shows.
QLabel* pictureLabel(QWidget* parent, const char* name, const char* picture, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(QPixmap::fromImage(veloraPicture(QString::fromLatin1(picture))));
    label->setScaledContents(true);
    label->setGeometry(geometry);
    return label;
}

// Bold navy Tahoma text with a zero-blur grey shadow two pixels down and right, which gives a hard
// offset copy rather than a soft glow.
QLabel* shadowedLabel(QWidget* parent, const char* name, int pointSize, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Tahoma"), pointSize, QFont::Bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    auto* shadow = new QGraphicsDropShadowEffect(label);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(0);
    shadow->setColor(QColor(160, 160, 160));
    label->setGraphicsEffect(shadow);
    label->setGeometry(geometry);
    return label;
}

} // namespace

QString splashVersionText(const TVersionSettings& version)
{
    return QStringLiteral("Version ") + version.major + QLatin1Char('.') + version.minor + QLatin1Char('.') +
           version.release + QLatin1Char('.') + version.build;
}

TformSplash::TformSplash(const TVersionSettings& version, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("formSplash"));
    setFixedSize(449, 250);
    // Closing only hides the splash, so whoever holds the pointer keeps a live widget until it
    // deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    panelSplash = new QFrame(this);
    panelSplash->setObjectName(QStringLiteral("panelSplash"));
    panelSplash->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panelSplash->setLineWidth(2);
    // The fixed size is set first, so rect() here is the full 449 by 250 and the panel covers the
    // whole window.
    panelSplash->setGeometry(rect());
    panelSplash->setAutoFillBackground(true);
    // Without this filter m_paints would stay 0, and showPainted would wait for the whole
    // time-out.
    panelSplash->installEventFilter(this);
    QPalette palette = panelSplash->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panelSplash->setPalette(palette);

    imageVelora = pictureLabel(panelSplash, "imageVelora", "velora-logo", QRect(14, 12, 240, 80));
    imageSheet = pictureLabel(panelSplash, "imageSheet", "splash-sheet", QRect(300, 12, 135, 90));
    raizelabelVelora = shadowedLabel(panelSplash, "raizelabelVelora", 26, QRect(18, 100, 270, 50));
    raizelabelVelora->setText(QStringLiteral("Velora®"));
    raizelabelVersion = shadowedLabel(panelSplash, "raizelabelVersion", 10, QRect(22, 150, 270, 22));
    ImageKorvaneBanner =
        pictureLabel(panelSplash, "ImageKorvaneBanner", "splash-banner", QRect(137, 176, 300, 64));

    RzPanelQuestionMark = new QFrame(panelSplash);
    RzPanelQuestionMark->setObjectName(QStringLiteral("RzPanelQuestionMark"));
    RzPanelQuestionMark->setFrameStyle(QFrame::Box | QFrame::Plain);
    RzPanelQuestionMark->setLineWidth(2);
    RzPanelQuestionMark->setGeometry(18, 178, 62, 62);
    ImageQuestionMark =
        pictureLabel(RzPanelQuestionMark, "ImageQuestionMark", "questionmark", QRect(2, 2, 58, 58));

    FormCreate(version);

    // With no primary screen the splash keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TformSplash::FormCreate(const TVersionSettings& version)
{
    raizelabelVersion->setText(splashVersionText(version));
}

bool TformSplash::eventFilter(QObject* watched, QEvent* event)
{
    // The panel covers the whole splash, so its paints are the splash's.
    if (watched == panelSplash && event->type() == QEvent::Paint)
        ++m_paints;
    return QWidget::eventFilter(watched, event);
}

void TformSplash::showPainted(int timeoutMs)
{
    show();
    // Both waiting loops share this one deadline, so the whole call waits at most timeoutMs in
    // total.
    const QDeadlineTimer deadline(timeoutMs);
    // An X11 window is mapped asynchronously: painting before it is exposed paints nothing, and
    // start-up then keeps this thread busy until the main window appears.
    while (!deadline.hasExpired() && (windowHandle() == nullptr || !windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // Exposure may already have painted the panel; otherwise repaint paints it at once, without
    // waiting for the event loop.
    if (m_paints == 0)
        repaint();
    while (!deadline.hasExpired() && m_paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // One last pass that does not wait handles whatever was queued meanwhile, even when the
    // deadline has passed.
    QCoreApplication::processEvents();
}
