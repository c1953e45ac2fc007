#pragma once

#include <optional>
#include <stdexcept>
#include <QList>
#include <QString>
#include <QStringList>

namespace vl {
class ClientDataSet;
}

// Blank input forms of the open questionnaire: the questions to print, the print dialog's option
// rules, and the plain-text layout.

// One question of a blank input form: its text and, for the personal form, the answers of its
// answer file (none when it has no answer file).
struct TInputQuestion
{
    QString text;
    std::optional<QStringList> answers;
    bool operator==(const TInputQuestion&) const = default;
};

// Reading the questions or an answer file failed.
class InputFormError : public std::runtime_error
{
public:
    InputFormError() : std::runtime_error("An error has occured resolving the data to be printed!") {}
};

// The questions of the questionnaire table in its current order, with the answers of their
// answer files for the personal form. The table's position and controls are kept. Throws
// InputFormError when the table or an answer file cannot be read.
QList<TInputQuestion> CollectQuestions(vl::ClientDataSet& questionnaire, bool personal);

// The print dialog's choices and the rules that tie them together.
struct TInputFormOptions
{
    bool personal = false;
    bool landscape = false;
    bool angledLines = true;
    int answerLines = 10;
    int answerLinesMaximum = 11;
    bool answerLinesEnabled = true;
    bool directionEnabled = true;
    bool densityEnabled = true;
    int copies = 1;

    static constexpr int kCopiesMaximum = 1000;

    void chooseDensity(bool angled);
    void chooseDirection(bool landscapeChosen);
    void chooseType(bool personalChosen);
    bool operator==(const TInputFormOptions&) const = default;
};

// What the print dialog asks for: the kind of form with its options, the report's title and the
// questionnaire it names.
struct TInputFormRequest
{
    bool personal = false;
    bool landscape = false;
    bool angledLines = true;
    int answerLines = 10;
    int copies = 1;
    QString title = QStringLiteral("Questionnaire");
    QString questionnaireName;
    bool operator==(const TInputFormRequest&) const = default;
};

// The plain-text input form: public forms put the questions side by side in cells of lineWidth
// characters and `spaces` blanks, with `answerLines` underscored rows when lines are drawn;
// personal forms put each question beside its answers as tick boxes, or beside a line of
// answerWidth underscores.
struct TTextFormLayout
{
    bool personal = false;
    int lineWidth = 25;
    int spaces = 1;
    int answerWidth = 50;
    int answerLines = 10;
    bool drawLines = true;
};
QStringList CreateInputFormLines(const QList<TInputQuestion>& questions, const TTextFormLayout& layout);

// The text of a personal form's answer cell: "[  ] " before each answer, one a line; 50
// underscores for a question without answers.
QString PersonalAnswerCell(const TInputQuestion& question);
