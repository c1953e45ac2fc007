#pragma once

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <QString>
#include <QStringList>

#include "frame/model/VL_layout.h"
#include "frame/model/VL_questionnairelock.h"

class TdataMain;
class TGlobalSettings;
namespace vl {
class Progress;
} // namespace vl

// The questionnaire model: the one open questionnaire, its questionnaire file (".VL"), its
// folders and text files, its two tables in the data module, and the typed error it throws with
// a code when an operation fails.

// The questionnaire error codes; an operation of the model throws one of them in a
// QuestionnaireError.
enum QuestionnaireErrorCode : int
{
    QE_SYSTEM_FILES_CREATE = 0,
    QE_SYSTEM_FILES_SAVE = 10,
    QE_FILE_CREATE = 20,
    QE_TEXT_FILES_CREATE = 21,
    QE_FILE_OPEN = 30,
    QE_FILE_OTHERS_FOLDERS = 31,
    QE_OPEN_ELSEWHERE = 33,
    QE_TABLES = 40,
    QE_FILE_SAVE = 50,
    QE_TEXT_FILES_LOAD = 60,
    QE_TEXT_FILES_SAVE = 70,
    QE_EXPORT_INVALID = 100,
    QE_EXPORT_READ = 101,
    QE_EXPORT_FOLDERS = 102,
    QE_EXPORT_TABLES = 103,
    QE_EXPORT_TEXT_FILES = 104,
    QE_EXPORT_NAME = 105,
};

// The message of a questionnaire error code; empty for any other integer.
QString QuestionnaireErrorMessage(int code);

// What an operation of the questionnaire model throws when it fails: one of the codes above,
// with what only the failure itself knows (who holds a questionnaire open elsewhere).
class QuestionnaireError : public std::exception
{
public:
    explicit QuestionnaireError(int code, QString detail = QString());
    int code() const { return m_code; }
    const QString& detail() const { return m_detail; }
    // The code's message, followed by the detail on lines of its own when there is one; empty
    // for an integer that is no questionnaire error code.
    QString message() const;
    // The message, so that an error nobody catches still says what failed.
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_code;
    QString m_detail;
    std::string m_what;
};

// What a Delete came to; the window tells the user.
struct TQuestionnaireDeletion
{
    bool attempted = false;   // a questionnaire was open, and its removal was tried
    bool filesLeft = false;   // a file of it could not be removed, or sits where only ours belong
    bool foldersLeft = false; // a folder of it could not be removed
    bool interrupted = false; // the removal stopped on an unexpected error
};

// The owner of a questionnaire: the person who conducts the survey (fields 3 to 16).
struct TQuestionnaireOwner
{
    QString firstName;
    QString middleInitial;
    QString lastName;
    QString gender; // "Male", "Female" or empty
    QString address;
    QString zipCode;
    QString town;
    QString country;
    QString telephone;
    QString mobile;
    QString fax;
    QString emailAddress1;
    QString emailAddress2;
    QString webSite;
};

// The host of a questionnaire: the organisation that hosts the survey (fields 17 to 24).
struct TQuestionnaireHost
{
    QString baseOrganization;
    QString settledIn;
    QString telephone;
    QString mobile;
    QString fax;
    QString emailAddress1;
    QString emailAddress2;
    QString webSite;
};

// The open questionnaire's 29 texts in their fixed order: name, context and goal files, owner,
// host, the three folders and the path of the questionnaire file.
struct TQuestionnaireData
{
    static constexpr int FieldCount = 29;
    static constexpr int StoredFieldCount = 28; // fields 0..27 live in the questionnaire file
    static constexpr int FirstContactField = 3; // owner and host: fields 3..24
    static constexpr int ContactFieldCount = 22;
    static constexpr int OwnerGenderField = 6;

    QString questionnaireName;
    QString contextFile;
    QString goalFile;
    TQuestionnaireOwner owner;
    TQuestionnaireHost host;
    QString folderCoreFiles;
    QString folderSystemFiles;
    QString folderSessionsBase;
    QString questionnaireFilePath;

    // Every path of this questionnaire's files and folders.
    TQuestionnaireLayout layout() const
    {
        return TQuestionnaireLayout(folderCoreFiles, folderSystemFiles, folderSessionsBase);
    }

    // Field i (0..28) in record order.
    QString& field(int i);
    const QString& field(int i) const;
};

// Where field i (0..27) is stored in the questionnaire file.
struct QuestionnaireFileKey
{
    const char* section;
    const char* key;
};
const QuestionnaireFileKey& questionnaireFileKey(int field);

// The owner and host contact values in record order (22 texts), as the main window and the
// wizard hold them in their edits; index of the owner's gender among them.
constexpr int ContactGenderIndex =
    TQuestionnaireData::OwnerGenderField - TQuestionnaireData::FirstContactField;
// The items of the gender lists: "Male", "Female".
const QStringList& genderItems();
// The gender list item whose text equals the value apart from letter case; -1 when none does.
int genderItemIndex(const QString& value);

// What the model reads and writes on the main window. The window implements it; the model holds
// a pointer to it (none in tests that need no window).
class QuestionnaireUI
{
public:
    virtual ~QuestionnaireUI() = default;

    // The Context and Goal memos; lines are separated by "\n".
    virtual QString contextText() const = 0;
    virtual void setContextText(const QString& text) = 0;
    virtual QString goalText() const = 0;
    virtual void setGoalText(const QString& text) = 0;

    // The 22 owner and host values in record order; the gender slot holds the text the gender
    // list shows ("Male", "Female", or empty when no item is selected).
    virtual QStringList contactTexts() const = 0;
    // Fills the 22 owner and host controls; the gender slot of the texts is not used: the gender
    // list selects item genderIndex (-1: no item).
    virtual void setContactTexts(const QStringList& texts, int genderIndex) = 0;
    virtual int genderIndex() const = 0;

    // Enables (or disables) the fourteen questionnaire actions, shows (or hides) the active
    // questionnaire's panel and sets the window title; when activating, also makes the Sessions
    // tab current and focuses the sessions grid.
    virtual void setQuestionnaireActive(bool active, const QString& windowTitle) = 0;
    // The window's own sessions order (index and column title).
    virtual void setSessionsSortOrder(bool ascending) = 0;
    // Gives a memo whose font the user changed the design font back and clears its flag.
    virtual void resetChangedMemoFonts() = 0;
};

// What the new-questionnaire wizard hands to CreateFromWizard: its edits, memos and chosen questions.
struct TQuestionnaireWizardData
{
    QString questionnaireName; // EditNamingQuestionnaireName
    QString folderCoreFiles;   // EditFoldersCoreFiles
    QString folderSystemFiles; // EditFoldersSystemFiles
    QString folderSessionsBase;
    QStringList contacts; // the 22 owner and host texts, gender as the list shows it
    QString contextText;  // MemoContextContext, lines separated by "\n"
    QString goalText;     // MemoGoalGoal
    // ListBoxQuestionsQuestions and the parallel lists of the chosen questions.
    QStringList questionIndicators;
    QStringList chosenQuestions;
    QStringList chosenDescriptions;
    QStringList chosenTypes;
    QStringList chosenAnswerFiles;
};

// The one open questionnaire of the program (global instance currentQuestionnaire).
class TQuestionnaire
{
public:
    // The questionnaire keeps its two tables in the data module and finds its folders (and leaves
    // the last questionnaire) in the settings. The program's questionnaire object exists before
    // its data module, so it is handed the place that holds the data module: nullptr while there
    // is none, and every operation that needs the tables then fails with its code.
    TQuestionnaire(TGlobalSettings& settings, TdataMain* const& data);
    ~TQuestionnaire();
    TQuestionnaire(const TQuestionnaire&) = delete;
    TQuestionnaire& operator=(const TQuestionnaire&) = delete;

    // The window the model fills and reads; nullptr: no window (texts are then neither shown
    // nor stored).
    void SetUI(QuestionnaireUI* ui) { m_ui = ui; }
    QuestionnaireUI* UI() const { return m_ui; }

    bool IsOpen() const { return opened; }
    // Only while a questionnaire is open.
    const TQuestionnaireData& GetData() const;

    // Each of these throws a questionnaire error code on failure. Open takes the questionnaire's
    // lock, which its closing (Close, Discard, Delete, a failed Open) lets go again; a
    // questionnaire that another Velora holds is refused with the holder and leaves the open one
    // as it was.
    void Open(const QString& path);
    void Close();
    void Save();
    void Discard();
    // Removes the open questionnaire's files and folders and returns what that came to; throws
    // only when the tables cannot be closed (40), before anything is removed.
    TQuestionnaireDeletion Delete();
    // Creates the question table and the questionnaire file from the wizard's data; returns the
    // path of the new questionnaire file. The questionnaire is not opened.
    QString CreateFromWizard(const TQuestionnaireWizardData& wizard);
    // Reads and checks a whole questionnaire export file, closes the open questionnaire, and makes
    // a new questionnaire of it in the questionnaires folder, named after the export file; returns
    // the path of its questionnaire file. The questionnaire is not opened. A failure takes back
    // everything this import made. Progress (TExchangeProgress, VL_exportformat.h) may stop it.
    QString Import(const QString& exportPath, const std::function<bool(qint64, qint64)>& progress = {});
    // The same with a window's progress, which is also told the stages and runs the making of a
    // large session's answer table on a thread of its own (no control shows that table meanwhile).
    QString Import(const QString& exportPath, vl::Progress& progress);

    // Path of the questionnaire file that CreateFromWizard writes for a name into the
    // questionnaires folder.
    static QString NewFilePath(const QString& folderQuestionnaires, const QString& questionnaireName);

private:
    TQuestionnaireLock LockBeforeClosing(const QString& path);
    void ReadFile(const QString& path);
    void TakeLock(TQuestionnaireLock& lock);
    void OpenTables();
    void CloseTables();
    void CloseTablesOrStayActive();
    void LoadIntoUI();
    void StoreFromUI();
    void SetActiveUI(bool active);
    void WriteFile(bool keepOpen);
    void FreeData();
    void ReleaseHalfOpened();
    void CreateQuestionsTable(const TQuestionnaireWizardData& wizard);
    QString WriteNewFile(const TQuestionnaireWizardData& wizard);

    TGlobalSettings& m_settings;
    TdataMain* const& m_data;
    bool opened = false;
    std::unique_ptr<TQuestionnaireData> questionnaireData;
    QuestionnaireUI* m_ui = nullptr;
    // Held from the open questionnaire's tables being opened until they are closed.
    TQuestionnaireLock m_lock;
};

// Clears both memos and the 22 owner and host controls of the window (no gender selected).
void ClearUI(QuestionnaireUI* ui);

extern TQuestionnaire currentQuestionnaire;

// Text files of a questionnaire ("context.vls", "goal.vls"): the memo's "\n" lines are stored
// with CR LF; reading turns any CR LF, lone CR or lone LF back into "\n". Empty path: failure.
bool WriteQuestionnaireText(const QString& path, const QString& memoText);
bool ReadQuestionnaireText(const QString& path, QString& memoText);
