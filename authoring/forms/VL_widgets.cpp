/*
 * Builds the widgets that recur across the authoring dialogs: tool buttons with a picture, tool
 * tip and status tip, the status bar's text label, centred navy panel captions, and a
 * right-aligned OK/Cancel row. Every widget is created with the given parent, which owns it. The
 * returned OK/Cancel layout has no parent yet, so the caller must add it to a layout or set it on
 * a widget.
 */
#include "authoring/forms/VL_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "resources/pictures.h"

QToolButton* MakeToolButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                            const QString& longHint, const QString& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setStatusTip(longHint);
    button->setIcon(veloraIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // Expanding width lets the buttons of one panel share its width evenly, while their height
    // stays fixed at what the 32-pixel icon and the caption under it need.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QLabel* AddStatusText(QStatusBar* statusBar)
{
    auto* label = new QLabel(statusBar);
    label->setObjectName(QStringLiteral("statusbarDialogText"));
    // Stretch factor 1 gives the label all the width of the bar that other widgets do not take.
    statusBar->addWidget(label, 1);
    return label;
}

QLabel* MakePanelCaption(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    label->setPalette(palette);
    return label;
}

QHBoxLayout* MakeOkCancelRow(QWidget* parent, QPushButton*& ok, QPushButton*& cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok = new QPushButton(QStringLiteral("&OK"), parent);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    // OK is the only default button, so Enter anywhere in the dialog presses it.
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("&Cancel"), parent);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    // With autoDefault off, Cancel does not become the default button when it has focus, so Enter
    // still goes to OK.
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}
