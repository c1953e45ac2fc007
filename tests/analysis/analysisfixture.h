/*
 * Tests fill the builder with questions and sessions through chained calls, then call write once
 * to put every table into a temporary folder laid out as core, system and sessions. request and
 * requestForSessions read the copies that write opened, so they need write first. The destructor
 * closes all three analysis copies and clears their file names, leaving the data module without
 * the temporary files.
 */
#pragma once

// A questionnaire on disk for the analysis: its question and session tables and one answer table
// per session, written as the program writes them, with the data module's analysis copies opened
// on them as the Analyse action opens them.

#include <optional>
#include <ostream>
#include <tuple>
#include <QFileInfo>
#include <QDate>
#include <QDir>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "analysis/model/VL_ana.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_layout.h"
#include "platform/dataset/clientdataset.h"
#include "tests/support/testsupport.h"

namespace vltest {

// One record of a session's answer table, appended by writeAnswers as grouping, question
// identifier and answer.
struct AnswerRow
{
    int grouping;
    QString question;
    QString answer;
};

struct SessionRow
{
    QString id;
    std::vector<AnswerRow> answers;
    bool withTable = true; // false: the session has no answer table on disk
    QString questioner;
    int status = 0;
    // Dates left invalid are written as null by write.
    QDate started;
    QDate statusDate;
    QDate finished;
};

struct QuestionRow
{
    QString id;
    QString type; // "C", "D" or "N"
    QString text;
};

class AnalysisData
{
public:
    // The layout's folders lie inside the fixture's own temporary folder, which already exists
    // because every member is built before this body runs. Only core and sessions are created
    // here; each answer table's folder is made by writeAnswers.
    explicit AnalysisData(TdataMain& data) : m_data(data)
    {
        layout = TQuestionnaireLayout(m_dir.filePath(QStringLiteral("core")),
                                      m_dir.filePath(QStringLiteral("system")),
                                      m_dir.filePath(QStringLiteral("sessions")));
        QDir().mkpath(layout.coreFolder());
        QDir().mkpath(layout.sessionsFolder());
    }

    ~AnalysisData()
    {
        // Runs even when write was never called, so each copy ends closed and nameless; the
        // per-session copy is included although write never opens it.
        for (vl::ClientDataSet* copy :
             {m_data.cdsTableQuestionnaireSessionANALYSE, m_data.cdsTableQuestionnaireSessionsANALYSE,
              m_data.cdsTableQuestionnaireANALYSE}) {
            copy->close();
            copy->setFileName(QString());
        }
    }

    AnalysisData& question(const QString& id, const QString& type, const QString& text = QString())
    {
        // An empty text becomes "Text of " plus the identifier, so question Q3 gets "Text of Q3".
        questions.push_back({id, type, text.isEmpty() ? QStringLiteral("Text of ") + id : text});
        return *this;
    }

    AnalysisData& session(SessionRow row)
    {
        sessions.push_back(std::move(row));
        return *this;
    }

    // A session with only an identifier and answers: the questioner stays empty, status 0, the
    // dates null, and its answer table is written.
    AnalysisData& session(const QString& id, std::vector<AnswerRow> answers)
    {
        SessionRow row;
        row.id = id;
        row.answers = std::move(answers);
        return session(std::move(row));
    }

    // The outputs' small world: two sessions, a character and a numeric question, a negative
    // number and a non-ASCII answer.
    void twoSessionsTwoQuestions()
    {
        question("Q1", "C", "Where do you live?").question("Q2", "N", "Age?");
        SessionRow a;
        a.id = "A";
        a.questioner = "Ann";
        a.status = 2;
        a.started = QDate(2003, 1, 5);
        // Session A answers each question under groupings 1 and 2, so "Rome" appears twice for Q1;
        // session B has one answer and no questioner, status or dates.
        a.answers = {{1, "Q1", "Rome"}, {2, "Q1", "Rome"}, {1, "Q2", "30"}, {2, "Q2", "-5"}};
        session(a);
        session("B", {{1, "Q1", "K\u00f6ln"}});
    }

    // Writes every table and opens the questions and sessions copies.
    void write()
    {
        vl::ClientDataSet q;
        AddQuestionnaireTableFields(q, TQuestionnaireTable::Questions);
        q.setFileName(layout.questionTable());
        q.createDataSet();
        for (const QuestionRow& row : questions)
            q.appendRecord({row.id, row.text, QStringLiteral("About ") + row.id, row.type, QString()});
        q.saveToFile();
        q.close();

        vl::ClientDataSet s;
        AddQuestionnaireTableFields(s, TQuestionnaireTable::Sessions);
        s.setFileName(layout.sessionsTable());
        s.createDataSet();
        const auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
        for (const SessionRow& row : sessions) {
            // Fields the row does not hold get texts built from the identifier, so session A gets
            // "Nee A" and "Loc A" and every session's values differ.
            s.appendRecord({row.id, row.questioner, QStringLiteral("Nee ") + row.id,
                            QStringLiteral("Loc ") + row.id, QStringLiteral("Target ") + row.id,
                            QStringLiteral("Why ") + row.id, row.status, date(row.started),
                            date(row.statusDate), date(row.finished), QStringLiteral("Desc ") + row.id,
                            QStringLiteral("More ") + row.id});
            // A session with withTable false stays in the sessions table but has no answer file on
            // disk.
            if (row.withTable)
                writeAnswers(layout.sessionTable(row.id), row.answers);
        }
        s.saveToFile();
        s.close();

        // Only the question and sessions copies are opened; the per-session copy stays closed.
        openCopy(*m_data.cdsTableQuestionnaireANALYSE, layout.questionTable());
        openCopy(*m_data.cdsTableQuestionnaireSessionsANALYSE, layout.sessionsTable());
    }

    static void writeAnswers(const QString& path, const std::vector<AnswerRow>& answers)
    {
        // Creates the table's folder first, since it may not yet exist under the sessions folder.
        QDir().mkpath(QFileInfo(path).path());
        vl::ClientDataSet a;
        AddQuestionnaireTableFields(a, TQuestionnaireTable::Answers);
        // Two indexes are saved with the table: by grouping then question, and by question alone.
        a.addIndexDef({QStringLiteral("Grouping_asc"),
                       {QStringLiteral("Grouping"), QStringLiteral("QuestionIndicator")},
                       0});
        a.addIndexDef({QStringLiteral("QuestionIndicator_asc"), {QStringLiteral("QuestionIndicator")}, 0});
        a.setFileName(path);
        a.createDataSet();
        for (const AnswerRow& row : answers)
            a.appendRecord({row.grouping, row.question, row.answer});
        a.saveToFile();
        a.close();
    }

    // Every session and question checked.
    TVLAnalyseRequest request() const
    {
        TVLAnalyseRequest r;
        // One flag per record of the opened copy, so write must come first; with no records both
        // vectors are empty.
        r.sessionsChecked.assign(std::size_t(m_data.cdsTableQuestionnaireSessionsANALYSE->recordCount()),
                                 true);
        r.questionsChecked.assign(std::size_t(m_data.cdsTableQuestionnaireANALYSE->recordCount()), true);
        r.layout = layout;
        return r;
    }

    // Only the named sessions checked (exact identifiers), by their place in the copy's order.
    TVLAnalyseRequest requestForSessions(const QStringList& ids) const
    {
        TVLAnalyseRequest r = request();
        vl::ClientDataSet& copy = *m_data.cdsTableQuestionnaireSessionsANALYSE;
        const int field = m_data.cdsTableQuestionnaireSessionsANALYSESessionIndicator->index();
        // Flags follow the copy's record order, not the order of ids; identifiers absent from the
        // copy are ignored, and matching is case-sensitive, so "a" does not check session "A".
        for (int row = 0; row < copy.recordCount(); ++row)
            r.sessionsChecked[std::size_t(row)] = ids.contains(copy.textAt(row, field), Qt::CaseSensitive);
        return r;
    }

    TQuestionnaireLayout layout;
    std::vector<QuestionRow> questions;
    std::vector<SessionRow> sessions;

private:
    static void openCopy(vl::ClientDataSet& copy, const QString& path)
    {
        // Closes first so a copy left open by an earlier write can be pointed at the new file.
        copy.close();
        copy.setFileName(path);
        copy.open();
        copy.setLogChanges(false);
    }

    TempDir m_dir;
    TdataMain& m_data;
};

// "S|Q|answer" of each raw record, in order.
inline QStringList rawKeys(const TVLAnalyse& analysis)
{
    // Each key joins session, question, grouping and answer: a record of session A, question Q1,
    // grouping 1 and answer Rome gives "A|Q1|1|Rome".
    QStringList keys;
    for (const TVLRawIntegralRecord& r : analysis.RawRecords())
        keys << r.SessionIndicator() + QLatin1Char('|') + r.QuestionIndicator() + QLatin1Char('|') +
                    QString::number(r.Grouping) + QLatin1Char('|') + r.Answer();
    return keys;
}

} // namespace vltest
