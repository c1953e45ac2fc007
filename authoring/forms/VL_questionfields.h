#pragma once

#include <QString>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace vl {
class ClientDataSet;
class DataSource;
class Field;
} // namespace vl

// The fields of one question as the question editor and the view of a questionnaire's question
// show them: the "Questions" group with the identifier, the question and description memos
// (typed line breaks stored as blanks, 200 characters each, Tab moving on) and the question-type
// radios, bound to a data source of a question table. The answer-file row is the form's own, in
// row 4 of `grid`.
class TQuestionFields
{
public:
    // Builds the group in the parent; `columns` is how many grid columns the memos span.
    void build(QWidget* parent, vl::DataSource* source, vl::ClientDataSet& questionTable, int columns);
    // The radios show the record's type; without an open table they are disabled.
    void showQuestionType() const;
    // A radio chosen: the record goes into edit state when it is not, and takes the type.
    void chooseQuestionType(const QString& code) const;
    // The table is in edit or insert state.
    bool editing() const;

protected:
    QGroupBox* groupboxQuestionCarrier = nullptr;
    QGridLayout* grid = nullptr;
    QLabel* labelQuestionID = nullptr;
    QLineEdit* dbeditQuestionID = nullptr;
    QLabel* labelQuestion = nullptr;
    QPlainTextEdit* dbmemoQuestion = nullptr;
    QLabel* labelQuestionDescription = nullptr;
    QPlainTextEdit* dbmemoQuestionDescription = nullptr;
    QGroupBox* dbradiogroupQuestionType = nullptr;
    QRadioButton* radioCharacter = nullptr;
    QRadioButton* radioNumeric = nullptr;
    QRadioButton* radioDate = nullptr;

    vl::ClientDataSet* table = nullptr;
    vl::Field* typeField = nullptr;
};
