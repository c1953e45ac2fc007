#include "responses/forms/VL_respread.h"

#include <exception>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/base/VL_context.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/gui/modal.h"
#include "platform/gui/progresswindow.h"
#include "platform/system/dialogs.h"

namespace {

const QString kNoSelection = QStringLiteral("NO Selection");

// A read gives the window its turn after this long, so it repaints well within a tenth of a
// second, or after this many files or records, whichever comes first.
constexpr qint64 kSliceMilliseconds = 30;
constexpr int kFilesPerSlice = 128;
constexpr int kEntriesPerSlice = 2048;
constexpr int kRecordsPerSlice = 4096;

QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(true);
    return box;
}

QToolButton* makeSpeedButton(QWidget* parent, const QString& name, const QString& caption,
                             const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

QString TformRespRead::sessionIndicator(const TdataMain& data)
{
    if (!data.cdsTableQuestionnaireSessions->isActive())
        return QString();
    return data.cdsTableQuestionnaireSessionsSessionIndicator->asString();
}

TformRespRead::TformRespRead(const TVeloraContext& context, QWidget* owner)
    : QDialog(owner), m_data(context.data), m_settings(context.settings)
{
    build();
    FormCreate();
}

void TformRespRead::build()
{
    setObjectName(QStringLiteral("formRespRead"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    groupboxResponseFile =
        new QGroupBox(QStringLiteral("Location of the &Response File or Response Folder"), this);
    groupboxResponseFile->setObjectName(QStringLiteral("groupboxResponseFile"));
    groupboxResponseFile->setToolTip(kNoSelection);
    editResponseFile = new QLineEdit(groupboxResponseFile);
    editResponseFile->setObjectName(QStringLiteral("editResponseFile"));
    editResponseFile->setReadOnly(true);
    speedbuttonSelectFile = makeSpeedButton(
        groupboxResponseFile, QStringLiteral("speedbuttonSelectFile"), QStringLiteral("File"),
        QStringLiteral("Select a Velora Server Response file (*.vlr) to be read into the current Session"));
    speedbuttonSelectFolder = makeSpeedButton(
        groupboxResponseFile, QStringLiteral("speedbuttonSelectFolder"), QStringLiteral("Folder"),
        QStringLiteral(
            "Select a folder containing Velora Server Response files (*.vlr) to be read into the current "
            "Session"));
    speedbuttonSelectNone =
        makeSpeedButton(groupboxResponseFile, QStringLiteral("speedbuttonSelectNone"), QStringLiteral("None"),
                        QStringLiteral("Clear the current File or Folder selection"));
    auto* selection = new QHBoxLayout(groupboxResponseFile);
    selection->addWidget(editResponseFile, 1);
    selection->addWidget(speedbuttonSelectFile);
    selection->addWidget(speedbuttonSelectFolder);
    selection->addWidget(speedbuttonSelectNone);

    checkboxIncreaseGroupingLevel =
        makeCheckBox(this, QStringLiteral("checkboxIncreaseGroupingLevel"),
                     QStringLiteral("&Increase the Grouping Level with each Questionnaire entry form read"));
    checkboxCloseWhenReady =
        makeCheckBox(this, QStringLiteral("checkboxCloseWhenReady"),
                     QStringLiteral("&Close this dialog when the reading process has been finished"));
    checkboxPrefix = makeCheckBox(this, QStringLiteral("checkboxPrefix"),
                                  QStringLiteral("&Prefix all handled files with \"DONE\" after reading"));
    checkboxIncludeBlanks =
        makeCheckBox(this, QStringLiteral("checkboxIncludeBlanks"), QStringLiteral("Include &blank answers"));
    checkboxVerbose = makeCheckBox(this, QStringLiteral("checkboxVerbose"), QStringLiteral("&Verbose"));

    RzBitBtnRead = makeButton(this, QStringLiteral("RzBitBtnRead"), QStringLiteral("Rea&d"));
    RzBitBtnRead->setDefault(true);
    RzBitBtnClose = makeButton(this, QStringLiteral("RzBitBtnClose"), QStringLiteral("Cl&ose"));
    StatusBarResponse = new QStatusBar(this);
    StatusBarResponse->setObjectName(QStringLiteral("StatusBarResponse"));
    StatusBarResponse->setSizeGripEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtnRead);
    buttons->addWidget(RzBitBtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupboxResponseFile);
    for (QCheckBox* box : {checkboxIncreaseGroupingLevel, checkboxCloseWhenReady, checkboxPrefix,
                           checkboxIncludeBlanks, checkboxVerbose})
        layout->addWidget(box);
    layout->addLayout(buttons);
    layout->addWidget(StatusBarResponse);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(speedbuttonSelectFile, &QToolButton::clicked, this, [this] { speedbuttonSelectFileClick(); });
    connect(speedbuttonSelectFolder, &QToolButton::clicked, this, [this] { speedbuttonSelectFolderClick(); });
    connect(speedbuttonSelectNone, &QToolButton::clicked, this, [this] { speedbuttonSelectNoneClick(); });
    connect(RzBitBtnRead, &QPushButton::clicked, this, [this] { RzBitBtnReadClick(); });
    connect(RzBitBtnClose, &QPushButton::clicked, this, [this] { close(); });
    editResponseFile->setFocus();
}

void TformRespRead::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_centred && screen() != nullptr) {
        m_centred = true;
        move(screen()->availableGeometry().center() - rect().center());
        editResponseFile->setFocus();
    }
}

void TformRespRead::FormCreate()
{
    selectionKind = 0;
    reader.clear();
    reader.groupingLevel = -1;
    if (m_data.cdsTableQuestionnaireSession->isActive())
        reader.groupingLevel = readingStartGroupingLevel(*m_data.cdsTableQuestionnaireSession);
}

QString TformRespRead::statusText() const
{
    return StatusBarResponse->currentMessage();
}

void TformRespRead::countProgress()
{
    ++progressCount;
    m_progressDue = true;
}

void TformRespRead::showCountedProgress()
{
    // A status bar repaints at once on every message, so a large read shows its count when the
    // window gets its turn and when a step ends, not once for every record.
    if (!m_progressDue)
        return;
    StatusBarResponse->showMessage(QString::number(progressCount) + m_progressSuffix);
    m_progressDue = false;
}

void TformRespRead::workDone(int limit)
{
    if (++m_sliceWork >= limit || m_slice.hasExpired(kSliceMilliseconds))
        letTheWindowRun();
}

void TformRespRead::letTheWindowRun()
{
    showCountedProgress();
    // The dialog is modal and its controls are off while it reads, so what the user can reach
    // here is Escape, the window's close, its move and its repaint.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_slice.start();
    m_sliceWork = 0;
}

void TformRespRead::reject()
{
    if (m_reading) {
        m_stopRequested = true;
        return;
    }
    QDialog::reject();
}

void TformRespRead::closeEvent(QCloseEvent* event)
{
    if (m_reading) {
        m_stopRequested = true;
        m_closeRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TformRespRead::speedbuttonSelectFileClick()
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Select a Velora Server Response file");
    request.folder = m_settings.folderVelresp;
    request.fileName = selectionKind == 1 ? editResponseFile->text() : QString();
    request.filter = QStringLiteral("Velora Response Files (*.vlr);;All Files (*)");
    request.defaultSuffix = QStringLiteral("vlr");
    const std::optional<QString> chosen = vl::chooseFile(request);
    if (!chosen)
        return;
    editResponseFile->setText(*chosen);
    selectionKind = 1;
    groupboxResponseFile->setToolTip(QStringLiteral("FILE ") + *chosen +
                                     QStringLiteral(" has been selected"));
    editResponseFile->setFocus();
}

void TformRespRead::speedbuttonSelectFolderClick()
{
    const std::optional<QString> chosen = vl::dialogs().chooseFolder(
        QStringLiteral("Select a folder containing Velora Server Response files"),
        selectionKind == 2 ? editResponseFile->text() : QString(), vl::FolderChoice::Existing);
    if (!chosen || chosen->isEmpty())
        return;
    editResponseFile->setText(*chosen);
    selectionKind = 2;
    groupboxResponseFile->setToolTip(QStringLiteral("FOLDER ") + *chosen +
                                     QStringLiteral(" has been selected"));
}

void TformRespRead::speedbuttonSelectNoneClick()
{
    editResponseFile->clear();
    selectionKind = 0;
    groupboxResponseFile->setToolTip(kNoSelection);
    editResponseFile->setFocus();
}

void TformRespRead::enableControls(bool enabled)
{
    groupboxResponseFile->setEnabled(enabled);
    for (QWidget* control : std::initializer_list<QWidget*>{
             checkboxIncreaseGroupingLevel, checkboxCloseWhenReady, checkboxPrefix, checkboxIncludeBlanks,
             checkboxVerbose, RzBitBtnRead, RzBitBtnClose})
        control->setEnabled(enabled);
}

void TformRespRead::RzBitBtnReadClick()
{
    // The window runs while a read does; nothing may start a second one under it.
    if (m_reading)
        return;
    if (selectionKind == 0) {
        ShowError(QStringLiteral("You will need to select a file or a folder in order to start reading!"));
        editResponseFile->setFocus();
        return;
    }
    if (!AskYesNo(QStringLiteral("Read Responses into Session '") + sessionIndicator(m_data) +
                      QStringLiteral("'?"),
                  QStringLiteral("Read Responses"), true))
        return;
    progressCount = 0;
    m_stopRequested = false;
    m_closeRequested = false;
    ReadEnd end = ReadEnd::Failed;
    {
        enableControls(false);
        m_reading = true;
        const auto readingEnds = qScopeGuard([this] {
            m_reading = false;
            enableControls(true);
        });
        end = readSelection();
    }
    if (m_closeRequested) {
        // The user closed the window during the read: it closes now that the read has ended.
        QDialog::reject();
    } else if (end == ReadEnd::Finished) {
        if (checkboxCloseWhenReady->isChecked())
            accept();
        else
            speedbuttonSelectNoneClick();
    }
    StatusBarResponse->clearMessage();
    m_progressDue = false;
}

TformRespRead::ReadEnd TformRespRead::readSelection()
{
    vl::HourglassCursor hourglass;
    const qint64 startLevel = reader.groupingLevel;
    const bool verbose = checkboxVerbose->isChecked();
    // Every failure leaves the session and the grouping number as they were before this read.
    const auto fail = [&](const QString& message) {
        reader.groupingLevel = startLevel;
        hourglass.release();
        ShowError(message);
        return ReadEnd::Failed;
    };

    reader.increaseGroupingLevel = checkboxIncreaseGroupingLevel->isChecked();
    reader.includeBlanks = checkboxIncludeBlanks->isChecked();
    reader.onRecordCollected = nullptr;
    if (verbose)
        reader.onRecordCollected = [this] { countProgress(); };
    reader.clear();
    m_progressSuffix = QStringLiteral(" record(s) processed...");
    m_progressDue = false;
    m_slice.start();
    m_sliceWork = 0;

    bool stopped = false;
    qsizetype filesSelected = 0;
    try {
        stopped = collectSelectedFiles(filesSelected);
    } catch (const TResponseFileError& error) {
        return fail(invalidResponseFileMessage(error.path()));
    } catch (...) {
        return fail(QStringLiteral("An error occured during the reading process!"));
    }
    showCountedProgress();
    // A stop asked for while the last files were read has been honoured; a new one stops the
    // appends between two files.
    m_stopRequested = false;

    progressCount = 0;
    m_progressSuffix = QStringLiteral(" record(s) written...");
    int filesAppended = 0;
    try {
        stopped = appendCollectedAnswers(verbose, filesAppended) || stopped;
    } catch (...) {
        return fail(QStringLiteral("An error occured during the reading process!"));
    }
    reader.keepFirstFiles(filesAppended);

    if (checkboxPrefix->isChecked())
        markFilesRead(hourglass);
    // A stopped read says so whether or not it is verbose: the files it left are read only when
    // the user starts the next read.
    QString report;
    if (verbose)
        report = QString::number(progressCount) + QStringLiteral(" records processed");
    if (stopped) {
        const qsizetype filesLeft = filesSelected - reader.filesRead.size();
        report +=
            (report.isEmpty() ? QString() : QStringLiteral(". ")) +
            QStringLiteral("The read was stopped: %1 file(s) were left for the next read.").arg(filesLeft);
    }
    if (!report.isEmpty()) {
        hourglass.release();
        ShowInformation(report);
    }
    return stopped ? ReadEnd::Stopped : ReadEnd::Finished;
}

// Collecting, file by file; a stop keeps the files read whole before it. True when stopped.
bool TformRespRead::collectSelectedFiles(qsizetype& filesSelected)
{
    const QString selected = editResponseFile->text();
    const QStringList files = selectionKind == 1
                                  ? QStringList{selected}
                                  : responseFilesOfFolder(selected, [this] { workDone(kEntriesPerSlice); });
    filesSelected = files.size();
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (m_stopRequested)
            return true;
        reader.readResponseFile(files.at(i));
        // Room for the whole read, as far as its first files tell, so the records are not
        // moved again and again as they grow.
        if (i + 1 == kFilesPerSlice)
            reader.collectedRecords.reserve(reader.collectedRecords.size() * std::size_t(files.size()) /
                                            std::size_t(kFilesPerSlice) * 9 / 8);
        workDone(kFilesPerSlice);
    }
    return false;
}

// Appends the collected answers to the answer table, file by file, and saves it; a stop keeps
// the files appended whole before it, and a failure takes every appended answer back. True when
// stopped. Throws on any failure.
bool TformRespRead::appendCollectedAnswers(bool verbose, int& filesAppended)
{
    vl::ClientDataSet* table = m_data.cdsTableQuestionnaireSession;
    if (!table || !table->isActive())
        throw vl::Error(QStringLiteral("The answer table is not open"));
    bool stopped = false;
    TResponseAppend append(*table);
    try {
        std::size_t next = 0;
        for (const TResponseFileSpan& file : reader.fileSpans) {
            if (m_stopRequested) {
                stopped = true;
                break;
            }
            for (; next < file.recordsEnd; ++next) {
                append.append(reader.collectedRecords[next]);
                if (verbose)
                    countProgress();
                workDone(kRecordsPerSlice);
            }
            ++filesAppended;
        }
        showCountedProgress();
        // The last step sorts the appended answers into the session's orders and writes the
        // session: the longest wait of a large read, shown in its own progress window. Stopped
        // halfway it would leave the session half written, so it offers no Cancel. The table is
        // worked on a thread of its own: no control shows it, and the append keeps its controls
        // off. The answers are on disk before any response file is marked as read, so a file is
        // never marked for answers that a crash could still lose.
        vl::ProgressWindow progress(QStringLiteral("Read Responses"), this, false);
        progress.setStage(QStringLiteral("Writing the answers of Session '") + sessionIndicator(m_data) +
                          QStringLiteral("'..."));
        progress.runWhole([&] {
            append.restoreOrder();
            if (!table->fileName().isEmpty())
                table->saveToFile();
        });
        progress.step(1, 1);
    } catch (...) {
        append.takeBack();
        throw;
    }
    return stopped;
}

// Every file whose answers are now in the session is marked, stop or not, so that no later
// read adds them a second time.
void TformRespRead::markFilesRead(vl::HourglassCursor& hourglass)
{
    QStringList unmarked;
    for (qsizetype from = 0; from < reader.filesRead.size(); from += kFilesPerSlice) {
        unmarked += markResponseFilesDone(reader.filesRead.mid(from, kFilesPerSlice));
        letTheWindowRun();
    }
    if (!unmarked.isEmpty()) {
        hourglass.release();
        ShowError(QStringLiteral("The following file(s) have been read, but could not be renamed:\n") +
                  unmarked.join(QLatin1Char('\n')) +
                  QStringLiteral("\nReading them again would add their responses a second time!"));
    }
}
