/*
 * Tests the chart windows opened from Graphic files (.vlg) and Graphic Blocks (.vlb).
 * ShowGraphicTest replaces the modal run with a runner that shows the window, copies what it holds
 * into a Seen, and clicks Close, so each test only checks Seen afterwards. ChartWindowTest builds
 * a TformGraphic directly from made-up records and drives its controls by object name through
 * vltest::control. ScriptedDialogs stands in for message boxes, file and input dialogs, and the
 * clipboard, so answers must be queued before the click that asks for them. Messages and dialogs
 * are read back from its record.
 */
#include <optional>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QToolButton>
#include <QToolTip>
#include <QXmlStreamReader>

#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "graphics/forms/VL_chartwidget.h"
#include "graphics/model/VL_gfile.h"
#include "graphics/forms/VL_graph.h"
#include "graphics/forms/VL_graphicview.h"
#include "graphics/forms/VL_showgraphic.h"
#include "platform/gui/modal.h"
#include "platform/system/scripteddialogs.h"
#include "tests/frame/support/testcontext.h"
#include "tests/frame/support/testframe.h"
#include "tests/graphics/graphicfixtures.h"

namespace {

// What a shown chart window held, read while it was open.
struct Seen
{
    // Counts runner calls, so 0 proves that no window appeared, as in the failure cases.
    int shown = 0;
    QString caption;
    QStringList title;
    // Starts at -1 so that a window that was never recorded cannot pass for chart type 0.
    int chartType = -1;
    std::vector<TSeriesKind> kinds;
    QStringList seriesTitles;
    // One list per series, in series order, each of positionCount entries read through valueAt.
    std::vector<QList<qint32>> values;
    std::vector<QStringList> labels;
    bool legendVisible = false;
    bool legendButtonsEnabled = false;
    bool threeD = false;
    bool box3D = false;
    int spinnerMaximum = 0;
    bool spinnerEnabled = false;
    // Bottom-axis labels at indexes 0 to 3; with three blocks, index 3 is one past the last
    // category.
    QStringList axisTexts;
    QWidget* parent = nullptr;
    // Stays -1 unless the runner reached the Close click; read after it to check that closing
    // empties the chart.
    int seriesAfterClose = -1;
    qsizetype points = 0; // the points the series hold, gaps not counted
};

// Runs ShowGraphicFile / ShowGraphicBlock with a window runner that shows the window, records
// what it shows, and closes it again, the way the user's Close button does.
class ShowGraphicTest : public vltest::ThreeBlockFiles
{
protected:
    void SetUp() override
    {
        // Wrapped so that a failing base fixture stops the test before a runner is installed over
        // it.
        ASSERT_NO_FATAL_FAILURE(vltest::ThreeBlockFiles::SetUp());
        // While this object lives, modal runs go to the lambda, which writes into seen and answers
        // Accepted in place of the user.
        runner.emplace([this](QDialog& dialog) {
            // The cast assumes the only dialog run modally in these tests is the chart window;
            // file and message dialogs are answered by ScriptedDialogs.
            auto& form = static_cast<TformGraphic&>(dialog);
            // Shown first, as its caller shows it, so everything read below is the state of a
            // visible window.
            form.show();
            ++seen.shown;
            seen.caption = form.windowTitle();
            seen.title = form.chart().titleLines;
            seen.chartType = form.chartType;
            for (int i = 0; i < form.chart().seriesCount(); ++i) {
                const TChartSeries* series = form.chart().seriesAt(i);
                seen.kinds.push_back(series->kind);
                seen.seriesTitles << series->title;
                // Category by category, as the chart reads the series: a gap is 0 and empty.
                QList<qint32> values;
                QStringList labels;
                // Walks every category position, gaps included, while points below counts only
                // real entries; comparing the two tells gaps from data.
                for (qint32 k = 0; k < series->positionCount; ++k) {
                    values << series->valueAt(k);
                    labels << series->labelAt(k);
                }
                // Summed over all series, so the long-block test can check the total.
                seen.points += series->points.size();
                seen.values.push_back(values);
                seen.labels.push_back(labels);
            }
            seen.legendVisible = form.chart().legendVisible;
            // True only when both legend buttons are enabled; pillar layout disables the pair.
            seen.legendButtonsEnabled =
                vltest::control<QToolButton>(form, "ToolButtonLegendAlignment")->isEnabled() &&
                vltest::control<QToolButton>(form, "ToolButtonLegendStyle")->isEnabled();
            seen.threeD = form.chart().view3D;
            seen.box3D = vltest::control<QCheckBox>(form, "CheckBox3D")->isChecked();
            seen.spinnerMaximum = vltest::control<QSpinBox>(form, "RzSpinnerSeries")->maximum();
            seen.spinnerEnabled = vltest::control<QSpinBox>(form, "RzSpinnerSeries")->isEnabled();
            for (int k = 0; k < 4; ++k)
                seen.axisTexts << form.chart().bottomAxisLabel(k);
            seen.parent = form.parentWidget();
            // Clicked before seriesCount is read, so seriesAfterClose shows what closing leaves in
            // the chart.
            vltest::control<QPushButton>(form, "RzBitBtnClose")->click();
            seen.seriesAfterClose = form.chart().seriesCount();
            return int(QDialog::Accepted);
        });
    }
    // Ends the runner's scope after each test, so no dialog outside the test body reaches this
    // fixture's lambda.
    void TearDown() override { runner.reset(); }

    // Writes g.vlg titled "My Title", replacing the file on every call. In these tests layout "0"
    // is series, "1" is pillar and "2" is invalid; type 0 to 3 picks bar, pie, line or point;
    // threeD is "0" or "1".
    QString graphic(const QString& layout, const QString& type, const QString& threeD,
                    const QStringList& blocks)
    {
        const QString path = dir.filePath("g.vlg");
        // EXPECT rather than ASSERT because the path must still be returned; a failed write then
        // shows up as a wrong window.
        EXPECT_TRUE(vltest::writeGraphic(path, "My Title", layout, type, threeD, blocks));
        return path;
    }

    Seen seen;
    // Declared before scoped and runner, so both are built after it and destroyed before it.
    vl::ScriptedDialogs dialogs;
    vl::ScopedDialogs scoped{dialogs};
    // Optional because it can only be built in SetUp, after the base fixture is ready.
    std::optional<vl::ScopedModalRunner> runner;
};

TEST_F(ShowGraphicTest, SeriesLayoutGivesOneTitledSeriesPerBlock)
{
    // Three blocks in series layout, 2D, bar type, with no owner.
    ShowGraphicFile(graphic("0", "0", "0", {a, b, c}), nullptr, globalSettings);
    ASSERT_EQ(seen.shown, 1);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(seen.caption, "Graphic of Graphic file 'g.vlg'");
    EXPECT_EQ(seen.title, QStringList{"My Title"});
    EXPECT_EQ(seen.seriesTitles, (QStringList{"S1 - Q1", "S1 - Q2", "S1 - Q3"}));
    EXPECT_EQ(seen.kinds, std::vector<TSeriesKind>(3, TSeriesKind::Bar));
    EXPECT_EQ(seen.values[2], (QList<qint32>{5, 7})); // "7 times" draws as 7
    EXPECT_EQ(seen.labels[0], (QStringList{"Yes", "No", "Maybe"}));
    EXPECT_TRUE(seen.legendVisible);
    EXPECT_TRUE(seen.legendButtonsEnabled);
    EXPECT_FALSE(seen.threeD);
    EXPECT_FALSE(seen.box3D);
    EXPECT_EQ(seen.spinnerMaximum, 3);
    EXPECT_TRUE(seen.spinnerEnabled);
    // In series layout the bottom axis shows value steps, not block legends.
    EXPECT_EQ(seen.axisTexts[1], "1"); // the bottom axis shows values
    // Closing left no series in the chart.
    EXPECT_EQ(seen.seriesAfterClose, 0);
}

TEST_F(ShowGraphicTest, PillarLayoutGivesUntitledSeriesLabelledWithTheBlockLegends)
{
    // Pillar layout with 3D on: series k holds the k-th answer of each block, and each block is a
    // category.
    ShowGraphicFile(graphic("1", "0", "1", {a, b, c}), nullptr, globalSettings);
    ASSERT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.seriesTitles, (QStringList{"", "", ""}));
    EXPECT_EQ(seen.values[1], (QList<qint32>{2, 0, 7})); // a missing entry is 0 with an empty label
    EXPECT_EQ(seen.labels[1], (QStringList{"No", "", "Down"}));
    // Pillar series carry no titles, so the legend is hidden and its buttons are turned off.
    EXPECT_FALSE(seen.legendVisible);
    EXPECT_FALSE(seen.legendButtonsEnabled);
    EXPECT_TRUE(seen.threeD);
    EXPECT_TRUE(seen.box3D);
    // Index 3 is beyond the block count: the chart's own label stays.
    EXPECT_EQ(seen.axisTexts, (QStringList{"S1 - Q1", "S1 - Q2", "S1 - Q3", ""}));
}

// A long block beside many short ones: every pillar series had a point for every block, so the
// window held the number of blocks times the longest block in records and series.
TEST_F(ShowGraphicTest, PillarSeriesHoldEveryBlockTimesTheLongestBlock)
{
    // Pairs "A0,1" to "A299,300": answer i has count i + 1, so position 299 holds 300.
    QStringList longPairs;
    for (int i = 0; i < 300; ++i)
        longPairs << QStringLiteral("A%1,%2").arg(i).arg(i + 1);
    const QString longBlock = dir.filePath("long.vlb");
    ASSERT_TRUE(vltest::writeBlock(longBlock, "Long", "Long?", longPairs));
    // The same block path 99 times; each copy is counted as its own block, giving 100 categories.
    QStringList paths{longBlock};
    for (int k = 0; k < 99; ++k)
        paths << c;
    ShowGraphicFile(graphic("1", "0", "1", paths), nullptr, globalSettings);
    ASSERT_EQ(seen.shown, 1);
    // As many series as the longest block has answers: 300, even though the other 99 blocks hold
    // two each.
    ASSERT_EQ(seen.values.size(), 300u);
    // Only real entries count: 300 from the long block plus 2 from each of the 99 copies, 498 in
    // all.
    EXPECT_EQ(seen.points, 300 + 99 * 2);
    // Read category by category, the series are what they were: 0 and empty where a block has
    // no answer at the series' position.
    EXPECT_EQ(seen.values[1].size(), 100);
    EXPECT_EQ(seen.values[1].first(), 2);
    EXPECT_EQ(seen.values[1].last(), 7);
    EXPECT_EQ(seen.labels[1].last(), "Down");
    EXPECT_EQ(seen.values[299].first(), 300);
    // Only the long block reaches position 299, so the 99 copies of c read 0 there with empty
    // labels.
    EXPECT_EQ(seen.values[299].count(0), 99);
    EXPECT_EQ(seen.labels[299].count(QString()), 99);
}

TEST_F(ShowGraphicTest, ChartTypeChoosesTheSeriesKind)
{
    // Ordered by type number, so kinds[type] is the kind expected for that type.
    const std::vector<TSeriesKind> kinds{TSeriesKind::Bar, TSeriesKind::Pie, TSeriesKind::Line,
                                         TSeriesKind::Point};
    for (int type = 0; type < 4; ++type) {
        // Reset on each round because the runner appends to kinds and the other lists.
        seen = Seen();
        ShowGraphicFile(graphic("0", QString::number(type), "1", {a}), nullptr, globalSettings);
        ASSERT_EQ(seen.kinds.size(), 1u) << type;
        EXPECT_EQ(seen.kinds[0], kinds[std::size_t(type)]) << type;
        // With a single series there is nothing for the series spinner to choose.
        EXPECT_FALSE(seen.spinnerEnabled) << "one series: the spinner is off";
    }
}

TEST_F(ShowGraphicTest, BlockFileIsA3DBarChartTitledWithItsQuestion)
{
    // A single block is drawn as a 3D bar chart, titled with the block's question.
    ShowGraphicBlock(c, nullptr, globalSettings);
    ASSERT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.caption, "Graphic of Graphic Block 'c.vlb'");
    EXPECT_EQ(seen.title, QStringList{"Third?"});
    EXPECT_EQ(seen.kinds, std::vector<TSeriesKind>{TSeriesKind::Bar});
    EXPECT_EQ(seen.seriesTitles, QStringList{"S1 - Q3"});
    EXPECT_TRUE(seen.threeD);
    EXPECT_TRUE(seen.box3D);
}

TEST_F(ShowGraphicTest, ModelFailuresShowTheirTextAndNoWindow)
{
    const QString zero = dir.filePath("zero.vlb");
    // A block whose only answer has count 0 is rejected as invalid.
    ASSERT_TRUE(vltest::writeBlock(zero, "L", "Q", {"Yes,0"}));
    struct Case
    {
        std::function<void()> show;
        QString text;
    };
    // Cases: zero block, missing block, missing graphic file, unknown layout, and a graphic naming
    // the zero block. Each must give exactly one critical message.
    const std::vector<Case> cases{
        {[&] { ShowGraphicBlock(zero, nullptr, globalSettings); }, "This is not a valid Graphic Block file!"},
        {[&] { ShowGraphicBlock(dir.filePath("none.vlb"), nullptr, globalSettings); },
         "This is not a valid Graphic Block file!"},
        {[&] { ShowGraphicFile(dir.filePath("none.vlg"), nullptr, globalSettings); },
         "The Graphic file cannot be opened!"},
        {[&] { ShowGraphicFile(graphic("2", "0", "1", {a}), nullptr, globalSettings); },
         "This is not a valid Graphic file!"},
        {[&] {
             ShowGraphicFile(graphic("0", "0", "1", {a, zero}), nullptr, globalSettings);
         },
         "This is not a valid Graphic Block file!"},
    };
    for (const Case& c : cases) {
        // Cleared on each round so the messages of one case are counted alone.
        dialogs.clearRecord();
        c.show();
        const auto messages = dialogs.messages();
        ASSERT_EQ(messages.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(messages[0].text, c.text);
        EXPECT_EQ(messages[0].caption, "Velora Error");
        EXPECT_EQ(messages[0].icon, vl::MessageIcon::Critical);
    }
    // None of the failures reached the runner.
    EXPECT_EQ(seen.shown, 0);
}

TEST_F(ShowGraphicTest, OpenActionsAskInTheGraphicFolderAndDrawTheChoice)
{
    // The open dialog starts in this folder; the dialog's recorded text is checked below.
    globalSettings.folderGraphicFiles = dir.path();
    // Queued before the action, because the scripted file dialog takes the next queued answer.
    dialogs.answerFiles(QStringList{graphic("0", "1", "1", {a, b})});
    actionAppGraphicOpenExecute(nullptr, globalSettings);
    ASSERT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.kinds.size(), 2u);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown()[0].caption, "Open a Graphic file");
    EXPECT_EQ(dialogs.shown()[0].text, dir.path());
    EXPECT_TRUE(dialogs.shown()[0].filter.contains("*.vlg"));

    dialogs.clearRecord();
    dialogs.answerFiles(QStringList{a});
    actionAppGraphicBlockOpenExecute(nullptr, globalSettings);
    EXPECT_EQ(seen.shown, 2);
    EXPECT_EQ(dialogs.shown()[0].caption, "Open a Graphic Block");
    EXPECT_TRUE(dialogs.shown()[0].filter.contains("*.vlb"));

    // nullopt answers as a cancelled dialog.
    dialogs.answerFiles(std::nullopt);
    actionAppGraphicOpenExecute(nullptr, globalSettings);
    EXPECT_EQ(seen.shown, 2); // cancelled: nothing drawn
}

TEST_F(ShowGraphicTest, OwnerOrTheMainWindowOwnsTheChartWindow)
{
    // A chart opened from the main window's action belongs to the frame's window.
    vltest::TestFrame frame;
    TdataMain data;
    // Wires the graphics actions into the test frame, so trigger below runs them by action name.
    ConnectGraphics(vltest::programContext(frame, data));
    QWidget& mainWindow = frame.window;
    dialogs.answerFiles(QStringList{a});
    frame.trigger("actionAppGraphicBlockOpen");
    EXPECT_EQ(seen.parent, &mainWindow);
    QWidget editor;
    // An explicit owner is used as the window's parent instead of the main window.
    ShowGraphicBlock(a, &editor, globalSettings);
    EXPECT_EQ(seen.parent, &editor);
}

// A chart window with records, shown as its caller shows it.
class ChartWindowTest : public ::testing::Test
{
protected:
    // Each call replaces form, and the unique_ptr destroys the previous window. The records are
    // pushed before show, because the series are read from them once the window is shown.
    void open(int chartType, bool joinTitles, int records)
    {
        form = std::make_unique<TformGraphic>(nullptr, chartType, joinTitles, globalSettings);
        for (int i = 0; i < records; ++i)
            form->records.push_back(TformGraphic::makeGraphicRecord(QStringLiteral("S%1").arg(i + 1),
                                                                    QStringLiteral("Q%1").arg(i + 7),
                                                                    {"Yes", "No"}, {"4", "2"}));
        form->show();
    }
    // Zero-based, while the series spinner counts from 1: spinner value 3 is series(2).
    TChartSeries* series(int i) { return form->chart().seriesAt(i); }

    // A name typed into the save dialog with the picture type chosen there; the file that is to
    // be written, and whether it is to hold an SVG picture (a bitmap otherwise).
    struct SaveCase
    {
        QString typed;
        QString type;
        QString written;
        bool svg;
    };
    // Must match the dialog's filter entries exactly; the filter string is checked at the end of
    // SaveIgnoresTheChosenPictureType.
    static inline const QString svgType = QStringLiteral("SVG Pictures (*.svg)");
    static inline const QString bmpType = QStringLiteral("Bitmaps (*.bmp)");

    // Saves the chart as the dialog answers the case; the bytes of the file it is to write.
    QByteArray saveAs(const SaveCase& c)
    {
        // Answers with a full path and the type chosen in the dialog; the bytes come back empty if
        // the expected file was not written.
        dialogs.answerFiles(QStringList{dir.filePath(c.typed)}, c.type);
        vltest::control<QToolButton>(*form, "ToolButtonSave")->click();
        return vltest::readFile(dir.filePath(c.written));
    }

    vl::ScriptedDialogs dialogs;
    vl::ScopedDialogs scoped{dialogs};
    vltest::TempDir dir;
    std::unique_ptr<TformGraphic> form;
};

TEST_F(ChartWindowTest, JoinedTitlesOnlyForBars)
{
    // Series title "S1 - Q7" joins the series name and question only with joinTitles on and type
    // 0; type 1 and unjoined bars keep "Q7".
    open(0, true, 1);
    EXPECT_EQ(series(0)->title, "S1 - Q7");
    open(1, true, 1);
    EXPECT_EQ(series(0)->title, "Q7");
    open(0, false, 1);
    EXPECT_EQ(series(0)->title, "Q7");
}

TEST_F(ChartWindowTest, ArrowSpinnerHidesAndMovesTheChosenSeriesMarks)
{
    open(0, false, 4);
    // The spinner's maximum is the record count, and every series starts with an arrow length of
    // 20.
    EXPECT_EQ(vltest::control<QSpinBox>(*form, "RzSpinnerSeries")->maximum(), 4);
    EXPECT_EQ(form->arrowLengths, (QList<qint32>{20, 20, 20, 20}));
    EXPECT_TRUE(series(0)->marksVisible);

    // Length 0 hides the series' marks but is not stored: arrowLengths[0] stays 20.
    vltest::control<QSpinBox>(*form, "RzSpinnerArrowLength")->setValue(0);
    EXPECT_FALSE(series(0)->marksVisible);
    EXPECT_EQ(form->arrowLengths[0], 20);

    // Choosing spinner value 3 makes the length spinner act on series(2) and arrowLengths[2].
    vltest::control<QSpinBox>(*form, "RzSpinnerSeries")->setValue(3);
    vltest::control<QSpinBox>(*form, "RzSpinnerArrowLength")->setValue(45);
    EXPECT_EQ(series(2)->arrowLength, 45);
    EXPECT_EQ(form->arrowLengths[2], 45);

    vltest::control<QSpinBox>(*form, "RzSpinnerSeries")->setValue(1);
    // Switching series loads that series' stored length into the length spinner.
    EXPECT_EQ(vltest::control<QSpinBox>(*form, "RzSpinnerArrowLength")->value(), 20);
    EXPECT_TRUE(series(0)->marksVisible); // coming back shows the marks again
    vltest::control<QSpinBox>(*form, "RzSpinnerSeries")->setValue(3);
    EXPECT_EQ(vltest::control<QSpinBox>(*form, "RzSpinnerArrowLength")->value(), 45);
}

// Series 1 set to 0, series 2 chosen (the spinner goes back to 20), series 1 chosen again: the
// spinner already held 20, reported no change, and series 1's marks stayed hidden.
TEST_F(ChartWindowTest, ArrowSpinnerLeavesMarksHiddenOnComingBack)
{
    open(0, false, 3);
    vltest::control<QSpinBox>(*form, "RzSpinnerArrowLength")->setValue(0);
    ASSERT_FALSE(series(0)->marksVisible);
    vltest::control<QSpinBox>(*form, "RzSpinnerSeries")->setValue(2);
    EXPECT_EQ(vltest::control<QSpinBox>(*form, "RzSpinnerArrowLength")->value(), 20);
    EXPECT_TRUE(series(1)->marksVisible);
    vltest::control<QSpinBox>(*form, "RzSpinnerSeries")->setValue(1);
    EXPECT_EQ(vltest::control<QSpinBox>(*form, "RzSpinnerArrowLength")->value(), 20);
    EXPECT_TRUE(series(0)->marksVisible);
    EXPECT_EQ(series(0)->arrowLength, 20);

    // A stored length other than the default comes back the same way.
    vltest::control<QSpinBox>(*form, "RzSpinnerArrowLength")->setValue(35);
    vltest::control<QSpinBox>(*form, "RzSpinnerSeries")->setValue(3);
    // Stores 35 for series 3 first, so setting 0 next hides its marks while 35 stays stored.
    vltest::control<QSpinBox>(*form, "RzSpinnerArrowLength")->setValue(35);
    vltest::control<QSpinBox>(*form, "RzSpinnerArrowLength")->setValue(0);
    // Going 1 then 3 moves the spinner 0 to 35, then 35 to 35 with no change in value; series 3
    // must still come back visible at 35.
    vltest::control<QSpinBox>(*form, "RzSpinnerSeries")->setValue(1);
    vltest::control<QSpinBox>(*form, "RzSpinnerSeries")->setValue(3);
    EXPECT_TRUE(series(2)->marksVisible);
    EXPECT_EQ(series(2)->arrowLength, 35);
    EXPECT_EQ(form->arrowLengths, (QList<qint32>{35, 20, 35}));
}

TEST_F(ChartWindowTest, LegendMenusPlaceHideAndFillTheLegend)
{
    open(0, false, 2);
    TVLChart& chart = form->chart();
    // Each entry pairs a menu action with the alignment it must set; every trigger also shows the
    // legend and checks its action.
    const std::vector<std::pair<QAction*, TLegendAlignment>> places{
        {vltest::control<QAction>(*form, "legendLeft"), TLegendAlignment::Left},
        {vltest::control<QAction>(*form, "legendTop"), TLegendAlignment::Top},
        {vltest::control<QAction>(*form, "legendBottom"), TLegendAlignment::Bottom},
        {vltest::control<QAction>(*form, "legendRight"), TLegendAlignment::Right}};
    for (const auto& [item, alignment] : places) {
        item->trigger();
        EXPECT_TRUE(chart.legendVisible);
        EXPECT_EQ(chart.legendAlignment, alignment);
        EXPECT_TRUE(item->isChecked());
    }
    vltest::control<QAction>(*form, "legendLeft")->trigger();
    vltest::control<QAction>(*form, "legendNo")->trigger();
    EXPECT_FALSE(chart.legendVisible);
    // Hiding after Left leaves the alignment at Right, so a later show puts the legend on the
    // right.
    EXPECT_EQ(chart.legendAlignment, TLegendAlignment::Right);

    // Choosing the contents shows a hidden legend at the right.
    vltest::control<QAction>(*form, "legendAnswers")->trigger();
    EXPECT_EQ(chart.legendStyle, TLegendStyle::Values);
    EXPECT_TRUE(chart.legendVisible);
    EXPECT_TRUE(vltest::control<QAction>(*form, "legendRight")->isChecked());
    vltest::control<QAction>(*form, "legendQuestions")->trigger();
    EXPECT_EQ(chart.legendStyle, TLegendStyle::Series);

    vltest::control<QAction>(*form, "legendNo")->trigger();
    // The style button itself, pressed from Series with the legend hidden, gives Auto, checks
    // legendAuto and shows the legend again.
    vltest::control<QToolButton>(*form, "ToolButtonLegendStyle")->click();
    EXPECT_EQ(chart.legendStyle, TLegendStyle::Auto);
    EXPECT_TRUE(vltest::control<QAction>(*form, "legendAuto")->isChecked());
    EXPECT_TRUE(chart.legendVisible);

    vltest::control<QAction>(*form, "legendTop")->trigger();
    // The alignment button, pressed from Top, puts the legend back on the right.
    vltest::control<QToolButton>(*form, "ToolButtonLegendAlignment")->click();
    EXPECT_EQ(chart.legendAlignment, TLegendAlignment::Right);
    EXPECT_TRUE(vltest::control<QAction>(*form, "legendRight")->isChecked());
}

TEST_F(ChartWindowTest, TitleIsAskedUntilGivenOrCancelled)
{
    open(0, false, 1);
    form->chart().titleLines = {"Old"};
    // Two answers queued in order: the empty one draws the warning, and the prompt is asked again
    // and gets "New title".
    dialogs.answerInput(QString());
    dialogs.answerInput(QStringLiteral("New title"));
    vltest::control<QToolButton>(*form, "ToolButtonGraphTitle")->click();
    EXPECT_EQ(form->chart().titleLines, QStringList{"New title"});
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Please enter a Title for this Graphic!");
    EXPECT_EQ(dialogs.shown()[0].caption, "Change the title of the Graphic");

    // A cancelled prompt keeps the current title.
    dialogs.answerInput(std::nullopt);
    vltest::control<QToolButton>(*form, "ToolButtonGraphTitle")->click();
    EXPECT_EQ(form->chart().titleLines, QStringList{"New title"});
}

TEST_F(ChartWindowTest, ThreeDBoxSwitchesTheView)
{
    // Type 2 opens in 3D; each click on the box toggles the view.
    open(2, false, 1);
    EXPECT_TRUE(form->chart().view3D);
    vltest::control<QCheckBox>(*form, "CheckBox3D")->click();
    EXPECT_FALSE(form->chart().view3D);
    vltest::control<QCheckBox>(*form, "CheckBox3D")->click();
    EXPECT_TRUE(form->chart().view3D);
}

TEST_F(ChartWindowTest, SavesBitmapAndSvgOfTheChartSize)
{
    globalSettings.folderOutputFiles = dir.path();
    open(0, false, 2);
    // Saved pictures must match this widget size, in both formats.
    const QSize size = vltest::control<TChartWidget>(*form, "ChartGraphic")->size();
    const QString bmp = dir.filePath("chart.bmp");
    // No type is given, so the format here follows the ".bmp" extension.
    dialogs.answerFiles(QStringList{bmp});
    vltest::control<QToolButton>(*form, "ToolButtonSave")->click();
    EXPECT_EQ(dialogs.shown()[0].caption, "Save the current Graphic to File");
    EXPECT_EQ(dialogs.shown()[0].text, dir.path());
    QImage image;
    ASSERT_TRUE(image.load(bmp, "BMP"));
    EXPECT_EQ(image.size(), size);
    // A pixel a third of the way across, halfway down, differs from the corner, so the saved
    // picture holds a drawing and not just background.
    EXPECT_NE(image.pixelColor(image.width() / 3, image.height() / 2), image.pixelColor(1, 1));

    const QString svg = dir.filePath("chart.svg");
    dialogs.answerFiles(QStringList{svg});
    vltest::control<QToolButton>(*form, "ToolButtonSave")->click();
    EXPECT_TRUE(QSvgRenderer(svg).isValid());

    dialogs.answerFiles(QStringList{dir.filePath("missing/chart.bmp")});
    // Called directly rather than through a click, so that EXPECT_THROW sees the vl::Error raised
    // for a folder that does not exist.
    EXPECT_THROW(form->ToolButtonSaveClick(), vl::Error);
}

// Choosing SVG and typing a name without an extension wrote a bitmap named ".bmp": the format
// and the extension came from the name alone, and the dialog added the first type's extension.
TEST_F(ChartWindowTest, SaveIgnoresTheChosenPictureType)
{
    globalSettings.folderOutputFiles = dir.path();
    open(0, false, 2);
    // The type chosen adds the extension to an untyped name, while a typed ".bmp" or ".svg"
    // decides the format; an empty type falls back to the first filter entry.
    const std::vector<SaveCase> cases{
        {"chart", svgType, "chart.svg", true},
        {"plain", bmpType, "plain.bmp", false},
        {"named.bmp", svgType, "named.bmp", false}, // a typed picture type decides the format
        {"other.svg", bmpType, "other.svg", true},
        {"untyped", QString(), "untyped.bmp", false}, // a seam that cannot tell: the first type
    };
    for (const SaveCase& c : cases) {
        const QByteArray bytes = saveAs(c);
        ASSERT_FALSE(bytes.isEmpty()) << c.written.toStdString();
        if (c.svg) {
            EXPECT_TRUE(QSvgRenderer(bytes).isValid()) << c.written.toStdString();
        } else {
            EXPECT_TRUE(bytes.startsWith("BM")) << c.written.toStdString();
        }
    }
    // Neither the old wrong name nor a bare extensionless file was written.
    EXPECT_FALSE(QFile::exists(dir.filePath("chart.bmp")));
    EXPECT_FALSE(QFile::exists(dir.filePath("chart")));
    ASSERT_FALSE(dialogs.shown().empty());
    // Bitmaps come first in the filter, which makes them the fallback type.
    EXPECT_EQ(dialogs.shown()[0].filter, bmpType + ";;" + svgType);
}

// A name typed with ".svg" while the type box stayed at its first entry, Bitmaps, was written as
// a bitmap: the chosen type overrode the typed name, and the ".svg" file held no SVG at all.
TEST_F(ChartWindowTest, SvgNameLeftAtTheBitmapTypeWasWrittenAsABitmap)
{
    globalSettings.folderOutputFiles = dir.path();
    open(0, false, 2);
    const QSize size = vltest::control<TChartWidget>(*form, "ChartGraphic")->size();
    // Extensions match case-insensitively (Upper.SVG); a name ending in something other than a
    // picture type gets the chosen type's ending appended.
    const std::vector<SaveCase> cases{
        {"x.svg", bmpType, "x.svg", true},
        {"Upper.SVG", bmpType, "Upper.SVG", true},
        {"y.bmp", svgType, "y.bmp", false},
        {"plain", svgType, "plain.svg", true},
        {"other", bmpType, "other.bmp", false},
        {"report.v2", svgType, "report.v2.svg", true}, // no picture type: the chosen one's ending
        {"report.v3", bmpType, "report.v3.bmp", false},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QByteArray bytes = saveAs(c);
        ASSERT_FALSE(bytes.isEmpty());
        if (c.svg) {
            EXPECT_FALSE(bytes.startsWith("BM"));
            // The first element must be svg, so the file is real SVG markup and not a bitmap
            // renamed.
            QXmlStreamReader xml(bytes);
            ASSERT_TRUE(xml.readNextStartElement());
            EXPECT_EQ(xml.name(), QStringLiteral("svg"));
            QSvgRenderer renderer(bytes);
            ASSERT_TRUE(renderer.isValid());
            // The SVG's view box has the widget's size, as the bitmap has.
            EXPECT_EQ(renderer.viewBox().size(), size);
        } else {
            const QImage image = QImage::fromData(bytes, "BMP");
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), size);
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("report.v2")));
    EXPECT_FALSE(QFile::exists(dir.filePath("plain.bmp")));
}

// Six long answers at the same height in a small window: the marks that had to be shortened
// show their whole answer as the tool tip; a whole mark shows none.
TEST_F(ChartWindowTest, HoveringAShortenedMarkShowsItsWholeText)
{
    // Built by hand rather than with open(), to give each of six records one long answer and no
    // series name.
    form = std::make_unique<TformGraphic>(nullptr, 0, false, globalSettings);
    for (int i = 0; i < 6; ++i)
        form->records.push_back(TformGraphic::makeGraphicRecord(
            QString(), QStringLiteral("Q%1").arg(i),
            {QStringLiteral("Answer %1: great service, café était très bon").arg(i + 1)}, {"5"}));
    // A small window, so the long mark texts cannot fit and some must be shortened.
    form->resize(420, 320);
    form->show();
    auto* widget = vltest::control<TChartWidget>(*form, "ChartGraphic");
    widget->grab(); // paints the control as the screen would
    const TChartLayout& shown = widget->shownLayout();
    ASSERT_TRUE(shown.axes);
    const TChartMark* shortened = nullptr;
    const TChartMark* whole = nullptr;
    // Keeps the last shortened mark and the last whole mark, telling them apart by text against
    // wholeText.
    for (const TChartMark& mark : shown.axes->marks)
        (mark.text != mark.wholeText ? shortened : whole) = &mark;
    ASSERT_NE(shortened, nullptr);
    auto hover = [widget](const TChartMark& mark) {
        // Hovers at the centre of the mark's box, sent as a ToolTip help event, as the mouse
        // would.
        const QPoint at = mark.box.center().toPoint();
        QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
    };
    hover(*shortened);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), shortened->wholeText);
    // Every mark may have been shortened, which leaves whole null and skips the check.
    if (whole) {
        QToolTip::hideText();
        hover(*whole);
        EXPECT_NE(QToolTip::text(), whole->wholeText);
    }
    // Hidden so that no tool tip stays up for the next test.
    QToolTip::hideText();
}

TEST_F(ChartWindowTest, CopiesThePictureToTheClipboard)
{
    open(1, false, 1);
    vltest::control<QToolButton>(*form, "ToolButtonCopy")->click();
    // The scripted clipboard counts the images placed on it; one click gives one image.
    EXPECT_EQ(dialogs.clipboardImages(), 1);
}

TEST_F(ChartWindowTest, PrintsChartAndWindowInTheChosenOrientation)
{
    open(0, false, 2);
    QPageLayout::Orientation printedIn = QPageLayout::Portrait;
    const QString pdf = dir.filePath("chart.pdf");
    // The chooser records the page orientation and sends output to a PDF file. The previous
    // chooser is kept so it can be restored at the end.
    auto previous = TformGraphic::setPrinterChooser([&](QPrinter& printer, QWidget*) {
        printedIn = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // The slider value is passed on to the chart's printResolution when printing.
    vltest::control<QSlider>(*form, "TrackBarPrintResolution")->setValue(-50);
    vltest::control<QToolButton>(*form, "ToolButtonPrintGraphic")->click();
    // The window's default orientation is landscape, as DefaultsOfTheWindow checks.
    EXPECT_EQ(printedIn, QPageLayout::Landscape);
    EXPECT_EQ(form->chart().printResolution, -50);
    EXPECT_TRUE(vltest::readFile(pdf).startsWith("%PDF"));

    QFile::remove(pdf);
    vltest::control<QToolButton>(*form, "ToolButtonPortrait")->click();
    vltest::control<QToolButton>(*form, "ToolButtonPrintGraphic")->click();
    EXPECT_EQ(printedIn, QPageLayout::Portrait);
    EXPECT_TRUE(vltest::readFile(pdf).startsWith("%PDF"));

    QFile::remove(pdf);
    // Printing the whole window also goes through the chooser and yields a PDF.
    vltest::control<QToolButton>(*form, "ToolButtonPrintForm")->click();
    EXPECT_TRUE(vltest::readFile(pdf).startsWith("%PDF"));

    // Declining the print dialog prints nothing.
    QFile::remove(pdf);
    // A chooser that returns false stands for the user declining the print dialog.
    TformGraphic::setPrinterChooser([](QPrinter&, QWidget*) { return false; });
    vltest::control<QToolButton>(*form, "ToolButtonPrintGraphic")->click();
    EXPECT_FALSE(QFile::exists(pdf));
    TformGraphic::setPrinterChooser(previous);
}

TEST_F(ChartWindowTest, PrintMarginsComeFromTheSettings)
{
    globalSettings.leftMargin = 7;
    globalSettings.topMargin = 8;
    globalSettings.rightMargin = 9;
    globalSettings.bottomMargin = 11;
    open(0, false, 1);
    // The four settings map to QMargins in left, top, right, bottom order.
    EXPECT_EQ(form->chart().printMargins, QMargins(7, 8, 9, 11));
    // globalSettings is shared by all tests, so it is reset here.
    globalSettings = TGlobalSettings();
}

TEST_F(ChartWindowTest, DefaultsOfTheWindow)
{
    // Zero records, so the chart starts with no series.
    open(3, false, 0);
    EXPECT_EQ(form->objectName(), "formGraphic");
    EXPECT_TRUE(vltest::control<QToolButton>(*form, "ToolButtonLandscape")->isChecked());
    EXPECT_FALSE(vltest::control<QToolButton>(*form, "ToolButtonPortrait")->isChecked());
    EXPECT_EQ(vltest::control<QSlider>(*form, "TrackBarPrintResolution")->value(), -100);
    EXPECT_EQ(vltest::control<QSpinBox>(*form, "RzSpinnerArrowLength")->value(), 20);
    EXPECT_EQ(vltest::control<QSpinBox>(*form, "RzSpinnerArrowLength")->maximum(), 1000);
    EXPECT_TRUE(vltest::control<QAction>(*form, "legendRight")->isChecked());
    EXPECT_TRUE(vltest::control<QAction>(*form, "legendAuto")->isChecked());
    EXPECT_TRUE(vltest::control<QCheckBox>(*form, "CheckBox3D")->isChecked());
    EXPECT_EQ(form->chart().titleLines, QStringList{QString()});
    EXPECT_EQ(form->chart().bottomAxisLabelStyle, TAxisLabelStyle::Value);
    EXPECT_EQ(form->chart().seriesCount(), 0);
}

// Every picture of the window's tool bar, its own drawn ones too, greys out when its button is
// unavailable (the legend buttons in pillar layout).
TEST_F(ChartWindowTest, EveryToolBarPictureHasAGreyDisabledForm)
{
    open(0, false, 1);
    int pictures = 0;
    for (QToolButton* button : form->findChildren<QToolButton*>()) {
        // Skips buttons without an icon and Qt's own buttons, whose names start with "qt_".
        if (button->icon().isNull() || button->objectName().startsWith(QLatin1String("qt_")))
            continue; // no picture, or the tool bar's own extension button
        SCOPED_TRACE(button->objectName().toStdString());
        ++pictures;
        // Both icon states are rendered at 24×24 in ARGB32, so the pixels can be compared one to
        // one.
        const QImage normal = button->icon()
                                  .pixmap(QSize(24, 24), QIcon::Normal)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
        const QImage disabled = button->icon()
                                    .pixmap(QSize(24, 24), QIcon::Disabled)
                                    .toImage()
                                    .convertToFormat(QImage::Format_ARGB32);
        EXPECT_NE(normal, disabled);
        bool coloured = false;
        bool faded = true;
        for (int y = 0; y < disabled.height(); ++y)
            for (int x = 0; x < disabled.width(); ++x) {
                const QRgb pixel = disabled.pixel(x, y);
                // Any pixel whose red, green and blue differ counts as colour, which the disabled
                // picture must not have.
                coloured = coloured || qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel);
                // Each disabled pixel may keep at most 2/5 of the normal alpha: a pixel at 255
                // must drop to 102 or less, since 255 × 2 / 5 = 102.
                faded = faded && qAlpha(pixel) <= qAlpha(normal.pixel(x, y)) * 2 / 5;
            }
        EXPECT_FALSE(coloured);
        // Faded as the program's own pictures are, not left to what the style makes of it.
        EXPECT_TRUE(faded);
    }
    // At least five pictures were checked, so the test cannot pass on an empty loop.
    EXPECT_GE(pictures, 5);
}

} // namespace
