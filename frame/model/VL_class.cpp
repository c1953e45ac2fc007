#include "frame/model/VL_class.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/scanguard.h"
#include "platform/ini/inifile.h"
#include "platform/system/fileident.h"
#include "platform/system/paths.h"
#include "platform/system/progress.h"
#include "platform/system/textfile.h"

// The program's questionnaire works with the program's settings and data module.
TQuestionnaire currentQuestionnaire(globalSettings, dataMain);

namespace {

const QString kSessionsIndexAsc = QStringLiteral("SessionIndicator_asc");
const QString& kQuestionTableFile = TQuestionnaireLayout::QuestionTableName;
const QString& kSessionTableFile = TQuestionnaireLayout::SessionsTableName;
const QString& kSessionAnswerFile = TQuestionnaireLayout::SessionTableName;
const QString& kContextFile = TQuestionnaireLayout::ContextFileName;
const QString& kGoalFile = TQuestionnaireLayout::GoalFileName;

// The field of the record that names the core folder, where the questionnaire's lock lies.
constexpr size_t kCoreFolderField = 25;

const std::array<QuestionnaireFileKey, TQuestionnaireData::StoredFieldCount> kFileKeys = {{
    {"naming", "questionnaireName"},
    {"context", "contextFile"},
    {"goal", "goalFile"},
    {"owner", "firstName"},
    {"owner", "middleInitial"},
    {"owner", "lastName"},
    {"owner", "gender"},
    {"owner", "address"},
    {"owner", "zipCode"},
    {"owner", "town"},
    {"owner", "country"},
    {"owner", "telephone"},
    {"owner", "mobile"},
    {"owner", "fax"},
    {"owner", "emailAddress1"},
    {"owner", "emailAddress2"},
    {"owner", "webSite"},
    {"host", "baseOrganization"},
    {"host", "settledIn"},
    {"host", "telephone"},
    {"host", "mobile"},
    {"host", "fax"},
    {"host", "emailAddress1"},
    {"host", "emailAddress2"},
    {"host", "webSite"},
    {"folders", "folderCoreFiles"},
    {"folders", "folderSystemFiles"},
    {"folders", "folderSessionsBase"},
}};

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

bool isSymLink(const QString& path)
{
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(fsPath(path), ec));
}

bool pathExists(const QString& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(fsPath(path), ec));
}

// Removes one named file (a link itself, never its target). A file that is not there has
// nothing left behind and counts as removed; a folder in its place is no file and fails.
bool removeNamedFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (!pathExists(path))
        return true;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(fsPath(path), ec);
    if (std::filesystem::is_directory(status))
        return false;
    return std::filesystem::remove(fsPath(path), ec) && !ec;
}

// Removes a folder only when it is empty and is no symbolic link.
bool removeEmptyFolder(const QString& path)
{
    if (path.isEmpty() || isSymLink(path))
        return false;
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(fsPath(path), ec)))
        return false;
    return QDir().rmdir(path);
}

QStringList contactsOf(const TQuestionnaireData& data)
{
    QStringList contacts;
    contacts.reserve(TQuestionnaireData::ContactFieldCount);
    for (int i = 0; i < TQuestionnaireData::ContactFieldCount; ++i)
        contacts << data.field(TQuestionnaireData::FirstContactField + i);
    return contacts;
}

} // namespace

QString QuestionnaireErrorMessage(int code)
{
    switch (code) {
    case QE_SYSTEM_FILES_CREATE:
        return QStringLiteral("The Questionnaire system files cannot be created!");
    case QE_SYSTEM_FILES_SAVE:
        return QStringLiteral("The Questionnaire system files cannot be saved!");
    case QE_FILE_CREATE:
        return QStringLiteral("The Questionnaire file cannot be created!");
    case QE_TEXT_FILES_CREATE:
        return QStringLiteral("The System files cannot be created!");
    case QE_FILE_OPEN:
        return QStringLiteral("The Questionnaire file cannot be opened!");
    case QE_FILE_OTHERS_FOLDERS:
        return QStringLiteral("The Questionnaire file cannot be opened!\n"
                              "Its core folder belongs to another Questionnaire.");
    case QE_OPEN_ELSEWHERE:
        return QStringLiteral("The Questionnaire is open in another Velora!");
    case QE_TABLES:
        return QStringLiteral("The Questionnaire binary data files cannot be manipulated!");
    case QE_FILE_SAVE:
        return QStringLiteral("The Questionnaire file could not be saved!");
    case QE_TEXT_FILES_LOAD:
        return QStringLiteral("The System files cannot be loaded!");
    case QE_TEXT_FILES_SAVE:
        return QStringLiteral("The System files cannot be saved!");
    case QE_EXPORT_INVALID:
        return QStringLiteral("This is not a valid Questionnaire export file!");
    case QE_EXPORT_READ:
        return QStringLiteral("The export file cannot be read!");
    case QE_EXPORT_FOLDERS:
        return QStringLiteral("The Questionnaire or Sessions folders could not be created!\n"
                              "Please note that these folders may already exist, belonging to another "
                              "Questionnaire.");
    case QE_EXPORT_TABLES:
        return QStringLiteral("The databases files could not be created!");
    case QE_EXPORT_TEXT_FILES:
        return QStringLiteral("The system files could not be created!");
    case QE_EXPORT_NAME:
        return QStringLiteral("The name of the export file cannot name a Questionnaire!\n"
                              "Up to its first '.', it must not be empty, begin or end with a blank, be "
                              "enclosed in quotes, or be too long for a file name.");
    default:
        return QString();
    }
}

QuestionnaireError::QuestionnaireError(int code, QString detail)
    : m_code(code), m_detail(std::move(detail)), m_what(message().toStdString())
{
    if (m_what.empty())
        m_what = "Questionnaire error " + std::to_string(code);
}

QString QuestionnaireError::message() const
{
    const QString message = QuestionnaireErrorMessage(m_code);
    if (message.isEmpty() || m_detail.isEmpty())
        return message;
    return message + QLatin1Char('\n') + m_detail;
}

QString& TQuestionnaireData::field(int i)
{
    return const_cast<QString&>(static_cast<const TQuestionnaireData*>(this)->field(i));
}

const QString& TQuestionnaireData::field(int i) const
{
    switch (i) {
    case 0:
        return questionnaireName;
    case 1:
        return contextFile;
    case 2:
        return goalFile;
    case 3:
        return owner.firstName;
    case 4:
        return owner.middleInitial;
    case 5:
        return owner.lastName;
    case 6:
        return owner.gender;
    case 7:
        return owner.address;
    case 8:
        return owner.zipCode;
    case 9:
        return owner.town;
    case 10:
        return owner.country;
    case 11:
        return owner.telephone;
    case 12:
        return owner.mobile;
    case 13:
        return owner.fax;
    case 14:
        return owner.emailAddress1;
    case 15:
        return owner.emailAddress2;
    case 16:
        return owner.webSite;
    case 17:
        return host.baseOrganization;
    case 18:
        return host.settledIn;
    case 19:
        return host.telephone;
    case 20:
        return host.mobile;
    case 21:
        return host.fax;
    case 22:
        return host.emailAddress1;
    case 23:
        return host.emailAddress2;
    case 24:
        return host.webSite;
    case 25:
        return folderCoreFiles;
    case 26:
        return folderSystemFiles;
    case 27:
        return folderSessionsBase;
    default:
        return questionnaireFilePath;
    }
}

const QuestionnaireFileKey& questionnaireFileKey(int field)
{
    Q_ASSERT(field >= 0 && field < TQuestionnaireData::StoredFieldCount);
    return kFileKeys[static_cast<size_t>(field)];
}

const QStringList& genderItems()
{
    static const QStringList items = {QStringLiteral("Male"), QStringLiteral("Female")};
    return items;
}

int genderItemIndex(const QString& value)
{
    const QStringList& items = genderItems();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).compare(value, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool WriteQuestionnaireText(const QString& path, const QString& memoText)
{
    return vl::writeTextFile(path, vl::crlfText(memoText));
}

bool ReadQuestionnaireText(const QString& path, QString& memoText)
{
    QString text;
    if (!vl::readTextFile(path, text))
        return false;
    memoText = vl::editorText(text);
    return true;
}

void ClearUI(QuestionnaireUI* ui)
{
    if (!ui)
        return;
    ui->setContextText(QString());
    ui->setGoalText(QString());
    QStringList empty;
    for (int i = 0; i < TQuestionnaireData::ContactFieldCount; ++i)
        empty << QString();
    ui->setContactTexts(empty, -1);
}

TQuestionnaire::TQuestionnaire(TGlobalSettings& settings, TdataMain* const& data)
    : m_settings(settings), m_data(data)
{
}

TQuestionnaire::~TQuestionnaire() = default;

const TQuestionnaireData& TQuestionnaire::GetData() const
{
    static const TQuestionnaireData none;
    return questionnaireData ? *questionnaireData : none;
}

QString TQuestionnaire::NewFilePath(const QString& folderQuestionnaires, const QString& questionnaireName)
{
    return TQuestionnaireLayout::questionnaireFile(folderQuestionnaires, questionnaireName);
}

void TQuestionnaire::Open(const QString& path)
{
    TQuestionnaireLock lock = LockBeforeClosing(path);
    if (opened) {
        try {
            Close();
        } catch (...) {
            // The questionnaire opened again stays open, and held, when its close fails.
            if (questionnaireData && lock.Guards(questionnaireData->folderCoreFiles))
                m_lock = std::move(lock);
            throw;
        }
    }
    ReadFile(path);
    // A file whose core folder is another questionnaire's would open, and delete, that one's tables.
    if (!OwnerOfCoreFolder(path, questionnaireData->folderCoreFiles).isEmpty()) {
        questionnaireData.reset();
        opened = false;
        throw QuestionnaireError(QE_FILE_OTHERS_FOLDERS);
    }
    if (!lock.Guards(questionnaireData->folderCoreFiles))
        TakeLock(lock);
    m_lock = std::move(lock);
    // A questionnaire that cannot be fully opened is let go again at once, without writing
    // anything, so that no later close stores the window's texts of another questionnaire (or
    // emptied ones) into this one's files.
    try {
        OpenTables();
        ClearUI(m_ui);
        LoadIntoUI();
    } catch (const QuestionnaireError&) {
        ReleaseHalfOpened();
        throw;
    }
    SetActiveUI(true);
}

TQuestionnaireLock TQuestionnaire::LockBeforeClosing(const QString& path)
{
    // A questionnaire that another Velora holds, or whose lock cannot be made in its core folder
    // (a folder without write access, a read-only mount), is refused before the open one is
    // closed, so that the window stays as it was. The questionnaire this program holds itself
    // keeps its lock: it is handed over here, so that its close does not let it go and no other
    // Velora takes it before it is open again.
    TQuestionnaireLock lock;
    const vl::IniFile ini(path);
    if (QFileInfo(path).isDir() ||
        ini.readString(QStringLiteral("VELORA"), QStringLiteral("ID"), QString()) != vl::fileIdentification())
        return lock;
    const QuestionnaireFileKey& key = kFileKeys[kCoreFolderField];
    const QString core = ini.readString(QLatin1String(key.section), QLatin1String(key.key), QString())
                             .left(QuestionnaireFileValueLimit);
    if (core.isEmpty())
        return lock;
    if (m_lock.Guards(core))
        return std::move(m_lock);
    if (!OwnerOfCoreFolder(path, core).isEmpty())
        return lock;
    TQuestionnaireLockHolder holder;
    const TQuestionnaireLock::Outcome outcome = lock.Take(core, &holder);
    if (outcome == TQuestionnaireLock::Outcome::Held)
        throw QuestionnaireError(QE_OPEN_ELSEWHERE, holder.describe());
    if (outcome == TQuestionnaireLock::Outcome::Failed)
        throw QuestionnaireError(QE_TABLES);
    return lock;
}

void TQuestionnaire::TakeLock(TQuestionnaireLock& lock)
{
    // Nothing of a questionnaire is opened for writing before its lock is taken.
    TQuestionnaireLockHolder holder;
    const TQuestionnaireLock::Outcome outcome = lock.Take(questionnaireData->folderCoreFiles, &holder);
    if (outcome == TQuestionnaireLock::Outcome::Taken)
        return;
    questionnaireData.reset();
    opened = false;
    if (outcome == TQuestionnaireLock::Outcome::Held)
        throw QuestionnaireError(QE_OPEN_ELSEWHERE, holder.describe());
    throw QuestionnaireError(QE_TABLES);
}

void TQuestionnaire::ReadFile(const QString& path)
{
    questionnaireData = std::make_unique<TQuestionnaireData>();
    const vl::IniFile ini(path);
    const QString id = ini.readString(QStringLiteral("VELORA"), QStringLiteral("ID"), QString());
    if (QFileInfo(path).isDir() || id != vl::fileIdentification()) {
        questionnaireData.reset();
        opened = false;
        throw QuestionnaireError(QE_FILE_OPEN);
    }
    for (int i = 0; i < TQuestionnaireData::StoredFieldCount; ++i) {
        const QuestionnaireFileKey& key = kFileKeys[static_cast<size_t>(i)];
        questionnaireData->field(i) =
            ini.readString(QLatin1String(key.section), QLatin1String(key.key), QString())
                .left(QuestionnaireFileValueLimit);
    }
    questionnaireData->questionnaireFilePath = path;
    opened = true;
}

void TQuestionnaire::OpenTables()
{
    if (!m_data)
        throw QuestionnaireError(QE_TABLES);
    vl::ClientDataSet* sessions = m_data->cdsTableQuestionnaireSessions;
    vl::ClientDataSet* questions = m_data->cdsTableQuestionnaire;
    const QString core = questionnaireData->folderCoreFiles;
    try {
        if (core.isEmpty())
            throw QuestionnaireError(QE_TABLES);
        sessions->setIndexName(kSessionsIndexAsc);
        sessions->setFileName(questionnaireData->layout().sessionsTable());
        if (QFileInfo::exists(sessions->fileName()))
            sessions->open();
        else
            sessions->createDataSet(vl::ClientDataSet::Creation::MissingFile);
        sessions->setLogChanges(false);

        questions->setIndexName(QString());
        questions->setFileName(questionnaireData->layout().questionTable());
        questions->open();
        questions->setLogChanges(false);
    } catch (const std::exception&) {
        throw QuestionnaireError(QE_TABLES);
    }
}

void TQuestionnaire::CloseTables()
{
    if (!m_data)
        throw QuestionnaireError(QE_TABLES);
    vl::ClientDataSet* sessions = m_data->cdsTableQuestionnaireSessions;
    vl::ClientDataSet* questions = m_data->cdsTableQuestionnaire;
    try {
        sessions->close();
        sessions->setIndexName(kSessionsIndexAsc);
        sessions->setFileName(QString());
        questions->close();
        questions->setIndexName(QString());
        questions->setFileName(QString());
    } catch (const std::exception&) {
        throw QuestionnaireError(QE_TABLES);
    }
}

void TQuestionnaire::ReleaseHalfOpened()
{
    if (m_data) {
        // Whatever was opened was only read: unbinding first makes sure nothing is written.
        for (vl::ClientDataSet* table :
             {m_data->cdsTableQuestionnaireSessions, m_data->cdsTableQuestionnaire}) {
            try {
                table->setFileName(QString());
                table->close();
            } catch (const std::exception&) {
            }
        }
        try {
            m_data->cdsTableQuestionnaireSessions->setIndexName(kSessionsIndexAsc);
            m_data->cdsTableQuestionnaire->setIndexName(QString());
        } catch (const std::exception&) {
        }
    }
    m_lock.Release();
    ClearUI(m_ui);
    questionnaireData.reset();
    opened = false;
}

void TQuestionnaire::LoadIntoUI()
{
    QString context;
    QString goal;
    const TQuestionnaireLayout layout = questionnaireData->layout();
    if (!ReadQuestionnaireText(layout.contextFile(), context) ||
        !ReadQuestionnaireText(layout.goalFile(), goal))
        throw QuestionnaireError(QE_TEXT_FILES_LOAD);
    if (!m_ui)
        return;
    m_ui->setContextText(context);
    m_ui->setGoalText(goal);
    m_ui->setContactTexts(contactsOf(*questionnaireData), genderItemIndex(questionnaireData->owner.gender));
}

void TQuestionnaire::StoreFromUI()
{
    if (!m_ui)
        return;
    const TQuestionnaireLayout layout = questionnaireData->layout();
    if (!WriteQuestionnaireText(layout.contextFile(), m_ui->contextText()) ||
        !WriteQuestionnaireText(layout.goalFile(), m_ui->goalText()))
        throw QuestionnaireError(QE_TEXT_FILES_SAVE);
    const QStringList contacts = m_ui->contactTexts();
    for (int i = 0; i < TQuestionnaireData::ContactFieldCount; ++i)
        questionnaireData->field(TQuestionnaireData::FirstContactField + i) = contacts.value(i);
}

void TQuestionnaire::SetActiveUI(bool active)
{
    if (!m_ui)
        return;
    if (active) {
        m_ui->setQuestionnaireActive(true, QStringLiteral("Velora - '") +
                                               questionnaireData->questionnaireName + QStringLiteral("'"));
    } else {
        m_ui->setQuestionnaireActive(false, QStringLiteral("Velora"));
        m_ui->setSessionsSortOrder(true);
        m_ui->resetChangedMemoFonts();
    }
}

void TQuestionnaire::WriteFile(bool keepOpen)
{
    bool written = false;
    {
        vl::IniFile ini(questionnaireData->questionnaireFilePath);
        ini.writeString(QStringLiteral("VELORA"), QStringLiteral("ID"), vl::fileIdentification());
        for (int i = 0; i < TQuestionnaireData::StoredFieldCount; ++i) {
            const QuestionnaireFileKey& key = kFileKeys[static_cast<size_t>(i)];
            ini.writeString(QLatin1String(key.section), QLatin1String(key.key), questionnaireData->field(i));
        }
        written = !questionnaireData->questionnaireFilePath.isEmpty() &&
                  !QFileInfo(questionnaireData->questionnaireFilePath).isDir() && ini.save();
    }
    if (!keepOpen)
        FreeData();
    if (!written)
        throw QuestionnaireError(QE_FILE_SAVE);
}

void TQuestionnaire::FreeData()
{
    if (questionnaireData)
        m_settings.LAST_VL_OPENED = questionnaireData->questionnaireFilePath;
    m_lock.Release();
    questionnaireData.reset();
    opened = false;
    // A large questionnaire lets go of much memory as its tables close (and an import before it
    // of more); the C library would keep it for later.
    vl::giveBackFreedMemory();
}

void TQuestionnaire::Close()
{
    if (!opened)
        return;
    // Everything that lives only in the window (texts, owner, host) is written before the
    // window is shut down, so that a failure to write it leaves the questionnaire open and
    // active for the user to retry, save or ignore.
    StoreFromUI();
    WriteFile(true);
    SetActiveUI(false);
    CloseTablesOrStayActive();
    FreeData();
}

void TQuestionnaire::Save()
{
    if (!opened)
        return;
    StoreFromUI();
    WriteFile(true);
}

void TQuestionnaire::Discard()
{
    if (!opened)
        return;
    SetActiveUI(false);
    CloseTablesOrStayActive();
    FreeData();
}

void TQuestionnaire::CloseTablesOrStayActive()
{
    // A questionnaire whose tables cannot be written stays open and active, so that the user
    // can retry once the cause is removed instead of losing the changes.
    try {
        CloseTables();
    } catch (const QuestionnaireError&) {
        SetActiveUI(true);
        throw;
    }
}

TQuestionnaireDeletion TQuestionnaire::Delete()
{
    TQuestionnaireDeletion deletion;
    if (!opened)
        return deletion;
    SetActiveUI(false);
    CloseTablesOrStayActive();
    deletion.attempted = true;

    const TQuestionnaireData& data = *questionnaireData;
    bool& fileFailure = deletion.filesLeft;
    bool& folderFailure = deletion.foldersLeft;
    try {
        auto removeFile = [&](const QString& path) {
            if (!removeNamedFile(path))
                fileFailure = true;
        };
        // Files are only removed from a folder that is itself no symbolic link.
        auto removeIn = [&](const QString& folder, const QString& name) {
            if (folder.isEmpty() || isSymLink(folder))
                fileFailure = true;
            else
                removeFile(QuestionnairePath(folder, name));
        };
        auto removeFolder = [&](const QString& path) {
            if (!removeEmptyFolder(path))
                folderFailure = true;
        };

        // A table's journal (left by a program that was killed, or kept on purpose by a No at a
        // close that failed) and the damaged journals a writer kept aside beside it go with the
        // table: the whole questionnaire is being deleted.
        auto removeJournalOf = [](const QString& table) {
            const QString journal = vl::ClientDataSet::journalFileName(table);
            const QFileInfo journalInfo(journal);
            const QString damaged = journalInfo.fileName() + QStringLiteral(".damaged-");
            const QDir folder = journalInfo.dir();
            QStringList files{journal};
            for (const QString& name : folder.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
                if (name.startsWith(damaged))
                    files << folder.filePath(name);
            }
            for (const QString& file : std::as_const(files)) {
                const QFileInfo info(file);
                if (info.isFile() || info.isSymLink())
                    QFile::remove(file);
            }
        };

        removeFile(data.questionnaireFilePath);
        removeIn(data.folderCoreFiles, kQuestionTableFile);
        removeIn(data.folderCoreFiles, kSessionTableFile);
        if (!data.folderCoreFiles.isEmpty() && !isSymLink(data.folderCoreFiles))
            removeJournalOf(QuestionnairePath(data.folderCoreFiles, kSessionTableFile));
        removeIn(data.folderSystemFiles, kContextFile);
        removeIn(data.folderSystemFiles, kGoalFile);

        const QString base = data.folderSessionsBase;
        if (!base.isEmpty() && !isSymLink(base)) {
            std::error_code ec;
            std::filesystem::directory_iterator it(fsPath(base), ec);
            for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
                const QString name = QString::fromStdU16String(it->path().filename().u16string());
                if (name.contains(QLatin1Char('.')))
                    continue;
                const QString entry = QDir(base).filePath(name);
                std::error_code statusError;
                const auto status = it->symlink_status(statusError);
                if (std::filesystem::is_directory(status)) {
                    removeFile(QuestionnairePath(entry, kSessionAnswerFile));
                    removeJournalOf(QuestionnairePath(entry, kSessionAnswerFile));
                    removeFolder(entry);
                } else {
                    // A file or a link where a session folder belongs stays where it is.
                    fileFailure = true;
                    folderFailure = true;
                }
            }
        }
        // The lock file goes last of the files, and before its folder.
        m_lock.Release();
        removeFolder(data.folderSessionsBase);
        removeFolder(data.folderSystemFiles);
        removeFolder(data.folderCoreFiles);
    } catch (...) {
        deletion.interrupted = true;
    }
    const QString deletedFile = data.questionnaireFilePath;
    FreeData();
    // A removed questionnaire is no last questionnaire to reopen at the next start.
    if (!QFileInfo::exists(deletedFile) && m_settings.LAST_VL_OPENED == deletedFile)
        m_settings.LAST_VL_OPENED.clear();
    return deletion;
}

QString TQuestionnaire::CreateFromWizard(const TQuestionnaireWizardData& wizard)
{
    // Checked before anything is closed or written: a name or folder that the questionnaire file
    // would give back changed names another questionnaire.
    if (!IsQuestionnaireName(wizard.questionnaireName) || !ReadsBackAsWritten(wizard.folderCoreFiles) ||
        !ReadsBackAsWritten(wizard.folderSystemFiles) || !ReadsBackAsWritten(wizard.folderSessionsBase))
        throw QuestionnaireError(QE_FILE_CREATE);
    if (opened)
        Close();
    // A creation that fails part-way takes back exactly the files it made, so that the user can
    // remove the cause and finish the wizard again (the wizard refuses existing questionnaires).
    const TQuestionnaireLayout layout(wizard.folderCoreFiles, wizard.folderSystemFiles,
                                      wizard.folderSessionsBase);
    QStringList made;
    for (const QString& target :
         {layout.questionTable(),
          vl::isSinglePathComponent(wizard.questionnaireName) && !m_settings.folderQuestionnaires.isEmpty()
              ? NewFilePath(m_settings.folderQuestionnaires, wizard.questionnaireName)
              : QString(),
          layout.contextFile(), layout.goalFile()}) {
        if (!target.isEmpty() && !QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
            made << target;
    }
    try {
        CreateQuestionsTable(wizard);
        return WriteNewFile(wizard);
    } catch (const QuestionnaireError&) {
        for (const QString& file : std::as_const(made)) {
            const QFileInfo info(file);
            if (info.isFile() && !info.isSymLink())
                QFile::remove(file);
        }
        throw;
    }
}

void TQuestionnaire::CreateQuestionsTable(const TQuestionnaireWizardData& wizard)
{
    if (!m_data)
        throw QuestionnaireError(QE_SYSTEM_FILES_CREATE);
    vl::ClientDataSet* table = m_data->cdsTableQuestionnaire;
    // The main window's questions grid is bound to this table: it shows the made table once,
    // not once for every question appended.
    const vl::BulkChangeGuard bulk(*table);
    // A failed creation must not leave the table bound or open for the next questionnaire.
    auto abandon = [table] {
        try {
            table->setFileName(QString());
            table->close();
        } catch (const std::exception&) {
        }
    };
    try {
        if (wizard.folderCoreFiles.isEmpty())
            throw QuestionnaireError(QE_SYSTEM_FILES_CREATE);
        table->setFileName(
            TQuestionnaireLayout(wizard.folderCoreFiles, QString(), QString()).questionTable());
        table->createDataSet();
        table->setLogChanges(false);
        for (int i = 0; i < wizard.questionIndicators.size(); ++i) {
            table->appendRecord({wizard.questionIndicators.at(i), wizard.chosenQuestions.value(i),
                                 wizard.chosenDescriptions.value(i), wizard.chosenTypes.value(i),
                                 wizard.chosenAnswerFiles.value(i)});
        }
    } catch (...) {
        abandon();
        throw QuestionnaireError(QE_SYSTEM_FILES_CREATE);
    }
    try {
        table->close();
    } catch (const std::exception&) {
        abandon();
        throw QuestionnaireError(QE_SYSTEM_FILES_SAVE);
    }
    table->setFileName(QString());
}

QString TQuestionnaire::WriteNewFile(const TQuestionnaireWizardData& wizard)
{
    // The name becomes the file name: it must stay one name inside the questionnaires folder.
    if (!vl::isSinglePathComponent(wizard.questionnaireName) || m_settings.folderQuestionnaires.isEmpty())
        throw QuestionnaireError(QE_FILE_CREATE);
    const QString path = NewFilePath(m_settings.folderQuestionnaires, wizard.questionnaireName);

    TQuestionnaireData data;
    data.questionnaireName = wizard.questionnaireName;
    const TQuestionnaireLayout layout(wizard.folderCoreFiles, wizard.folderSystemFiles,
                                      wizard.folderSessionsBase);
    data.contextFile = layout.contextFile();
    data.goalFile = layout.goalFile();
    for (int i = 0; i < TQuestionnaireData::ContactFieldCount; ++i)
        data.field(TQuestionnaireData::FirstContactField + i) = wizard.contacts.value(i);
    data.folderCoreFiles = wizard.folderCoreFiles;
    data.folderSystemFiles = wizard.folderSystemFiles;
    data.folderSessionsBase = wizard.folderSessionsBase;

    vl::IniFile ini(path);
    ini.writeString(QStringLiteral("VELORA"), QStringLiteral("ID"), vl::fileIdentification());
    for (int i = 0; i < TQuestionnaireData::StoredFieldCount; ++i) {
        const QuestionnaireFileKey& key = kFileKeys[static_cast<size_t>(i)];
        ini.writeString(QLatin1String(key.section), QLatin1String(key.key), data.field(i));
    }
    if (QFileInfo(path).isDir() || !ini.save())
        throw QuestionnaireError(QE_FILE_CREATE);

    if (!WriteQuestionnaireText(data.contextFile, wizard.contextText) ||
        !WriteQuestionnaireText(data.goalFile, wizard.goalText))
        throw QuestionnaireError(QE_TEXT_FILES_CREATE);
    return path;
}
