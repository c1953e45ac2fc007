#pragma once

#include <QWidget>

#include "graphics/chart/VL_chart.h"

// The chart control of the chart window: shows a TVLChart and repaints when told.
class TChartWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TChartWidget(QWidget* parent = nullptr);

    TVLChart& chart() { return m_chart; }
    const TVLChart& chart() const { return m_chart; }
    QSize sizeHint() const override { return {680, 360}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TVLChart m_chart;
};
