#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <QDialog>
#include <QList>
#include <QStringList>

#include "graphics/chart/VL_chart.h"
#include "graphics/model/VL_grecord.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TChartWidget;
struct TGlobalSettings;

// The chart window: draws its series records as a bar, pie, line or point chart and offers
// the tool bar to retitle it, place and fill the legend, move the marks, switch 3D, print, save
// a picture and copy it to the clipboard.
class TformGraphic : public QDialog
{
    Q_OBJECT
public:
    // The settings give the print margins and the folder pictures are saved in.
    TformGraphic(QWidget* owner, int chartType, bool joinTitles, const TGlobalSettings& settings);
    ~TformGraphic() override;

    // A record from the lists; uses none of the window's state.
    static TVLGraphicRecord makeGraphicRecord(const QString& name, const QString& legend,
                                              const QStringList& labels, const QStringList& counts)
    {
        return ::makeGraphicRecord(name, legend, labels, counts);
    }
    // A record with gaps: point k stands at category positions[k] of positionCount.
    static TVLGraphicRecord makeGraphicRecord(const QString& name, const QString& legend,
                                              const QStringList& labels, const QStringList& counts,
                                              const QList<qint32>& positions, qint32 positionCount)
    {
        return ::makeGraphicRecord(name, legend, labels, counts, positions, positionCount);
    }

    // Chooses the printer before a print; true to print. Tests replace it; the program shows the
    // print dialog.
    using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static PrinterChooser setPrinterChooser(PrinterChooser chooser);

    TVLChart& chart();

    int chartType;
    std::vector<TChartSeries*> barSeries;
    std::vector<TChartSeries*> pieSeries;
    std::vector<TChartSeries*> lineSeries;
    std::vector<TChartSeries*> pointSeries;
    QList<qint32> arrowLengths;
    bool joinTitles;
    std::vector<TVLGraphicRecord> records;
    QStringList axisLabels;

    // Handlers, in the order the window uses them.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void buildSeries();
    void freeSeries();
    void setCustomAxisLabels(int valueIndex, QString& labelText) const;
    void RzBitBtnCloseClick();
    void ToolButtonGraphTitleClick();
    void ToolButtonLegendAlignmentClick();
    void changeLegend(QAction* item);
    void ToolButtonLegendStyleClick();
    void changeContents(QAction* item);
    void RzSpinnerSeriesChange();
    void RzSpinnerArrowLengthChange();
    void ToolButtonPrintGraphicClick();
    void ToolButtonPrintFormClick();
    void CheckBox3DClick();
    void ToolButtonSaveClick();
    void ToolButtonCopyClick();

    // Sets the chart's 3D view and the box together.
    void setView3D(bool on);
    // Whether the user may place the legend and choose what it shows.
    void setLegendButtonsEnabled(bool enabled);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildToolBar(QVBoxLayout* layout);
    void buildLegendButtons();
    void buildPrintButtons();
    void buildFooter(QVBoxLayout* layout);
    void connectControls();
    std::vector<TChartSeries*>& seriesOfKind();
    void showLegendRight();
    QSize pictureSize() const;
    QPrinter& printer();
    void refreshChart();

    const TGlobalSettings& m_settings;
    QToolBar* ToolBarGraphic;
    QToolButton* ToolButtonGraphTitle;
    QToolButton* ToolButtonCopy;
    QToolButton* ToolButtonSave;
    QToolButton* ToolButtonLegendAlignment;
    QToolButton* ToolButtonLegendStyle;
    QSpinBox* RzSpinnerSeries;
    QSpinBox* RzSpinnerArrowLength;
    QToolButton* ToolButtonPortrait;
    QToolButton* ToolButtonLandscape;
    QToolButton* ToolButtonPrintGraphic;
    QToolButton* ToolButtonPrintForm;
    QCheckBox* CheckBox3D;
    TChartWidget* ChartGraphic;
    QSlider* TrackBarPrintResolution;
    QPushButton* RzBitBtnClose;
    QMenu* PopupMenuLegendAlignment;
    QAction* legendLeft;
    QAction* legendRight;
    QAction* legendTop;
    QAction* legendBottom;
    QAction* legendNo;
    QMenu* PopupMenuLegendStyle;
    QAction* legendAuto;
    QAction* legendQuestions;
    QAction* legendAnswers;
    std::unique_ptr<QPrinter> m_printer;
};
