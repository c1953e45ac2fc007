/*
 * Opens, reads and extends a session's answer table, and checks typed answers against a question's
 * type. OpenSessionAnswers opens an existing answer file, or creates the session folder and an
 * empty dataset. OpenSessionAnswersForDialog wraps that in progress reporting and a bulk-change
 * guard, and CloseSessionAnswers resets the table for the next session. HighestGrouping,
 * AppendAnswer and AdvanceToNextQuestion work on an open table. Each function that changes the
 * index ends with the table on kAnswersByQuestion.
 */
#include "responses/model/VL_responsemodel.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "frame/model/VL_class.h"
#include "frame/model/VL_layout.h"
#include "frame/model/VL_files.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/scanguard.h"
#include "platform/system/progress.h"
#include "responses/model/VL_sessionmodel.h"

const QString kAnswersByQuestion = QStringLiteral("QuestionIndicator_asc");
const QString kAnswersByGrouping = QStringLiteral("Grouping_asc");

QString OpenQuestionnaireName(const TQuestionnaire& questionnaire)
{
    return questionnaire.IsOpen() ? questionnaire.GetData().questionnaireName : QString();
}

AnswerTableOpen OpenSessionAnswers(vl::ClientDataSet& answers, const TQuestionnaireLayout& layout,
                                   const QString& sessionIndicator)
{
    const QString folder = layout.sessionFolder(sessionIndicator);
    const QString file = layout.sessionTable(sessionIndicator);
    // An empty folder or file name from the layout counts as a folder failure.
    if (folder.isEmpty() || file.isEmpty())
        return AnswerTableOpen::FolderFailed;
    // The index and file name are set before opening or creating, so the dataset starts sorted by
    // question.
    answers.setIndexName(kAnswersByQuestion);
    answers.setFileName(file);
    if (FileAccessible(file)) {
        answers.open();
        answers.setLogChanges(false);
        return AnswerTableOpen::Opened;
    }
    // QDir::mkdir makes only the last folder level, so a missing parent folder ends in
    // FolderFailed.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        return AnswerTableOpen::FolderFailed;
    answers.createDataSet(vl::ClientDataSet::Creation::MissingFile);
    answers.setLogChanges(false);
    return AnswerTableOpen::Created;
}

AnswerTableOpen OpenSessionAnswersForDialog(vl::Progress& progress, vl::ClientDataSet& answers,
                                            const TQuestionnaireLayout& layout,
                                            const QString& sessionIndicator)
{
    progress.setStage(QStringLiteral("Reading the answers of Session '") + sessionIndicator +
                      QStringLiteral("'..."));
    AnswerTableOpen opened = AnswerTableOpen::FolderFailed;
    {
        // The guard lives only in this block, so it has ended before the progress step is
        // reported.
        const vl::BulkChangeGuard quiet(answers);
        progress.runWhole([&] {
            opened = OpenSessionAnswers(answers, layout, sessionIndicator);
            // Only an opened table is moved to its first record; a created one is empty.
            if (opened == AnswerTableOpen::Opened)
                answers.first();
        });
    }
    progress.step(1, 1);
    return opened;
}

void CloseSessionAnswers(vl::ClientDataSet& answers)
{
    answers.close();
    // The index is reset so that the next open starts in question order.
    answers.setIndexName(kAnswersByQuestion);
    answers.setFileName(QString());
}

int HighestGrouping(vl::ClientDataSet& answers)
{
    int highest = 0;
    answers.setIndexName(kAnswersByGrouping);
    // Under the grouping index the last record holds the highest grouping; an empty table gives 0.
    answers.last();
    if (!answers.isEmpty())
        highest = int(answers.fieldByName(QStringLiteral("Grouping"))->asInteger());
    // The question index is restored and the cursor goes to the first record, so the caller's
    // position is lost.
    answers.setIndexName(kAnswersByQuestion);
    answers.first();
    return highest;
}

void AppendAnswer(vl::ClientDataSet& answers, int grouping, const QString& questionIndicator,
                  const QString& answer)
{
    answers.append();
    try {
        // Any failure while filling or posting is caught, the record is cancelled and the
        // exception passed on.
        answers.fieldByName(QStringLiteral("Grouping"))->setAsInteger(grouping);
        answers.fieldByName(QStringLiteral("QuestionIndicator"))->setAsString(questionIndicator);
        answers.fieldByName(QStringLiteral("Answer"))->setAsString(answer);
        answers.post();
    } catch (...) {
        // A record left half-made would be posted by the next move of the cursor.
        if (answers.isActive() && answers.state() == vl::ClientDataSet::State::Insert)
            answers.cancel();
        throw;
    }
}

void AdvanceToNextQuestion(vl::ClientDataSet& questions, int& groupingLevel)
{
    // Reaching the end wraps to the first question and raises the level, but never beyond
    // kGroupingMax. With three questions at level 1, stepping past the third gives the first
    // question at level 2.
    questions.next();
    if (!questions.eof())
        return;
    questions.first();
    if (groupingLevel < kGroupingMax)
        ++groupingLevel;
}

std::optional<QChar> QuestionTypeLetter(const QString& questionType)
{
    // An empty type gives no letter, and CheckListedAnswer then accepts any answer.
    if (questionType.isEmpty())
        return std::nullopt;
    return questionType.at(0);
}

bool IsWholeNumber(const QString& text)
{
    bool ok = false;
    static const QRegularExpression shape(QStringLiteral("^[+-]?\\d+$"));
    // The pattern allows only an optional sign and digits with nothing around them; toInt then
    // rejects values outside int, such as "2147483648".
    if (!shape.match(text).hasMatch())
        return false;
    text.toInt(&ok, 10);
    return ok;
}

AnswerFault CheckListedAnswer(std::optional<QChar> questionType, const QString& answer)
{
    if (!questionType)
        return AnswerFault::None;
    // Only D and N are checked, so other letters such as C accept any text.
    if (*questionType == QLatin1Char('D') && !ParseDateText(answer))
        return AnswerFault::NotADate;
    if (*questionType == QLatin1Char('N') && !IsWholeNumber(answer))
        return AnswerFault::NotANumber;
    return AnswerFault::None;
}

QString AnswerFaultMessage(AnswerFault fault, const QString& answerFile)
{
    if (fault == AnswerFault::None)
        return QString();
    const QString first = fault == AnswerFault::NotADate ? QStringLiteral("This is not a valid date!")
                                                         : QStringLiteral("This is not a valid number!");
    // The message has three lines and names the answer file to correct.
    return first + QStringLiteral("\nPlease adjust ") + answerFile +
           QStringLiteral(".\nThis entry will not be saved!");
}

QString AppendFailedMessage()
{
    return QStringLiteral("An error has occurred!\nThis entry will not be saved!");
}

QString NumericAnswerText(qint64 value)
{
    return QString::number(value);
}
