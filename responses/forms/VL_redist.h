#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class TGlobalSettings;
struct TVeloraContext;

// The redistribution dialog: copies the Velresp program of the settings' Velresp folder and chosen
// interface files into one output folder, from which they are carried to a machine that runs the
// response server.
class TformRedist : public QDialog
{
    Q_OBJECT

public:
    TformRedist(const TGlobalSettings& settings, QWidget* owner);

    // The folder the interface-file dialog starts in.
    QString opendialogInterfaceFileFolder;
    // The listed interface files, in list order.
    QStringList interfaceFiles() const;

    void FormCreate();
    void speedbuttonOutputFolderClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void RzBitBtnCopyClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* editOutputFolder = nullptr;
    QToolButton* speedbuttonOutputFolder = nullptr;
    QListWidget* listboxInterfaceFiles = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QCheckBox* checkboxCloseWhenDone = nullptr;
    QPushButton* RzBitBtnCopy = nullptr;
    QPushButton* RzBitBtnClose = nullptr;

    void build();

    const TGlobalSettings& m_settings;
};

// actionAppRedistVelresp: the redistribution dialog with the main window as owner, modal.
void actionAppRedistVelrespExecute(const TGlobalSettings& settings, QWidget* owner);
// Wires the main window's redistribution action to its dialog.
void ConnectRedistribution(const TVeloraContext& context);
