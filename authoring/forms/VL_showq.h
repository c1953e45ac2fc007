#pragma once

#include <QDialog>

#include "authoring/forms/VL_questionfields.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TdataMain;

namespace vl {
class ClientDataSet;
}

// Shows the current question of the open questionnaire (the data module's cdsTableQuestionnaire)
// and lets the user change it: the record
// is in edit state while the dialog lives; OK saves a change only after a warning that answers
// already entered may no longer fit, and Cancel or the close button always drop it.
class TformShowQuestions : public QDialog, public TQuestionFields
{
    Q_OBJECT

public:
    TformShowQuestions(TdataMain& data, QWidget* owner);
    ~TformShowQuestions() override;

    void FormCreate();
    void setDirty();
    void ButtonOKClick();
    void ButtonCancelClick();
    // Drops a change still being edited and lets the dialog close.
    bool FormCloseQuery();
    void labelAnswerFileClick();
    bool ValidateQuestionnaireQuestion();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* labelAnswerFile = nullptr;
    QLineEdit* dbeditAnswerFile = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

    void build();
    vl::ClientDataSet& questionnaire() const;
    void cancelEdit();
    // Posts the record; false when the table refused it (and said why).
    bool postQuestion();

    TdataMain& m_data;
};
