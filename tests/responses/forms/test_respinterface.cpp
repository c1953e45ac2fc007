// The interface dialog and its hand editor: the controls and their defaults, Create, View, Edit,
// the server start with its argument list and temporary file, and the editor's View and Save.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

#include "frame/model/VL_exit.h"
#include "platform/system/tempfiles.h"
#include "platform/system/textfile.h"
#include "responses/forms/VL_htmledit.h"
#include "responses/forms/VL_respinterface.h"
#include "responses/forms/VL_webresponses.h"
#include "tests/frame/support/testcontext.h"
#include "tests/responses/forms/webresponses_fixture.h"
#include "tests/support/formcontrol.h"

namespace {

// Adds page and program helpers to WebResponsesFixture, whose questionnaire the dialog under test
// reads.
class RespInterfaceTest : public WebResponsesFixture
{
protected:
    // The page the dialog's current choices give for the open questionnaire.
    QByteArray expectedPage(const TformRespInterface& dialog)
    {
        // These rows must match the questions held by the fixture's questionnaire: Q1 with no
        // answer list and Q2 with Yes and No. Passing them through the same interfacePageLines and
        // interfacePageText the dialog uses makes the expected bytes follow the dialog's current
        // options.
        const std::vector<TInterfaceQuestion> rows{{"Q1", "How old are you?", std::nullopt},
                                                   {"Q2", "Where do you live?", QStringList{"Yes", "No"}}};
        return interfacePageText(interfacePageLines(dialog.interfaceOptions(), rows)).toUtf8();
    }

    static bool isPrivateTemporaryPage(const QString& path)
    {
        // The pattern is anchored at both ends, so the whole file name must be vl$, then one or
        // more digits, then .html. For example vl$42.html matches, while vl$.html and xvl$1.html
        // do not.
        static const QRegularExpression name(QStringLiteral("\\Avl\\$[0-9]+\\.html\\z"));
        // The page must also sit directly in vl::tempFolder(), not in a subfolder of it.
        return QFileInfo(path).absolutePath() == vl::tempFolder() &&
               name.match(QFileInfo(path).fileName()).hasMatch();
    }

    // A program file named velresp in the Velresp folder (never run: the seam records the start).
    void installVelresp()
    {
        const QString program = VelrespProgramPath(globalSettings.folderVelresp);
        ASSERT_TRUE(vltest::writeFile(program, "#!/bin/sh\n"));
        // Owner read, write and execute are set so that the dialog's check finds a runnable
        // program at VelrespProgramPath.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

TEST_F(RespInterfaceTest, ControlsStartFromTheirDefaults)
{
    TformRespInterface dialog(context(), frame.frameWindow());
    EXPECT_EQ(dialog.objectName(), "formRespInterface");
    EXPECT_EQ(dialog.windowTitle(), "Create an HTML Response Interface");
    EXPECT_EQ(vltest::control<QLineEdit>(dialog, "EditPageTitle")->text(), "Velora Questionnaire Input Form");
    EXPECT_EQ(vltest::control<QComboBox>(dialog, "RzFontComboBoxFontName")->currentText(), "Tahoma");
    EXPECT_TRUE(vltest::control<QCheckBox>(dialog, "CheckBoxUseFontName")->isChecked());
    EXPECT_EQ(colorBoxColor(vltest::control<QComboBox>(dialog, "ColorBoxFont")), clBlack);
    EXPECT_EQ(colorBoxColor(vltest::control<QComboBox>(dialog, "ColorBoxBackground")), clYellow);
    EXPECT_EQ(vltest::control<QComboBox>(dialog, "ColorBoxBackground")->currentText(), "Yellow");
    // The font colour box offers 16 colours. The heading size box has 6 entries and the alignment
    // box has 3.
    EXPECT_EQ(vltest::control<QComboBox>(dialog, "ColorBoxFont")->count(), 16);
    EXPECT_EQ(vltest::control<QLineEdit>(dialog, "EditURL")->text(), "http://127.0.0.1");
    EXPECT_EQ(vltest::control<QSpinBox>(dialog, "RzNumericEditPort")->value(), 80);
    EXPECT_EQ(vltest::control<QLineEdit>(dialog, "EditText1")->text(), "First Heading");
    EXPECT_EQ(colorBoxColor(vltest::control<QComboBox>(dialog, "ColorBoxColor1")), clRed);
    EXPECT_EQ(vltest::control<QComboBox>(dialog, "ComboBoxSize1")->currentText(), "H1");
    EXPECT_EQ(vltest::control<QComboBox>(dialog, "ComboBoxSize1")->count(), 6);
    EXPECT_EQ(vltest::control<QComboBox>(dialog, "ComboBoxAlignment1")->currentText(), "CENTER");
    EXPECT_EQ(vltest::control<QComboBox>(dialog, "ComboBoxAlignment1")->count(), 3);
    EXPECT_EQ(vltest::control<QLineEdit>(dialog, "EditText2")->text(), "Second Heading");
    EXPECT_EQ(colorBoxColor(vltest::control<QComboBox>(dialog, "ColorBoxColor2")), clBlue);
    EXPECT_EQ(vltest::control<QComboBox>(dialog, "ComboBoxSize2")->currentText(), "H3");
    EXPECT_TRUE(vltest::control<QCheckBox>(dialog, "CheckBoxInclude1")->isChecked());
    EXPECT_TRUE(vltest::control<QCheckBox>(dialog, "CheckBoxInclude2")->isChecked());
    EXPECT_TRUE(vltest::control<QPushButton>(dialog, "RzBitBtnCreate")->isDefault());
    EXPECT_EQ(vltest::control<QPushButton>(dialog, "RzBitBtnStartVelresp")->toolTip(),
              "Start the Velora Response Server parameterized with the current Interface");
    // Options read from freshly built controls yield the same page as a default-constructed
    // TInterfaceOptions, which ties the control defaults to the struct defaults.
    EXPECT_EQ(interfacePageLines(dialog.interfaceOptions(), {}), interfacePageLines(TInterfaceOptions(), {}));
}

TEST_F(RespInterfaceTest, EveryControlReachesThePage)
{
    TformRespInterface dialog(context(), frame.frameWindow());
    vltest::control<QLineEdit>(dialog, "EditPageTitle")->setText("T");
    vltest::control<QComboBox>(dialog, "RzFontComboBoxFontName")
        ->setCurrentText(vltest::control<QComboBox>(dialog, "RzFontComboBoxFontName")->itemText(0));
    setColorBoxColor(vltest::control<QComboBox>(dialog, "ColorBoxFont"), clTeal);
    setColorBoxColor(vltest::control<QComboBox>(dialog, "ColorBoxBackground"), clSilver);
    vltest::control<QLineEdit>(dialog, "EditURL")->setText(" http://survey.example/in ");
    vltest::control<QSpinBox>(dialog, "RzNumericEditPort")->setValue(8080);
    vltest::control<QLineEdit>(dialog, "EditText1")->setText("One");
    setColorBoxColor(vltest::control<QComboBox>(dialog, "ColorBoxColor1"), clMaroon);
    vltest::control<QComboBox>(dialog, "ComboBoxSize1")->setCurrentText("H2");
    vltest::control<QComboBox>(dialog, "ComboBoxAlignment1")->setCurrentText("LEFT");
    vltest::control<QCheckBox>(dialog, "CheckBoxInclude2")->setChecked(false);
    // The box is clicked rather than set, so its toggle handler runs. It starts checked, so one
    // click turns useFontName off.
    vltest::control<QCheckBox>(dialog, "CheckBoxUseFontName")->click();

    const TInterfaceOptions options = dialog.interfaceOptions();
    EXPECT_EQ(options.title, "T");
    EXPECT_EQ(options.fontName, vltest::control<QComboBox>(dialog, "RzFontComboBoxFontName")->itemText(0));
    EXPECT_FALSE(options.useFontName);
    EXPECT_EQ(options.fontColor, clTeal);
    EXPECT_EQ(options.background, clSilver);
    EXPECT_EQ(options.url, " http://survey.example/in ");
    EXPECT_EQ(options.port, 8080);
    EXPECT_EQ(options.heading1.text, "One");
    EXPECT_EQ(options.heading1.color, clMaroon);
    EXPECT_EQ(options.heading1.size, "H2");
    EXPECT_EQ(options.heading1.alignment, "LEFT");
    EXPECT_TRUE(options.heading1.include);
    EXPECT_FALSE(options.heading2.include);
    const QString page = interfacePageText(interfacePageLines(options, {}));
    EXPECT_TRUE(page.contains("ACTION=\"http://survey.example:8080/in\""));
    // Each page line is tab-indented and ends in CR LF. The maroon heading colour appears as
    // #993333 inside the H2 with LEFT alignment.
    EXPECT_TRUE(page.contains("\t<H2 ALIGN=\"LEFT\"><FONT COLOR=\"#993333\">One</FONT></H2>\r\n"));
}

TEST_F(RespInterfaceTest, UseBoxEnablesTheFontName)
{
    TformRespInterface dialog(context(), frame.frameWindow());
    vltest::control<QCheckBox>(dialog, "CheckBoxUseFontName")->click();
    EXPECT_FALSE(vltest::control<QLabel>(dialog, "LabelFontName")->isEnabled());
    EXPECT_FALSE(vltest::control<QComboBox>(dialog, "RzFontComboBoxFontName")->isEnabled());
    vltest::control<QCheckBox>(dialog, "CheckBoxUseFontName")->click();
    EXPECT_TRUE(vltest::control<QLabel>(dialog, "LabelFontName")->isEnabled());
    EXPECT_TRUE(vltest::control<QComboBox>(dialog, "RzFontComboBoxFontName")->isEnabled());
}

TEST_F(RespInterfaceTest, CreateSavesThePageAndYesClosesTheDialog)
{
    const QString path = tmp.filePath("velresp/survey.html");
    // Answers are queued before the click, in the order the dialog asks: first the save file
    // dialog, then the question that follows a successful save.
    boxes.answerFiles(QStringList{path});
    boxes.answerMessage(vl::Yes);
    TformRespInterface dialog(context(), frame.frameWindow());
    vltest::control<QPushButton>(dialog, "RzBitBtnCreate")->click();

    // Exactly two dialogs appear: the save dialog, starting in the Velresp folder, and the success
    // question.
    ASSERT_EQ(boxes.shown().size(), 2u);
    const auto& save = boxes.shown()[0];
    EXPECT_EQ(save.kind, vl::ScriptedDialogs::Shown::Kind::Files);
    EXPECT_EQ(save.caption, "Save the HTML Response File");
    EXPECT_EQ(save.text, globalSettings.folderVelresp);
    EXPECT_TRUE(save.filter.contains("*.html") && save.filter.contains("*.htm"));
    const auto& question = boxes.shown()[1];
    EXPECT_EQ(question.caption, "HTML Interface created");
    EXPECT_EQ(question.text,
              "The file '" + path + "' was succesfully created.\nWould you like to exit this dialog?");
    EXPECT_EQ(question.defaultButton, vl::Yes);
    EXPECT_EQ(vltest::readFile(path), expectedPage(dialog));
    // htmlLines keeps the generated lines without line ends. Joining them with CR LF and adding
    // one final CR LF gives exactly the bytes written to the file.
    EXPECT_EQ(dialog.htmlLines.join("\r\n") + "\r\n", QString::fromUtf8(expectedPage(dialog)));
    // Answering Yes to the question accepts the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The save dialog is asked with a proposed name; a recording seam keeps it.
class ProposingDialogs : public vl::ScriptedDialogs
{
public:
    // The file name the last save request proposed; it stays empty until a file dialog is asked
    // for.
    QString proposed;
    // Records the proposal, then defers to the base class so queued answers and the record of
    // shown dialogs still apply.
    std::optional<QStringList> chooseFiles(const vl::FileDialogRequest& request) override
    {
        proposed = request.fileName;
        return vl::ScriptedDialogs::chooseFiles(request);
    }
};

TEST_F(RespInterfaceTest, CreateProposesTheQuestionnairesSlugAndCancelWritesNothing)
{
    ProposingDialogs proposing;
    // For this scope the seam routes dialogs to proposing instead of the fixture's recorder.
    const vl::ScopedDialogs seam(proposing);
    proposing.answerFiles(std::nullopt);
    TformRespInterface dialog(context(), frame.frameWindow());
    vltest::control<QPushButton>(dialog, "RzBitBtnCreate")->click();
    // The proposed name comes from the fixture's questionnaire.
    EXPECT_EQ(proposing.proposed, "my-survey.html");
    // Cancelling the save dialog shows no message and writes nothing into the Velresp folder.
    EXPECT_TRUE(proposing.messages().empty());
    EXPECT_TRUE(QDir(globalSettings.folderVelresp).isEmpty());
}

TEST_F(RespInterfaceTest, NoAfterCreateKeepsTheDialogAndAFailedWriteIsReported)
{
    // Three answers serve two Create clicks in order. The first click saves a.html and is answered
    // No. The second click gets b.html in a folder that does not exist.
    boxes.answerFiles(QStringList{tmp.filePath("velresp/a.html")});
    boxes.answerMessage(vl::No);
    boxes.answerFiles(QStringList{tmp.filePath("no-such-folder/b.html")});
    TformRespInterface dialog(context(), frame.frameWindow());
    vltest::control<QPushButton>(dialog, "RzBitBtnCreate")->click();
    // No keeps the dialog open, so it is not accepted.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    vltest::control<QPushButton>(dialog, "RzBitBtnCreate")->click();
    EXPECT_EQ(messageTexts().last(), "The Interface HTML file could not be saved!");
    // The failed write reports a message and does not create the missing folder.
    EXPECT_FALSE(QFile::exists(tmp.filePath("no-such-folder/b.html")));
}

TEST_F(RespInterfaceTest, TwoViewsAndOneEditLeaveThreeTemporaryFilesThatCloseDeletes)
{
    // This step runs when the editor opens modally. It expects the page in its memo with plain LF
    // line ends and with wrapping turned off.
    modalSteps.push_back([](QDialog& dialog) {
        auto* memo = dialog.findChild<QPlainTextEdit*>("MemoHTMLEdit");
        ASSERT_NE(memo, nullptr);
        EXPECT_TRUE(memo->toPlainText().startsWith("<HTML>\n\t<HEAD>\n"));
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    });
    TformRespInterface dialog(context(), frame.frameWindow());
    dialog.show();
    vltest::control<QPushButton>(dialog, "RzBitBtnView")->click();
    vltest::control<QPushButton>(dialog, "RzBitBtnView")->click();
    vltest::control<QPushButton>(dialog, "RzBitBtnEdit")->click();
    // Only Edit opens a modal dialog. View hands its page to the URL opener that boxes records.
    EXPECT_EQ(modalNames, QStringList{"formHTMLEdit"});

    // Every View and Edit writes its own private temporary page, so two Views and one Edit give
    // three files. Only the two View pages were opened, and in click order.
    const QStringList files = dialog.temporaryFiles;
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(boxes.openedUrls(), files.mid(0, 2));
    for (const QString& file : files) {
        EXPECT_TRUE(isPrivateTemporaryPage(file)) << file.toStdString();
        EXPECT_EQ(vltest::readFile(file), expectedPage(dialog));
    }
    // Close deletes every recorded temporary page and clears the list.
    vltest::control<QPushButton>(dialog, "RzBitBtnClose")->click();
    for (const QString& file : files)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(dialog.temporaryFiles.isEmpty());
}

TEST_F(RespInterfaceTest, GenerationThatFailsOpensNoEditorAndNoBrowser)
{
    // Closing the questionnaire table makes page generation fail. Edit and View each then report
    // the same error and open neither the editor nor a browser.
    data.cdsTableQuestionnaire->close();
    TformRespInterface dialog(context(), frame.frameWindow());
    vltest::control<QPushButton>(dialog, "RzBitBtnEdit")->click();
    vltest::control<QPushButton>(dialog, "RzBitBtnView")->click();
    EXPECT_TRUE(modalNames.isEmpty());
    EXPECT_TRUE(boxes.openedUrls().isEmpty());
    EXPECT_EQ(messageTexts(),
              (QStringList{"An error occured during the creation of the Interface HTML file",
                           "An error occured during the creation of the Interface HTML file"}));
    // The table is reopened from its file so the fixture's later use finds it open. The assert
    // confirms there is a file to reopen from.
    ASSERT_TRUE(data.cdsTableQuestionnaire->fileName().size() > 0);
    data.cdsTableQuestionnaire->open();
}

TEST_F(RespInterfaceTest, GenerationKeepsTheQuestionTablesCursor)
{
    vl::ClientDataSet& table = *data.cdsTableQuestionnaire;
    // The cursor starts on the last record. After generation walks the table, the cursor is back
    // on record 2 and controls are re-enabled.
    table.last();
    TformRespInterface dialog(context(), frame.frameWindow());
    ASSERT_TRUE(dialog.createInterfaceFile(tmp.filePath("page.html")));
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_FALSE(table.controlsDisabled());
}

TEST_F(RespInterfaceTest, ServerIsRefusedWithoutTheProgram)
{
    TformRespInterface dialog(context(), frame.frameWindow());
    vltest::control<QPushButton>(dialog, "RzBitBtnStartVelresp")->click();
    EXPECT_EQ(messageTexts(), QStringList{"The Velora Response Server cannot be found!"});
    EXPECT_TRUE(boxes.startedPrograms().empty());

    // A folder at the program path is refused in the same way: a second identical message appears
    // and nothing is started.
    ASSERT_TRUE(QDir().mkpath(VelrespProgramPath(globalSettings.folderVelresp)));
    vltest::control<QPushButton>(dialog, "RzBitBtnStartVelresp")->click();
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_TRUE(boxes.startedPrograms().empty());
}

TEST_F(RespInterfaceTest, ServerStartsVelrespWithThePrivatePageAsItsOnlyArgument)
{
    installVelresp();
    // A temporary folder whose path holds blanks must still reach Velresp as one argument.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // The test relies on vl::tempFolder() following XDG_RUNTIME_DIR. The folder is read before the
    // old value is restored, so the later checks compare against the folder that was in effect.
    qputenv("XDG_RUNTIME_DIR", tmp.filePath("run time with blanks").toUtf8());
    TformRespInterface dialog(context(), frame.frameWindow());
    vltest::control<QSpinBox>(dialog, "RzNumericEditPort")->setValue(8123);
    vltest::control<QPushButton>(dialog, "RzBitBtnStartVelresp")->click();
    vltest::control<QPushButton>(dialog, "RzBitBtnStartVelresp")->click();
    const QString folder = vl::tempFolder();
    qputenv("XDG_RUNTIME_DIR", runtime);

    // Two clicks start two processes, each with its own freshly written page.
    ASSERT_EQ(boxes.startedPrograms().size(), 2u);
    const auto& started = boxes.startedPrograms()[0];
    EXPECT_EQ(started.program,
              QFileInfo(VelrespProgramPath(globalSettings.folderVelresp)).absoluteFilePath());
    // The program is started by absolute path, with the Velresp folder as its working folder.
    EXPECT_EQ(started.workingFolder, globalSettings.folderVelresp);
    // The whole page path, blanks included, arrives as one argument.
    ASSERT_EQ(started.arguments.size(), 1);
    const QString page = started.arguments.first();
    EXPECT_TRUE(page.contains(' '));
    EXPECT_EQ(QFileInfo(page).absolutePath(), folder);
    EXPECT_TRUE(QFileInfo(page).fileName().startsWith("vl$"));
    EXPECT_TRUE(page.endsWith(".html"));
    // Neither group nor others may read the folder, and others may not enter it. Neither group nor
    // others may read the page.
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    EXPECT_EQ(QFile::permissions(page) & (QFile::ReadGroup | QFile::ReadOther), 0);
    // The default URL combined with port 8123 appears in the form's ACTION.
    EXPECT_TRUE(vltest::readFile(page).contains("ACTION=\"http://127.0.0.1:8123\""));
    EXPECT_NE(boxes.startedPrograms()[1].arguments.first(), page);
    // Server pages are not added to temporaryFiles, so Close leaves them in place for the started
    // server.
    EXPECT_TRUE(dialog.temporaryFiles.isEmpty());

    vltest::control<QPushButton>(dialog, "RzBitBtnClose")->click();
    EXPECT_TRUE(QFile::exists(page)) << "the started Velresp owns its page";
}

TEST_F(RespInterfaceTest, ServerPageIsRemovedWhenVelrespCannotStart)
{
    installVelresp();
    // When starting fails, the page written for the server is deleted at once and no message is
    // shown.
    boxes.setStartProgramResult(false);
    TformRespInterface dialog(context(), frame.frameWindow());
    vltest::control<QPushButton>(dialog, "RzBitBtnStartVelresp")->click();
    ASSERT_EQ(boxes.startedPrograms().size(), 1u);
    EXPECT_FALSE(QFile::exists(boxes.startedPrograms()[0].arguments.first()));
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(RespInterfaceTest, EditorViewsAndSavesTheEditedText)
{
    const QString saved = tmp.filePath("velresp/edited.html");
    boxes.answerFiles(QStringList{saved});
    // This Yes answers the created question that follows the editor's Save.
    boxes.answerMessage(vl::Yes);
    TformRespInterface dialog(context(), frame.frameWindow());
    modalSteps.push_back([&](QDialog& shown) {
        auto& editor = static_cast<TformHTMLEdit&>(shown);
        EXPECT_EQ(editor.windowTitle(), "Edit the HTML Response Interface");
        EXPECT_TRUE(vltest::control<QPushButton>(editor, "RzBitBtnView")->isDefault());
        // The memo text uses LF and a non-ASCII letter. Both the saved file and the viewed page
        // must come out as UTF-8 with CR LF line ends.
        vltest::control<QPlainTextEdit>(editor, "MemoHTMLEdit")
            ->setPlainText("<HTML>\n\t<BODY>edited ü</BODY>\n</HTML>\n");
        vltest::control<QPushButton>(editor, "RzBitBtnView")->click();
        vltest::control<QPushButton>(editor, "RzBitBtnSave")->click();
        // Saving from the editor accepts the editor dialog.
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    });
    vltest::control<QPushButton>(dialog, "RzBitBtnEdit")->click();

    const QByteArray edited = QStringLiteral("<HTML>\r\n\t<BODY>edited ü</BODY>\r\n</HTML>\r\n").toUtf8();
    EXPECT_EQ(vltest::readFile(saved), edited);
    // Opening the editor writes one temporary page, and the editor's View writes a second. Only
    // the second page is opened, and it holds the edited text.
    ASSERT_EQ(dialog.temporaryFiles.size(), 2);
    EXPECT_EQ(boxes.openedUrls(), QStringList{dialog.temporaryFiles[1]});
    EXPECT_EQ(vltest::readFile(dialog.temporaryFiles[1]), edited);
    // The editor's Save ends with the same created question that Create shows.
    EXPECT_EQ(boxes.messages().back().caption, "HTML Interface created");
}

TEST_F(RespInterfaceTest, EditorReportsFailedSaves)
{
    // The single file answer points into a folder that does not exist, so the editor's Save
    // reports that the file cannot be saved.
    boxes.answerFiles(QStringList{tmp.filePath("no-such-folder/x.html")});
    TformRespInterface dialog(context(), frame.frameWindow());
    modalSteps.push_back([&](QDialog& shown) {
        auto& editor = static_cast<TformHTMLEdit&>(shown);
        vltest::control<QPushButton>(editor, "RzBitBtnSave")->click();
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        // A runtime folder below a plain file cannot be made, so no temporary file can be.
        ASSERT_TRUE(vltest::writeFile(tmp.filePath("plain"), "x"));
        qputenv("XDG_RUNTIME_DIR", tmp.filePath("plain/run").toUtf8());
        // With no temporary page possible, View reports the failure and opens nothing.
        vltest::control<QPushButton>(editor, "RzBitBtnView")->click();
        qputenv("XDG_RUNTIME_DIR", runtime);
    });
    vltest::control<QPushButton>(dialog, "RzBitBtnEdit")->click();
    EXPECT_EQ(messageTexts(),
              (QStringList{"The file cannot be saved!", "The temporary file cannot be saved!"}));
    EXPECT_TRUE(boxes.openedUrls().isEmpty());
}

TEST_F(RespInterfaceTest, MainWindowActionShowsTheDialog)
{
    // Connecting wires the main window's action to the dialog, which then opens modally and is
    // recorded by its object name.
    ConnectWebResponses(vltest::programContext(frame, data));
    ASSERT_TRUE(frame.trigger("actionVLresponseInterface"));
    EXPECT_EQ(modalNames, QStringList{"formRespInterface"});
}

} // namespace
