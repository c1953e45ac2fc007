#pragma once

#include <optional>
#include <QString>

#include "frame/base/VL_Tdlg.h"
#include "platform/system/dialogs.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QToolButton;

class TGlobalSettings;

// The answer-file editor: creates, opens, edits, saves, discards and prints one answer file at
// a time, or (created with a path) the one given file. It offers the settings' answer-file
// folder and prints with their report settings.
class TformMaintainAnswerFiles : public TformTemplateDialog
{
    Q_OBJECT

public:
    // The free editor (New and Open available).
    TformMaintainAnswerFiles(const TGlobalSettings& settings, QWidget* owner);
    // The editor of one file; when the path does not exist, it starts empty and Save creates it.
    TformMaintainAnswerFiles(const TGlobalSettings& settings, QWidget* owner, const QString& path);

    bool fileOpen = false;
    bool textModified = false;
    bool fontChanged = false;
    bool presetFile = false;
    QString answerFileName;

    QString statusText() const;

    void ShowAnswerFileState(bool open);
    // Writes the memo's text to the file and ends its editing; false, with the text and the
    // open state kept for another try, when the file cannot be written.
    bool SaveAnswerFile();
    void DiscardAnswerFile();

    void raizeToolButtonNewClick();
    void raizeToolButtonOpenClick();
    void raizeToolButtonSaveClick();
    void raizeToolButtonDiscardClick();
    void raizeToolButtonPrintClick();
    void raizeToolButtonFontClick();
    void checkboxWordWrapClick();
    void FormShow();
    // True when the dialog may close.
    bool FormCloseQuery();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* raizeToolButtonNew = nullptr;
    QToolButton* raizeToolButtonOpen = nullptr;
    QToolButton* raizeToolButtonSave = nullptr;
    QToolButton* raizeToolButtonDiscard = nullptr;
    QToolButton* raizeToolButtonPrint = nullptr;
    QToolButton* raizeToolButtonFont = nullptr;
    QFrame* panelMemoCarrier = nullptr;
    QLabel* labelMemoCarrier = nullptr;
    QPlainTextEdit* memoAnswerFile = nullptr;
    QCheckBox* checkboxWordWrap = nullptr;
    QLabel* statusbarDialogText = nullptr;

    void build();
    bool loadIntoMemo(const QString& path);
    bool acceptFileName(const QString& path);
    // Asks for the answer file to work on next and saves the open one first; empty when the user
    // cancelled, the name is refused or the open file could not be saved.
    std::optional<QString> chooseAnswerFile(vl::FileDialogRequest::Mode mode, const QString& caption);
    void setMemoText(const QString& text);

    const TGlobalSettings& m_settings;
    bool m_shown = false;
};
