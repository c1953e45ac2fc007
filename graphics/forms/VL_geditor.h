#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QShowEvent;
class QVBoxLayout;
struct TGlobalSettings;

// What the graphic editor and the graphic block editor share: the file they edit; OK, Apply, Run
// and Cancel under the controls, where OK saves and closes and Apply saves and stays; and the
// window centred on the desktop when it first shows, after which FormShow sets it up.
class TGraphicFileEditor : public QDialog
{
    Q_OBJECT

public:
    ~TGraphicFileEditor() override;

    QString fileName;

    virtual void FormShow() = 0;
    void RzBitBtnOKClick();
    void RzBitBtnApplyClick();
    virtual void RzBitBtnRunClick() = 0;

protected:
    QPushButton* RzBitBtnOK = nullptr;
    QPushButton* RzBitBtnApply = nullptr;
    QPushButton* RzBitBtnRun = nullptr;
    QPushButton* RzBitBtnCancel = nullptr;

    // The settings give the graphic files folder and what the chart windows read.
    TGraphicFileEditor(QWidget* owner, const QString& fileName, const TGlobalSettings& settings);

    const TGlobalSettings& settings() const { return m_settings; }

    // Puts the four buttons at the foot of the column; OK is the default button.
    void addEditorButtons(QVBoxLayout* column);
    // True when the file was written.
    virtual bool saveFile() = 0;

    void showEvent(QShowEvent* event) override;

private:
    const TGlobalSettings& m_settings;
    bool m_centred = false;
};
