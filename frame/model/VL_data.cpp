/*
 * Builds the questionnaire data module. Constructing a TdataMain creates twelve client data sets
 * from a definition table, binds its named Field members to their columns, wraps eleven of the
 * tables in data sources and wires dataset and field events to member handlers, in that order,
 * because each step reads pointers that the step before it set. The handlers clean text before
 * posts and fill calculated columns. Handlers that need outside behaviour call hooks that other
 * code registers once, and calling a handler whose hook is absent throws. Free helpers supply the
 * derived texts, CR-LF cleaning and a swap of the question columns between two neighbouring
 * records.
 */
#include "frame/model/VL_data.h"

#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using vl::ClientDataSet;
using vl::DataSource;
using vl::Field;
using vl::FieldDef;
using vl::FieldType;
using vl::IndexDef;

// Global handle to the data module. Only the first TdataMain constructed sets it, and only that
// instance's destructor clears it, so it is null before any module exists and after that one is
// destroyed.
TdataMain* dataMain = nullptr;

namespace {

// Selects one of three stored column sets. Six tables use Question, three use Session and three
// use Answer.
enum class Layout
{
    Question,
    Session,
    Answer
};

// Returns the stored columns of a layout, each as name, type, size and flag. Non-text types pass
// size 0, and the flag is false for every stored column; only the calculated columns that
// createTables adds pass true.
std::vector<FieldDef> storedFields(Layout layout)
{
    switch (layout) {
    case Layout::Question:
        return {
            {QStringLiteral("ID"), FieldType::AutoInc, 0, false},
            {QStringLiteral("QuestionIndicator"), FieldType::Text, 20, false},
            {QStringLiteral("Question"), FieldType::Text, 200, false},
            {QStringLiteral("QuestionDescription"), FieldType::Text, 200, false},
            {QStringLiteral("QuestionType"), FieldType::Text, 1, false},
            {QStringLiteral("AnswerFile"), FieldType::Text, 128, false},
        };
    case Layout::Session:
        return {
            {QStringLiteral("ID"), FieldType::AutoInc, 0, false},
            {QStringLiteral("SessionIndicator"), FieldType::Text, 20, false},
            {QStringLiteral("Questioner"), FieldType::Text, 50, false},
            {QStringLiteral("Questionnee"), FieldType::Text, 50, false},
            {QStringLiteral("Location"), FieldType::Text, 50, false},
            {QStringLiteral("Target"), FieldType::Text, 100, false},
            {QStringLiteral("Motivation"), FieldType::Text, 200, false},
            {QStringLiteral("Status"), FieldType::SmallInt, 0, false},
            {QStringLiteral("DateStarted"), FieldType::Date, 0, false},
            {QStringLiteral("DateStatus"), FieldType::Date, 0, false},
            {QStringLiteral("DateFinished"), FieldType::Date, 0, false},
            {QStringLiteral("Description"), FieldType::Text, 200, false},
            {QStringLiteral("AdditionalRemarks"), FieldType::Text, 200, false},
        };
    case Layout::Answer:
        return {
            {QStringLiteral("Grouping"), FieldType::Integer, 0, false},
            {QStringLiteral("QuestionIndicator"), FieldType::Text, 20, false},
            {QStringLiteral("Answer"), FieldType::Text, 200, false},
        };
    }
    // Reached only for a value outside the enum, and it gives a table no stored columns at all.
    return {};
}

// Builds an IndexDef from Latin-1 names. The index columns keep the order of the list, so
// {"Grouping", "QuestionIndicator"} sorts by Grouping first. The default options of 0 set no
// flags.
IndexDef indexDef(const char* name, std::initializer_list<const char*> fields, int options = 0)
{
    IndexDef def;
    def.name = QString::fromLatin1(name);
    for (const char* field : fields)
        def.fields << QString::fromLatin1(field);
    def.options = options;
    return def;
}

// The question library's own sort orders, shared by its read-only copy for the wizard.
std::vector<IndexDef> questionLibraryIndexes()
{
    // Both QuestionIndicator orders carry IndexUnique, and only the ID index is primary. Each call
    // builds a fresh vector, so the two tables that use it get separate copies.
    return {
        indexDef("ID", {"ID"}, vl::IndexPrimary | vl::IndexUnique),
        indexDef("QuestionIndicator_asc", {"QuestionIndicator"}, vl::IndexUnique),
        indexDef("QuestionIndicator_desc", {"QuestionIndicator"}, vl::IndexUnique | vl::IndexDescending),
        indexDef("Question_asc", {"Question"}),
        indexDef("Question_desc", {"Question"}, vl::IndexDescending),
        indexDef("Description_asc", {"QuestionDescription"}),
        indexDef("Description_desc", {"QuestionDescription"}, vl::IndexDescending),
    };
}

// One row of the module's table list, which createTables consumes.
struct TableDefinition
{
    const char* name;
    // Chooses the stored columns through storedFields.
    Layout layout;
    bool calculated; // carries QuestionTypeFull or StatusExplained
    // Handed unchanged to setReadOnly.
    bool readOnly;
    // Added in this order, before the active index is set by name.
    std::vector<IndexDef> indexes;
    const char* activeIndex; // empty: file order
};

// Ties a Field* member of TdataMain to a column of one of its table members, so the constructor
// can fill every member in one loop.
struct FieldBinding
{
    // Pointer to the Field* member that receives the column.
    Field* TdataMain::*member;
    // Pointer to the ClientDataSet* member whose column is looked up. It is read after
    // createTables has set it.
    ClientDataSet* TdataMain::*table;
    // Column name passed to fieldByName on that table.
    const char* name;
};

// Each name must exist on its table when the constructor runs, and that includes QuestionTypeFull
// and StatusExplained, which exist only on tables flagged calculated. Not every column has a
// member: the ID column of cdsTableQuestionsWIZ, for example, is left unbound.
const FieldBinding kFieldBindings[] = {
    {&TdataMain::cdsTableQuestionsID, &TdataMain::cdsTableQuestions, "ID"},
    {&TdataMain::cdsTableQuestionsQuestionIndicator, &TdataMain::cdsTableQuestions, "QuestionIndicator"},
    {&TdataMain::cdsTableQuestionsQuestion, &TdataMain::cdsTableQuestions, "Question"},
    {&TdataMain::cdsTableQuestionsQuestionDescription, &TdataMain::cdsTableQuestions, "QuestionDescription"},
    {&TdataMain::cdsTableQuestionsQuestionType, &TdataMain::cdsTableQuestions, "QuestionType"},
    {&TdataMain::cdsTableQuestionsAnswerFile, &TdataMain::cdsTableQuestions, "AnswerFile"},
    {&TdataMain::cdsTableQuestionsQuestionTypeFull, &TdataMain::cdsTableQuestions, "QuestionTypeFull"},
    {&TdataMain::cdsTableQuestionsWIZQuestionIndicator, &TdataMain::cdsTableQuestionsWIZ,
     "QuestionIndicator"},
    {&TdataMain::cdsTableQuestionsWIZQuestion, &TdataMain::cdsTableQuestionsWIZ, "Question"},
    {&TdataMain::cdsTableQuestionsWIZQuestionDescription, &TdataMain::cdsTableQuestionsWIZ,
     "QuestionDescription"},
    {&TdataMain::cdsTableQuestionsWIZQuestionType, &TdataMain::cdsTableQuestionsWIZ, "QuestionType"},
    {&TdataMain::cdsTableQuestionsWIZAnswerFile, &TdataMain::cdsTableQuestionsWIZ, "AnswerFile"},
    {&TdataMain::cdsTableQuestionnaireQuestionIndicator, &TdataMain::cdsTableQuestionnaire,
     "QuestionIndicator"},
    {&TdataMain::cdsTableQuestionnaireQuestion, &TdataMain::cdsTableQuestionnaire, "Question"},
    {&TdataMain::cdsTableQuestionnaireQuestionDescription, &TdataMain::cdsTableQuestionnaire,
     "QuestionDescription"},
    {&TdataMain::cdsTableQuestionnaireQuestionType, &TdataMain::cdsTableQuestionnaire, "QuestionType"},
    {&TdataMain::cdsTableQuestionnaireAnswerFile, &TdataMain::cdsTableQuestionnaire, "AnswerFile"},
    {&TdataMain::cdsTableQuestionnaireQuestionTypeFull, &TdataMain::cdsTableQuestionnaire,
     "QuestionTypeFull"},
    {&TdataMain::cdsTableQuestionnaireRESPQuestionIndicator, &TdataMain::cdsTableQuestionnaireRESP,
     "QuestionIndicator"},
    {&TdataMain::cdsTableQuestionnaireRESPQuestion, &TdataMain::cdsTableQuestionnaireRESP, "Question"},
    {&TdataMain::cdsTableQuestionnaireRESPQuestionDescription, &TdataMain::cdsTableQuestionnaireRESP,
     "QuestionDescription"},
    {&TdataMain::cdsTableQuestionnaireRESPQuestionType, &TdataMain::cdsTableQuestionnaireRESP,
     "QuestionType"},
    {&TdataMain::cdsTableQuestionnaireRESPAnswerFile, &TdataMain::cdsTableQuestionnaireRESP, "AnswerFile"},
    {&TdataMain::cdsTableQuestionnaireSessionsID, &TdataMain::cdsTableQuestionnaireSessions, "ID"},
    {&TdataMain::cdsTableQuestionnaireSessionsSessionIndicator, &TdataMain::cdsTableQuestionnaireSessions,
     "SessionIndicator"},
    {&TdataMain::cdsTableQuestionnaireSessionsQuestioner, &TdataMain::cdsTableQuestionnaireSessions,
     "Questioner"},
    {&TdataMain::cdsTableQuestionnaireSessionsQuestionnee, &TdataMain::cdsTableQuestionnaireSessions,
     "Questionnee"},
    {&TdataMain::cdsTableQuestionnaireSessionsLocation, &TdataMain::cdsTableQuestionnaireSessions,
     "Location"},
    {&TdataMain::cdsTableQuestionnaireSessionsTarget, &TdataMain::cdsTableQuestionnaireSessions, "Target"},
    {&TdataMain::cdsTableQuestionnaireSessionsMotivation, &TdataMain::cdsTableQuestionnaireSessions,
     "Motivation"},
    {&TdataMain::cdsTableQuestionnaireSessionsStatus, &TdataMain::cdsTableQuestionnaireSessions, "Status"},
    {&TdataMain::cdsTableQuestionnaireSessionsDateStarted, &TdataMain::cdsTableQuestionnaireSessions,
     "DateStarted"},
    {&TdataMain::cdsTableQuestionnaireSessionsDateStatus, &TdataMain::cdsTableQuestionnaireSessions,
     "DateStatus"},
    {&TdataMain::cdsTableQuestionnaireSessionsDateFinished, &TdataMain::cdsTableQuestionnaireSessions,
     "DateFinished"},
    {&TdataMain::cdsTableQuestionnaireSessionsDescription, &TdataMain::cdsTableQuestionnaireSessions,
     "Description"},
    {&TdataMain::cdsTableQuestionnaireSessionsAdditionalRemarks, &TdataMain::cdsTableQuestionnaireSessions,
     "AdditionalRemarks"},
    {&TdataMain::cdsTableQuestionnaireSessionsStatusExplained, &TdataMain::cdsTableQuestionnaireSessions,
     "StatusExplained"},
    {&TdataMain::cdsTableQuestionnaireSessionGrouping, &TdataMain::cdsTableQuestionnaireSession, "Grouping"},
    {&TdataMain::cdsTableQuestionnaireSessionQuestionIndicator, &TdataMain::cdsTableQuestionnaireSession,
     "QuestionIndicator"},
    {&TdataMain::cdsTableQuestionnaireSessionAnswer, &TdataMain::cdsTableQuestionnaireSession, "Answer"},
    {&TdataMain::cdsTableQuestionnaireINVESQuestionIndicator, &TdataMain::cdsTableQuestionnaireINVES,
     "QuestionIndicator"},
    {&TdataMain::cdsTableQuestionnaireINVESQuestion, &TdataMain::cdsTableQuestionnaireINVES, "Question"},
    {&TdataMain::cdsTableQuestionnaireINVESQuestionDescription, &TdataMain::cdsTableQuestionnaireINVES,
     "QuestionDescription"},
    {&TdataMain::cdsTableQuestionnaireINVESQuestionType, &TdataMain::cdsTableQuestionnaireINVES,
     "QuestionType"},
    {&TdataMain::cdsTableQuestionnaireINVESAnswerFile, &TdataMain::cdsTableQuestionnaireINVES, "AnswerFile"},
    {&TdataMain::cdsTableQuestionnaireINVESQuestionTypeFull, &TdataMain::cdsTableQuestionnaireINVES,
     "QuestionTypeFull"},
    {&TdataMain::cdsTableQuestionnaireSessionINVESGrouping, &TdataMain::cdsTableQuestionnaireSessionINVES,
     "Grouping"},
    {&TdataMain::cdsTableQuestionnaireSessionINVESQuestionIndicator,
     &TdataMain::cdsTableQuestionnaireSessionINVES, "QuestionIndicator"},
    {&TdataMain::cdsTableQuestionnaireSessionINVESAnswer, &TdataMain::cdsTableQuestionnaireSessionINVES,
     "Answer"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESID, &TdataMain::cdsTableQuestionnaireSessionsINVES, "ID"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESSessionIndicator,
     &TdataMain::cdsTableQuestionnaireSessionsINVES, "SessionIndicator"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESQuestioner, &TdataMain::cdsTableQuestionnaireSessionsINVES,
     "Questioner"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESQuestionnee,
     &TdataMain::cdsTableQuestionnaireSessionsINVES, "Questionnee"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESLocation, &TdataMain::cdsTableQuestionnaireSessionsINVES,
     "Location"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESTarget, &TdataMain::cdsTableQuestionnaireSessionsINVES,
     "Target"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESMotivation, &TdataMain::cdsTableQuestionnaireSessionsINVES,
     "Motivation"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESStatus, &TdataMain::cdsTableQuestionnaireSessionsINVES,
     "Status"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESDateStarted,
     &TdataMain::cdsTableQuestionnaireSessionsINVES, "DateStarted"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESDateStatus, &TdataMain::cdsTableQuestionnaireSessionsINVES,
     "DateStatus"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESDateFinished,
     &TdataMain::cdsTableQuestionnaireSessionsINVES, "DateFinished"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESDescription,
     &TdataMain::cdsTableQuestionnaireSessionsINVES, "Description"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESAdditionalRemarks,
     &TdataMain::cdsTableQuestionnaireSessionsINVES, "AdditionalRemarks"},
    {&TdataMain::cdsTableQuestionnaireSessionsINVESStatusExplained,
     &TdataMain::cdsTableQuestionnaireSessionsINVES, "StatusExplained"},
    {&TdataMain::cdsTableQuestionnaireANALYSEQuestionIndicator, &TdataMain::cdsTableQuestionnaireANALYSE,
     "QuestionIndicator"},
    {&TdataMain::cdsTableQuestionnaireANALYSEQuestion, &TdataMain::cdsTableQuestionnaireANALYSE, "Question"},
    {&TdataMain::cdsTableQuestionnaireANALYSEQuestionDescription, &TdataMain::cdsTableQuestionnaireANALYSE,
     "QuestionDescription"},
    {&TdataMain::cdsTableQuestionnaireANALYSEQuestionType, &TdataMain::cdsTableQuestionnaireANALYSE,
     "QuestionType"},
    {&TdataMain::cdsTableQuestionnaireANALYSEAnswerFile, &TdataMain::cdsTableQuestionnaireANALYSE,
     "AnswerFile"},
    {&TdataMain::cdsTableQuestionnaireANALYSEQuestionTypeFull, &TdataMain::cdsTableQuestionnaireANALYSE,
     "QuestionTypeFull"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSEID, &TdataMain::cdsTableQuestionnaireSessionsANALYSE,
     "ID"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSESessionIndicator,
     &TdataMain::cdsTableQuestionnaireSessionsANALYSE, "SessionIndicator"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSEQuestioner,
     &TdataMain::cdsTableQuestionnaireSessionsANALYSE, "Questioner"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSEQuestionnee,
     &TdataMain::cdsTableQuestionnaireSessionsANALYSE, "Questionnee"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSELocation,
     &TdataMain::cdsTableQuestionnaireSessionsANALYSE, "Location"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSETarget, &TdataMain::cdsTableQuestionnaireSessionsANALYSE,
     "Target"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSEMotivation,
     &TdataMain::cdsTableQuestionnaireSessionsANALYSE, "Motivation"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSEStatus, &TdataMain::cdsTableQuestionnaireSessionsANALYSE,
     "Status"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSEDateStarted,
     &TdataMain::cdsTableQuestionnaireSessionsANALYSE, "DateStarted"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSEDateStatus,
     &TdataMain::cdsTableQuestionnaireSessionsANALYSE, "DateStatus"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSEDateFinished,
     &TdataMain::cdsTableQuestionnaireSessionsANALYSE, "DateFinished"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSEDescription,
     &TdataMain::cdsTableQuestionnaireSessionsANALYSE, "Description"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSEAdditionalRemarks,
     &TdataMain::cdsTableQuestionnaireSessionsANALYSE, "AdditionalRemarks"},
    {&TdataMain::cdsTableQuestionnaireSessionsANALYSEStatusExplained,
     &TdataMain::cdsTableQuestionnaireSessionsANALYSE, "StatusExplained"},
    {&TdataMain::cdsTableQuestionnaireSessionANALYSEGrouping, &TdataMain::cdsTableQuestionnaireSessionANALYSE,
     "Grouping"},
    {&TdataMain::cdsTableQuestionnaireSessionANALYSEQuestionIndicator,
     &TdataMain::cdsTableQuestionnaireSessionANALYSE, "QuestionIndicator"},
    {&TdataMain::cdsTableQuestionnaireSessionANALYSEAnswer, &TdataMain::cdsTableQuestionnaireSessionANALYSE,
     "Answer"},
};

// Collapses CR-LF pairs in the named columns of the current record. A field is rewritten only when
// cleaning changed its text, so a value without CR-LF is never written back.
void replaceCrLfIn(ClientDataSet& table, std::initializer_list<const char*> fieldNames)
{
    for (const char* name : fieldNames) {
        // Uses fieldByName rather than findField, so each name is expected to exist on the table.
        Field* field = table.fieldByName(QString::fromLatin1(name));
        const QString text = field->asString();
        const QString cleaned = replaceCrLfPairs(text);
        if (cleaned != text)
            field->setAsString(cleaned);
    }
}

// Calculated-field handler for Question tables. It fills QuestionTypeFull from QuestionType, so a
// type "N" shows "Numeric". A table without the column is skipped.
void calcQuestionTypeFull(ClientDataSet& table)
{
    Field* full = table.findField(QStringLiteral("QuestionTypeFull"));
    if (full == nullptr)
        return;
    // The translation lives in questionTypeFullText, so tables and callers share one mapping.
    full->setAsString(questionTypeFullText(table.fieldByName(QStringLiteral("QuestionType"))->asString()));
}

// Calculated-field handler for Session tables. It fills StatusExplained from the integer Status,
// so Status 3 shows "Finished". If the column is absent, nothing happens.
void calcStatusExplained(ClientDataSet& table)
{
    Field* explained = table.findField(QStringLiteral("StatusExplained"));
    if (explained == nullptr)
        return;
    explained->setAsString(statusExplainedText(table.fieldByName(QStringLiteral("Status"))->asInteger()));
}

// Builds the text for the post-error hook: the lead, a newline, then the error message in double
// quotes. Lead "X" with message "key violation" gives X, a line break, then "key violation" with
// its quotes.
QString postErrorText(const QString& lead, const vl::DatabaseError& error)
{
    return lead + QLatin1Char('\n') + QLatin1Char('"') + error.message() + QLatin1Char('"');
}

// The data module's tables: their layouts, indexes and active index.
std::vector<TableDefinition> tableDefinitions()
{
    // The order here must match the tables array in createTables entry for entry, because the loop
    // there pairs them by position and the assert checks only the count. An empty active index
    // leaves the table in file order, even where indexes are defined, as for
    // cdsTableQuestionnaire.
    return {
        {"cdsTableQuestions", Layout::Question, true, false, questionLibraryIndexes(),
         "QuestionIndicator_asc"},
        {"cdsTableQuestionsWIZ", Layout::Question, false, true, questionLibraryIndexes(),
         "QuestionIndicator_asc"},
        {"cdsTableQuestionnaire",
         Layout::Question,
         true,
         false,
         {indexDef("QuestionIndicator_asc", {"QuestionIndicator"})},
         ""},
        {"cdsTableQuestionnaireRESP",
         Layout::Question,
         false,
         true,
         {indexDef("QuestionIndicator_asc", {"QuestionIndicator"}, vl::IndexCaseInsensitive),
          indexDef("Question_asc", {"Question"}, vl::IndexCaseInsensitive)},
         "Question_asc"},
        {"cdsTableQuestionnaireSessions",
         Layout::Session,
         true,
         false,
         {indexDef("ID", {"ID"}, vl::IndexPrimary | vl::IndexUnique),
          indexDef("SessionIndicator_asc", {"SessionIndicator"}, vl::IndexUnique),
          indexDef("SessionIndicator_desc", {"SessionIndicator"}, vl::IndexUnique | vl::IndexDescending)},
         "SessionIndicator_asc"},
        {"cdsTableQuestionnaireSession",
         Layout::Answer,
         false,
         false,
         {indexDef("Grouping_asc", {"Grouping", "QuestionIndicator"}),
          indexDef("QuestionIndicator_asc", {"QuestionIndicator"})},
         "QuestionIndicator_asc"},
        {"cdsTableQuestionnaireINVES",
         Layout::Question,
         true,
         true,
         {indexDef("QuestionIndicator_asc", {"QuestionIndicator"}, vl::IndexCaseInsensitive),
          indexDef("Question_asc", {"Question"}, vl::IndexCaseInsensitive)},
         ""},
        {"cdsTableQuestionnaireSessionINVES",
         Layout::Answer,
         false,
         true,
         {indexDef("QuestionIndicator_asc", {"QuestionIndicator", "Answer"}, vl::IndexCaseInsensitive)},
         "QuestionIndicator_asc"},
        {"cdsTableQuestionnaireSessionsINVES",
         Layout::Session,
         true,
         true,
         {indexDef("SessionIndicator_asc", {"SessionIndicator"}, vl::IndexUnique)},
         "SessionIndicator_asc"},
        {"cdsTableQuestionnaireANALYSE",
         Layout::Question,
         true,
         true,
         {indexDef("QuestionIndicator_asc", {"QuestionIndicator"}, vl::IndexCaseInsensitive)},
         ""},
        {"cdsTableQuestionnaireSessionsANALYSE",
         Layout::Session,
         true,
         true,
         {indexDef("SessionIndicator_asc", {"SessionIndicator"}, vl::IndexCaseInsensitive)},
         "SessionIndicator_asc"},
        {"cdsTableQuestionnaireSessionANALYSE",
         Layout::Answer,
         false,
         true,
         {indexDef("QuestionIndicator_asc", {"QuestionIndicator"}, vl::IndexCaseInsensitive)},
         "QuestionIndicator_asc"},
    };
}

} // namespace

// Adds only the stored columns of a layout to an outside table, with no calculated column and no
// indexes. Any kind other than Questions or Sessions gets the Answer layout.
void AddQuestionnaireTableFields(vl::ClientDataSet& table, TQuestionnaireTable kind)
{
    const Layout layout = kind == TQuestionnaireTable::Questions  ? Layout::Question
                          : kind == TQuestionnaireTable::Sessions ? Layout::Session
                                                                  : Layout::Answer;
    for (const FieldDef& def : storedFields(layout))
        table.addFieldDef(def);
}

// Only the first character decides, case-sensitively: "C" gives "Character", "Cx" also gives
// "Character", and "c", an empty string or any other letter gives an empty string.
QString questionTypeFullText(const QString& questionType)
{
    if (questionType.isEmpty())
        return QString();
    switch (questionType.at(0).unicode()) {
    case u'C':
        return QStringLiteral("Character");
    case u'D':
        return QStringLiteral("Date");
    case u'N':
        return QStringLiteral("Numeric");
    default:
        return QString();
    }
}

// Maps the session status codes 0 to 3 to words. Any other value, negative or above 3, gives an
// empty string.
QString statusExplainedText(qint64 status)
{
    switch (status) {
    case 0:
        return QStringLiteral("Void");
    case 1:
        return QStringLiteral("Started");
    case 2:
        return QStringLiteral("Active");
    case 3:
        return QStringLiteral("Finished");
    default:
        return QString();
    }
}

// Each CR-LF pair becomes one space, and a lone CR or LF is kept. "a\r\nb" gives "a b". Matching
// runs left to right, so "\r\r\n" gives "\r " followed by nothing more.
QString replaceCrLfPairs(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return result;
}

// The steps run in a fixed order: tables, field bindings, data sources, then events.
TdataMain::TdataMain(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dataMain"));
    createTables();
    // The bindings need the table pointers that createTables has just set.
    for (const FieldBinding& binding : kFieldBindings)
        this->*binding.member = (this->*binding.table)->fieldByName(QString::fromLatin1(binding.name));
    // createSources copies table pointers by value, so the tables must already exist.
    createSources();
    // Events are wired last because they attach to Field members, such as the Status field, that
    // the binding loop filled.
    connectTableEvents();

    // A second instance leaves the global pointing at the first.
    if (dataMain == nullptr)
        dataMain = this;
}

// Creates each table from tableDefinitions and stores it in the member at the same position of the
// list below.
void TdataMain::createTables()
{
    const std::vector<TableDefinition> definitions = tableDefinitions();
    ClientDataSet** const tables[] = {
        &cdsTableQuestions,
        &cdsTableQuestionsWIZ,
        &cdsTableQuestionnaire,
        &cdsTableQuestionnaireRESP,
        &cdsTableQuestionnaireSessions,
        &cdsTableQuestionnaireSession,
        &cdsTableQuestionnaireINVES,
        &cdsTableQuestionnaireSessionINVES,
        &cdsTableQuestionnaireSessionsINVES,
        &cdsTableQuestionnaireANALYSE,
        &cdsTableQuestionnaireSessionsANALYSE,
        &cdsTableQuestionnaireSessionANALYSE,
    };
    // Checks only that the two lists are the same length, and only in builds where Q_ASSERT is
    // active. The order is not checked.
    Q_ASSERT(definitions.size() == std::size(tables));

    for (size_t i = 0; i < definitions.size(); ++i) {
        const TableDefinition& definition = definitions[i];
        // Each table is created with the module as its parent and is named after its definition.
        auto* table = new ClientDataSet(this);
        table->setObjectName(QString::fromLatin1(definition.name));
        for (const FieldDef& def : storedFields(definition.layout))
            table->addFieldDef(def);
        // Question tables get QuestionTypeFull, and any other layout gets StatusExplained. Among
        // the definitions, only Question and Session tables are flagged calculated.
        if (definition.calculated) {
            const bool questions = definition.layout == Layout::Question;
            table->addFieldDef(
                {questions ? QStringLiteral("QuestionTypeFull") : QStringLiteral("StatusExplained"),
                 FieldType::Text, 10, true});
            // A plain function is installed, so the handler needs no module state and reads only
            // the table it is given.
            table->onCalcFields = questions ? calcQuestionTypeFull : calcStatusExplained;
        }
        for (const IndexDef& def : definition.indexes)
            table->addIndexDef(def);
        // Set after the indexes are added because it names one of them. An empty name gives file
        // order.
        table->setIndexName(QString::fromLatin1(definition.activeIndex));
        // Applied after every column and index is defined.
        table->setReadOnly(definition.readOnly);
        *tables[i] = table;
    }
}

// Creates a data source for eleven of the tables. cdsTableQuestionsWIZ gets none.
void TdataMain::createSources()
{
    struct SourceDefinition
    {
        // Member that receives the new source.
        DataSource* TdataMain::*member;
        const char* name;
        // Table pointer captured when the array is built, so createTables must already have run.
        ClientDataSet* table;
    };
    const SourceDefinition sources[] = {
        {&TdataMain::datasourceTableQuestions, "datasourceTableQuestions", cdsTableQuestions},
        {&TdataMain::datasourceQuestionnaire, "datasourceQuestionnaire", cdsTableQuestionnaire},
        {&TdataMain::datasourceQuestionnaireRESP, "datasourceQuestionnaireRESP", cdsTableQuestionnaireRESP},
        {&TdataMain::datasourceQuestionnaireSessions, "datasourceQuestionnaireSessions",
         cdsTableQuestionnaireSessions},
        {&TdataMain::datasourceQuestionnaireSession, "datasourceQuestionnaireSession",
         cdsTableQuestionnaireSession},
        {&TdataMain::datasourceQuestionnaireINVES, "datasourceQuestionnaireINVES",
         cdsTableQuestionnaireINVES},
        {&TdataMain::datasourceQuestionnaireSessionINVES, "datasourceQuestionnaireSessionINVES",
         cdsTableQuestionnaireSessionINVES},
        {&TdataMain::datasourceQuestionnaireSessionsINVES, "datasourceQuestionnaireSessionsINVES",
         cdsTableQuestionnaireSessionsINVES},
        {&TdataMain::datasourceQuestionnaireANALYSE, "datasourceQuestionnaireANALYSE",
         cdsTableQuestionnaireANALYSE},
        {&TdataMain::datasourceQuestionnaireSessionsANALYSE, "datasourceQuestionnaireSessionsANALYSE",
         cdsTableQuestionnaireSessionsANALYSE},
        {&TdataMain::datasourceQuestionnaireSessionANALYSE, "datasourceQuestionnaireSessionANALYSE",
         cdsTableQuestionnaireSessionANALYSE},
    };
    for (const SourceDefinition& definition : sources) {
        // Each source is created with the module as its parent and points at its table.
        auto* source = new DataSource(this);
        source->setObjectName(QString::fromLatin1(definition.name));
        source->setDataSet(definition.table);
        this->*definition.member = source;
    }
}

// Routes dataset and field events to the member handlers. Only three tables clean text before
// posting, and the question library and its wizard copy share the post-error and new-record
// handlers.
void TdataMain::connectTableEvents()
{
    cdsTableQuestions->beforePost = [this](ClientDataSet& table) { cdsTableQuestionsBeforePost(table); };
    cdsTableQuestionnaire->beforePost = [this](ClientDataSet& table) {
        cdsTableQuestionnaireBeforePost(table);
    };
    cdsTableQuestionnaireSession->beforePost = [this](ClientDataSet& table) {
        cdsTableQuestionnaireSessionBeforePost(table);
    };
    // The wizard copy reports post errors and new records through the same hooks as the library,
    // so those hooks receive whichever table fired.
    for (ClientDataSet* table : {cdsTableQuestions, cdsTableQuestionsWIZ}) {
        table->onPostError = [this](ClientDataSet& t, const vl::DatabaseError& error) {
            return cdsTableQuestionsPostError(t, error);
        };
        table->onNewRecord = [this](ClientDataSet& t) { cdsTableQuestionsNewRecord(t); };
    }
    cdsTableQuestionnaireSessions->onPostError = [this](ClientDataSet& table,
                                                        const vl::DatabaseError& error) {
        return cdsTableQuestionnaireSessionsPostError(table, error);
    };
    cdsTableQuestionnaireSessions->onNewRecord = [this](ClientDataSet& table) {
        cdsTableQuestionnaireSessionsNewRecord(table);
    };
    cdsTableQuestionnaireSessions->beforeDelete = [this](ClientDataSet& table) {
        cdsTableQuestionnaireSessionsBeforeDelete(table);
    };
    // Only the Status column of cdsTableQuestionnaireSessions notifies a change.
    cdsTableQuestionnaireSessionsStatus->onChange = [this](Field& field) {
        cdsTableQuestionnaireSessionsStatusChange(field);
    };
    // Editing any stored question column except ID marks the question as dirty. The calculated
    // column is left out.
    for (Field* field :
         {cdsTableQuestionsQuestionIndicator, cdsTableQuestionsQuestion, cdsTableQuestionsQuestionDescription,
          cdsTableQuestionsQuestionType, cdsTableQuestionsAnswerFile})
        field->onChange = [this](Field& changed) { SetDirty(changed); };
}

// Clears the global only when it refers to this instance, so destroying a later instance leaves
// the first one's handle intact.
TdataMain::~TdataMain()
{
    if (dataMain == this)
        dataMain = nullptr;
}

namespace {

// Installs a hook once and throws std::logic_error if the slot is already filled. Registering an
// empty function leaves the slot empty, so a later registration is still accepted.
template <typename Hook> void registerOnce(Hook& slot, Hook hook, const char* name)
{
    if (slot)
        throw std::logic_error(std::string("The data module's hook ") + name + " is registered twice.");
    // The slot is set only after the check passes, so a rejected registration keeps the earlier
    // hook.
    slot = std::move(hook);
}

// Returns the hook for an immediate call, or throws std::logic_error naming the hook when it is
// not installed. Every handler that forwards outside the module goes through this check.
template <typename Hook> const Hook& needed(const Hook& slot, const char* name)
{
    if (!slot)
        throw std::logic_error(std::string("The data module's hook ") + name + " is not installed.");
    return slot;
}

} // namespace

// Used by OpenQuestionEditor.
void TdataMain::registerQuestionEditor(std::function<void()> hook)
{
    registerOnce(m_questionEditor, std::move(hook), "questionEditor");
}

// Called for new records in the question library and in its wizard copy, unless new records are
// being kept quiet.
void TdataMain::registerQuestionsNewRecord(std::function<void(ClientDataSet&)> hook)
{
    registerOnce(m_questionsNewRecord, std::move(hook), "questionsNewRecord");
}

// Used by OpenSessionEditor.
void TdataMain::registerSessionEditor(std::function<void()> hook)
{
    registerOnce(m_sessionEditor, std::move(hook), "sessionEditor");
}

// Called for new session records unless they are being kept quiet.
void TdataMain::registerSessionsNewRecord(std::function<void(ClientDataSet&)> hook)
{
    registerOnce(m_sessionsNewRecord, std::move(hook), "sessionsNewRecord");
}

// Receives changes to the Status field of cdsTableQuestionnaireSessions.
void TdataMain::registerSessionsStatusChange(std::function<void(Field&)> hook)
{
    registerOnce(m_sessionsStatusChange, std::move(hook), "sessionsStatusChange");
}

// Runs before a record of cdsTableQuestionnaireSessions is deleted. An exception it throws passes
// out through the handler.
void TdataMain::registerSessionsBeforeDelete(std::function<void(ClientDataSet&)> hook)
{
    registerOnce(m_sessionsBeforeDelete, std::move(hook), "sessionsBeforeDelete");
}

// Shared by both post-error handlers. It receives the text built by postErrorText.
void TdataMain::registerPostErrorReport(std::function<void(const QString&)> hook)
{
    registerOnce(m_postErrorReport, std::move(hook), "postErrorReport");
}

// Lists the names of unset hooks in a fixed order. An empty list means no handler will throw for a
// missing hook.
QStringList TdataMain::missingHooks() const
{
    QStringList missing;
    if (!m_questionEditor)
        missing << QStringLiteral("questionEditor");
    if (!m_questionsNewRecord)
        missing << QStringLiteral("questionsNewRecord");
    if (!m_sessionEditor)
        missing << QStringLiteral("sessionEditor");
    if (!m_sessionsNewRecord)
        missing << QStringLiteral("sessionsNewRecord");
    if (!m_sessionsStatusChange)
        missing << QStringLiteral("sessionsStatusChange");
    if (!m_sessionsBeforeDelete)
        missing << QStringLiteral("sessionsBeforeDelete");
    if (!m_postErrorReport)
        missing << QStringLiteral("postErrorReport");
    return missing;
}

// Keeps the new-record hooks from firing while this guard lives. It saves the count it found and
// then raises it.
TdataMain::QuietNewRecords::QuietNewRecords(TdataMain& data)
    : m_data(data), m_previous(data.m_quietNewRecords)
{
    // While the count is above zero, both new-record handlers skip their hooks.
    ++m_data.m_quietNewRecords;
}

// Restores the saved count instead of lowering it. With nested guards the count goes 0 to 1 to 2,
// then back to 1 and 0 as they close in reverse order.
TdataMain::QuietNewRecords::~QuietNewRecords()
{
    m_data.m_quietNewRecords = m_previous;
}

void TdataMain::OpenQuestionEditor()
{
    // Throws when no question editor hook is installed.
    needed(m_questionEditor, "questionEditor")();
}

void TdataMain::OpenSessionEditor()
{
    // Throws when no session editor hook is installed.
    needed(m_sessionEditor, "sessionEditor")();
}

// Posted question text is stored without CR-LF line breaks.
void TdataMain::cdsTableQuestionsBeforePost(ClientDataSet& table)
{
    replaceCrLfIn(table, {"Question", "QuestionDescription"});
}

// Applies the same cleaning as the question library to the questionnaire's own question columns.
void TdataMain::cdsTableQuestionnaireBeforePost(ClientDataSet& table)
{
    replaceCrLfIn(table, {"Question", "QuestionDescription"});
}

// Only the Answer column is cleaned for answer records.
void TdataMain::cdsTableQuestionnaireSessionBeforePost(ClientDataSet& table)
{
    replaceCrLfIn(table, {"Answer"});
}

// Reports the failure through the post-error hook and then aborts the post. The table argument is
// unused, so library and wizard errors read alike.
ClientDataSet::ErrorAction TdataMain::cdsTableQuestionsPostError(ClientDataSet&,
                                                                 const vl::DatabaseError& error)
{
    needed(m_postErrorReport, "postErrorReport")(postErrorText(
        QStringLiteral("The current Question cannot be posted due to the following error:"), error));
    // Abort is returned only after the hook returns. If the hook is missing, needed throws before
    // that point.
    return ClientDataSet::ErrorAction::Abort;
}

// Same pattern as the question handler, with a session lead text.
ClientDataSet::ErrorAction TdataMain::cdsTableQuestionnaireSessionsPostError(ClientDataSet&,
                                                                             const vl::DatabaseError& error)
{
    needed(m_postErrorReport, "postErrorReport")(postErrorText(
        QStringLiteral("The current Session cannot be posted due to the following error:"), error));
    return ClientDataSet::ErrorAction::Abort;
}

// Forwards a new record to the hook unless a QuietNewRecords guard is active. A missing hook
// throws only when the call is not quiet.
void TdataMain::cdsTableQuestionsNewRecord(ClientDataSet& table)
{
    if (m_quietNewRecords == 0)
        needed(m_questionsNewRecord, "questionsNewRecord")(table);
}

// Same quiet rule as the question handler.
void TdataMain::cdsTableQuestionnaireSessionsNewRecord(ClientDataSet& table)
{
    if (m_quietNewRecords == 0)
        needed(m_sessionsNewRecord, "sessionsNewRecord")(table);
}

// Forwards the Status change directly, without any quiet check.
void TdataMain::cdsTableQuestionnaireSessionsStatusChange(Field& field)
{
    needed(m_sessionsStatusChange, "sessionsStatusChange")(field);
}

// Forwards before a session is deleted. A missing hook makes the delete path throw.
void TdataMain::cdsTableQuestionnaireSessionsBeforeDelete(ClientDataSet& table)
{
    needed(m_sessionsBeforeDelete, "sessionsBeforeDelete")(table);
}

// Sets the flag only. Nothing in this module clears it.
void TdataMain::SetDirty(Field&)
{
    questionDirty = true;
}

// Swaps the five question columns of the current record with the next record when down is true, or
// with the previous one otherwise. ID is not swapped. It returns false when the table is inactive
// or empty, or when the cursor is already at the edge.
bool switchQuestionRecords(ClientDataSet& table, bool down)
{
    if (!table.isActive() || table.isEmpty())
        return false;
    // recNo counts from 1. With three records, recNo 3 with down, or recNo 1 without down, returns
    // false.
    const int current = table.recNo();
    if (down ? current >= table.recordCount() : current <= 1)
        return false;

    // Both lambdas use this order, so value i of a list always belongs to column i.
    static const char* const names[] = {"QuestionIndicator", "Question", "QuestionDescription",
                                        "QuestionType", "AnswerFile"};
    // Reads every value as a string, so each column round-trips through asString and setAsString.
    auto read = [&table] {
        QStringList values;
        for (const char* name : names)
            values << table.fieldByName(QString::fromLatin1(name))->asString();
        return values;
    };
    // Edits, writes and posts one record. On any exception it cancels an edit that is still open,
    // then rethrows, so a failed write leaves that record unchanged.
    auto write = [&table](const QStringList& values) {
        table.edit();
        try {
            for (int i = 0; i < values.size(); ++i)
                table.fieldByName(QString::fromLatin1(names[i]))->setAsString(values.at(i));
            table.post();
        } catch (...) {
            if (table.state() != ClientDataSet::State::Browse)
                table.cancel();
            throw;
        }
    };

    // The bookmarks let each record be found again for the writes after the cursor has moved.
    const ClientDataSet::Bookmark first = table.bookmark();
    const QStringList a = read();
    if (down)
        table.next();
    else
        table.prior();
    const ClientDataSet::Bookmark second = table.bookmark();
    const QStringList b = read();

    // If this first write fails, write has cancelled it and the exception leaves with no record
    // changed.
    table.gotoBookmark(first);
    write(b);
    try {
        // From here on a failure leaves the first record holding the neighbour's values until the
        // rollback below restores them.
        table.gotoBookmark(second);
        write(a);
    } catch (...) {
        // The first record already holds the neighbour's values: put its own back.
        try {
            table.gotoBookmark(first);
            write(a);
        } catch (...) {
            // The first failure is the one worth reporting.
        }
        // The original exception from the second write is rethrown, whether or not the rollback
        // succeeded.
        throw;
    }
    // Both records have now been posted with each other's question values, and the last move was
    // to the neighbour's bookmark.
    return true;
}
