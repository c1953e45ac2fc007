#pragma once

#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

// The small flat button beside a list (move, remove, include...): its hint is both tool tip and
// status tip.
QToolButton* MakeListButton(QWidget* parent, const char* name, const QString& hint, const QIcon& icon);
