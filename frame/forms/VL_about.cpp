/*
 * The About box: an analog clock widget repainted every second, labels for version, build date,
 * build number and memory, and a read-only description. The label texts come from free functions,
 * so their wording can be built without a window. FormCreate fills the labels once every widget
 * exists. A left click on the logo, caught by an event filter, shows a date-and-time notice.
 * Escape and the close box end the dialog the same way OK does, and ShowAboutBox runs it modally
 * from the stack.
 */
#include "frame/forms/VL_about.h"

#include <cmath>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/model/VL_settings.h"
#include "platform/gui/modal.h"
#include "platform/system/dialogs.h"
#include "platform/system/paths.h"
#include "resources/pictures.h"

namespace {

const QColor kCream(0xff, 0xfb, 0xf0);
const QColor kMoneyGreen(0xc0, 0xdc, 0xc0);
const QColor kPurple(0x80, 0x00, 0x80);
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kNavy(0x00, 0x00, 0x80);

const char* const kAboutDetails =
    "Velora is a multifunctional data system for the development, maintenance and fulfillment of "
    "questionnaires.\n\n"
    "It keeps a library of questions and answer lists, composes questionnaires from them and records "
    "the answers of respondents in sessions (instances of a questionnaire), typed in or collected "
    "through a web browser.\n\n"
    "Sessions can be compared with each other, and the output of every analysis can be saved in many "
    "file types, XML and HTML among them, printed as a report or shown as a chart.";

// Light on top and left and dark on bottom and right gives a raised edge.
void drawBevel(QPainter& p, QRect r, const QColor& light, const QColor& dark)
{
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// Expects the painter's origin at the face's centre. Angle 0 points straight up, because negative
// y is up on screen. The line starts at 0.12 of the length behind the centre, giving the hand a
// short tail.
void drawHand(QPainter& p, double angle, double length, const QColor& color, int width)
{
    p.save();
    p.rotate(angle);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 0.12 * length), QPointF(0, -length));
    p.restore();
}

} // namespace

// Angles are degrees clockwise from twelve. At 15:30:15 the second hand is 15×6 = 90, the minute
// hand (30 + 0.25)×6 = 181.5, and the hour hand (3 + 30.25/60)×30 = 105.125, with hour % 12
// turning 15 into 3. Carrying fractions makes the hands move between whole marks.
ClockHandAngles clockHandAngles(const QTime& time)
{
    ClockHandAngles a;
    const double seconds = time.second();
    const double minutes = time.minute() + seconds / 60.0;
    a.second = seconds * 6.0;
    a.minute = minutes * 6.0;
    a.hour = (time.hour() % 12 + minutes / 60.0) * 30.0;
    return a;
}

TAnalogClock::TAnalogClock(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("lmdClock"));
    setFixedSize(193, 193);
    connect(m_timer, &QTimer::timeout, this, &TAnalogClock::tick);
    m_timer->start(1000);
    // Ticks at once so the tooltip and face show the time before the first timeout.
    tick();
}

void TAnalogClock::setTimeSource(std::function<QTime()> source)
{
    // An empty function brings back the system clock, since time() falls back to
    // QTime::currentTime.
    m_source = std::move(source);
    tick();
}

QTime TAnalogClock::time() const
{
    return m_source ? m_source() : QTime::currentTime();
}

QString TAnalogClock::timeText() const
{
    return time().toString(QStringLiteral("hh:mm:ss"));
}

void TAnalogClock::tick()
{
    setToolTip(timeText());
    update();
}

void TAnalogClock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Antialiasing stays off for the bevel so its one-pixel lines stay sharp, and is turned on for
    // the face and hands.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The rectangle is one pixel smaller so the right and bottom bevel lines fall inside the
    // widget.
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), palette().window());
    // A raised double bevel around the face.
    drawBevel(p, outer, Qt::white, Qt::darkGray);
    drawBevel(p, outer.adjusted(2, 2, -2, -2), Qt::white, Qt::darkGray);

    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF face = QRectF(outer).adjusted(6, 6, -6, -6);
    p.setPen(QPen(Qt::gray, 1));
    p.setBrush(kCream);
    p.drawEllipse(face);

    const double radius = face.width() / 2.0;
    // After the translation, every rotation turns about the face's centre. Each of the 60 marks is
    // drawn pointing up and rotated by i×6 degrees, which covers 360 degrees.
    p.translate(face.center());
    for (int i = 0; i < 60; ++i) {
        p.save();
        p.rotate(i * 6.0);
        if (i % 5 == 0) {
            // Big ticks cast a maroon shade a pixel down and right.
            p.setPen(Qt::NoPen);
            p.setBrush(kMaroon);
            // The shade is drawn first, one pixel down and right, so the red mark covers all of it
            // but that offset edge.
            p.drawRect(QRectF(-2.0 + 1, -radius + 5 + 1, 4, 12));
            p.setBrush(Qt::red);
            p.drawRect(QRectF(-2.0, -radius + 5, 4, 12));
        } else {
            p.setPen(QPen(kPurple, 1));
            p.drawLine(QPointF(0, -radius + 5), QPointF(0, -radius + 10));
        }
        p.restore();
    }

    const ClockHandAngles angles = clockHandAngles(time());
    // The hour, minute and second hands are half, three quarters and 0.85 of the radius long. The
    // second hand is drawn last, on top, and the navy hub covers where the tails meet.
    drawHand(p, angles.hour, radius * 0.5, kNavy, 5);
    drawHand(p, angles.minute, radius * 0.75, Qt::blue, 3);
    drawHand(p, angles.second, radius * 0.85, Qt::black, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawEllipse(QPointF(0, 0), 4, 4);
}

QString AboutVersionText(const TVersionSettings& version)
{
    return QStringLiteral("Version ") + version.major + QStringLiteral(".") + version.minor + version.release;
}

QString AboutBuildNumberText(const TVersionSettings& version)
{
    return QStringLiteral("Build Number ") + version.major + QStringLiteral(".") + version.minor +
           QStringLiteral(".") + version.release + QStringLiteral(".") + version.build;
}

QString AboutBuildDateText(const QString& programFile)
{
    const QFileInfo info(programFile);
    // A missing program file gives "RTM Build - " with no date after it.
    const QString date =
        info.exists() ? info.lastModified().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    return QStringLiteral("RTM Build - ") + date;
}

QString AboutMemoryText(qint64 kilobytes)
{
    return QStringLiteral("Available Memory: %1 kB").arg(kilobytes);
}

qint64 TotalPhysicalMemoryKB(const QByteArray& meminfo)
{
    // Only the first line starting with "MemTotal:" counts. Example: "MemTotal:   8000 kB" yields
    // 8000.
    for (const QByteArray& line : meminfo.split('\n')) {
        if (!line.startsWith("MemTotal:"))
            continue;
        // mid(9) drops the 9 characters of "MemTotal:", and simplified collapses the padding, so
        // the number is the first part and the unit the second.
        const QList<QByteArray> parts = line.mid(9).simplified().split(' ');
        bool ok = false;
        const qint64 value = parts.value(0).toLongLong(&ok);
        if (!ok || value < 0)
            return -1;
        const QByteArray unit = parts.value(1).toLower();
        if (unit.isEmpty())
            return value / 1024; // a bare number counts bytes
        if (unit == "kb")
            return value;
        // Any unit other than kB gives -1 instead of guessing a scale.
        return -1;
    }
    return -1;
}

qint64 TotalPhysicalMemoryKB()
{
    // The file is read from /proc, and if it cannot be opened the result is -1.
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return TotalPhysicalMemoryKB(file.readAll());
}

TformAbout::TformAbout(const TVersionSettings& version, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formAbout"));
    setWindowTitle(QStringLiteral("About Velora"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(505, 377);

    lmdClock = new TAnalogClock(this);
    lmdClock->move(8, 8);

    imageVelora = new QLabel(this);
    imageVelora->setObjectName(QStringLiteral("imageVelora"));
    imageVelora->setGeometry(209, 8, 288, 120);
    imageVelora->setAlignment(Qt::AlignCenter);
    imageVelora->setCursor(Qt::WhatsThisCursor);
    imageVelora->setToolTip(QStringLiteral("Velora 1.06, 2010 Revision"));
    // A missing picture leaves the label empty. Otherwise the picture is scaled to fit the label's
    // 288×120 while keeping its proportions.
    const QImage logo = veloraPicture(QStringLiteral("about-velora"));
    if (!logo.isNull())
        imageVelora->setPixmap(QPixmap::fromImage(logo).scaled(imageVelora->size(), Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation));
    // A QLabel has no click signal, so the dialog filters the label's mouse events to catch a
    // click.
    imageVelora->installEventFilter(this);

    panelVersionCarrier = new QFrame(this);
    panelVersionCarrier->setObjectName(QStringLiteral("panelVersionCarrier"));
    panelVersionCarrier->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panelVersionCarrier->setGeometry(209, 134, 288, 67);
    auto* versionLayout = new QVBoxLayout(panelVersionCarrier);
    versionLayout->setContentsMargins(6, 2, 6, 2);
    versionLayout->setSpacing(0);
    auto label = [&](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromLatin1(caption), panelVersionCarrier);
        l->setObjectName(QString::fromLatin1(name));
        versionLayout->addWidget(l);
        return l;
    };
    labelVersion = label("labelVersion", "Version");
    labelBuildDate = label("labelBuildDate", "Date");
    labelBuildNumber = label("labelBuildNumber", "Build");
    labelMemory = label("labelMemory", "Memory");

    panelMemoCarrier = new QFrame(this);
    panelMemoCarrier->setObjectName(QStringLiteral("panelMemoCarrier"));
    panelMemoCarrier->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panelMemoCarrier->setGeometry(8, 209, 489, 124);
    auto* memoLayout = new QVBoxLayout(panelMemoCarrier);
    memoLayout->setContentsMargins(2, 2, 2, 2);
    memoAboutDetails = new QPlainTextEdit(panelMemoCarrier);
    memoAboutDetails->setObjectName(QStringLiteral("memoAboutDetails"));
    memoAboutDetails->setReadOnly(true);
    memoAboutDetails->setFocusPolicy(Qt::NoFocus);
    memoAboutDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoAboutDetails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette memoPalette = memoAboutDetails->palette();
    memoPalette.setColor(QPalette::Base, kMoneyGreen);
    memoAboutDetails->setPalette(memoPalette);
    memoAboutDetails->setPlainText(QString::fromLatin1(kAboutDetails));
    memoLayout->addWidget(memoAboutDetails);

    buttonClose = new QPushButton(QStringLiteral("&OK"), this);
    buttonClose->setObjectName(QStringLiteral("buttonClose"));
    buttonClose->setGeometry(417, 341, 80, 27);
    buttonClose->setDefault(true);
    buttonClose->setAutoDefault(true);
    connect(buttonClose, &QPushButton::clicked, this, &QDialog::accept);
    // Focus starts on OK, so Enter closes the box at once.
    buttonClose->setFocus();

    // Runs last, once every label it fills has been created.
    FormCreate(version);
}

void TformAbout::FormCreate(const TVersionSettings& version)
{
    labelVersion->setText(AboutVersionText(version));
    labelBuildDate->setText(AboutBuildDateText(vl::programFilePath()));
    labelBuildNumber->setText(AboutBuildNumberText(version));
    labelMemory->setText(AboutMemoryText(TotalPhysicalMemoryKB()));
}

void TformAbout::imageVeloraClick()
{
    // Dates and times are always shown as "dd/mm/yyyy" and "hh:mm:ss": the program-wide formats
    // are fixed, so restoring them only needs saying so.
    vl::MessageRequest request;
    request.caption = QStringLiteral("Date and Time Settings");
    request.text = QStringLiteral("The default Date and Time Settings have been restored.");
    request.icon = vl::MessageIcon::Information;
    request.buttons = vl::Ok;
    request.defaultButton = vl::Ok;
    request.beep = false;
    vl::dialogs().message(request);
}

void TformAbout::reject()
{
    // Escape and the close box count as OK, so the dialog always ends accepted.
    accept();
}

bool TformAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imageVelora && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        imageVeloraClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutBox(const TVersionSettings& version, QWidget* owner)
{
    // The dialog lives on the stack, so it is destroyed when ShowAboutBox returns, after the modal
    // run has finished.
    TformAbout formAbout(version, owner);
    vl::showModal(formAbout);
}
