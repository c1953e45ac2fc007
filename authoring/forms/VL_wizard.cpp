/*
 * Builds and drives the seven-page new-questionnaire wizard on TWizardDialog, which holds the page
 * control and calls the showPage, pageAccepted and RzBitBtnFinishClick hooks overridden here. The
 * constructor builds every control into the members, connects the name edit and the three folder
 * buttons, and FormCreate then opens page 0. ValidatePage checks whichever page is current, and on
 * the folder page it may create folders on disk. Finish validates again, checks that no
 * questionnaire already sits on disk, and collects every text and chosen question through
 * wizardData. It then has the questionnaire object create the new questionnaire, opens it and adds
 * it to the frame's recently used list. Each edit of the name overwrites the three folder edits
 * with defaults, so folders typed before the name was changed are lost.
 */
#include "authoring/forms/VL_wizard.h"

#include <initializer_list>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/gui/modal.h"
#include "frame/base/VL_frame.h"
#include "frame/base/VL_questionnaireprompts.h"
#include "frame/model/VL_files.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "resources/pictures.h"

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kSkyBlue(0xa6, 0xca, 0xf0);

QLineEdit* makeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The buddy makes the caption's & shortcut move focus to the edit; for example Alt+Q on
// "&Questionnaire Name:" focuses the name edit.
QLabel* makeLabel(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

// One labelled edit a grid row, from row `first` on; gives the row after the last.
struct EditRow
{
    // The address of the member pointer to fill, so one table both creates each edit and stores it
    // in its member.
    QLineEdit** edit;
    const char* name;
    const char* caption;
};

// Puts the caption in column 0 and the edit in column 1 of rows first, first+1, and so on. For
// example, first = 4 with seven entries fills rows 4 to 10 and returns 11, where the caller puts
// the row stretch that pushes the rows to the top.
int addEditRows(QWidget* area, QGridLayout* grid, int first, std::initializer_list<EditRow> rows)
{
    int line = first;
    for (const EditRow& r : rows) {
        *r.edit = makeEdit(area, r.name);
        grid->addWidget(makeLabel(area, QLatin1String(r.caption), *r.edit), line, 0);
        grid->addWidget(*r.edit, line, 1);
        ++line;
    }
    return line;
}

} // namespace

// Navy text on sky blue. With tabChangesFocus, Tab moves to the next control instead of typing a
// tab character, so a memo never traps keyboard navigation.
TWizardMemo::TWizardMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, kSkyBlue);
    palette.setColor(QPalette::Text, kNavy);
    setPalette(palette);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
}

void TWizardMemo::keyPressEvent(QKeyEvent* event)
{
    // Both the main Return key and the keypad Enter key are handled.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ControlModifier) {
            // Ctrl+Enter inserts the line break itself and is accepted, so the dialog's default
            // button is not pressed as well.
            insertPlainText(QStringLiteral("\n"));
            event->accept();
        } else {
            // Left to the dialog, whose default button takes it.
            event->ignore();
        }
        // Returning here skips the base handler, which would otherwise insert a line break for a
        // plain Enter too.
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// The captions must stay in the order of the page indexes 0 to 6 that the build functions pass to
// makePage and that showPage and ValidatePage switch on.
TformVLwizard::TformVLwizard(const TVeloraContext& context, QWidget* owner)
    : TWizardDialog(owner,
                    {QStringLiteral("Naming"), QStringLiteral("Context"), QStringLiteral("Goal"),
                     QStringLiteral("Owner"), QStringLiteral("Host"), QStringLiteral("Folders"),
                     QStringLiteral("Questions")},
                    170),
      m_context(context)
{
    setObjectName(QStringLiteral("formVLwizard"));
    setWindowTitle(QStringLiteral("Create a new Questionnaire"));
    // build must run before FormCreate, which uses the question chooser and the first-focus
    // controls that build creates.
    build();
    FormCreate();
}

TformVLwizard::~TformVLwizard() = default;

// The pages are built before the connects, because each connect uses a member that a build
// function sets; a connect on a member that is still null would not be made.
void TformVLwizard::build()
{
    buildNamingPage();
    buildContextPage();
    buildGoalPage();
    buildOwnerPage();
    buildHostPage();
    buildFoldersPage();
    buildQuestionsPage();
    addNavigationButtons();

    // Every change of the name rewrites all three folder edits, discarding any folder typed or
    // chosen before.
    connect(EditNamingQuestionnaireName, &QLineEdit::textChanged, this,
            [this] { EditNamingQuestionnaireNameChange(); });
    connect(RzToolbarButtonFoldersCoreFiles, &QToolButton::clicked, this,
            [this] { RzToolbarButtonFoldersCoreFilesClick(); });
    connect(RzToolbarButtonFoldersSessionsBase, &QToolButton::clicked, this,
            [this] { RzToolbarButtonFoldersSessionsBaseClick(); });
    connect(RzToolbarButtonFoldersSystemFiles, &QToolButton::clicked, this,
            [this] { RzToolbarButtonFoldersSystemFilesClick(); });

    resize(820, 520);
}

void TformVLwizard::buildNamingPage()
{
    // makePage sets area to the widget that receives the page's controls; the layouts below are
    // installed on it.
    QWidget* area = nullptr;
    TabSheetNaming =
        makePage("TabSheetNaming", 0,
                 QStringLiteral("Please supply the naming and identification of the questionnaire"), area);
    auto* grid = new QGridLayout(area);
    EditNamingQuestionnaireName = makeEdit(area, "EditNamingQuestionnaireName");
    grid->addWidget(makeLabel(area, QStringLiteral("&Questionnaire Name:"), EditNamingQuestionnaireName), 0,
                    0);
    grid->addWidget(EditNamingQuestionnaireName, 0, 1);
    // The stretch on the empty row 1 keeps the single name row at the top of the page.
    grid->setRowStretch(1, 1);
}

void TformVLwizard::buildContextPage()
{
    QWidget* area = nullptr;
    TabSheetContext = makePage(
        "TabSheetContext", 1,
        QStringLiteral(
            "Please supply any information regarding the context of the questionnaire. That is - what is "
            "the parent project, if any? What standards or protocols need to be met"),
        area);
    auto* box = new QVBoxLayout(area);
    // Zero margins let the memo fill the whole page area; the same holds for the goal memo and the
    // question chooser.
    box->setContentsMargins(0, 0, 0, 0);
    MemoContextContext = new TWizardMemo(area);
    MemoContextContext->setObjectName(QStringLiteral("MemoContextContext"));
    box->addWidget(MemoContextContext);
}

void TformVLwizard::buildGoalPage()
{
    QWidget* area = nullptr;
    TabSheetGoal = makePage(
        "TabSheetGoal", 2,
        QStringLiteral(
            "In this field you are kindly requested to enter the goal or the purpose of this questionnaire"),
        area);
    auto* box = new QVBoxLayout(area);
    box->setContentsMargins(0, 0, 0, 0);
    MemoGoalGoal = new TWizardMemo(area);
    MemoGoalGoal->setObjectName(QStringLiteral("MemoGoalGoal"));
    box->addWidget(MemoGoalGoal);
}

void TformVLwizard::buildOwnerPage()
{
    QWidget* area = nullptr;
    TabSheetOwner = makePage(
        "TabSheetOwner", 3,
        QStringLiteral(
            "Please fill in some information about yourself, such as your address, or email information"),
        area);
    auto* grid = new QGridLayout(area);
    EditOwnerFirstName = makeEdit(area, "EditOwnerFirstName");
    EditOwnerMiddleInitial = makeEdit(area, "EditOwnerMiddleInitial");
    EditOwnerLastName = makeEdit(area, "EditOwnerLastName");
    // The middle initial is kept narrow, and the first and last names share the remaining width
    // 2:3.
    EditOwnerMiddleInitial->setMaximumWidth(50);
    auto* names = new QHBoxLayout;
    names->addWidget(EditOwnerFirstName, 2);
    names->addWidget(EditOwnerMiddleInitial);
    names->addWidget(EditOwnerLastName, 3);
    // Alt+A focuses the first name, the first edit of the shared name row; the zip code label
    // works the same way for its row.
    grid->addWidget(makeLabel(area, QStringLiteral("N&ame:"), EditOwnerFirstName), 0, 0);
    grid->addLayout(names, 0, 1);

    ComboBoxOwnerGender = new QComboBox(area);
    ComboBoxOwnerGender->setObjectName(QStringLiteral("ComboBoxOwnerGender"));
    ComboBoxOwnerGender->addItems(genderItems());
    ComboBoxOwnerGender->setCurrentIndex(0);
    grid->addWidget(makeLabel(area, QStringLiteral("&Gender:"), ComboBoxOwnerGender), 1, 0);
    grid->addWidget(ComboBoxOwnerGender, 1, 1, Qt::AlignLeft);

    EditOwnerAddress = makeEdit(area, "EditOwnerAddress");
    grid->addWidget(makeLabel(area, QStringLiteral("A&ddress:"), EditOwnerAddress), 2, 0);
    grid->addWidget(EditOwnerAddress, 2, 1);

    EditOwnerZipCode = makeEdit(area, "EditOwnerZipCode");
    EditOwnerTown = makeEdit(area, "EditOwnerTown");
    EditOwnerZipCode->setMaximumWidth(90);
    auto* town = new QHBoxLayout;
    town->addWidget(EditOwnerZipCode);
    town->addWidget(EditOwnerTown, 1);
    grid->addWidget(makeLabel(area, QStringLiteral("&Zip code/Town:"), EditOwnerZipCode), 3, 0);
    grid->addLayout(town, 3, 1);

    // Rows 0 to 3 are laid out by hand with shared rows, so the table starts at row 4, and the
    // stretch goes on the row after its last entry.
    const int end = addEditRows(area, grid, 4,
                                {
                                    {&EditOwnerCountry, "EditOwnerCountry", "&Country:"},
                                    {&EditOwnerTelephone, "EditOwnerTelephone", "&Telephone:"},
                                    {&EditOwnerMobile, "EditOwnerMobile", "&Mobile Phone:"},
                                    {&EditOwnerFax, "EditOwnerFax", "&Fax:"},
                                    {&EditOwnerEmailAddress1, "EditOwnerEmailAddress1", "E-mail #&1:"},
                                    {&EditOwnerEmailAddress2, "EditOwnerEmailAddress2", "E-mail #&2:"},
                                    {&EditOwnerWebSite, "EditOwnerWebSite", "&Web Site:"},
                                });
    grid->setRowStretch(end, 1);
}

void TformVLwizard::buildHostPage()
{
    QWidget* area = nullptr;
    TabSheetHost =
        makePage("TabSheetHost", 4,
                 QStringLiteral("Please fill in some data about the organization on which behalf you are "
                                "about to run this questionnaire"),
                 area);
    auto* grid = new QGridLayout(area);
    const int end = addEditRows(area, grid, 0,
                                {
                                    {&EditHostBaseOrganization, "EditHostBaseOrganization", "Base &Org.:"},
                                    {&EditHostSettledIn, "EditHostSettledIn", "&Settled In:"},
                                    {&EditHostTelephone, "EditHostTelephone", "&Telephone:"},
                                    {&EditHostMobile, "EditHostMobile", "&Mobile Phone:"},
                                    {&EditHostFax, "EditHostFax", "&Fax:"},
                                    {&EditHostEmailAddress1, "EditHostEmailAddress1", "E-mail #&1:"},
                                    {&EditHostEmailAddress2, "EditHostEmailAddress2", "E-mail #&2:"},
                                    {&EditHostWebSite, "EditHostWebSite", "&Web Site:"},
                                });
    grid->setRowStretch(end, 1);
}

void TformVLwizard::buildFoldersPage()
{
    QWidget* area = nullptr;
    TabSheetFolders = makePage(
        "TabSheetFolders", 5,
        QStringLiteral(
            "Now supply the directories or folders, that will contain the questionnaire core files, the "
            "system files and the session files. You can accept the default folders if you like"),
        area);
    auto* grid = new QGridLayout(area);
    // One entry per folder: an edit, its browse button in column 2, and the button's long hint.
    struct Row
    {
        QLineEdit** edit;
        QToolButton** button;
        const char* editName;
        const char* buttonName;
        const char* caption;
        const char* longHint;
    };
    const Row rows[] = {
        {&EditFoldersCoreFiles, &RzToolbarButtonFoldersCoreFiles, "EditFoldersCoreFiles",
         "RzToolbarButtonFoldersCoreFiles",
         "C&ore Files:", "Select the Directory for the core Questionnaire files"},
        {&EditFoldersSessionsBase, &RzToolbarButtonFoldersSessionsBase, "EditFoldersSessionsBase",
         "RzToolbarButtonFoldersSessionsBase",
         "&Sessions Base:", "Select the base Directory for the Questionnaire Session files"},
        {&EditFoldersSystemFiles, &RzToolbarButtonFoldersSystemFiles, "EditFoldersSystemFiles",
         "RzToolbarButtonFoldersSystemFiles",
         "S&ystem Files:", "Select the base Directory for the Questionnaire Sysem files"},
    };
    int line = 0;
    for (const Row& r : rows) {
        *r.edit = makeEdit(area, r.editName);
        *r.button = new QToolButton(area);
        (*r.button)->setObjectName(QLatin1String(r.buttonName));
        (*r.button)->setToolTip(QStringLiteral("Select Directory"));
        (*r.button)->setStatusTip(QLatin1String(r.longHint));
        (*r.button)->setIcon(veloraIcon(QStringLiteral("folder")));
        (*r.button)->setAutoRaise(true);
        grid->addWidget(makeLabel(area, QLatin1String(r.caption), *r.edit), line, 0);
        grid->addWidget(*r.edit, line, 1);
        grid->addWidget(*r.button, line, 2);
        ++line;
    }
    grid->setRowStretch(line, 1);
}

void TformVLwizard::buildQuestionsPage()
{
    QWidget* area = nullptr;
    TabSheetQuestions =
        makePage("TabSheetQuestions", 6,
                 QStringLiteral("Finally, select the questions that you want to include in this "
                                "questionnaire, using one or more question files"),
                 area);
    auto* box = new QVBoxLayout(area);
    box->setContentsMargins(0, 0, 0, 0);
    // The chooser lists no question files yet; showPage refreshes the file list each time the
    // questions page is shown.
    questions = new TQuestionChooser(m_context, area);
    box->addWidget(questions);
}

void TformVLwizard::FormCreate()
{
    // The delete cursor is shown while a question is dragged out of the chosen list, where a drop
    // on the file contents list removes it.
    questions->setChosenDragCursor(kCursorDelete);
    // The folder only has to be set before the questions page first shows, because the file list
    // is read only then.
    questions->setQuestionFolder(m_context.settings.folderQuestions);
    showPage(0);
}

void TformVLwizard::showPage(int page)
{
    PageControlWizard->setCurrentIndex(page);
    // For pages 0 to 5, first holds the control that gets focus, indexed by page; for example,
    // page 3 focuses the owner's first name. The page index must stay below QuestionsPage (6) to
    // index this array.
    if (page < QuestionsPage) {
        QWidget* const first[] = {
            EditNamingQuestionnaireName, MemoContextContext,       MemoGoalGoal,
            EditOwnerFirstName,          EditHostBaseOrganization, EditFoldersCoreFiles};
        first[page]->setFocus();
    } else {
        // An empty path makes the chooser reload the files and select the first one, so the list
        // reflects files made since the last visit.
        questions->RefreshQuestionFiles(QString());
    }
    showNavigationFor(page);
}

// Returns true when the name is refused, after showing why and focusing the name edit. A name with
// no fault returns false and shows nothing. Both the check and the message use the questionnaires
// folder from the settings.
bool TformVLwizard::refuseBadName()
{
    const NameFault fault =
        CheckQuestionnaireName(EditNamingQuestionnaireName->text(), m_context.settings.folderQuestionnaires);
    if (fault == NameFault::None)
        return false;
    ShowError(NameFaultMessage(fault, EditNamingQuestionnaireName->text(),
                               m_context.settings.folderQuestionnaires));
    EditNamingQuestionnaireName->setFocus();
    return true;
}

// True when the folder exists, or when the user agrees to create it and it is created. Every false
// shows a message and focuses the edit. QDir().mkdir creates only the last level of the path and
// resolves a relative name against the current directory, so a path whose parent is missing ends
// in "cannot be created".
bool TformVLwizard::validateFolder(QLineEdit* edit)
{
    const QString folder = edit->text();
    const auto refuse = [edit](const QString& message) {
        ShowError(message);
        edit->setFocus();
        return false;
    };
    // An empty text names no folder; it would otherwise stand for the current one.
    if (folder.isEmpty())
        return refuse(QStringLiteral("Please enter a valid directory name!"));
    if (QFileInfo(folder).isDir())
        return true;
    // Declining to create the folder gets the same message as an invalid name.
    if (!AskYesNo(QStringLiteral("Create ") + folder + QStringLiteral("?"),
                  QStringLiteral("Folder does not exist"), true))
        return refuse(QStringLiteral("Please enter a valid directory name!"));
    if (!QDir().mkdir(folder))
        return refuse(QStringLiteral("The folder cannot be created!"));
    return true;
}

// The base dialog's acceptance hook; all checking is done in ValidatePage.
bool TformVLwizard::pageAccepted()
{
    return ValidatePage();
}

// Pages 1, 2 and 4 have no check and reach the default case, which accepts them.
bool TformVLwizard::ValidatePage()
{
    switch (currentPage()) {
    case 0:
        // Negated, because refuseBadName returns true for a refused name.
        return !refuseBadName();
    case 3: {
        const OwnerFault fault = CheckOwner(EditOwnerFirstName->text(), EditOwnerLastName->text());
        if (fault == OwnerFault::None)
            return true;
        ShowError(OwnerFaultMessage(fault));
        (fault == OwnerFault::FirstName ? EditOwnerFirstName : EditOwnerLastName)->setFocus();
        return false;
    }
    case 5:
        // All three texts first, so that no folder is made for a page that is refused.
        for (QLineEdit* edit : {EditFoldersCoreFiles, EditFoldersSystemFiles, EditFoldersSessionsBase}) {
            const FolderFault fault = CheckFolderText(edit->text());
            if (fault != FolderFault::None) {
                ShowError(FolderFaultMessage(fault, edit->text()));
                edit->setFocus();
                return false;
            }
        }
        // Only after all three texts pass, the core folder is made if needed and then tested for
        // an existing questionnaire. The system and sessions folders are made only when the core
        // folder is free, and && stops at the first folder refused.
        if (!validateFolder(EditFoldersCoreFiles))
            return false;
        if (FolderHoldsQuestionnaire(EditFoldersCoreFiles->text())) {
            ShowError(CoreFolderTakenMessage(EditFoldersCoreFiles->text()));
            EditFoldersCoreFiles->setFocus();
            return false;
        }
        return validateFolder(EditFoldersSystemFiles) && validateFolder(EditFoldersSessionsBase);
    // An empty chosen list offers a general question. Declining keeps the wizard on this page with
    // focus on the chosen list. Accepting appends PlaceholderQuestion, which appendChosen cannot
    // refuse as a duplicate because the list is empty, and accepts the page.
    case QuestionsPage:
        if (!questions->chosenList().isEmpty())
            return true;
        if (!AskYesNo(QStringLiteral("You will need to define at least one Question!\n"
                                     "Would you like to enter a general Question?"),
                      QStringLiteral("Questions missing"), false)) {
            questions->focusChosen();
            return false;
        }
        questions->appendChosen(PlaceholderQuestion());
        return true;
    default:
        return true;
    }
}

// True when Finish must stop. The name check shows its own message and focuses the name edit; the
// folder check shows a message here but moves no focus.
bool TformVLwizard::refuseExistingQuestionnaire()
{
    // The pages checked this before, but files may have appeared since; nothing is written over.
    if (refuseBadName())
        return true;
    if (FolderHoldsQuestionnaire(EditFoldersCoreFiles->text())) {
        ShowError(CoreFolderTakenMessage(EditFoldersCoreFiles->text()));
        return true;
    }
    return false;
}

// Contacts is positional: 14 owner values (name parts, gender, address, phones, e-mails, web site)
// followed by 8 host values, 22 in all. A QStringList carries no field names, so whatever reads it
// can only go by position; keep this order when adding a field.
TQuestionnaireWizardData TformVLwizard::wizardData() const
{
    TQuestionnaireWizardData data;
    data.questionnaireName = EditNamingQuestionnaireName->text();
    data.folderCoreFiles = EditFoldersCoreFiles->text();
    data.folderSystemFiles = EditFoldersSystemFiles->text();
    data.folderSessionsBase = EditFoldersSessionsBase->text();
    data.contacts = QStringList{EditOwnerFirstName->text(),
                                EditOwnerMiddleInitial->text(),
                                EditOwnerLastName->text(),
                                ComboBoxOwnerGender->currentText(),
                                EditOwnerAddress->text(),
                                EditOwnerZipCode->text(),
                                EditOwnerTown->text(),
                                EditOwnerCountry->text(),
                                EditOwnerTelephone->text(),
                                EditOwnerMobile->text(),
                                EditOwnerFax->text(),
                                EditOwnerEmailAddress1->text(),
                                EditOwnerEmailAddress2->text(),
                                EditOwnerWebSite->text(),
                                EditHostBaseOrganization->text(),
                                EditHostSettledIn->text(),
                                EditHostTelephone->text(),
                                EditHostMobile->text(),
                                EditHostFax->text(),
                                EditHostEmailAddress1->text(),
                                EditHostEmailAddress2->text(),
                                EditHostWebSite->text()};
    data.contextText = MemoContextContext->toPlainText();
    data.goalText = MemoGoalGoal->toPlainText();
    // The five chosen lists are copied side by side; index i of each belongs to the same question,
    // as the chooser keeps them in step.
    const TQuestionList& chosen = questions->chosenList();
    data.questionIndicators = chosen.indicators;
    data.chosenQuestions = chosen.questions;
    data.chosenDescriptions = chosen.descriptions;
    data.chosenTypes = chosen.types;
    data.chosenAnswerFiles = chosen.answerFiles;
    return data;
}

// Checks the current page and the disk again, then creates the questionnaire under an hourglass.
// Success is judged by whether the returned path names an accessible file; only then is the
// questionnaire opened and added to the recently used list. The hourglass scope ends before any
// message box appears. A QuestionnaireError from create, open or the list addition is shown, and
// the wizard stays open with wizardFinished still false.
void TformVLwizard::RzBitBtnFinishClick()
{
    if (!ValidatePage() || refuseExistingQuestionnaire())
        return;
    try {
        QString path;
        bool created = false;
        {
            const vl::HourglassCursor hourglass;
            path = m_context.questionnaire.CreateFromWizard(wizardData());
            created = FileAccessible(path);
            if (created) {
                m_context.questionnaire.Open(path);
                m_context.frame.AddToMRU(path);
            }
        }
        if (!created) {
            ShowError(QStringLiteral("The Questionnaire '") + path +
                      QStringLiteral("' could not be created!"));
            return;
        }
        // Set before accept so the close query lets the dialog go without asking.
        wizardFinished = true;
        accept();
    } catch (const QuestionnaireError& error) {
        ShowQuestionnaireError(error);
    }
}

// Any close before a successful Finish asks for confirmation; a No keeps the wizard open.
bool TformVLwizard::FormCloseQuery()
{
    if (wizardFinished)
        return true;
    return AskYesNo(QStringLiteral("Are you sure you want to exit this Wizard?"),
                    QStringLiteral("Close new Questionnaire Wizard"), true);
}

void TformVLwizard::EditNamingQuestionnaireNameChange()
{
    // The defaults are recomputed from the whole current name on each keystroke, including an
    // empty name when the edit is cleared.
    const TWizardFolders folders = DefaultQuestionnaireFolders(EditNamingQuestionnaireName->text());
    EditFoldersCoreFiles->setText(folders.core);
    EditFoldersSystemFiles->setText(folders.system);
    EditFoldersSessionsBase->setText(folders.sessions);
}

// The edit's current text is offered as the starting folder. A cancelled chooser (no value) or an
// empty choice leaves the edit unchanged.
void TformVLwizard::chooseFolder(QLineEdit* edit, const QString& caption)
{
    // A folder that does not exist yet may be named; the folder page offers to make it.
    const std::optional<QString> folder =
        vl::dialogs().chooseFolder(caption, edit->text(), vl::FolderChoice::MayName);
    if (folder && !folder->isEmpty())
        edit->setText(*folder);
}

void TformVLwizard::RzToolbarButtonFoldersCoreFilesClick()
{
    // The button's status tip doubles as the chooser's caption; the sessions and system buttons do
    // the same.
    chooseFolder(EditFoldersCoreFiles, RzToolbarButtonFoldersCoreFiles->statusTip());
}

void TformVLwizard::RzToolbarButtonFoldersSessionsBaseClick()
{
    chooseFolder(EditFoldersSessionsBase, RzToolbarButtonFoldersSessionsBase->statusTip());
}

void TformVLwizard::RzToolbarButtonFoldersSystemFilesClick()
{
    chooseFolder(EditFoldersSystemFiles, RzToolbarButtonFoldersSystemFiles->statusTip());
}
