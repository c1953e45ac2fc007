/*
 * Holds the print options of the blank input forms and starts printing or the text editor. The
 * controls' state goes through TInputFormOptions in a round trip. options() reads every control, a
 * click handler lets the options object apply its rule for the change, and showOptions writes all
 * controls back. The rules for enabling controls and for the answer-line maximum therefore live in
 * TInputFormOptions, not here. printRequest turns the options into a request with the open
 * questionnaire's name. Print asks for the title, prints, and closes if the checkbox is set. Edit
 * collects the same questions and opens the plain-text editor with a layout taken from the
 * request.
 */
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
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/modal.h"
#include "platform/gui/radiogroup.h"

// The context is stored as a copy.
TformPrintQuestionnaire::TformPrintQuestionnaire(const TVeloraContext& context, QWidget* owner)
    : QDialog(owner), m_context(context)
{
    setObjectName(QStringLiteral("formPrintQuestionnaire"));
    setWindowTitle(QStringLiteral("Print Questionnaire Input Forms"));

    RadioGroupTypeInputForm = new vl::RadioGroup(
        QStringLiteral("&Type Input form"), {QStringLiteral("Public"), QStringLiteral("Personal")}, 2, this);
    RadioGroupTypeInputForm->setObjectName(QStringLiteral("RadioGroupTypeInputForm"));
    RadioGroupPrintDirection =
        new vl::RadioGroup(QStringLiteral("Print &Direction"),
                           {QStringLiteral("Portrait"), QStringLiteral("Landscape")}, 2, this);
    RadioGroupPrintDirection->setObjectName(QStringLiteral("RadioGroupPrintDirection"));
    RadioGroupDensity = new vl::RadioGroup(
        QStringLiteral("Densit&y"), {QStringLiteral("No Lines"), QStringLiteral("Angled Lines")}, 2, this);
    RadioGroupDensity->setObjectName(QStringLiteral("RadioGroupDensity"));

    RzSpinnerNumberOfLines = new QSpinBox(this);
    RzSpinnerNumberOfLines->setObjectName(QStringLiteral("RzSpinnerNumberOfLines"));
    RzSpinnerNumberOfCopies = new QSpinBox(this);
    RzSpinnerNumberOfCopies->setObjectName(QStringLiteral("RzSpinnerNumberOfCopies"));
    // Copies run from 1 to the options' maximum; the answer-line range is set by showOptions from
    // the options' state.
    RzSpinnerNumberOfCopies->setRange(1, TInputFormOptions::kCopiesMaximum);
    auto* linesLabel = new QLabel(QStringLiteral("Number of Answer &Lines:"), this);
    // The buddy makes the label's & shortcut move focus to its spinner; the same holds for the
    // copies label below.
    linesLabel->setBuddy(RzSpinnerNumberOfLines);
    auto* copiesLabel = new QLabel(QStringLiteral("&Number of Copies: "), this);
    copiesLabel->setBuddy(RzSpinnerNumberOfCopies);

    CheckBoxCloseAfterPrint = new QCheckBox(QStringLiteral("Close this Screen &after printing"), this);
    CheckBoxCloseAfterPrint->setObjectName(QStringLiteral("CheckBoxCloseAfterPrint"));
    // By default the dialog closes after a print that succeeds.
    CheckBoxCloseAfterPrint->setChecked(true);
    RzBitBtnEdit = new QPushButton(QStringLiteral("&Edit"), this);
    RzBitBtnEdit->setObjectName(QStringLiteral("RzBitBtnEdit"));
    RzBitBtnEdit->setToolTip(QStringLiteral("Edit the Questionnaire Input Form"));
    RzBitBtnEdit->setAutoDefault(false);
    ButtonPrint = new QPushButton(QStringLiteral("&Print"), this);
    ButtonPrint->setObjectName(QStringLiteral("ButtonPrint"));
    // Print answers Enter; Edit and Cancel have auto-default off, so focusing them does not take
    // Enter away.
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

    // The starting state is a default TInputFormOptions, shown before the click handlers are
    // connected.
    showOptions(TInputFormOptions());
    connect(RadioGroupTypeInputForm, &vl::RadioGroup::clicked, this,
            &TformPrintQuestionnaire::RadioGroupTypeInputFormClick);
    connect(RadioGroupPrintDirection, &vl::RadioGroup::clicked, this,
            &TformPrintQuestionnaire::RadioGroupPrintDirectionClick);
    connect(RadioGroupDensity, &vl::RadioGroup::clicked, this,
            &TformPrintQuestionnaire::RadioGroupDensityClick);
    connect(ButtonPrint, &QPushButton::clicked, this, &TformPrintQuestionnaire::ButtonPrintClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TformPrintQuestionnaire::ButtonCancelClick);
    connect(RzBitBtnEdit, &QPushButton::clicked, this, &TformPrintQuestionnaire::RzBitBtnEditClick);
}

// In each group, item index 1 (Personal, Landscape, Angled Lines) maps to true. The maximum and
// enabled flags are read too, so a round trip through showOptions restores them unchanged.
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
    // The range is set before the value, so the value is clamped: with a maximum of 3, answerLines
    // 5 shows as 3.
    RzSpinnerNumberOfLines->setRange(1, state.answerLinesMaximum);
    RzSpinnerNumberOfLines->setValue(state.answerLines);
    RzSpinnerNumberOfLines->setEnabled(state.answerLinesEnabled);
    RadioGroupPrintDirection->setEnabled(state.directionEnabled);
    RadioGroupDensity->setEnabled(state.densityEnabled);
    // Copies are not re-ranged here; their range stays the one set in the constructor.
    RzSpinnerNumberOfCopies->setValue(state.copies);
}

void TformPrintQuestionnaire::RadioGroupTypeInputFormClick()
{
    // Each handler reads the whole state, applies the change through the options object's rule,
    // and shows the result, so any dependent controls are updated together.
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

TInputFormRequest TformPrintQuestionnaire::printRequest() const
{
    // The title keeps the request's default here; ConfirmReportTitle can change it before
    // printing.
    const TInputFormOptions state = options();
    TInputFormRequest request;
    request.personal = state.personal;
    request.landscape = state.landscape;
    request.angledLines = state.angledLines;
    request.answerLines = state.answerLines;
    request.copies = state.copies;
    // The name is empty when no questionnaire is open.
    request.questionnaireName =
        m_context.questionnaire.IsOpen() ? m_context.questionnaire.GetData().questionnaireName : QString();
    return request;
}

void TformPrintQuestionnaire::ButtonPrintClick()
{
    TInputFormRequest request = printRequest();
    // The user may edit request.title here; a false result means nothing is printed.
    if (!ConfirmReportTitle(m_context.settings, request.title))
        return;
    // A print that did not happen has said why; the dialog stays open so the user can retry or
    // cancel.
    if (!PrintInputForms(request, *m_context.data.cdsTableQuestionnaire, m_context.settings))
        return;
    // The dialog closes only after a print that happened and only if the checkbox is set.
    if (CheckBoxCloseAfterPrint->isChecked())
        accept();
}

void TformPrintQuestionnaire::ButtonCancelClick()
{
    reject();
}

void TformPrintQuestionnaire::RzBitBtnEditClick()
{
    const TInputFormRequest request = printRequest();
    // These are the questions a print of the same kind would use; on an error or an empty
    // questionnaire the message has already been shown.
    const std::optional<QList<TInputQuestion>> questions =
        InputFormQuestions(*m_context.data.cdsTableQuestionnaire, request.personal);
    if (!questions)
        return;
    // Only the kind, the answer lines and the lines drawn come from the dialog; the widths keep
    // the TTextFormLayout defaults, where the editor's spinners start.
    TTextFormLayout layout;
    layout.personal = request.personal;
    layout.answerLines = request.answerLines;
    layout.drawLines = request.angledLines;
    // The editor lives on the stack and is destroyed when the modal call returns; its text does
    // not feed back into printing.
    TformEditQuestionnaire editor(this, layout, *questions, m_context.settings);
    vl::showModal(editor);
}

void actionVLprintQuestionnaireExecute(const TVeloraContext& context, QWidget* owner)
{
    // The dialog is created on the stack for one modal run; nothing it holds survives the call.
    TformPrintQuestionnaire dialog(context, owner);
    vl::showModal(dialog);
}
