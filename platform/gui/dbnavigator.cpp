/*
 * Builds a row of tool buttons that drive a table. Each kButtons entry becomes one button whose
 * index is its Button value, so the entry order is the order m_buttons[First] and the others rely
 * on. A click runs the matching table call in runDataSetStep and then refreshes the buttons; the
 * data link also refreshes them on data set changes and moves, enabling each button from the
 * table's state, position and read-only flag.
 */
#include "platform/gui/dbnavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "platform/gui/dbguard.h"

namespace vl {

namespace {

// Object name, button text and default hint for one button.
struct ButtonInfo
{
    const char* objectName;
    const char* glyph;
    const char* hint;
};

// Glyphs rather than pictures keep the platform library free of the program's resources.
const ButtonInfo kButtons[] = {
    {"nbFirst", "|\u25C0", "First record"}, {"nbPrior", "\u25C0", "Prior record"},
    {"nbNext", "\u25B6", "Next record"},    {"nbLast", "\u25B6|", "Last record"},
    {"nbInsert", "+", "Insert record"},     {"nbDelete", "\u2212", "Delete record"},
    {"nbEdit", "\u25B2", "Edit record"},    {"nbPost", "\u2714", "Post edit"},
    {"nbCancel", "\u2716", "Cancel edit"},  {"nbRefresh", "\u21BB", "Refresh data"},
};
constexpr int kButtonCount = int(std::size(kButtons));

} // namespace

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent), m_link(new DataLink(this))
{
    m_link->onDataSetChanged = [this] { updateButtons(); };
    m_link->setOnMoveOrChange([this] { updateButtons(); });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(kButtons[i].objectName));
        b->setText(QString::fromUtf8(kButtons[i].glyph));
        b->setAutoRaise(false);
        // NoFocus keeps a click from taking keyboard focus away from where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(24, 24);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(b);
        m_buttons.append(b);
        setHint(Button(i), QLatin1String(kButtons[i].hint));
        // The index is captured by value, so each button runs its own Button.
        connect(b, &QToolButton::clicked, this, [this, i] { run(Button(i)); });
    }
    updateButtons();
}

QString DbNavigator::buttonObjectName(Button button)
{
    // Static, so a button can be found by object name without an instance.
    return QLatin1String(kButtons[int(button)].objectName);
}

QToolButton* DbNavigator::button(Button button) const
{
    // value() gives nullptr for an index outside the list.
    return m_buttons.value(int(button));
}

void DbNavigator::setVisibleButtons(const QList<Button>& buttons)
{
    // Buttons not in the list are hidden; an empty list hides them all.
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i]->setVisible(buttons.contains(Button(i)));
}

QList<DbNavigator::Button> DbNavigator::visibleButtons() const
{
    QList<Button> result;
    for (int i = 0; i < kButtonCount; ++i)
        if (!m_buttons[i]->isHidden())
            result.append(Button(i));
    return result;
}

void DbNavigator::setHint(Button button, const QString& hint)
{
    QToolButton* b = m_buttons.value(int(button));
    if (!b)
        return;
    // A hint of the form "tip|status" splits at the first bar into tooltip and status tip, e.g.
    // "Next|Go to next record"; without a bar both get the whole text. The full text is kept in a
    // property for hint().
    const int bar = int(hint.indexOf(QLatin1Char('|')));
    b->setToolTip(bar < 0 ? hint : hint.left(bar));
    b->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    b->setProperty("hint", hint);
}

QString DbNavigator::hint(Button button) const
{
    const QToolButton* b = m_buttons.value(int(button));
    return b ? b->property("hint").toString() : QString();
}

void DbNavigator::setHints(const QStringList& hints)
{
    // Extra hints beyond the buttons are ignored; a shorter list leaves the remaining buttons'
    // hints unchanged.
    for (int i = 0; i < hints.size() && i < kButtonCount; ++i)
        setHint(Button(i), hints[i]);
}

void DbNavigator::setDataSource(DataSource* source)
{
    m_link->setDataSource(source);
}

void DbNavigator::updateButtons()
{
    const ClientDataSet* ds = m_link->dataSet();
    // With no active table every flag stays false, so only moves are off and the rest are disabled
    // by the active checks below.
    const bool active = ds && ds->isActive();
    bool canMoveBack = false;
    bool canMoveOn = false;
    bool canModify = false;
    bool editing = false;
    bool empty = true;
    if (active) {
        const ClientDataSet::State state = ds->state();
        editing = state == ClientDataSet::State::Edit || state == ClientDataSet::State::Insert;
        empty = ds->isEmpty();
        canModify = !ds->isReadOnly();
        const int count = ds->recordCount();
        const int recNo = ds->recNo();
        if (state == ClientDataSet::State::Insert && recNo <= 0) {
            // A new record not yet in the order: moving anywhere posts it first.
            canMoveBack = canMoveOn = count > 0;
        } else {
            // The record's place decides, not bof/eof: those only say a move ran against an end.
            canMoveBack = !empty && recNo > 1;
            // Example: 5 records at recNo 1 disables First and Prior and enables Next and Last; at
            // recNo 5 it is the reverse.
            canMoveOn = !empty && recNo < count;
        }
    }
    m_buttons[First]->setEnabled(canMoveBack);
    m_buttons[Prior]->setEnabled(canMoveBack);
    m_buttons[Next]->setEnabled(canMoveOn);
    m_buttons[Last]->setEnabled(canMoveOn);
    m_buttons[Insert]->setEnabled(active && canModify);
    m_buttons[Delete]->setEnabled(active && canModify && !empty);
    // Edit is off while already editing; Post and Cancel are on only while editing.
    m_buttons[Edit]->setEnabled(active && canModify && !editing && !empty);
    m_buttons[Post]->setEnabled(active && canModify && editing);
    m_buttons[Cancel]->setEnabled(active && canModify && editing);
    m_buttons[Refresh]->setEnabled(active);
}

void DbNavigator::clickButton(Button button)
{
    // Lets code press a button with the same enabled check a user click has; run itself does not
    // check whether a button is enabled.
    QToolButton* b = m_buttons.value(int(button));
    if (b && b->isEnabled())
        run(button);
}

void DbNavigator::run(Button button)
{
    ClientDataSet* ds = m_link->dataSet();
    if (!ds || !ds->isActive())
        return;
    // Confirmation comes before the step; choosing Cancel returns without refreshing the buttons
    // or emitting buttonClicked.
    if (button == Delete && m_confirmDelete && !confirmRecordDelete())
        return;
    runDataSetStep([ds, button] {
        switch (button) {
        case First:
            ds->first();
            break;
        case Prior:
            ds->prior();
            break;
        case Next:
            ds->next();
            break;
        case Last:
            ds->last();
            break;
        case Insert:
            ds->insert();
            break;
        case Delete:
            ds->deleteRecord();
            break;
        case Edit:
            ds->edit();
            break;
        case Post:
            ds->post();
            break;
        case Cancel:
            ds->cancel();
            break;
        case Refresh:
            // The engine keeps the whole table in memory; a refresh redraws every control.
            ds->disableControls();
            ds->enableControls();
            break;
        }
    });
    // Buttons are refreshed and buttonClicked is emitted even when the step failed or was aborted.
    updateButtons();
    Q_EMIT buttonClicked(button);
}

} // namespace vl
