#pragma once

#include <memory>

#include <QIcon>
#include <QStringList>
#include <QWidget>

#include "server/core/responseserver.h"
#include "server/core/serversettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace vx {

class ClickLabel;

// The one window of Velresp: starts and stops the response server and keeps its settings.
class TformMain : public QWidget
{
    Q_OBJECT

public:
    // `arguments` are the command-line arguments after the program's own path.
    explicit TformMain(const QStringList& arguments, QWidget* parent = nullptr,
                       ResponseHandler::ClockFunction clock = {});
    ~TformMain() override;

    bool dirty() const { return m_dirty; }
    bool passThroughMode() const { return m_passThroughMode; }
    // The page texts the handler serves now.
    std::string interfaceLines() const { return *m_server.snapshot()->interfacePage; }
    std::string replyLines() const { return *m_server.snapshot()->replyPage; }
    ResponseServer& server() { return m_server; }

    // The Settings page's texts as they stand.
    ServerSettings currentSettings() const;

    void PageControlMainChange(int index);
    void setDirty();
    void LoadSettings();
    // False when the file could not be written (the failure has been shown).
    bool SaveSettings();
    bool ValidateSettings();
    void RzLabelStartClick();
    void RzLabelStopClick();
    void RzLabelRestartClick();
    void RzLabelApplyClick();
    // True when the window may close.
    bool FormCloseQuery();
    void speedbuttonInterfaceFileClick();
    void speedbuttonReplyClick();
    void speedbuttonOutputFolderClick();
    void labelReplyClick();
    void RzBitBtnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void buildMainPage();
    void buildSettingsPage();
    void buildAboutPage();
    void connectControls();
    void FormCreate(const QStringList& arguments);
    void applySettings(const ServerSettings& settings);
    // Empties the pages the handler serves (in pass-through mode only the reply page is served).
    void clearPages();
    QLineEdit* editFor(SettingsField field) const;

    bool m_dirty = false;
    bool m_passThroughMode = false;
    bool m_shownOnce = false;
    QString m_argumentFile;
    int m_stopWait = 5000;
    ResponseServer m_server;

    QTabWidget* PageControlMain = nullptr;
    QWidget* TabSheetMain = nullptr;
    QWidget* TabSheetSettings = nullptr;
    QWidget* TabSheetAbout = nullptr;
    ClickLabel* RzLabelStart = nullptr;
    ClickLabel* RzLabelRestart = nullptr;
    ClickLabel* RzLabelStop = nullptr;
    ClickLabel* RzURLLabelResponse = nullptr;
    QString m_responseAddress;
    QLineEdit* editURL = nullptr;
    QLineEdit* editPortNumber = nullptr;
    QLineEdit* editTimeout = nullptr;
    QLineEdit* editInterfaceFile = nullptr;
    QLineEdit* editOutputFolder = nullptr;
    QCheckBox* checkboxReply = nullptr;
    QLineEdit* editReply = nullptr;
    ClickLabel* labelReply = nullptr;
    QToolButton* speedbuttonInterfaceFile = nullptr;
    QToolButton* speedbuttonOutputFolder = nullptr;
    QToolButton* speedbuttonReply = nullptr;
    ClickLabel* RzLabelApply = nullptr;
    QPushButton* RzBitBtnClose = nullptr;
};

// The window's caption, which is also the program's title.
QString velrespTitle();
// The picture of the window and of the program's other windows: a globe, as the address it serves.
QIcon velrespIcon();
// The program's exception box: the message with an error icon under the program's title.
void showVelrespException(const QString& message);

} // namespace vx
