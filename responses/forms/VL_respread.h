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
class TGlobalSettings;
class TdataMain;

namespace vl {
class HourglassCursor;
} // namespace vl
struct TVeloraContext;

// The dialog that reads one response file, or every response file of a folder, into the data
// module's answer table of the current session (open while the dialog is shown); each file becomes
// one filled-in questionnaire with its own grouping number.
class TformRespRead : public QDialog
{
    Q_OBJECT

public:
    // The caption is set by the caller.
    TformRespRead(const TVeloraContext& context, QWidget* owner);

    // 0 nothing chosen, 1 one file, 2 one folder.
    int selectionKind = 0;
    // The records, files and grouping number of the current read.
    TResponseReader reader;
    // The counter shown in verbose mode.
    int progressCount = 0;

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
    static QString sessionIndicator(const TdataMain& data);

    // True while a read runs; the window stays live meanwhile.
    bool isReading() const { return m_reading; }

    // Escape stops a running read between two files; otherwise it closes the dialog.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the window while a read runs stops it between two files; the dialog closes when
    // the read has ended.
    void closeEvent(QCloseEvent* event) override;

private:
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

    // How a read ended.
    enum class ReadEnd
    {
        Failed,   // nothing of it was kept; its failure was shown
        Finished, // every selected file was read
        Stopped   // the user stopped it; the files read before the stop were kept
    };

    void build();
    // The read itself. Failures are shown.
    ReadEnd readSelection();
    // The number of files the selection holds goes to filesSelected. True when stopped.
    bool collectSelectedFiles(qsizetype& filesSelected);
    bool appendCollectedAnswers(bool verbose, int& filesAppended);
    void markFilesRead(vl::HourglassCursor& hourglass);
    // Counts one record for the verbose status line; the text is shown when the window next gets
    // its turn or the step ends.
    void countProgress();
    void showCountedProgress();
    // Work of a step done; after a slice of work (a few dozen milliseconds, or `limit` units of
    // it) the window gets its turn: it repaints, moves, and hears Escape and its close.
    void workDone(int limit);
    void letTheWindowRun();

    TdataMain& m_data;
    const TGlobalSettings& m_settings;
    bool m_centred = false;
    bool m_reading = false;
    bool m_stopRequested = false;
    bool m_closeRequested = false;
    QString m_progressSuffix;
    bool m_progressDue = false;
    QElapsedTimer m_slice;
    int m_sliceWork = 0;
};
