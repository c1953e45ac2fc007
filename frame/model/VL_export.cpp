#include "frame/model/VL_export.h"

#include <algorithm>
#include <array>
#include <optional>
#include <QFileInfo>
#include <QHash>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "platform/dataset/scanguard.h"
#include "platform/system/fileident.h"
#include "platform/system/textfile.h"

namespace {

const QString kSessionsOrder = QStringLiteral("SessionIndicator_asc");
const QString kAnswersOrder = QStringLiteral("QuestionIndicator_asc");
const QString kCrLf = QStringLiteral("\r\n");

constexpr std::array<const char*, TExportContent::SessionLines> kSessionFields = {
    "SessionIndicator", "Questioner",  "Questionnee", "Location",     "Target",      "Motivation",
    "Status",           "DateStarted", "DateStatus",  "DateFinished", "Description", "AdditionalRemarks"};
constexpr std::array<const char*, 4> kQuestionFields = {"QuestionIndicator", "Question",
                                                        "QuestionDescription", "QuestionType"};
constexpr std::array<char, 8> kMarkerLetters = {'s', 'q', 'c', 'g', 'o', 'h', 'a', 'f'};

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

// Appends the lines of the file, each followed by CR LF, refusing a value that would end its
// block early when the file is read back.
class ExportWriter
{
public:
    ExportWriter()
    {
        for (char letter : kMarkerLetters)
            m_markers << ExportMarker(letter);
    }

    void line(const QString& text)
    {
        if (text.size() == m_markers.front().size() && m_markers.contains(text))
            throw ExportError("A value reads as a block marker");
        m_text += text;
        m_text += kCrLf;
    }
    void value(const QString& text) { line(ExportSingleLine(text)); }
    void marker(char letter)
    {
        m_text += ExportMarker(letter);
        m_text += kCrLf;
    }
    void identification()
    {
        m_text += vl::fileIdentification();
        m_text += kCrLf;
    }
    QString text() const { return m_text; }

private:
    QStringList m_markers;
    QString m_text;
};

QStringList readSessionValues(vl::ClientDataSet& sessions)
{
    QStringList values;
    values.reserve(TExportContent::SessionLines);
    for (const char* name : kSessionFields)
        values << sessions.fieldByName(QLatin1String(name))->asString();
    return values;
}

// The answers of one session's answer table, in QuestionIndicator_asc order; nothing when the
// table cannot be read. The table is only read: it is unbound before it is closed.
std::optional<TExportAnswers> readAnswers(vl::ClientDataSet& answers, const QString& sessionIndicator,
                                          const QString& tablePath)
{
    std::optional<TExportAnswers> block;
    try {
        answers.setIndexName(kAnswersOrder);
        answers.setFileName(tablePath);
        answers.open();
        answers.setLogChanges(false);
        const int grouping = answers.fieldByName(QStringLiteral("Grouping"))->index();
        const int question = answers.fieldByName(QStringLiteral("QuestionIndicator"))->index();
        const int answer = answers.fieldByName(QStringLiteral("Answer"))->index();
        const int count = answers.recordCount();
        // The session's block is complete before it is handed on, so a failure half-way through
        // leaves out the whole session rather than a part of it.
        TExportAnswers read;
        read.sessionIndicator = sessionIndicator;
        read.values.reserve(qsizetype(count) * TExportContent::AnswerLines);
        for (int row = 0; row < count; ++row) {
            const QVariant group = answers.valueAt(row, grouping);
            read.values << (group.isNull() ? QString() : QString::number(group.toLongLong()))
                        << answers.valueAt(row, question).toString()
                        << answers.valueAt(row, answer).toString();
        }
        block = std::move(read);
    } catch (const std::exception&) {
        block.reset();
    }
    try {
        answers.setFileName(QString());
        answers.close();
        answers.setIndexName(kAnswersOrder);
    } catch (const std::exception&) {
    }
    return block;
}

QString storedText(const QString& path)
{
    QString text;
    return ReadQuestionnaireText(path, text) ? text : QString();
}

} // namespace

QString ExportMarker(char letter)
{
    const QString three(3, QLatin1Char(letter));
    return three + vl::fileIdentification() + three;
}

QString ExportSingleLine(const QString& value)
{
    if (!value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')))
        return value;
    QString result = value;
    result.replace(kCrLf, QStringLiteral(" "));
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

QStringList ExportMemoLines(const QString& memoText)
{
    return vl::editorText(memoText).split(QLatin1Char('\n'));
}

QString ExportFileName(const QString& answerFile)
{
    const qsizetype slash =
        std::max(answerFile.lastIndexOf(QLatin1Char('/')), answerFile.lastIndexOf(QLatin1Char('\\')));
    return answerFile.mid(slash + 1);
}

QString ExportText(const TExportContent& content)
{
    ExportWriter out;
    out.identification();
    for (const QStringList& session : content.sessions)
        for (const QString& value : session)
            out.value(value);
    out.marker('s');
    for (const QStringList& question : content.questions)
        for (const QString& value : question)
            out.value(value);
    out.marker('q');
    for (const QString& line : content.context)
        out.value(line);
    out.marker('c');
    for (const QString& line : content.goal)
        out.value(line);
    out.marker('g');
    for (const QString& value : content.owner)
        out.value(value);
    out.marker('o');
    for (const QString& value : content.host)
        out.value(value);
    out.marker('h');
    for (const TExportAnswers& block : content.answers) {
        out.value(block.sessionIndicator);
        for (const QString& value : block.values)
            out.value(value);
        out.marker('a');
    }
    out.marker('a');
    for (const TExportAnswerFile& file : content.answerFiles) {
        out.value(file.name);
        for (const QString& line : file.lines)
            out.value(line);
        // The file's text is written with a break after every line, which leaves one empty line.
        out.line(QString());
        out.marker('f');
    }
    out.marker('f');
    out.identification();
    return out.text();
}

bool ReadBlock(const QStringList& lines, QStringList& block, const QString& marker, qsizetype& position)
{
    const qsizetype start = position;
    qsizetype end = start;
    while (end < lines.size() && lines.at(end) != marker)
        ++end;
    block = lines.mid(start, end - start);
    position = end;
    return end < lines.size();
}

TExportContent ParseExport(const QStringList& lines)
{
    auto invalid = [] { return QuestionnaireError(QE_EXPORT_INVALID); };
    if (lines.isEmpty() || lines.front() != vl::fileIdentification())
        throw invalid();
    qsizetype position = 1;
    auto read = [&](char letter) {
        QStringList block;
        if (!ReadBlock(lines, block, ExportMarker(letter), position))
            throw invalid();
        ++position;
        return block;
    };
    auto groups = [&](const QStringList& block, int size) {
        if (block.size() % size != 0)
            throw invalid();
        QList<QStringList> result;
        result.reserve(block.size() / size);
        for (qsizetype i = 0; i < block.size(); i += size)
            result.append(block.mid(i, size));
        return result;
    };

    TExportContent content;
    content.sessions = groups(read('s'), TExportContent::SessionLines);
    content.questions = groups(read('q'), TExportContent::QuestionLines);
    content.context = read('c');
    content.goal = read('g');
    content.owner = read('o');
    if (content.owner.size() != TExportContent::OwnerLines)
        throw invalid();
    content.host = read('h');
    if (content.host.size() != TExportContent::HostLines)
        throw invalid();
    for (;;) {
        QStringList block = read('a');
        if (block.isEmpty())
            break;
        if ((block.size() - 1) % TExportContent::AnswerLines != 0)
            throw invalid();
        TExportAnswers answers;
        answers.sessionIndicator = block.takeFirst();
        answers.values = std::move(block);
        content.answers.append(std::move(answers));
    }
    for (;;) {
        QStringList block = read('f');
        if (block.isEmpty())
            break;
        TExportAnswerFile file;
        file.name = block.takeFirst();
        file.lines = std::move(block);
        content.answerFiles.append(std::move(file));
    }
    if (position >= lines.size())
        throw ExportTruncated();
    if (lines.at(position) != vl::fileIdentification())
        throw invalid();
    return content;
}

TExportContent CollectExport(const TQuestionnaire& questionnaire, TdataMain& data)
{
    const TQuestionnaireData& record = questionnaire.GetData();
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

    for (const QStringList& session : std::as_const(content.sessions)) {
        const QString& indicator = session.front();
        const QString table = layout.sessionTable(indicator);
        if (table.isEmpty() || !QFileInfo(table).isFile())
            continue;
        if (std::optional<TExportAnswers> block =
                readAnswers(*data.cdsTableQuestionnaireSession, indicator, table))
            content.answers.append(std::move(*block));
    }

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

qint64 Utf8Length(QStringView text)
{
    qint64 bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            bytes += 1;
        } else if (u < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3; // a lone surrogate is written as the replacement character
        }
    }
    return bytes;
}

ExportResult ExportQuestionnaire(const TQuestionnaire& questionnaire, TdataMain& data, const QString& path)
{
    if (!questionnaire.IsOpen())
        return ExportResult::GeneralError;
    QString text;
    try {
        text = ExportText(CollectExport(questionnaire, data));
    } catch (const std::exception&) {
        return ExportResult::GeneralError;
    }
    if (Utf8Length(text) > MaxExportFileBytes)
        return ExportResult::GeneralError;
    return vl::writeTextFile(path, text) ? ExportResult::Exported : ExportResult::CannotSave;
}
