#include "responses/forms/VL_respread.h"

#include <exception>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/model/VL_data.h"
#include "frame/model/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/gui/modal.h"
#include "platform/system/dialogs.h"

namespace {

const QString kNoSelection = QStringLiteral("NO Selection");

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

QString TformRespRead::sessionIndicator()
{
    if (!dataMain || !dataMain->cdsTableQuestionnaireSessions->isActive())
        return QString();
    return dataMain->cdsTableQuestionnaireSessionsSessionIndicator->asString();
}

TformRespRead::TformRespRead(QWidget* owner) : QDialog(owner)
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
    if (dataMain && dataMain->cdsTableQuestionnaireSession->isActive())
        reader.groupingLevel = readingStartGroupingLevel(*dataMain->cdsTableQuestionnaireSession);
}

QString TformRespRead::statusText() const
{
    return StatusBarResponse->currentMessage();
}

void TformRespRead::showProgress(const QString& text)
{
    if (text.isEmpty()) {
        StatusBarResponse->clearMessage();
        return;
    }
    // A status bar repaints at once on every message; a large read shows its count a few times a
    // second instead of once per record. The count held back is shown when its step ends.
    if (m_progressShown.isValid() && m_progressShown.elapsed() < 100) {
        m_progressHeldBack = text;
        return;
    }
    StatusBarResponse->showMessage(text);
    m_progressShown.start();
    m_progressHeldBack.clear();
}

void TformRespRead::showHeldBackProgress()
{
    if (m_progressHeldBack.isEmpty())
        return;
    StatusBarResponse->showMessage(m_progressHeldBack);
    m_progressHeldBack.clear();
}

void TformRespRead::speedbuttonSelectFileClick()
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Select a Velora Server Response file");
    request.folder = globalSettings.folderVelresp;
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
    const std::optional<QString> chosen =
        vl::dialogs().chooseFolder(QStringLiteral("Select a folder containing Velora Server Response files"),
                                   selectionKind == 2 ? editResponseFile->text() : QString(),
                                   vl::FolderChoice::Existing);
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
    if (selectionKind == 0) {
        ShowError(QStringLiteral("You will need to select a file or a folder in order to start reading!"));
        editResponseFile->setFocus();
        return;
    }
    if (!AskYesNo(QStringLiteral("Read Responses into Session '") + sessionIndicator() + QStringLiteral("'?"),
                  QStringLiteral("Read Responses"), true))
        return;
    progressCount = 0;
    enableControls(false);
    const bool read = readSelection();
    enableControls(true);
    if (read) {
        if (checkboxCloseWhenReady->isChecked())
            accept();
        else
            speedbuttonSelectNoneClick();
    }
    showProgress(QString());
}

bool TformRespRead::readSelection()
{
    vl::HourglassCursor hourglass;
    const qint64 startLevel = reader.groupingLevel;
    const bool verbose = checkboxVerbose->isChecked();
    // Every failure leaves the session and the grouping number as they were before this read.
    const auto fail = [&](const QString& message) {
        reader.groupingLevel = startLevel;
        hourglass.release();
        ShowError(message);
        return false;
    };

    reader.increaseGroupingLevel = checkboxIncreaseGroupingLevel->isChecked();
    reader.includeBlanks = checkboxIncludeBlanks->isChecked();
    reader.onRecordCollected = nullptr;
    if (verbose) {
        reader.onRecordCollected = [this] {
            ++progressCount;
            showProgress(QString::number(progressCount) + QStringLiteral(" record(s) processed..."));
        };
    }
    reader.clear();
    m_progressShown.invalidate();
    m_progressHeldBack.clear();
    try {
        if (selectionKind == 1)
            reader.readResponseFile(editResponseFile->text());
        else
            reader.readResponseFolder(editResponseFile->text());
    } catch (const TResponseFileError& error) {
        return fail(invalidResponseFileMessage(error.path()));
    } catch (...) {
        return fail(QStringLiteral("An error occured during the reading process!"));
    }

    showHeldBackProgress();
    progressCount = 0;
    m_progressShown.invalidate();
    int appended = 0;
    vl::ClientDataSet* table = dataMain ? dataMain->cdsTableQuestionnaireSession : nullptr;
    try {
        if (!table || !table->isActive())
            throw vl::Error(QStringLiteral("The answer table is not open"));
        const auto written = [this, verbose] {
            if (!verbose)
                return;
            ++progressCount;
            showProgress(QString::number(progressCount) + QStringLiteral(" record(s) written..."));
        };
        appended = appendResponseRecords(*table, reader.collectedRecords, written);
        showHeldBackProgress();
        // The answers are on disk before any response file is marked as read, so a file is never
        // marked for answers that a crash could still lose.
        if (!table->fileName().isEmpty())
            table->saveToFile();
    } catch (...) {
        try {
            if (table)
                removeAppendedRecords(*table, appended);
        } catch (...) {
        }
        return fail(QStringLiteral("An error occured during the reading process!"));
    }

    if (checkboxPrefix->isChecked()) {
        const QStringList unmarked = markResponseFilesDone(reader.filesRead);
        if (!unmarked.isEmpty()) {
            hourglass.release();
            ShowError(QStringLiteral("The following file(s) have been read, but could not be renamed:\n") +
                      unmarked.join(QLatin1Char('\n')) +
                      QStringLiteral("\nReading them again would add their responses a second time!"));
        }
    }
    if (verbose) {
        hourglass.release();
        ShowInformation(QString::number(progressCount) + QStringLiteral(" records processed"));
    }
    return true;
}
