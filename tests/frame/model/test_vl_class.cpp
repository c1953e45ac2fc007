/*
 * Drives the shared current questionnaire through its whole life against real files in a temporary
 * folder: created from wizard data, opened into the fake window and the two data-module tables,
 * then closed, saved, discarded or deleted. Each test checks both the bytes left on disk and the
 * state of the window and tables, so a change to write order, line endings or key layout shows up
 * here. Failures are checked by the integer code carried by the thrown QuestionnaireError, and by
 * what is still open or on disk afterwards. Tests that need several questionnaires give each its
 * own name and so its own core folder.
 */
#include <QFileInfo>

#include "platform/ini/inifile.h"
#include "platform/system/fileident.h"
#include "tests/frame/model/test_vl_class_fixture.h"

using vltest::readFile;
using vltest::writeFile;

namespace {

// The questionnaire file as it must be written: every section and key in order.
QByteArray expectedQuestionnaireFile(const QStringList& values)
{
    // Each row is a section and key. Rows of one section sit together because the loop below
    // writes a section header only when the name changes. The row position is also the index into
    // values: owner keys take 3 to 16 and host keys 17 to 24, matching the order in which
    // storedValues appends the wizard's contact list.
    const char* layout[][2] = {
        {"naming", "questionnaireName"},
        {"context", "contextFile"},
        {"goal", "goalFile"},
        {"owner", "firstName"},
        {"owner", "middleInitial"},
        {"owner", "lastName"},
        {"owner", "gender"},
        {"owner", "address"},
        {"owner", "zipCode"},
        {"owner", "town"},
        {"owner", "country"},
        {"owner", "telephone"},
        {"owner", "mobile"},
        {"owner", "fax"},
        {"owner", "emailAddress1"},
        {"owner", "emailAddress2"},
        {"owner", "webSite"},
        {"host", "baseOrganization"},
        {"host", "settledIn"},
        {"host", "telephone"},
        {"host", "mobile"},
        {"host", "fax"},
        {"host", "emailAddress1"},
        {"host", "emailAddress2"},
        {"host", "webSite"},
        {"folders", "folderCoreFiles"},
        {"folders", "folderSystemFiles"},
        {"folders", "folderSessionsBase"},
    };
    // The identification section and its ID line come first with CRLF endings, so only a file that
    // starts that way matches byte for byte.
    QByteArray bytes = "[VELORA]\r\nID=" + vl::fileIdentification().toUtf8() + "\r\n";
    // Seeded with the header just written, so the change test below adds a header only for each
    // later section.
    QByteArray section = "VELORA";
    // 28 is the number of layout rows. values.value(i) gives an empty string past the end of the
    // list, so a short list yields empty keys rather than an out-of-range read.
    for (int i = 0; i < 28; ++i) {
        if (section != layout[i][0]) {
            section = layout[i][0];
            bytes += "[" + section + "]\r\n";
        }
        // Every key is written, even an empty one, as the key, an equals sign and CRLF.
        bytes += QByteArray(layout[i][1]) + "=" + values.value(i).toUtf8() + "\r\n";
    }
    return bytes;
}

// Returns the 28 values in layout order: name, then the context and goal text paths under the
// core's System folder, the contacts as given, and the core, System and Sessions folders. For
// example, with core "/t/Survey" the second value is "/t/Survey/System/context.vls".
QStringList storedValues(const QString& name, const QString& core, const QStringList& contacts)
{
    QStringList values{name, core + "/System/context.vls", core + "/System/goal.vls"};
    values << contacts;
    values << core << core + "/System" << core + "/Sessions";
    return values;
}

} // namespace

using QuestionnaireModel = QuestionnaireFixture;

// Creating writes the questionnaire file, both texts and the question table, yet opens nothing.
// The sessions table file is not made, and the questions table is left inactive with no file name.
TEST_F(QuestionnaireModel, CreateFromWizardWritesFileTextsAndQuestionTable)
{
    const QString path = create();
    // The file is named after the questionnaire with a .VL suffix, inside the questionnaires
    // folder that SetUp points into the temporary folder.
    EXPECT_EQ(path, globalSettings.folderQuestionnaires + "/Survey.VL");
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    const TQuestionnaireWizardData w = wizardData();
    EXPECT_EQ(readFile(path), expectedQuestionnaireFile(storedValues("Survey", core(), w.contacts)));
    // The wizard's line break is stored as CRLF in the text file.
    EXPECT_EQ(readFile(system() + "/context.vls"), QByteArray("Why we ask\r\nSecond line"));
    EXPECT_EQ(readFile(system() + "/goal.vls"), QByteArray("What we learn"));
    EXPECT_TRUE(QFileInfo::exists(core() + "/questionnaire.cds"));
    EXPECT_FALSE(QFileInfo::exists(core() + "/sessions.cds"));
    EXPECT_TRUE(dataMain->cdsTableQuestionnaire->fileName().isEmpty());
    EXPECT_FALSE(dataMain->cdsTableQuestionnaire->isActive());
}

TEST_F(QuestionnaireModel, OpenFillsTheWindowAndOpensBothTables)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    ASSERT_TRUE(currentQuestionnaire.IsOpen());
    const TQuestionnaireData& d = currentQuestionnaire.GetData();
    EXPECT_EQ(d.questionnaireName, "Survey");
    EXPECT_EQ(d.owner.lastName, "Smith");
    EXPECT_EQ(d.host.telephone, "777-1");
    EXPECT_EQ(d.owner.telephone, "555-1");
    EXPECT_EQ(d.questionnaireFilePath, path);

    // The memo receives LF line breaks even though the file on disk holds CRLF.
    EXPECT_EQ(window.context, "Why we ask\nSecond line");
    EXPECT_EQ(window.goal, "What we learn");
    EXPECT_EQ(window.gender, 1);
    // The stored gender text becomes a position in the window's gender list, and contactTexts maps
    // it back, so the round trip reproduces the wizard's contacts.
    EXPECT_EQ(window.contactTexts(), wizardData().contacts);
    EXPECT_TRUE(window.active);
    EXPECT_EQ(window.title, "Velora - 'Survey'");

    vl::ClientDataSet* q = dataMain->cdsTableQuestionnaire;
    ASSERT_TRUE(q->isActive());
    EXPECT_EQ(q->recordCount(), 2);
    q->first();
    EXPECT_EQ(q->fieldByName("QuestionIndicator")->asString(), "Q1");
    EXPECT_EQ(q->fieldByName("Question")->asString(), "How old are you?");
    // No index is set on the questions table, so first() lands on Q1 in stored order.
    EXPECT_TRUE(q->indexName().isEmpty());
    vl::ClientDataSet* s = dataMain->cdsTableQuestionnaireSessions;
    ASSERT_TRUE(s->isActive()); // no "sessions.cds" yet: created empty
    EXPECT_TRUE(s->isEmpty());
    // The sessions table, even when created empty, is ordered by its ascending SessionIndicator
    // index.
    EXPECT_EQ(s->indexName(), "SessionIndicator_asc");
}

// Section and key names match regardless of letter case. Spaces around values and one pair of
// enclosing double or single quotes are stripped, a comment line is kept, and the first of two
// duplicate keys wins.
TEST_F(QuestionnaireModel, ReadingFollowsProfileSemantics)
{
    create();
    const QString path = globalSettings.folderQuestionnaires + "/Hand.VL";
    const QByteArray text = "; written by hand\r\n[velora]\r\n id = \"" + vl::fileIdentification().toUtf8() +
                            "\" \r\n[NAMING]\r\nQUESTIONNAIRENAME=  'Hand made'  \r\n[owner]\r\n"
                            "firstName=   Leading\r\ngender=female\r\nfirstName=Second\r\n"
                            "[folders]\r\nfolderCoreFiles=" +
                            core().toUtf8() + "\r\nfolderSystemFiles=\"" + system().toUtf8() + "\"\r\n";
    ASSERT_TRUE(writeFile(path, text));
    currentQuestionnaire.Open(path);
    const TQuestionnaireData& d = currentQuestionnaire.GetData();
    EXPECT_EQ(d.questionnaireName, "Hand made");
    EXPECT_EQ(d.owner.firstName, "Leading");
    EXPECT_EQ(d.owner.gender, "female");
    EXPECT_EQ(d.folderSystemFiles, system());
    // A key absent from the file reads as empty.
    EXPECT_TRUE(d.host.baseOrganization.isEmpty());
    // "female" matches a gender list item regardless of case and gives position 1.
    EXPECT_EQ(window.gender, 1);

    currentQuestionnaire.Close();
    const vl::IniFile stored(path);
    // Close writes the list item's own text, so the lower-case input comes back capitalised.
    EXPECT_EQ(stored.readString("owner", "gender", "?"), "Female"); // stored back with its capital
    EXPECT_EQ(stored.readString("owner", "firstName", "?"), "Leading");
    EXPECT_EQ(stored.readString("host", "webSite", "?"), ""); // every key written, even empty ones
    // The rewrite keeps the hand-written comment line at the top of the file.
    EXPECT_TRUE(readFile(path).startsWith("; written by hand\r\n"));
}

// A gender text that matches no list item selects position -1, and close then stores an empty
// gender.
TEST_F(QuestionnaireModel, GenderThatIsNeitherItemShowsNoneAndIsStoredEmpty)
{
    const QString path = create();
    vl::IniFile ini(path);
    // The gender is changed on disk before opening, so the read path supplies it rather than the
    // wizard.
    ini.writeString("owner", "gender", "Unknown");
    ASSERT_TRUE(ini.save());
    currentQuestionnaire.Open(path);
    EXPECT_EQ(window.gender, -1);
    currentQuestionnaire.Close();
    EXPECT_EQ(vl::IniFile(path).readString("owner", "gender", "?"), "");
}

// Each rejected input gives code 30 and leaves the questionnaire closed: an ID that differs only
// in letter case, a file without the identification section, a missing file, and a folder.
TEST_F(QuestionnaireModel, OpenOfNoQuestionnaireFileGives30AndOpensNothing)
{
    const QString good = create();
    QByteArray wrongId = readFile(good);
    // Only the letter case of the ID value changes, which shows the ID is compared by case, unlike
    // section and key names.
    wrongId.replace(vl::fileIdentification().toUtf8(), vl::fileIdentification().toUtf8().toLower());
    QByteArray noSection = readFile(good);
    noSection.replace("[VELORA]", "[OTHER]");
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"wrong-id.VL", wrongId}, {"no-section.VL", noSection}};
    for (const auto& c : cases) {
        const QString path = tmp.filePath(c.name);
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_EQ(codeOf([&] { currentQuestionnaire.Open(path); }), 30) << c.name;
        EXPECT_FALSE(currentQuestionnaire.IsOpen()) << c.name;
    }
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Open(tmp.filePath("missing.VL")); }), 30);
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Open(tmp.path()); }), 30);
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    // None of the failed opens switched the window on.
    EXPECT_EQ(window.activations, 0);
}

// An open that fails after the file is read closes the already-open questionnaire, storing its
// edits, and leaves nothing of the new one behind. A missing question table gives 40; a missing
// goal text gives 60.
TEST_F(QuestionnaireModel, OpenFailingAfterReadingLeavesNothingHalfOpen)
{
    const QString a = create("Alpha");
    const QString b = create("Beta");
    const QString c = create("Gamma");
    ASSERT_TRUE(QFile::remove(core("Beta") + "/questionnaire.cds"));
    ASSERT_TRUE(QFile::remove(system("Gamma") + "/goal.vls"));
    const QByteArray betaFile = readFile(b);
    const QByteArray betaContext = readFile(system("Beta") + "/context.vls");

    currentQuestionnaire.Open(a);
    // An unsaved memo edit on Alpha shows that the failed open of Beta still closed Alpha with a
    // full store.
    window.context = "Alpha's edited context";
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Open(b); }), 40);
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_FALSE(dataMain->cdsTableQuestionnaireSessions->isActive());
    EXPECT_TRUE(dataMain->cdsTableQuestionnaireSessions->fileName().isEmpty());
    EXPECT_EQ(readFile(system("Alpha") + "/context.vls"), QByteArray("Alpha's edited context"));
    // LAST_VL_OPENED stays on Alpha, the last questionnaire that was fully open.
    EXPECT_EQ(globalSettings.LAST_VL_OPENED, a);

    // Nothing is left for a later close to store into Beta's files.
    currentQuestionnaire.Close();
    // The close after the failed open wrote none of Beta's files.
    EXPECT_EQ(readFile(b), betaFile);
    EXPECT_EQ(readFile(system("Beta") + "/context.vls"), betaContext);
    EXPECT_FALSE(QFileInfo::exists(core("Beta") + "/sessions.cds"));

    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Open(c); }), 60);
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_FALSE(dataMain->cdsTableQuestionnaire->isActive());
    // After the code-60 failure the memos are empty and the window is inactive.
    EXPECT_TRUE(window.context.isEmpty());
    EXPECT_FALSE(window.active);

    // The tables are free again for the next questionnaire.
    currentQuestionnaire.Open(a);
    // Reopening Alpha succeeds, so the failed opens released both tables.
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
}

TEST_F(QuestionnaireModel, OpenWithoutSessionsFileCreatesItAtTheFirstChangedClose)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    // Adding a session changes the sessions table, which is what makes close write sessions.cds.
    addSession("S1");
    currentQuestionnaire.Close();
    ASSERT_TRUE(QFileInfo::exists(core() + "/sessions.cds"));
    currentQuestionnaire.Open(path);
    EXPECT_EQ(dataMain->cdsTableQuestionnaireSessions->recordCount(), 1);
}

TEST_F(QuestionnaireModel, AMissingSessionsFileIsNotMadeByAnOpenAndACloseWithoutChange)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    currentQuestionnaire.Close();
    EXPECT_FALSE(QFileInfo::exists(core() + "/sessions.cds"));
    currentQuestionnaire.Open(path);
    // Discard also leaves the missing sessions file unmade when nothing changed.
    currentQuestionnaire.Discard();
    EXPECT_FALSE(QFileInfo::exists(core() + "/sessions.cds"));
}

TEST_F(QuestionnaireModel, CloseStoresTextsAndFieldsAndShutsTheWindowDown)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    window.context = "New context\n";
    window.contacts[2] = "Jones";
    window.contacts[15] = "Capital City";
    // Position -1 means no gender item is chosen, so contactTexts reports an empty gender, stored
    // as the empty contacts[3] below.
    window.gender = -1;
    currentQuestionnaire.Close();

    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(globalSettings.LAST_VL_OPENED, path);
    EXPECT_EQ(readFile(system() + "/context.vls"), QByteArray("New context\r\n"));
    QStringList contacts = wizardData().contacts;
    // Index 2 is the owner's lastName and index 15 the host's settledIn in the layout, so only
    // those keys and the gender differ from the wizard's file.
    contacts[2] = "Jones";
    contacts[3] = "";
    contacts[15] = "Capital City";
    EXPECT_EQ(readFile(path), expectedQuestionnaireFile(storedValues("Survey", core(), contacts)));
    EXPECT_FALSE(window.active);
    // Deactivating the window restores the bare application title.
    EXPECT_EQ(window.title, "Velora");
    // Close sets the sessions order to ascending once and resets the changed-memo fonts once.
    EXPECT_EQ(window.ascendingOrders, 1);
    EXPECT_EQ(window.fontResets, 1);
    EXPECT_EQ(window.context, "New context\n"); // the memos keep their texts
    EXPECT_FALSE(dataMain->cdsTableQuestionnaire->isActive());
    EXPECT_TRUE(dataMain->cdsTableQuestionnaire->fileName().isEmpty());
    EXPECT_TRUE(dataMain->cdsTableQuestionnaireSessions->fileName().isEmpty());
}

// A file holding only the ID and folders sections is rewritten with every key. Sections missing
// from the file are appended after the existing ones, which is why folders comes second.
TEST_F(QuestionnaireModel, CloseRewritesAnUnchangedFileWithEveryKeyInOrder)
{
    const QString path = create();
    ASSERT_TRUE(writeFile(path, "[VELORA]\r\nID=" + vl::fileIdentification().toUtf8() +
                                    "\r\n[folders]\r\nfolderCoreFiles=" + core().toUtf8() +
                                    "\r\nfolderSystemFiles=" + system().toUtf8() + "\r\n"));
    currentQuestionnaire.Open(path);
    currentQuestionnaire.Close();
    const vl::IniFile stored(path);
    EXPECT_TRUE(stored.valueExists("owner", "webSite"));
    EXPECT_TRUE(stored.valueExists("folders", "folderSessionsBase"));
    EXPECT_EQ(stored.sections(),
              (QStringList{"VELORA", "folders", "naming", "context", "goal", "owner", "host"}));
}

// A folder at the context text's path makes close throw 70 and leaves everything open and active.
// Once the folder is gone, a second close stores the kept memo.
TEST_F(QuestionnaireModel, CloseThatCannotStoreTheTextsKeepsTheQuestionnaireActive)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    window.context = "Keep me";
    ASSERT_TRUE(QFile::remove(system() + "/context.vls"));
    ASSERT_TRUE(QDir().mkdir(system() + "/context.vls")); // a folder where the text belongs
    EXPECT_EQ(codeOf([] { currentQuestionnaire.Close(); }), 70);
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(window.active);
    EXPECT_EQ(window.deactivations, 0);
    EXPECT_TRUE(dataMain->cdsTableQuestionnaire->isActive());

    ASSERT_TRUE(QDir().rmdir(system() + "/context.vls"));
    currentQuestionnaire.Close();
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(readFile(system() + "/context.vls"), QByteArray("Keep me"));
}

// A folder at the sessions file path makes the table write fail with 40. The added session ensures
// close tries to write that file.
TEST_F(QuestionnaireModel, CloseThatCannotWriteTheTablesKeepsTheQuestionnaireActive)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    addSession("S1");
    ASSERT_TRUE(QDir().mkdir(core() + "/sessions.cds"));
    EXPECT_EQ(codeOf([] { currentQuestionnaire.Close(); }), 40);
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(window.active);

    ASSERT_TRUE(QDir().rmdir(core() + "/sessions.cds"));
    currentQuestionnaire.Close();
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    currentQuestionnaire.Open(path);
    // The retried close wrote the session that the failed close had kept.
    EXPECT_EQ(dataMain->cdsTableQuestionnaireSessions->recordCount(), 1);
}

// A folder at the questionnaire file's path makes close throw 50 while the questionnaire stays
// open and active.
TEST_F(QuestionnaireModel, CloseThatCannotWriteTheQuestionnaireFileLostTheOwnerEdits)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    window.goal = "Stored anyway";
    window.contacts[0] = "Anne";
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_EQ(codeOf([] { currentQuestionnaire.Close(); }), 50);
    // Owner and host live only in the questionnaire file: the questionnaire stays open and
    // active, so the user can retry once the file can be written.
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(window.active);
    EXPECT_TRUE(dataMain->cdsTableQuestionnaire->isActive());
    // The goal text is written before the questionnaire file, so it is stored even though close
    // then fails.
    EXPECT_EQ(readFile(system() + "/goal.vls"), QByteArray("Stored anyway"));

    ASSERT_TRUE(QDir().rmdir(path));
    currentQuestionnaire.Close();
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(globalSettings.LAST_VL_OPENED, path);
    currentQuestionnaire.Open(path);
    // The owner edit survived the failed close and was stored by the retry.
    EXPECT_EQ(currentQuestionnaire.GetData().owner.firstName, "Anne");
    currentQuestionnaire.Discard();
}

// A failed table write makes delete throw 40 and leaves the questionnaire file and the open state
// untouched.
TEST_F(QuestionnaireModel, DeleteThatCannotWriteTheTablesKeepsTheQuestionnaireActive)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    addSession("S1");
    ASSERT_TRUE(QDir().mkdir(core() + "/sessions.cds"));
    EXPECT_EQ(codeOf([] { currentQuestionnaire.Delete(); }), 40);
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(window.active);
    EXPECT_TRUE(QFileInfo::exists(path));
    // The folder is removed so that the discard in TearDown can write the sessions table.
    ASSERT_TRUE(QDir().rmdir(core() + "/sessions.cds"));
}

// Save writes the questionnaire file and the texts but not the table files, and it keeps the
// window active.
TEST_F(QuestionnaireModel, SaveStoresFileAndTextsButLeavesTablesAndWindowAsTheyAre)
{
    const QString path = create();
    currentQuestionnaire.Open(path);
    const QByteArray questions = readFile(core() + "/questionnaire.cds");
    vl::ClientDataSet* q = dataMain->cdsTableQuestionnaire;
    q->first();
    q->edit();
    q->fieldByName("Question")->setAsString("Changed question");
    q->post();
    window.goal = "Saved goal";
    window.contacts[0] = "Anne";

    currentQuestionnaire.Save();
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(window.active);
    EXPECT_EQ(window.deactivations, 0);
    EXPECT_TRUE(q->isActive());
    // The posted question edit has not reached questionnaire.cds after Save.
    EXPECT_EQ(readFile(core() + "/questionnaire.cds"), questions);
    EXPECT_EQ(readFile(system() + "/goal.vls"), QByteArray("Saved goal"));
    EXPECT_EQ(vl::IniFile(path).readString("owner", "firstName", "?"), "Anne");

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    // Save fails with 50 like close does, and the questionnaire stays open.
    EXPECT_EQ(codeOf([] { currentQuestionnaire.Save(); }), 50);
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(window.active);
}

// Discard writes the table changes but keeps the questionnaire file and texts exactly as they were
// on disk.
TEST_F(QuestionnaireModel, DiscardKeepsTableChangesButNotTextsOrFields)
{
    const QString path = create();
    const QByteArray file = readFile(path);
    currentQuestionnaire.Open(path);
    addSession("Morning");
    window.contacts[0] = "Changed";
    window.context = "Changed";
    currentQuestionnaire.Discard();

    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(globalSettings.LAST_VL_OPENED, path);
    EXPECT_EQ(readFile(path), file);
    EXPECT_EQ(readFile(system() + "/context.vls"), QByteArray("Why we ask\r\nSecond line"));
    EXPECT_FALSE(window.active);
    currentQuestionnaire.Open(path);
    vl::ClientDataSet* s = dataMain->cdsTableQuestionnaireSessions;
    ASSERT_EQ(s->recordCount(), 1);
    EXPECT_EQ(s->fieldByName("SessionIndicator")->asString(), "Morning");
}

// Each operation without an open questionnaire returns quietly: no message box, no last-opened
// path and no deactivation.
TEST_F(QuestionnaireModel, OperationsWithoutAnOpenQuestionnaireDoNothing)
{
    currentQuestionnaire.Close();
    currentQuestionnaire.Save();
    currentQuestionnaire.Discard();
    currentQuestionnaire.Delete();
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_TRUE(globalSettings.LAST_VL_OPENED.isEmpty());
    EXPECT_EQ(window.deactivations, 0);
}

TEST_F(QuestionnaireModel, CreateFromWizardFailuresThrowTheirCodes)
{
    TQuestionnaireWizardData slash = wizardData("Fine");
    // A name with a path part is refused with 20, and nothing is written outside the
    // questionnaires folder.
    slash.questionnaireName = "../Escape";
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.CreateFromWizard(slash); }), 20);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("Escape.VL")));

    TQuestionnaireWizardData noCore = wizardData("Fine");
    // A missing core folder gives 10, and the question table is left inactive with no file name.
    noCore.folderCoreFiles = tmp.filePath("missing/core");
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.CreateFromWizard(noCore); }), 10);
    EXPECT_FALSE(dataMain->cdsTableQuestionnaire->isActive());
    EXPECT_TRUE(dataMain->cdsTableQuestionnaire->fileName().isEmpty());

    TQuestionnaireWizardData noSystem = wizardData("Fine");
    noSystem.folderSystemFiles = tmp.filePath("missing/system");
    // A missing system folder gives 21, and the questionnaire file and question table already made
    // are removed.
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.CreateFromWizard(noSystem); }), 21);
    // What that attempt had already made is taken back, so the same name and folder can be used.
    EXPECT_FALSE(QFileInfo::exists(TQuestionnaire::NewFilePath(globalSettings.folderQuestionnaires, "Fine")));
    EXPECT_FALSE(QFileInfo::exists(core("Fine") + "/questionnaire.cds"));

    // An existing folder under the target .VL name fails with the same code, 20, as a bad name.
    ASSERT_TRUE(QDir().mkpath(globalSettings.folderQuestionnaires + "/Taken.VL"));
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.CreateFromWizard(wizardData("Taken")); }), 20);

    // After the failures the next questionnaire is created and opens as usual.
    currentQuestionnaire.Open(create("Fine"));
    // The rolled-back name can be used again, and its table holds the two sample questions.
    EXPECT_EQ(dataMain->cdsTableQuestionnaire->recordCount(), 2);
}

// Creating while another questionnaire is open first closes it, storing its edited goal.
TEST_F(QuestionnaireModel, CreateFromWizardClosesTheOpenQuestionnaireFirst)
{
    const QString a = create("Alpha");
    currentQuestionnaire.Open(a);
    window.goal = "Alpha goal";
    create("Beta");
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(readFile(system("Alpha") + "/goal.vls"), QByteArray("Alpha goal"));
    EXPECT_EQ(globalSettings.LAST_VL_OPENED, a);
}

// Writing turns LF into CRLF. Reading turns a lone CR, a lone LF or a CRLF each into one LF, so
// "a\rb\nc\r\nd" reads as four lines. A missing file or an empty path yields false, and an empty
// folder yields an empty path.
TEST(QuestionnaireTexts, LineBreaksAreStoredAsCrLfAndReadBackAsMemoLines)
{
    vltest::TempDir tmp;
    const QString path = tmp.filePath("text.vls");
    ASSERT_TRUE(WriteQuestionnaireText(path, "one\ntwo\n"));
    EXPECT_EQ(readFile(path), QByteArray("one\r\ntwo\r\n"));
    ASSERT_TRUE(writeFile(path, "a\rb\nc\r\nd"));
    QString text;
    ASSERT_TRUE(ReadQuestionnaireText(path, text));
    EXPECT_EQ(text, "a\nb\nc\nd");
    EXPECT_FALSE(ReadQuestionnaireText(tmp.filePath("none.vls"), text));
    EXPECT_FALSE(WriteQuestionnaireText(QString(), "x"));
    EXPECT_TRUE(QuestionnairePath(QString(), "goal.vls").isEmpty());
}
