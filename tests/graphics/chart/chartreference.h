#pragma once

#include <QColor>
#include <QRectF>
#include <QSize>

#include "graphics/chart/VL_chart.h"

class QPainter;

// The chart drawing before its geometry became a step of its own, kept to prove the pictures
// unchanged (see chartreference.cpp).
namespace chartreference {

// Marks and category labels placed as the drawing placed them, or by the chart's label step.
enum class Labels
{
    AsBefore,
    Arranged
};

// Where the drawing put the legend (empty when none) and the series; whether its own marks
// covered each other, ran off the sides or were left out, or its category labels were cut or
// left out.
struct Drawn
{
    QRectF legend;
    QRectF plot;
    bool labelsClash = false;
};

Drawn draw(const TVLChart& chart, QPainter& painter, const QRectF& rect, const QColor& background,
           Labels labels = Labels::AsBefore);
Drawn drawPrinted(const TVLChart& chart, QPainter& painter, const QRectF& pageRect, double deviceDpi,
                  const QSize& screenSize, Labels labels = Labels::AsBefore);

} // namespace chartreference
