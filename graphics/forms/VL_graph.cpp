/*
 * Shows a set of graphic records as one chart in a dialog. Its tool bar retitles, copies, saves
 * and prints the chart and changes its legend, mark arrows and 3D view. Each program-made show
 * rebuilds one series per record into the vector that chartType picks, and ending through done
 * removes them again. The per-series arrow lengths live in arrowLengths, parallel to that vector,
 * and the two spinners read and write them. Printing uses a printer kept for the form's life and a
 * chooser shared by every form, which setPrinterChooser can replace.
 */
#include "graphics/forms/VL_graph.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "graphics/forms/VL_chartwidget.h"
#include "platform/system/dialogs.h"
#include "platform/system/errors.h"
#include "resources/pictures.h"

namespace {

// Holds the chooser in a function-local static shared by every form. The default opens a print
// dialog on the printer and reports whether it was accepted.
TformGraphic::PrinterChooser& printerChooserSlot()
{
    static TformGraphic::PrinterChooser chooser = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return chooser;
}

// Small drawn icons for the buttons that have no picture among the program's icons.
QIcon drawnIcon(const QString& name)
{
    // Only these names get a drawn picture; any other name gives a null icon, which makes
    // makeButton fall back to text only.
    static const QStringList known{QStringLiteral("portrait"), QStringLiteral("landscape"),
                                   QStringLiteral("legend"), QStringLiteral("contents"),
                                   QStringLiteral("printform")};
    if (!known.contains(name))
        return QIcon();
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    if (name == QLatin1String("portrait") || name == QLatin1String("landscape")) {
        // A page outline, upright or on its side, with ruled lines every 3 pixels.
        const QRectF page =
            name == QLatin1String("portrait") ? QRectF(6.5, 2.5, 11, 19) : QRectF(2.5, 6.5, 19, 11);
        p.setBrush(Qt::white);
        p.drawRect(page);
        p.setPen(QPen(QColor(120, 120, 200), 1));
        for (double y = page.top() + 3; y < page.bottom() - 2; y += 3)
            p.drawLine(QPointF(page.left() + 2, y), QPointF(page.right() - 2, y));
    } else if (name == QLatin1String("legend") || name == QLatin1String("contents")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 3.5, 17, 17));
        // Three keyed rows: coloured keys for the legend picture, grey ones for contents.
        const QColor colours[] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};
        for (int i = 0; i < 3; ++i) {
            const double y = 6 + i * 5;
            p.setPen(Qt::NoPen);
            p.setBrush(name == QLatin1String("legend") ? colours[i] : QColor(90, 90, 90));
            p.drawRect(QRectF(6, y, 3, 3));
            p.setPen(QPen(QColor(90, 90, 90), 1));
            p.drawLine(QPointF(11, y + 1.5), QPointF(18, y + 1.5));
        }
    } else if (name == QLatin1String("printform")) {
        p.setBrush(QColor(230, 230, 240));
        p.drawRect(QRectF(2.5, 3.5, 19, 15));
        p.setBrush(QColor(70, 90, 160));
        p.drawRect(QRectF(2.5, 3.5, 19, 3.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 12.5, 11, 9));
    }
    p.end();
    QIcon icon(pixmap);
    // Adds a greyed version so the icon looks disabled when its button is.
    icon.addPixmap(QPixmap::fromImage(disabledPicture(pixmap.toImage())), QIcon::Disabled);
    return icon;
}

QToolButton* makeButton(QToolBar* bar, const QString& name, const QString& hint, const QString& iconName,
                        const QString& text)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setAutoRaise(true);
    button->setText(text);
    // Tries the program's icon first, then a drawn one, then none. An empty or unknown name ends
    // as a text-only button showing text.
    QIcon icon = iconName.isEmpty() ? QIcon() : veloraIcon(iconName);
    if (icon.isNull())
        icon = drawnIcon(iconName);
    if (icon.isNull()) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    bar->addWidget(button);
    return button;
}

QAction* makeRadioItem(QMenu* menu, QActionGroup* group, const QString& name, const QString& text, int tag)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setCheckable(true);
    // The tag is what changeLegend and changeContents switch on, so it must match their cases.
    action->setData(tag);
    group->addAction(action);
    return action;
}

// Adds a tool bar spinner stepping by 1, with the hint used as both tool tip and status tip.
QSpinBox* makeSpinner(QToolBar* bar, const QString& name, const QString& hint, int minimum, int maximum,
                      int value)
{
    auto* spinner = new QSpinBox(bar);
    spinner->setObjectName(name);
    spinner->setToolTip(hint);
    spinner->setStatusTip(hint);
    spinner->setRange(minimum, maximum);
    spinner->setValue(value);
    spinner->setSingleStep(1);
    bar->addWidget(spinner);
    return spinner;
}

} // namespace

// Builds, in order, the tool bar, the chart widget and the footer, then sets the chart defaults,
// connects the controls and runs FormCreate. connectControls needs every control already built.
TformGraphic::TformGraphic(QWidget* owner, int chartTypeValue, bool joinTitlesValue,
                           const TGlobalSettings& settings)
    : QDialog(owner), chartType(chartTypeValue), joinTitles(joinTitlesValue), m_settings(settings)
{
    veloraInitResources();
    setObjectName(QStringLiteral("formGraphic"));
    resize(696, 480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    buildToolBar(layout);
    ChartGraphic = new TChartWidget(this);
    ChartGraphic->setObjectName(QStringLiteral("ChartGraphic"));
    layout->addWidget(ChartGraphic, 1);

    buildFooter(layout);

    TVLChart& c = chart();
    // One empty title line, so the chart has a first line for the title button to show and
    // replace.
    c.titleLines = QStringList{QString()};
    c.view3D = true;
    c.bottomAxisLabelStyle = TAxisLabelStyle::Value;

    connectControls();
    FormCreate();
}

// The tool bar: title, copy and save; the legend; the marks; printing; 3D.
void TformGraphic::buildToolBar(QVBoxLayout* layout)
{
    ToolBarGraphic = new QToolBar(this);
    ToolBarGraphic->setObjectName(QStringLiteral("ToolBarGraphic"));
    ToolBarGraphic->setIconSize(QSize(24, 24));
    layout->addWidget(ToolBarGraphic);

    ToolButtonGraphTitle = makeButton(ToolBarGraphic, QStringLiteral("ToolButtonGraphTitle"),
                                      QStringLiteral("Change the Graphic Title"), QStringLiteral("edit"),
                                      QStringLiteral("Title"));
    ToolButtonCopy = makeButton(ToolBarGraphic, QStringLiteral("ToolButtonCopy"),
                                QStringLiteral("Copy the current Graphic to the Clipboard"),
                                QStringLiteral("copy"), QStringLiteral("Copy"));
    ToolButtonSave = makeButton(ToolBarGraphic, QStringLiteral("ToolButtonSave"),
                                QStringLiteral("Save the current Graphic to a binary File"),
                                QStringLiteral("save"), QStringLiteral("Save"));
    ToolBarGraphic->addSeparator();

    buildLegendButtons();
    // The range is 1..1 until buildSeries raises the maximum to the number of records.
    RzSpinnerSeries = makeSpinner(
        ToolBarGraphic, QStringLiteral("RzSpinnerSeries"),
        QStringLiteral("Define the Answer Series whose Answer labels are to be repositioned"), 1, 1, 1);
    // 0 hides the chosen series' marks; 20 matches the length each new series starts with.
    RzSpinnerArrowLength =
        makeSpinner(ToolBarGraphic, QStringLiteral("RzSpinnerArrowLength"),
                    QStringLiteral("Adjust the position of the Answer labels in the Graphic"), 0, 1000, 20);
    ToolBarGraphic->addSeparator();

    buildPrintButtons();
    CheckBox3D = new QCheckBox(QStringLiteral("&3D"), ToolBarGraphic);
    CheckBox3D->setObjectName(QStringLiteral("CheckBox3D"));
    CheckBox3D->setToolTip(QStringLiteral("View the Graphic in 3D mode"));
    CheckBox3D->setStatusTip(CheckBox3D->toolTip());
    CheckBox3D->setChecked(true);
    ToolBarGraphic->addWidget(CheckBox3D);
}

// The legend's place and contents, each a button with its menu of choices.
void TformGraphic::buildLegendButtons()
{
    ToolButtonLegendAlignment = makeButton(ToolBarGraphic, QStringLiteral("ToolButtonLegendAlignment"),
                                           QStringLiteral("Change the position of the Graphic Legend"),
                                           QStringLiteral("legend"), QStringLiteral("Legend"));
    PopupMenuLegendAlignment = new QMenu(this);
    PopupMenuLegendAlignment->setObjectName(QStringLiteral("PopupMenuLegendAlignment"));
    auto* alignmentGroup = new QActionGroup(PopupMenuLegendAlignment);
    legendLeft = makeRadioItem(PopupMenuLegendAlignment, alignmentGroup, QStringLiteral("legendLeft"),
                               QStringLiteral("Left"), 1);
    legendRight = makeRadioItem(PopupMenuLegendAlignment, alignmentGroup, QStringLiteral("legendRight"),
                                QStringLiteral("Right"), 2);
    legendTop = makeRadioItem(PopupMenuLegendAlignment, alignmentGroup, QStringLiteral("legendTop"),
                              QStringLiteral("Top"), 3);
    legendBottom = makeRadioItem(PopupMenuLegendAlignment, alignmentGroup, QStringLiteral("legendBottom"),
                                 QStringLiteral("Bottom"), 4);
    PopupMenuLegendAlignment->addSeparator();
    legendNo = makeRadioItem(PopupMenuLegendAlignment, alignmentGroup, QStringLiteral("legendNo"),
                             QStringLiteral("No Legend"), 5);
    // Right starts checked; a plain click on the Legend button also returns to it.
    legendRight->setChecked(true);
    ToolButtonLegendAlignment->setMenu(PopupMenuLegendAlignment);
    // MenuButtonPopup splits the button: its main part emits clicked, and its arrow opens the
    // menu.
    ToolButtonLegendAlignment->setPopupMode(QToolButton::MenuButtonPopup);

    ToolButtonLegendStyle = makeButton(ToolBarGraphic, QStringLiteral("ToolButtonLegendStyle"),
                                       QStringLiteral("Change the contents of the Graphic Legend"),
                                       QStringLiteral("contents"), QStringLiteral("Contents"));
    PopupMenuLegendStyle = new QMenu(this);
    PopupMenuLegendStyle->setObjectName(QStringLiteral("PopupMenuLegendStyle"));
    auto* styleGroup = new QActionGroup(PopupMenuLegendStyle);
    legendAuto = makeRadioItem(PopupMenuLegendStyle, styleGroup, QStringLiteral("legendAuto"),
                               QStringLiteral("Auto"), 1);
    legendQuestions = makeRadioItem(PopupMenuLegendStyle, styleGroup, QStringLiteral("legendQuestions"),
                                    QStringLiteral("Questions"), 2);
    legendAnswers = makeRadioItem(PopupMenuLegendStyle, styleGroup, QStringLiteral("legendAnswers"),
                                  QStringLiteral("Answers"), 3);
    legendAuto->setChecked(true);
    ToolButtonLegendStyle->setMenu(PopupMenuLegendStyle);
    ToolButtonLegendStyle->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBarGraphic->addSeparator();
}

// Portrait or landscape, print the graphic, print the window.
void TformGraphic::buildPrintButtons()
{
    ToolButtonPortrait = makeButton(ToolBarGraphic, QStringLiteral("ToolButtonPortrait"),
                                    QStringLiteral("Set the the Graphic to print in Portrait"),
                                    QStringLiteral("portrait"), QStringLiteral("Portrait"));
    ToolButtonLandscape = makeButton(ToolBarGraphic, QStringLiteral("ToolButtonLandscape"),
                                     QStringLiteral("Set the the Graphic to print in Landscape"),
                                     QStringLiteral("landscape"), QStringLiteral("Landscape"));
    ToolButtonPortrait->setCheckable(true);
    ToolButtonLandscape->setCheckable(true);
    auto* orientationGroup = new QButtonGroup(this);
    orientationGroup->setExclusive(true);
    orientationGroup->addButton(ToolButtonPortrait);
    orientationGroup->addButton(ToolButtonLandscape);
    // The exclusive group keeps one orientation checked. Landscape is the starting one, and the
    // choice is read when the graphic is printed.
    ToolButtonLandscape->setChecked(true);
    ToolButtonPrintGraphic =
        makeButton(ToolBarGraphic, QStringLiteral("ToolButtonPrintGraphic"),
                   QStringLiteral("Print the Graphic"), QStringLiteral("print"), QStringLiteral("Print"));
    ToolBarGraphic->addSeparator();
    ToolButtonPrintForm = makeButton(ToolBarGraphic, QStringLiteral("ToolButtonPrintForm"),
                                     QStringLiteral("Print the Screen containing the Graphic"),
                                     QStringLiteral("printform"), QStringLiteral("Print Screen"));
    ToolBarGraphic->addSeparator();
}

// Under the chart: the print resolution between printer and screen, and Close.
void TformGraphic::buildFooter(QVBoxLayout* layout)
{
    auto* bottom = new QHBoxLayout;
    auto* printerLabel = new QLabel(QStringLiteral("Printer Resolution"), this);
    TrackBarPrintResolution = new QSlider(Qt::Horizontal, this);
    TrackBarPrintResolution->setObjectName(QStringLiteral("TrackBarPrintResolution"));
    // The slider runs from -100 at the printer end to 0 at the screen end and starts at -100. Its
    // value goes to the chart's printResolution on each print.
    TrackBarPrintResolution->setRange(-100, 0);
    TrackBarPrintResolution->setValue(-100);
    TrackBarPrintResolution->setSingleStep(5);
    TrackBarPrintResolution->setPageStep(5);
    TrackBarPrintResolution->setTickInterval(5);
    TrackBarPrintResolution->setTickPosition(QSlider::TicksBelow);
    TrackBarPrintResolution->setToolTip(
        QStringLiteral("Define the Print resolution when printing the Graphic"));
    auto* screenLabel = new QLabel(QStringLiteral("Screen Resolution"), this);
    RzBitBtnClose = new QPushButton(QStringLiteral("&Close"), this);
    RzBitBtnClose->setObjectName(QStringLiteral("RzBitBtnClose"));
    RzBitBtnClose->setDefault(true);
    bottom->addWidget(printerLabel);
    bottom->addWidget(TrackBarPrintResolution, 1);
    bottom->addWidget(screenLabel);
    bottom->addSpacing(16);
    bottom->addWidget(RzBitBtnClose);
    layout->addLayout(bottom);
}

void TformGraphic::connectControls()
{
    connect(RzBitBtnClose, &QPushButton::clicked, this, &TformGraphic::RzBitBtnCloseClick);
    connect(ToolButtonGraphTitle, &QToolButton::clicked, this, &TformGraphic::ToolButtonGraphTitleClick);
    connect(ToolButtonCopy, &QToolButton::clicked, this, &TformGraphic::ToolButtonCopyClick);
    connect(ToolButtonSave, &QToolButton::clicked, this, &TformGraphic::ToolButtonSaveClick);
    connect(ToolButtonLegendAlignment, &QToolButton::clicked, this,
            &TformGraphic::ToolButtonLegendAlignmentClick);
    connect(PopupMenuLegendAlignment, &QMenu::triggered, this, &TformGraphic::changeLegend);
    connect(ToolButtonLegendStyle, &QToolButton::clicked, this, &TformGraphic::ToolButtonLegendStyleClick);
    connect(PopupMenuLegendStyle, &QMenu::triggered, this, &TformGraphic::changeContents);
    connect(RzSpinnerSeries, &QSpinBox::valueChanged, this, &TformGraphic::RzSpinnerSeriesChange);
    connect(RzSpinnerArrowLength, &QSpinBox::valueChanged, this, &TformGraphic::RzSpinnerArrowLengthChange);
    connect(ToolButtonPrintGraphic, &QToolButton::clicked, this, &TformGraphic::ToolButtonPrintGraphicClick);
    connect(ToolButtonPrintForm, &QToolButton::clicked, this, &TformGraphic::ToolButtonPrintFormClick);
    connect(CheckBox3D, &QCheckBox::toggled, this, &TformGraphic::CheckBox3DClick);
}

TformGraphic::~TformGraphic() = default;

// Swaps the chooser for every form and returns the previous one so it can be put back. An empty
// chooser makes both print buttons return without printing.
TformGraphic::PrinterChooser TformGraphic::setPrinterChooser(PrinterChooser chooser)
{
    PrinterChooser previous = std::move(printerChooserSlot());
    printerChooserSlot() = std::move(chooser);
    return previous;
}

TVLChart& TformGraphic::chart()
{
    return ChartGraphic->chart();
}

// Only schedules a repaint of the chart widget; the drawing happens in its paintEvent.
void TformGraphic::refreshChart()
{
    ChartGraphic->update();
}

void TformGraphic::FormCreate()
{
    // The margins are percent of the page, the settings' numbers taken as they are.
    chart().printMargins = QMargins(m_settings.leftMargin, m_settings.topMargin, m_settings.rightMargin,
                                    m_settings.bottomMargin);
}

// Shows from the window system are skipped, so each program-made show reruns FormShow and with it
// rebuilds the series.
void TformGraphic::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TformGraphic::FormShow()
{
    // Centres on the primary screen only when the dialog has no parent widget; with a parent, the
    // window keeps its place.
    if (!parentWidget()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    buildSeries();
}

// Each end of the dialog that reaches done, which accept and reject both do, removes the series
// first.
void TformGraphic::done(int result)
{
    FormCloseQuery();
    QDialog::done(result);
}

bool TformGraphic::FormCloseQuery()
{
    freeSeries();
    return true;
}

// Picks the vector for chartType: 1 is pie, 2 line, 3 point, and any other value bar.
std::vector<TChartSeries*>& TformGraphic::seriesOfKind()
{
    switch (chartType) {
    case 1:
        return pieSeries;
    case 2:
        return lineSeries;
    case 3:
        return pointSeries;
    default:
        return barSeries;
    }
}

void TformGraphic::buildSeries()
{
    // A chartType outside 0..3 builds nothing, so the kinds table below is only indexed in range.
    if (chartType < 0 || chartType > 3)
        return;
    static const TSeriesKind kinds[] = {TSeriesKind::Bar, TSeriesKind::Pie, TSeriesKind::Line,
                                        TSeriesKind::Point};
    const TSeriesKind kind = kinds[chartType];
    // Series from an earlier show are removed first, so repeated shows do not stack up duplicate
    // series.
    if (!seriesOfKind().empty())
        freeSeries();
    const int n = int(records.size());
    std::vector<TChartSeries*>& array = seriesOfKind();
    // One slot and one arrow length of 20 per record. addSeries takes the series and hands back
    // the pointer kept in the slot.
    array.assign(std::size_t(n), nullptr);
    arrowLengths = QList<qint32>(n, 20);
    for (int i = 0; i < n; ++i) {
        const TVLGraphicRecord& record = records[std::size_t(i)];
        std::unique_ptr<TChartSeries> series = TVLChart::createSeries(kind);
        series->arrowLength = 20;
        // Example: a bar chart with joinTitles and a record named Q1 with legend Yes gets the
        // title "Q1 - Yes"; any other kind, or no joinTitles, gets just "Yes".
        series->title = (kind == TSeriesKind::Bar && joinTitles)
                            ? record.Name + QStringLiteral(" - ") + record.Legend
                            : record.Legend;
        addRecordPoints(*series, record);
        array[std::size_t(i)] = chart().addSeries(std::move(series));
    }
    RzSpinnerSeries->setMaximum(n);
    // With a single record there is no other series to choose, so the series spinner is disabled.
    if (n == 1)
        RzSpinnerSeries->setEnabled(false);
    refreshChart();
}

void TformGraphic::freeSeries()
{
    // Removes no more series than the chart holds or the vector lists, then empties both the
    // vector and the arrow lengths.
    const int count = chart().seriesCount();
    std::vector<TChartSeries*>& array = seriesOfKind();
    for (int i = 0; i < count && i < int(array.size()); ++i)
        chart().removeSeries(array[std::size_t(i)]);
    array.clear();
    arrowLengths.clear();
    refreshChart();
}

// Gives the custom label for a value index within axisLabels; otherwise labelText is left as
// passed in.
void TformGraphic::setCustomAxisLabels(int valueIndex, QString& labelText) const
{
    if (valueIndex >= 0 && valueIndex < axisLabels.size())
        labelText = axisLabels.at(valueIndex);
}

void TformGraphic::RzBitBtnCloseClick()
{
    close();
}

void TformGraphic::ToolButtonGraphTitleClick()
{
    // Cancel leaves the title as it was. An empty answer shows an error and asks again, offering
    // the title as it was when the button was pressed.
    const QString current = chart().titleLines.isEmpty() ? QString() : chart().titleLines.first();
    for (;;) {
        const std::optional<QString> answer =
            vl::dialogs().inputText(QStringLiteral("Change the title of the Graphic"),
                                    QStringLiteral("Please enter a Title:"), current);
        if (!answer)
            return;
        if (!answer->isEmpty()) {
            chart().titleLines = QStringList{*answer};
            refreshChart();
            return;
        }
        ShowError(QStringLiteral("Please enter a Title for this Graphic!"));
    }
}

// Used by the alignment click and the contents handlers to bring the legend back on the right and
// keep the menu's check in step.
void TformGraphic::showLegendRight()
{
    chart().legendVisible = true;
    chart().legendAlignment = TLegendAlignment::Right;
    legendRight->setChecked(true);
}

// A plain click on the button part resets the legend to visible on the right.
void TformGraphic::ToolButtonLegendAlignmentClick()
{
    showLegendRight();
    refreshChart();
}

void TformGraphic::changeLegend(QAction* item)
{
    TVLChart& c = chart();
    // Tags 1 to 4 show the legend on that side, and tag 5 hides it and sets the side back to
    // Right. Any other tag returns without touching the chart or the menu.
    switch (item->data().toInt()) {
    case 1:
        c.legendVisible = true;
        c.legendAlignment = TLegendAlignment::Left;
        break;
    case 2:
        c.legendVisible = true;
        c.legendAlignment = TLegendAlignment::Right;
        break;
    case 3:
        c.legendVisible = true;
        c.legendAlignment = TLegendAlignment::Top;
        break;
    case 4:
        c.legendVisible = true;
        c.legendAlignment = TLegendAlignment::Bottom;
        break;
    case 5:
        c.legendVisible = false;
        c.legendAlignment = TLegendAlignment::Right;
        break;
    default:
        return;
    }
    item->setChecked(true);
    refreshChart();
}

void TformGraphic::ToolButtonLegendStyleClick()
{
    // Resets the contents to Auto and, if the legend was hidden, shows it again on the right so
    // the change can be seen.
    chart().legendStyle = TLegendStyle::Auto;
    legendAuto->setChecked(true);
    if (!chart().legendVisible)
        showLegendRight();
    refreshChart();
}

void TformGraphic::changeContents(QAction* item)
{
    // Tags 1 to 3 map to Auto, Series and Values. Choosing contents while the legend is hidden
    // brings it back on the right.
    switch (item->data().toInt()) {
    case 1:
        chart().legendStyle = TLegendStyle::Auto;
        break;
    case 2:
        chart().legendStyle = TLegendStyle::Series;
        break;
    case 3:
        chart().legendStyle = TLegendStyle::Values;
        break;
    default:
        return;
    }
    item->setChecked(true);
    if (!chart().legendVisible)
        showLegendRight();
    refreshChart();
}

void TformGraphic::RzSpinnerSeriesChange()
{
    // The spinner counts series from 1, while the arrays count from 0.
    const int index = RzSpinnerSeries->value() - 1;
    if (index < 0 || index >= arrowLengths.size())
        return;
    // A spinner set to the value it holds reports no change, and the chosen series would keep
    // marks hidden on another series' 0: the stored length is applied here, once.
    {
        const QSignalBlocker quiet(RzSpinnerArrowLength);
        RzSpinnerArrowLength->setValue(arrowLengths.at(index));
    }
    RzSpinnerArrowLengthChange();
}

void TformGraphic::RzSpinnerArrowLengthChange()
{
    // Works on the series picked by the series spinner; an index past the series or the stored
    // lengths is ignored.
    const int index = RzSpinnerSeries->value() - 1;
    const std::vector<TChartSeries*>& array = seriesOfKind();
    if (index < 0 || index >= int(array.size()) || index >= arrowLengths.size())
        return;
    TChartSeries* series = array[std::size_t(index)];
    const int value = RzSpinnerArrowLength->value();
    // 0 hides the marks but keeps the stored length. Example: set series 1 to 35, then to 0, and
    // arrowLengths[0] stays 35, so picking series 1 again restores 35 and shows the marks.
    if (value == 0) {
        series->marksVisible = false;
    } else {
        series->marksVisible = true;
        series->arrowLength = value;
        arrowLengths[index] = value;
    }
    refreshChart();
}

// Made on first use at high resolution and kept for the form's life, so choices made in the print
// dialog carry over to the next print.
QPrinter& TformGraphic::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TformGraphic::ToolButtonPrintGraphicClick()
{
    // The resolution slider is read at print time, not when it moves.
    chart().printResolution = TrackBarPrintResolution->value();
    QPrinter& target = printer();
    const QPageLayout::Orientation previous = target.pageLayout().orientation();
    // The orientation is set before the dialog, so the dialog opens showing the tool bar's choice.
    target.setPageOrientation(ToolButtonPortrait->isChecked() ? QPageLayout::Portrait
                                                              : QPageLayout::Landscape);
    struct RestoreOrientation
    {
        QPrinter& printer;
        QPageLayout::Orientation orientation;
        // Puts the printer's previous orientation back on every exit, including a cancelled dialog
        // and a thrown error, so a later Print Screen is not left with this choice.
        ~RestoreOrientation() { printer.setPageOrientation(orientation); }
    } restore{target, previous};
    // No chooser, or a declined one, ends the print with nothing sent.
    if (!printerChooserSlot() || !printerChooserSlot()(target, this))
        return;
    // Full-page mode puts the painter's origin at the paper's corner, matching the full page
    // rectangle used below.
    target.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&target))
        throw vl::Error(QStringLiteral("The Graphic cannot be printed!"));
    const QRectF page(QPointF(0, 0), target.pageLayout().fullRectPixels(target.resolution()).size());
    chart().drawPrinted(painter, page, target.resolution(), ChartGraphic->size());
    painter.end();
}

void TformGraphic::ToolButtonPrintFormClick()
{
    // The window is grabbed before the print dialog opens, so the dialog is not in the picture.
    const QPixmap picture = grab();
    QPrinter& target = printer();
    if (!printerChooserSlot() || !printerChooserSlot()(target, this))
        return;
    QPainter painter;
    if (!painter.begin(&target))
        throw vl::Error(QStringLiteral("The Graphic cannot be printed!"));
    const QRectF page(QPointF(0, 0), target.pageLayout().paintRectPixels(target.resolution()).size());
    // Scaled to fit the printable area while keeping its shape, then centred across and placed at
    // the top. Example: a 700x500 grab on a 6800x4800 page scales to 6720x4800 and sits 40 pixels
    // from the left.
    QSizeF size = QSizeF(picture.size()).scaled(page.size(), Qt::KeepAspectRatio);
    const QRectF placed(QPointF((page.width() - size.width()) / 2, 0), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawPixmap(placed, picture, QRectF(picture.rect()));
    painter.end();
}

void TformGraphic::CheckBox3DClick()
{
    // Connected to toggled, so it also runs when setView3D changes the box from code.
    chart().view3D = CheckBox3D->isChecked();
    refreshChart();
}

void TformGraphic::setLegendButtonsEnabled(bool enabled)
{
    ToolButtonLegendAlignment->setEnabled(enabled);
    ToolButtonLegendStyle->setEnabled(enabled);
}

void TformGraphic::setView3D(bool on)
{
    // Changing the box fires CheckBox3DClick too; setting the chart here as well covers a box that
    // is already in the asked state.
    CheckBox3D->setChecked(on);
    chart().view3D = on;
    refreshChart();
}

QSize TformGraphic::pictureSize() const
{
    const QSize size = ChartGraphic->size();
    // A widget under 50 pixels either way gives its 680x360 size hint instead, so saves and copies
    // are not made at a tiny size.
    return size.width() >= 50 && size.height() >= 50 ? size : ChartGraphic->sizeHint();
}

void TformGraphic::ToolButtonSaveClick()
{
    const QString bitmapType = QStringLiteral("Bitmaps (*.bmp)");
    const QString vectorType = QStringLiteral("SVG Pictures (*.svg)");
    QString chosenType;
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Save;
    request.caption = QStringLiteral("Save the current Graphic to File");
    request.folder = m_settings.folderOutputFiles;
    request.fileName = QString();
    request.filter = bitmapType + QStringLiteral(";;") + vectorType;
    request.defaultSuffix = QStringLiteral("bmp");
    request.selectedFilter = &chosenType;
    const std::optional<QStringList> chosen = vl::dialogs().chooseFiles(request);
    // Cancelling, or an empty first name, ends without saving.
    if (!chosen || chosen->isEmpty() || chosen->first().isEmpty())
        return;
    QString fileName = chosen->first();
    // A name that ends in a picture type is written as that type, whatever entry the type box
    // was left at, so the file is what its name says; any other name gets the chosen type's
    // ending (the first type's when the seam cannot tell).
    const QString suffix = QFileInfo(fileName).suffix();
    bool vector = false;
    // Example: "graph" with the SVG type becomes graph.svg, "graph.BMP" stays a bitmap under its
    // own name, and "graph.png" with the bitmap type becomes graph.png.bmp.
    if (suffix.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        vector = true;
    } else if (suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0) {
        vector = chosenType == vectorType;
        fileName += vector ? QStringLiteral(".svg") : QStringLiteral(".bmp");
    }
    const bool saved = vector ? chart().saveSvg(fileName, pictureSize(), windowTitle())
                              : chart().saveBitmap(fileName, pictureSize());
    // A failed write throws vl::Error naming the final file, extension included.
    if (!saved)
        throw vl::Error(QStringLiteral("The Graphic cannot be saved to the file \"%1\"!").arg(fileName));
}

void TformGraphic::ToolButtonCopyClick()
{
    // Copies the chart drawn at pictureSize, not a grab of the window.
    vl::dialogs().setClipboardImage(chart().toImage(pictureSize()));
}
