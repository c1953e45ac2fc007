#pragma once

#include <QLabel>

namespace vx {

// A label that acts like a link: hand cursor, red while the mouse is over it, and a click signal.
class ClickLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);
    // The colour shown while the mouse is not over the label.
    void setNormalColor(const QColor& color);
    // Whether the label turns red under the mouse (on by default).
    void setHoverHighlight(bool on) { m_highlight = on; }

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintColor(const QColor& color);

    QColor m_normal;
    bool m_hover = false;
    bool m_highlight = true;
};

} // namespace vx
