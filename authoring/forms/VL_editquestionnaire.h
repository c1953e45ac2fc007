#pragma once

#include <QDialog>

#include "authoring/model/VL_inputform.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

class TGlobalSettings;

// The plain-text input form editor: lays the open questionnaire's blank input form out as text
// with the print dialog's choices, lets the user adjust it by hand and saves it as a text file
// into the settings' output folder.
class TformEditQuestionnaire : public QDialog
{
    Q_OBJECT

public:
    // The layout's widths are where the spinners start; its kind, answer lines and lines drawn
    // stay as the print dialog chose them.
    TformEditQuestionnaire(QWidget* owner, const TTextFormLayout& layout, QList<TInputQuestion> questions,
                           const TGlobalSettings& settings);

    void FormCreate();
    void FormShow();
    void RzBitBtnCreateClick();
    void RzBitBtnChangeFontClick();
    void RzBitBtnSaveClick();
    void RzBitBtnCloseClick();
    // Lays the form out into the memo from the questions and the three spinners.
    void createInputForm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* MemoEdit = nullptr;
    QSpinBox* RzSpinnerLineWidth = nullptr;
    QSpinBox* RzSpinnerSpaces = nullptr;
    QSpinBox* RzSpinnerAnswerWidth = nullptr;
    QPushButton* RzBitBtnCreate = nullptr;
    QPushButton* RzBitBtnChangeFont = nullptr;
    QPushButton* RzBitBtnSave = nullptr;
    QPushButton* RzBitBtnClose = nullptr;
    QStatusBar* StatusBarEdit = nullptr;

    TTextFormLayout m_layout;
    QList<TInputQuestion> m_questions;
    const TGlobalSettings& m_settings;
    bool m_shown = false;
};
