#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include "responses/model/VL_responsereader.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

// The dialog that reads one response file, or every response file of a folder, into the answer
// table of the current session (open while the dialog is shown); each file becomes one filled-in
// questionnaire with its own grouping number.
class TformRespRead : public QDialog
{
    Q_OBJECT

public:
    // The caption is set by the caller.
    explicit TformRespRead(QWidget* owner);

    // 0 nothing chosen, 1 one file, 2 one folder.
    int selectionKind = 0;
    // The records, files and grouping number of the current read.
    TResponseReader reader;
    // The counter shown in verbose mode.
    int progressCount = 0;

    QGroupBox* groupboxResponseFile = nullptr;
    QLineEdit* editResponseFile = nullptr;
    QToolButton* speedbuttonSelectFile = nullptr;
    QToolButton* speedbuttonSelectFolder = nullptr;
    QToolButton* speedbuttonSelectNone = nullptr;
    QCheckBox* checkboxIncreaseGroupingLevel = nullptr;
    QCheckBox* checkboxCloseWhenReady = nullptr;
    QCheckBox* checkboxPrefix = nullptr;
    QCheckBox* checkboxIncludeBlanks = nullptr;
    QCheckBox* checkboxVerbose = nullptr;
    QPushButton* RzBitBtnRead = nullptr;
    QPushButton* RzBitBtnClose = nullptr;
    QStatusBar* StatusBarResponse = nullptr;

    // The starting grouping number: the session's highest, -1 for a session without answers.
    void FormCreate();
    void speedbuttonSelectFileClick();
    void speedbuttonSelectFolderClick();
    void speedbuttonSelectNoneClick();
    void RzBitBtnReadClick();
    void enableControls(bool enabled);

    // The status bar's text.
    QString statusText() const;
    // The session the answer table belongs to: the current record of the sessions table.
    static QString sessionIndicator();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void showProgress(const QString& text);
    // The last count that showProgress held back, if any.
    void showHeldBackProgress();
    // The read itself; true when the records were appended. Failures are shown.
    bool readSelection();
    bool m_centred = false;
    QElapsedTimer m_progressShown;
    QString m_progressHeldBack;
};
