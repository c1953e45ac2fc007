#include "authoring/forms/VL_printq.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "authoring/forms/VL_editquestionnaire.h"
#include "authoring/forms/VL_qrpinputforms.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/modal.h"
#include "platform/gui/radiogroup.h"

namespace {

const QString kNoQuestions = QStringLiteral("The Questionnaire holds no Questions to print!");
const QString kNoRoom = QStringLiteral("The report margins leave no room on a page for a question and its "
                                       "answers.\nPlease choose smaller margins in the Global Options.");

// Names the questions that a page cannot hold whole, before they are printed cut.
void tellCutQuestions(const QStringList& cut)
{
    if (cut.isEmpty())
        return;
    constexpr qsizetype kNamed = 10;
    QString text = QStringLiteral("With the report margins, a page cannot hold the whole of the following "
                                  "question(s); each is printed cut to one page:");
    for (qsizetype i = 0; i < std::min(kNamed, cut.size()); ++i)
        text += QStringLiteral("\n") + cut.at(i);
    if (cut.size() > kNamed)
        text += QStringLiteral("\n... and %1 more").arg(cut.size() - kNamed);
    ShowInformation(text);
}

} // namespace

TformPrintQuestionnaire::TformPrintQuestionnaire(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("formPrintQuestionnaire"));
    setWindowTitle(QStringLiteral("Print Questionnaire Input Forms"));

    RadioGroupTypeInputForm = new vl::RadioGroup(QStringLiteral("&Type Input form"),
                                                 {QStringLiteral("Public"), QStringLiteral("Personal")}, 2, this);
    RadioGroupTypeInputForm->setObjectName(QStringLiteral("RadioGroupTypeInputForm"));
    RadioGroupPrintDirection = new vl::RadioGroup(QStringLiteral("Print &Direction"),
                                                  {QStringLiteral("Portrait"), QStringLiteral("Landscape")}, 2, this);
    RadioGroupPrintDirection->setObjectName(QStringLiteral("RadioGroupPrintDirection"));
    RadioGroupDensity = new vl::RadioGroup(QStringLiteral("Densit&y"),
                                           {QStringLiteral("No Lines"), QStringLiteral("Angled Lines")}, 2, this);
    RadioGroupDensity->setObjectName(QStringLiteral("RadioGroupDensity"));

    RzSpinnerNumberOfLines = new QSpinBox(this);
    RzSpinnerNumberOfLines->setObjectName(QStringLiteral("RzSpinnerNumberOfLines"));
    RzSpinnerNumberOfCopies = new QSpinBox(this);
    RzSpinnerNumberOfCopies->setObjectName(QStringLiteral("RzSpinnerNumberOfCopies"));
    RzSpinnerNumberOfCopies->setRange(1, TInputFormOptions::kCopiesMaximum);
    auto* linesLabel = new QLabel(QStringLiteral("Number of Answer &Lines:"), this);
    linesLabel->setBuddy(RzSpinnerNumberOfLines);
    auto* copiesLabel = new QLabel(QStringLiteral("&Number of Copies: "), this);
    copiesLabel->setBuddy(RzSpinnerNumberOfCopies);

    CheckBoxCloseAfterPrint = new QCheckBox(QStringLiteral("Close this Screen &after printing"), this);
    CheckBoxCloseAfterPrint->setObjectName(QStringLiteral("CheckBoxCloseAfterPrint"));
    CheckBoxCloseAfterPrint->setChecked(true);
    RzBitBtnEdit = new QPushButton(QStringLiteral("&Edit"), this);
    RzBitBtnEdit->setObjectName(QStringLiteral("RzBitBtnEdit"));
    RzBitBtnEdit->setToolTip(QStringLiteral("Edit the Questionnaire Input Form"));
    RzBitBtnEdit->setAutoDefault(false);
    ButtonPrint = new QPushButton(QStringLiteral("&Print"), this);
    ButtonPrint->setObjectName(QStringLiteral("ButtonPrint"));
    ButtonPrint->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);

    auto* numbers = new QGridLayout;
    numbers->addWidget(linesLabel, 0, 0);
    numbers->addWidget(RzSpinnerNumberOfLines, 0, 1);
    numbers->addWidget(copiesLabel, 1, 0);
    numbers->addWidget(RzSpinnerNumberOfCopies, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtnEdit);
    buttons->addStretch();
    buttons->addWidget(ButtonPrint);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroupTypeInputForm);
    layout->addWidget(RadioGroupPrintDirection);
    layout->addWidget(RadioGroupDensity);
    layout->addLayout(numbers);
    layout->addWidget(CheckBoxCloseAfterPrint);
    layout->addLayout(buttons);

    showOptions(TInputFormOptions());
    connect(RadioGroupTypeInputForm, &vl::RadioGroup::clicked, this,
            &TformPrintQuestionnaire::RadioGroupTypeInputFormClick);
    connect(RadioGroupPrintDirection, &vl::RadioGroup::clicked, this,
            &TformPrintQuestionnaire::RadioGroupPrintDirectionClick);
    connect(RadioGroupDensity, &vl::RadioGroup::clicked, this, &TformPrintQuestionnaire::RadioGroupDensityClick);
    connect(ButtonPrint, &QPushButton::clicked, this, &TformPrintQuestionnaire::ButtonPrintClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TformPrintQuestionnaire::ButtonCancelClick);
    connect(RzBitBtnEdit, &QPushButton::clicked, this, &TformPrintQuestionnaire::RzBitBtnEditClick);
}

TInputFormOptions TformPrintQuestionnaire::options() const
{
    TInputFormOptions state;
    state.personal = RadioGroupTypeInputForm->itemIndex() == 1;
    state.landscape = RadioGroupPrintDirection->itemIndex() == 1;
    state.angledLines = RadioGroupDensity->itemIndex() == 1;
    state.answerLines = RzSpinnerNumberOfLines->value();
    state.answerLinesMaximum = RzSpinnerNumberOfLines->maximum();
    state.answerLinesEnabled = RzSpinnerNumberOfLines->isEnabled();
    state.directionEnabled = RadioGroupPrintDirection->isEnabled();
    state.densityEnabled = RadioGroupDensity->isEnabled();
    state.copies = RzSpinnerNumberOfCopies->value();
    return state;
}

void TformPrintQuestionnaire::showOptions(const TInputFormOptions& state)
{
    RadioGroupTypeInputForm->setItemIndex(state.personal ? 1 : 0);
    RadioGroupPrintDirection->setItemIndex(state.landscape ? 1 : 0);
    RadioGroupDensity->setItemIndex(state.angledLines ? 1 : 0);
    RzSpinnerNumberOfLines->setRange(1, state.answerLinesMaximum);
    RzSpinnerNumberOfLines->setValue(state.answerLines);
    RzSpinnerNumberOfLines->setEnabled(state.answerLinesEnabled);
    RadioGroupPrintDirection->setEnabled(state.directionEnabled);
    RadioGroupDensity->setEnabled(state.densityEnabled);
    RzSpinnerNumberOfCopies->setValue(state.copies);
}

void TformPrintQuestionnaire::RadioGroupTypeInputFormClick()
{
    TInputFormOptions state = options();
    state.chooseType(RadioGroupTypeInputForm->itemIndex() == 1);
    showOptions(state);
}

void TformPrintQuestionnaire::RadioGroupPrintDirectionClick()
{
    TInputFormOptions state = options();
    state.chooseDirection(RadioGroupPrintDirection->itemIndex() == 1);
    showOptions(state);
}

void TformPrintQuestionnaire::RadioGroupDensityClick()
{
    TInputFormOptions state = options();
    state.chooseDensity(RadioGroupDensity->itemIndex() == 1);
    showOptions(state);
}

std::optional<QList<TInputQuestion>> TformPrintQuestionnaire::collect(bool personal)
{
    try {
        return CollectQuestions(*dataMain->cdsTableQuestionnaire, personal);
    } catch (const InputFormError& error) {
        ShowError(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

void TformPrintQuestionnaire::ButtonPrintClick()
{
    QString title = QStringLiteral("Questionnaire");
    if (!ConfirmReportTitle(globalSettings, title))
        return;
    const TInputFormOptions state = options();
    const QString name = currentQuestionnaire.IsOpen() ? currentQuestionnaire.GetData().questionnaireName : QString();
    // A failure has shown its one message; the dialog stays open so the user can retry or cancel.
    const std::optional<QList<TInputQuestion>> questions = collect(state.personal);
    if (!questions)
        return;
    if (questions->isEmpty()) {
        // Possible with a hand-made or imported questionnaire: there is nothing to lay out.
        ShowInformation(kNoQuestions);
        return;
    }
    // A question stays whole in one column of a page; margins that leave no room for one print
    // nothing, and the dialog stays open.
    if (state.personal) {
        TformQRPVLportraitPersonal& form = FormQRPVLportraitPersonal();
        if (form.TextLinesThatFit() == 0) {
            ShowInformation(kNoRoom);
            return;
        }
        form.GetQuestionList() = *questions;
        form.copyCount = state.copies;
        tellCutQuestions(form.QuestionsCutToThePage());
        form.Preview(title, name);
    } else {
        TformQRPVLfew& form = state.landscape ? static_cast<TformQRPVLfew&>(FormQRPVLlandscapeFew())
                                              : static_cast<TformQRPVLfew&>(FormQRPVLportraitFew());
        if (form.AnswerRowsThatFit() == 0) {
            ShowInformation(kNoRoom);
            return;
        }
        form.GetQuestionList() = *questions;
        form.copyCount = state.copies;
        form.answerLines = state.answerLines;
        form.drawLines = state.angledLines;
        form.Preview(title, name);
    }
    if (CheckBoxCloseAfterPrint->isChecked())
        accept();
}

void TformPrintQuestionnaire::ButtonCancelClick()
{
    reject();
}

void TformPrintQuestionnaire::RzBitBtnEditClick()
{
    const TInputFormOptions state = options();
    std::optional<QList<TInputQuestion>> questions = collect(state.personal);
    if (!questions)
        return;
    if (questions->isEmpty()) {
        ShowInformation(kNoQuestions);
        return;
    }
    TformEditQuestionnaire editor(this, state.personal);
    editor.answerLines = state.answerLines;
    editor.drawLines = state.angledLines;
    editor.questionList = *questions;
    vl::showModal(editor);
}

void actionVLprintQuestionnaireExecute(QWidget* owner)
{
    TformPrintQuestionnaire dialog(owner);
    vl::showModal(dialog);
}
