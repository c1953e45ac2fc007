#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "authoring/forms/VL_wizardquestions.h"
#include "frame/base/VL_context.h"

class QGroupBox;
class QPushButton;

// Appends questions chosen from question files of the settings' question folder to the open
// questionnaire (the data module's cdsTableQuestionnaire). Its chooser is the
// question page of the new-questionnaire wizard; OK appends the chosen questions the
// questionnaire does not hold yet, Cancel forgets them.
class TformInsertQuestions : public QDialog
{
    Q_OBJECT

public:
    TformInsertQuestions(const TVeloraContext& context, QWidget* owner);

    // The chooser's eight lists.
    const QStringList& fileQuestions() const { return questions->fileQuestions(); }
    const QStringList& fileDescriptions() const { return questions->fileDescriptions(); }
    const QStringList& fileTypes() const { return questions->fileTypes(); }
    const QStringList& fileAnswerFiles() const { return questions->fileAnswerFiles(); }
    const QStringList& chosenQuestions() const { return questions->chosenQuestions(); }
    const QStringList& chosenDescriptions() const { return questions->chosenDescriptions(); }
    const QStringList& chosenTypes() const { return questions->chosenTypes(); }
    const QStringList& chosenAnswerFiles() const { return questions->chosenAnswerFiles(); }

    void FormCreate();
    // The first showing: the question folder is read and its first file loaded.
    void FormShow();
    void ButtonOKClick();
    void ButtonCancelClick();
    void LoadQuestionFile() { questions->LoadQuestionFile(); }
    void RefreshQuestionFiles(const QString& path) { questions->RefreshQuestionFiles(path); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* GroupBoxAvailableQuestions = nullptr;
    TQuestionChooser* questions = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

    void build();

    const TVeloraContext m_context;
    bool m_shown = false;
};
