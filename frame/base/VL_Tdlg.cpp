/*
 * Builds the shared dialog frame in code. An outer vertical layout holds a body row above the
 * status bar, and the body holds a left column beside a fixed-width button panel. The left column
 * stacks clientArea, which takes all spare height, over a row that holds the framed picture and
 * the subclass's bottomArea layout. Subclasses fill only clientArea, bottomArea and the panel, and
 * addButton needs the panel and its layout that this constructor makes.
 */
#include "frame/base/VL_Tdlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "resources/pictures.h"

TformTemplateDialog::TformTemplateDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formTemplateDialog"));
    setWindowTitle(QStringLiteral("<Caption>"));
    resize(649, 484);
    setFont(QFont(QStringLiteral("MS Sans Serif")));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    outer->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(4, 4, 4, 4);
    body->addLayout(left, 1);
    clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    left->addWidget(clientArea, 1);

    auto* bottom = new QHBoxLayout;
    left->addLayout(bottom);
    RzPanelImageCarrier = new QFrame(this);
    RzPanelImageCarrier->setObjectName(QStringLiteral("RzPanelImageCarrier"));
    RzPanelImageCarrier->setFixedSize(105, 105);
    RzPanelImageCarrier->setFrameStyle(QFrame::Box | QFrame::Plain);
    RzPanelImageCarrier->setLineWidth(2);
    imageDialog = new QLabel(RzPanelImageCarrier);
    imageDialog->setObjectName(QStringLiteral("imageDialog"));
    // The label sits inside the 2-pixel border: 2 + 101 + 2 = 105, the carrier's fixed size.
    imageDialog->setGeometry(2, 2, 101, 101);
    imageDialog->setAlignment(Qt::AlignCenter);
    bottom->addWidget(RzPanelImageCarrier, 0, Qt::AlignLeft | Qt::AlignBottom);
    m_bottomArea = new QVBoxLayout;
    bottom->addLayout(m_bottomArea, 1);

    panelButtonCarrier = new QFrame(this);
    panelButtonCarrier->setObjectName(QStringLiteral("panelButtonCarrier"));
    panelButtonCarrier->setFixedWidth(89);
    panelButtonCarrier->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_buttons = new QVBoxLayout(panelButtonCarrier);
    m_buttons->setContentsMargins(4, 4, 4, 4);
    // The stretch goes in before Exit, so Exit stays at the panel's foot and added buttons gather
    // at its top.
    m_buttons->addStretch(1);
    raizeToolButtonExit = new QToolButton(panelButtonCarrier);
    raizeToolButtonExit->setObjectName(QStringLiteral("raizeToolButtonExit"));
    raizeToolButtonExit->setText(QStringLiteral("E&xit"));
    raizeToolButtonExit->setToolTip(QStringLiteral("Exit"));
    raizeToolButtonExit->setStatusTip(QStringLiteral("Leave this Module"));
    raizeToolButtonExit->setIcon(veloraIcon(QStringLiteral("exit")));
    raizeToolButtonExit->setIconSize(QSize(32, 32));
    raizeToolButtonExit->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    raizeToolButtonExit->setAutoRaise(true);
    raizeToolButtonExit->setCursor(Qt::PointingHandCursor);
    raizeToolButtonExit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_buttons->addWidget(raizeToolButtonExit);
    connect(raizeToolButtonExit, &QToolButton::clicked, this, &TformTemplateDialog::raizeToolButtonExitClick);
    body->addWidget(panelButtonCarrier);

    statusbarDialog = new QStatusBar(this);
    statusbarDialog->setObjectName(QStringLiteral("statusbarDialog"));
    statusbarDialog->setSizeGripEnabled(false);
    outer->addWidget(statusbarDialog);
}

void TformTemplateDialog::addButton(QWidget* button)
{
    button->setParent(panelButtonCarrier);
    // Inserting at the count of earlier additions keeps the buttons in call order above the
    // stretch. After two calls the layout holds button 0, button 1, the stretch, then Exit.
    m_buttons->insertWidget(m_addedButtons++, button);
}

void TformTemplateDialog::raizeToolButtonExitClick()
{
    // reject() ends a modal exec() with QDialog::Rejected.
    reject();
}
