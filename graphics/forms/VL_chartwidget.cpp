/*
 * Paints the held chart over the whole widget, with draw recording the layout it used into
 * m_shown. Tooltip requests are answered from that same layout, so only a mark whose painted text
 * was shortened shows its whole text.
 */
#include "graphics/forms/VL_chartwidget.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

TChartWidget::TChartWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(200, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool TChartWidget::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const TChartMark* mark = markAt(m_shown, QPointF(help->pos()));
    if (mark && mark->text != mark->wholeText) {
        // The rect hides the tip once the cursor leaves the mark's box.
        QToolTip::showText(help->globalPos(), mark->wholeText, this, mark->box.toAlignedRect());
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void TChartWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    m_chart.draw(painter, QRectF(rect()), palette().color(QPalette::Window), &m_shown);
}
