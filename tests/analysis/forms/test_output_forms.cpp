// Execute through every output destination: the normal and extended reports read back from the
// report layer, the result grid with its save, the chart window and the graphic block files, the
// four output files with their temporary or chosen paths and the programs that open them, the
// refusals, the cursor and the failures.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "analysis/forms/VL_QVLoe.h"
#include "analysis/forms/VL_QVLon.h"
#include "analysis/forms/VL_output.h"
#include "analysis/forms/VL_sgrid.h"
#include "analysis/forms/VL_vlana.h"
#include "frame/model/VL_settings.h"
#include "graphics/forms/VL_graph.h"
#include "platform/gui/modal.h"
#include "platform/gui/progresswindow.h"
#include "platform/report/report.h"
#include "platform/system/fileident.h"
#include "platform/system/scripteddialogs.h"
#include "platform/system/tempfiles.h"
#include "tests/analysis/analysisfixture.h"
#include "tests/analysis/forms/analysecontrols.h"
#include "tests/frame/support/testcontext.h"
#include "tests/frame/support/testframe.h"
#include "tests/support/eventloopturns.h"
#include "tests/support/residentmemory.h"

namespace {

// The scripted seam, noting whether the hourglass stood over each box, prompt and dialog.
class WatchingDialogs : public vl::ScriptedDialogs
{
public:
    // One entry per dialog, in call order: true when an override cursor was set at that moment.
    std::vector<bool> cursorUp;
    // The starting texts the input prompts were opened with.
    QStringList inputTexts;
    // When set, chooseFiles throws before any scripted answer is used, so the test can check that
    // the exception travels out of Execute.
    bool throwOnFiles = false;

    // The fixture's modal runner also calls note, so modal windows count alongside boxes and
    // dialogs.
    void note() { cursorUp.push_back(QGuiApplication::overrideCursor() != nullptr); }

    // Each override notes the cursor, then hands over to the base class, so the scripted answers
    // and the record of what was shown work as before.
    vl::MessageButton message(const vl::MessageRequest& request) override
    {
        note();
        return ScriptedDialogs::message(request);
    }
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& text) override
    {
        note();
        inputTexts << text;
        return ScriptedDialogs::inputText(caption, prompt, text);
    }
    std::optional<QStringList> chooseFiles(const vl::FileDialogRequest& request) override
    {
        note();
        // The throw comes after note, so the dialog still counts toward the cursor check.
        if (throwOnFiles)
            throw std::runtime_error("the file dialog failed");
        return ScriptedDialogs::chooseFiles(request);
    }
    std::optional<QString> chooseFolder(const QString& caption, const QString& start,
                                        vl::FolderChoice choice) override
    {
        note();
        return ScriptedDialogs::chooseFolder(caption, start, choice);
    }
    void previewReportPages(vl::ReportPages& pages) override
    {
        note();
        ScriptedDialogs::previewReportPages(pages);
    }
};

// The detail rows of a report: the texts of the named labels, band by band.
std::vector<QStringList> detailRows(const std::vector<std::shared_ptr<const vl::ReportPage>>& pages,
                                    const QString& band, const QStringList& labels)
{
    // A new row starts whenever an item of the band has a different bandSequence from the last one
    // seen. Example: items with sequences 0, 0, 1 give two rows.
    std::vector<QStringList> rows;
    for (const auto& page : pages) {
        // sequence goes back to -1 on each page, so the first band item of every page starts a new
        // row.
        int sequence = -1;
        for (const vl::ReportItem& item : page->items) {
            if (item.bandName != band)
                continue;
            if (item.bandSequence != sequence) {
                sequence = item.bandSequence;
                // Each row gets one empty slot per label. A label a band does not print stays
                // empty, and items not named in labels are skipped.
                rows.emplace_back(labels.size(), QString());
            }
            const qsizetype at = labels.indexOf(item.name);
            if (at >= 0)
                rows.back()[at] = item.text();
        }
    }
    return rows;
}

std::vector<std::shared_ptr<const vl::ReportPage>> allPages(vl::ReportPages& pages)
{
    std::vector<std::shared_ptr<const vl::ReportPage>> out;
    // Every page index up to pageCount() is fetched, in order.
    for (int i = 0; i < pages.pageCount(); ++i)
        out.push_back(pages.page(i));
    return out;
}

// The detail labels in the order the expected row lists use, which is also the grid's column order
// and the CSV field order seen in the grid test.
const QStringList kNormalLabels = {"QRLabelSessionIndicator", "QRLabelGrouping", "QRLabelQuestionIndicator",
                                   "QRLabelQuestion",         "QRLabelAnswer",   "QRLabelCount",
                                   "QRLabelTotalCount",       "QRLabelSum",      "QRLabelAverage"};

class OutputFormsTest : public ::testing::Test
{
protected:
    // Members are built in declaration order: boxes before the seam that refers to it, and data
    // before disk, which is built from it.
    WatchingDialogs boxes;
    vl::ScopedDialogs seam{boxes};
    TdataMain data;
    vltest::TestFrame frame;
    vltest::AnalysisData disk{data};
    std::unique_ptr<TformVLanalyse> dialog;

    // A fresh control view is built on every call, so the dialog must already exist; open or
    // openDialog makes it.
    vltest::AnalyseControls ui() const { return vltest::AnalyseControls(*dialog); }
    // Copied when the fixture is built, before SetUp changes the global settings.
    TGlobalSettings savedSettings = globalSettings;
    vltest::TempDir dir;
    std::function<void(QDialog&)> onModal;
    int modals = 0;
    // Every modal window is noted for the cursor, counted, handed to onModal if one is set, and
    // answered with Accepted.
    vl::ScopedModalRunner runner{[this](QDialog& window) {
        boxes.note();
        ++modals;
        if (onModal)
            onModal(window);
        return int(QDialog::Accepted);
    }};

    void SetUp() override
    {
        globalSettings = TGlobalSettings();
        // The output and graphic folders lie inside the temporary directory. Tests compare the
        // start folders of the dialogs against these values.
        globalSettings.folderOutputFiles = dir.filePath("output");
        globalSettings.folderGraphicFiles = dir.filePath("graphics");
    }

    void TearDown() override
    {
        // The dialog goes first, then the settings are restored, then the files listed for removal
        // at exit are deleted.
        dialog.reset();
        globalSettings = savedSettings;
        vl::removeFilesListedForExit();
    }

    // Two sessions, a character and a numeric question.
    void open()
    {
        // The tests below read this data as follows: session A has records answering Q1 "Where do
        // you live?" with Rome and Q2 "Age?" with -5 and 30, and session B answers Q1 with Köln.
        disk.twoSessionsTwoQuestions();
        openDialog();
    }

    void openDialog()
    {
        // The data is written before the dialog is made, so it is on disk when the dialog is
        // built.
        disk.write();
        dialog = std::make_unique<TformVLanalyse>(nullptr, vltest::programContext(frame, data));
        dialog->questionnaireLayout = disk.layout;
        dialog->questionnaireName = "Shop";
    }

    void destination(int index)
    {
        ui().ComboBoxOutputDestination->setCurrentIndex(index);
        Q_EMIT ui().ComboBoxOutputDestination->activated(index);
    }

    void breakOn(int index, const QString& separator = "-")
    {
        ui().ComboBoxBreak->setCurrentIndex(index);
        ui().EditGroupingSeparator->setText(separator);
    }

    void execute()
    {
        ui().RzBitBtnExecute->click();
        // However Execute ended, the override cursor must be gone afterwards.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    QStringList messageTexts()
    {
        QStringList result;
        for (const auto& shown : boxes.messages())
            result << shown.text;
        return result;
    }

    bool cursorEverUp() const
    {
        // True when any noted box, prompt, dialog or window opened under the override cursor.
        return std::find(boxes.cursorUp.begin(), boxes.cursorUp.end(), true) != boxes.cursorUp.end();
    }
};

// ---- reports --------------------------------------------------------------------------------

TEST_F(OutputFormsTest, NormalReportHasARowPerRecordAndBreakRowsBetweenSessions)
{
    open();
    // The separator "~~" makes break rows easy to tell apart from data.
    breakOn(1, "~~");
    std::vector<QStringList> rows;
    QString title;
    // The callback stands in for the preview and reads the laid-out pages.
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) {
        const auto all = allPages(pages);
        rows = detailRows(all, "QRBandDetails", kNormalLabels);
        title = all.front()->firstItem("QRLabelReportQuestionnaireName")->text();
        EXPECT_EQ(all.front()->firstItem("QRLabelReportTitle")->text(), "Questionnaire Analysis");
        EXPECT_EQ(all.front()->firstItem("QRLabelHeaderTotalCount")->text(), "Total #");
    };
    execute();
    EXPECT_EQ(boxes.previewedReports(), 1);
    EXPECT_EQ(title, "Questionnaire \"Shop\"");
    // Five rows: session A's three records, one break row, then session B's record.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (QStringList{"A", "0", "Q1", "Where do you live?", "Rome", "2", "2", "0", "0"}));
    // Sum 25 is -5 + 30; shared over the two records it prints as 12.
    EXPECT_EQ(rows[1], (QStringList{"A", "0", "Q2", "Age?", "-5", "1", "2", "25", "12"}));
    EXPECT_EQ(rows[3], QStringList(9, "~~"));
    EXPECT_EQ(rows[4][4], "K\u00f6ln");
    EXPECT_TRUE(boxes.messages().empty());

    // No break: exactly one row per record; break on each question: a row between questions.
    for (const auto& [mode, count] : {std::pair{0, 4}, std::pair{3, 6}}) {
        breakOn(mode);
        execute();
        EXPECT_EQ(int(rows.size()), count) << "break mode " << mode;
        // The separator is "-" here, so the first row must not be a break row.
        EXPECT_NE(rows.front()[0], "-");
    }
}

TEST_F(OutputFormsTest, ReprintShowsNoStaleBreakRowAboveTheFirstRecord)
{
    open();
    breakOn(1);
    // The report Execute makes of the dialog's run.
    const auto run = std::make_shared<TVLAnalyse>(dialog->AnalyseRequest(), data);
    run->GatherRawRecords();
    run->GroupRecords();
    run->OrderGroupedRecords();
    run->SetBreakMode(dialog->OutputRequest().breakMode);
    TformQRPVLOutputNormal report(globalSettings, run);
    report.setSeparator(dialog->OutputRequest().separator);
    std::vector<QStringList> printed;
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) {
        // The preview pages to the end, which leaves the last record's break value behind...
        pages.pageCount();
        // ...and a print made from it lays the report out again.
        vl::ReportDocument document = report.Generate();
        std::vector<std::shared_ptr<const vl::ReportPage>> all;
        for (const vl::ReportPage& page : document.pages)
            all.push_back(std::make_shared<const vl::ReportPage>(page));
        printed = detailRows(all, "QRBandDetails", kNormalLabels);
    };
    report.Preview();
    ASSERT_EQ(printed.size(), 5u);
    EXPECT_EQ(printed[0][0], "A");
    // The break row still sits between the sessions, at index 3.
    EXPECT_EQ(printed[3], QStringList(9, "-"));
}

TEST_F(OutputFormsTest, ReportTitleIsOfferedForEditingAndCancelShowsNothing)
{
    open();
    globalSettings.promptReportTitle = true;
    boxes.answerInput(QString("Shop results"));
    QString title;
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) {
        title = pages.page(0)->firstItem("QRLabelReportQuestionnaireName")->text();
    };
    execute();
    // The prompt offers the default title for editing.
    EXPECT_EQ(boxes.inputTexts, QStringList{"Questionnaire \"Shop\""});
    EXPECT_EQ(title, "Shop results");
    // A cancelled prompt produces no preview, so the count stays at 1, and no message is shown.
    boxes.answerInput(std::nullopt);
    execute();
    EXPECT_EQ(boxes.previewedReports(), 1);
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(OutputFormsTest, ExtendedReportShowsABlockPerRecordWithoutBreaks)
{
    open();
    ui().CheckBoxOutputShowExtendedInformation->setChecked(true);
    breakOn(1);
    std::vector<QStringList> rows;
    const QStringList labels = {
        "QRLabelSessionIndicator", "QRLabelQuestioner", "QRLabelDateStarted", "QRLabelDateStatus",
        "QRLabelQuestionType",     "QRLabelLow",        "QRLabelHigh",        "QRLabelSum",
        "QRLabelLocationHeading"};
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) {
        rows = detailRows(allPages(pages), "QRBandDetail", labels);
    };
    execute();
    // Four blocks for four records: break mode 1 adds no break rows to the extended report.
    ASSERT_EQ(rows.size(), 4u);
    // Low -5, High 30 and Sum 25 come from session A's two Q2 answers.
    EXPECT_EQ(rows[1], (QStringList{"A", "Ann", "05/01/2003", "---", "N", "-5", "30", "25", "Location:"}));
    EXPECT_EQ(rows[3][0], "B");
    // Records across sessions have no session: "---".
    ui().RzToolbarButtonGroupingQuestionSum->click();
    execute();
    EXPECT_EQ(rows[0][0], "---");
}

TEST_F(OutputFormsTest, DefaultFontAndHiddenLogos)
{
    open();
    globalSettings.fontName = "Tahoma";
    globalSettings.fontSize = 8;
    globalSettings.dontPrintImages = true;
    ui().CheckBoxOutputUseDefaultFont->setChecked(true);
    std::shared_ptr<const vl::ReportPage> page;
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) { page = pages.page(0); };
    execute();
    ASSERT_TRUE(page);
    // Detail labels take the settings' size of 8 points, while the headings keep their 10 points.
    EXPECT_EQ(page->firstItem("QRLabelAnswer")->font().pointSize, 8.0);
    EXPECT_EQ(page->firstItem("QRLabelHeaderAnswer")->font().pointSize, 10.0);
    // With dontPrintImages set, the image items disappear but the frame shape stays.
    EXPECT_EQ(page->firstItem("quickreportimageVelora"), nullptr);
    EXPECT_EQ(page->firstItem("quickreportimageKorvane"), nullptr);
    EXPECT_NE(page->firstItem("quickreportshapeTopFrame"), nullptr);

    globalSettings.dontPrintImages = false;
    ui().CheckBoxOutputUseDefaultFont->setChecked(false);
    // The same callback replaces page with the new run's first page.
    execute();
    EXPECT_EQ(page->firstItem("QRLabelAnswer")->font().pointSize, 10.0);
    EXPECT_NE(page->firstItem("quickreportimageVelora"), nullptr);
}

TEST_F(OutputFormsTest, ALongQuestionWrapsInTheNormalReportAndIsCutInTheExtended)
{
    // The sentence repeated four times gives a question far too long for one line.
    const QString question = QString("Which of these shops do you visit most often ").repeated(4).trimmed();
    disk.question("Q1", "C", question);
    disk.session("A", {{1, "Q1", "Rome"}});
    openDialog();
    std::shared_ptr<const vl::ReportPage> page;
    boxes.onPreviewReportPages = [&](vl::ReportPages& pages) { page = pages.page(0); };
    execute();
    ASSERT_TRUE(page);
    const vl::ReportItem* normal = page->firstItem("QRLabelQuestion");
    ASSERT_NE(normal, nullptr);
    // The whole question, on several lines; the row grows with it.
    EXPECT_GT(normal->lines.size(), 1);
    EXPECT_EQ(normal->text(), question);
    EXPECT_GT(normal->rect.height(), 4.5 + 0.01);

    ui().CheckBoxOutputShowExtendedInformation->setChecked(true);
    execute();
    const vl::ReportItem* extended = page->firstItem("QRLabelQuestion");
    ASSERT_NE(extended, nullptr);
    // A fixed box: the lines that fit into its height, the rest cut.
    EXPECT_NEAR(extended->rect.height(), 11.9, 0.01);
    // The lines shown must fit within the 11.9 mm box height.
    EXPECT_LE(extended->lines.size() * extended->lineHeight, 11.9 + 1e-6);
    EXPECT_GT(extended->lines.size(), 0);
    // A shorter text than the question shows that the rest was cut.
    EXPECT_LT(extended->text().size(), question.size());
}

// ---- result grid ----------------------------------------------------------------------------

TEST_F(OutputFormsTest, GridShowsTheCellsAndSavesThemAsTheyStand)
{
    open();
    destination(1);
    breakOn(1, "*");
    const QString saved = dir.filePath("grid.csv");
    QStringList captions;
    // All of this runs while the grid window is up, before Execute returns.
    onModal = [&](QDialog& window) {
        auto* grid = qobject_cast<TformStringGrid*>(&window);
        ASSERT_TRUE(grid);
        captions << grid->windowTitle();
        auto* view = grid->findChild<QTableView*>("StringGridData");
        ASSERT_TRUE(view);
        EXPECT_EQ(view->model()->rowCount(), 5);
        EXPECT_EQ(view->model()->columnCount(), 9);
        EXPECT_EQ(view->model()->index(3, 0).data().toString(), "*");
        // A cell is changed before saving, so the file shows that the save writes the cells as
        // they stand.
        view->model()->setData(view->model()->index(0, 4), "Roma");
        boxes.answerFiles(QStringList{saved});
        grid->findChild<QPushButton*>("RzBitBtnSave")->click();
        // A save that cannot be written says so and opens nothing; the window stays.
        boxes.answerFiles(QStringList{dir.filePath("missing/grid.csv")});
        grid->findChild<QPushButton*>("RzBitBtnSave")->click();
        // A cancelled third save writes nothing and says nothing.
        boxes.answerFiles(std::nullopt);
        grid->findChild<QPushButton*>("RzBitBtnSave")->click();
    };
    execute();
    EXPECT_EQ(captions, QStringList{"Grid of Questionnaire \"Shop\""});
    const QByteArray bytes = vltest::readFile(saved);
    // Every field is quoted and every row ends with CRLF.
    EXPECT_TRUE(bytes.startsWith("\"Session ID\",\"Grouping Level\","));
    EXPECT_TRUE(
        bytes.contains("\r\n\"A\",\"0\",\"Q1\",\"Where do you live?\",\"Roma\",\"2\",\"2\",\"0\",\"0\"\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n\"*\",\"*\",\"*\",\"*\",\"*\",\"*\",\"*\",\"*\",\"*\"\r\n"));
    // Only the first, successful save opened its file.
    EXPECT_EQ(boxes.openedUrls(), QStringList{saved});
    EXPECT_EQ(messageTexts(), QStringList{"The output file cannot be saved!"});
    const auto files = std::count_if(boxes.shown().begin(), boxes.shown().end(), [](const auto& shown) {
        return shown.kind == vl::ScriptedDialogs::Shown::Kind::Files;
    });
    // Three saves asked three times for a file.
    EXPECT_EQ(files, 3);
    EXPECT_EQ(boxes.shown().front().caption, "Choose output file destination");
    EXPECT_EQ(boxes.shown().front().text, globalSettings.folderOutputFiles);
    EXPECT_EQ(boxes.shown().front().filter, "Comma separated Files (*.csv)");
}

TEST_F(OutputFormsTest, ASavedGridTheDesktopCannotOpenIsNamedWithItsFolder)
{
    open();
    destination(1);
    // The desktop opener is made to report failure.
    boxes.setOpenUrlResult(false);
    const QString saved = dir.filePath("grid.csv");
    onModal = [&](QDialog& window) {
        boxes.answerFiles(QStringList{saved});
        // No declines the offer to save a copy elsewhere.
        boxes.answerMessage(vl::No);
        window.findChild<QPushButton*>("RzBitBtnSave")->click();
    };
    execute();
    EXPECT_EQ(boxes.openedUrls(), QStringList{saved});
    const QString said = "The desktop could not open the file \"grid.csv\".\nThe file is in the folder \"" +
                         dir.path() + "\".\n\nDo you want to save a copy of the file elsewhere?";
    EXPECT_EQ(messageTexts(), QStringList{said});
    EXPECT_TRUE(QFile::exists(saved));
}

// ---- graphic --------------------------------------------------------------------------------

TEST_F(OutputFormsTest, ChartHasASeriesPerSessionAndQuestion)
{
    open();
    destination(2);
    std::vector<TVLGraphicRecord> records;
    bool joined = false;
    QString caption;
    QStringList titles;
    onModal = [&](QDialog& window) {
        auto* chart = qobject_cast<TformGraphic*>(&window);
        ASSERT_TRUE(chart);
        records = chart->records;
        joined = chart->joinTitles;
        caption = chart->windowTitle();
        titles = chart->chart().titleLines;
    };
    execute();
    // Three series: A–Q1, A–Q2 and B–Q1, since session B has no answer to Q2.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(joined);
    EXPECT_EQ(caption, "Graphic of Questionnaire \"Shop\"");
    EXPECT_EQ(titles, QStringList{"Questionnaire \"Shop\""});
    EXPECT_EQ(records[1].Name, "A");
    EXPECT_EQ(records[1].Legend, "Q2");
    EXPECT_EQ(records[1].Labels, (QStringList{"-5", "30"}));
    // -5 and 30 were each given once.
    EXPECT_EQ(records[1].Values, (QList<qint32>{1, 1}));
    EXPECT_EQ(records[2].Name, "B");

    // Across sessions: one series per question, titled by the question alone.
    ui().RzToolbarButtonGroupingQuestionSum->click();
    execute();
    // Across sessions there is one series per question: Q1 and Q2.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FALSE(joined);
    EXPECT_EQ(records[0].Legend, "Q1");
    EXPECT_EQ(records[0].Labels, (QStringList{"K\u00f6ln", "Rome"}));
    // Across both sessions, Köln was given once and Rome twice.
    EXPECT_EQ(records[0].Values, (QList<qint32>{1, 2}));
}

TEST_F(OutputFormsTest, GraphicBlockFilesGoToTheChosenFolder)
{
    open();
    destination(2);
    // Without a temporary save, the graphic destination asks for a folder and writes block files
    // instead of opening the chart window, so modals stays 0.
    ui().CheckBoxOutputSaveTemporary->setChecked(false);
    const QString folder = dir.filePath("blocks");
    ASSERT_TRUE(QDir().mkpath(folder));
    boxes.answerFolder(folder);
    execute();
    EXPECT_EQ(modals, 0);
    EXPECT_EQ(boxes.shown().front().kind, vl::ScriptedDialogs::Shown::Kind::Folder);
    EXPECT_EQ(boxes.shown().front().text, globalSettings.folderGraphicFiles);
    // One file per series, named as the lowercased questionnaire, session and question joined with
    // '-'.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{"shop-a-q1.vlb", "shop-a-q2.vlb", "shop-b-q1.vlb"}));
    // The identification line, then the title "A - Q2", the question, and one "label,count" line
    // each, all ending in CRLF.
    EXPECT_EQ(vltest::readFile(folder + "/shop-a-q2.vlb"),
              (vl::fileIdentification() + "\r\nA - Q2\r\nAge?\r\n-5,1\r\n30,1\r\n").toUtf8());
    EXPECT_TRUE(boxes.messages().empty());

    // Cancel writes nothing; a folder typed in that is not there is made after a question.
    boxes.clearRecord();
    boxes.answerFolder(std::nullopt);
    execute();
    EXPECT_TRUE(boxes.messages().empty());
    const QString fresh = dir.filePath("new/blocks");
    boxes.answerFolder(fresh);
    // Yes answers the question whether to create the folder.
    boxes.answerMessage(vl::Yes);
    execute();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text,
              "The folder \"" + fresh + "\" does not exist. Do you want to create it?");
    EXPECT_EQ(QDir(fresh).entryList(QDir::Files).size(), 3);
}

// ---- files ----------------------------------------------------------------------------------

TEST_F(OutputFormsTest, TemporaryFilesAreWrittenOpenedAndKeptUntilVeloraEnds)
{
    open();
    // Each destination index paired with the start its file must have.
    const std::pair<int, const char*> kinds[] = {
        {3, "<?xml version='1.0'?><velora-records><velora-record>"},
        {4, "\"Session ID\",\"Grouping Level\""},
        {5, "Session ID          Grouping  "},
        {6, "<HTML><HEAD><META CHARSET=\"UTF-8\"><TITLE>Velora Output"}};
    for (const auto& [index, start] : kinds) {
        destination(index);
        boxes.clearRecord();
        execute();
        ASSERT_EQ(boxes.openedUrls().size(), 1) << index;
        const QString path = boxes.openedUrls().front();
        // Temporary outputs go to the temporary folder and carry the "vl$" prefix.
        EXPECT_EQ(QFileInfo(path).path(), vl::tempFolder());
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith("vl$"));
        EXPECT_TRUE(vltest::readFile(path).startsWith(start)) << index;
        // Each run appends its temporary path to the dialog's list, so four runs leave four
        // entries.
        EXPECT_EQ(dialog->temporaryOutputFiles.back(), path);
        EXPECT_TRUE(vl::filesRemovedAtExit().contains(path));
        EXPECT_TRUE(boxes.messages().empty());
    }
    EXPECT_EQ(dialog->temporaryOutputFiles.size(), 4);
    // Closing the dialog leaves them for a viewer that starts late; the end of Velora takes them.
    boxes.answerMessage(vl::Yes);
    ui().RzBitBtnClose->click();
    for (const QString& path : dialog->temporaryOutputFiles)
        EXPECT_TRUE(QFile::exists(path));
    vl::removeFilesListedForExit();
    for (const QString& path : dialog->temporaryOutputFiles)
        EXPECT_FALSE(QFile::exists(path));
}

TEST_F(OutputFormsTest, ChosenFilesAreAskedForWrittenAndOpened)
{
    open();
    destination(6);
    ui().CheckBoxOutputSaveTemporary->setChecked(false);
    const QString path = dir.filePath("out.html");
    boxes.answerFiles(QStringList{path});
    execute();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Choose output file destination");
    EXPECT_EQ(boxes.shown()[0].text, globalSettings.folderOutputFiles);
    EXPECT_EQ(boxes.shown()[0].filter, "HTML Files (*.html);;HTM Files (*.htm)");
    // The save dialog's default suffix follows the HTML destination.
    EXPECT_EQ(dialog->SaveDialogOutputDestination.defaultSuffix, "html");
    // The quotes in the title are written as entities in the HTML.
    EXPECT_TRUE(vltest::readFile(path).contains("Questionnaire &quot;Shop&quot;"));
    EXPECT_EQ(boxes.openedUrls(), QStringList{path});
    EXPECT_TRUE(dialog->temporaryOutputFiles.isEmpty());

    // Cancel: nothing written, nothing said, nothing opened.
    boxes.clearRecord();
    boxes.answerFiles(std::nullopt);
    execute();
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_TRUE(boxes.openedUrls().isEmpty());

    // Without "Start the associated Application" the file is written and not opened.
    ui().CheckBoxStartApplication->setChecked(false);
    const QString quiet = dir.filePath("quiet.html");
    boxes.answerFiles(QStringList{quiet});
    execute();
    EXPECT_TRUE(QFile::exists(quiet));
    EXPECT_TRUE(boxes.openedUrls().isEmpty());
}

// The output reads the request value it is handed, with no dialog behind it: a chosen file is
// asked for with the settings' folder, a temporary one is made, written, opened and given back.
TEST_F(OutputFormsTest, AnOutputTakesItsRequestWithoutTheDialog)
{
    open();
    // The same steps Execute takes, done by hand. The dialog is then destroyed, so ProduceOutput
    // is shown to work from the request alone.
    const auto run = std::make_shared<TVLAnalyse>(dialog->AnalyseRequest(), data);
    run->GatherRawRecords();
    run->GroupRecords();
    run->OrderGroupedRecords();
    dialog.reset();

    TVLOutputRequest request;
    request.destination = TVLDestination::Csv;
    request.breakMode = 1;
    request.separator = "~";
    request.questionnaireName = "Shop";
    const TVLOutputResult temporary = ProduceOutput(run, request, globalSettings, nullptr);
    ASSERT_FALSE(temporary.temporaryFile.isEmpty());
    EXPECT_FALSE(temporary.saveDialog.has_value());
    // The request's break mode is set on the run.
    EXPECT_EQ(run->BreakMode(), 1);
    EXPECT_EQ(boxes.openedUrls(), QStringList{temporary.temporaryFile});
    const QByteArray bytes = vltest::readFile(temporary.temporaryFile);
    EXPECT_TRUE(bytes.startsWith("\"Session ID\",\"Grouping Level\""));
    // The "~" separator appears as a quoted field in the CSV's break row.
    EXPECT_TRUE(bytes.contains("\"~\""));

    request.saveTemporary = false;
    request.startApplication = false;
    const QString chosen = dir.filePath("chosen.csv");
    boxes.answerFiles(QStringList{chosen});
    const TVLOutputResult saved = ProduceOutput(run, request, globalSettings, nullptr);
    EXPECT_TRUE(saved.temporaryFile.isEmpty());
    ASSERT_TRUE(saved.saveDialog.has_value());
    EXPECT_EQ(saved.saveDialog->folder, globalSettings.folderOutputFiles);
    EXPECT_EQ(saved.saveDialog->defaultSuffix, "csv");
    // The chosen file holds the same bytes as the temporary one: where the file goes does not
    // change its content.
    EXPECT_EQ(vltest::readFile(chosen), bytes);
    // With startApplication false, the chosen file is not opened, so the count stays at the
    // earlier one.
    EXPECT_EQ(boxes.openedUrls().size(), 1);
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(OutputFormsTest, AFileThatCannotBeWrittenIsReportedAndNotOpened)
{
    open();
    // Destination 4 is CSV. The chosen path lies in a folder that does not exist.
    destination(4);
    ui().CheckBoxOutputSaveTemporary->setChecked(false);
    boxes.answerFiles(QStringList{dir.filePath("missing/out.csv")});
    execute();
    EXPECT_EQ(messageTexts(), QStringList{"The output file cannot be saved!"});
    EXPECT_EQ(boxes.messages()[0].caption, "Velora Error");
    EXPECT_TRUE(boxes.openedUrls().isEmpty());
    EXPECT_TRUE(boxes.startedPrograms().empty());
}

TEST_F(OutputFormsTest, HelperProgramsOpenTheirKindWhenTheDefaultIsOff)
{
    open();
    destination(4);
    const QString helper = dir.filePath("viewer");
    ASSERT_TRUE(vltest::writeFile(helper, "#!/bin/sh\n"));
    // The owner may run the script, so the helper can start.
    QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    globalSettings.defaultCSV = false;
    globalSettings.helperCSV = helper;
    execute();
    ASSERT_EQ(boxes.startedPrograms().size(), 1u);
    const QString path = dialog->temporaryOutputFiles.back();
    EXPECT_EQ(boxes.startedPrograms()[0].program, helper);
    // The path is one argument, blanks and all, never a command line.
    EXPECT_EQ(boxes.startedPrograms()[0].arguments, QStringList{path});
    // The helper starts in the current folder ".".
    EXPECT_EQ(boxes.startedPrograms()[0].workingFolder, ".");
    EXPECT_TRUE(boxes.openedUrls().isEmpty());

    // A helper named by its bare name is found on the search path.
    boxes.clearRecord();
    globalSettings.helperCSV = "sh";
    execute();
    ASSERT_EQ(boxes.startedPrograms().size(), 1u);
    // The bare name comes back as a full path ending in "/sh".
    EXPECT_TRUE(boxes.startedPrograms()[0].program.endsWith("/sh"));

    // The default switch on, or no helper: the associated program.
    boxes.clearRecord();
    globalSettings.helperCSV.clear();
    execute();
    EXPECT_TRUE(boxes.startedPrograms().empty());
    EXPECT_EQ(boxes.openedUrls().size(), 1);
    boxes.clearRecord();
    globalSettings.helperCSV = helper;
    globalSettings.defaultCSV = true;
    execute();
    EXPECT_TRUE(boxes.startedPrograms().empty());
    EXPECT_EQ(boxes.openedUrls().size(), 1);
}

// With no program for the file's kind, a temporary output opened nothing and said nothing, and
// went when Velora ended.
TEST_F(OutputFormsTest, AnOutputTheDesktopCannotOpenIsNamedAndASaveElsewhereIsOffered)
{
    open();
    destination(4);
    boxes.setOpenUrlResult(false);
    const QString copy = dir.filePath("kept/results.csv");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("kept")));
    // Yes accepts the offer to save a copy, and the file answer then names where the copy goes.
    boxes.answerMessage(vl::Yes);
    boxes.answerFiles(QStringList{copy});
    execute();
    ASSERT_EQ(boxes.openedUrls().size(), 1);
    const QString path = boxes.openedUrls().front();
    const QString said = "The desktop could not open the file \"" + QFileInfo(path).fileName() +
                         "\".\nThe file is in the folder \"" + vl::tempFolder() +
                         "\".\nVelora removes this temporary file when it ends.\n\n"
                         "Do you want to save a copy of the file elsewhere?";
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, said);
    EXPECT_EQ(boxes.messages()[0].caption, "Open File");
    EXPECT_EQ(boxes.messages()[0].buttons, vl::Yes | vl::No);
    const vl::ScriptedDialogs::Shown& saveDialog = boxes.shown().back();
    EXPECT_EQ(saveDialog.kind, vl::ScriptedDialogs::Shown::Kind::Files);
    EXPECT_EQ(saveDialog.caption, "Save a copy of the file");
    EXPECT_EQ(saveDialog.text, globalSettings.folderOutputFiles);
    EXPECT_EQ(saveDialog.filter, "CSV Files (*.csv);;All Files (*)");
    EXPECT_TRUE(vltest::readFile(copy).startsWith("\"Session ID\",\"Grouping Level\""));
    // The copy is byte for byte the temporary output.
    EXPECT_EQ(vltest::readFile(copy), vltest::readFile(path));
    // The temporary file stays for the rest of the run, as every temporary output does.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(vl::filesRemovedAtExit().contains(path));

    // Declined: nothing more is asked or written.
    boxes.clearRecord();
    boxes.answerMessage(vl::No);
    execute();
    EXPECT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.shown().size(), 1u);

    // A copy that cannot be written is said.
    boxes.clearRecord();
    boxes.answerMessage(vl::Yes);
    boxes.answerFiles(QStringList{dir.filePath("missing/results.csv")});
    execute();
    EXPECT_EQ(messageTexts().last(), "The output file cannot be saved!");
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/results.csv")));
}

// The desktop's opener can find no program after the run has returned: the output is named then.
TEST_F(OutputFormsTest, AnOutputTheDesktopRefusesLateIsNamedWhenItSaysSo)
{
    open();
    destination(4);
    // The open is reported as accepted at first, and refused only when refuseHeldOpens is called
    // after Execute has returned.
    boxes.setOpenUrlOutcome(vl::ScriptedDialogs::OpenOutcome::RefusedLater);
    execute();
    ASSERT_EQ(boxes.openedUrls().size(), 1);
    EXPECT_TRUE(boxes.messages().empty());
    // The No is queued for the message the late refusal brings up.
    boxes.answerMessage(vl::No);
    EXPECT_EQ(boxes.refuseHeldOpens(), 1);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_TRUE(boxes.messages()[0].text.startsWith(
        "The desktop could not open the file \"" + QFileInfo(boxes.openedUrls().front()).fileName() + "\"."));
    EXPECT_EQ(boxes.messages()[0].caption, "Open File");
    // Every scripted answer was used up, the No included.
    EXPECT_TRUE(boxes.allAnswersUsed());
}

// A helper program that was missing or could not start left the output unseen without a word.
TEST_F(OutputFormsTest, AHelperProgramThatCannotStartIsNamedWithTheFile)
{
    open();
    destination(5);
    ui().CheckBoxOutputSaveTemporary->setChecked(false);
    globalSettings.defaultASCii = false;
    const QString chosen = dir.filePath("out.txt");
    // false: the helper path names no file, so no start is attempted. true: the file exists but
    // starting it is scripted to fail. Both cases must give the same message.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "helper cannot start" : "helper missing");
        const QString helper = dir.filePath(present ? "viewer" : "no-such-viewer");
        if (present) {
            ASSERT_TRUE(vltest::writeFile(helper, "#!/bin/sh\n"));
            QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            boxes.setStartProgramResult(false);
        }
        globalSettings.helperASCii = helper;
        boxes.clearRecord();
        boxes.answerFiles(QStringList{chosen});
        boxes.answerMessage(vl::No);
        execute();
        EXPECT_EQ(boxes.startedPrograms().size(), present ? 1u : 0u);
        EXPECT_TRUE(boxes.openedUrls().isEmpty());
        const QString said =
            "The helper program \"" + helper +
            "\" could not be started to open the file \"out.txt\".\nThe file is in the folder \"" +
            dir.path() + "\".\n\nDo you want to save a copy of the file elsewhere?";
        EXPECT_EQ(messageTexts(), QStringList{said});
        EXPECT_TRUE(QFile::exists(chosen));
    }
}

TEST_F(OutputFormsTest, HtmlTitlePromptComesBeforeTheFile)
{
    open();
    destination(6);
    globalSettings.promptReportTitle = true;
    // A cancelled title prompt writes and opens nothing, which shows the prompt comes before the
    // file is made.
    boxes.answerInput(std::nullopt);
    execute();
    EXPECT_TRUE(boxes.openedUrls().isEmpty());
    EXPECT_TRUE(dialog->temporaryOutputFiles.isEmpty());
    boxes.answerInput(QString("Results <2010>"));
    execute();
    ASSERT_EQ(boxes.openedUrls().size(), 1);
    // The angle brackets in the typed title are escaped in the HTML cell.
    EXPECT_TRUE(vltest::readFile(boxes.openedUrls().front()).contains(">Results &lt;2010&gt;</TD>"));
}

// ---- running --------------------------------------------------------------------------------

TEST_F(OutputFormsTest, RefusalsAndNoDataShowTheirMessagesWithoutTheHourglass)
{
    open();
    destination(2);
    // An explicit order is refused for a graphic.
    dialog->findChild<QRadioButton*>("RadioGroupOrderItem3")->click();
    execute();
    // Grouping by level is refused for a graphic.
    ui().RzToolbarButtonGroupingGroupingLevel->click();
    execute();
    ui().RzToolbarButtonGroupingSessionQuestionSum->click();
    dialog->findChild<QRadioButton*>("RadioGroupOrderItem0")->click();
    // No sessions selected leaves no data for the analysis.
    ui().RzToolbarButtonSessionsSelectNone->click();
    execute();
    EXPECT_EQ(messageTexts(), (QStringList{"You cannot define any specific order in a graphic.",
                                           "You can only use summarized grouping methods in a graphic.",
                                           "Sorry, the dataset you chose does not yield any information"}));
    for (const auto& shown : boxes.messages())
        EXPECT_EQ(shown.caption, "Velora Information");
    // None of these runs reached a window.
    EXPECT_EQ(modals, 0);
    EXPECT_FALSE(cursorEverUp());
}

TEST_F(OutputFormsTest, NoModalWindowOrDialogOpensUnderTheHourglass)
{
    open();
    globalSettings.promptReportTitle = true;
    boxes.answerInput(QString("t"));
    execute(); // title prompt and preview
    destination(1);
    execute(); // grid window
    destination(2);
    execute(); // chart window
    ui().CheckBoxOutputSaveTemporary->setChecked(false);
    boxes.answerFolder(std::nullopt);
    execute(); // folder dialog
    destination(3);
    ui().CheckBoxOutputSaveTemporary->setChecked(false);
    boxes.answerFiles(std::nullopt);
    execute(); // save dialog
    // Six notes, one for each of: title prompt, preview, grid, chart, folder dialog and save
    // dialog.
    EXPECT_EQ(boxes.cursorUp.size(), 6u);
    EXPECT_FALSE(cursorEverUp());
}

TEST_F(OutputFormsTest, AnOutputFailureReachesTheExceptionBox)
{
    open();
    destination(3);
    ui().CheckBoxOutputSaveTemporary->setChecked(false);
    boxes.throwOnFiles = true;
    // Not swallowed by Execute: the application's exception box shows it.
    EXPECT_THROW(dialog->RzBitBtnExecuteClick(), std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---- progress -------------------------------------------------------------------------------

// An analysis ran to its output with the window frozen under an hourglass: now the event loop
// turns while it gathers, groups, orders and writes, and the progress window says which step.
TEST_F(OutputFormsTest, AnAnalysisTellsItsStepsWithTheWindowLive)
{
    // setTiming returns the earlier timing, which is put back at the end of the test.
    const vl::ProgressWindow::Timing timing = vl::ProgressWindow::setTiming({0, 0});
    open();
    destination(4);
    ui().CheckBoxStartApplication->setChecked(false);
    dialog->findChild<QRadioButton*>("RadioGroupOrderItem1")->click();
    // EventLoopTurns counts the turns of the event loop from this point on.
    const vltest::EventLoopTurns turns;
    execute();
    EXPECT_GT(turns.count(), 0) << "the event loop never ran during the analysis";
    QStringList stages;
    for (const vl::ProgressView& view : boxes.progressTurns()) {
        EXPECT_EQ(view.caption, "Analyse Questionnaire");
        // Consecutive repeats collapse, so stages lists each step once, in order.
        if (stages.isEmpty() || stages.last() != view.stage)
            stages << view.stage;
    }
    EXPECT_EQ(stages, (QStringList{"Reading the answers of Session 'A'...",
                                   "Reading the answers of Session 'B'...", "Grouping the answers...",
                                   "Ordering the records...", "Writing the output file..."}));
    ASSERT_EQ(dialog->temporaryOutputFiles.size(), 1);
    EXPECT_TRUE(QFile::exists(dialog->temporaryOutputFiles.front()));
    vl::ProgressWindow::setTiming(timing);
}

// Cancel on the progress window ends the run with no output: no report, no grid, no chart, no
// file made, a chosen file that was there before left as it was, nothing said.
TEST_F(OutputFormsTest, ACancelledAnalysisLeavesNoOutput)
{
    const vl::ProgressWindow::Timing timing = vl::ProgressWindow::setTiming({0, 0});
    open();
    ui().CheckBoxStartApplication->setChecked(false);
    const QString chosen = dir.filePath("kept.csv");
    ASSERT_TRUE(vltest::writeFile(chosen, "the file before"));
    // The temporary folder's listing before the runs; every cancelled run must leave it unchanged.
    const QStringList temporary = QDir(vl::tempFolder()).entryList(QDir::Files);
    // Each case gives a destination, whether the output is temporary, and the progress stage at
    // which to cancel.
    const struct
    {
        int destination;
        bool temporaryFile;
        const char* cancelIn;
    } cases[] = {{0, true, "Reading the answers of Session 'B'..."},
                 {1, true, "Grouping the answers..."},
                 {2, true, "Ordering the records..."},
                 {4, true, "Reading the answers of Session 'A'..."},
                 {4, true, "Writing the output file..."},
                 {4, false, "Writing the output file..."},
                 {6, false, "Ordering the records..."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.destination) + " " + c.cancelIn);
        destination(c.destination);
        ui().CheckBoxOutputSaveTemporary->setChecked(c.temporaryFile);
        if (!c.temporaryFile)
            boxes.answerFiles(QStringList{chosen});
        boxes.clearRecord();
        const QString stage = QString::fromLatin1(c.cancelIn);
        // When the progress view reaches the chosen stage, a cancel is scheduled at turn 1.
        boxes.onProgress = [&](const vl::ProgressView& view) {
            if (view.stage == stage)
                boxes.cancelProgressAtTurn(1);
        };
        // modals is reset so each case counts only its own windows.
        modals = 0;
        execute();
        EXPECT_EQ(modals, 0);
        EXPECT_EQ(boxes.previewedReports(), 0);
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_TRUE(boxes.openedUrls().isEmpty());
        EXPECT_TRUE(dialog->temporaryOutputFiles.isEmpty());
        EXPECT_EQ(QDir(vl::tempFolder()).entryList(QDir::Files), temporary);
        EXPECT_EQ(vltest::readFile(chosen), "the file before");
    }
    boxes.onProgress = nullptr;
    vl::ProgressWindow::setTiming(timing);
}

// The grid's save wrote its file under an hourglass: now it shows its progress, and a Cancel leaves
// the earlier file of the name as it was and opens nothing.
TEST_F(OutputFormsTest, TheGridsSaveShowsItsProgressAndACancelLeavesTheOldFile)
{
    const vl::ProgressWindow::Timing timing = vl::ProgressWindow::setTiming({0, 0});
    open();
    destination(1);
    const QString saved = dir.filePath("grid.csv");
    ASSERT_TRUE(vltest::writeFile(saved, "the file before"));
    onModal = [&](QDialog& window) {
        boxes.clearRecord();
        boxes.answerFiles(QStringList{saved});
        // The save's first progress turn is cancelled.
        boxes.cancelProgressAtTurn(1);
        window.findChild<QPushButton*>("RzBitBtnSave")->click();
        EXPECT_EQ(vltest::readFile(saved), "the file before");
        EXPECT_TRUE(boxes.openedUrls().isEmpty());
        EXPECT_TRUE(boxes.messages().empty());
        ASSERT_FALSE(boxes.progressTurns().empty());
        EXPECT_EQ(boxes.progressTurns().front().stage, "Writing the output file...");
        // The second save, with no cancel, replaces the old file.
        boxes.answerFiles(QStringList{saved});
        window.findChild<QPushButton*>("RzBitBtnSave")->click();
        EXPECT_TRUE(vltest::readFile(saved).startsWith("\"Session ID\""));
    };
    execute();
    vl::ProgressWindow::setTiming(timing);
}

// A large session is read on a thread of its own, and the C library keeps what a thread let go of
// for that thread: without handing it back, each large run left the program tens of MB larger.
// What a run let go of goes back to the system when it ends.
TEST_F(OutputFormsTest, ALargeOutputGivesItsMemoryBack)
{
#ifdef VLTEST_RESIDENT_MEMORY_UNMEASURED
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
#endif
    // 200,000 answers, each a text of its own, in one session large enough to be read aside.
    disk.question("Q1", "C").question("Q2", "C");
    std::vector<vltest::AnswerRow> answers;
    answers.reserve(200000);
    // i / 2 gives 100,000 records, each answering Q1 and Q2. The number in each text makes every
    // answer distinct.
    for (int i = 0; i < 200000; ++i)
        answers.push_back({i / 2, i % 2 == 0 ? QStringLiteral("Q1") : QStringLiteral("Q2"),
                           QStringLiteral("Answer %1 of a survey that asked many people").arg(i)});
    disk.session("S1", std::move(answers));
    openDialog();
    destination(4);
    ui().CheckBoxStartApplication->setChecked(false);
    const qint64 before = vltest::residentBytes();
    execute();
    const qint64 after = vltest::residentBytes();
    ASSERT_EQ(dialog->temporaryOutputFiles.size(), 1);
    // The file must be larger than 8,000,000 bytes, at least 40 bytes per answer.
    EXPECT_GT(QFileInfo(dialog->temporaryOutputFiles.front()).size(), 200000 * 40);
    // 12 << 20 is 12,582,912 bytes: the resident size may grow by less than 12 MiB over the run.
    EXPECT_LT(after - before, qint64(12) << 20)
        << "resident before " << before / 1024 / 1024 << " MB, after " << after / 1024 / 1024 << " MB";
}

} // namespace
