#pragma once

#include <QDialog>

#include "authoring/model/VL_inputform.h"
#include "frame/base/VL_context.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vl {
class RadioGroup;
}

// The print dialog of the blank input forms: public (portrait or landscape, with or without
// answer lines) or personal, any number of copies; "Edit" opens the plain-text form editor. It
// prints the open questionnaire's questions with the settings' report settings.
class TformPrintQuestionnaire : public QDialog
{
    Q_OBJECT

public:
    TformPrintQuestionnaire(const TVeloraContext& context, QWidget* owner);

    void RadioGroupTypeInputFormClick();
    void RadioGroupPrintDirectionClick();
    void RadioGroupDensityClick();
    void ButtonPrintClick();
    void ButtonCancelClick();
    void RzBitBtnEditClick();

    // The dialog's choices as its controls show them.
    TInputFormOptions options() const;

private:
    vl::RadioGroup* RadioGroupTypeInputForm = nullptr;
    vl::RadioGroup* RadioGroupPrintDirection = nullptr;
    vl::RadioGroup* RadioGroupDensity = nullptr;
    QSpinBox* RzSpinnerNumberOfLines = nullptr;
    QSpinBox* RzSpinnerNumberOfCopies = nullptr;
    QCheckBox* CheckBoxCloseAfterPrint = nullptr;
    QPushButton* RzBitBtnEdit = nullptr;
    QPushButton* ButtonPrint = nullptr;
    QPushButton* ButtonCancel = nullptr;

    // Shows the options' state in the controls.
    void showOptions(const TInputFormOptions& state);
    // What the controls ask to print, under the default title.
    TInputFormRequest printRequest() const;

    const TVeloraContext m_context;
};

// actionVLprintQuestionnaire and the session dialog's print button: the dialog, modal.
void actionVLprintQuestionnaireExecute(const TVeloraContext& context, QWidget* owner);
