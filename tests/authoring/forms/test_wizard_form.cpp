// The new-questionnaire wizard: pages, their checks, the question page, and Finish.
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "authoring/forms/VL_questions.h"
#include "authoring/forms/VL_wizard.h"
#include "authoring_fixture.h"
#include "frame/model/VL_class.h"
#include "platform/gui/dbgrid.h"
#include "platform/system/fileident.h"
#include "platform/system/paths.h"
#include "resources/pictures.h"
#include "tests/support/formcontrol.h"

namespace {

// The window side of the questionnaire model, as far as the wizard's open shows it.
class RecordingUI : public QuestionnaireUI
{
public:
    // The fields record what the questionnaire model pushes to its window, so tests can read what
    // Finish opened. gender stays -1 until setContactTexts is called.
    QString context;
    QString goal;
    QStringList contacts;
    int gender = -1;
    bool active = false;
    QString title;

    QString contextText() const override { return context; }
    void setContextText(const QString& text) override { context = text; }
    QString goalText() const override { return goal; }
    void setGoalText(const QString& text) override { goal = text; }
    QStringList contactTexts() const override { return contacts; }
    void setContactTexts(const QStringList& texts, int genderIndex) override
    {
        contacts = texts;
        gender = genderIndex;
    }
    int genderIndex() const override { return gender; }
    void setQuestionnaireActive(bool on, const QString& windowTitle) override
    {
        active = on;
        title = windowTitle;
    }
    // These two calls are accepted and ignored; no test here checks them.
    void setSessionsSortOrder(bool) override {}
    void resetChangedMemoFonts() override {}
};

// Fixture that points the questionnaires folder into the test's temporary folder and gives the
// current questionnaire model a RecordingUI for the test. The previous UI is put back in TearDown.
class Wizard : public AuthoringFixture
{
protected:
    RecordingUI ui;
    // Initialised when the fixture is constructed, before SetUp calls SetUI. It therefore holds
    // the window interface that was there before, which TearDown restores.
    QuestionnaireUI* savedUI = currentQuestionnaire.UI();

    void SetUp() override
    {
        AuthoringFixture::SetUp();
        // The folder is created at once, because the naming page looks in it for an existing
        // "<name>.VL" and Finish writes the new questionnaire file there.
        globalSettings.folderQuestionnaires = tmp.filePath(QStringLiteral("questionnaires"));
        QDir().mkpath(globalSettings.folderQuestionnaires);
        currentQuestionnaire.SetUI(&ui);
    }

    void TearDown() override
    {
        // A questionnaire is discarded only if a test left one open. A QuestionnaireError from
        // Discard is swallowed, so the UI restore and the base TearDown still run.
        if (currentQuestionnaire.IsOpen()) {
            try {
                currentQuestionnaire.Discard();
            } catch (const QuestionnaireError&) {
            }
        }
        currentQuestionnaire.SetUI(savedUI);
        AuthoringFixture::TearDown();
    }

    // findChild returns null when no child has that name, and the tests dereference the result
    // directly, so a renamed widget shows up as a crash in the test that uses it.
    static QPushButton* button(TformVLwizard& form, const char* name)
    {
        return form.findChild<QPushButton*>(name);
    }
    static QLineEdit* edit(TformVLwizard& form, const char* name) { return form.findChild<QLineEdit*>(name); }
    static TWizardListBox* list(TformVLwizard& form, const char* name)
    {
        return form.findChild<TWizardListBox*>(name);
    }
    static QToolButton* tool(TformVLwizard& form, const char* name)
    {
        return form.findChild<QToolButton*>(name);
    }
    // Collects the visible texts of a list widget in row order, for comparison with an expected
    // QStringList.
    static QStringList items(QListWidget* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->item(i)->text();
        return texts;
    }

    // Folders of the test's own, existing, so page 5 asks nothing.
    void setFolders(TformVLwizard& form, const QString& core)
    {
        // mkpath also creates core itself, so the core, System and Sessions folders all exist
        // before the folder page checks them.
        QDir().mkpath(core + "/System");
        QDir().mkpath(core + "/Sessions");
        edit(form, "EditFoldersCoreFiles")->setText(core);
        edit(form, "EditFoldersSystemFiles")->setText(core + "/System");
        edit(form, "EditFoldersSessionsBase")->setText(core + "/Sessions");
    }

    // Fills every page validly (folders in the test folder) and presses Next up to the page.
    void walkTo(TformVLwizard& form, int page, const QString& name = QStringLiteral("Survey"))
    {
        // The owner's first and last names are filled because the owner page refuses to pass
        // without both.
        edit(form, "EditNamingQuestionnaireName")->setText(name);
        edit(form, "EditOwnerFirstName")->setText("Ann");
        edit(form, "EditOwnerLastName")->setText("Smith");
        setFolders(form, tmp.filePath("q/" + name));
        // Each Next must move exactly one page. If a page's check refuses, the assertion prints
        // the message texts shown, joined by '|', to tell which check stopped the walk.
        while (form.currentPage() < page) {
            const int before = form.currentPage();
            button(form, "RzBitBtnNext")->click();
            ASSERT_EQ(form.currentPage(), before + 1) << messageTexts().join('|').toStdString();
        }
    }

    void writeQuestions(const QString& path, const QList<TQuestionEntry>& entries)
    {
        vltest::writeQuestionFile(data, path, entries);
    }

    // Question files are looked up under globalSettings.folderQuestions, which this fixture does
    // not set.
    QString questions(const QString& name) const { return globalSettings.folderQuestions + "/" + name; }

    // Two question files: "a-basics.cds" (Age, Name, Town) and "b-more.cds" (AGE, Income).
    void writeLibrary()
    {
        // Town is written first, but the question page lists a file's contents sorted by
        // identifier (Age, Name, Town), as QuestionPageListsFilesAndMovesQuestions checks. Only
        // Age has an answer file.
        writeQuestions(questions("a-basics.cds"), {{"Town", "Where?", "", "C", ""},
                                                   {"Age", "How old?", "In years", "N", answers("ages.txt")},
                                                   {"Name", "Who?", "Full name", "C", ""}});
        writeQuestions(questions("b-more.cds"),
                       {{"AGE", "Age again?", "", "N", ""}, {"Income", "How much?", "", "N", ""}});
    }

    // sendEvent delivers the press and the release synchronously to the widget, whatever has
    // focus, so the handler has run when press returns.
    static void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(widget, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(widget, &up);
    }

    // Types text key by key; QTest spells out ASCII keys only, so another character is sent as the
    // key of its capital carrying the character, as a keyboard with that key sends it.
    static void typeText(QWidget* widget, const QString& text)
    {
        for (const QChar c : text) {
            // ASCII characters go through keyClicks. Any other character, such as 'é', is sent as
            // a click of the key code of its capital ('É') with the character as the event text.
            if (c.unicode() < 0x80)
                QTest::keyClicks(widget, QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
        }
    }

    // Every file and folder the wizard could write to: the test's folder and the data folder
    // its proposed folders lie in.
    QStringList listing() const
    {
        QStringList entries;
        // Both roots are walked recursively, including hidden and system entries, so any file or
        // folder made anywhere under them changes the listing.
        for (const QString& root : {tmp.path(), vl::dataFolder()}) {
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                entries << it.next();
        }
        // The listing is sorted so that two listings taken before and after an action compare
        // equal whenever the same entries exist, whatever order the iterator returned.
        entries.sort();
        return entries;
    }

    // Drag-over and drop on a list box, as the desktop delivers them, with an item of `from`.
    static bool drop(TWizardListBox* onto, const QString& from,
                     const QString& format = TWizardListBox::DragFormat)
    {
        QMimeData mime;
        // The payload is the UTF-8 object name of the list the drag began in, under the given
        // format. The list box decides from these whether to accept.
        mime.setData(format, from.toUtf8());
        const QPointF pos(5, 5);
        QDragMoveEvent over(pos.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                            Qt::NoModifier);
        // Each event starts ignored, so isAccepted() afterwards reports only what the list box's
        // handler decided. The handlers are called directly, without a real drag.
        over.ignore();
        onto->dragMoveEvent(&over);
        const bool accepted = over.isAccepted();
        QDropEvent dropped(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        dropped.ignore();
        onto->dropEvent(&dropped);
        // The drop must be accepted exactly when the drag-over was, so a list that lets a drag
        // hover but refuses its drop, or the other way round, fails here.
        EXPECT_EQ(dropped.isAccepted(), accepted);
        return accepted;
    }
};

TEST_F(Wizard, StartsOnTheNamingPageWithOnlyNextAvailable)
{
    TformVLwizard form(context, nullptr);
    form.show();
    EXPECT_EQ(form.objectName(), "formVLwizard");
    EXPECT_EQ(form.windowTitle(), "Create a new Questionnaire");
    EXPECT_EQ(form.currentPage(), 0);
    auto* pages = vltest::control<QTabWidget>(form, "PageControlWizard");
    // There are seven pages with the tab bar hidden, so the pages can only be changed through Back
    // and Next, which run each page's check.
    EXPECT_EQ(pages->count(), 7);
    EXPECT_FALSE(pages->tabBar()->isVisible());
    EXPECT_EQ(pages->currentWidget()->objectName(), "TabSheetNaming");
    EXPECT_EQ(form.focusWidget(), edit(form, "EditNamingQuestionnaireName"));
    EXPECT_FALSE(button(form, "RzBitBtnBack")->isEnabled());
    EXPECT_TRUE(button(form, "RzBitBtnNext")->isEnabled());
    EXPECT_TRUE(button(form, "RzBitBtnNext")->isDefault());
    EXPECT_FALSE(button(form, "RzBitBtnFinish")->isEnabled());
    EXPECT_EQ(button(form, "RzBitBtnCancel")->text(), "&Cancel");
    EXPECT_FALSE(form.wizardFinished);
    auto* gender = form.findChild<QComboBox*>("ComboBoxOwnerGender");
    EXPECT_FALSE(gender->isEditable());
    EXPECT_EQ(gender->currentText(), "Male");
    // The gender combo offers exactly two fixed choices and starts on "Male". The Finish test
    // picks index 1 and expects "Female" in the written file.
    EXPECT_EQ(gender->count(), 2);
    EXPECT_EQ(form.findChild<TWizardListBox*>("ListBoxQuestionsQuestions")->DragCursor, kCursorDelete);
    EXPECT_EQ(tool(form, "RzToolbarButtonFoldersCoreFiles")->toolTip(), "Select Directory");
    EXPECT_EQ(tool(form, "RzToolbarButtonFoldersSystemFiles")->statusTip(),
              "Select the base Directory for the Questionnaire Sysem files");
    EXPECT_EQ(tool(form, "RzToolbarButtonQuestionsDeleteAll")->toolTip(),
              "Remove all the Questions from the Questions List");
}

TEST_F(Wizard, NamingPageChecksTheName)
{
    // An existing "Taken.VL" in the questionnaires folder is enough for the name "Taken" to count
    // as taken; what the file holds does not matter to this check.
    ASSERT_TRUE(vltest::writeFile(globalSettings.folderQuestionnaires + "/Taken.VL", "[VELORA]\r\n"));
    struct Case
    {
        QString name;
        QString message; // empty: the page passes
    };
    // One name per refusal (empty, a forbidden character, an existing questionnaire) and one that
    // passes. The existing-file message quotes the full path of the .VL file.
    const Case cases[] = {
        {"", "Please enter a valid name for the Questionnaire!"},
        {"Survey_2", "Please do not include '.', '/', '\\', '_', '>', or '<' characters,\n"
                     "as this field will yield a file name!"},
        {"Taken", "The Questionnaire '" + globalSettings.folderQuestionnaires +
                      "/Taken.VL' already exists!\nPlease choose another name for the Questionnaire."},
        {"My Survey", ""},
    };
    for (const Case& c : cases) {
        // A fresh form for each case, so a page reached in an earlier case does not carry over.
        TformVLwizard form(context, nullptr);
        form.show();
        boxes.clearRecord();
        edit(form, "EditNamingQuestionnaireName")->setText(c.name);
        button(form, "RzBitBtnNext")->click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(form.currentPage(), 1) << c.name.toStdString();
            EXPECT_TRUE(messageTexts().isEmpty());
            EXPECT_EQ(form.focusWidget(), form.findChild<TWizardMemo*>("MemoContextContext"));
        } else {
            EXPECT_EQ(form.currentPage(), 0) << c.name.toStdString();
            EXPECT_EQ(messageTexts(), QStringList{c.message});
            EXPECT_EQ(boxes.messages().at(0).caption, "Velora Error");
            EXPECT_EQ(form.focusWidget(), edit(form, "EditNamingQuestionnaireName"));
        }
    }
}

// A name typed with an outer blank would make "survey .VL" whose name and proposed folders the
// questionnaire file gives back as survey's: opening it would open survey's tables.
TEST_F(Wizard, ANameThatWouldAliasAnotherQuestionnaireIsRefusedOnTheNamingPage)
{
    const QString outer =
        "Please do not begin or end the name with a blank,\nas this field will yield a file name!";
    const QString shorter = "Please enter a shorter name,\nas this field will yield a file name!";
    struct Case
    {
        QString typed;
        QString message; // empty: the page passes
    };
    // A name that is blank or only spaces gets the empty-name message, not the outer-blank one.
    // The two long names are 250 ASCII characters and 200 characters that each take two bytes in
    // UTF-8, and both are refused as too long.
    const Case cases[] = {
        {"survey ", outer},
        {" survey", outer},
        {" ", "Please enter a valid name for the Questionnaire!"},
        {"   ", "Please enter a valid name for the Questionnaire!"},
        {QString(250, QLatin1Char('a')), shorter},
        {QString(200, QChar(0x00e9)), shorter},
        {"survey", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TformVLwizard form(context, nullptr);
        form.show();
        boxes.clearRecord();
        const QStringList before = listing();
        QLineEdit* name = edit(form, "EditNamingQuestionnaireName");
        // The name is typed key by key rather than set, and the assertion confirms that every
        // character, including non-ASCII ones, reached the edit.
        typeText(name, c.typed);
        ASSERT_EQ(name->text(), c.typed);
        // The proposed folders follow the name as typed, blanks included.
        EXPECT_TRUE(edit(form, "EditFoldersCoreFiles")->text().endsWith("/questionnaires/" + c.typed));
        button(form, "RzBitBtnNext")->click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(form.currentPage(), 1);
            EXPECT_TRUE(messageTexts().isEmpty());
        } else {
            EXPECT_EQ(form.currentPage(), 0);
            EXPECT_EQ(messageTexts(), QStringList{c.message});
            EXPECT_EQ(form.focusWidget(), name);
        }
        // Whether the name passes or is refused, checking it creates no file or folder under the
        // test folder or the data folder.
        EXPECT_EQ(listing(), before);
    }
}

// A name that reaches Finish without its page (changed behind the page's back) is checked again
// there, before anything is created.
TEST_F(Wizard, FinishRefusesANameThatWouldAliasAnotherQuestionnaire)
{
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6, "survey");
    // One chosen question is added, so Finish does not stop on the missing-questions question
    // before the name is checked again.
    form.findChild<TQuestionChooser*>("QuestionChooser")->appendChosen({"Q1", "?", "", "C", ""});
    edit(form, "EditNamingQuestionnaireName")->setText("survey ");
    // Folders for the changed name are made beforehand, so that the name check is the only reason
    // Finish can refuse.
    setFolders(form, tmp.filePath("q/survey "));
    boxes.clearRecord();
    const QStringList before = listing();
    button(form, "RzBitBtnFinish")->click();
    EXPECT_EQ(
        messageTexts(),
        QStringList{
            "Please do not begin or end the name with a blank,\nas this field will yield a file name!"});
    EXPECT_EQ(listing(), before);
    EXPECT_FALSE(form.wizardFinished);
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    // Marked as finished so that the form's close at the end of the test does not ask the exit
    // question.
    form.wizardFinished = true;
}

// A folder typed with an outer blank is read back without it: "q/survey " becomes "q/survey",
// the folder of another questionnaire. It is refused before any folder is offered or made.
TEST_F(Wizard, AFolderTypedWithAnOuterBlankIsRefusedBeforeAnythingIsMade)
{
    const char* const folders[] = {"EditFoldersCoreFiles", "EditFoldersSystemFiles",
                                   "EditFoldersSessionsBase"};
    for (const char* folder : folders) {
        // Each of the three folder edits is tried with the blank at the start and at the end, six
        // forms in all.
        for (const bool leading : {false, true}) {
            SCOPED_TRACE(std::string(folder) + (leading ? " leading" : " trailing"));
            TformVLwizard form(context, nullptr);
            form.show();
            walkTo(form, 5);
            QLineEdit* typedInto = edit(form, folder);
            const QString text = typedInto->text();
            typedInto->setFocus();
            // Home or End moves the cursor, so the typed space lands before or after the proposed
            // folder text. The assertion checks that the blank is really there.
            QTest::keyClick(typedInto, leading ? Qt::Key_Home : Qt::Key_End);
            QTest::keyClick(typedInto, Qt::Key_Space);
            ASSERT_EQ(typedInto->text(), leading ? " " + text : text + " ");
            boxes.clearRecord();
            const QStringList before = listing();
            button(form, "RzBitBtnNext")->click();
            EXPECT_EQ(
                messageTexts(),
                QStringList{"The folder '" + typedInto->text() +
                            "' would be read back as another folder!\nPlease do not begin or end it with a "
                            "blank, enclose it in quotes or make it longer than 2047 characters."});
            EXPECT_EQ(form.currentPage(), 5);
            EXPECT_EQ(form.focusWidget(), typedInto);
            // The refusal comes before any create-folder question, so nothing is made or offered.
            EXPECT_EQ(listing(), before);
            form.wizardFinished = true;
        }
    }
}

TEST_F(Wizard, OwnerPageNeedsFirstAndLastName)
{
    struct Case
    {
        QString first;
        QString last;
        QString message;
        const char* focus;
    };
    // Focus goes to the first field at fault, the first name before the last name when both are
    // empty. When the page passes, focus moves to the host page's first field.
    const Case cases[] = {
        {"", "", "Please enter your first name!", "EditOwnerFirstName"},
        {"", "Smith", "Please enter your first name!", "EditOwnerFirstName"},
        {"Ann", "", "Please enter your last name!", "EditOwnerLastName"},
        {"Ann", "Smith", "", "EditHostBaseOrganization"},
    };
    for (const Case& c : cases) {
        TformVLwizard form(context, nullptr);
        form.show();
        // The walk passes the owner page with valid names; the case's values are set only after
        // arriving there.
        walkTo(form, 3);
        boxes.clearRecord();
        edit(form, "EditOwnerFirstName")->setText(c.first);
        edit(form, "EditOwnerLastName")->setText(c.last);
        button(form, "RzBitBtnNext")->click();
        EXPECT_EQ(form.currentPage(), c.message.isEmpty() ? 4 : 3);
        EXPECT_EQ(messageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(form.focusWidget()->objectName(), c.focus);
    }
}

TEST_F(Wizard, FoldersPageOffersToCreateMissingFoldersOneLevelDeep)
{
    // "taken" already holds a questionnaire.cds, so choosing it as the core folder is refused
    // without a creation question.
    const QString base = tmp.filePath("f");
    QDir().mkpath(base);
    QDir().mkpath(base + "/taken");
    ASSERT_TRUE(vltest::writeFile(base + "/taken/questionnaire.cds", "x"));
    struct Case
    {
        const char* label;
        QString core;
        QList<vl::MessageButton> answers;
        QStringList messages;
        bool passes;
        QStringList created;
    };
    // Answers are queued in order for the "Folder does not exist" questions. "declined" refuses
    // the first one. "parent missing" agrees, but the folder sits under a missing "none", so
    // creating it fails. "all three created" is asked once for each folder. An empty core is
    // refused without any question.
    const Case cases[] = {
        {"declined",
         base + "/new1",
         {vl::No},
         {"Create " + base + "/new1?", "Please enter a valid directory name!"},
         false,
         {}},
        {"parent missing",
         base + "/none/new2",
         {vl::Yes},
         {"Create " + base + "/none/new2?", "The folder cannot be created!"},
         false,
         {}},
        {"all three created",
         base + "/new3",
         {vl::Yes, vl::Yes, vl::Yes},
         {"Create " + base + "/new3?", "Create " + base + "/new3/System?",
          "Create " + base + "/new3/Sessions?"},
         true,
         {base + "/new3", base + "/new3/System", base + "/new3/Sessions"}},
        {"holds a questionnaire",
         base + "/taken",
         {},
         {"The folder '" + base +
          "/taken' already holds a Questionnaire!\n"
          "Please choose another folder for the core files."},
         false,
         {}},
        {"empty", "", {}, {"Please enter a valid directory name!"}, false, {}},
    };
    for (const Case& c : cases) {
        TformVLwizard form(context, nullptr);
        form.show();
        walkTo(form, 5);
        boxes.clearRecord();
        edit(form, "EditFoldersCoreFiles")->setText(c.core);
        edit(form, "EditFoldersSystemFiles")->setText(c.core + "/System");
        edit(form, "EditFoldersSessionsBase")->setText(c.core + "/Sessions");
        for (vl::MessageButton answer : c.answers)
            boxes.answerMessage(answer);
        button(form, "RzBitBtnNext")->click();
        EXPECT_EQ(messageTexts(), c.messages) << c.label;
        EXPECT_EQ(form.currentPage(), c.passes ? 6 : 5) << c.label;
        // Only the cases with queued answers showed a creation question first, so its caption and
        // default button are checked only for them.
        if (!c.answers.isEmpty()) {
            EXPECT_EQ(boxes.messages().at(0).caption, "Folder does not exist");
            EXPECT_EQ(boxes.messages().at(0).defaultButton, vl::Yes);
        }
        if (!c.passes) {
            EXPECT_EQ(form.focusWidget(), edit(form, "EditFoldersCoreFiles")) << c.label;
        }
        for (const QString& folder : c.created)
            EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_TRUE(boxes.allAnswersUsed());
    }
    // A declined or failed creation leaves no folder behind; not even the missing parent "none" is
    // made.
    EXPECT_FALSE(QFileInfo::exists(base + "/new1"));
    EXPECT_FALSE(QFileInfo::exists(base + "/none"));
}

TEST_F(Wizard, BackNeverChecksAndTheButtonsFollowThePage)
{
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6);
    // On the last page Next is disabled and Finish takes over as the default button, so Enter
    // finishes.
    EXPECT_FALSE(button(form, "RzBitBtnNext")->isEnabled());
    EXPECT_FALSE(button(form, "RzBitBtnNext")->isDefault());
    EXPECT_TRUE(button(form, "RzBitBtnFinish")->isEnabled());
    EXPECT_TRUE(button(form, "RzBitBtnFinish")->isDefault());
    EXPECT_TRUE(button(form, "RzBitBtnBack")->isEnabled());

    // The first name is cleared. Going back past the owner page brings no message, which shows
    // that Back runs no page check.
    edit(form, "EditOwnerFirstName")->clear();
    const char* focus[] = {"EditNamingQuestionnaireName", "MemoContextContext",       "MemoGoalGoal",
                           "EditOwnerFirstName",          "EditHostBaseOrganization", "EditFoldersCoreFiles"};
    // Each Back lands on the page before, with focus on that page's first field. Back is disabled
    // only on page 0, and Finish is off on every page but the last.
    for (int page = 5; page >= 0; --page) {
        button(form, "RzBitBtnBack")->click();
        EXPECT_EQ(form.currentPage(), page);
        EXPECT_EQ(form.focusWidget()->objectName(), focus[page]);
        EXPECT_EQ(button(form, "RzBitBtnBack")->isEnabled(), page > 0);
        EXPECT_TRUE(button(form, "RzBitBtnNext")->isDefault());
        EXPECT_FALSE(button(form, "RzBitBtnFinish")->isEnabled());
    }
    // NavigateButtons(1) on the first page leaves the wizard there and shows no message.
    form.NavigateButtons(1);
    EXPECT_EQ(form.currentPage(), 0);
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(Wizard, TheNameFillsTheFoldersAndOverwritesEditedOnes)
{
    TformVLwizard form(context, nullptr);
    // The proposed core folder lies under the data folder's "questionnaires", not under
    // globalSettings.folderQuestionnaires, which the fixture moved into the test folder.
    const QString core = vl::dataFolder() + "/questionnaires/Survey";
    edit(form, "EditNamingQuestionnaireName")->setText("Survey");
    EXPECT_EQ(edit(form, "EditFoldersCoreFiles")->text(), core);
    EXPECT_EQ(edit(form, "EditFoldersSystemFiles")->text(), core + "/System");
    EXPECT_EQ(edit(form, "EditFoldersSessionsBase")->text(), core + "/Sessions");

    edit(form, "EditFoldersCoreFiles")->setText("/somewhere/else");
    // A later name change writes the proposed folders again, replacing a core folder typed by hand
    // in between.
    edit(form, "EditNamingQuestionnaireName")->setText("Survey2");
    EXPECT_EQ(edit(form, "EditFoldersCoreFiles")->text(), vl::dataFolder() + "/questionnaires/Survey2");
}

TEST_F(Wizard, FolderButtonsReplaceTheTextWithTheChosenFolder)
{
    TformVLwizard form(context, nullptr);
    edit(form, "EditFoldersSessionsBase")->setText("/start/here");
    // The queued folder answers the next folder dialog. The dialog is opened with the edit's
    // current text, which shown().back() records.
    boxes.answerFolder(QString("/chosen/sessions"));
    tool(form, "RzToolbarButtonFoldersSessionsBase")->click();
    EXPECT_EQ(boxes.shown().back().text, "/start/here");
    EXPECT_EQ(edit(form, "EditFoldersSessionsBase")->text(), "/chosen/sessions");
    // std::nullopt answers like a cancelled dialog, and the edit keeps its text.
    boxes.answerFolder(std::nullopt);
    tool(form, "RzToolbarButtonFoldersSessionsBase")->click();
    EXPECT_EQ(edit(form, "EditFoldersSessionsBase")->text(), "/chosen/sessions");
}

TEST_F(Wizard, EnterInAMemoGoesToTheNextPageAndCtrlEnterBreaksTheLine)
{
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 1);
    QPlainTextEdit* memo = form.findChild<TWizardMemo*>("MemoContextContext");
    memo->insertPlainText("first");
    // Ctrl+Enter breaks the line inside the memo and stays on the page. A plain Enter moves to the
    // next page and adds no newline.
    press(memo, Qt::Key_Return, Qt::ControlModifier);
    memo->insertPlainText("second");
    EXPECT_EQ(memo->toPlainText(), "first\nsecond");
    EXPECT_EQ(form.currentPage(), 1);
    press(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), "first\nsecond");
    EXPECT_EQ(form.currentPage(), 2);
}

TEST_F(Wizard, QuestionPageListsFilesAndMovesQuestions)
{
    writeLibrary();
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6);
    TQuestionChooser& page = *form.findChild<TQuestionChooser*>("QuestionChooser");
    // Question files are listed by file name in sorted order, and the first one is selected on
    // arrival. The edit below shows the selected name in upper case.
    EXPECT_EQ(items(page.findChild<QListWidget*>("RzFileListBoxQuestionsQuestionFiles")),
              QStringList({"a-basics.cds", "b-more.cds"}));
    EXPECT_EQ(edit(form, "EditQuestionsSelectedQuestionFile")->text(), "A-BASICS.CDS");
    TWizardListBox* contents = list(form, "ListBoxQuestionsSelectedQuestionFileContents");
    TWizardListBox* chosen = list(form, "ListBoxQuestionsQuestions");
    EXPECT_EQ(items(contents), QStringList({"Age", "Name", "Town"}));
    // The questions and answer files follow the sorted contents order (Age, Name, Town), not the
    // order in which the file holds them.
    EXPECT_EQ(page.fileQuestions(), QStringList({"How old?", "Who?", "Where?"}));
    EXPECT_EQ(page.fileAnswerFiles(), QStringList({answers("ages.txt"), "", ""}));

    // Add one moves the selection on, but not past the last item.
    contents->setCurrentRow(1);
    // Adding row 1 (Name) moves the selection to row 2 (Town). Adding Town leaves it on row 2,
    // because there is no row after it.
    tool(form, "RzToolbarButtonQuestionsAddOne")->click();
    EXPECT_EQ(contents->selectedIndex(), 2);
    tool(form, "RzToolbarButtonQuestionsAddOne")->click();
    EXPECT_EQ(contents->selectedIndex(), 2);
    EXPECT_EQ(items(chosen), QStringList({"Name", "Town"}));

    // Another file: its questions replace the contents; the chosen ones stay.
    page.findChild<QListWidget*>("RzFileListBoxQuestionsQuestionFiles")->setCurrentRow(1);
    EXPECT_EQ(edit(form, "EditQuestionsSelectedQuestionFile")->text(), "B-MORE.CDS");
    EXPECT_EQ(items(contents), QStringList({"AGE", "Income"}));
    tool(form, "RzToolbarButtonQuestionsAddAll")->click();
    // Add all appends the whole of the new file after the questions already chosen. The question
    // texts and types stay parallel to the identifiers.
    EXPECT_EQ(items(chosen), QStringList({"Name", "Town", "AGE", "Income"}));
    EXPECT_EQ(form.chosenQuestions(), QStringList({"Who?", "Where?", "Age again?", "How much?"}));
    EXPECT_EQ(form.chosenTypes(), QStringList({"C", "C", "N", "N"}));

    chosen->setCurrentRow(2);
    // Up on row 2 swaps Town and AGE, and the selection follows the moved item to row 1.
    tool(form, "RzToolbarButtonQuestionsUp")->click();
    EXPECT_EQ(items(chosen), QStringList({"Name", "AGE", "Town", "Income"}));
    EXPECT_EQ(form.chosenQuestions(), QStringList({"Who?", "Age again?", "Where?", "How much?"}));
    EXPECT_EQ(chosen->selectedIndex(), 1);
    chosen->setCurrentRow(3);
    // Down on the last row changes nothing. Up on the first row likewise does nothing, and the
    // Down that follows swaps rows 0 and 1.
    tool(form, "RzToolbarButtonQuestionsDown")->click();
    EXPECT_EQ(items(chosen), QStringList({"Name", "AGE", "Town", "Income"}));
    chosen->setCurrentRow(0);
    tool(form, "RzToolbarButtonQuestionsUp")->click();
    tool(form, "RzToolbarButtonQuestionsDown")->click();
    EXPECT_EQ(items(chosen), QStringList({"AGE", "Name", "Town", "Income"}));
    // Descriptions move with their questions; only Name, from a-basics.cds, has one.
    EXPECT_EQ(form.chosenDescriptions(), QStringList({"", "Full name", "", ""}));

    // Removing the last selects the new last; removing another keeps the position.
    chosen->setCurrentRow(3);
    tool(form, "RzToolbarButtonQuestionsDeleteOne")->click();
    EXPECT_EQ(items(chosen), QStringList({"AGE", "Name", "Town"}));
    EXPECT_EQ(chosen->selectedIndex(), 2);
    chosen->setCurrentRow(0);
    tool(form, "RzToolbarButtonQuestionsDeleteOne")->click();
    EXPECT_EQ(items(chosen), QStringList({"Name", "Town"}));
    EXPECT_EQ(form.chosenQuestions(), QStringList({"Who?", "Where?"}));
    EXPECT_EQ(chosen->selectedIndex(), 0);

    tool(form, "RzToolbarButtonQuestionsDeleteAll")->click();
    EXPECT_EQ(chosen->count(), 0);
    EXPECT_TRUE(form.chosenQuestions().isEmpty());
    EXPECT_TRUE(form.chosenAnswerFiles().isEmpty());
    EXPECT_TRUE(messageTexts().isEmpty());

    // The chosen list survives leaving the page; coming back re-reads the folder.
    chosen->clear();
    tool(form, "RzToolbarButtonQuestionsAddAll")->click();
    button(form, "RzBitBtnBack")->click();
    // The new file sorts first, so on return it is listed first and selected, and its single
    // question Zip fills the contents.
    writeQuestions(questions("0-first.cds"), {{"Zip", "Code?", "", "C", ""}});
    button(form, "RzBitBtnNext")->click();
    EXPECT_EQ(items(page.findChild<QListWidget*>("RzFileListBoxQuestionsQuestionFiles")),
              QStringList({"0-first.cds", "a-basics.cds", "b-more.cds"}));
    EXPECT_EQ(items(contents), QStringList({"Zip"}));
    EXPECT_EQ(items(chosen), QStringList({"AGE", "Income"}));
}

TEST_F(Wizard, AnIdentifierAlreadyChosenIsRefusedWhateverItsCase)
{
    writeLibrary();
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6);
    TWizardListBox* contents = list(form, "ListBoxQuestionsSelectedQuestionFileContents");
    TWizardListBox* chosen = list(form, "ListBoxQuestionsQuestions");
    contents->setCurrentRow(0);
    // Age is added, and row 0 is selected again to add it a second time. The second add is refused
    // with a message naming the identifier.
    tool(form, "RzToolbarButtonQuestionsAddOne")->click();
    contents->setCurrentRow(0);
    tool(form, "RzToolbarButtonQuestionsAddOne")->click();
    EXPECT_EQ(messageTexts(), QStringList{"The Question 'Age' is already part of this Questionnaire!"});
    EXPECT_EQ(items(chosen), QStringList{"Age"});
    // A refused add leaves the contents selection where it was, on row 0.
    EXPECT_EQ(contents->selectedIndex(), 0);

    boxes.clearRecord();
    form.findChild<TQuestionChooser*>("QuestionChooser")
        ->findChild<QListWidget*>("RzFileListBoxQuestionsQuestionFiles")
        ->setCurrentRow(1);
    // Add all from b-more.cds adds Income but refuses AGE, because identifiers compare without
    // case against the chosen "Age". The refusal message quotes the identifier as the file spells
    // it.
    tool(form, "RzToolbarButtonQuestionsAddAll")->click();
    EXPECT_EQ(items(chosen), QStringList({"Age", "Income"}));
    EXPECT_EQ(form.chosenQuestions(), QStringList({"How old?", "How much?"}));
    EXPECT_EQ(messageTexts(), QStringList{"The Question 'AGE' is already part of this Questionnaire!"});
}

TEST_F(Wizard, WithoutASelectedFileTheContentsAreEmptied)
{
    writeLibrary();
    const QString empty = tmp.filePath("empty");
    QDir().mkpath(empty);
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6);
    TWizardListBox* contents = list(form, "ListBoxQuestionsSelectedQuestionFileContents");
    ASSERT_EQ(contents->count(), 3);
    // The queued folder answers the change-directory dialog. The empty folder then gives no files,
    // no selected file and empty contents.
    boxes.answerFolder(empty);
    form.findChild<QAction*>("menuitemChangeQuestionFileDirectory")->trigger();
    EXPECT_EQ(form.findChild<TQuestionChooser*>("QuestionChooser")->questionFolder(), empty);
    EXPECT_EQ(form.findChild<TQuestionChooser*>("QuestionChooser")
                  ->findChild<QListWidget*>("RzFileListBoxQuestionsQuestionFiles")
                  ->count(),
              0);
    EXPECT_EQ(contents->count(), 0);
    EXPECT_TRUE(form.findChild<TQuestionChooser*>("QuestionChooser")->fileQuestions().isEmpty());
    // With no file selected, the selected-file edit shows "*.*".
    EXPECT_EQ(edit(form, "EditQuestionsSelectedQuestionFile")->text(), "*.*");
    // Add all with empty contents chooses nothing and shows no message.
    tool(form, "RzToolbarButtonQuestionsAddAll")->click();
    EXPECT_EQ(form.findChild<TWizardListBox*>("ListBoxQuestionsQuestions")->count(), 0);
}

TEST_F(Wizard, AFileThatIsNoQuestionFileCannotBeOpened)
{
    writeLibrary();
    ASSERT_TRUE(vltest::writeFile(questions("c-notes.txt"), "not a table"));
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6);
    // c-notes.txt sorts after the two question files, so row 2 selects it. Opening it fails with a
    // message.
    form.findChild<TQuestionChooser*>("QuestionChooser")
        ->findChild<QListWidget*>("RzFileListBoxQuestionsQuestionFiles")
        ->setCurrentRow(2);
    EXPECT_EQ(messageTexts(), QStringList{"The selected Question File cannot be opened!"});
    EXPECT_EQ(list(form, "ListBoxQuestionsSelectedQuestionFileContents")->count(), 0);
    // The failed open leaves the wizard's question table closed and with no file name, so no
    // earlier file stays loaded behind empty contents.
    EXPECT_FALSE(data.cdsTableQuestionsWIZ->isActive());
    EXPECT_TRUE(data.cdsTableQuestionsWIZ->fileName().isEmpty());
}

TEST_F(Wizard, DroppingOnAListAddsOrRemovesTheSelectedQuestion)
{
    writeLibrary();
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6);
    TWizardListBox* contents = list(form, "ListBoxQuestionsSelectedQuestionFileContents");
    TWizardListBox* chosen = list(form, "ListBoxQuestionsQuestions");

    contents->setCurrentRow(2);
    // A drop on the chosen list adds the contents' selected question. The source named in the drag
    // only needs to be one of the two wizard lists.
    EXPECT_TRUE(drop(chosen, contents->objectName()));
    EXPECT_EQ(items(chosen), QStringList{"Town"});
    contents->setCurrentRow(0);
    EXPECT_TRUE(drop(chosen, chosen->objectName())); // whichever list the drag began in
    EXPECT_EQ(items(chosen), QStringList({"Town", "Age"}));
    EXPECT_EQ(form.chosenQuestions(), QStringList({"Where?", "How old?"}));

    // A drop on the contents list removes the selected chosen question, wherever it came from.
    chosen->setCurrentRow(0);
    // The drop is named as coming from the contents list itself, yet it still removes the chosen
    // list's selected question. The contents list is unchanged.
    EXPECT_TRUE(drop(contents, contents->objectName()));
    EXPECT_EQ(items(chosen), QStringList{"Age"});
    EXPECT_EQ(form.chosenQuestions(), QStringList{"How old?"});
    EXPECT_EQ(items(contents), QStringList({"Age", "Name", "Town"}));

    // Anything else is refused.
    EXPECT_FALSE(drop(chosen, "SomeOtherList"));
    EXPECT_FALSE(drop(chosen, contents->objectName(), "text/plain"));
    EXPECT_EQ(items(chosen), QStringList{"Age"});
}

TEST_F(Wizard, QuestionPropertiesAndAnswerFiles)
{
    writeLibrary();
    ASSERT_TRUE(vltest::writeFile(answers("ages.txt"), "1\r\n2\r\n"));
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6);
    TWizardListBox* contents = list(form, "ListBoxQuestionsSelectedQuestionFileContents");
    contents->setCurrentRow(0);
    // Properties of the contents' selected question are shown as an information box with only OK
    // and no beep. Its text is built by QuestionPropertiesText from the question's five fields.
    form.findChild<QAction*>("menuitemShowRelatedQuestionProperties")->trigger();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].caption, "Related Question Properties");
    EXPECT_EQ(boxes.messages()[0].icon, vl::MessageIcon::Information);
    EXPECT_EQ(boxes.messages()[0].buttons, vl::Ok);
    EXPECT_FALSE(boxes.messages()[0].beep);
    EXPECT_EQ(boxes.messages()[0].text,
              QuestionPropertiesText({"Age", "How old?", "In years", "N", answers("ages.txt")}));

    // Age has an answer file that exists, so opening it shows the answer-file dialog modally.
    form.findChild<QAction*>("menuitemOpenRelatedAnswerFile")->trigger();
    EXPECT_EQ(modalNames, QStringList{"formMaintainAnswerFiles"});

    tool(form, "RzToolbarButtonQuestionsAddAll")->click();
    boxes.clearRecord();
    form.findChild<TWizardListBox*>("ListBoxQuestionsQuestions")->setCurrentRow(1);
    // After Add all, row 1 of the chosen list is Name, which has no answer file. Age's answer file
    // is then deleted, so opening it from row 0 reports that it cannot be found, and no second
    // dialog opens.
    form.findChild<QAction*>("PopupMenuItemOpenrelatedAnswerFile")->trigger();
    QFile::remove(answers("ages.txt"));
    form.findChild<TWizardListBox*>("ListBoxQuestionsQuestions")->setCurrentRow(0);
    form.findChild<QAction*>("PopupMenuItemOpenrelatedAnswerFile")->trigger();
    form.findChild<QAction*>("PopupMenuItemShowRelatedQuestion")->trigger();
    EXPECT_EQ(
        messageTexts(),
        QStringList({"No Answer File defined with this Question!", "The related Answer File cannot be found!",
                     QuestionPropertiesText({"Age", "How old?", "In years", "N", answers("ages.txt")})}));
    EXPECT_EQ(modalNames.size(), 1);
}

TEST_F(Wizard, OpeningAFileAtTheCursorKeepsItSelectedAndReloadsIt)
{
    writeLibrary();
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6);
    form.findChild<TQuestionChooser*>("QuestionChooser")
        ->findChild<QListWidget*>("RzFileListBoxQuestionsQuestionFiles")
        ->setCurrentRow(1);
    // This step runs while the question dialog is shown. It checks that the dialog has the
    // selected file open, appends a record to it, and then rejects the dialog.
    modalSteps.push_back([this](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "formMaintainQuestions");
        EXPECT_EQ(data.cdsTableQuestions->fileName(), questions("b-more.cds"));
        {
            // The QuietNewRecords guard lasts only for the append, ending before the dialog is
            // rejected.
            const TdataMain::QuietNewRecords quiet(data);
            data.cdsTableQuestions->appendRecord({"Extra", "More?", "", "C", ""});
        }
        dialog.reject();
    });
    form.findChild<QAction*>("menuitemOpenFileAtCursor")->trigger();
    EXPECT_EQ(modalNames, QStringList{"formMaintainQuestions"});
    // After the dialog closes, the same file stays selected, and the contents are read again, now
    // with Extra sorted between AGE and Income.
    EXPECT_EQ(form.findChild<TQuestionChooser*>("QuestionChooser")
                  ->findChild<QListWidget*>("RzFileListBoxQuestionsQuestionFiles")
                  ->currentRow(),
              1);
    EXPECT_EQ(items(list(form, "ListBoxQuestionsSelectedQuestionFileContents")),
              QStringList({"AGE", "Extra", "Income"}));
}

TEST_F(Wizard, TheQuestionFilesHeadingOpensTheQuestionDialogAndRereadsTheFolder)
{
    writeLibrary();
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6);
    form.findChild<TQuestionChooser*>("QuestionChooser")
        ->findChild<QListWidget*>("RzFileListBoxQuestionsQuestionFiles")
        ->setCurrentRow(1);
    modalSteps.push_back([this](QDialog& dialog) {
        // A click on the heading opens the question dialog with no file open. The step writes a
        // new file while the dialog is up.
        EXPECT_FALSE(static_cast<TformMaintainQuestions&>(dialog).fileOpen);
        writeQuestions(questions("0-new.cds"), {{"New", "Fresh?", "", "C", ""}});
    });
    QLabel* heading = form.findChild<QLabel*>("StaticTextQuestionsQuestionFiles");
    EXPECT_EQ(heading->toolTip(), "Click here to create a new Question File");
    // Press and release are sent straight to the label at the same point, as a click.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), heading->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), heading->mapToGlobal(QPointF(2, 2)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(heading, &press);
    QApplication::sendEvent(heading, &release);
    EXPECT_EQ(modalNames, QStringList{"formMaintainQuestions"});
    // After the dialog the folder is read again. The new file sorts first and is selected, so its
    // question fills the contents.
    EXPECT_EQ(form.findChild<TQuestionChooser*>("QuestionChooser")
                  ->findChild<QListWidget*>("RzFileListBoxQuestionsQuestionFiles")
                  ->currentRow(),
              0);
    EXPECT_EQ(edit(form, "EditQuestionsSelectedQuestionFile")->text(), "0-NEW.CDS");
    EXPECT_EQ(items(list(form, "ListBoxQuestionsSelectedQuestionFileContents")), QStringList{"New"});
}

TEST_F(Wizard, FinishWritesTheQuestionnaireAndOpensIt)
{
    writeLibrary();
    TformVLwizard form(context, nullptr);
    form.show();
    edit(form, "EditNamingQuestionnaireName")->setText("Survey");
    form.findChild<TWizardMemo*>("MemoContextContext")->setPlainText("Context line 1\nline 2");
    form.findChild<TWizardMemo*>("MemoGoalGoal")->setPlainText("Goal\n");
    const char* owner[] = {"EditOwnerFirstName", "EditOwnerMiddleInitial", "EditOwnerLastName"};
    const char* ownerRest[] = {"EditOwnerAddress", "EditOwnerZipCode",       "EditOwnerTown",
                               "EditOwnerCountry", "EditOwnerTelephone",     "EditOwnerMobile",
                               "EditOwnerFax",     "EditOwnerEmailAddress1", "EditOwnerEmailAddress2",
                               "EditOwnerWebSite"};
    const char* host[] = {"EditHostBaseOrganization", "EditHostSettledIn", "EditHostTelephone",
                          "EditHostMobile",           "EditHostFax",       "EditHostEmailAddress1",
                          "EditHostEmailAddress2",    "EditHostWebSite"};
    // mid(9) drops "EditOwner" and mid(8) drops "EditHost", so each field holds its own name, such
    // as "FirstName" or "BaseOrganization", and the expected file below can be checked key by key.
    for (const char* name : owner)
        edit(form, name)->setText(QString::fromLatin1(name).mid(9));
    for (const char* name : ownerRest)
        edit(form, name)->setText(QString::fromLatin1(name).mid(9));
    for (const char* name : host)
        edit(form, name)->setText(QString::fromLatin1(name).mid(8));
    // Index 1 is written as "gender=Female" and comes back to the window as gender 1.
    form.findChild<QComboBox*>("ComboBoxOwnerGender")->setCurrentIndex(1);
    const QString core = tmp.filePath("q/Survey");
    setFolders(form, core);
    // Six Next presses go from page 0 to page 6, so each page's check runs on the data filled in
    // above.
    for (int i = 0; i < 6; ++i)
        button(form, "RzBitBtnNext")->click();
    ASSERT_EQ(form.currentPage(), 6);
    // Town (row 2) is added before Age (row 0). The questionnaire table below keeps this chosen
    // order, not the sorted order.
    list(form, "ListBoxQuestionsSelectedQuestionFileContents")->setCurrentRow(2);
    tool(form, "RzToolbarButtonQuestionsAddOne")->click();
    list(form, "ListBoxQuestionsSelectedQuestionFileContents")->setCurrentRow(0);
    tool(form, "RzToolbarButtonQuestionsAddOne")->click();

    button(form, "RzBitBtnFinish")->click();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('|').toStdString();
    EXPECT_TRUE(form.wizardFinished);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);

    const QString vlPath = globalSettings.folderQuestionnaires + "/Survey.VL";
    const QString system = core + "/System";
    // The questionnaire file goes to the questionnaires folder, not to the core folder. It uses
    // CRLF line ends, and the context and goal paths point into the System folder.
    const QString expected =
        "[VELORA]\r\nID=" + vl::fileIdentification() +
        "\r\n[naming]\r\nquestionnaireName=Survey\r\n[context]\r\ncontextFile=" + system +
        "/context.vls\r\n[goal]\r\ngoalFile=" + system +
        "/goal.vls\r\n[owner]\r\nfirstName=FirstName\r\nmiddleInitial=MiddleInitial\r\nlastName=LastName\r\n"
        "gender=Female\r\naddress=Address\r\nzipCode=ZipCode\r\ntown=Town\r\ncountry=Country\r\n"
        "telephone=Telephone\r\nmobile=Mobile\r\nfax=Fax\r\nemailAddress1=EmailAddress1\r\n"
        "emailAddress2=EmailAddress2\r\nwebSite=WebSite\r\n[host]\r\nbaseOrganization=BaseOrganization\r\n"
        "settledIn=SettledIn\r\ntelephone=Telephone\r\nmobile=Mobile\r\nfax=Fax\r\nemailAddress1="
        "EmailAddress1\r\n"
        "emailAddress2=EmailAddress2\r\nwebSite=WebSite\r\n[folders]\r\nfolderCoreFiles=" +
        core + "\r\nfolderSystemFiles=" + system + "\r\nfolderSessionsBase=" + core + "/Sessions\r\n";
    EXPECT_EQ(QString::fromUtf8(vltest::readFile(vlPath)), expected);
    // Newlines in the memos are written as CRLF, with no newline added to the context and the
    // goal's trailing one kept.
    EXPECT_EQ(vltest::readFile(system + "/context.vls"), QByteArray("Context line 1\r\nline 2"));
    EXPECT_EQ(vltest::readFile(system + "/goal.vls"), QByteArray("Goal\r\n"));

    // Opened through the model, shown through the window's interface.
    ASSERT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(currentQuestionnaire.GetData().questionnaireFilePath, vlPath);
    EXPECT_TRUE(ui.active);
    EXPECT_EQ(ui.title, "Velora - 'Survey'");
    EXPECT_EQ(ui.context, "Context line 1\nline 2");
    // The window receives what the model read back from the new file: the context text, gender
    // index 1, and the contacts starting with the first name.
    EXPECT_EQ(ui.gender, 1);
    EXPECT_EQ(ui.contacts.value(0), "FirstName");

    vl::ClientDataSet& table = *data.cdsTableQuestionnaire;
    ASSERT_TRUE(table.isActive());
    // The question table is questionnaire.cds in the core folder, with one record per chosen
    // question.
    EXPECT_EQ(table.fileName(), core + "/questionnaire.cds");
    ASSERT_EQ(table.recordCount(), 2);
    table.first();
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionIndicator->asString(), "Town");
    EXPECT_EQ(data.cdsTableQuestionnaireQuestion->asString(), "Where?");
    table.next();
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionIndicator->asString(), "Age");
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionDescription->asString(), "In years");
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionType->asString(), "N");
    EXPECT_EQ(data.cdsTableQuestionnaireAnswerFile->asString(), answers("ages.txt"));
}

// Each question the Finish appended told the main window's questions grid, which refreshed (and
// sized its row header) once for every question.
TEST_F(Wizard, FinishRefreshedTheBoundQuestionsGridOnceForEveryQuestion)
{
    // Bound as the main window binds its questions grid.
    vl::DbGrid grid;
    // The grid is bound to the same data source as the questionnaire table that Finish fills, so
    // every change to that table reaches the grid's model.
    grid.setDataSource(data.datasourceQuestionnaire);
    grid.show();
    int resets = 0;
    int inserts = 0;
    // Full resets and row insertions are counted separately, to tell a reset of the whole model
    // from one notice per appended row.
    QObject::connect(grid.model(), &QAbstractItemModel::modelReset, &grid, [&] { ++resets; });
    QObject::connect(grid.model(), &QAbstractItemModel::rowsInserted, &grid, [&] { ++inserts; });

    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6);
    constexpr int Questions = 300;
    for (int i = 0; i < Questions; ++i)
        form.findChild<TQuestionChooser*>("QuestionChooser")
            ->appendChosen({QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0')), "?", "", "C", ""});
    button(form, "RzBitBtnFinish")->click();
    ASSERT_TRUE(form.wizardFinished) << messageTexts().join('|').toStdString();

    // One refresh for the table made, one for the questionnaire opened on it.
    EXPECT_LE(resets + inserts, 2);
    // No row insertions reach the grid at all; the 300 rows appear through resets only.
    EXPECT_EQ(inserts, 0);
    ASSERT_EQ(grid.model()->rowCount(), Questions);
    const int column = grid.dataSetModel()->columnOf("QuestionIndicator");
    EXPECT_EQ(grid.model()->index(0, column).data().toString(), "Q000");
    EXPECT_EQ(grid.model()->index(Questions - 1, column).data().toString(), "Q299");
}

TEST_F(Wizard, FinishRefusesToWriteOverAnExistingQuestionnaire)
{
    struct Case
    {
        const char* label;
        bool vlFile;
    };
    // In the first case the questionnaire file appears; in the second the question table in the
    // core folder appears. Both are written after the pages passed their checks.
    for (const Case& c : {Case{"questionnaire file", true}, Case{"question table", false}}) {
        TformVLwizard form(context, nullptr);
        form.show();
        const QString name = c.vlFile ? "One" : "Two";
        walkTo(form, 6, name);
        // No question was chosen, so Finish first asks about the placeholder. Yes lets it go on to
        // the existing-file check, which gives the second message.
        boxes.answerMessage(vl::Yes); // the placeholder question
        // Another questionnaire appeared after the pages were checked.
        const QString vlPath = globalSettings.folderQuestionnaires + "/" + name + ".VL";
        const QString table = tmp.filePath("q/" + name) + "/questionnaire.cds";
        ASSERT_TRUE(vltest::writeFile(c.vlFile ? vlPath : table, "precious"));
        button(form, "RzBitBtnFinish")->click();
        const QStringList texts = messageTexts();
        ASSERT_EQ(texts.size(), 2) << c.label;
        EXPECT_EQ(texts[1], c.vlFile ? NameFaultMessage(NameFault::QuestionnaireExists, name,
                                                        globalSettings.folderQuestionnaires)
                                     : CoreFolderTakenMessage(tmp.filePath("q/" + name)))
            << c.label;
        // The file that appeared keeps its contents, and the other file is not created, so a
        // refused Finish writes neither.
        EXPECT_EQ(vltest::readFile(c.vlFile ? vlPath : table), QByteArray("precious"));
        EXPECT_FALSE(QFile::exists(c.vlFile ? table : vlPath)) << c.label;
        EXPECT_FALSE(form.wizardFinished);
        EXPECT_FALSE(currentQuestionnaire.IsOpen());
        boxes.clearRecord();
        form.wizardFinished = true; // closes without the exit question
    }
}

TEST_F(Wizard, FinishWithoutQuestionsOffersThePlaceholder)
{
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6);
    // No refuses the placeholder. Finish stops with focus on the empty chosen list and writes
    // nothing.
    boxes.answerMessage(vl::No);
    button(form, "RzBitBtnFinish")->click();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].caption, "Questions missing");
    EXPECT_EQ(boxes.messages()[0].text,
              "You will need to define at least one Question!\nWould you like to enter a general Question?");
    // The question defaults to No, so Enter on it does not add a placeholder.
    EXPECT_EQ(boxes.messages()[0].defaultButton, vl::No);
    EXPECT_EQ(form.focusWidget(), form.findChild<TWizardListBox*>("ListBoxQuestionsQuestions"));
    EXPECT_FALSE(QFile::exists(globalSettings.folderQuestionnaires + "/Survey.VL"));

    boxes.answerMessage(vl::Yes);
    button(form, "RzBitBtnFinish")->click();
    EXPECT_TRUE(form.wizardFinished);
    ASSERT_TRUE(currentQuestionnaire.IsOpen());
    vl::ClientDataSet& table = *data.cdsTableQuestionnaire;
    ASSERT_EQ(table.recordCount(), 1);
    table.first();
    // With Yes, the questionnaire opens with exactly one record, filled from PlaceholderQuestion()
    // and typed "C".
    const TQuestionEntry placeholder = PlaceholderQuestion();
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionIndicator->asString(), placeholder.indicator);
    EXPECT_EQ(data.cdsTableQuestionnaireQuestion->asString(), placeholder.question);
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionDescription->asString(), placeholder.description);
    EXPECT_EQ(data.cdsTableQuestionnaireQuestionType->asString(), "C");
}

TEST_F(Wizard, FinishShowsTheCodeOfAFailedCreationAndStaysOpen)
{
    TformVLwizard form(context, nullptr);
    form.show();
    walkTo(form, 6);
    form.findChild<TQuestionChooser*>("QuestionChooser")->appendChosen({"Q1", "?", "", "C", ""});
    // The questionnaires folder is a file: the questionnaire file cannot be written.
    globalSettings.folderQuestionnaires = tmp.filePath("blocked");
    ASSERT_TRUE(vltest::writeFile(globalSettings.folderQuestionnaires, "x"));
    button(form, "RzBitBtnFinish")->click();
    EXPECT_EQ(messageTexts(), QStringList{"The Questionnaire file cannot be created!"});
    EXPECT_FALSE(form.wizardFinished);
    // The form stays shown and nothing is opened, so the user can change the data and press Finish
    // again.
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    form.wizardFinished = true;
}

TEST_F(Wizard, ClosingAsksUnlessFinished)
{
    TformVLwizard form(context, nullptr);
    form.show();
    edit(form, "EditNamingQuestionnaireName")->setText("Kept");
    // No answers the exit question asked by Cancel, so the wizard stays open with its name kept.
    boxes.answerMessage(vl::No);
    button(form, "RzBitBtnCancel")->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(edit(form, "EditNamingQuestionnaireName")->text(), "Kept");
    // close() asks the same question again. No answer is queued for it, so its default, Yes,
    // closes the form.
    form.close();
    ASSERT_EQ(boxes.messages().size(), 2u);
    EXPECT_EQ(boxes.messages()[0].caption, "Close new Questionnaire Wizard");
    EXPECT_EQ(boxes.messages()[0].text, "Are you sure you want to exit this Wizard?");
    EXPECT_EQ(boxes.messages()[0].defaultButton, vl::Yes);
    // The second question was answered by its default, Yes.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(Wizard, TheActionShowsTheWizardModally)
{
    // Runs while the wizard is shown modally and checks that no override cursor is active at that
    // moment.
    modalSteps.push_back([](QDialog& dialog) {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Create a new Questionnaire");
    });
    actionAppNewQuestionnaireExecute(context, nullptr);
    EXPECT_EQ(modalNames, QStringList{"formVLwizard"});
    // The override cursor is also absent after the modal wizard returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Wizard, FinishPutsTheNewQuestionnaireOnTopOfTheMainWindowsList)
{
    // With the frame window as parent, Finish adds the new questionnaire's path to the frame's
    // most-recently-used list, and the test expects it to be the only entry.
    TformVLwizard form(context, frame.frameWindow());
    form.show();
    walkTo(form, 6);
    form.findChild<TQuestionChooser*>("QuestionChooser")->appendChosen({"Q1", "?", "", "C", ""});
    button(form, "RzBitBtnFinish")->click();
    ASSERT_TRUE(form.wizardFinished);
    EXPECT_EQ(frame.mru, QStringList{globalSettings.folderQuestionnaires + "/Survey.VL"});
    // The questionnaire opened by Finish is discarded before the test ends.
    currentQuestionnaire.Discard();
}

} // namespace
