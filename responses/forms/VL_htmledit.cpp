/*
 * A dialog for editing a generated HTML interface page by hand, using a monospaced-free memo with
 * no wrapping and always-visible scroll bars. View writes the memo to a new temporary .html file,
 * adds its name to the owner's list so the owner deletes it later, and opens it with the shell.
 * Save writes to a path from the save dialog and closes the editor only when the user confirms.
 * Line ends are converted on the way in with editorText and on the way out with crlfText.
 */
#include "responses/forms/VL_htmledit.h"

#include <utility>
#include <QFont>
#include <QHBoxLayout>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "frame/model/VL_files.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_shell.h"
#include "platform/system/textfile.h"
#include "responses/model/VL_interfacepage.h"

namespace {

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TformHTMLEdit::TformHTMLEdit(QWidget* owner, QStringList& temporaryFiles, TInterfaceSavePlace savePlace)
    : QDialog(owner), m_temporaryFiles(temporaryFiles), m_savePlace(std::move(savePlace))
{
    setObjectName(QStringLiteral("formHTMLEdit"));
    setWindowTitle(QStringLiteral("Edit the HTML Response Interface"));
    // Drops the title-bar help button, which has nothing to show here.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(696, 545);

    MemoHTMLEdit = new QPlainTextEdit(this);
    MemoHTMLEdit->setObjectName(QStringLiteral("MemoHTMLEdit"));
    // No wrapping, so each screen line is one file line.
    MemoHTMLEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab inserts a tab character into the HTML instead of moving the focus.
    MemoHTMLEdit->setTabChangesFocus(false);
    MemoHTMLEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoHTMLEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = MemoHTMLEdit->palette();
    // Tool-tip background with navy text marks the memo as raw page source.
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
    MemoHTMLEdit->setPalette(palette);
    MemoHTMLEdit->setFont(QFont(QStringLiteral("Tahoma")));

    RzBitBtnView = makeButton(this, QStringLiteral("RzBitBtnView"), QStringLiteral("&View"),
                              QStringLiteral("View the Interface file as a temporary HTML file"));
    // View is the only default button; all three have auto-default turned off by makeButton.
    RzBitBtnView->setDefault(true);
    RzBitBtnSave = makeButton(this, QStringLiteral("RzBitBtnSave"), QStringLiteral("&Save"),
                              QStringLiteral("Save the Interface file"));
    RzBitBtnClose = makeButton(this, QStringLiteral("RzBitBtnClose"), QStringLiteral("&Close"),
                               QStringLiteral("Close this window"));
    StatusBarHTMLEdit = new QStatusBar(this);
    StatusBarHTMLEdit->setObjectName(QStringLiteral("StatusBarHTMLEdit"));
    StatusBarHTMLEdit->setSizeGripEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {RzBitBtnView, RzBitBtnSave, RzBitBtnClose})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemoHTMLEdit, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBarHTMLEdit);

    connect(RzBitBtnView, &QPushButton::clicked, this, [this] { RzBitBtnViewClick(); });
    connect(RzBitBtnSave, &QPushButton::clicked, this, [this] { RzBitBtnSaveClick(); });
    connect(RzBitBtnClose, &QPushButton::clicked, this, [this] { RzBitBtnCloseClick(); });
}

void TformHTMLEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the first show only; m_centred stops later shows from moving a window the user
    // has placed.
    if (!m_centred && screen() != nullptr) {
        m_centred = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
}

void TformHTMLEdit::setPageText(const QString& fileText)
{
    MemoHTMLEdit->setPlainText(vl::editorText(fileText));
}

QString TformHTMLEdit::pageText() const
{
    return vl::crlfText(MemoHTMLEdit->toPlainText());
}

void TformHTMLEdit::RzBitBtnViewClick()
{
    // The name is recorded before the write, so even a file left after a failed write is deleted
    // by the owner; an empty name is not recorded.
    const QString temporary = MakeTempFileName(QStringLiteral("html"));
    if (!temporary.isEmpty())
        m_temporaryFiles << temporary;
    if (!vl::writeTextFile(temporary, pageText())) {
        ShowError(QStringLiteral("The temporary file cannot be saved!"));
        return;
    }
    // The written file is handed to the shell to open normally, in the program the system
    // associates with it.
    ShellOpen(temporary, QString(), QStringLiteral("."), SW_SHOWNORMAL);
}

void TformHTMLEdit::RzBitBtnSaveClick()
{
    // A cancelled save dialog returns nothing, and the editor stays open unchanged.
    const std::optional<QString> path = chooseInterfaceSavePath(m_savePlace);
    if (!path)
        return;
    if (!vl::writeTextFile(*path, pageText())) {
        ShowError(QStringLiteral("The file cannot be saved!"));
        return;
    }
    // The dialog closes with accept only on Yes; on No the user keeps editing the saved text.
    if (AskYesNo(interfaceCreatedQuestion(*path), QStringLiteral("HTML Interface created"), true))
        accept();
}

void TformHTMLEdit::RzBitBtnCloseClick()
{
    // close on a dialog rejects it, so the owner sees a rejected result.
    close();
}
