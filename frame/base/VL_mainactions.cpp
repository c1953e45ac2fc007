/*
 * Carries out the main window's questionnaire, MRU, folder and contact-copy actions against the
 * questionnaire, settings and data module it is given, and reports back through an optional window
 * port. Each questionnaire operation goes through runWithCode, and its true result gates follow-up
 * steps such as adding to the MRU list. The MRU list is built from the settings when the form
 * shows, grows with successful opens and is written back on close; notifyMru passes each change to
 * the window. Without a window port, the window-related steps are skipped.
 */
#include "frame/base/VL_mainactions.h"

#include <QDir>
#include <QFileInfo>

#include "frame/base/VL_questionnaireprompts.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "frame/model/VL_shell.h"

namespace {

// Owner field, host field (indexes among the 22 contact values) copied by the two Copy buttons.
constexpr int kCopiedContacts[][2] = {
    {6, 15},  // EditOwnerTown - EditHostSettledIn
    {8, 16},  // EditOwnerTelephone - EditHostTelephone
    {9, 17},  // EditOwnerMobile - EditHostMobile
    {10, 18}, // EditOwnerFax - EditHostFax
    {11, 19}, // EditOwnerEmailAddress1 - EditHostEmailAddress1
    {12, 20}, // EditOwnerEmailAddress2 - EditHostEmailAddress2
    {13, 21}, // EditOwnerWebSite - EditHostWebSite
};

} // namespace

// window may be null; each use of m_window checks it.
TMainActions::TMainActions(TQuestionnaire& questionnaire, TGlobalSettings& settings, TdataMain& data,
                           MainWindowPort* window)
    : m_questionnaire(questionnaire), m_settings(settings), m_data(data), m_window(window)
{
}

// Runs one questionnaire operation through RunQuestionnaireOperation, together with a callback
// that switches the window's busy state when there is a window. Every caller here takes the
// returned bool as success.
template <typename Operation> bool TMainActions::runWithCode(Operation operation)
{
    return RunQuestionnaireOperation(operation, [this](bool busy) {
        if (m_window)
            m_window->setBusy(busy);
    });
}

void TMainActions::notifyMru()
{
    if (m_window)
        m_window->mruChanged(m_mru);
}

void TMainActions::FormShow()
{
    // The list is loaded from the settings before the last questionnaire reopens, so AddToMRU
    // below works on the loaded list.
    BuildMRUMenu();
    if (m_settings.rememberLastWindow && m_window)
        m_window->setWindowGeometry(m_settings.TOP, m_settings.LEFT, m_settings.WIDTH, m_settings.HEIGHT);
    // The last questionnaire goes into the MRU list only when it reopens successfully.
    if (m_settings.rememberLastVL && !m_settings.LAST_VL_OPENED.isEmpty()) {
        const QString last = m_settings.LAST_VL_OPENED;
        if (runWithCode([&] { m_questionnaire.Open(last); }))
            AddToMRU(last);
    }
}

bool TMainActions::FormCloseQuery()
{
    // Each step that returns false keeps the program running: a No to the exit question, a Cancel
    // to the save question, or a close or discard that fails.
    if (m_settings.confirmOnExit &&
        !AskYesNo(QStringLiteral("Do you really want to exit Velora?"), QStringLiteral("Quit Velora"), false))
        return false;

    if (m_questionnaire.IsOpen()) {
        const vl::MessageButton answer =
            AskYesNoCancel(QStringLiteral("Do you want to save the currently active Questionnaire?"),
                           QStringLiteral("Save Questionnaire"));
        if (answer == vl::Yes) {
            // A questionnaire that could not be stored keeps the program running, so that
            // nothing is lost without the user knowing and choosing.
            if (!runWithCode([&] { m_questionnaire.Close(); }))
                return false;
        } else if (answer == vl::No) {
            if (!runWithCode([&] { m_questionnaire.Discard(); }))
                return false;
        } else {
            return false;
        }
    }

    // The geometry and the MRU list go into the settings before they are saved, so the saved
    // settings hold this run's window and list. For example, a window at x 40, y 30 stores LEFT 40
    // and TOP 30.
    if (m_window) {
        const QRect geometry = m_window->windowGeometry();
        m_settings.TOP = geometry.y();
        m_settings.LEFT = geometry.x();
        m_settings.WIDTH = geometry.width();
        m_settings.HEIGHT = geometry.height();
    }
    StoreMRU();
    if (m_settings.saveOnExit) {
        try {
            SaveGlobalSettings(m_settings);
        } catch (const SettingsError&) {
            ShowError(QStringLiteral("The global settings cannot be saved!"));
        }
    }
    return true;
}

void TMainActions::AddToMRU(const QString& path)
{
    // The window hears of the change only when add reports one.
    if (m_mru.add(path))
        notifyMru();
}

void TMainActions::BuildMRUMenu()
{
    m_mru.build(m_settings);
    notifyMru();
}

void TMainActions::StoreMRU()
{
    // With the MRU list switched off, nothing is stored and the window is not notified.
    if (!m_settings.useMRU)
        return;
    m_mru.store(m_settings);
    notifyMru();
}

void TMainActions::ClearMRU()
{
    m_mru.clear();
    notifyMru();
}

void TMainActions::MRUclick(int entry)
{
    // An index outside the current entries is ignored.
    if (entry < 0 || entry >= m_mru.entries().size())
        return;
    const QString path = m_mru.entries().at(entry);
    runWithCode([&] { m_questionnaire.Open(path); });
}

void TMainActions::actionAppOpenQuestionnaireExecute()
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Open an existing Questionnaire");
    request.folder = m_settings.folderQuestionnaires;
    request.defaultSuffix = QStringLiteral("VL");
    request.filter = QStringLiteral("Questionnaires (*.VL *.vl);;All Files (*)");
    const std::optional<QString> chosen = vl::chooseFile(request);
    if (!chosen)
        return;
    const QString path = *chosen;
    if (runWithCode([&] { m_questionnaire.Open(path); }))
        AddToMRU(path);
}

void TMainActions::actionVLcloseExecute()
{
    runWithCode([&] { m_questionnaire.Close(); });
}

void TMainActions::actionVLsaveExecute()
{
    runWithCode([&] { m_questionnaire.Save(); });
}

void TMainActions::actionVLignoreExecute()
{
    runWithCode([&] { m_questionnaire.Discard(); });
}

void TMainActions::actionVLdeleteExecute()
{
    // Two separate confirmations are needed; a No to either one leaves the questionnaire
    // untouched.
    if (!AskYesNo(QStringLiteral("This action will remove the current Questionnaire permanently.\n"
                                 "Are you sure about this?"),
                  QStringLiteral("Delete Questionnaire"), false))
        return;
    if (!AskYesNo(QStringLiteral("Are you absolutely sure?"), QStringLiteral("Delete Questionnaire"), false))
        return;
    TQuestionnaireDeletion deletion;
    // The deletion report is shown only when the delete succeeded.
    if (runWithCode([&] { deletion = m_questionnaire.Delete(); }))
        ShowQuestionnaireDeletion(deletion);
}

void TMainActions::raizeToolButtonQuestionsDeleteClick()
{
    // Delete acts on the row the grid shows as current; only an empty table has none. (The
    // cursor's end-of-file flag is no guide: it also stands after a move past the last row.)
    vl::ClientDataSet* table = m_data.cdsTableQuestionnaire;
    if (!table->isActive() || table->recordCount() == 0)
        return;
    if (!AskYesNo(QStringLiteral("Are you sure you want to delete this Question?"),
                  QStringLiteral("Delete current Question"), true))
        return;
    // The last remaining row is never deleted; with one row left, the user is told instead.
    if (table->recordCount() > 1)
        table->deleteRecord();
    else
        ShowInformation(QStringLiteral("You will need at least one Question!"));
}

void TMainActions::copyContacts(bool intoOwner)
{
    const QString text = intoOwner ? QStringLiteral("Are you sure you want to copy data from the HOST?")
                                   : QStringLiteral("Are you sure you want to copy data from the OWNER?");
    if (!AskYesNo(text, QStringLiteral("Copy data"), true))
        return;
    // Without a window there are no contact fields to copy, although the question has already been
    // asked.
    if (!m_window)
        return;
    m_window->focusContactPanel(intoOwner);
    QStringList contacts = m_window->contactTexts();
    // Padding to ContactFieldCount lets every index in kCopiedContacts be read and written, even
    // when the window returns fewer texts.
    while (contacts.size() < TQuestionnaireData::ContactFieldCount)
        contacts << QString();
    // When copying into the owner, the second index of each pair is copied into the first: {6, 15}
    // sets contacts[6] from contacts[15]. The other direction reverses this. Fields not in the
    // table keep their values.
    for (const auto& pair : kCopiedContacts) {
        const int to = intoOwner ? pair[0] : pair[1];
        const int from = intoOwner ? pair[1] : pair[0];
        contacts[to] = contacts.at(from);
    }
    // The gender selection is passed back unchanged; only the texts change.
    m_window->setContactTexts(contacts, m_window->genderIndex());
}

void TMainActions::raizeToolButtonOwnerCopyClick()
{
    copyContacts(true);
}

void TMainActions::raizeToolButtonHostCopyClick()
{
    copyContacts(false);
}

// An empty folder, or a path that is not an existing directory, gives the "Cannot find folder"
// error instead.
void TMainActions::ShowFolder(const QString& folder)
{
    // Only a folder is handed to the desktop: a path read from a questionnaire file that names
    // a file or a program is never opened or started from here.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        ShellOpen(folder, QString(), folder, SW_SHOWNORMAL, [folder] { ReportUnshownFolder(folder); });
    else
        ShowError(QStringLiteral("Cannot find folder ") + folder + QStringLiteral("!"));
}

void TMainActions::actionAppShowQuestionnairesFolderExecute()
{
    ShowFolder(m_settings.folderQuestionnaires);
}

void TMainActions::actionAppShowGraphicsFolderExecute()
{
    ShowFolder(m_settings.folderGraphicFiles);
}

void TMainActions::actionAppShowOutputFolderExecute()
{
    ShowFolder(m_settings.folderOutputFiles);
}

void TMainActions::actionVLshowQuestionnaireFolderExecute()
{
    if (!m_questionnaire.IsOpen())
        return;
    ShowFolder(m_questionnaire.GetData().folderCoreFiles);
}

void TMainActions::actionAppStartVelrespExecute()
{
    // The response server is started only when VelrespAvailable accepts the configured folder.
    if (VelrespAvailable(m_settings.folderVelresp))
        ShellOpen(VelrespProgramPath(m_settings.folderVelresp), QString(), m_settings.folderVelresp,
                  SW_SHOWNORMAL);
    else
        ShowError(QStringLiteral("The Velora Response Server cannot be found!"));
}

void TMainActions::menuitemOptionsClick()
{
    // This is checked each time the Options menu is clicked, so the server actions follow the
    // folder's present state.
    if (m_window)
        m_window->setServerActionsEnabled(VelrespAvailable(m_settings.folderVelresp));
}
