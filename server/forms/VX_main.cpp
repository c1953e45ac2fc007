/*
 * Builds the response server's window with Main, Settings and About tabs and drives a
 * ResponseServer from it. At construction the form is built and wired first, then settings come
 * either from the settings file when there are no arguments or, when the first argument is an
 * existing file, from the pass-through settings. In that case the Settings tab is locked and the
 * server starts when the window is first shown. Start validates the settings, publishes the pages
 * and listens; Stop clears the pages and waits for connections up to the timeout; Apply validates
 * and saves. The output folder and reply checkbox reach the server as they change, while every
 * other edit only marks the settings as changed for Apply and close.
 */
#include "server/forms/VX_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/gui/veloraapplication.h"
#include "platform/gui/modal.h"
#include "platform/ini/inifile.h"
#include "platform/system/dialogs.h"
#include "platform/system/errors.h"
#include "platform/system/paths.h"
#include "platform/system/tempfiles.h"
#include "resources/pictures.h"
#include "server/core/responsefile.h"
#include "server/forms/clicklabel.h"
#include "server/core/pages.h"

namespace vx {

namespace {

const QString kInactive = QStringLiteral("The Velora Response Manager URL is inactive");
const QString kReplyHint = QStringLiteral("Include a reply after the Questionnare has been posted");

// A critical message with an Ok button only; it returns the button the dialog reports.
vl::MessageButton showError(const QString& caption, const QString& text)
{
    vl::MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = vl::MessageIcon::Critical;
    request.buttons = vl::Ok;
    request.defaultButton = vl::Ok;
    return vl::dialogs().message(request);
}

// Makes the bold, 12-point, navy clickable labels that serve as the Start, Restart, Stop and Apply
// actions; the tooltip and the status tip carry the same hint.
ClickLabel* actionLabel(const QString& name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* label = new ClickLabel(caption, parent);
    label->setObjectName(name);
    label->setToolTip(hint);
    label->setStatusTip(hint);
    QFont font = label->font();
    font.setPointSize(12);
    font.setBold(true);
    label->setFont(font);
    label->setNormalColor(QColor(0, 0, 128));
    return label;
}

const QString kSettingsFile = QStringLiteral("velresp.ini");

// Runs a handler from the window's events; what it throws ends in the program's exception box
// here rather than unwinding through Qt's event delivery.
template <typename Handler> void guarded(Handler&& handler)
{
    // The catch order is vl::Abort, which ends the handler silently, then vl::Error, then
    // std::exception; exceptions of other types are not caught here.
    try {
        handler();
    } catch (const vl::Abort&) {
    } catch (const vl::Error& error) {
        vl::VeloraApplication::showException(error.message());
    } catch (const std::exception& error) {
        vl::VeloraApplication::showException(QString::fromUtf8(error.what()));
    }
}

} // namespace

QString velrespTitle()
{
    return QStringLiteral("Velora Response Server");
}

QIcon velrespIcon()
{
    return veloraIcon(QStringLiteral("response-interface"));
}

void showVelrespException(const QString& message)
{
    showError(velrespTitle(), message);
}

// buildForm must run before FormCreate: FormCreate fills the edits, and the connections made in
// buildForm pass those texts on to m_server and mark the settings changed.
TformMain::TformMain(const QStringList& arguments, QWidget* parent, ResponseHandler::ClockFunction clock)
    : QWidget(parent), m_server(std::move(clock))
{
    buildForm();
    FormCreate(arguments);
}

TformMain::~TformMain()
{
    // On destruction the server is stopped, waiting at most the timeout of the last successful
    // start, clamped to zero or more.
    m_server.stop(std::chrono::milliseconds(std::max(0, m_stopWait)));
}

void TformMain::buildForm()
{
    setObjectName(QStringLiteral("formMain"));
    setWindowTitle(velrespTitle());
    setWindowIcon(velrespIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    PageControlMain = new QTabWidget(this);
    PageControlMain->setObjectName(QStringLiteral("PageControlMain"));
    PageControlMain->setMinimumHeight(233);
    layout->addWidget(PageControlMain);

    buildMainPage();
    buildSettingsPage();
    buildAboutPage();
    PageControlMain->setCurrentIndex(0);

    RzBitBtnClose = new QPushButton(QStringLiteral("&Close"), this);
    RzBitBtnClose->setObjectName(QStringLiteral("RzBitBtnClose"));
    RzBitBtnClose->setDefault(true);
    layout->addWidget(RzBitBtnClose, 0, Qt::AlignRight);

    // The window gets a fixed size of at least 417 by 289, so it cannot be resized.
    const QSize hint = sizeHint().expandedTo(QSize(417, 289));
    setFixedSize(hint);

    connectControls();
}

// The main page: the three actions and the link to the served page.
void TformMain::buildMainPage()
{
    TabSheetMain = new QWidget;
    TabSheetMain->setObjectName(QStringLiteral("TabSheetMain"));
    auto* mainLayout = new QVBoxLayout(TabSheetMain);
    RzLabelStart = actionLabel(
        QStringLiteral("RzLabelStart"), QStringLiteral("Start the Velora Response Manager"),
        QStringLiteral("Start the Velora Response Manager and begin receiving Responses"), TabSheetMain);
    RzLabelRestart = actionLabel(
        QStringLiteral("RzLabelRestart"), QStringLiteral("Restart the Velora Response Manager"),
        QStringLiteral("Restart the Velora Response Manager and continue receiving Responses"), TabSheetMain);
    RzLabelStop = actionLabel(
        QStringLiteral("RzLabelStop"), QStringLiteral("Stop the Velora Response Manager"),
        QStringLiteral("Stop the Velora Response Manager and end receiving Responses"), TabSheetMain);
    RzURLLabelResponse = new ClickLabel(kInactive, TabSheetMain);
    RzURLLabelResponse->setObjectName(QStringLiteral("RzURLLabelResponse"));
    RzURLLabelResponse->setToolTip(kInactive);
    RzURLLabelResponse->setNormalColor(Qt::blue);
    QFont linkFont = RzURLLabelResponse->font();
    linkFont.setUnderline(true);
    RzURLLabelResponse->setFont(linkFont);
    mainLayout->addStretch();
    // A stretch after each label spreads the four labels evenly down the page.
    for (QLabel* label : {static_cast<QLabel*>(RzLabelStart), static_cast<QLabel*>(RzLabelRestart),
                          static_cast<QLabel*>(RzLabelStop), static_cast<QLabel*>(RzURLLabelResponse)}) {
        mainLayout->addWidget(label, 0, Qt::AlignHCenter);
        mainLayout->addStretch();
    }
    // Until the server runs, Start is the only action enabled and the link is inactive.
    RzLabelRestart->setEnabled(false);
    RzLabelStop->setEnabled(false);
    RzURLLabelResponse->setEnabled(false);
    PageControlMain->addTab(TabSheetMain, QStringLiteral("Main"));
}

void TformMain::buildSettingsPage()
{
    TabSheetSettings = new QWidget;
    TabSheetSettings->setObjectName(QStringLiteral("TabSheetSettings"));
    auto* grid = new QGridLayout(TabSheetSettings);
    // Setting the edit as the label's buddy makes the label's &-mnemonic move focus to that edit.
    auto addEdit = [&](int row, const QString& editName, const QString& labelName, const QString& caption) {
        auto* edit = new QLineEdit(TabSheetSettings);
        edit->setObjectName(editName);
        auto* label = new QLabel(caption, TabSheetSettings);
        label->setObjectName(labelName);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    auto addPicker = [&](int row, const QString& name, const QString& hint) {
        auto* button = new QToolButton(TabSheetSettings);
        button->setObjectName(name);
        button->setText(QStringLiteral("..."));
        button->setToolTip(hint);
        grid->addWidget(button, row, 2);
        return button;
    };
    editURL = addEdit(0, QStringLiteral("editURL"), QStringLiteral("labelURL"), QStringLiteral("&URL:"));
    editPortNumber = addEdit(1, QStringLiteral("editPortNumber"), QStringLiteral("labelPortNumber"),
                             QStringLiteral("&Port Number:"));
    editTimeout = addEdit(2, QStringLiteral("editTimeout"), QStringLiteral("labelTimeout"),
                          QStringLiteral("&Timeout:"));
    editInterfaceFile = addEdit(3, QStringLiteral("editInterfaceFile"), QStringLiteral("labelInterfaceFile"),
                                QStringLiteral("&Interface File:"));
    speedbuttonInterfaceFile =
        addPicker(3, QStringLiteral("speedbuttonInterfaceFile"),
                  QStringLiteral("Select the Interface HTML File for the Questionnaire"));
    editOutputFolder = addEdit(4, QStringLiteral("editOutputFolder"), QStringLiteral("labelOutputFolder"),
                               QStringLiteral("&Output Folder:"));
    speedbuttonOutputFolder = addPicker(4, QStringLiteral("speedbuttonOutputFolder"),
                                        QStringLiteral("Select the Folder for the Output Files"));
    checkboxReply = new QCheckBox(TabSheetSettings);
    checkboxReply->setObjectName(QStringLiteral("checkboxReply"));
    checkboxReply->setToolTip(kReplyHint);
    grid->addWidget(checkboxReply, 5, 1);
    editReply = new QLineEdit(TabSheetSettings);
    editReply->setObjectName(QStringLiteral("editReply"));
    // A ClickLabel styled as a plain label: a click toggles the checkbox, while its mnemonic moves
    // focus to the reply edit.
    labelReply = new ClickLabel(QStringLiteral("&Reply:"), TabSheetSettings);
    labelReply->setObjectName(QStringLiteral("labelReply"));
    labelReply->setNormalColor(palette().color(QPalette::WindowText));
    labelReply->setCursor(Qt::ArrowCursor);
    labelReply->setHoverHighlight(false);
    labelReply->setToolTip(kReplyHint);
    labelReply->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelReply->setBuddy(editReply);
    grid->addWidget(labelReply, 6, 0);
    grid->addWidget(editReply, 6, 1);
    speedbuttonReply = addPicker(
        6, QStringLiteral("speedbuttonReply"),
        QStringLiteral("Select the HTML File that will appear after the Questionnaire has been posted"));
    RzLabelApply =
        actionLabel(QStringLiteral("RzLabelApply"), QStringLiteral("Apply the changes"),
                    QStringLiteral("Apply the changes and save them for further use"), TabSheetSettings);
    grid->addWidget(RzLabelApply, 7, 0, 1, 3, Qt::AlignHCenter);
    // Chains the tab order from the URL edit down to the reply edit, in the grid's row order.
    setTabOrder(editURL, editPortNumber);
    setTabOrder(editPortNumber, editTimeout);
    setTabOrder(editTimeout, editInterfaceFile);
    setTabOrder(editInterfaceFile, editOutputFolder);
    setTabOrder(editOutputFolder, checkboxReply);
    setTabOrder(checkboxReply, editReply);
    PageControlMain->addTab(TabSheetSettings, QStringLiteral("Settings"));
}

void TformMain::buildAboutPage()
{
    TabSheetAbout = new QWidget;
    TabSheetAbout->setObjectName(QStringLiteral("TabSheetAbout"));
    auto* aboutLayout = new QVBoxLayout(TabSheetAbout);
    auto* product = new QLabel(QStringLiteral("Velora\u00A9 Response Server"), TabSheetAbout);
    product->setObjectName(QStringLiteral("labelProduct"));
    auto* version = new QLabel(QStringLiteral("Version 1.06"), TabSheetAbout);
    version->setObjectName(QStringLiteral("RzLabelVersion"));
    for (QLabel* label : {product, version}) {
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        font.setPointSize(label == product ? 16 : 10);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        aboutLayout->addWidget(label);
    }
    PageControlMain->addTab(TabSheetAbout, QStringLiteral("About"));
}

void TformMain::connectControls()
{
    connect(PageControlMain, &QTabWidget::currentChanged, this, &TformMain::PageControlMainChange);
    // Each action click goes through guarded, so an error from starting, saving or restarting ends
    // in the exception box.
    connect(RzLabelStart, &ClickLabel::clicked, this, [this] { guarded([this] { RzLabelStartClick(); }); });
    connect(RzLabelRestart, &ClickLabel::clicked, this,
            [this] { guarded([this] { RzLabelRestartClick(); }); });
    connect(RzLabelStop, &ClickLabel::clicked, this, [this] { guarded([this] { RzLabelStopClick(); }); });
    connect(RzLabelApply, &ClickLabel::clicked, this, [this] { guarded([this] { RzLabelApplyClick(); }); });
    // Opens the address stored at the last start; after Stop it is empty and the label is
    // disabled.
    connect(RzURLLabelResponse, &ClickLabel::clicked, this,
            [this] { vl::dialogs().openUrl(m_responseAddress); });
    // Any edit, and the checkbox below, marks the settings as changed and enables Apply.
    for (QLineEdit* edit :
         {editURL, editPortNumber, editTimeout, editInterfaceFile, editOutputFolder, editReply})
        connect(edit, &QLineEdit::textChanged, this, &TformMain::setDirty);
    connect(checkboxReply, &QCheckBox::toggled, this, &TformMain::setDirty);
    // The request handler reads these two as they stand, applied or not.
    connect(editOutputFolder, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_server.setOutputFolder(text); });
    connect(checkboxReply, &QCheckBox::toggled, this, [this](bool on) { m_server.setReply(on); });
    connect(speedbuttonInterfaceFile, &QToolButton::clicked, this, &TformMain::speedbuttonInterfaceFileClick);
    connect(speedbuttonReply, &QToolButton::clicked, this, &TformMain::speedbuttonReplyClick);
    connect(speedbuttonOutputFolder, &QToolButton::clicked, this, &TformMain::speedbuttonOutputFolderClick);
    connect(labelReply, &ClickLabel::clicked, this, &TformMain::labelReplyClick);
    connect(RzBitBtnClose, &QPushButton::clicked, this, &TformMain::RzBitBtnCloseClick);
}

// With an argument that is not an existing file, neither the settings file nor pass-through
// settings are used, and the edits stay empty. A load error is shown, but the window is still set
// up.
void TformMain::FormCreate(const QStringList& arguments)
{
    try {
        if (arguments.isEmpty()) {
            LoadSettings();
        } else if (QFileInfo(arguments.first()).isFile()) {
            m_argumentFile = arguments.first();
            applySettings(passThroughSettings(m_argumentFile, vl::programFolder()));
            m_passThroughMode = true;
        }
    } catch (const vl::Error& error) {
        vl::VeloraApplication::showException(error.message());
    } catch (const std::exception& error) {
        vl::VeloraApplication::showException(QString::fromUtf8(error.what()));
    }
    // Filling the edits has fired textChanged and marked the settings changed, so the flag and
    // Apply are reset here.
    m_dirty = false;
    RzLabelApply->setEnabled(false);
    // The program's start: what a server killed while writing left in the output folder goes now,
    // not only at the next Start.
    removeStaleTemporaryFiles(editOutputFolder->text());
}

// Each setText or setChecked fires its change signal, so the output folder and the reply flag also
// reach the server from here.
void TformMain::applySettings(const ServerSettings& s)
{
    editURL->setText(s.url);
    editPortNumber->setText(s.port);
    editTimeout->setText(s.timeout);
    editInterfaceFile->setText(s.interfaceFile);
    editOutputFolder->setText(s.outputFolder);
    checkboxReply->setChecked(s.replyChecked);
    editReply->setText(s.replyText);
}

ServerSettings TformMain::currentSettings() const
{
    ServerSettings s;
    s.url = editURL->text();
    s.port = editPortNumber->text();
    s.timeout = editTimeout->text();
    s.interfaceFile = editInterfaceFile->text();
    s.outputFolder = editOutputFolder->text();
    s.replyChecked = checkboxReply->isChecked();
    s.replyText = editReply->text();
    return s;
}

// Maps a failed check to the edit that gets focus; the line after the switch handles a value
// outside the enum.
QLineEdit* TformMain::editFor(SettingsField field) const
{
    switch (field) {
    case SettingsField::Url:
        return editURL;
    case SettingsField::Port:
        return editPortNumber;
    case SettingsField::Timeout:
        return editTimeout;
    case SettingsField::InterfaceFile:
        return editInterfaceFile;
    case SettingsField::OutputFolder:
        return editOutputFolder;
    }
    return editURL;
}

// Only the first show centres the window on the primary screen's free area and, in pass-through
// mode, starts the server; later shows, such as after a restore, do neither.
void TformMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    RzBitBtnClose->setFocus();
    if (m_passThroughMode)
        guarded([this] { RzLabelStartClick(); });
}

// In pass-through mode, choosing Settings shows a message and switches back to Main; that switch
// fires this slot again, and the first check returns.
void TformMain::PageControlMainChange(int index)
{
    if (PageControlMain->widget(index) != TabSheetSettings)
        return;
    if (m_passThroughMode) {
        showError(QStringLiteral("Pass through mode"),
                  QStringLiteral("You cannot change the settings during pass through mode!"));
        PageControlMain->setCurrentWidget(TabSheetMain);
        return;
    }
    editURL->setFocus();
}

void TformMain::setDirty()
{
    m_dirty = true;
    RzLabelApply->setEnabled(true);
}

void TformMain::LoadSettings()
{
    applySettings(readSettings(vl::IniFile(vl::configFilePath(kSettingsFile))));
}

// Returns false only after showing the save error, so callers need no message of their own.
bool TformMain::SaveSettings()
{
    if (m_passThroughMode)
        return true; // this run never touches the settings file
    vl::IniFile ini(vl::configFilePath(kSettingsFile));
    writeSettings(ini, currentSettings());
    if (ini.save())
        return true;
    showError(QStringLiteral("Save error"), QStringLiteral("The settings could not be saved!"));
    return false;
}

bool TformMain::ValidateSettings()
{
    const std::optional<SettingsFailure> failure = validateSettings(currentSettings());
    if (!failure)
        return true;
    // Signals are blocked so that this switch does not run PageControlMainChange, which would move
    // focus to the URL edit and, in pass-through mode, switch straight back to Main.
    PageControlMain->blockSignals(true);
    PageControlMain->setCurrentWidget(TabSheetSettings);
    PageControlMain->blockSignals(false);
    QLineEdit* edit = editFor(failure->field);
    edit->setFocus();
    if (failure->selectText)
        edit->selectAll();
    showError(failure->caption, failure->message);
    return false;
}

// Validation has passed by now, so both texts parse and the fallbacks of 80 and 5000 are not
// taken. In pass-through mode only the reply page is published; the interface page is left as it
// stands.
void TformMain::RzLabelStartClick()
{
    if (!ValidateSettings())
        return;
    const int port = strToIntDefault(editPortNumber->text(), 80);
    const int wait = strToIntDefault(editTimeout->text(), 5000);
    // The pages are published before the server listens, so that its first request already
    // finds them; a failed binding takes them back and goes on to the exception box.
    const std::string reply = loadReplyPage(editReply->text());
    if (m_passThroughMode)
        m_server.setReplyPage(reply);
    else
        m_server.setPages(loadInterfacePage(editInterfaceFile->text()), reply);
    try {
        m_server.start(port);
    } catch (...) {
        clearPages();
        throw;
    }
    // Stored only after a successful start, so a failed binding keeps the previous wait; a
    // negative timeout becomes 0.
    m_stopWait = std::max(0, wait);

    QString caption = editURL->text().trimmed();
    // In pass-through mode the address is the interface file on disk, which takes no port.
    if (port != 80 && !m_passThroughMode)
        caption += QLatin1Char(':') + QString::number(port);

    RzLabelStart->setEnabled(false);
    RzLabelRestart->setEnabled(true);
    RzLabelStop->setEnabled(true);
    RzURLLabelResponse->setText(caption);
    m_responseAddress = caption;
    RzURLLabelResponse->setToolTip(QStringLiteral("Browse to ") + caption);
    RzURLLabelResponse->setEnabled(true);
}

void TformMain::RzLabelStopClick()
{
    // The cursor shows busy while stop may wait up to the timeout. The controls are reset and the
    // pages cleared before the server stops, so a request read after this point sees empty pages.
    const vl::HourglassCursor busy;
    RzURLLabelResponse->setEnabled(false);
    RzURLLabelResponse->setToolTip(QString());
    RzURLLabelResponse->setText(kInactive);
    m_responseAddress.clear();
    RzLabelStart->setEnabled(true);
    RzLabelRestart->setEnabled(false);
    RzLabelStop->setEnabled(false);
    clearPages();
    m_server.stop(std::chrono::milliseconds(m_stopWait));
}

void TformMain::clearPages()
{
    if (m_passThroughMode)
        m_server.setReplyPage(std::string());
    else
        m_server.setPages(std::string(), std::string());
}

// If the start fails, whether by validation or by binding, the server stays stopped and Start is
// enabled again.
void TformMain::RzLabelRestartClick()
{
    RzLabelStopClick();
    RzLabelStartClick();
}

// Finish's destructor also runs when the restart below throws, so a successful save clears the
// changed mark even if the restart fails.
void TformMain::RzLabelApplyClick()
{
    if (!ValidateSettings())
        return;
    const bool saved = SaveSettings();
    // A failed save keeps the settings marked as changed, so they are offered again at close.
    struct Finish
    {
        TformMain* form;
        bool saved;
        ~Finish()
        {
            if (!saved)
                return;
            form->m_dirty = false;
            form->RzLabelApply->setEnabled(false);
        }
    } finish{this, saved};
    if (m_server.isActive()) {
        vl::MessageRequest request;
        request.caption = QStringLiteral("Server is running");
        request.text = QStringLiteral("The settings you just applied will only then become effective, when "
                                      "you restart the Server.") +
                       QLatin1Char('\n') + QStringLiteral("Would you like to restart the Server now?");
        request.icon = vl::MessageIcon::Question;
        request.buttons = vl::Yes | vl::No;
        request.defaultButton = vl::Yes;
        if (vl::dialogs().message(request) == vl::Yes)
            RzLabelRestartClick();
    }
}

// The server is stopped before the save question, so Cancel keeps the window open with the server
// stopped. In pass-through mode the settings are never offered for saving.
bool TformMain::FormCloseQuery()
{
    if (m_server.isActive())
        RzLabelStopClick();
    if (m_passThroughMode) {
        // Only Velora's own temporary interface file goes; any other file given is the user's.
        if (isVeloraTempInterfaceFile(m_argumentFile, vl::tempFolder()))
            QFile::remove(m_argumentFile);
        return true;
    }
    if (!m_dirty)
        return true;
    vl::MessageRequest request;
    request.caption = QStringLiteral("Save Settings");
    request.text = QStringLiteral("There are unsaved settings. Would you like to save them now?");
    request.icon = vl::MessageIcon::Question;
    request.buttons = vl::Yes | vl::No | vl::Cancel;
    request.defaultButton = vl::Yes;
    request.escapeButton = vl::Cancel;
    switch (vl::dialogs().message(request)) {
    case vl::Yes:
        // A failed save keeps the window open, so the settings are not lost unseen.
        return ValidateSettings() && SaveSettings();
    case vl::No:
        return true;
    default:
        return false;
    }
}

// Whether the window closes depends entirely on FormCloseQuery.
void TformMain::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// The dialog opens at the current interface file; the first chosen file replaces the text, and a
// cancelled dialog leaves it unchanged.
void TformMain::speedbuttonInterfaceFileClick()
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Select the Questionnaire Interface File");
    request.fileName = editInterfaceFile->text();
    request.filter = QStringLiteral("HTML Files (*.html *.htm);;All Files (*)");
    request.defaultSuffix = QStringLiteral("html");
    const std::optional<QStringList> chosen = vl::dialogs().chooseFiles(request);
    if (chosen && !chosen->isEmpty())
        editInterfaceFile->setText(chosen->first());
}

// Unlike the interface picker, this dialog starts with no file name; the chosen path goes into the
// reply edit.
void TformMain::speedbuttonReplyClick()
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Select the Reply HTML File");
    request.filter = QStringLiteral("HTML Files (*.html *.htm);;All Files (*)");
    request.defaultSuffix = QStringLiteral("html");
    const std::optional<QStringList> chosen = vl::dialogs().chooseFiles(request);
    if (chosen && !chosen->isEmpty())
        editReply->setText(chosen->first());
}

// Setting the text fires textChanged, so the server's output folder changes at once, before Apply.
void TformMain::speedbuttonOutputFolderClick()
{
    const std::optional<QString> chosen =
        vl::dialogs().chooseFolder(QStringLiteral("Select the Folder for the Output Files"),
                                   editOutputFolder->text(), vl::FolderChoice::MayMake);
    if (chosen)
        editOutputFolder->setText(*chosen);
}

// toggle fires toggled, so this marks the settings as changed and passes the new reply flag to the
// server.
void TformMain::labelReplyClick()
{
    checkboxReply->toggle();
}

void TformMain::RzBitBtnCloseClick()
{
    close();
}

} // namespace vx
