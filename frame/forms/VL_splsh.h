#pragma once

#include <QWidget>

class QFrame;
class QLabel;

// The splash screen shown while Velora starts; it shows the product and the version.
class TformSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TformSplash(QWidget* parent = nullptr);

    void FormCreate();

    QFrame* panelSplash = nullptr;
    QLabel* imageVelora = nullptr;
    QLabel* imageSheet = nullptr;
    QLabel* raizelabelVelora = nullptr;
    QLabel* raizelabelVersion = nullptr;
    QLabel* ImageKorvaneBanner = nullptr;
    QFrame* RzPanelQuestionMark = nullptr;
    QLabel* ImageQuestionMark = nullptr;
};

// "Version " and the four version numbers of versionSettings joined by ".".
QString splashVersionText();
