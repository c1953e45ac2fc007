// The data of the analysis benchmark: 1,000,000 answers (200 sessions of 100 respondents, 50
// questions each) as the program's table files and as one SQLite database file, made once into
// the data folder.
#include "bench/bench_analysis.h"

#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frame/model/VL_data.h"
#include "frame/model/VL_layout.h"
#include "platform/dataset/clientdataset.h"

namespace vlbench::analysis {

// Set by main before anything else runs. layout, sqlFile and the stamp all build their paths from
// it.
QString dataFolder;

namespace {

// Written into the data folder with the data; a folder with another stamp is prepared again.
constexpr const char* DataStamp = "velora-bench-analysis 2";

// 50 questions in the questionnaire's own order (not the order of their identifiers): 20
// character, 20 numeric and 10 date questions.
const std::vector<Question>& questions()
{
    // The list is built once per process. Kinds follow i % 5: 0 and 1 give C, 2 and 3 give N, 4
    // gives D, which makes 20, 20 and 10. Identifiers run Q01 to Q50.
    static const std::vector<Question> list = [] {
        std::vector<Question> out;
        for (int i = 0; i < Questions; ++i) {
            const int kind = i % 5;
            const QString type = kind < 2   ? QStringLiteral("C")
                                 : kind < 4 ? QStringLiteral("N")
                                            : QStringLiteral("D");
            out.push_back({QStringLiteral("Q%1").arg(i + 1, 2, 10, QLatin1Char('0')), type,
                           QStringLiteral("Question number %1 of the survey?").arg(i + 1)});
        }
        // The fixed seed gives the same shuffled order in every process, so the preparing process,
        // the measuring children and ruleNumberQuestion all see one questionnaire order.
        std::mt19937 rng(4711);
        std::shuffle(out.begin(), out.end(), rng);
        return out;
    }();
    return list;
}

// s counts from 0: 0 gives "S001" and 199 gives "S200".
QString sessionId(int s)
{
    return QStringLiteral("S%1").arg(s + 1, 3, 10, QLatin1Char('0'));
}

// The answers of one session, respondent by respondent in the questionnaire's order, as typed
// entry stores them: short texts, numbers as typed, dates as dd/mm/yyyy.
struct Answer
{
    int grouping;
    const Question* question;
    QString answer;
};

std::vector<Answer> sessionAnswers(int session)
{
    static const QStringList texts = {"Yes",        "No",          "Maybe",  "Blue",      "Very satisfied",
                                      "Rather not", "Once a week", "Never",  "Every day", "Rotterdam",
                                      "K\u00f6ln",  "Manager",     "Student"};
    // The seed depends only on the session, so the table files and the SQLite file, which each
    // call this separately, get the same answers.
    std::mt19937 rng(1000 + unsigned(session));
    const QDate first(2020, 1, 1);
    std::vector<Answer> out;
    out.reserve(std::size_t(Respondents * Questions));
    for (int r = 1; r <= Respondents; ++r) {
        for (const Question& q : questions()) {
            QString text;
            // Numbers are 0 to 99999 and dates fall within 1096 days of the first day. A text is
            // "Other" when a draw is divisible by 500, and otherwise one of the 13 texts.
            if (q.type == QLatin1String("N"))
                text = QString::number(rng() % 100000);
            else if (q.type == QLatin1String("D"))
                text = first.addDays(rng() % 1096).toString(QStringLiteral("dd/MM/yyyy"));
            else
                text =
                    rng() % 500 == 0 ? QStringLiteral("Other") : texts[int(rng() % unsigned(texts.size()))];
            // The pointer into the static question list stays valid for the whole process.
            out.push_back({r, &q, text});
        }
    }
    return out;
}

QString stampFile()
{
    return QDir(dataFolder).filePath(QStringLiteral("stamp"));
}

QString sessionText(const char* what, int s)
{
    // For example, ("Target", 4) gives "Target of session 5".
    return QStringLiteral("%1 of session %2").arg(QLatin1String(what)).arg(s + 1);
}

// The questionnaire's files as the program writes them.
void writeVeloraFiles()
{
    // Writes the questions table, the sessions table and one answers file per session, each in its
    // own folder.
    const TQuestionnaireLayout l = layout();
    QDir().mkpath(l.coreFolder());
    QDir().mkpath(l.sessionsFolder());
    {
        vl::ClientDataSet q;
        AddQuestionnaireTableFields(q, TQuestionnaireTable::Questions);
        q.setFileName(l.questionTable());
        q.createDataSet();
        for (const Question& question : questions())
            q.appendRecord({question.id, question.text, QStringLiteral("About ") + question.id, question.type,
                            QString()});
        q.close();
    }
    vl::ClientDataSet s;
    AddQuestionnaireTableFields(s, TQuestionnaireTable::Sessions);
    s.setFileName(l.sessionsTable());
    s.createDataSet();
    for (int i = 0; i < Sessions; ++i) {
        const QDate started = QDate(2020, 1, 1).addDays(i);
        // Status cycles 0 to 3. The status date is 30 days after the start, and the finish date is
        // null, as in the SQLite row.
        s.appendRecord({sessionId(i), sessionText("Questioner", i), sessionText("Questionnee", i),
                        sessionText("Location", i), sessionText("Target", i), sessionText("Motivation", i),
                        i % 4, started, started.addDays(30), QVariant(), sessionText("Description", i),
                        sessionText("Remarks", i)});
        vl::ClientDataSet a;
        AddQuestionnaireTableFields(a, TQuestionnaireTable::Answers);
        // Each answers file gets two indexes: by grouping and then question, and by question
        // alone.
        a.addIndexDef({QStringLiteral("Grouping_asc"),
                       {QStringLiteral("Grouping"), QStringLiteral("QuestionIndicator")},
                       0});
        a.addIndexDef({QStringLiteral("QuestionIndicator_asc"), {QStringLiteral("QuestionIndicator")}, 0});
        QDir().mkpath(l.sessionFolder(sessionId(i)));
        a.setFileName(l.sessionTable(sessionId(i)));
        a.createDataSet();
        // The answers are generated again here from the session's seed, and writeSqliteFile does
        // the same.
        for (const Answer& answer : sessionAnswers(i))
            a.appendRecord({answer.grouping, answer.question->id, answer.answer});
        a.close();
    }
    s.close();
}

void bindText(sqlite3_stmt* statement, int column, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is freed when this function
    // returns.
    sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The same sessions, questions and answers in one database file. The indexes are made after the
// bulk insert, one covering index for each access path of the queries, so that no query reads the
// table itself and none sorts what an index already holds in order.
void writeSqliteFile()
{
    // Removing the old file makes sure the tables and indexes below are created fresh.
    QFile::remove(sqlFile());
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(sqlFile()).constData(), &db), db, "open");
    // With no journal and no syncing, the bulk load writes less. These settings hold only for this
    // preparing connection.
    exec(db, "PRAGMA journal_mode=OFF");
    exec(db, "PRAGMA synchronous=OFF");
    // ID is the question's place in the questionnaire, which is the order the engine gathers in.
    exec(db, "CREATE TABLE questions (ID INTEGER PRIMARY KEY, QuestionIndicator TEXT, Question TEXT, "
             "QuestionDescription TEXT, QuestionType TEXT, AnswerFile TEXT)");
    exec(db,
         "CREATE TABLE sessions (ID INTEGER PRIMARY KEY, SessionIndicator TEXT, Questioner TEXT, "
         "Questionnee TEXT, Location TEXT, Target TEXT, Motivation TEXT, Status INTEGER, DateStarted TEXT, "
         "DateStatus TEXT, DateFinished TEXT, Description TEXT, AdditionalRemarks TEXT)");
    exec(db, "CREATE TABLE answers (SessionIndicator TEXT, Grouping INTEGER, QuestionIndicator TEXT, Answer "
             "TEXT)");
    // One transaction covers all 1,000,000 answer inserts, so they are not committed row by row.
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    // The NULL ID lets SQLite number the rows 1 to 50 in insertion order, which is the
    // questionnaire order.
    check(sqlite3_prepare_v2(db, "INSERT INTO questions VALUES (NULL, ?, ?, ?, ?, '')", -1, &insert, nullptr),
          db, "prepare");
    for (const Question& q : questions()) {
        bindText(insert, 1, q.id);
        bindText(insert, 2, q.text);
        bindText(insert, 3, QStringLiteral("About ") + q.id);
        bindText(insert, 4, q.type);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // The NULL in the eleventh place is DateFinished, null as in the table files. The dates are
    // stored as dd/MM/yyyy text.
    check(sqlite3_prepare_v2(db, "INSERT INTO sessions VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?)",
                             -1, &insert, nullptr),
          db, "prepare");
    for (int i = 0; i < Sessions; ++i) {
        const QDate started = QDate(2020, 1, 1).addDays(i);
        bindText(insert, 1, sessionId(i));
        bindText(insert, 2, sessionText("Questioner", i));
        bindText(insert, 3, sessionText("Questionnee", i));
        bindText(insert, 4, sessionText("Location", i));
        bindText(insert, 5, sessionText("Target", i));
        bindText(insert, 6, sessionText("Motivation", i));
        sqlite3_bind_int(insert, 7, i % 4);
        bindText(insert, 8, started.toString(QStringLiteral("dd/MM/yyyy")));
        bindText(insert, 9, started.addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
        bindText(insert, 10, sessionText("Description", i));
        bindText(insert, 11, sessionText("Remarks", i));
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_prepare_v2(db, "INSERT INTO answers VALUES (?, ?, ?, ?)", -1, &insert, nullptr), db,
          "prepare");
    for (int i = 0; i < Sessions; ++i) {
        const QByteArray session = sessionId(i).toUtf8();
        for (const Answer& a : sessionAnswers(i)) {
            // SQLITE_STATIC is enough here, because session outlives every step of this session's
            // answers.
            sqlite3_bind_text(insert, 1, session.constData(), int(session.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, a.grouping);
            bindText(insert, 3, a.question->id);
            bindText(insert, 4, a.answer);
            check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    // Building the indexes after the commit sorts each one once instead of updating it on every
    // insert.
    exec(db, "CREATE UNIQUE INDEX sessions_SessionIndicator ON sessions (SessionIndicator)");
    exec(db,
         "CREATE UNIQUE INDEX questions_QuestionIndicator ON questions (QuestionIndicator, QuestionType)");
    // Methods 1 and 2 and the tie-conditions run: in session, question and answer order.
    exec(db, "CREATE INDEX answers_sqa ON answers (SessionIndicator, QuestionIndicator, Answer, Grouping)");
    // Methods 3 and 4 and the answers of one rule's question.
    exec(db, "CREATE INDEX answers_qa ON answers (QuestionIndicator, Answer)");
    // Method 5.
    exec(db, "CREATE INDEX answers_sgq ON answers (SessionIndicator, Grouping, QuestionIndicator, Answer)");
    // Method 6; the session follows, since answers of one grouping number and question are
    // gathered session after session.
    exec(db, "CREATE INDEX answers_gqs ON answers (Grouping, QuestionIndicator, SessionIndicator, Answer)");
    // ANALYZE stores statistics that the query planner uses to choose among the covering indexes.
    exec(db, "ANALYZE");
    sqlite3_close(db);
}

} // namespace

TQuestionnaireLayout layout()
{
    const QDir dir(dataFolder);
    return TQuestionnaireLayout(dir.filePath(QStringLiteral("core")), dir.filePath(QStringLiteral("system")),
                                dir.filePath(QStringLiteral("sessions")));
}

QString sqlFile()
{
    return QDir(dataFolder).filePath(QStringLiteral("answers.db"));
}

const Question& ruleNumberQuestion()
{
    for (const Question& q : questions())
        if (q.type == QLatin1String("N"))
            return q;
    // Not reached with this data, since the list holds 20 numeric and 20 character questions.
    std::abort();
}

const Question& ruleTextQuestion()
{
    for (const Question& q : questions())
        if (q.type == QLatin1String("C"))
            return q;
    std::abort();
}

void check(int rc, sqlite3* db, const char* what)
{
    // SQLITE_ROW and SQLITE_DONE pass as well, so step results can go through check too.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        die(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db));
}

void exec(sqlite3* db, const char* sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

void prepareData()
{
    QFile stamp(stampFile());
    // A stamp with the same text means the data is complete, and nothing is written again.
    if (stamp.open(QIODevice::ReadOnly) && stamp.readAll().trimmed() == DataStamp)
        return;
    stamp.close();
    std::fprintf(stderr, "preparing the data in %s\n", qPrintable(dataFolder));
    const auto start = Clock::now();
    // The whole folder is rebuilt. The stamp is written last, so an interrupted preparation leaves
    // no stamp and is redone on the next start.
    QDir(dataFolder).removeRecursively();
    QDir().mkpath(dataFolder);
    writeVeloraFiles();
    writeSqliteFile();
    if (!stamp.open(QIODevice::WriteOnly) || stamp.write(DataStamp) < 0)
        die("cannot write " + stampFile().toStdString());
    std::fprintf(stderr, "data written in %.1f s\n", since(start));
}

void warmFiles(const QString& folder)
{
    // An empty folder means the whole data folder. The traversal keeps a stack of folders still to
    // read instead of recursing.
    QStringList pending{folder.isEmpty() ? dataFolder : folder};
    qint64 total = 0;
    while (!pending.isEmpty()) {
        const QDir current(pending.takeLast());
        for (const QFileInfo& info : current.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (info.isDir()) {
                pending << info.filePath();
                continue;
            }
            QFile file(info.filePath());
            // A file that cannot be opened is skipped, and its size is not counted.
            if (file.open(QIODevice::ReadOnly))
                total += file.readAll().size();
        }
    }
    std::fprintf(stderr, "%.1f MB of data read into the page cache\n", double(total) / (1024.0 * 1024.0));
}

} // namespace vlbench::analysis
