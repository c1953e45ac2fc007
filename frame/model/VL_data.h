#pragma once

#include <functional>
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/dataset/clientdataset.h"

enum class TQuestionnaireTable
{
    Questions,
    Sessions,
    Answers
};

// Gives a table made outside the data module the stored fields the data module defines for a
// questionnaire's question table, its sessions table or a session's answer table.
void AddQuestionnaireTableFields(vl::ClientDataSet& table, TQuestionnaireTable kind);

// The data module: every table of Velora with its definitions, data sources and table events.
class TdataMain : public QObject
{
    Q_OBJECT

public:
    explicit TdataMain(QObject* parent = nullptr);
    ~TdataMain() override;

    // Opened by the question library's new-record event and its edit action; the editor is a
    // dialog of a higher library, which installs it into questionEditorHook.
    void OpenQuestionEditor();
    // Opened by the sessions table's new-record event and the Sessions tab's edit action.
    void OpenSessionEditor();

    // Table events bound by the constructor.
    void cdsTableQuestionsBeforePost(vl::ClientDataSet& table);
    void cdsTableQuestionnaireBeforePost(vl::ClientDataSet& table);
    void cdsTableQuestionnaireSessionBeforePost(vl::ClientDataSet& table);
    vl::ClientDataSet::ErrorAction cdsTableQuestionsPostError(vl::ClientDataSet& table,
                                                              const vl::DatabaseError& error);
    vl::ClientDataSet::ErrorAction cdsTableQuestionnaireSessionsPostError(vl::ClientDataSet& table,
                                                                          const vl::DatabaseError& error);
    void cdsTableQuestionsNewRecord(vl::ClientDataSet& table);
    void cdsTableQuestionnaireSessionsNewRecord(vl::ClientDataSet& table);
    void cdsTableQuestionnaireSessionsStatusChange(vl::Field& field);
    void cdsTableQuestionnaireSessionsBeforeDelete(vl::ClientDataSet& table);
    void SetDirty(vl::Field& field);

    // The editors and table events that the features above this library provide, each registered
    // once by the program's wiring (a second registration throws). An event or editor that fires
    // while its hook is missing throws std::logic_error naming it, so a wire that was never made
    // fails at once instead of doing nothing.
    void registerQuestionEditor(std::function<void()> hook);
    void registerQuestionsNewRecord(std::function<void(vl::ClientDataSet&)> hook);
    void registerSessionEditor(std::function<void()> hook);
    void registerSessionsNewRecord(std::function<void(vl::ClientDataSet&)> hook);
    void registerSessionsStatusChange(std::function<void(vl::Field&)> hook);
    void registerSessionsBeforeDelete(std::function<void(vl::ClientDataSet&)> hook);
    // Where a record the question or sessions table refused to post is told to the user: the
    // hook receives the whole text (what could not be posted and the table's own reason).
    void registerPostErrorReport(std::function<void(const QString&)> hook);
    // The names of the hooks nobody registered; start-up refuses to run with any.
    QStringList missingHooks() const;

    // Records appended by code (an import, a test's fixture) rather than by the user: while one
    // lives, the new-record events of the question and sessions tables open no editor.
    class QuietNewRecords
    {
    public:
        explicit QuietNewRecords(TdataMain& data);
        ~QuietNewRecords();
        QuietNewRecords(const QuietNewRecords&) = delete;
        QuietNewRecords& operator=(const QuietNewRecords&) = delete;

    private:
        TdataMain& m_data;
        int m_previous;
    };

    bool questionDirty = false;
    bool questionnaireQuestionDirty = false;

    vl::ClientDataSet* cdsTableQuestions = nullptr;
    vl::ClientDataSet* cdsTableQuestionsWIZ = nullptr;
    vl::ClientDataSet* cdsTableQuestionnaire = nullptr;
    vl::ClientDataSet* cdsTableQuestionnaireRESP = nullptr;
    vl::ClientDataSet* cdsTableQuestionnaireSessions = nullptr;
    vl::ClientDataSet* cdsTableQuestionnaireSession = nullptr;
    vl::ClientDataSet* cdsTableQuestionnaireINVES = nullptr;
    vl::ClientDataSet* cdsTableQuestionnaireSessionINVES = nullptr;
    vl::ClientDataSet* cdsTableQuestionnaireSessionsINVES = nullptr;
    vl::ClientDataSet* cdsTableQuestionnaireANALYSE = nullptr;
    vl::ClientDataSet* cdsTableQuestionnaireSessionsANALYSE = nullptr;
    vl::ClientDataSet* cdsTableQuestionnaireSessionANALYSE = nullptr;

    vl::DataSource* datasourceTableQuestions = nullptr;
    vl::DataSource* datasourceQuestionnaire = nullptr;
    vl::DataSource* datasourceQuestionnaireRESP = nullptr;
    vl::DataSource* datasourceQuestionnaireSessions = nullptr;
    vl::DataSource* datasourceQuestionnaireSession = nullptr;
    vl::DataSource* datasourceQuestionnaireINVES = nullptr;
    vl::DataSource* datasourceQuestionnaireSessionINVES = nullptr;
    vl::DataSource* datasourceQuestionnaireSessionsINVES = nullptr;
    vl::DataSource* datasourceQuestionnaireANALYSE = nullptr;
    vl::DataSource* datasourceQuestionnaireSessionsANALYSE = nullptr;
    vl::DataSource* datasourceQuestionnaireSessionANALYSE = nullptr;

    // Field objects, named after their table and field.
    vl::Field* cdsTableQuestionsID = nullptr;
    vl::Field* cdsTableQuestionsQuestionIndicator = nullptr;
    vl::Field* cdsTableQuestionsQuestion = nullptr;
    vl::Field* cdsTableQuestionsQuestionDescription = nullptr;
    vl::Field* cdsTableQuestionsQuestionType = nullptr;
    vl::Field* cdsTableQuestionsAnswerFile = nullptr;
    vl::Field* cdsTableQuestionsQuestionTypeFull = nullptr;

    vl::Field* cdsTableQuestionsWIZQuestionIndicator = nullptr;
    vl::Field* cdsTableQuestionsWIZQuestion = nullptr;
    vl::Field* cdsTableQuestionsWIZQuestionDescription = nullptr;
    vl::Field* cdsTableQuestionsWIZQuestionType = nullptr;
    vl::Field* cdsTableQuestionsWIZAnswerFile = nullptr;

    vl::Field* cdsTableQuestionnaireQuestionIndicator = nullptr;
    vl::Field* cdsTableQuestionnaireQuestion = nullptr;
    vl::Field* cdsTableQuestionnaireQuestionDescription = nullptr;
    vl::Field* cdsTableQuestionnaireQuestionType = nullptr;
    vl::Field* cdsTableQuestionnaireAnswerFile = nullptr;
    vl::Field* cdsTableQuestionnaireQuestionTypeFull = nullptr;

    vl::Field* cdsTableQuestionnaireRESPQuestionIndicator = nullptr;
    vl::Field* cdsTableQuestionnaireRESPQuestion = nullptr;
    vl::Field* cdsTableQuestionnaireRESPQuestionDescription = nullptr;
    vl::Field* cdsTableQuestionnaireRESPQuestionType = nullptr;
    vl::Field* cdsTableQuestionnaireRESPAnswerFile = nullptr;

    vl::Field* cdsTableQuestionnaireSessionsID = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsSessionIndicator = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsQuestioner = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsQuestionnee = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsLocation = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsTarget = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsMotivation = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsStatus = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsDateStarted = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsDateStatus = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsDateFinished = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsDescription = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsAdditionalRemarks = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsStatusExplained = nullptr;

    vl::Field* cdsTableQuestionnaireSessionGrouping = nullptr;
    vl::Field* cdsTableQuestionnaireSessionQuestionIndicator = nullptr;
    vl::Field* cdsTableQuestionnaireSessionAnswer = nullptr;

    vl::Field* cdsTableQuestionnaireINVESQuestionIndicator = nullptr;
    vl::Field* cdsTableQuestionnaireINVESQuestion = nullptr;
    vl::Field* cdsTableQuestionnaireINVESQuestionDescription = nullptr;
    vl::Field* cdsTableQuestionnaireINVESQuestionType = nullptr;
    vl::Field* cdsTableQuestionnaireINVESAnswerFile = nullptr;
    vl::Field* cdsTableQuestionnaireINVESQuestionTypeFull = nullptr;

    vl::Field* cdsTableQuestionnaireSessionINVESGrouping = nullptr;
    vl::Field* cdsTableQuestionnaireSessionINVESQuestionIndicator = nullptr;
    vl::Field* cdsTableQuestionnaireSessionINVESAnswer = nullptr;

    vl::Field* cdsTableQuestionnaireSessionsINVESID = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESSessionIndicator = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESQuestioner = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESQuestionnee = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESLocation = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESTarget = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESMotivation = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESStatus = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESDateStarted = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESDateStatus = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESDateFinished = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESDescription = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESAdditionalRemarks = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsINVESStatusExplained = nullptr;

    vl::Field* cdsTableQuestionnaireANALYSEQuestionIndicator = nullptr;
    vl::Field* cdsTableQuestionnaireANALYSEQuestion = nullptr;
    vl::Field* cdsTableQuestionnaireANALYSEQuestionDescription = nullptr;
    vl::Field* cdsTableQuestionnaireANALYSEQuestionType = nullptr;
    vl::Field* cdsTableQuestionnaireANALYSEAnswerFile = nullptr;
    vl::Field* cdsTableQuestionnaireANALYSEQuestionTypeFull = nullptr;

    vl::Field* cdsTableQuestionnaireSessionsANALYSEID = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSESessionIndicator = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSEQuestioner = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSEQuestionnee = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSELocation = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSETarget = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSEMotivation = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSEStatus = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSEDateStarted = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSEDateStatus = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSEDateFinished = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSEDescription = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSEAdditionalRemarks = nullptr;
    vl::Field* cdsTableQuestionnaireSessionsANALYSEStatusExplained = nullptr;

    vl::Field* cdsTableQuestionnaireSessionANALYSEGrouping = nullptr;
    vl::Field* cdsTableQuestionnaireSessionANALYSEQuestionIndicator = nullptr;
    vl::Field* cdsTableQuestionnaireSessionANALYSEAnswer = nullptr;

private:
    // The constructor's steps: the tables with their fields and indexes, a data source for each
    // table a grid shows, and the tables' events.
    void createTables();
    void createSources();
    void connectTableEvents();

    std::function<void()> m_questionEditor;
    std::function<void(vl::ClientDataSet&)> m_questionsNewRecord;
    std::function<void()> m_sessionEditor;
    std::function<void(vl::ClientDataSet&)> m_sessionsNewRecord;
    std::function<void(vl::Field&)> m_sessionsStatusChange;
    std::function<void(vl::ClientDataSet&)> m_sessionsBeforeDelete;
    std::function<void(const QString&)> m_postErrorReport;
    int m_quietNewRecords = 0;
};

// The one data module of the program: set by its constructor, cleared by its destructor.
extern TdataMain* dataMain;

// Shown values of the calculated fields; an empty text for a value without a meaning.
QString questionTypeFullText(const QString& questionType);
QString statusExplainedText(qint64 status);
// Every carriage-return-line-feed pair becomes one blank; lone CR and LF stay.
QString replaceCrLfPairs(const QString& text);

// Exchanges the five stored fields of the current question with the one below (down) or
// above it, leaving the cursor on the moved question. False, with nothing changed, when there
// is no such neighbour. A failed post leaves both records as they were and rethrows.
bool switchQuestionRecords(vl::ClientDataSet& table, bool down);
