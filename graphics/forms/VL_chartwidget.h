#pragma once

#include <QWidget>

#include "graphics/chart/VL_chart.h"
#include "graphics/chart/VL_chartlayout.h"

// The chart control of the chart window: shows a TVLChart and repaints when told. Hovering over
// a mark that had to be shortened shows its whole text.
class TChartWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TChartWidget(QWidget* parent = nullptr);

    TVLChart& chart() { return m_chart; }
    const TVLChart& chart() const { return m_chart; }
    QSize sizeHint() const override { return {680, 360}; }
    // The layout as last painted on the control.
    const TChartLayout& shownLayout() const { return m_shown; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TVLChart m_chart;
    TChartLayout m_shown;
};
