#pragma once

#include <QPlainTextEdit>
#include <QString>

#include "authoring/forms/VL_wizardquestions.h"
#include "frame/base/VL_context.h"
#include "frame/base/VL_wizarddialog.h"
#include "frame/model/VL_class.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// A memo of the wizard: Enter is left to the dialog (its default button), Ctrl+Enter starts a
// new line.
class TWizardMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TWizardMemo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The new-questionnaire wizard: seven pages (naming, context, goal, owner, host, folders,
// questions) whose data the questionnaire object turns into a new questionnaire, which the
// wizard then opens and puts at the top of the frame's most-recently-used list.
class TformVLwizard : public TWizardDialog
{
    Q_OBJECT

public:
    static constexpr int PageCount = 7;
    static constexpr int QuestionsPage = 6;

    TformVLwizard(const TVeloraContext& context, QWidget* owner);
    ~TformVLwizard() override;

    // Set just before a successful Finish closes the wizard; the close query then asks nothing.
    bool wizardFinished = false;

    // The lists of the questions chosen on the question page.
    const QStringList& chosenQuestions() const { return questions->chosenQuestions(); }
    const QStringList& chosenDescriptions() const { return questions->chosenDescriptions(); }
    const QStringList& chosenTypes() const { return questions->chosenTypes(); }
    const QStringList& chosenAnswerFiles() const { return questions->chosenAnswerFiles(); }

    // What the questionnaire model reads from the wizard.
    TQuestionnaireWizardData wizardData() const;

    void FormCreate();
    void RzBitBtnFinishClick() override;
    // True when the wizard may close.
    bool FormCloseQuery() override;
    void EditNamingQuestionnaireNameChange();
    void RzToolbarButtonFoldersCoreFilesClick();
    void RzToolbarButtonFoldersSessionsBaseClick();
    void RzToolbarButtonFoldersSystemFilesClick();
    // Checks the current page; on failure the message is shown and the control at fault focused.
    bool ValidatePage();

private:
    QWidget* TabSheetNaming = nullptr;
    QWidget* TabSheetContext = nullptr;
    QWidget* TabSheetGoal = nullptr;
    QWidget* TabSheetOwner = nullptr;
    QWidget* TabSheetHost = nullptr;
    QWidget* TabSheetFolders = nullptr;
    QWidget* TabSheetQuestions = nullptr;

    QLineEdit* EditNamingQuestionnaireName = nullptr;
    TWizardMemo* MemoContextContext = nullptr;
    TWizardMemo* MemoGoalGoal = nullptr;

    QLineEdit* EditOwnerFirstName = nullptr;
    QLineEdit* EditOwnerMiddleInitial = nullptr;
    QLineEdit* EditOwnerLastName = nullptr;
    QComboBox* ComboBoxOwnerGender = nullptr;
    QLineEdit* EditOwnerAddress = nullptr;
    QLineEdit* EditOwnerZipCode = nullptr;
    QLineEdit* EditOwnerTown = nullptr;
    QLineEdit* EditOwnerCountry = nullptr;
    QLineEdit* EditOwnerTelephone = nullptr;
    QLineEdit* EditOwnerMobile = nullptr;
    QLineEdit* EditOwnerFax = nullptr;
    QLineEdit* EditOwnerEmailAddress1 = nullptr;
    QLineEdit* EditOwnerEmailAddress2 = nullptr;
    QLineEdit* EditOwnerWebSite = nullptr;

    QLineEdit* EditHostBaseOrganization = nullptr;
    QLineEdit* EditHostSettledIn = nullptr;
    QLineEdit* EditHostTelephone = nullptr;
    QLineEdit* EditHostMobile = nullptr;
    QLineEdit* EditHostFax = nullptr;
    QLineEdit* EditHostEmailAddress1 = nullptr;
    QLineEdit* EditHostEmailAddress2 = nullptr;
    QLineEdit* EditHostWebSite = nullptr;

    QLineEdit* EditFoldersCoreFiles = nullptr;
    QToolButton* RzToolbarButtonFoldersCoreFiles = nullptr;
    QLineEdit* EditFoldersSessionsBase = nullptr;
    QToolButton* RzToolbarButtonFoldersSessionsBase = nullptr;
    QLineEdit* EditFoldersSystemFiles = nullptr;
    QToolButton* RzToolbarButtonFoldersSystemFiles = nullptr;

    TQuestionChooser* questions = nullptr;

    void build();
    // One function a page, in page order.
    void buildNamingPage();
    void buildContextPage();
    void buildGoalPage();
    void buildOwnerPage();
    void buildHostPage();
    void buildFoldersPage();
    void buildQuestionsPage();
    void showPage(int page) override;
    bool pageAccepted() override;
    bool validateFolder(QLineEdit* edit);
    void chooseFolder(QLineEdit* edit, const QString& caption);
    // A questionnaire already on disk (its ".VL" file or its question table) is never written over.
    bool refuseExistingQuestionnaire();
    bool refuseBadName();

    const TVeloraContext m_context;
};
