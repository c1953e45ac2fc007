#include "platform/gui/dateedit.h"

#include <algorithm>

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QValidator>

#include "platform/system/datetext.h"

namespace {

// What a date is typed with besides its digits. Every separator goes in as typed, read or not, so
// the text a refusal quotes is the text the user typed.
constexpr QLatin1String kSeparators("/.- ");

// Lets through what a date is typed with; whether it is a date is asked when it is taken.
class TypedDateValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        for (const QChar c : input)
            if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && !kSeparators.contains(c))
                return Invalid;
        return ReadTypedDate(input) ? Acceptable : Intermediate;
    }
};

} // namespace

TDateEdit::TDateEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TypedDateValidator(this));
    setPlaceholderText(QStringLiteral("dd/mm/yyyy"));
    m_dropDown = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_dropDown->setObjectName(QStringLiteral("actionDropDownCalendar"));
    m_dropDown->setToolTip(QStringLiteral("Choose the date from a calendar (Alt+Down)"));
    connect(m_dropDown, &QAction::triggered, this, &TDateEdit::showCalendar);
    connect(this, &QLineEdit::editingFinished, this, &TDateEdit::showAsDate);
}

QDate TDateEdit::date() const
{
    return ReadTypedDate(text()).value_or(QDate());
}

void TDateEdit::setDate(const QDate& date)
{
    setText(date.isValid() ? DateText(date) : QString());
    selectAll();
}

void TDateEdit::showAsDate()
{
    const QDate typed = date();
    if (typed.isValid() && text() != DateText(typed))
        setText(DateText(typed));
}

void TDateEdit::showCalendar()
{
    // A read-only edit takes no day, typed or picked.
    if (isReadOnly())
        return;
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calendarDropDown"));
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::clicked, this, &TDateEdit::pick);
        connect(m_calendar, &QCalendarWidget::activated, this, &TDateEdit::pick);
    }
    const QDate shown = date();
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    m_calendar->adjustSize();
    // Below the edit, kept on the screen: above it when there is no room below.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* display = screen()) {
        const QRect room = display->availableGeometry();
        const QSize size = m_calendar->size();
        if (at.y() + size.height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width())));
    }
    m_calendar->move(at);
    m_calendar->show();
    m_calendar->setFocus();
}

void TDateEdit::pick(const QDate& date)
{
    m_calendar->hide();
    setDate(date);
    // A day picked is the user's edit as much as a day typed: whoever follows the typing hears it.
    Q_EMIT textEdited(text());
    setFocus();
}

void TDateEdit::keyPressEvent(QKeyEvent* event)
{
    const bool altDown = event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier;
    if (altDown || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        showCalendar();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
