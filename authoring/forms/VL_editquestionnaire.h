#pragma once

#include <QDialog>

#include "authoring/model/VL_inputform.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

// The plain-text input form editor: lays the open questionnaire's blank input form out as text
// with the print dialog's choices, lets the user adjust it by hand and saves it as a text file.
class TformEditQuestionnaire : public QDialog
{
    Q_OBJECT

public:
    TformEditQuestionnaire(QWidget* owner, bool personalForm);

    void FormCreate();
    void FormShow();
    void RzBitBtnCreateClick();
    void RzBitBtnChangeFontClick();
    void RzBitBtnSaveClick();
    void RzBitBtnCloseClick();
    // Lays the form out into the memo from the questions and the three spinners.
    void createInputForm();

    bool personalForm = false;
    QList<TInputQuestion> questionList;
    int answerLines = 10;
    bool drawLines = true;

    QPlainTextEdit* MemoEdit = nullptr;
    QSpinBox* RzSpinnerLineWidth = nullptr;
    QSpinBox* RzSpinnerSpaces = nullptr;
    QSpinBox* RzSpinnerAnswerWidth = nullptr;
    QPushButton* RzBitBtnCreate = nullptr;
    QPushButton* RzBitBtnChangeFont = nullptr;
    QPushButton* RzBitBtnSave = nullptr;
    QPushButton* RzBitBtnClose = nullptr;
    QStatusBar* StatusBarEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};
