#include "frame/model/VL_export.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "platform/dataset/scanguard.h"
#include "platform/system/progress.h"
#include "platform/system/textfile.h"

namespace {

const QString kSessionsOrder = QStringLiteral("SessionIndicator_asc");
const QString kAnswersOrder = QStringLiteral("QuestionIndicator_asc");

constexpr std::array<const char*, TExportContent::SessionLines> kSessionFields = {
    "SessionIndicator", "Questioner",  "Questionnee", "Location",     "Target",      "Motivation",
    "Status",           "DateStarted", "DateStatus",  "DateFinished", "Description", "AdditionalRemarks"};
constexpr std::array<const char*, 4> kQuestionFields = {"QuestionIndicator", "Question",
                                                        "QuestionDescription", "QuestionType"};
// Progress is told, and a stop taken, after this many answers of a session.
constexpr std::size_t kAnswersSlice = std::size_t(1) << 16;

// Sets a table's active index for a scope and puts the one it had back.
class IndexScope
{
public:
    IndexScope(vl::ClientDataSet& table, const QString& index) : m_table(table), m_previous(table.indexName())
    {
        table.setIndexName(index);
    }
    ~IndexScope()
    {
        try {
            m_table.setIndexName(m_previous);
        } catch (const std::exception&) {
        }
    }
    IndexScope(const IndexScope&) = delete;
    IndexScope& operator=(const IndexScope&) = delete;

private:
    vl::ClientDataSet& m_table;
    QString m_previous;
};

// Takes what an export file that cannot be created is given, so that the export runs on to tell
// a questionnaire it cannot write from a file it cannot save.
class NoFile : public QIODevice
{
public:
    NoFile() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override { return size; }
};

QStringList readSessionValues(vl::ClientDataSet& sessions)
{
    QStringList values;
    values.reserve(TExportContent::SessionLines);
    for (const char* name : kSessionFields)
        values << sessions.fieldByName(QLatin1String(name))->asString();
    return values;
}

QString storedText(const QString& path)
{
    QString text;
    return ReadQuestionnaireText(path, text) ? text : QString();
}

// Everything but the answers: sessions, questions, texts, contacts and the answer files, with the
// answer-file paths of the questions.
TExportContent collectHead(const TQuestionnaire& questionnaire, TdataMain& data)
{
    vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
    vl::ClientDataSet& questions = *data.cdsTableQuestionnaire;
    if (!sessions.isActive() || !questions.isActive())
        throw ExportError("The questionnaire's tables are not open");

    TExportContent content;
    QStringList answerFiles;
    {
        const vl::ScanGuard sessionsScan(sessions);
        const vl::ScanGuard questionsScan(questions);
        {
            const IndexScope order(sessions, kSessionsOrder);
            for (sessions.first(); !sessions.eof(); sessions.next())
                content.sessions.append(readSessionValues(sessions));
        }
        {
            const IndexScope order(questions, QString());
            vl::Field* answerFile = questions.fieldByName(QStringLiteral("AnswerFile"));
            for (questions.first(); !questions.eof(); questions.next()) {
                QStringList values;
                for (const char* name : kQuestionFields)
                    values << questions.fieldByName(QLatin1String(name))->asString();
                values << ExportFileName(answerFile->asString());
                content.questions.append(values);
                answerFiles << answerFile->asString();
            }
        }
    }

    // The texts, owner and host as the window shows them, stored or not.
    const TQuestionnaireData& record = questionnaire.GetData();
    const QuestionnaireUI* ui = questionnaire.UI();
    const TQuestionnaireLayout layout = record.layout();
    content.context = ExportMemoLines(ui ? ui->contextText() : storedText(layout.contextFile()));
    content.goal = ExportMemoLines(ui ? ui->goalText() : storedText(layout.goalFile()));
    QStringList contacts;
    int gender = -1;
    if (ui) {
        contacts = ui->contactTexts();
        gender = ui->genderIndex();
    } else {
        for (int i = 0; i < TQuestionnaireData::ContactFieldCount; ++i)
            contacts << record.field(TQuestionnaireData::FirstContactField + i);
        gender = genderItemIndex(record.owner.gender);
    }
    while (contacts.size() < TQuestionnaireData::ContactFieldCount)
        contacts << QString();
    contacts[ContactGenderIndex] = QString::number(gender);
    content.owner = contacts.mid(0, TExportContent::OwnerLines);
    content.host = contacts.mid(TExportContent::OwnerLines, TExportContent::HostLines);

    // A file named by several questions is read once and written for each of them.
    QHash<QString, std::optional<QStringList>> read;
    for (const QString& path : std::as_const(answerFiles)) {
        if (path.isEmpty())
            continue;
        auto found = read.find(path);
        if (found == read.end()) {
            QString text;
            found = read.insert(path, vl::readTextFile(path, text)
                                          ? std::optional<QStringList>(vl::textLines(text))
                                          : std::nullopt);
        }
        if (found.value())
            content.answerFiles.append({ExportFileName(path), *found.value()});
    }
    return content;
}

// The answers of one session's answer table as the file holds them: in QuestionIndicator_asc
// order, read in bulk as numbers, each text encoded once.
struct SessionAnswers
{
    std::vector<qint64> groupings;
    std::vector<std::size_t> nullGroupings; // rows whose grouping is empty, in order
    std::vector<quint32> questions;
    std::vector<quint32> answers;
    std::vector<QByteArray> questionTexts;
    std::vector<QByteArray> answerTexts;
};

std::vector<QByteArray> encodeTexts(const TExportWriter& out, std::span<const QString> texts,
                                    const std::vector<quint32>& used)
{
    std::vector<quint8> needed(texts.size(), 0);
    for (quint32 number : used)
        needed[number] = 1;
    std::vector<QByteArray> encoded(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!needed[i])
            continue;
        bool isMarker = false;
        encoded[i] = out.encode(texts[i], isMarker);
        if (isMarker)
            throw ExportError("A value reads as a block marker");
    }
    return encoded;
}

// Nothing when the table cannot be read: the session is then left out whole. The table is only
// read: it is unbound before it is closed.
std::optional<SessionAnswers> readAnswers(vl::ClientDataSet& table, const QString& tablePath,
                                          const TExportWriter& out)
{
    std::optional<SessionAnswers> read;
    bool readsAsMarker = false;
    try {
        table.setIndexName(kAnswersOrder);
        table.setFileName(tablePath);
        table.open();
        table.setLogChanges(false);
        vl::Field* grouping = table.fieldByName(QStringLiteral("Grouping"));
        vl::Field* question = table.fieldByName(QStringLiteral("QuestionIndicator"));
        vl::Field* answer = table.fieldByName(QStringLiteral("Answer"));
        SessionAnswers answers;
        grouping->integers(answers.groupings);
        for (std::size_t row = 0; row < answers.groupings.size(); ++row)
            if (answers.groupings[row] == 0 && table.valueAt(int(row), grouping->index()).isNull())
                answers.nullGroupings.push_back(row);
        question->valueNumbers(answers.questions);
        answer->valueNumbers(answers.answers);
        answers.questionTexts = encodeTexts(out, question->valueTexts(), answers.questions);
        answers.answerTexts = encodeTexts(out, answer->valueTexts(), answers.answers);
        read = std::move(answers);
    } catch (const ExportError&) {
        readsAsMarker = true;
    } catch (const std::exception&) {
        read.reset();
    }
    try {
        table.setFileName(QString());
        table.close();
        table.setIndexName(kAnswersOrder);
    } catch (const std::exception&) {
    }
    if (readsAsMarker)
        throw ExportError("A value reads as a block marker");
    return read;
}

// Progress over the bytes of the session answer tables.
class ExportProgress
{
public:
    ExportProgress(vl::Progress& progress, qint64 total) : m_progress(progress), m_total(total) {}

    void at(qint64 tableStart, qint64 tableBytes, std::size_t row, std::size_t rows) const
    {
        if (!m_progress.watched())
            return;
        const qint64 done = tableStart + (rows ? qint64(double(tableBytes) * double(row) / double(rows)) : 0);
        if (!m_progress.step(std::min(done, m_total), m_total))
            throw ExchangeCancelled();
    }

private:
    vl::Progress& m_progress;
    qint64 m_total;
};

// An answer table from this size on is read on a thread of its own while the window waits, so
// that the window stays live; a smaller one is read in place.
constexpr qint64 kReadAsideBytes = 4 << 20;

void writeAnswers(TExportWriter& out, const QString& sessionIndicator, const SessionAnswers& answers,
                  const ExportProgress& progress, qint64 tableStart, qint64 tableBytes)
{
    out.value(sessionIndicator);
    const std::size_t rows = answers.groupings.size();
    auto nextNull = answers.nullGroupings.begin();
    for (std::size_t row = 0; row < rows; ++row) {
        if (nextNull != answers.nullGroupings.end() && *nextNull == row) {
            out.encodedValue({});
            ++nextNull;
        } else {
            out.number(answers.groupings[row]);
        }
        const QByteArray& question = answers.questionTexts[answers.questions[row]];
        out.encodedValue(std::string_view(question.constData(), std::size_t(question.size())));
        const QByteArray& answer = answers.answerTexts[answers.answers[row]];
        out.encodedValue(std::string_view(answer.constData(), std::size_t(answer.size())));
        if ((row + 1) % kAnswersSlice == 0)
            progress.at(tableStart, tableBytes, row + 1, rows);
    }
    out.marker('a');
}

} // namespace

ExportResult ExportQuestionnaire(const TQuestionnaire& questionnaire, TdataMain& data, const QString& path,
                                 const TExchangeProgress& progress)
{
    vl::CallbackProgress told(progress);
    return ExportQuestionnaire(questionnaire, data, path, told);
}

ExportResult ExportQuestionnaire(const TQuestionnaire& questionnaire, TdataMain& data, const QString& path,
                                 vl::Progress& progress)
{
    if (!questionnaire.IsOpen())
        return ExportResult::GeneralError;
    // The small parts first: a value among them that reads as a marker fails before any file.
    TExportContent head;
    try {
        head = collectHead(questionnaire, data);
    } catch (const std::exception&) {
        return ExportResult::GeneralError;
    }

    const TQuestionnaireLayout layout = questionnaire.GetData().layout();
    struct Table
    {
        QString indicator;
        QString path;
        qint64 bytes;
    };
    std::vector<Table> tables;
    qint64 total = 0;
    for (const QStringList& session : std::as_const(head.sessions)) {
        const QString table = layout.sessionTable(session.front());
        const QFileInfo info(table);
        if (table.isEmpty() || !info.isFile())
            continue;
        tables.push_back({session.front(), table, info.size()});
        total += info.size();
    }
    const ExportProgress told(progress, total);

    QSaveFile file(path);
    NoFile nowhere;
    const bool opened = !path.isEmpty() && file.open(QIODevice::WriteOnly);
    TExportWriter out(opened ? static_cast<QIODevice*>(&file) : &nowhere);
    try {
        WriteExportHead(out, head);
        qint64 done = 0;
        vl::ClientDataSet& answerTable = *data.cdsTableQuestionnaireSession;
        for (const Table& table : tables) {
            progress.setStage(QStringLiteral("Writing the answers of Session '") + table.indicator +
                              QStringLiteral("'..."));
            told.at(done, table.bytes, 0, 0);
            std::optional<SessionAnswers> answers;
            if (table.bytes >= kReadAsideBytes) {
                // No control shows the answer table during an export; its controls stay off
                // until the thread is done with it.
                const vl::BulkChangeGuard quiet(answerTable);
                progress.runWhole([&] { answers = readAnswers(answerTable, table.path, out); });
            } else {
                answers = readAnswers(answerTable, table.path, out);
            }
            if (answers)
                writeAnswers(out, table.indicator, *answers, told, done, table.bytes);
            done += table.bytes;
        }
        told.at(total, 0, 0, 0);
        WriteExportTail(out, head);
    } catch (const ExchangeCancelled&) {
        file.cancelWriting();
        throw;
    } catch (const std::exception&) {
        file.cancelWriting();
        return ExportResult::GeneralError;
    }
    // The file is whole: from here on it replaces the old one, and is not stopped. Its wait for
    // the disk, seconds for a large file, runs aside.
    progress.setCancellable(false);
    bool saved = false;
    if (opened)
        progress.runWhole([&] { saved = out.flush() && file.commit(); });
    if (!saved) {
        file.cancelWriting();
        return ExportResult::CannotSave;
    }
    return ExportResult::Exported;
}
