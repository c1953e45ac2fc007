#include "platform/gui/modal.h"

#include <algorithm>
#include <optional>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>

namespace vl {

namespace {

ModalRunner& installedRunner()
{
    static ModalRunner runner;
    return runner;
}

// The icon at the left of a title bar, the minimise, maximise and close buttons at its right and
// the gaps between them: about 90 pixels on Openbox and Xfwm, about 120 on Mutter and KWin.
constexpr int kTitleBarRoom = 120;

// An empty item as wide as the title needs, laid beside a window's contents; its own kind, so a
// window shown again gets its strut changed, not a second one.
class TitleStrut : public QSpacerItem
{
public:
    explicit TitleStrut(int width) : QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum) {}
};

TitleStrut* findTitleStrut(const QLayout& layout)
{
    for (int i = 0; i < layout.count(); ++i)
        if (auto* strut = dynamic_cast<TitleStrut*>(layout.itemAt(i)))
            return strut;
    return nullptr;
}

// Adds the strut where it widens the contents without adding height: a column of its own in a
// vertical box, a row of its own across a grid or a form. False for a layout that lines its items
// up side by side, where a strut would add to the width instead.
bool addTitleStrut(QLayout& layout, int width)
{
    if (TitleStrut* strut = findTitleStrut(layout)) {
        strut->changeSize(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        layout.invalidate();
        return true;
    }
    if (auto* box = qobject_cast<QBoxLayout*>(&layout)) {
        if (box->direction() != QBoxLayout::TopToBottom && box->direction() != QBoxLayout::BottomToTop)
            return false;
        box->addItem(new TitleStrut(width));
        return true;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(&layout)) {
        grid->addItem(new TitleStrut(width), grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        return true;
    }
    if (auto* form = qobject_cast<QFormLayout*>(&layout)) {
        form->addItem(new TitleStrut(width));
        return true;
    }
    return false;
}

// The area a window may take on its screen (the screen of its parent window, else the primary
// screen), with room for the window's frame, which is not known before it is shown: a usual title
// bar and border.
std::optional<QRect> availableForWindow(const QWidget& window)
{
    const QWidget* anchor = window.parentWidget() != nullptr ? window.parentWidget()->window() : &window;
    QScreen* screen = anchor->screen() != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return std::nullopt;
    constexpr int kFrameWidth = 16;
    constexpr int kFrameHeight = 40;
    return screen->availableGeometry().adjusted(0, 0, -kFrameWidth, -kFrameHeight);
}

} // namespace

int titleBarWidth(const QString& title)
{
    // The window system draws the title in its own font, on most desktops the usual one in bold.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarRoom;
}

void fitToTitle(QWidget& window)
{
    int needed = titleBarWidth(window.windowTitle());
    // A title longer than the screen is wide is cut all the same; the window stays on the screen.
    if (const std::optional<QRect> available = availableForWindow(window))
        needed = std::min(needed, available->width());
    // A layout that fixes the window's size from its contents (and the message box, which does
    // the same by hand) overrides any width set on the window: the width goes into the contents.
    if (QLayout* layout = window.layout()) {
        const QMargins margins = layout->contentsMargins();
        if (addTitleStrut(*layout, std::max(0, needed - margins.left() - margins.right())))
            layout->activate();
    }
    // A window of a hand-set size takes no notice of its layout's minimum.
    if (window.maximumWidth() < needed)
        window.setMaximumWidth(needed);
    if (window.minimumWidth() < needed)
        window.setMinimumWidth(needed);
}

QRect fittedRect(const QRect& window, const QRect& available)
{
    QRect fitted = window;
    fitted.setWidth(std::min(window.width(), available.width()));
    fitted.setHeight(std::min(window.height(), available.height()));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() - fitted.height() + 1));
    return fitted;
}

void fitToScreen(QWidget& window)
{
    const std::optional<QRect> available = availableForWindow(window);
    if (!available)
        return;
    const QRect fitted = fittedRect(window.geometry(), *available);
    if (fitted.size() != window.size()) {
        window.setMinimumSize(std::min(window.minimumWidth(), fitted.width()),
                              std::min(window.minimumHeight(), fitted.height()));
        window.resize(fitted.size());
    }
    // A window not shown yet is placed by the window system (centred on its parent).
    if (window.isVisible() && fitted.topLeft() != window.geometry().topLeft())
        window.move(fitted.topLeft() - (window.geometry().topLeft() - window.pos()));
}

int showModal(QDialog& dialog)
{
    fitToTitle(dialog);
    fitToScreen(dialog);
    // A copy, so a runner that installs another one for a nested dialog stays alive.
    const ModalRunner runner = installedRunner();
    if (runner)
        return runner(dialog);
    return dialog.exec();
}

ModalRunner setModalRunner(ModalRunner runner)
{
    ModalRunner previous = std::move(installedRunner());
    installedRunner() = std::move(runner);
    return previous;
}

HourglassCursor::HourglassCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void HourglassCursor::release()
{
    if (m_active) {
        QApplication::restoreOverrideCursor();
        m_active = false;
    }
}

} // namespace vl
