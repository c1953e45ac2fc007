/*
 * Loads a graphic file, or a single graphic block file, through TGraphicFile and turns its data
 * into records on a new TformGraphic. It then sets the window title, chart title and view, and
 * shows the window modally. An hourglass cursor covers only the loading: it is released before the
 * window runs or before an error box appears. A TGraphicError shows its own message; any other
 * exception shows GRAPHIC_DISPLAY_FAILED. The form is held by a unique_ptr, so it is destroyed
 * when the function returns, after the modal window closes or after an error.
 */
#include "graphics/forms/VL_graphicview.h"

#include <memory>
#include <QFileInfo>
#include <QToolButton>
#include <QWidget>

#include "frame/base/VL_messages.h"
#include "graphics/forms/VL_graph.h"
#include "graphics/model/VL_gfile.h"
#include "platform/gui/modal.h"
#include "platform/system/dialogs.h"

namespace {

void runWindow(TformGraphic& form, vl::HourglassCursor& cursor)
{
    // The window is for the user to work in: no hourglass over it.
    cursor.release();
    vl::showModal(form);
}

} // namespace

void ShowGraphicFile(const QString& fileName, QWidget* owner, const TGlobalSettings& settings)
{
    vl::HourglassCursor cursor;
    try {
        TGraphicFile model(fileName);
        model.load();
        const TGraphicData data = model.getData();
        // joinTitles is false here; the chart type comes from the file.
        auto form = std::make_unique<TformGraphic>(owner, data.chartType, false, settings);
        // Layout 1 is drawn by pillar: each pillar becomes one series whose points sit at its
        // blocks' positions. For example, with 3 blocks and blockIndexes {0, 2}, the points stand
        // at categories 0 and 2 and category 1 is a gap.
        if (data.layout == 1) {
            // A pillar's points stand at the blocks they come from; blocks without an answer at
            // its position are gaps in its series.
            const qint32 blockCount = qint32(data.blocks.size());
            for (const TGraphicBlockPillar& pillar : data.pillars)
                form->records.push_back(TformGraphic::makeGraphicRecord(
                    QString(), QString(), *pillar.answers, *pillar.counts, *pillar.blockIndexes, blockCount));
        } else {
            // Every other layout gives one record per block, with the block's legend as the series
            // legend.
            for (const TGraphicBlock& block : data.blocks)
                form->records.push_back(
                    TformGraphic::makeGraphicRecord(QString(), block.legend, *block.answers, *block.counts));
        }
        form->setWindowTitle(QStringLiteral("Graphic of Graphic file '") + QFileInfo(fileName).fileName() +
                             QLatin1Char('\''));
        form->chart().titleLines = QStringList{data.title};
        form->setView3D(data.threeD);
        // In layout 1 the series are not per block, so the legend is hidden and locked. The bottom
        // axis instead names the blocks through setCustomAxisLabels, using the block legends
        // gathered in axisLabels.
        if (data.layout == 1) {
            form->chart().legendVisible = false;
            form->setLegendButtonsEnabled(false);
            for (const TGraphicBlock& block : data.blocks)
                form->axisLabels.append(block.legend);
            form->chart().bottomAxisLabelStyle = TAxisLabelStyle::Text;
            TformGraphic* window = form.get();
            // The callback keeps a plain pointer to the form, which lives until this function
            // returns.
            form->chart().onGetAxisLabel = [window](int valueIndex, QString& text) {
                window->setCustomAxisLabels(valueIndex, text);
            };
        }
        runWindow(*form, cursor);
    } catch (const TGraphicError& error) {
        // The cursor is released first so the error box is not shown under an hourglass.
        cursor.release();
        ShowError(error.message());
    } catch (...) {
        cursor.release();
        ShowError(QString::fromLatin1(GRAPHIC_DISPLAY_FAILED));
    }
}

void ShowGraphicBlock(const QString& fileName, QWidget* owner, const TGlobalSettings& settings)
{
    vl::HourglassCursor cursor;
    try {
        TGraphicFile model;
        model.loadBlock(fileName);
        const TGraphicData data = model.getData();
        auto form = std::make_unique<TformGraphic>(owner, 0, false, settings);
        // Only the first block of the loaded data is drawn.
        const TGraphicBlock& block = data.blocks.front();
        form->records.push_back(
            TformGraphic::makeGraphicRecord(QString(), block.legend, *block.answers, *block.counts));
        form->setWindowTitle(QStringLiteral("Graphic of Graphic Block '") + QFileInfo(fileName).fileName() +
                             QLatin1Char('\''));
        form->chart().titleLines = QStringList{data.title};
        runWindow(*form, cursor);
    } catch (const TGraphicError& error) {
        cursor.release();
        ShowError(error.message());
    } catch (...) {
        cursor.release();
        ShowError(QString::fromLatin1(GRAPHIC_DISPLAY_FAILED));
    }
}
