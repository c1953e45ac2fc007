// The main window as the questionnaire model and the start, exit and questionnaire actions see
// it: its memos and contact fields, its open and closed states, its position, the busy cursor
// and the most-recently-used list of the File menu; and the handlers that run those actions.
#include "frame/forms/VL_main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include "frame/forms/VL_about.h"
#include "frame/forms/VL_set.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_exit.h"
#include "frame/model/VL_mru.h"

QList<QLineEdit*> TformMain::contactEdits() const
{
    // Record order of the owner and host fields; the gender list has no edit.
    return {EditOwnerFirstName,
            EditOwnerMiddleInitial,
            EditOwnerLastName,
            nullptr,
            EditOwnerAddress,
            EditOwnerZipCode,
            EditOwnerTown,
            EditOwnerCountry,
            EditOwnerTelephone,
            EditOwnerMobile,
            EditOwnerFax,
            EditOwnerEmailAddress1,
            EditOwnerEmailAddress2,
            EditOwnerWebSite,
            EditHostBaseOrganization,
            EditHostSettledIn,
            EditHostTelephone,
            EditHostMobile,
            EditHostFax,
            EditHostEmailAddress1,
            EditHostEmailAddress2,
            EditHostWebSite};
}

QString TformMain::contextText() const
{
    return MemoContextContext->toPlainText();
}

void TformMain::setContextText(const QString& text)
{
    MemoContextContext->setPlainText(text);
}

QString TformMain::goalText() const
{
    return MemoGoalGoal->toPlainText();
}

void TformMain::setGoalText(const QString& text)
{
    MemoGoalGoal->setPlainText(text);
}

QStringList TformMain::contactTexts() const
{
    QStringList texts;
    for (const QLineEdit* edit : contactEdits())
        texts << (edit != nullptr ? edit->text() : ComboBoxOwnerGender->currentText());
    return texts;
}

void TformMain::setContactTexts(const QStringList& texts, int genderIndex)
{
    const QList<QLineEdit*> edits = contactEdits();
    for (int i = 0; i < edits.size(); ++i) {
        if (edits.at(i) != nullptr)
            edits.at(i)->setText(texts.value(i));
    }
    ComboBoxOwnerGender->setCurrentIndex(
        genderIndex >= 0 && genderIndex < ComboBoxOwnerGender->count() ? genderIndex : -1);
}

int TformMain::genderIndex() const
{
    return ComboBoxOwnerGender->currentIndex();
}

QRect TformMain::windowGeometry() const
{
    // The frame's position as the window system last told it: its margins can come after the
    // window's last move, so they are asked afresh rather than kept from that move.
    const QPoint frame = windowHandle() != nullptr ? windowHandle()->framePosition() : pos();
    return QRect(frame, size());
}

void TformMain::setWindowGeometry(int top, int left, int width, int height)
{
    QList<ScreenArea> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << ScreenArea{screen->geometry(), screen->availableGeometry()};
    const QRect placed = WindowRectOnScreens(QRect(left, top, width, height), screens);
    // Before the window system's window exists (the first showing), move() places the frame.
    move(placed.topLeft());
    resize(placed.size());
}

void TformMain::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

void TformMain::focusContactPanel(bool ownerTab)
{
    (ownerTab ? PanelOwnerRight : PanelHostRight)->setFocus(Qt::OtherFocusReason);
}

void TformMain::mruChanged(const TMruList& list)
{
    // The entries may be rebuilt while one of them is being triggered, so they go later.
    for (QAction* item : std::as_const(m_mruItems)) {
        menuitemFile->removeAction(item);
        item->deleteLater();
    }
    m_mruItems.clear();
    if (list.isEmpty())
        return;

    QAction* separator = menuitemFile->addSeparator();
    separator->setObjectName(QStringLiteral("menuitemMRUSeparator"));
    m_mruItems << separator;
    for (int i = 0; i < list.entries().size(); ++i) {
        const QString& path = list.entries().at(i);
        auto* item = new QAction(TMruList::menuCaption(path), menuitemFile);
        item->setObjectName(QStringLiteral("menuitemMRU%1").arg(i));
        item->setToolTip(TMruList::menuHint(path));
        item->setStatusTip(TMruList::menuHint(path));
        connect(item, &QAction::triggered, this, [this, i] { MRUclick(i); });
        menuitemFile->addAction(item);
        m_mruItems << item;
    }
}

void TformMain::setServerActionsEnabled(bool enabled)
{
    setActionsEnabled(ActionAvailability::Menu, enabled);
}

void TformMain::connectHandlers()
{
    // The handlers of the actions come with the action table; these are the window's buttons.
    auto bind = [this](auto* sender, auto signal, void (TMainActions::*handler)()) {
        connect(sender, signal, this, [this, handler] { (m_actions.get()->*handler)(); });
    };
    bind(menuitemDeleteQuestion, &QAction::triggered, &TMainActions::raizeToolButtonQuestionsDeleteClick);
    bind(raizeToolButtonQuestionsDelete, &QToolButton::clicked,
         &TMainActions::raizeToolButtonQuestionsDeleteClick);
    bind(raizeToolButtonOwnerCopy, &QToolButton::clicked, &TMainActions::raizeToolButtonOwnerCopyClick);
    bind(raizeToolButtonHostCopy, &QToolButton::clicked, &TMainActions::raizeToolButtonHostCopyClick);
    bind(menuitemOptions, &QMenu::aboutToShow, &TMainActions::menuitemOptionsClick);
}

void TformMain::FormShow()
{
    m_actions->FormShow();
}

void TformMain::FormCloseQuery(bool& CanClose)
{
    CanClose = m_actions->FormCloseQuery();
}

void TformMain::MRUclick(int entry)
{
    m_actions->MRUclick(entry);
}

void TformMain::actionAppHelpAboutExecute()
{
    ShowAboutBox(m_version, this);
}

void TformMain::actionAppGlobalOptionsExecute()
{
    ::actionAppGlobalOptionsExecute(m_settings, *this, this);
}
