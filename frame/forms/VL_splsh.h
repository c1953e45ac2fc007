#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class TVersionSettings;

// The splash screen shown while Velora starts; it shows the product and the version.
class TformSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TformSplash(const TVersionSettings& version, QWidget* parent = nullptr);

    void FormCreate(const TVersionSettings& version);
    // Shows the splash and returns once the window system has shown it and its picture is painted
    // (or after the time-out), so that start-up going on in this thread does not leave a blank
    // rectangle on screen.
    void showPainted(int timeoutMs = 2000);
    int paintCount() const { return m_paints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* panelSplash = nullptr;
    QLabel* imageVelora = nullptr;
    QLabel* imageSheet = nullptr;
    QLabel* raizelabelVelora = nullptr;
    QLabel* raizelabelVersion = nullptr;
    QLabel* ImageKorvaneBanner = nullptr;
    QFrame* RzPanelQuestionMark = nullptr;
    QLabel* ImageQuestionMark = nullptr;

    int m_paints = 0;
};

// "Version " and the four version numbers joined by ".".
QString splashVersionText(const TVersionSettings& version);
