/*
 * Gives the graphic file editors one dialog base. It provides a row of OK, Apply, Run and Cancel
 * buttons wired to the handlers, saves through the subclass's saveFile, and centres the window on
 * its screen on the first program-made show before FormShow runs.
 */
#include "graphics/forms/VL_geditor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QPushButton* makePushButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Not auto-default, so Enter goes to OK, the one default button, rather than to whichever
    // button has focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TGraphicFileEditor::TGraphicFileEditor(QWidget* owner, const QString& fileName,
                                       const TGlobalSettings& settings)
    : QDialog(owner), fileName(fileName), m_settings(settings)
{
}

TGraphicFileEditor::~TGraphicFileEditor() = default;

void TGraphicFileEditor::addEditorButtons(QVBoxLayout* column)
{
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    RzBitBtnOK = makePushButton(this, "RzBitBtnOK", QStringLiteral("&OK"));
    RzBitBtnOK->setDefault(true);
    RzBitBtnApply = makePushButton(this, "RzBitBtnApply", QStringLiteral("&Apply"));
    RzBitBtnRun = makePushButton(this, "RzBitBtnRun", QStringLiteral("&Run"));
    RzBitBtnCancel = makePushButton(this, "RzBitBtnCancel", QStringLiteral("&Cancel"));
    for (QPushButton* button : {RzBitBtnOK, RzBitBtnApply, RzBitBtnRun, RzBitBtnCancel})
        buttonRow->addWidget(button);
    column->addLayout(buttonRow);

    connect(RzBitBtnOK, &QPushButton::clicked, this, [this] { RzBitBtnOKClick(); });
    connect(RzBitBtnApply, &QPushButton::clicked, this, [this] { RzBitBtnApplyClick(); });
    connect(RzBitBtnRun, &QPushButton::clicked, this, [this] { RzBitBtnRunClick(); });
    connect(RzBitBtnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Closes only when saveFile reports the file written; a failed save leaves the dialog open.
void TGraphicFileEditor::RzBitBtnOKClick()
{
    if (saveFile())
        accept();
}

void TGraphicFileEditor::RzBitBtnApplyClick()
{
    saveFile();
}

void TGraphicFileEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system are skipped; only shows the program makes centre the
    // window and run FormShow.
    if (event->spontaneous())
        return;
    // Centred on the desktop, not on the owner.
    if (!m_centred && screen() != nullptr) {
        // Set before moving so the centring happens once, and later shows keep the window where it
        // was put. FormShow still runs on each program-made show.
        m_centred = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
    FormShow();
}
