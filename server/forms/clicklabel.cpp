/*
 * Paints the label's text colour through its palette: red while hovered with highlighting on,
 * otherwise the normal colour. It emits clicked on a left-button release inside it while enabled,
 * and leaving or being disabled restores the normal colour.
 */
#include "server/forms/clicklabel.h"

#include <QMouseEvent>

namespace vx {

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent), m_normal(Qt::darkBlue)
{
    setCursor(Qt::PointingHandCursor);
    paintColor(m_normal);
}

void ClickLabel::setNormalColor(const QColor& color)
{
    m_normal = color;
    paintColor(m_hover && m_highlight ? QColor(Qt::red) : m_normal);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The release must land inside the label's rectangle, so a press dragged off the label and
    // released outside emits nothing.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ClickLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    m_hover = true;
    if (isEnabled() && m_highlight)
        paintColor(Qt::red);
}

void ClickLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    m_hover = false;
    paintColor(m_normal);
}

void ClickLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        paintColor(m_normal);
}

void ClickLabel::paintColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::WindowText, color);
    p.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(p);
}

} // namespace vx
