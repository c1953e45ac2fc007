#pragma once

#include <QColor>
#include <QRectF>
#include <QSize>

#include "graphics/chart/VL_chart.h"

class QPainter;

// The chart drawing before its geometry became a step of its own, kept to prove the pictures
// unchanged (see chartreference.cpp).
namespace chartreference {

// Where the drawing put the legend (empty when none) and the series.
struct Drawn
{
    QRectF legend;
    QRectF plot;
};

Drawn draw(const TVLChart& chart, QPainter& painter, const QRectF& rect, const QColor& background);
void drawPrinted(const TVLChart& chart, QPainter& painter, const QRectF& pageRect, double deviceDpi,
                 const QSize& screenSize);

} // namespace chartreference
