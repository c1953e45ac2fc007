// The redistribution dialog: its controls, its list, its checks and its copy.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "frame/model/VL_settings.h"
#include "platform/system/scripteddialogs.h"
#include "responses/forms/VL_redist.h"
#include "tests/support/testsupport.h"
#include "tests/support/formcontrol.h"

using vltest::readFile;
using vltest::writeFile;

namespace {

class RedistForm : public ::testing::Test
{
protected:
    // Each test gets its own temporary folder, so the server folder and the output folder made
    // below start empty and are removed with the fixture.
    vltest::TempDir tmp;
    vl::ScriptedDialogs boxes;
    // This must stay after boxes. Members are built in declaration order and destroyed in reverse,
    // so the seam is set up after the recorder it routes dialogs to and is removed before that
    // recorder goes away.
    vl::ScopedDialogs scoped{boxes};
    // The copy is taken when the fixture is built, before SetUp replaces globalSettings, so
    // TearDown can put back whatever the rest of the test program had.
    TGlobalSettings savedSettings = globalSettings;
    QString output;

    void SetUp() override
    {
        // Tests start from default settings so values from earlier tests cannot reach the form.
        // Only the Velresp folder is pointed into tmp.
        globalSettings = TGlobalSettings();
        globalSettings.folderVelresp = tmp.filePath("server");
        output = tmp.filePath("output");
        QDir().mkpath(output);
        // The copy sends velresp from the server folder along with the listed pages, and the copy
        // test checks that the copied program is still executable. The file is therefore marked
        // executable for its owner here.
        ASSERT_TRUE(writeFile(globalSettings.folderVelresp + "/velresp", "program"));
        QFile::setPermissions(globalSettings.folderVelresp + "/velresp",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override { globalSettings = savedSettings; }

    // Writes a minimal HTML page under tmp and returns its full path. EXPECT_TRUE is used because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    QString page(const QString& relative)
    {
        const QString path = tmp.filePath(relative);
        EXPECT_TRUE(writeFile(path, "<html></html>"));
        return path;
    }
    // Adds the file through the Add button and its file dialog.
    void add(TformRedist& form, const QString& path)
    {
        // The queued answer is consumed by the next file dialog the form asks for, which the click
        // below triggers.
        boxes.answerFiles(QStringList{path});
        form.findChild<QToolButton*>("SpeedButton1")->click();
    }
    // Gathers the text of every message box recorded so far, in the order shown, so a test can
    // compare the whole sequence at once.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& shown : boxes.messages())
            texts << shown.text;
        return texts;
    }
};

TEST_F(RedistForm, StartsEmptyWithItsControls)
{
    TformRedist form(globalSettings, nullptr);
    form.show();
    EXPECT_EQ(form.objectName(), "formRedist");
    EXPECT_EQ(form.windowTitle(), "Redistribute Response Server");
    EXPECT_TRUE(form.findChild<QLineEdit*>("editOutputFolder")->text().isEmpty());
    EXPECT_EQ(form.findChild<QListWidget*>("listboxInterfaceFiles")->count(), 0);
    EXPECT_TRUE(form.findChild<QCheckBox*>("checkboxCloseWhenDone")->isChecked());
    EXPECT_EQ(form.findChild<QCheckBox*>("checkboxCloseWhenDone")->text(), "Close dialog when &done");
    EXPECT_TRUE(form.findChild<QPushButton*>("RzBitBtnCopy")->isDefault());
    EXPECT_EQ(form.findChild<QPushButton*>("RzBitBtnCopy")->text(), "&Copy");
    EXPECT_EQ(form.findChild<QPushButton*>("RzBitBtnClose")->text(), "Clo&se");
    EXPECT_EQ(form.findChild<QToolButton*>("speedbuttonOutputFolder")->statusTip(),
              "Select a Folder for the Output Files");
    EXPECT_EQ(form.findChild<QToolButton*>("SpeedButton1")->toolTip(), "Add");
    EXPECT_EQ(form.findChild<QToolButton*>("SpeedButton2")->statusTip(),
              "Remove the currently selected Interface File from the distribution list");
    // The Add button's file dialog starts in the Velresp folder taken from the settings passed to
    // the constructor.
    EXPECT_EQ(form.opendialogInterfaceFileFolder, globalSettings.folderVelresp);
    form.close();
}

TEST_F(RedistForm, ChoosingTheOutputFolderStartsAtTheTypedOne)
{
    TformRedist form(globalSettings, nullptr);
    // The folder dialog is recorded with the typed text as its starting folder, and its answer
    // replaces the field.
    vltest::control<QLineEdit>(form, "editOutputFolder")->setText("/typed");
    boxes.answerFolder(output);
    vltest::control<QToolButton>(form, "speedbuttonOutputFolder")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "/typed");
    EXPECT_EQ(vltest::control<QLineEdit>(form, "editOutputFolder")->text(), output);
    // A cancelled folder dialog leaves the field holding the previous answer.
    boxes.answerFolder(std::nullopt);
    vltest::control<QToolButton>(form, "speedbuttonOutputFolder")->click();
    EXPECT_EQ(vltest::control<QLineEdit>(form, "editOutputFolder")->text(), output);
}

TEST_F(RedistForm, AddKeepsOneEntryAPathAndRefusesASecondFileOfTheSameName)
{
    TformRedist form(globalSettings, nullptr);
    const QString a = page("one/form.html");
    add(form, a);
    // The first Add shows one file dialog, checked here for its caption, starting folder and
    // filter.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Add an Interface File");
    EXPECT_EQ(boxes.shown()[0].text, globalSettings.folderVelresp);
    EXPECT_EQ(boxes.shown()[0].filter, "HTML Files (*.html *.htm);;All Files (*)");
    // Adding a path that is already listed is ignored silently: the list keeps one entry and no
    // message appears.
    add(form, a);
    EXPECT_EQ(form.interfaceFiles(), QStringList{a});
    EXPECT_TRUE(boxes.messages().empty());

    // A different path with the same file name is refused with a message. The copy writes each
    // page into the output folder under its bare file name, so two such pages would land on one
    // target.
    add(form, page("two/form.html"));
    EXPECT_EQ(messageTexts(), QStringList{"A file named 'form.html' is already in the distribution list!"});
    EXPECT_EQ(form.interfaceFiles(), QStringList{a});

    // Another letter case is another file here.
    const QString upper = page("one/Form.html");
    add(form, upper);
    // The file name comparison is case-sensitive, so form.html and Form.html are both accepted.
    EXPECT_EQ(form.interfaceFiles(), (QStringList{a, upper}));
    // A cancelled file dialog adds nothing.
    boxes.answerFiles(std::nullopt);
    vltest::control<QToolButton>(form, "SpeedButton1")->click();
    EXPECT_EQ(form.interfaceFiles().size(), 2);
}

TEST_F(RedistForm, RemoveSelectsTheEntryNowInItsPlace)
{
    TformRedist form(globalSettings, nullptr);
    form.show();
    const QString a = page("a.html");
    const QString b = page("b.html");
    const QString c = page("c.html");
    for (const QString& path : {a, b, c})
        add(form, path);
    // Remove with no selected row leaves all three entries in place.
    vltest::control<QToolButton>(form, "SpeedButton2")->click(); // nothing selected
    EXPECT_EQ(form.interfaceFiles().size(), 3);

    // Removing the last row (2) selects the new last row (1). Removing row 0 keeps row 0 selected,
    // which now holds b.
    vltest::control<QListWidget>(form, "listboxInterfaceFiles")->setCurrentRow(2);
    vltest::control<QToolButton>(form, "SpeedButton2")->click();
    EXPECT_EQ(form.interfaceFiles(), (QStringList{a, b}));
    EXPECT_EQ(vltest::control<QListWidget>(form, "listboxInterfaceFiles")->currentRow(), 1);
    vltest::control<QListWidget>(form, "listboxInterfaceFiles")->setCurrentRow(0);
    vltest::control<QToolButton>(form, "SpeedButton2")->click();
    EXPECT_EQ(form.interfaceFiles(), QStringList{b});
    EXPECT_EQ(vltest::control<QListWidget>(form, "listboxInterfaceFiles")->currentRow(), 0);
    // Removing the only entry empties the list. A further Remove on the empty list must still
    // complete without effect.
    vltest::control<QToolButton>(form, "SpeedButton2")->click();
    EXPECT_TRUE(form.interfaceFiles().isEmpty());
    vltest::control<QToolButton>(form, "SpeedButton2")->click();
    form.close();
}

TEST_F(RedistForm, CopyRefusesAMissingOutputFolderBeforeAsking)
{
    TformRedist form(globalSettings, nullptr);
    form.show();
    // Both an empty field and a typed path that does not exist give the same refusal before any
    // confirmation is asked. The check never creates the folder.
    for (const QString& folder : {QString(), tmp.filePath("typed-by-hand")}) {
        boxes.clearRecord();
        vltest::control<QLineEdit>(form, "editOutputFolder")->setText(folder);
        vltest::control<QPushButton>(form, "RzBitBtnCopy")->click();
        EXPECT_EQ(messageTexts(), QStringList{"Cannot find output folder!"});
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("typed-by-hand")));
    form.close();
}

TEST_F(RedistForm, CopyAsksThenCopiesAndClosesWhenDone)
{
    const QString a = page("pages/a.html");
    {
        TformRedist form(globalSettings, nullptr);
        form.show();
        add(form, a);
        vltest::control<QLineEdit>(form, "editOutputFolder")->setText(output);
        // Answering No to the confirmation copies nothing. The confirmation's default button is
        // Yes.
        boxes.answerMessage(vl::No);
        vltest::control<QPushButton>(form, "RzBitBtnCopy")->click();
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0].text, "Do you want to copy the files now?");
        EXPECT_EQ(boxes.messages()[0].caption, "Redistribute Velora Response Server");
        EXPECT_EQ(boxes.messages()[0].defaultButton, vl::Yes);
        EXPECT_TRUE(QDir(output).isEmpty());

        boxes.clearRecord();
        // With Yes, the page and velresp are copied flat into the output folder and a success
        // message follows the question. Because Close-when-done is checked, the dialog then
        // accepts and hides.
        boxes.answerMessage(vl::Yes);
        vltest::control<QPushButton>(form, "RzBitBtnCopy")->click();
        EXPECT_EQ(messageTexts(), (QStringList{"Do you want to copy the files now?",
                                               "Velora Response Server files copied succesfully."}));
        EXPECT_EQ(readFile(output + "/a.html"), "<html></html>");
        EXPECT_TRUE(QFileInfo(output + "/velresp").isExecutable());
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    boxes.clearRecord();
    {
        TformRedist form(globalSettings, nullptr);
        form.show();
        add(form, a);
        // With Close-when-done unchecked, a successful copy leaves the dialog open and keeps the
        // list as it was.
        vltest::control<QCheckBox>(form, "checkboxCloseWhenDone")->setChecked(false);
        vltest::control<QLineEdit>(form, "editOutputFolder")->setText(output);
        boxes.answerMessage(vl::Yes);
        vltest::control<QPushButton>(form, "RzBitBtnCopy")->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.interfaceFiles(), QStringList{a});
        form.close();
    }
}

TEST_F(RedistForm, CopyFailuresNameTheirFileAndKeepTheDialogOpen)
{
    TformRedist form(globalSettings, nullptr);
    form.show();
    const QString gone = page("pages/gone.html");
    add(form, gone);
    // The page is deleted after it was listed, so the copy reports the missing page by its full
    // path and the dialog stays open.
    QFile::remove(gone);
    vltest::control<QLineEdit>(form, "editOutputFolder")->setText(output);
    boxes.answerMessage(vl::Yes);
    vltest::control<QPushButton>(form, "RzBitBtnCopy")->click();
    EXPECT_EQ(messageTexts().last(), "The file '" + gone + "' could not be found!");
    EXPECT_TRUE(form.isVisible());

    boxes.clearRecord();
    // Without the program in the server folder, the message names velresp.exe.
    QFile::remove(globalSettings.folderVelresp + "/velresp");
    boxes.answerMessage(vl::Yes);
    vltest::control<QPushButton>(form, "RzBitBtnCopy")->click();
    EXPECT_EQ(messageTexts().last(), "The file 'velresp.exe' could not be found!");

    boxes.clearRecord();
    ASSERT_TRUE(writeFile(globalSettings.folderVelresp + "/velresp", "program"));
    // The program is recreated readable and executable but not writable by its owner before the
    // third try.
    QFile::setPermissions(globalSettings.folderVelresp + "/velresp",
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The program copied by the first try is now a folder that holds something.
    ASSERT_TRUE(QFile::remove(output + "/velresp"));
    ASSERT_TRUE(writeFile(output + "/velresp/blocked", "x"));
    boxes.answerMessage(vl::Yes);
    vltest::control<QPushButton>(form, "RzBitBtnCopy")->click();
    // A destination that cannot be overwritten gives the general transfer message rather than a
    // message naming a file, and the dialog stays open.
    EXPECT_EQ(messageTexts().last(), "Error transferring the files!");
    EXPECT_TRUE(form.isVisible());
    form.close();
}

} // namespace
