/*
 * Builds plain-text input forms from a questionnaire dataset and keeps the form options consistent
 * with each other. CollectQuestions walks every record under a scan guard, reads a question's
 * answer file only for personal forms, and turns any failure into InputFormError. The
 * TInputFormOptions choosers adjust dependent settings: direction sets the answer-line range,
 * density switches answer lines on or off, and choosing a personal form forces portrait, straight
 * lines and ten answer lines with those groups disabled. CreateInputFormLines then lays out either
 * one block per question (personal) or a header row of question cells followed by underscore
 * answer rows.
 */
#include "authoring/model/VL_inputform.h"

#include "authoring/model/VL_answerfile.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/scanguard.h"

namespace {

const QString kTickBox = QStringLiteral("[  ] ");

// A question's cell: its text padded with blanks to the width, or cut to it.
QString cell(const QString& text, int width)
{
    // left cuts before leftJustified pads, so a 12-character text at width 8 keeps 8 characters
    // and a 3-character text gets 5 blanks.
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

} // namespace

QList<TInputQuestion> CollectQuestions(vl::ClientDataSet& questionnaire, bool personal)
{
    QList<TInputQuestion> questions;
    try {
        const vl::ScanGuard scan(questionnaire);
        vl::Field* question = questionnaire.fieldByName(QStringLiteral("Question"));
        vl::Field* answerFile = questionnaire.fieldByName(QStringLiteral("AnswerFile"));
        for (questionnaire.first(); !questionnaire.eof(); questionnaire.next()) {
            // answers stays nullopt for non-personal forms and for questions without an answer
            // file; PersonalAnswerCell and CreateInputFormLines draw an underscore line for those.
            TInputQuestion entry{question->asString(), std::nullopt};
            const QString path = answerFile->asString();
            if (personal && !path.isEmpty()) {
                QStringList answers;
                if (!ReadAnswerFile(path, answers))
                    throw InputFormError();
                entry.answers = answers;
            }
            questions << entry;
        }
    } catch (const InputFormError&) {
        // InputFormError is passed on unchanged; any other std::exception from the dataset or the
        // scan becomes InputFormError.
        throw;
    } catch (const std::exception&) {
        throw InputFormError();
    }
    return questions;
}

void TInputFormOptions::chooseDensity(bool angled)
{
    angledLines = angled;
    if (!angled) {
        answerLinesEnabled = false;
        answerLines = 1;
        return;
    }
    answerLinesEnabled = true;
    answerLinesMaximum = landscape ? 6 : 11;
    answerLines = landscape ? 6 : 10;
}

void TInputFormOptions::chooseDirection(bool landscapeChosen)
{
    landscape = landscapeChosen;
    answerLinesMaximum = landscape ? 6 : 11;
    answerLines = landscape ? 6 : 10;
}

void TInputFormOptions::chooseType(bool personalChosen)
{
    personal = personalChosen;
    if (!personal) {
        directionEnabled = true;
        densityEnabled = true;
        answerLinesEnabled = true;
        return;
    }
    // Each group runs its own rule when its choice changes.
    if (landscape)
        chooseDirection(false);
    if (angledLines)
        chooseDensity(false);
    // A personal form leaves direction and density at portrait and straight lines, so the portrait
    // values are set here even when neither group changed.
    answerLines = 10;
    answerLinesMaximum = 11;
    directionEnabled = false;
    densityEnabled = false;
    answerLinesEnabled = false;
}

QString PersonalAnswerCell(const TInputQuestion& question)
{
    if (!question.answers)
        return QString(50, QLatin1Char('_'));
    QString text;
    for (const QString& answer : *question.answers) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += kTickBox + answer;
    }
    return text;
}

QStringList CreateInputFormLines(const QList<TInputQuestion>& questions, const TTextFormLayout& layout)
{
    const int width = std::max(0, layout.lineWidth);
    const QString gap(std::max(0, layout.spaces), QLatin1Char(' '));
    QStringList lines;
    if (layout.personal) {
        // indent lines up follow-up answers under the first tick box: width 20 with 2 spaces gives
        // 22 blanks.
        const QString indent(width + gap.size(), QLatin1Char(' '));
        for (const TInputQuestion& question : questions) {
            QString first = cell(question.text, width) + gap;
            if (question.answers && !question.answers->isEmpty()) {
                first += kTickBox + question.answers->first();
                lines << first;
                for (qsizetype i = 1; i < question.answers->size(); ++i)
                    lines << indent + kTickBox + question.answers->at(i);
            } else if (question.answers) {
                // An answer file without answers leaves the answer cell empty.
                lines << first;
            } else {
                lines << first + QLatin1Char(':') +
                             QString(std::max(0, layout.answerWidth), QLatin1Char('_'));
            }
            // An empty line closes each question's block.
            lines << QString();
        }
        return lines;
    }
    QString header;
    for (const TInputQuestion& question : questions)
        header += cell(question.text, width) + gap;
    lines << header;
    if (layout.drawLines) {
        QString row;
        for (qsizetype i = 0; i < questions.size(); ++i)
            row += QString(width, QLatin1Char('_')) + gap;
        for (int i = 0; i < layout.answerLines; ++i)
            lines << row;
    }
    return lines;
}
