#include "graphics/forms/VL_chartwidget.h"

#include <QPainter>

TChartWidget::TChartWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(200, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TChartWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    m_chart.draw(painter, QRectF(rect()), palette().color(QPalette::Window));
}
