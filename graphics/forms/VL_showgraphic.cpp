#include "graphics/forms/VL_showgraphic.h"

#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QToolButton>
#include <QWidget>

#include "frame/base/VL_context.h"
#include "frame/base/VL_frame.h"
#include "frame/model/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "graphics/forms/VL_GBed.h"
#include "graphics/forms/VL_Gedit.h"
#include "graphics/forms/VL_Wgr.h"
#include "graphics/forms/VL_chartwidget.h"
#include "graphics/model/VL_gfile.h"
#include "graphics/forms/VL_graph.h"
#include "platform/gui/modal.h"
#include "platform/system/dialogs.h"

namespace {

// A chart window without an owner of its own belongs to the main window.
QWidget* ownerOrMainWindow(QWidget* owner)
{
    if (owner)
        return owner;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->objectName() == QLatin1String("formMain"))
            return window;
    }
    return nullptr;
}

void runWindow(TformGraphic& form, vl::HourglassCursor& cursor)
{
    // The window is for the user to work in: no hourglass over it.
    cursor.release();
    vl::showModal(form);
}

QString chooseGraphicFile(const QString& caption, const QString& suffix, const QString& filter)
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = caption;
    request.folder = globalSettings.folderGraphicFiles;
    request.fileName = QString();
    request.filter = filter;
    request.defaultSuffix = suffix;
    return vl::chooseFile(request).value_or(QString());
}

} // namespace

void ShowGraphicFile(const QString& fileName, QWidget* owner)
{
    vl::HourglassCursor cursor;
    try {
        TGraphicFile model(fileName);
        model.load();
        const TGraphicData data = model.getData();
        auto form = std::make_unique<TformGraphic>(ownerOrMainWindow(owner), data.chartType, false);
        if (data.layout == 1) {
            // A pillar's points stand at the blocks they come from; blocks without an answer at
            // its position are gaps in its series.
            const qint32 blockCount = qint32(data.blocks.size());
            for (const TGraphicBlockPillar& pillar : data.pillars)
                form->records.push_back(TformGraphic::makeGraphicRecord(
                    QString(), QString(), *pillar.answers, *pillar.counts, *pillar.blockIndexes, blockCount));
        } else {
            for (const TGraphicBlock& block : data.blocks)
                form->records.push_back(
                    TformGraphic::makeGraphicRecord(QString(), block.legend, *block.answers, *block.counts));
        }
        form->setWindowTitle(QStringLiteral("Graphic of Graphic file '") + QFileInfo(fileName).fileName() +
                             QLatin1Char('\''));
        form->chart().titleLines = QStringList{data.title};
        form->setView3D(data.threeD);
        if (data.layout == 1) {
            form->chart().legendVisible = false;
            form->ToolButtonLegendAlignment->setEnabled(false);
            form->ToolButtonLegendStyle->setEnabled(false);
            for (const TGraphicBlock& block : data.blocks)
                form->axisLabels.append(block.legend);
            form->chart().bottomAxisLabelStyle = TAxisLabelStyle::Text;
            TformGraphic* window = form.get();
            form->chart().onGetAxisLabel = [window](int valueIndex, QString& text) {
                window->setCustomAxisLabels(valueIndex, text);
            };
        }
        runWindow(*form, cursor);
    } catch (const TGraphicError& error) {
        cursor.release();
        ShowError(error.message());
    } catch (...) {
        cursor.release();
        ShowError(QString::fromLatin1(GRAPHIC_DISPLAY_FAILED));
    }
}

void ShowGraphicBlock(const QString& fileName, QWidget* owner)
{
    vl::HourglassCursor cursor;
    try {
        TGraphicFile model;
        model.loadBlock(fileName);
        const TGraphicData data = model.getData();
        auto form = std::make_unique<TformGraphic>(ownerOrMainWindow(owner), 0, false);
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

void actionAppGraphicOpenExecute()
{
    const QString fileName = chooseGraphicFile(QStringLiteral("Open a Graphic file"), QStringLiteral("vlg"),
                                               QStringLiteral("Graphic files (*.vlg);;All Files (*)"));
    if (!fileName.isEmpty())
        ShowGraphicFile(fileName, nullptr);
}

void actionAppGraphicBlockOpenExecute()
{
    const QString fileName = chooseGraphicFile(QStringLiteral("Open a Graphic Block"), QStringLiteral("vlb"),
                                               QStringLiteral("Graphic Block files (*.vlb);;All Files (*)"));
    if (!fileName.isEmpty())
        ShowGraphicBlock(fileName, nullptr);
}

void ConnectGraphics(const TVeloraContext& context)
{
    TVeloraFrame& frame = context.frame;
    frame.setHandler(QStringLiteral("actionAppGraphicOpen"), [] { actionAppGraphicOpenExecute(); });
    frame.setHandler(QStringLiteral("actionAppGraphicBlockOpen"), [] { actionAppGraphicBlockOpenExecute(); });
    frame.setHandler(QStringLiteral("actionAppAssembleGraphic"),
                     [context] { actionAppAssembleGraphicExecute(context.frame.frameWindow()); });
    frame.setHandler(QStringLiteral("actionAppGraphicEdit"),
                     [context] { actionAppGraphicEditExecute(context.frame.frameWindow()); });
    frame.setHandler(QStringLiteral("actionAppGraphicBlockEdit"),
                     [context] { actionAppGraphicBlockEditExecute(context.frame.frameWindow()); });
}
