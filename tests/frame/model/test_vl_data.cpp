/*
 * Checks the data module's tables and the rules it attaches to them. It covers the initial layout
 * and read-only state of the working tables and their copies, the text clean-up before posting,
 * the calculated type and status texts, the refusal of duplicate identifiers, rewriting on close,
 * the dirty flag, the hooks later dialogs register, and the swap of neighbouring questionnaire
 * records. Each test gets a fresh TdataMain from the DataModule fixture, with scripted dialogs so
 * no box appears and a temporary folder for table files. A QuietNewRecords guard keeps the
 * new-record hooks from firing while records are appended, and refused posts are collected as
 * texts in reported.
 */
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <QFile>

#include "frame/model/VL_data.h"
#include "platform/system/scripteddialogs.h"
#include "tests/support/testsupport.h"

using vl::ClientDataSet;

namespace {

// Start of the report for a refused question post; the tests expect a line break and the engine's
// message in double quotes to follow it.
const QString kPostErrorQuestion =
    QStringLiteral("The current Question cannot be posted due to the following error:");
// Start of the report for a refused session post; only this prefix, a line break and an opening
// quote are checked.
const QString kPostErrorSession =
    QStringLiteral("The current Session cannot be posted due to the following error:");

class DataModule : public ::testing::Test
{
protected:
    // The records of these tests are appended by code; the hooks' own tests lift the quiet.
    void SetUp() override
    {
        // A new module for every test, so no table state, flag or hook carries over from an
        // earlier test.
        data = std::make_unique<TdataMain>();
        // Built only after data exists, because the guard is made from that module.
        quiet.emplace(*data);
        // Refused posts land here instead of in a dialog, which is why the duplicate tests find
        // seam.messages() empty but one entry in reported.
        data->registerPostErrorReport([this](const QString& text) { reported << text; });
    }

    // An answer-free question record: identifier, text, description, type, answer file.
    static void appendQuestion(ClientDataSet& table, const QString& id, const QString& question,
                               const QString& type = QStringLiteral("C"))
    {
        // appendRecord posts at once, so the before-post clean-up and any duplicate check run on
        // these values; the description is derived from the identifier so records differ.
        table.appendRecord({id, question, QStringLiteral("desc of ") + id, type, QString()});
    }

    // Gathers one field's text for every record in the table's current order, starting from the
    // first record.
    static QStringList column(ClientDataSet& table, const QString& field)
    {
        QStringList values;
        // Rewinds first so that the walk never starts from wherever a test left the cursor. At the
        // end the cursor is at eof, so callers reposition before reading a record.
        table.first();
        while (!table.eof()) {
            values << table.fieldByName(field)->asString();
            table.next();
        }
        return values;
    }

    // Declared before scoped and data, so it is destroyed last and outlives everything that may
    // still show a dialog while being torn down.
    vl::ScriptedDialogs seam;
    // Installs seam for the fixture's lifetime. As a member declared after seam and before data,
    // it is removed after the module is destroyed but before seam itself goes.
    vl::ScopedDialogs scoped{seam};
    vltest::TempDir dir;
    std::unique_ptr<TdataMain> data;
    // What the data module reported of refused posts; the windows show it, the model does not.
    QStringList reported;
    // Declared last so it is destroyed first, while the module it was built from still exists.
    // Hook tests call reset() to end the quiet early.
    std::optional<TdataMain::QuietNewRecords> quiet;
};

// The module registers itself as the global dataMain. Every table starts closed, with no file, and
// with the named index already selected.
TEST_F(DataModule, StartsClosedWithoutFilesWithListedIndexesAndCleanFlags)
{
    EXPECT_EQ(dataMain, data.get());
    EXPECT_FALSE(data->questionDirty);
    EXPECT_FALSE(data->questionnaireQuestionDirty);

    // The twelve tables with the index each must have selected. An empty name means no index is
    // set.
    const std::vector<std::pair<ClientDataSet*, QString>> active = {
        {data->cdsTableQuestions, "QuestionIndicator_asc"},
        {data->cdsTableQuestionsWIZ, "QuestionIndicator_asc"},
        {data->cdsTableQuestionnaire, ""},
        {data->cdsTableQuestionnaireRESP, "Question_asc"},
        {data->cdsTableQuestionnaireSessions, "SessionIndicator_asc"},
        {data->cdsTableQuestionnaireSession, "QuestionIndicator_asc"},
        {data->cdsTableQuestionnaireINVES, ""},
        {data->cdsTableQuestionnaireSessionINVES, "QuestionIndicator_asc"},
        {data->cdsTableQuestionnaireSessionsINVES, "SessionIndicator_asc"},
        {data->cdsTableQuestionnaireANALYSE, ""},
        {data->cdsTableQuestionnaireSessionsANALYSE, "SessionIndicator_asc"},
        {data->cdsTableQuestionnaireSessionANALYSE, "QuestionIndicator_asc"},
    };
    for (const auto& [table, index] : active) {
        SCOPED_TRACE(table->objectName().toStdString());
        EXPECT_FALSE(table->isActive());
        EXPECT_TRUE(table->fileName().isEmpty());
        EXPECT_EQ(table->indexName(), index);
        // Each table is reachable as a named child of the module, found through the object name it
        // reports.
        EXPECT_EQ(data->findChild<ClientDataSet*>(table->objectName()), table);
    }
    // Only the working tables accept changes; every copy is read-only.
    for (ClientDataSet* table : {data->cdsTableQuestions, data->cdsTableQuestionnaire,
                                 data->cdsTableQuestionnaireSessions, data->cdsTableQuestionnaireSession})
        EXPECT_FALSE(table->isReadOnly()) << table->objectName().toStdString();
    // Every copy refuses changes. The copy test confirms that edit() on one of them throws.
    for (ClientDataSet* table :
         {data->cdsTableQuestionsWIZ, data->cdsTableQuestionnaireRESP, data->cdsTableQuestionnaireINVES,
          data->cdsTableQuestionnaireSessionINVES, data->cdsTableQuestionnaireSessionsINVES,
          data->cdsTableQuestionnaireANALYSE, data->cdsTableQuestionnaireSessionsANALYSE,
          data->cdsTableQuestionnaireSessionANALYSE})
        EXPECT_TRUE(table->isReadOnly()) << table->objectName().toStdString();

    // Eleven data sources are children of the module; only the three bound to working tables are
    // checked for their data set.
    EXPECT_EQ(data->findChildren<vl::DataSource*>().size(), 11);
    EXPECT_EQ(data->datasourceQuestionnaireSessions->dataSet(), data->cdsTableQuestionnaireSessions);
    EXPECT_EQ(data->datasourceQuestionnaire->dataSet(), data->cdsTableQuestionnaire);
    EXPECT_EQ(data->datasourceTableQuestions->dataSet(), data->cdsTableQuestions);

    // Field definitions: a status field named Status, a 128-character answer file, and
    // QuestionTypeFull calculated on the working tables.
    EXPECT_EQ(data->cdsTableQuestionnaireSessionsStatus->name(), "Status");
    EXPECT_EQ(data->cdsTableQuestionsAnswerFile->size(), 128);
    EXPECT_TRUE(data->cdsTableQuestionnaireQuestionTypeFull->isCalculated());
    // The WIZ and RESP copies have no QuestionTypeFull field at all, so findField gives null
    // instead of throwing.
    EXPECT_EQ(data->cdsTableQuestionsWIZ->findField(QStringLiteral("QuestionTypeFull")), nullptr);
    EXPECT_EQ(data->cdsTableQuestionnaireRESP->findField(QStringLiteral("QuestionTypeFull")), nullptr);
    EXPECT_EQ(data->cdsTableQuestionnaireSessionGrouping->type(), vl::FieldType::Integer);
}

// Before each post, the question, questionnaire and answer tables turn every CR LF pair into one
// blank. A lone LF or lone CR is left as it is.
TEST_F(DataModule, BeforePostReplacesEveryCrLfPairButKeepsLoneBreaks)
{
    ClientDataSet* questions = data->cdsTableQuestions;
    questions->createDataSet();
    questions->append();
    data->cdsTableQuestionsQuestionIndicator->setAsString(QStringLiteral("Q1"));
    data->cdsTableQuestionsQuestion->setAsString(QStringLiteral("one\r\ntwo\r\nthree"));
    data->cdsTableQuestionsQuestionDescription->setAsString(QStringLiteral("only\nfeed and \r return"));
    questions->post();
    EXPECT_EQ(data->cdsTableQuestionsQuestion->asString(), "one two three");
    EXPECT_EQ(data->cdsTableQuestionsQuestionDescription->asString(), "only\nfeed and \r return");

    ClientDataSet* questionnaire = data->cdsTableQuestionnaire;
    questionnaire->createDataSet();
    questionnaire->appendRecord({QStringLiteral("Q1"), QStringLiteral("a\r\n\r\nb"), QStringLiteral("c\r\nd"),
                                 QStringLiteral("C"), QString()});
    // Two pairs in a row give two blanks: "a\r\n\r\nb" becomes "a  b".
    EXPECT_EQ(data->cdsTableQuestionnaireQuestion->asString(), "a  b");
    EXPECT_EQ(data->cdsTableQuestionnaireQuestionDescription->asString(), "c d");

    ClientDataSet* answers = data->cdsTableQuestionnaireSession;
    answers->createDataSet();
    answers->appendRecord({3, QStringLiteral("Q1"), QStringLiteral("yes\r\nno\n")});
    // Only the pair goes: "yes\r\nno\n" becomes "yes no\n", and the trailing lone LF stays.
    EXPECT_EQ(data->cdsTableQuestionnaireSessionAnswer->asString(), "yes no\n");

    // The sessions keep their line breaks.
    ClientDataSet* sessions = data->cdsTableQuestionnaireSessions;
    // The sessions table has no such clean-up, so "x\r\ny" is stored unchanged.
    sessions->createDataSet();
    sessions->append();
    data->cdsTableQuestionnaireSessionsSessionIndicator->setAsString(QStringLiteral("S1"));
    data->cdsTableQuestionnaireSessionsDescription->setAsString(QStringLiteral("x\r\ny"));
    sessions->post();
    EXPECT_EQ(data->cdsTableQuestionnaireSessionsDescription->asString(), "x\r\ny");
}

// Only the exact upper-case letters C, D and N are named. Lower case, empty or any other letter
// shows an empty text.
TEST_F(DataModule, QuestionTypeFullNamesOnlyUpperCaseTypes)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"C", "Character"}, {"D", "Date"}, {"N", "Numeric"}, {"n", ""}, {"c", ""}, {"", ""}, {"X", ""},
    };
    ClientDataSet* table = data->cdsTableQuestionnaire;
    table->createDataSet();
    // Each case appends its own record with the identifier "Q" plus the type, so the field is read
    // on the freshly posted record.
    for (const auto& [type, shown] : cases) {
        appendQuestion(*table, QStringLiteral("Q") + type, QStringLiteral("text"), type);
        EXPECT_EQ(data->cdsTableQuestionnaireQuestionTypeFull->asString(), shown) << type.toStdString();
    }
    // A change during an edit recomputes the field at once.
    table->edit();
    // The calculated field follows the type while the record is still in edit state, without a
    // post. cancel then brings back the record's earlier type X.
    data->cdsTableQuestionnaireQuestionType->setAsString(QStringLiteral("D"));
    EXPECT_EQ(data->cdsTableQuestionnaireQuestionTypeFull->asString(), "Date");
    table->cancel();

    // The working questions table computes the same text from its own type field.
    data->cdsTableQuestions->createDataSet();
    appendQuestion(*data->cdsTableQuestions, QStringLiteral("Q"), QStringLiteral("text"),
                   QStringLiteral("N"));
    EXPECT_EQ(data->cdsTableQuestionsQuestionTypeFull->asString(), "Numeric");
}

// Status 0 and a null status both read Void; 1, 2 and 3 have names; values outside 0 to 3, such as
// 7 and -1, read empty.
TEST_F(DataModule, StatusExplainedNamesStatusesZeroToThree)
{
    // A no-op hook is registered because setting Status fires the status-change hook, as the hook
    // test counts.
    data->registerSessionsStatusChange([](vl::Field&) {});
    ClientDataSet* sessions = data->cdsTableQuestionnaireSessions;
    sessions->createDataSet();
    const std::vector<std::pair<QVariant, QString>> cases = {
        {QVariant(), "Void"}, {0, "Void"}, {1, "Started"}, {2, "Active"}, {3, "Finished"}, {7, ""}, {-1, ""},
    };
    int n = 0;
    for (const auto& [status, shown] : cases) {
        sessions->append();
        // The identifiers S1 to S7 are all different, so none of the posts runs into the duplicate
        // check.
        data->cdsTableQuestionnaireSessionsSessionIndicator->setAsString(QStringLiteral("S%1").arg(++n));
        data->cdsTableQuestionnaireSessionsStatus->setValue(status);
        sessions->post();
        EXPECT_EQ(data->cdsTableQuestionnaireSessionsStatusExplained->asString(), shown)
            << status.toString().toStdString();
    }
}

// A 25-letter identifier is cut to its first 20 letters at post, with no message, so the post
// itself succeeds.
TEST_F(DataModule, LongSessionIndicatorIsCutToTwentyCharacters)
{
    ClientDataSet* sessions = data->cdsTableQuestionnaireSessions;
    sessions->createDataSet();
    sessions->append();
    data->cdsTableQuestionnaireSessionsSessionIndicator->setAsString(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    sessions->post();
    EXPECT_EQ(data->cdsTableQuestionnaireSessionsSessionIndicator->asString(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_TRUE(seam.messages().empty());
}

// A second Q1 fails to post. The record stays in insert state with its typed values, so it can
// still be corrected or cancelled, and exactly one report is made.
TEST_F(DataModule, DuplicateQuestionIsRefusedWithMessageAndStaysInInsertState)
{
    ClientDataSet* questions = data->cdsTableQuestions;
    questions->createDataSet();
    appendQuestion(*questions, QStringLiteral("Q1"), QStringLiteral("first"));
    questions->append();
    data->cdsTableQuestionsQuestionIndicator->setAsString(QStringLiteral("Q1"));
    data->cdsTableQuestionsQuestion->setAsString(QStringLiteral("second"));
    EXPECT_ANY_THROW(questions->post());

    EXPECT_EQ(questions->state(), ClientDataSet::State::Insert);
    EXPECT_EQ(data->cdsTableQuestionsQuestion->asString(), "second");
    EXPECT_TRUE(seam.messages().empty());
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].startsWith(kPostErrorQuestion + QStringLiteral("\n\"")));
    EXPECT_TRUE(reported[0].endsWith(QLatin1Char('"')));
    // The prefix plus a line break and two quotes is 3 characters longer than the prefix, so
    // "greater" proves the quotes hold a non-empty text.
    EXPECT_GT(reported[0].size(), kPostErrorQuestion.size() + 3); // the engine's own text is inside
    // cancel drops only the refused record, and the first Q1 remains.
    questions->cancel();
    EXPECT_EQ(questions->recordCount(), 1);
}

// The sessions table refuses a duplicate identifier in the same way, but reports with the session
// wording.
TEST_F(DataModule, DuplicateSessionIsRefusedWithSessionMessage)
{
    ClientDataSet* sessions = data->cdsTableQuestionnaireSessions;
    sessions->createDataSet();
    // The first pass posts S1; the second pass tries S1 again and must be refused.
    for (int i = 0; i < 2; ++i) {
        sessions->append();
        data->cdsTableQuestionnaireSessionsSessionIndicator->setAsString(QStringLiteral("S1"));
        if (i == 0)
            sessions->post();
        else
            EXPECT_ANY_THROW(sessions->post());
    }
    EXPECT_EQ(sessions->state(), ClientDataSet::State::Insert);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].startsWith(kPostErrorSession + QStringLiteral("\n\"")));
}

// The questionnaire table has no uniqueness check, so two Q1 records are both kept and no message
// appears.
TEST_F(DataModule, SameIdentifierTwiceIsAcceptedInQuestionnaireTable)
{
    ClientDataSet* table = data->cdsTableQuestionnaire;
    table->createDataSet();
    appendQuestion(*table, QStringLiteral("Q1"), QStringLiteral("first"));
    appendQuestion(*table, QStringLiteral("Q1"), QStringLiteral("second"));
    EXPECT_EQ(table->recordCount(), 2);
    EXPECT_TRUE(seam.messages().empty());
}

// The source is saved in insertion order. The copies open that same file and each lists it by its
// own index.
TEST_F(DataModule, CopyIsOrderedByItsOwnActiveIndex)
{
    ClientDataSet* source = data->cdsTableQuestionnaire;
    source->setFileName(dir.filePath(QStringLiteral("questionnaire.cds")));
    source->createDataSet();
    appendQuestion(*source, QStringLiteral("Q1"), QStringLiteral("delta"), QStringLiteral("N"));
    appendQuestion(*source, QStringLiteral("Q2"), QStringLiteral("Alpha"), QStringLiteral("D"));
    appendQuestion(*source, QStringLiteral("Q3"), QStringLiteral("charlie"));
    appendQuestion(*source, QStringLiteral("Q4"), QStringLiteral("bravo"));
    source->saveToFile();
    EXPECT_EQ(column(*source, QStringLiteral("Question")),
              QStringList({"delta", "Alpha", "charlie", "bravo"}));

    ClientDataSet* resp = data->cdsTableQuestionnaireRESP;
    resp->setFileName(source->fileName());
    resp->open();
    EXPECT_EQ(resp->indexName(), "Question_asc");
    // RESP sorts by its Question_asc index, so the insertion order delta, Alpha, charlie, bravo
    // comes back alphabetically.
    EXPECT_EQ(column(*resp, QStringLiteral("Question")), QStringList({"Alpha", "bravo", "charlie", "delta"}));
    // The copy is read-only, so an attempt to edit throws.
    EXPECT_ANY_THROW(resp->edit());
    resp->close();

    ClientDataSet* inves = data->cdsTableQuestionnaireINVES;
    inves->setFileName(source->fileName());
    inves->open();
    // INVES has no index, so it keeps the file's order. It calculates the type names from the
    // stored N, D, C and C.
    EXPECT_EQ(column(*inves, QStringLiteral("QuestionTypeFull")),
              QStringList({"Numeric", "Date", "Character", "Character"}));
    inves->close();
}

TEST_F(DataModule, CloseRewritesFileOnlyWhenDataChanged)
{
    const QString path = dir.filePath(QStringLiteral("sessions.cds"));
    ClientDataSet* sessions = data->cdsTableQuestionnaireSessions;
    sessions->setFileName(path);
    sessions->createDataSet();
    sessions->append();
    data->cdsTableQuestionnaireSessionsSessionIndicator->setAsString(QStringLiteral("S1"));
    sessions->post();
    // The first close writes the file, since the data was created and changed in memory.
    sessions->close();
    ASSERT_TRUE(QFile::exists(path));
    const QByteArray written = vltest::readFile(path);

    // Read only: the file is left alone, so a file removed meanwhile stays removed.
    sessions->open();
    EXPECT_EQ(data->cdsTableQuestionnaireSessionsSessionIndicator->asString(), "S1");
    ASSERT_TRUE(QFile::remove(path));
    sessions->close();
    EXPECT_FALSE(QFile::exists(path));

    // The saved bytes are put back so the next open finds the session again.
    ASSERT_TRUE(vltest::writeFile(path, written));
    sessions->open();
    sessions->edit();
    data->cdsTableQuestionnaireSessionsQuestioner->setAsString(QStringLiteral("Ann"));
    sessions->post();
    // After an edit, close writes the data again, so the file removed just before is there once
    // more and holds the change.
    ASSERT_TRUE(QFile::remove(path));
    sessions->close();
    ASSERT_TRUE(QFile::exists(path));
    sessions->open();
    EXPECT_EQ(data->cdsTableQuestionnaireSessionsQuestioner->asString(), "Ann");
    sessions->close();
}

// Each of the five stored text fields of the question table sets questionDirty as soon as its
// value is set.
TEST_F(DataModule, SetDirtyFollowsTheFiveStoredTextFieldsOfTheQuestionTable)
{
    ClientDataSet* questions = data->cdsTableQuestions;
    questions->createDataSet();
    appendQuestion(*questions, QStringLiteral("Q1"), QStringLiteral("text"));
    data->questionDirty = false;
    for (vl::Field* field : {data->cdsTableQuestionsQuestionIndicator, data->cdsTableQuestionsQuestion,
                             data->cdsTableQuestionsQuestionDescription, data->cdsTableQuestionsQuestionType,
                             data->cdsTableQuestionsAnswerFile}) {
        // The flag is cleared before every field, so each field is proven on its own. cancel
        // leaves the record unchanged for the next field.
        data->questionDirty = false;
        questions->edit();
        field->setAsString(QStringLiteral("Z"));
        EXPECT_TRUE(data->questionDirty) << field->name().toStdString();
        questions->cancel();
    }
    // Other tables leave the flag alone.
    data->questionDirty = false;
    // Appending to the questionnaire table, which has the same fields, does not touch
    // questionDirty.
    data->cdsTableQuestionnaire->createDataSet();
    appendQuestion(*data->cdsTableQuestionnaire, QStringLiteral("Q1"), QStringLiteral("text"));
    EXPECT_FALSE(data->questionDirty);
}

// Every hook fires once for its event once it is registered, and a QuietNewRecords guard
// suppresses only the new-record hook.
TEST_F(DataModule, LaterDialogsHookIntoTheTableEvents)
{
    int questionEditor = 0, sessionEditor = 0, newQuestion = 0, newSession = 0, statusChange = 0, deleted = 0;
    // Before any registration all six hooks are listed as missing, in this order.
    EXPECT_EQ(data->missingHooks(),
              (QStringList{"questionEditor", "questionsNewRecord", "sessionEditor", "sessionsNewRecord",
                           "sessionsStatusChange", "sessionsBeforeDelete"}));
    data->registerQuestionEditor([&] { ++questionEditor; });
    data->registerQuestionsNewRecord([&](ClientDataSet&) { ++newQuestion; });
    data->registerSessionEditor([&] { ++sessionEditor; });
    data->registerSessionsNewRecord([&](ClientDataSet&) { ++newSession; });
    data->registerSessionsStatusChange([&](vl::Field&) { ++statusChange; });
    data->registerSessionsBeforeDelete([&](ClientDataSet&) { ++deleted; });
    EXPECT_TRUE(data->missingHooks().isEmpty());
    // The fixture's guard is lifted so that appends reach the new-record hooks.
    quiet.reset();

    data->OpenQuestionEditor();
    data->OpenSessionEditor();
    data->cdsTableQuestions->createDataSet();
    data->cdsTableQuestions->append();
    data->cdsTableQuestionnaireSessions->createDataSet();
    data->cdsTableQuestionnaireSessions->append();
    // Setting the status fires the status-change hook once, before the record is cancelled.
    data->cdsTableQuestionnaireSessionsStatus->setAsInteger(2);
    data->cdsTableQuestionnaireSessions->cancel();
    {
        // A local guard that shadows the member. The questions append inside its braces is not
        // counted, which keeps newQuestion at 1.
        const TdataMain::QuietNewRecords quiet(*data);
        data->cdsTableQuestions->cancel();
        data->cdsTableQuestions->append();
    }
    // Each event happened once outside a guard, so every counter is 1. Nothing was deleted, so the
    // delete counter is not checked.
    EXPECT_EQ(questionEditor, 1);
    EXPECT_EQ(sessionEditor, 1);
    EXPECT_EQ(newQuestion, 1);
    EXPECT_EQ(newSession, 1);
    EXPECT_EQ(statusChange, 1);
}

// With the guard lifted, an unregistered hook throws logic_error when it is needed, and a second
// registration of a hook throws too.
TEST_F(DataModule, AHookUsedBeforeItIsWiredFailsLoudly)
{
    quiet.reset();
    EXPECT_THROW(data->OpenQuestionEditor(), std::logic_error);
    EXPECT_THROW(data->OpenSessionEditor(), std::logic_error);
    data->cdsTableQuestions->createDataSet();
    EXPECT_THROW(data->cdsTableQuestions->append(), std::logic_error);
    data->registerQuestionEditor([] {});
    EXPECT_THROW(data->registerQuestionEditor([] {}), std::logic_error);
}

// Three questionnaire records, Q1 to Q3, with different values in all five fields, so any swapped
// field shows.
class SwitchQuestions : public DataModule
{
protected:
    void SetUp() override
    {
        DataModule::SetUp();
        table = data->cdsTableQuestionnaire;
        table->createDataSet();
        for (const char* id : {"Q1", "Q2", "Q3"})
            table->appendRecord({QString::fromLatin1(id), QStringLiteral("text ") + QString::fromLatin1(id),
                                 QStringLiteral("desc ") + QString::fromLatin1(id), QStringLiteral("N"),
                                 QStringLiteral("/a/") + QString::fromLatin1(id)});
    }
    // The identifiers in the table's current order; this leaves the cursor at the end.
    QStringList ids() { return column(*table, QStringLiteral("QuestionIndicator")); }
    ClientDataSet* table = nullptr;
};

// Passing true swaps the current record with the one after it; passing false swaps it with the one
// before. The cursor follows the moved question.
TEST_F(SwitchQuestions, MovesAllFiveFieldsAndFollowsTheMovedQuestion)
{
    table->setRecNo(1);
    EXPECT_TRUE(switchQuestionRecords(*table, true));
    // Q1 moved from record 1 to record 2 and is still current, so its own answer file is read
    // there.
    EXPECT_EQ(table->recNo(), 2);
    EXPECT_EQ(data->cdsTableQuestionnaireQuestionIndicator->asString(), "Q1");
    EXPECT_EQ(data->cdsTableQuestionnaireAnswerFile->asString(), "/a/Q1");
    EXPECT_EQ(ids(), QStringList({"Q2", "Q1", "Q3"}));
    table->setRecNo(1);
    EXPECT_EQ(data->cdsTableQuestionnaireQuestion->asString(), "text Q2");
    EXPECT_EQ(data->cdsTableQuestionnaireQuestionDescription->asString(), "desc Q2");

    // From Q2, Q1, Q3, moving record 3 (Q3) up swaps it with Q1, which gives Q2, Q3, Q1 with the
    // cursor on 2.
    table->setRecNo(3);
    EXPECT_TRUE(switchQuestionRecords(*table, false));
    EXPECT_EQ(table->recNo(), 2);
    EXPECT_EQ(ids(), QStringList({"Q2", "Q3", "Q1"}));
}

// Moving the first record up or the last record down returns false and changes nothing; so does a
// call on an empty table.
TEST_F(SwitchQuestions, FirstUpAndLastDownDoNothing)
{
    table->setRecNo(1);
    EXPECT_FALSE(switchQuestionRecords(*table, false));
    EXPECT_EQ(table->recNo(), 1);
    table->setRecNo(3);
    EXPECT_FALSE(switchQuestionRecords(*table, true));
    EXPECT_EQ(ids(), QStringList({"Q1", "Q2", "Q3"}));

    table->emptyDataSet();
    EXPECT_FALSE(switchQuestionRecords(*table, true));
}

// A post that fails during the swap undoes the swap: the table is back in browse state and both
// records hold their old values.
TEST_F(SwitchQuestions, FailedSecondPostLeavesBothRecordsAsTheyWere)
{
    table->setRecNo(2);
    int posts = 0;
    // The original handler is kept so the wrapper still runs the clean-up, and so it can be put
    // back after the test.
    const auto cleanUp = table->beforePost;
    table->beforePost = [&](ClientDataSet& t) {
        cleanUp(t);
        // The first post of the swap succeeds and the second throws. The check therefore shows
        // that the first, already posted record is restored as well.
        if (++posts == 2)
            throw vl::DatabaseError(QStringLiteral("disk full"));
    };
    EXPECT_THROW(switchQuestionRecords(*table, true), vl::DatabaseError);
    table->beforePost = cleanUp;
    EXPECT_EQ(table->state(), ClientDataSet::State::Browse);
    EXPECT_EQ(ids(), QStringList({"Q1", "Q2", "Q3"}));
    table->setRecNo(2);
    EXPECT_EQ(data->cdsTableQuestionnaireQuestion->asString(), "text Q2");
    table->setRecNo(3);
    EXPECT_EQ(data->cdsTableQuestionnaireAnswerFile->asString(), "/a/Q3");
}

} // namespace
