// The graphic wizard, the graphic editor and the graphic block editor, driven through their
// controls by object name, with the dialog seam answering and the modal runner working each
// dialog that opens.
#include <functional>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "graphics/forms/VL_GBed.h"
#include "graphics/forms/VL_Gedit.h"
#include "graphics/forms/VL_Wgr.h"
#include "graphics/forms/VL_graph.h"
#include "graphics/forms/VL_showgraphic.h"
#include "graphics/model/VL_gassembly.h"
#include "graphics/model/VL_gblock.h"
#include "platform/gui/modal.h"
#include "platform/system/scripteddialogs.h"
#include "tests/frame/support/testcontext.h"
#include "tests/frame/support/testframe.h"
#include "tests/support/dialogscript.h"
#include "tests/graphics/graphicfixtures.h"

namespace {

using vltest::control;

// Looks the button up by object name and clicks it. When the lookup gives no button, nothing
// happens, so a mistyped name makes the later checks fail rather than this call.
void click(QWidget& form, const char* name)
{
    if (QAbstractButton* button = control<QAbstractButton>(form, name))
        button->click();
}

// The texts of the list's rows, top to bottom. Comparing whole lists checks both the contents and
// the order after moves and deletions.
QStringList items(QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// The row of the first selected item, or -1 when nothing is selected. The list tables use -1 both
// to ask for a cleared selection and to expect one.
int selectedRow(QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// What a chart window showed.
struct Chart
{
    // The window title of the chart window, compared with the file or block name it was opened
    // for.
    QString caption;
    // The chart's title lines: the graphic's title for a graphic file, the question for a block.
    QStringList title;
    // One entry per series, in the chart's series order. This follows the order of the chosen
    // blocks, and each title is a block's legend.
    QStringList seriesTitles;
    // Point labels per series, parallel to seriesTitles and values, filled in the same loop.
    std::vector<QStringList> labels;
    // Point values per series. A count stored with trailing text, such as "7 times", comes through
    // as its leading number.
    std::vector<QList<qint32>> values;
    // The widget the chart window was opened over, so a check can tell whether it belongs to an
    // editor or to the main window.
    QWidget* parent = nullptr;
    // Marks of series 1 hidden with the arrow spinner, series 2 chosen, series 1 chosen again:
    // the spinner's value and whether series 1 shows its marks again.
    int arrowOnComingBack = -1;
    // Stays false, like arrowOnComingBack stays -1, when the chart had fewer than two series and
    // the spinner sequence never ran.
    bool marksOnComingBack = false;
};

// Works the dialogs that open, in order: each gets the next step (or none), and is hidden
// afterwards when the step left it open; the seam answers the boxes and file dialogs.
class GraphicDialogsTest : public ::testing::Test
{
protected:
    using Step = std::function<void(QDialog&)>;

    // Each test gets a fresh graphic files folder inside its temporary directory, so the global
    // setting is saved first for TearDown. The folder holds three blocks and one text file, which
    // the block lists must leave out. Block b's second pair has text after its count; the editor
    // shows it and the chart reads only the number.
    void SetUp() override
    {
        savedFolder = globalSettings.folderGraphicFiles;
        graphics = dir.filePath("graphics");
        ASSERT_TRUE(QDir().mkpath(graphics));
        globalSettings.folderGraphicFiles = graphics;
        a = QDir(graphics).filePath("a.vlb");
        b = QDir(graphics).filePath("b.vlb");
        c = QDir(graphics).filePath("c.vlb");
        ASSERT_TRUE(vltest::writeBlock(a, "S1 - Q1", "First?", {"Yes,3", "No,2"}));
        ASSERT_TRUE(vltest::writeBlock(b, "S1 - Q2", "Second?", {"Red,4", "Blue, 7 times"}));
        ASSERT_TRUE(vltest::writeBlock(c, "S1 - Q3", "Third?", {"Up,5"}));
        ASSERT_TRUE(vltest::writeFile(QDir(graphics).filePath("notes.txt"), "not a block"));
    }
    // Restores the global folder so later tests see it unchanged, even when SetUp's assertions
    // stopped it early.
    void TearDown() override { globalSettings.folderGraphicFiles = savedFolder; }

    // Steps run in the order the dialogs open, not the order they are queued from. A step for a
    // dialog opened from inside another dialog's step must therefore be queued before the action
    // that opens it.
    void then(Step step) { script.steps.push_back(std::move(step)); }
    // A chart window step that records what it shows and closes it.
    void thenChart(Chart& seen)
    {
        // The step holds a reference to seen, so the Chart must outlive the modal run. Every
        // caller declares it before the dialogs open and reads it only after they close.
        then([&seen](QDialog& dialog) {
            auto& form = static_cast<TformGraphic&>(dialog);
            seen.caption = form.windowTitle();
            seen.title = form.chart().titleLines;
            seen.parent = form.parentWidget();
            for (int i = 0; i < form.chart().seriesCount(); ++i) {
                const TChartSeries* series = form.chart().seriesAt(i);
                seen.seriesTitles << series->title;
                QStringList labels;
                QList<qint32> values;
                for (const TChartPoint& point : series->points) {
                    labels << point.label;
                    values << point.value;
                }
                seen.labels.push_back(labels);
                seen.values.push_back(values);
            }
            // Switching to series 2 and back needs at least two series. The sequence sets series
            // 1's arrow length to 0, which hides its marks, then reads what the form restores when
            // series 1 is chosen again.
            if (form.chart().seriesCount() >= 2) {
                vltest::control<QSpinBox>(form, "RzSpinnerSeries")->setValue(1);
                vltest::control<QSpinBox>(form, "RzSpinnerArrowLength")->setValue(0);
                vltest::control<QSpinBox>(form, "RzSpinnerSeries")->setValue(2);
                vltest::control<QSpinBox>(form, "RzSpinnerSeries")->setValue(1);
                seen.arrowOnComingBack = vltest::control<QSpinBox>(form, "RzSpinnerArrowLength")->value();
                seen.marksOnComingBack = form.chart().seriesAt(0)->marksVisible;
            }
            // Closing through the form's own button ends the modal run, so the runner does not
            // have to hide the window.
            vltest::control<QPushButton>(form, "RzBitBtnClose")->click();
        });
    }
    // The texts of the message boxes recorded since the last clearRecord, in the order they were
    // shown. A test that wants only one action's messages clears the record first.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& shown : boxes.messages())
            texts << shown.text;
        return texts;
    }

    vltest::TempDir dir;
    QString graphics, a, b, c, savedFolder;
    // Records every box and file dialog and gives the answers queued by answerMessage, answerFiles
    // and answerFolder.
    vl::ScriptedDialogs boxes;
    // Declared after boxes, so it is built after boxes and destroyed before it. The seam routes
    // dialogs to boxes for exactly the fixture's lifetime.
    vl::ScopedDialogs seam{boxes};
    vltest::ModalScript script;
    // The object names of the dialogs the modal runner worked, in opening order. Tests compare
    // these to prove which windows opened and which did not.
    const QStringList& shown = script.names;
};

// ---------------------------------------------------------------------------------------------
// The graphic wizard

class GraphicWizardTest : public GraphicDialogsTest
{
protected:
    QLineEdit* fileEdit(TformGraphicWizard& w) { return control<QLineEdit>(w, "EditGraphicFileGraphicFile"); }
    QLineEdit* titleEdit(TformGraphicWizard& w) { return control<QLineEdit>(w, "EditOptionsGraphicTitle"); }
    QListWidget* available(TformGraphicWizard& w)
    {
        return control<QListWidget>(w, "RzFileListBoxGraphicBlocksAvailableGraphicBlocks");
    }
    QListWidget* chosen(TformGraphicWizard& w)
    {
        return control<QListWidget>(w, "ListBoxGraphicBlocksSelectedGraphicBlocks");
    }
    // Fills page 0 and 1 and moves to the block page.
    void toBlockPage(TformGraphicWizard& w, const QString& name)
    {
        fileEdit(w)->setText(name);
        click(w, "RzBitBtnNext");
        titleEdit(w)->setText("Results");
        click(w, "RzBitBtnNext");
        ASSERT_EQ(w.currentPage(), TformGraphicWizard::BlocksPage);
    }
};

// The wizard page index and whether Back, Next and Finish are enabled on it.
struct WizardPageState
{
    int page;
    bool back, next, finish;
};

// Also checks the default button, which is Finish on page 2 and Next on every other page, so Enter
// always moves the wizard on.
void expectPage(TformGraphicWizard& w, const WizardPageState& state)
{
    EXPECT_EQ(w.currentPage(), state.page);
    EXPECT_EQ(control<QPushButton>(w, "RzBitBtnBack")->isEnabled(), state.back);
    EXPECT_EQ(control<QPushButton>(w, "RzBitBtnNext")->isEnabled(), state.next);
    EXPECT_EQ(control<QPushButton>(w, "RzBitBtnFinish")->isEnabled(), state.finish);
    EXPECT_EQ(control<QPushButton>(w, state.page == 2 ? "RzBitBtnFinish" : "RzBitBtnNext")->isDefault(),
              true);
}

TEST_F(GraphicWizardTest, PagesAndTheirChecks)
{
    TformGraphicWizard w(nullptr, globalSettings);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Assemble a new Graphic");
    EXPECT_EQ(w.objectName(), "formGraphicWizard");
    EXPECT_EQ(items(available(w)), (QStringList{"a.vlb", "b.vlb", "c.vlb"}));

    // Each row: what is typed on the page, the message Next gives (none: it passes), and the
    // page state afterwards.
    struct Row
    {
        const char* control;
        QString text;
        QString message;
        WizardPageState state;
    };
    // Each row types into the live wizard and keeps what earlier rows did. A blank or whitespace
    // name is refused, and so is a name whose folder does not exist. A bare "chart" passes to page
    // 1. An empty title is refused, but a whitespace title passes to the block page, so the title,
    // unlike the file name, is not trimmed for the check.
    const Row rows[] = {
        {"EditGraphicFileGraphicFile",
         "",
         "Please enter a file name for this Graphic!",
         {0, false, true, false}},
        {"EditGraphicFileGraphicFile",
         "   ",
         "Please enter a file name for this Graphic!",
         {0, false, true, false}},
        {"EditGraphicFileGraphicFile",
         "nosub/chart",
         "Please enter a valid directory for this Graphic File!",
         {0, false, true, false}},
        {"EditGraphicFileGraphicFile", "chart", "", {1, true, true, false}},
        {"EditOptionsGraphicTitle", "", "Please enter a Title for this Graphic!", {1, true, true, false}},
        {"EditOptionsGraphicTitle", "   ", "", {2, true, false, true}},
    };
    expectPage(w, {0, false, true, false});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        // Cleared for each row so messageTexts holds only the message from this row's Next.
        boxes.clearRecord();
        control<QLineEdit>(w, row.control)->setText(row.text);
        click(w, "RzBitBtnNext");
        EXPECT_EQ(messageTexts(), row.message.isEmpty() ? QStringList() : QStringList{row.message});
        expectPage(w, row.state);
        if (!row.message.isEmpty()) {
            // A refused entry puts the focus back on the control that failed its check.
            EXPECT_EQ(w.focusWidget(), control<QWidget>(w, row.control));
        }
    }
    // The bare name landed in the graphic files folder; the block page shows its first file.
    EXPECT_EQ(fileEdit(w)->text(), QDir(graphics).filePath("chart.vlg"));
    // Reaching the block page selects the first available block and focuses that list, so Add
    // works at once.
    EXPECT_EQ(selectedRow(available(w)), 0);
    EXPECT_EQ(w.focusWidget(), available(w));

    // With no chosen block, Finish refuses and creates no file. The edit's text is still the full
    // path the earlier row produced.
    boxes.clearRecord();
    click(w, "RzBitBtnFinish");
    EXPECT_EQ(messageTexts(), QStringList{"You will need to define at least one Graphic Block!"});
    EXPECT_FALSE(QFileInfo::exists(fileEdit(w)->text()));

    // Back steps one page at a time and leaves Next enabled on both pages.
    click(w, "RzBitBtnBack");
    expectPage(w, {1, true, true, false});
    click(w, "RzBitBtnBack");
    expectPage(w, {0, false, true, false});
}

// The expected text is the graphics folder joined with the typed path less its first character.
// For a typed "/t/missing/chart.vlg" that is the folder followed by "t/missing/chart.vlg". The
// wizard stays on page 0.
TEST_F(GraphicWizardTest, AMissingFolderIsShownInsideTheGraphicFilesFolder)
{
    TformGraphicWizard w(nullptr, globalSettings);
    const QString typed = dir.filePath("missing/chart.vlg");
    fileEdit(w)->setText(typed);
    click(w, "RzBitBtnNext");
    EXPECT_EQ(messageTexts(), QStringList{"Please enter a valid directory for this Graphic File!"});
    EXPECT_EQ(fileEdit(w)->text(), QDir(graphics).filePath(typed.mid(1)));
    EXPECT_EQ(w.currentPage(), 0);
}

// The No answer is queued before Next, because the overwrite question comes from inside that
// click.
TEST_F(GraphicWizardTest, AnExistingFileIsOverwrittenOnlyAfterYes)
{
    const QString target = QDir(graphics).filePath("old.vlg");
    ASSERT_TRUE(vltest::writeFile(target, "old"));
    TformGraphicWizard w(nullptr, globalSettings);
    fileEdit(w)->setText(target);
    boxes.answerMessage(vl::No);
    click(w, "RzBitBtnNext");
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, target + " already exists. Overwrite?");
    EXPECT_EQ(boxes.messages()[0].caption, "Graphic file exists");
    EXPECT_EQ(boxes.messages()[0].defaultButton, vl::No);
    // After No the wizard stays on page 0 and the old file is kept, so the same Next can be tried
    // again.
    EXPECT_EQ(w.currentPage(), 0);

    boxes.answerMessage(vl::Yes);
    click(w, "RzBitBtnNext");
    titleEdit(w)->setText("T");
    click(w, "RzBitBtnNext");
    // One block is enough for Finish. The chart step is queued because a successful Finish opens
    // the chart window.
    click(w, "RzToolbarButtonGraphicBlocksAdd");
    Chart seen;
    thenChart(seen);
    boxes.clearRecord();
    click(w, "RzBitBtnFinish");
    EXPECT_TRUE(boxes.messages().empty());
    // The old contents are replaced by a graphic file, which begins with the file id, and no box
    // was shown during Finish.
    EXPECT_TRUE(vltest::readFile(target).startsWith(vltest::fileId()));
}

// Covers the whole wizard from the name to the chart window. Adding a block selects the first
// chosen entry and moves the available selection one row down, so repeated Adds take a, then b.
TEST_F(GraphicWizardTest, FinishWritesTheFileAndDrawsIt)
{
    TformGraphicWizard w(nullptr, globalSettings);
    toBlockPage(w, "chart");
    EXPECT_EQ(selectedRow(available(w)), 0);
    click(w, "RzToolbarButtonGraphicBlocksAdd");
    // The first chosen block is selected and the available list moves on.
    EXPECT_EQ(selectedRow(chosen(w)), 0);
    EXPECT_EQ(selectedRow(available(w)), 1);
    click(w, "RzToolbarButtonGraphicBlocksAdd");
    EXPECT_EQ(items(chosen(w)), (QStringList{a, b}));
    EXPECT_EQ(selectedRow(chosen(w)), 0);

    // A block from elsewhere, through the include dialog, which starts in the graphic files folder.
    const QString outside = dir.filePath("outside.vlb");
    ASSERT_TRUE(vltest::writeBlock(outside, "Other", "Elsewhere?", {"X,9"}));
    // The file answer is queued first. The include dialog's starting folder arrives in the
    // record's text field.
    boxes.answerFiles(QStringList{outside});
    click(w, "RzToolbarButtonGraphicBlocksIncludeFile");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Include a Graphic Block file");
    EXPECT_EQ(boxes.shown()[0].text, graphics);
    EXPECT_TRUE(boxes.shown()[0].filter.contains("*.vlb"));

    // a, b, outside -> outside, a, b
    chosen(w)->setCurrentRow(2);
    click(w, "RzToolbarButtonGraphicBlocksUp");
    click(w, "RzToolbarButtonGraphicBlocksUp");
    EXPECT_EQ(items(chosen(w)), (QStringList{outside, a, b}));
    EXPECT_EQ(selectedRow(chosen(w)), 0);

    // Type index 2 with 3D off; the layout keeps its default of 0.
    control<QComboBox>(w, "ComboBoxOptionsGraphicType")->setCurrentIndex(2);
    control<QCheckBox>(w, "CheckBoxOptions3D")->setChecked(false);
    Chart seen;
    thenChart(seen);
    click(w, "RzBitBtnFinish");

    const QString target = QDir(graphics).filePath("chart.vlg");
    const QByteArray id = vltest::fileId();
    // The file's lines are the id, the title, then layout, type and 3D flag (0, 2, 0 here), an id
    // framed by "ooo", the block paths in chosen order, and a closing id, each line ended by CRLF.
    EXPECT_EQ(vltest::readFile(target), id + "\r\nResults\r\n0\r\n2\r\n0\r\nooo" + id + "ooo\r\n" +
                                            outside.toUtf8() + "\r\n" + a.toUtf8() + "\r\n" + b.toUtf8() +
                                            "\r\n" + id + "\r\n");
    EXPECT_TRUE(w.finished);
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(shown, QStringList{"formGraphic"});
    EXPECT_EQ(seen.caption, "Graphic of Graphic file 'chart.vlg'");
    EXPECT_EQ(seen.title, QStringList{"Results"});
    // Series follow the chosen order: outside, a, b. So the third series holds b's counts 4 and 7.
    EXPECT_EQ(seen.seriesTitles, (QStringList{"Other", "S1 - Q1", "S1 - Q2"}));
    EXPECT_EQ(seen.values[2], (QList<qint32>{4, 7}));
    // Closing after Finish asks nothing.
    EXPECT_TRUE(boxes.messages().empty());
}

// Both blocks pass when they are added, but Finish checks them again. The message names the
// removed block, and no file or chart window appears.
TEST_F(GraphicWizardTest, FinishWithABlockDeletedMeanwhileWritesNothing)
{
    TformGraphicWizard w(nullptr, globalSettings);
    toBlockPage(w, "chart");
    click(w, "RzToolbarButtonGraphicBlocksAdd");
    click(w, "RzToolbarButtonGraphicBlocksAdd");
    ASSERT_TRUE(QFile::remove(b));
    click(w, "RzBitBtnFinish");
    EXPECT_EQ(messageTexts(), QStringList{b + " is not a valid Graphic Block!"});
    EXPECT_FALSE(QFileInfo::exists(QDir(graphics).filePath("chart.vlg")));
    EXPECT_FALSE(w.finished);
    EXPECT_TRUE(shown.isEmpty());
}

// The folder takes the file's path after the name check on page 0, so only the write itself can
// fail.
TEST_F(GraphicWizardTest, AFileThatCannotBeCreatedKeepsTheWizardOpen)
{
    TformGraphicWizard w(nullptr, globalSettings);
    toBlockPage(w, "chart");
    click(w, "RzToolbarButtonGraphicBlocksAdd");
    // A folder takes the file's place after the name was checked.
    ASSERT_TRUE(QDir().mkpath(QDir(graphics).filePath("chart.vlg")));
    w.show();
    click(w, "RzBitBtnFinish");
    EXPECT_EQ(messageTexts(), QStringList{"The Graphic file cannot be saved!"});
    EXPECT_FALSE(w.finished);
    // A failed write keeps the wizard visible with its chosen blocks, so the user can try again.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(items(chosen(w)), QStringList{a});
}

// The No answer keeps the wizard showing. Only Yes hides it, with the Rejected result.
TEST_F(GraphicWizardTest, CancelAsksWithYesAsDefault)
{
    TformGraphicWizard w(nullptr, globalSettings);
    w.show();
    boxes.answerMessage(vl::No);
    click(w, "RzBitBtnCancel");
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, "Are you sure you want to exit this Wizard?");
    EXPECT_EQ(boxes.messages()[0].caption, "Close new Graphic Wizard");
    EXPECT_EQ(boxes.messages()[0].defaultButton, vl::Yes);
    EXPECT_TRUE(w.isVisible());
    boxes.answerMessage(vl::Yes);
    click(w, "RzBitBtnCancel");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), int(QDialog::Rejected));
}

// The save dialog starts in the graphic files folder, and its chosen path replaces the typed
// draft.
TEST_F(GraphicWizardTest, TheSaveDialogFillsTheFileName)
{
    TformGraphicWizard w(nullptr, globalSettings);
    fileEdit(w)->setText("draft");
    const QString chosenName = QDir(graphics).filePath("picked.vlg");
    boxes.answerFiles(QStringList{chosenName});
    click(w, "SpeedButtonGraphicFileGraphicFile");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Create a new Graphic File");
    EXPECT_EQ(boxes.shown()[0].text, graphics);
    EXPECT_EQ(fileEdit(w)->text(), chosenName);
    // A cancelled dialog, answered with nullopt, leaves the earlier name in place.
    boxes.answerFiles(std::nullopt);
    click(w, "SpeedButtonGraphicFileGraphicFile");
    EXPECT_EQ(fileEdit(w)->text(), chosenName);
}

// The other folder holds two blocks and a text file. Only the blocks are listed, whatever the case
// of their extension.
TEST_F(GraphicWizardTest, AnotherBlockFolderIsListedAndItsBlocksOpenInTheBlockEditor)
{
    const QString other = dir.filePath("other");
    ASSERT_TRUE(vltest::writeBlock(QDir(other).filePath("z.vlb"), "Z", "Zed?", {"Z,1"}));
    ASSERT_TRUE(vltest::writeBlock(QDir(other).filePath("Y.VLB"), "Y", "Why?", {"Y,2"}));
    ASSERT_TRUE(vltest::writeFile(QDir(other).filePath("x.txt"), "x"));
    TformGraphicWizard w(nullptr, globalSettings);
    toBlockPage(w, "chart");

    // The folder dialog starts in the graphic files folder, and the new listing selects its first
    // row.
    boxes.answerFolder(other);
    control<QAction>(w, "menuitemChangeGraphicBlockDirectory")->trigger();
    EXPECT_EQ(boxes.shown().back().text, graphics);
    EXPECT_EQ(items(available(w)), (QStringList{"Y.VLB", "z.vlb"}));
    EXPECT_EQ(selectedRow(available(w)), 0);

    QString legend;
    // Opening at the cursor shows the block editor for the selected available block, "Y.VLB",
    // whose legend is "Y".
    then([&legend](QDialog& dialog) { legend = control<QLineEdit>(dialog, "editQuestionID")->text(); });
    control<QAction>(w, "menuitemOpenFileatCursor")->trigger();
    EXPECT_EQ(shown, QStringList{"formGraphicBlockEdit"});
    EXPECT_EQ(legend, "Y");

    // Add takes the full path from the other folder, not just the listed file name.
    click(w, "RzToolbarButtonGraphicBlocksAdd");
    EXPECT_EQ(items(chosen(w)), QStringList{QDir(other).filePath("Y.VLB")});
    then([](QDialog& dialog) { EXPECT_EQ(control<QLineEdit>(dialog, "editQuestionID")->text(), "Y"); });
    chosen(w)->setCurrentRow(0);
    // Calling the double-click handler opens the chosen block in a second block editor, so two
    // dialogs have now opened.
    w.ListBoxGraphicBlocksSelectedGraphicBlocksDblClick();
    EXPECT_EQ(shown.size(), 2);
}

// The chosen-list operations, shared by both dialogs, as a table over a list of a, b, c.
struct ListCase
{
    const char* name;
    const char* button;
    // -1 clears the selection before the button; any other value makes that row current.
    int selected;
    QStringList expected; // letters
    // -1 expects no selection afterwards.
    int selectedAfter;
    // Only an operation that changed the list enables Apply. Edge cases that do nothing leave it
    // disabled.
    bool ran; // the editor's Apply is enabled afterwards
};

class ChosenListOperations : public GraphicDialogsTest, public ::testing::WithParamInterface<ListCase>
{
};

// The editor is filled from a header whose paths are bare letters. Filling it opens no files, and
// the operations work on the texts alone.
TEST_P(ChosenListOperations, MoveAndRemoveEntries)
{
    const ListCase& c = GetParam();
    TformGraphicEdit editor(nullptr, QDir(graphics).filePath("g.vlg"), globalSettings);
    TGraphicFileHeader header;
    header.title = "T";
    header.blockPaths = QStringList{"a", "b", "c"};
    editor.fill(header);
    editor.show();
    // Fill alone must leave Apply disabled; otherwise the ran column could not tell which
    // operations count as edits.
    ASSERT_FALSE(control<QPushButton>(editor, "RzBitBtnApply")->isEnabled());
    QListWidget* list = control<QListWidget>(editor, "ListBoxGraphicBlocksSelectedGraphicBlocks");
    if (c.selected < 0)
        list->clearSelection();
    else
        list->setCurrentRow(c.selected);
    click(editor, c.button);
    EXPECT_EQ(items(list), c.expected);
    EXPECT_EQ(selectedRow(list), c.selectedAfter);
    EXPECT_EQ(control<QPushButton>(editor, "RzBitBtnApply")->isEnabled(), c.ran);
}

// For example, deleting row 1 of a, b, c leaves a, c with row 1 (now c) selected. Deleting row 2
// leaves a, b with the new last row 1 selected. Delete all leaves nothing selected but still
// enables Apply.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenListOperations,
    ::testing::Values(
        ListCase{
            "up_moves_and_selection_follows", "RzToolbarButtonGraphicBlocksUp", 2, {"a", "c", "b"}, 1, true},
        ListCase{"up_on_first_does_nothing", "RzToolbarButtonGraphicBlocksUp", 0, {"a", "b", "c"}, 0, false},
        ListCase{"down_moves_and_selection_follows",
                 "RzToolbarButtonGraphicBlocksDown",
                 0,
                 {"b", "a", "c"},
                 1,
                 true},
        ListCase{
            "down_on_last_does_nothing", "RzToolbarButtonGraphicBlocksDown", 2, {"a", "b", "c"}, 2, false},
        ListCase{"down_without_selection_does_nothing",
                 "RzToolbarButtonGraphicBlocksDown",
                 -1,
                 {"a", "b", "c"},
                 -1,
                 false},
        ListCase{
            "delete_keeps_the_index", "RzToolbarButtonGraphicBlocksDeleteSelected", 1, {"a", "c"}, 1, true},
        ListCase{"delete_last_selects_new_last",
                 "RzToolbarButtonGraphicBlocksDeleteSelected",
                 2,
                 {"a", "b"},
                 1,
                 true},
        ListCase{"delete_without_selection_does_nothing",
                 "RzToolbarButtonGraphicBlocksDeleteSelected",
                 -1,
                 {"a", "b", "c"},
                 -1,
                 false},
        ListCase{"delete_all", "RzToolbarButtonGraphicBlocksDeleteAll", 1, {}, -1, true}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The graphic editor

class GraphicEditorTest : public GraphicDialogsTest
{
protected:
    // The base SetUp runs first, so the folder and blocks exist before the graphic file lists a
    // and b. ConnectGraphics binds the graphics actions to the test frame, and frame.trigger
    // reaches them through it. The file has layout 1, type 3 and 3D off.
    void SetUp() override
    {
        GraphicDialogsTest::SetUp();
        ConnectGraphics(vltest::programContext(frame, data));
        graphic = QDir(graphics).filePath("g.vlg");
        ASSERT_TRUE(vltest::writeGraphic(graphic, "My Title", "1", "3", "0", {a, b}));
    }
    // Opens the file through the main window's action and works the editor with the step.
    void edit(const QString& path, Step step)
    {
        boxes.answerFiles(QStringList{path});
        then(std::move(step));
        frame.trigger("actionAppGraphicEdit");
    }

    vltest::TestFrame frame;
    TdataMain data;
    QString graphic;
};

// The parent is the main window, the stored fields fill the controls, the first block is selected,
// and Apply starts disabled.
TEST_F(GraphicEditorTest, OpensTheFileWithItsOptionsAndApplyDisabled)
{
    edit(graphic, [this](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "formGraphicEdit");
        EXPECT_EQ(dialog.windowTitle(), "Edit Graphic 'g.vlg'");
        EXPECT_EQ(dialog.parentWidget(), &frame.window);
        EXPECT_EQ(control<QLineEdit>(dialog, "EditOptionsGraphicTitle")->text(), "My Title");
        EXPECT_EQ(control<QComboBox>(dialog, "ComboBoxOptionsGraphicLayout")->currentIndex(), 1);
        EXPECT_EQ(control<QComboBox>(dialog, "ComboBoxOptionsGraphicType")->currentText(), "Point Chart");
        EXPECT_FALSE(control<QCheckBox>(dialog, "CheckBoxOptions3D")->isChecked());
        QListWidget* list = control<QListWidget>(dialog, "ListBoxGraphicBlocksSelectedGraphicBlocks");
        EXPECT_EQ(items(list), (QStringList{a, b}));
        EXPECT_EQ(selectedRow(list), 0);
        EXPECT_FALSE(control<QPushButton>(dialog, "RzBitBtnApply")->isEnabled());
    });
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Open a Graphic file");
    EXPECT_EQ(boxes.shown()[0].text, graphics);
    EXPECT_TRUE(boxes.shown()[0].filter.contains("*.vlg"));
    EXPECT_EQ(shown, QStringList{"formGraphicEdit"});
    EXPECT_TRUE(messageTexts().isEmpty());
}

// The three rows are a missing file, a type field of 4, and a file of only six lines. Each shows
// its own message and opens no editor.
TEST_F(GraphicEditorTest, LoaderFailuresShowTheirMessageAndNoEditor)
{
    const QString badType = QDir(graphics).filePath("bad.vlg");
    ASSERT_TRUE(vltest::writeGraphic(badType, "T", "0", "4", "1", {a}));
    const QString sixLines = QDir(graphics).filePath("short.vlg");
    ASSERT_TRUE(
        vltest::writeFile(sixLines, vltest::fileId() + "\r\nT\r\n0\r\n0\r\n1\r\n" + vltest::fileId()));
    struct Row
    {
        QString path;
        QString message;
    } const rows[] = {
        {QDir(graphics).filePath("missing.vlg"), "The Graphic file cannot be opened!"},
        {badType, "This is not a valid Graphic file!"},
        {sixLines, "This is not a valid Graphic file!"},
    };
    for (const Row& row : rows) {
        boxes.clearRecord();
        boxes.answerFiles(QStringList{row.path});
        frame.trigger("actionAppGraphicEdit");
        EXPECT_EQ(messageTexts(), QStringList{row.message});
    }
    EXPECT_TRUE(shown.isEmpty());
}

// Apply before each change saves and disables the button, so every change is shown to enable it on
// its own.
TEST_F(GraphicEditorTest, EachEditEnablesApplyAndTheSaveWritesItByteForByte)
{
    edit(graphic, [this](QDialog& dialog) {
        QPushButton* apply = control<QPushButton>(dialog, "RzBitBtnApply");
        const std::function<void()> edits[] = {
            [&] { control<QLineEdit>(dialog, "EditOptionsGraphicTitle")->setText("New Title"); },
            [&] { control<QComboBox>(dialog, "ComboBoxOptionsGraphicLayout")->setCurrentIndex(0); },
            [&] { control<QComboBox>(dialog, "ComboBoxOptionsGraphicType")->setCurrentIndex(1); },
            [&] { control<QCheckBox>(dialog, "CheckBoxOptions3D")->click(); },
            [&] { click(dialog, "RzToolbarButtonGraphicBlocksDown"); },
            [&] {
                boxes.answerFiles(QStringList{c});
                click(dialog, "RzToolbarButtonGraphicBlocksIncludeFile");
            },
        };
        int i = 0;
        for (const auto& change : edits) {
            SCOPED_TRACE(i++);
            click(dialog, "RzBitBtnApply");
            ASSERT_FALSE(apply->isEnabled());
            change();
            EXPECT_TRUE(apply->isEnabled());
        }
        // The last Apply saves every change but leaves the editor open.
        click(dialog, "RzBitBtnApply");
        EXPECT_FALSE(apply->isEnabled());
        EXPECT_TRUE(dialog.isVisible());
    });
    // The editor's include dialog has no folder of its own.
    EXPECT_EQ(boxes.shown().back().caption, "Include a Graphic Block file");
    EXPECT_TRUE(boxes.shown().back().text.isEmpty());
    const QByteArray id = vltest::fileId();
    // Layout 0, type 1 and 3D toggled on give "0", "1", "1". The blocks read b, a, then the
    // included c appended at the end.
    EXPECT_EQ(vltest::readFile(graphic), id + "\r\nNew Title\r\n0\r\n1\r\n1\r\nooo" + id + "ooo\r\n" +
                                             b.toUtf8() + "\r\n" + a.toUtf8() + "\r\n" + c.toUtf8() + "\r\n" +
                                             id + "\r\n");
    EXPECT_TRUE(messageTexts().isEmpty());
}

// An empty title is refused with the focus on the title field. A title of only spaces passes and
// is saved as it stands.
TEST_F(GraphicEditorTest, OkSavesAndClosesAndRefusesAnEmptyTitleOrList)
{
    edit(graphic, [this](QDialog& dialog) {
        QLineEdit* title = control<QLineEdit>(dialog, "EditOptionsGraphicTitle");
        title->setText("");
        click(dialog, "RzBitBtnOK");
        EXPECT_EQ(messageTexts(), QStringList{"Please enter a Title for this Graphic!"});
        EXPECT_EQ(dialog.focusWidget(), title);
        EXPECT_TRUE(dialog.isVisible());
        title->setText("   ");
        // With the title now accepted, the empty list is the only thing left to refuse.
        click(dialog, "RzToolbarButtonGraphicBlocksDeleteAll");
        boxes.clearRecord();
        click(dialog, "RzBitBtnOK");
        EXPECT_EQ(messageTexts(), QStringList{"You will need to define at least one Graphic Block!"});
        EXPECT_TRUE(dialog.isVisible());
        boxes.answerFiles(QStringList{c});
        click(dialog, "RzToolbarButtonGraphicBlocksIncludeFile");
        boxes.clearRecord();
        // After a block is included, OK saves, closes and returns Accepted.
        click(dialog, "RzBitBtnOK");
        EXPECT_TRUE(messageTexts().isEmpty());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    });
    const TGraphicFileHeader header = readGraphicFileForEdit(graphic);
    EXPECT_EQ(header.title, "   ");
    EXPECT_EQ(header.blockPaths, QStringList{c});
}

// The editor opens a file with a missing block without a message. The check comes at saving, which
// names the missing block, leaves the file byte for byte as before and keeps Apply enabled.
TEST_F(GraphicEditorTest, MissingBlocksOpenAndFailOnlyOnSave)
{
    const QString gone = QDir(graphics).filePath("gone.vlb");
    ASSERT_TRUE(vltest::writeGraphic(graphic, "T", "0", "0", "1", {a, gone}));
    const QByteArray before = vltest::readFile(graphic);
    edit(graphic, [this, gone](QDialog& dialog) {
        EXPECT_TRUE(messageTexts().isEmpty());
        control<QLineEdit>(dialog, "EditOptionsGraphicTitle")->setText("Changed");
        click(dialog, "RzBitBtnOK");
        EXPECT_EQ(messageTexts(), QStringList{gone + " is not a valid Graphic Block!"});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(control<QPushButton>(dialog, "RzBitBtnApply")->isEnabled());
    });
    EXPECT_EQ(vltest::readFile(graphic), before);
}

// Apply and OK each try to write to the folder, and each gives its own message. The editor keeps
// the unsaved title and an enabled Apply.
TEST_F(GraphicEditorTest, AFailingSaveKeepsTheEditorsState)
{
    edit(graphic, [this](QDialog& dialog) {
        control<QLineEdit>(dialog, "EditOptionsGraphicTitle")->setText("Unsaved");
        // The file's place is taken by a folder: it cannot be replaced.
        ASSERT_TRUE(QFile::remove(graphic));
        ASSERT_TRUE(QDir().mkpath(graphic));
        click(dialog, "RzBitBtnApply");
        click(dialog, "RzBitBtnOK");
        EXPECT_EQ(messageTexts(),
                  (QStringList{"The Graphic file cannot be saved!", "The Graphic file cannot be saved!"}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(control<QPushButton>(dialog, "RzBitBtnApply")->isEnabled());
        EXPECT_EQ(control<QLineEdit>(dialog, "EditOptionsGraphicTitle")->text(), "Unsaved");
    });
    EXPECT_TRUE(QFileInfo(graphic).isDir());
}

// The chart step is queued after the editor step because Run opens the chart from inside the
// editor. The chart draws the file on disk, not the unsaved title, and opens over the editor.
TEST_F(GraphicEditorTest, RunDrawsTheFileAsStored)
{
    ASSERT_TRUE(vltest::writeGraphic(graphic, "Stored", "0", "0", "1", {a, b}));
    Chart seen;
    QDialog* editor = nullptr;
    then([&editor](QDialog& dialog) {
        editor = &dialog;
        control<QLineEdit>(dialog, "EditOptionsGraphicTitle")->setText("Not saved");
        click(dialog, "RzBitBtnRun");
    });
    thenChart(seen);
    boxes.answerFiles(QStringList{graphic});
    frame.trigger("actionAppGraphicEdit");
    EXPECT_EQ(shown, (QStringList{"formGraphicEdit", "formGraphic"}));
    EXPECT_EQ(seen.parent, editor);
    EXPECT_EQ(seen.title, QStringList{"Stored"});
    EXPECT_EQ(seen.seriesTitles, (QStringList{"S1 - Q1", "S1 - Q2"}));
    EXPECT_EQ(seen.labels[1], (QStringList{"Red", "Blue"}));
    EXPECT_EQ(seen.values[1], (QList<qint32>{4, 7}));
    // A series whose marks were hidden shows them again with its stored length when chosen again.
    EXPECT_EQ(seen.arrowOnComingBack, 20);
    EXPECT_TRUE(seen.marksOnComingBack);
}

// A relative block path is read from the graphic files folder both by the block editor and by the
// chart, and saving keeps it relative.
TEST_F(GraphicEditorTest, RelativeBlockPathsLeadFromTheGraphicFilesFolder)
{
    ASSERT_TRUE(vltest::writeGraphic(graphic, "T", "0", "0", "1", {"b.vlb"}));
    Chart seen;
    edit(graphic, [this, &seen](QDialog& dialog) {
        // Both steps are queued inside the editor step, ahead of the double-click and Run that
        // open their dialogs.
        then([](QDialog& blockEditor) {
            EXPECT_EQ(control<QLineEdit>(blockEditor, "editQuestionID")->text(), "S1 - Q2");
        });
        thenChart(seen);
        auto& editor = static_cast<TformGraphicEdit&>(dialog);
        editor.ListBoxGraphicBlocksSelectedGraphicBlocksDblClick();
        click(dialog, "RzBitBtnRun");
        EXPECT_TRUE(messageTexts().isEmpty());
        control<QLineEdit>(dialog, "EditOptionsGraphicTitle")->setText("Kept relative");
        click(dialog, "RzBitBtnOK");
        EXPECT_TRUE(messageTexts().isEmpty());
    });
    EXPECT_EQ(shown, (QStringList{"formGraphicEdit", "formGraphicBlockEdit", "formGraphic"}));
    EXPECT_EQ(seen.seriesTitles, QStringList{"S1 - Q2"});
    EXPECT_EQ(readGraphicFileForEdit(graphic).blockPaths, QStringList{"b.vlb"});
}

// ---------------------------------------------------------------------------------------------
// The graphic block editor

class BlockEditorTest : public GraphicDialogsTest
{
protected:
    // The editor is opened directly with no parent; the step runs while it is modal.
    void open(const QString& path, Step step)
    {
        then(std::move(step));
        openGraphicBlockEditor(path, nullptr, globalSettings);
    }
    static QTableWidget* pairs(QDialog& d) { return control<QTableWidget>(d, "valuelisteditorAnswers"); }
    // Each pair as "answer|count", read from the table's two columns.
    static QStringList rows(QDialog& d)
    {
        QStringList result;
        QTableWidget* table = pairs(d);
        for (int r = 0; r < table->rowCount(); ++r)
            result << table->item(r, 0)->text() + "|" + table->item(r, 1)->text();
        return result;
    }
};

// The count column shows the text after the comma with its leading space removed. The table cannot
// be edited in place, and any change to the legend enables Apply.
TEST_F(BlockEditorTest, ShowsTheBlockWithApplyDisabled)
{
    open(b, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Edit Graphic Block 'b.vlb'");
        EXPECT_EQ(control<QLineEdit>(dialog, "editQuestionID")->text(), "S1 - Q2");
        EXPECT_EQ(control<QPlainTextEdit>(dialog, "memoQuestion")->toPlainText(), "Second?");
        EXPECT_EQ(rows(dialog), (QStringList{"Red|4", "Blue|7 times"}));
        QTableWidget* table = pairs(dialog);
        EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Answer");
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Count");
        EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(control<QPushButton>(dialog, "RzBitBtnApply")->isEnabled());
        control<QLineEdit>(dialog, "editQuestionID")->setText("Changed");
        EXPECT_TRUE(control<QPushButton>(dialog, "RzBitBtnApply")->isEnabled());
    });
    EXPECT_EQ(shown, QStringList{"formGraphicBlockEdit"});
}

// A block with a zero count is invalid, and so is a block with no pairs. The messages come in
// opening order and no editor appears.
TEST_F(BlockEditorTest, LoaderFailuresShowTheirMessageAndNoEditor)
{
    const QString invalid = QDir(graphics).filePath("zero.vlb");
    ASSERT_TRUE(vltest::writeBlock(invalid, "L", "Q", {"A,1", "B,0"}));
    const QString threeLines = QDir(graphics).filePath("three.vlb");
    ASSERT_TRUE(vltest::writeBlock(threeLines, "L", "Q", {}));
    openGraphicBlockEditor(QDir(graphics).filePath("missing.vlb"), nullptr, globalSettings);
    openGraphicBlockEditor(invalid, nullptr, globalSettings);
    openGraphicBlockEditor(threeLines, nullptr, globalSettings);
    EXPECT_EQ(messageTexts(), (QStringList{"The Graphic Block file cannot be opened!",
                                           "This is not a valid Graphic Block file!",
                                           "This is not a valid Graphic Block file!"}));
    EXPECT_TRUE(shown.isEmpty());
}

// Up and Down swap the current pair with its neighbour and the cursor follows it. Prior, Next,
// First and Last only move the cursor. At either end the move does nothing. For example, from BCAD
// at row 3, Up swaps D and A to give BCDA at row 2.
TEST_F(BlockEditorTest, MovesAndStepsOverThePairs)
{
    const QString path = QDir(graphics).filePath("four.vlb");
    ASSERT_TRUE(vltest::writeBlock(path, "L", "Q", {"A,1", "B,2", "C,3", "D,4"}));
    open(path, [](QDialog& dialog) {
        auto& editor = static_cast<TformGraphicBlockEdit&>(dialog);
        struct Row
        {
            const char* button;
            int rowAfter;
            QString order;
        } const script[] = {
            {"RzToolbarButtonPrior", 0, "ABCD"}, // already on the first pair
            {"RzToolbarButtonUp", 0, "ABCD"},    // the first pair cannot move up
            {"RzToolbarButtonDown", 1, "BACD"},  {"RzToolbarButtonDown", 2, "BCAD"},
            {"RzToolbarButtonNext", 3, "BCAD"},  {"RzToolbarButtonNext", 3, "BCAD"},
            {"RzToolbarButtonDown", 3, "BCAD"}, // the last pair cannot move down
            {"RzToolbarButtonUp", 2, "BCDA"},    {"RzToolbarButtonFirst", 0, "BCDA"},
            {"RzToolbarButtonLast", 3, "BCDA"},  {"RzToolbarButtonPrior", 2, "BCDA"},
        };
        for (const Row& row : script) {
            SCOPED_TRACE(row.button);
            click(dialog, row.button);
            EXPECT_EQ(editor.currentPair(), row.rowAfter);
            QString order;
            for (const QString& answer : editor.answers())
                order += answer;
            EXPECT_EQ(order, row.order);
        }
        // Moving pairs leaves Apply as it was; OK writes the new order all the same.
        EXPECT_FALSE(control<QPushButton>(editor, "RzBitBtnApply")->isEnabled());
        click(dialog, "RzBitBtnOK");
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    });
    EXPECT_EQ(vltest::readFile(path), vltest::fileId() + "\r\nL\r\nQ\r\nB,2\r\nC,3\r\nD,4\r\nA,1\r\n");
}

// The checks trim their input: a legend of spaces is refused on Apply with the focus on it. A
// padded legend passes, but a question of only whitespace is refused on OK with the focus on the
// question, and the block file keeps its bytes.
TEST_F(BlockEditorTest, ChecksTheTrimmedLegendAndQuestion)
{
    const QByteArray before = vltest::readFile(a);
    open(a, [this](QDialog& dialog) {
        QLineEdit* legend = control<QLineEdit>(dialog, "editQuestionID");
        QPlainTextEdit* question = control<QPlainTextEdit>(dialog, "memoQuestion");
        legend->setText("   ");
        click(dialog, "RzBitBtnApply");
        EXPECT_EQ(dialog.focusWidget(), legend);
        legend->setText(" Legend ");
        question->setPlainText(" \n  ");
        click(dialog, "RzBitBtnOK");
        EXPECT_EQ(dialog.focusWidget(), question);
        EXPECT_EQ(messageTexts(), (QStringList{"Please enter a value for the Legend!",
                                               "Please enter a value for the Question!"}));
        EXPECT_EQ(boxes.messages()[0].caption, "Velora Error");
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(vltest::readFile(a), before);
}

// The legend is written untrimmed, and the question's lines are joined with single spaces. Each
// pair is trimmed around the comma, and "a, b,2" stays as it was, so the answer ends at the last
// comma. The saved block still counts as valid.
TEST_F(BlockEditorTest, SavesAQuestionOfSeveralLinesOnOneLineWithTrimmedPairs)
{
    const QString path = QDir(graphics).filePath("padded.vlb");
    ASSERT_TRUE(vltest::writeBlock(path, "L", "Q", {"  spaced answer  , 7 apples", "a, b,2"}));
    open(path, [](QDialog& dialog) {
        EXPECT_EQ(control<QTableWidget>(dialog, "valuelisteditorAnswers")->item(0, 1)->text(), "7 apples");
        control<QLineEdit>(dialog, "editQuestionID")->setText(" New legend ");
        control<QPlainTextEdit>(dialog, "memoQuestion")->setPlainText("Line one\nline two\nline three");
        click(dialog, "RzBitBtnApply");
        EXPECT_FALSE(control<QPushButton>(dialog, "RzBitBtnApply")->isEnabled());
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(vltest::readFile(path), vltest::fileId() +
                                          "\r\n New legend \r\nLine one line two line three\r\n"
                                          "spaced answer,7 apples\r\na, b,2\r\n");
    EXPECT_TRUE(isValidGraphicBlock(path));
}

// A folder in the block's place makes OK fail. The legend edit and the enabled Apply survive, and
// the dialog stays open.
TEST_F(BlockEditorTest, AFailingSaveKeepsTheEditorsState)
{
    open(a, [this](QDialog& dialog) {
        control<QLineEdit>(dialog, "editQuestionID")->setText("Unsaved legend");
        ASSERT_TRUE(QFile::remove(a));
        ASSERT_TRUE(QDir().mkpath(a));
        click(dialog, "RzBitBtnOK");
        EXPECT_EQ(messageTexts(), QStringList{"The Graphic Block file cannot be saved!"});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(control<QPushButton>(dialog, "RzBitBtnApply")->isEnabled());
        EXPECT_EQ(control<QLineEdit>(dialog, "editQuestionID")->text(), "Unsaved legend");
    });
    EXPECT_TRUE(QFileInfo(a).isDir());
}

// The legend edit and the pair move are not saved when Run opens the chart. The chart shows the
// stored block: title from the question, series title from the legend, and labels in stored order.
TEST_F(BlockEditorTest, RunDrawsTheBlockAsStored)
{
    Chart seen;
    QDialog* editor = nullptr;
    then([&editor](QDialog& dialog) {
        editor = &dialog;
        control<QLineEdit>(dialog, "editQuestionID")->setText("Not saved");
        control<QTableWidget>(dialog, "valuelisteditorAnswers")->setCurrentCell(0, 0);
        click(dialog, "RzToolbarButtonDown");
        click(dialog, "RzBitBtnRun");
    });
    thenChart(seen);
    openGraphicBlockEditor(b, nullptr, globalSettings);
    EXPECT_EQ(shown, (QStringList{"formGraphicBlockEdit", "formGraphic"}));
    EXPECT_EQ(seen.parent, editor);
    EXPECT_EQ(seen.caption, "Graphic of Graphic Block 'b.vlb'");
    EXPECT_EQ(seen.title, QStringList{"Second?"});
    EXPECT_EQ(seen.seriesTitles, QStringList{"S1 - Q2"});
    EXPECT_EQ(seen.labels[0], (QStringList{"Red", "Blue"}));
}

// The action's file dialog starts in the graphic files folder, and the editor opens over the main
// window.
TEST_F(BlockEditorTest, TheMainWindowsActionAsksForABlockInTheGraphicFilesFolder)
{
    vltest::TestFrame frame;
    TdataMain data;
    ConnectGraphics(vltest::programContext(frame, data));
    boxes.answerFiles(QStringList{c});
    then([&frame](QDialog& dialog) { EXPECT_EQ(dialog.parentWidget(), &frame.window); });
    frame.trigger("actionAppGraphicBlockEdit");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Open a Graphic Block file");
    EXPECT_EQ(boxes.shown()[0].text, graphics);
    EXPECT_TRUE(boxes.shown()[0].filter.contains("*.vlb"));
    EXPECT_EQ(shown, QStringList{"formGraphicBlockEdit"});

    // A cancelled file dialog opens no second editor.
    boxes.answerFiles(std::nullopt);
    frame.trigger("actionAppGraphicBlockEdit");
    EXPECT_EQ(shown.size(), 1);
}

// The assemble action opens the wizard over the main window.
TEST_F(GraphicDialogsTest, TheAssembleActionShowsTheWizardOverTheMainWindow)
{
    vltest::TestFrame frame;
    TdataMain data;
    ConnectGraphics(vltest::programContext(frame, data));
    then([&frame](QDialog& dialog) { EXPECT_EQ(dialog.parentWidget(), &frame.window); });
    frame.trigger("actionAppAssembleGraphic");
    EXPECT_EQ(shown, QStringList{"formGraphicWizard"});
}

} // namespace
