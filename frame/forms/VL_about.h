#pragma once

#include <functional>
#include <QDialog>
#include <QTime>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QFrame;
class QTimer;
class TVersionSettings;

// Angles of the clock's hands in degrees, clockwise from twelve o'clock.
struct ClockHandAngles
{
    double hour = 0;
    double minute = 0;
    double second = 0;
};
ClockHandAngles clockHandAngles(const QTime& time);

// The about box's analogue clock: a cream face with purple minute ticks, red hour ticks with a
// maroon shade, navy hour, blue minute and a thin second hand in a raised double bevel.
class TAnalogClock : public QWidget
{
    Q_OBJECT

public:
    explicit TAnalogClock(QWidget* parent = nullptr);
    // Where the clock takes its time from; the system clock unless a test sets another.
    void setTimeSource(std::function<QTime()> source);
    QTime time() const;
    // The time as the clock shows it in its hint, "hh:mm:ss".
    QString timeText() const;
    QSize sizeHint() const override { return QSize(193, 193); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    std::function<QTime()> m_source;
    QTimer* m_timer;
};

// The texts of the about box's version panel.
QString AboutVersionText(const TVersionSettings& version);     // "Version 1.06"
QString AboutBuildNumberText(const TVersionSettings& version); // "Build Number 1.0.6.95"
QString AboutBuildDateText(const QString& programFile);        // "RTM Build - dd/mm/yyyy"
QString AboutMemoryText(qint64 kilobytes);                     // "Available Memory: N kB"
// The machine's total physical memory in kilobytes from /proc/meminfo's text; -1 when absent.
qint64 TotalPhysicalMemoryKB(const QByteArray& meminfo);
qint64 TotalPhysicalMemoryKB();

// The about box: version, build date, total memory, a clock and the product's description.
class TformAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TformAbout(const TVersionSettings& version, QWidget* parent = nullptr);

    void FormCreate(const TVersionSettings& version);
    void imageVeloraClick();

    // Escape closes the box like its OK button.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAnalogClock* lmdClock = nullptr;
    QLabel* imageVelora = nullptr;
    QFrame* panelVersionCarrier = nullptr;
    QLabel* labelVersion = nullptr;
    QLabel* labelBuildDate = nullptr;
    QLabel* labelBuildNumber = nullptr;
    QLabel* labelMemory = nullptr;
    QFrame* panelMemoCarrier = nullptr;
    QPlainTextEdit* memoAboutDetails = nullptr;
    QPushButton* buttonClose = nullptr;
};

// actionAppHelpAboutExecute of the main window: the about box of this version, shown modally and
// freed.
void ShowAboutBox(const TVersionSettings& version, QWidget* owner);
