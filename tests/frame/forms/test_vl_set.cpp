// The options dialog: load, the checks in their order, OK and Cancel, Enter and the MRU button.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QTest>

#include "frame/forms/VL_set.h"
#include "frame/model/VL_options.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/modal.h"
#include "platform/system/scripteddialogs.h"
#include "tests/frame/support/testframe.h"
#include "tests/support/findchild.h"
#include "tests/support/testsupport.h"

namespace {

// Each test starts from fresh global settings whose folder, server and font checks all pass, and
// gets back the settings it found. The members build in declaration order, so saved copies the
// global settings before SetUp changes them, and seam is built after boxes and torn down before
// it. Tests read the messages and folder prompts that boxes records, and pass frame as the main
// window.
class GlobalOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp sets no margin, so the left margin of 10 that later tests expect after Cancel
        // comes from this default-constructed value, not from an earlier test.
        globalSettings = TGlobalSettings();
        for (const char* folder : {"q", "questions", "answers", "output", "graphics", "server"})
            QDir().mkpath(tmp.filePath(QString::fromLatin1(folder)));
        globalSettings.folderQuestionnaires = tmp.filePath("q");
        globalSettings.folderQuestions = tmp.filePath("questions");
        globalSettings.folderAnswerFiles = tmp.filePath("answers");
        globalSettings.folderOutputFiles = tmp.filePath("output");
        globalSettings.folderGraphicFiles = tmp.filePath("graphics");
        globalSettings.folderVelresp = tmp.filePath("server");
        // A one-line script with the owner's execute bit set, because the server-folder check
        // accepts the folder only when this program is a runnable file, as the three-kind test
        // shows.
        const QString program = tmp.filePath("server/velresp");
        vltest::writeFile(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        // Takes the first known report font so the font-name check passes by default; value(0)
        // gives an empty string if the list is empty.
        globalSettings.fontName = reportFontNames().value(0);
    }
    void TearDown() override { globalSettings = saved; }

    // Collects the text of every message box recorded so far, in the order shown, so a test can
    // compare the whole sequence at once.
    QStringList errors() const
    {
        QStringList texts;
        for (const auto& shown : boxes.messages())
            texts << shown.text;
        return texts;
    }

    // Copied when the fixture is built, before SetUp runs, so TearDown puts back the settings that
    // were in force before this test.
    TGlobalSettings saved = globalSettings;
    vltest::TempDir tmp;
    vl::ScriptedDialogs boxes;
    vl::ScopedDialogs seam{boxes};
    vltest::TestFrame frame;
};

TEST_F(GlobalOptions, LoadsEverySettingIntoItsControl)
{
    // Each value is set away from the one SetUp leaves, so a control that ignored its setting
    // would show in the checks below.
    globalSettings.useMRU = false;
    globalSettings.topMargin = 25;
    // A font outside reportFontNames is still shown as typed in the editable combo box; loading
    // does not check it, only OK does.
    globalSettings.fontName = "No Such Font Family";
    globalSettings.fontSize = 12;
    globalSettings.helperCSV = "/usr/bin/calc";
    globalSettings.defaultCSV = false;
    globalSettings.saveOnExit = true;
    TformGlobalOptions dialog(globalSettings);
    EXPECT_EQ(dialog.windowTitle(), "Global Options");
    EXPECT_EQ(vltest::child<QTabWidget>(dialog, "pagecontrolSettings")->count(), 5);
    EXPECT_EQ(vltest::child<QTabWidget>(dialog, "pagecontrolSettings")->currentWidget(),
              vltest::child<QWidget>(dialog, "tabsheetGeneral"));
    EXPECT_FALSE(vltest::child<QCheckBox>(dialog, "checkboxGeneralUseMRU")->isChecked());
    EXPECT_EQ(vltest::child<QLineEdit>(dialog, "editFoldersFolderVelresp")->text(),
              globalSettings.folderVelresp);
    EXPECT_EQ(vltest::child<QSpinBox>(dialog, "raizespinnerReportsTopMargin")->value(), 25);
    EXPECT_EQ(vltest::child<QComboBox>(dialog, "comboboxReportsFontName")->currentText(),
              "No Such Font Family");
    EXPECT_EQ(vltest::child<QSpinBox>(dialog, "raizespinnerReportsFontSize")->value(), 12);
    EXPECT_EQ(vltest::child<QLineEdit>(dialog, "EditHelperProgramsCSVFiles")->text(), "/usr/bin/calc");
    EXPECT_FALSE(vltest::child<QCheckBox>(dialog, "CheckBoxHelperProgramsCSVFilesDefault")->isChecked());
    EXPECT_TRUE(vltest::child<QCheckBox>(dialog, "checkboxSaveSettings")->isChecked());
    // Reading the controls straight back must give exactly the settings the dialog was built from,
    // so load and read-back are inverse.
    EXPECT_EQ(dialog.enteredSettings(), globalSettings);
    // The spinners keep their limits.
    vltest::child<QSpinBox>(dialog, "raizespinnerReportsRightMargin")->setValue(600);
    // Both values are above the maxima the test expects, so each spin box clamps them: 600 becomes
    // kMaximumReportMargin and 40 becomes kMaximumReportFontSize.
    vltest::child<QSpinBox>(dialog, "raizespinnerReportsFontSize")->setValue(40);
    EXPECT_EQ(vltest::child<QSpinBox>(dialog, "raizespinnerReportsRightMargin")->value(),
              kMaximumReportMargin);
    EXPECT_EQ(vltest::child<QSpinBox>(dialog, "raizespinnerReportsFontSize")->value(),
              kMaximumReportFontSize);
}

TEST_F(GlobalOptions, ChecksRunInOrderShowingThePageAndControlAtFault)
{
    // Builds one fault per call; the inner lambda copies the literal's pointer and the text, so it
    // stays valid after edit returns.
    auto edit = [](const char* name, const QString& text) {
        return [name, text](TformGlobalOptions& d) { vltest::child<QLineEdit>(d, name)->setText(text); };
    };
    const QString missing = tmp.filePath("missing");
    // The faults in the order the dialog checks them: five data folders, then the server folder,
    // then the report font.
    const std::vector<std::pair<std::function<void(TformGlobalOptions&)>, QString>> cases = {
        {edit("editFoldersFolderQuestionnaires", missing),
         "Please enter a correct folder for Questionnaires!"},
        {edit("editFoldersFolderQuestions", ""), "Please enter a correct folder for Questions!"},
        {edit("editFoldersFolderAnswerFiles", missing), "Please enter a correct folder for Answer Files!"},
        {edit("editFoldersFolderOutputFiles", missing), "Please enter a correct folder for Output Files!"},
        {edit("editFoldersFolderGraphicFiles", tmp.filePath("server/velresp")),
         "Please enter a correct folder for Graphic Files!"},
        {edit("editFoldersFolderVelresp", tmp.filePath("q")),
         "Please enter a correct folder for the Velora Response Server!\nNote that this is the folder where "
         "the "
         "file VELRESP.EXE resides."},
        {[](TformGlobalOptions& d) {
             vltest::child<QComboBox>(d, "comboboxReportsFontName")->setCurrentText("No Such Font Family");
         },
         "Please enter a correct default font name!"},
    };
    // Round i applies fault i and every later one, so only the first failing check may speak. For
    // i = 2 the answer, output, graphic, server and font faults are all set, yet the expected
    // message is the one for Answer Files.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].second.toStdString());
        TformGlobalOptions dialog(globalSettings);
        dialog.show();
        // Every later fault as well: only the first in the order is reported.
        for (std::size_t j = i; j < cases.size(); ++j)
            cases[j].first(dialog);
        // Taken just before OK so the test can show that a failed check writes nothing into the
        // global settings.
        const TGlobalSettings before = globalSettings;
        dialog.buttonOKClick();
        ASSERT_FALSE(boxes.messages().empty());
        EXPECT_EQ(boxes.messages().back().text, cases[i].second);
        EXPECT_EQ(boxes.messages().back().caption, "Velora Error");
        // The failing control's page comes to the front: the font (last case) is on the Reports
        // page and every folder case is on the Folders page.
        EXPECT_EQ(vltest::child<QTabWidget>(dialog, "pagecontrolSettings")->currentWidget(),
                  i + 1 == cases.size() ? vltest::child<QWidget>(dialog, "tabsheetReports")
                                        : vltest::child<QWidget>(dialog, "tabsheetFolders"));
        EXPECT_EQ(globalSettings, before);
        // A result of 0 means OK neither accepted nor rejected the dialog, so it stays open for
        // the user to correct the fault.
        EXPECT_EQ(dialog.result(), 0);
    }
}

TEST_F(GlobalOptions, ServerFolderNeedsTheProgramAsARunnableFileNotAFolder)
{
    const QString program = tmp.filePath("server/velresp");
    enum class Kind
    {
        Folder,
        PlainFile,
        RunnableFile
    };
    // All three kinds reuse one path, so the program is checked as a folder, a file without
    // execute rights and a runnable file.
    for (const Kind kind : {Kind::Folder, Kind::PlainFile, Kind::RunnableFile}) {
        SCOPED_TRACE(int(kind));
        // Clears the path whatever it was last round: removeRecursively for a folder,
        // QFile::remove for a file.
        QDir(program).removeRecursively();
        QFile::remove(program);
        if (kind == Kind::Folder) {
            QDir().mkpath(program);
        } else {
            vltest::writeFile(program, "#!/bin/sh\n");
            QFile::setPermissions(program, kind == Kind::RunnableFile
                                               ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               : QFile::ReadOwner | QFile::WriteOwner);
        }
        // Empties the message record each round, so the count below covers this round's check
        // only.
        boxes.clearRecord();
        TformGlobalOptions dialog(globalSettings);
        dialog.show();
        // Only a runnable file passes. Both failures put the focus on the server-folder edit and
        // show exactly one message.
        EXPECT_EQ(dialog.ValidateOptions(), kind == Kind::RunnableFile);
        if (kind != Kind::RunnableFile) {
            EXPECT_EQ(dialog.focusWidget(), vltest::child<QLineEdit>(dialog, "editFoldersFolderVelresp"));
            EXPECT_EQ(errors().size(), 1);
        }
    }
}

TEST_F(GlobalOptions, FontNameInAnotherLetterCaseIsAccepted)
{
    TformGlobalOptions dialog(globalSettings);
    // The first known font in upper case must match, so the font-name check ignores letter case
    // and shows no message.
    vltest::child<QComboBox>(dialog, "comboboxReportsFontName")
        ->setCurrentText(reportFontNames().value(0).toUpper());
    EXPECT_TRUE(dialog.ValidateOptions());
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(GlobalOptions, OkCopiesTheControlsIntoTheSettingsInMemoryAndCancelCopiesNothing)
{
    {
        // The runner takes the place of the modal loop, handing the shown dialog to this lambda
        // and using its return value as the dialog's result.
        const vl::ScopedModalRunner runner([](QDialog& shown) {
            auto& dialog = static_cast<TformGlobalOptions&>(shown);
            vltest::child<QCheckBox>(dialog, "checkboxGeneralConfirmOnExit")->setChecked(true);
            vltest::child<QSpinBox>(dialog, "raizespinnerReportsLeftMargin")->setValue(33);
            vltest::child<QCheckBox>(dialog, "checkboxSaveSettings")->setChecked(true);
            dialog.buttonCancelClick();
            EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
            return dialog.result();
        });
        actionAppGlobalOptionsExecute(globalSettings, frame, nullptr);
    }
    // Cancel leaves every setting as it was, including the margin changed in the dialog.
    EXPECT_FALSE(globalSettings.confirmOnExit);
    EXPECT_EQ(globalSettings.leftMargin, 10);

    const vl::ScopedModalRunner runner([](QDialog& shown) {
        auto& dialog = static_cast<TformGlobalOptions&>(shown);
        vltest::child<QCheckBox>(dialog, "checkboxGeneralConfirmOnExit")->setChecked(true);
        vltest::child<QSpinBox>(dialog, "raizespinnerReportsLeftMargin")->setValue(33);
        vltest::child<QLineEdit>(dialog, "EditHelperProgramsHTMLFiles")->setText("/usr/bin/firefox");
        vltest::child<QCheckBox>(dialog, "checkboxSaveSettings")->setChecked(true);
        dialog.buttonOKClick();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        return dialog.result();
    });
    // OK copies every control into the settings in memory, including saveOnExit from the save
    // checkbox.
    actionAppGlobalOptionsExecute(globalSettings, frame, nullptr);
    EXPECT_TRUE(globalSettings.confirmOnExit);
    EXPECT_EQ(globalSettings.leftMargin, 33);
    EXPECT_EQ(globalSettings.helperHTML, "/usr/bin/firefox");
    EXPECT_TRUE(globalSettings.saveOnExit);
    // "velora.ini" is written at exit only.
    EXPECT_FALSE(QFile::exists(GlobalSettingsFilePath()));
}

TEST_F(GlobalOptions, EnterInAFolderEditMovesOnAndNeverPressesOk)
{
    TformGlobalOptions dialog(globalSettings);
    dialog.show();
    dialog.activateWindow();
    vltest::child<QTabWidget>(dialog, "pagecontrolSettings")
        ->setCurrentWidget(vltest::child<QWidget>(dialog, "tabsheetFolders"));
    vltest::child<QLineEdit>(dialog, "editFoldersFolderQuestions")->setFocus();
    // Return is sent straight to the edit on the Folders page, the same path a real key press
    // takes.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(vltest::child<QLineEdit>(dialog, "editFoldersFolderQuestions"), &enter);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    // Enter leaves the dialog open with no result and moves the focus away from the edit instead
    // of pressing OK.
    EXPECT_NE(dialog.focusWidget(), vltest::child<QLineEdit>(dialog, "editFoldersFolderQuestions"));

    // Escape cancels: the dialog closes and copies nothing.
    vltest::child<QSpinBox>(dialog, "raizespinnerReportsLeftMargin")->setValue(33);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog.focusWidget(), &escape);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_EQ(globalSettings.leftMargin, 10);
}

// Enter took the next widget of the focus chain, which for a spin box or an editable combo box is
// its own line edit, so the focus stayed where it was.
TEST_F(GlobalOptions, EnterInTheMarginAndFontBoxesMovesToTheNextControlInTabOrder)
{
    TformGlobalOptions dialog(globalSettings);
    dialog.show();
    dialog.activateWindow();
    // Focus changes take effect only in the active window, so the test waits until the dialog is
    // active before it moves any focus.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    vltest::child<QTabWidget>(dialog, "pagecontrolSettings")
        ->setCurrentWidget(vltest::child<QWidget>(dialog, "tabsheetReports"));
    // Reports which widget really holds the focus after pending events run, since setFocus alone
    // may not take effect at once.
    auto focusOn = [](QWidget* control) {
        control->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };
    // Each pair is a control and the widget Tab should reach from it; nullptr means only that the
    // focus left the control is checked.
    const std::vector<std::pair<QWidget*, QWidget*>> steps = {
        {vltest::child<QSpinBox>(dialog, "raizespinnerReportsTopMargin"),
         vltest::child<QSpinBox>(dialog, "raizespinnerReportsLeftMargin")},
        {vltest::child<QSpinBox>(dialog, "raizespinnerReportsLeftMargin"),
         vltest::child<QSpinBox>(dialog, "raizespinnerReportsBottomMargin")},
        {vltest::child<QSpinBox>(dialog, "raizespinnerReportsBottomMargin"),
         vltest::child<QSpinBox>(dialog, "raizespinnerReportsRightMargin")},
        {vltest::child<QSpinBox>(dialog, "raizespinnerReportsRightMargin"),
         vltest::child<QCheckBox>(dialog, "checkboxReportsDontPrintImages")},
        {vltest::child<QComboBox>(dialog, "comboboxReportsFontName"),
         vltest::child<QSpinBox>(dialog, "raizespinnerReportsFontSize")},
        {vltest::child<QSpinBox>(dialog, "raizespinnerReportsFontSize"),
         nullptr}, // wherever Tab goes from there
    };
    for (const auto& [control, next] : steps) {
        SCOPED_TRACE(control->objectName().toStdString());
        ASSERT_EQ(focusOn(control), control);
        // Tab is pressed first to learn the real next widget, and Return from the same control
        // must then reach that same widget.
        QTest::keyClick(control, Qt::Key_Tab);
        QWidget* tabbed = QApplication::focusWidget();
        ASSERT_NE(tabbed, control);
        if (next != nullptr) {
            EXPECT_EQ(tabbed, next) << tabbed->objectName().toStdString();
        }

        // The focus is put back on the control so Return starts from where Tab did.
        ASSERT_EQ(focusOn(control), control);
        QTest::keyClick(control, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), tabbed)
            << "focus on " << QApplication::focusWidget()->objectName().toStdString();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
    }
}

TEST_F(GlobalOptions, DeleteMruClearsTheMainWindowsListAtOnce)
{
    // Two entries, so an empty list afterwards proves they were cleared, not that the list was
    // empty to begin with.
    frame.mru = QStringList{"/q/a.VL", "/q/b.VL"};
    // The callback given here runs when the delete-MRU button is clicked; it clears the frame's
    // list at once and shows no message.
    TformGlobalOptions dialog(globalSettings, [this] { frame.ClearMRU(); });
    vltest::child<QToolButton>(dialog, "RzToolbarButtonDeleteMRU")->click();
    EXPECT_TRUE(frame.mru.isEmpty());
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(GlobalOptions, FolderButtonsPutTheChosenFolderIntoTheirEdit)
{
    // The answers are used in order: the first folder button gets the output folder, the second
    // gets nullopt, a cancelled chooser.
    boxes.answerFolder(tmp.filePath("output"));
    boxes.answerFolder(std::nullopt);
    TformGlobalOptions dialog(globalSettings);
    // The edit is set to "x" first, so the chosen folder must replace the typed text, not just
    // fill an empty edit.
    vltest::child<QLineEdit>(dialog, "editFoldersFolderQuestions")->setText("x");
    vltest::child<QToolButton>(dialog, "speedbuttonFoldersFolderQuestions")->click();
    EXPECT_EQ(vltest::child<QLineEdit>(dialog, "editFoldersFolderQuestions")->text(), tmp.filePath("output"));
    // A cancelled chooser leaves the edit with the folder it was loaded with.
    vltest::child<QToolButton>(dialog, "speedbuttonFoldersFolderGraphicFiles")->click();
    EXPECT_EQ(vltest::child<QLineEdit>(dialog, "editFoldersFolderGraphicFiles")->text(),
              globalSettings.folderGraphicFiles);
}

// A data folder may be named anew and is made at once when the user agrees; the server's folder
// must already exist, so its chooser offers no new one.
TEST_F(GlobalOptions, DataFoldersMayBeNamedAnewAndMadeTheServerFolderMustExist)
{
    // The new folder is two levels deep under tmp, so creating it makes the missing parent folder
    // as well.
    const QString made = tmp.filePath("new/answers");
    const QString refused = tmp.filePath("refused");
    // The answers are used in order: a new folder with Yes to create it, then another with No,
    // then the existing server folder for the third chooser.
    boxes.answerFolder(made);
    boxes.answerMessage(vl::Yes);
    boxes.answerFolder(refused);
    boxes.answerMessage(vl::No);
    boxes.answerFolder(tmp.filePath("server"));
    TformGlobalOptions dialog(globalSettings);
    vltest::child<QToolButton>(dialog, "speedbuttonFoldersFolderAnswerFiles")->click();
    EXPECT_EQ(vltest::child<QLineEdit>(dialog, "editFoldersFolderAnswerFiles")->text(), made);
    EXPECT_TRUE(QFileInfo(made).isDir());
    // After No the edit keeps its loaded folder and the refused folder is not made.
    vltest::child<QToolButton>(dialog, "speedbuttonFoldersFolderOutputFiles")->click();
    EXPECT_EQ(vltest::child<QLineEdit>(dialog, "editFoldersFolderOutputFiles")->text(),
              globalSettings.folderOutputFiles);
    EXPECT_FALSE(QFileInfo::exists(refused));
    EXPECT_EQ(errors(), QStringList({"The specified directory does not exist. Create it?",
                                     "The specified directory does not exist. Create it?"}));
    vltest::child<QToolButton>(dialog, "speedbuttonFoldersFolderVelresp")->click();
    // The first two choosers allow naming a new folder; the server's chooser allows only an
    // existing one, and it shows no create prompt.
    EXPECT_EQ(boxes.folderChoices(),
              std::vector<vl::FolderChoice>(
                  {vl::FolderChoice::MayName, vl::FolderChoice::MayName, vl::FolderChoice::Existing}));
    // Every queued answer was used, so no chooser or prompt expected by the script was skipped.
    EXPECT_TRUE(boxes.allAnswersUsed());
}

} // namespace
