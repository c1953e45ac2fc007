#pragma once

#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;

// The editor of a typed date. It takes a date the ways a person types one ("05/03/1990",
// "5.3.1990", "5-3-1990", "1990-03-05", "05031990"; see ReadTypedDate) or the day picked from
// the calendar that drops down from its button, Alt+Down or F4. Digits, "/", ".", "-" and blanks
// go in as typed. Leaving the edit with a date shows it as "dd/mm/yyyy"; a partial or impossible
// date stays as typed, for the dialog to name when it refuses it, so no date is ever made up
// from half a text.
class TDateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TDateEdit(QWidget* parent = nullptr);

    // The date the text reads as; an invalid date when the text is partial, impossible or blank.
    QDate date() const;
    // Shows the date as "dd/mm/yyyy", selected, so that what the user types replaces it.
    void setDate(const QDate& date);

    // Drops the calendar down on the date shown, or on today when the text reads as none; a read-only
    // edit has none. A day picked shows as the date typed would, and is signalled as textEdited.
    void showCalendar();
    // The drop-down calendar; null until it first drops down.
    QCalendarWidget* calendar() const { return m_calendar; }
    QAction* calendarAction() const { return m_dropDown; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pick(const QDate& date);
    void showAsDate();

    QAction* m_dropDown;
    QCalendarWidget* m_calendar = nullptr; // a child of the edit, made when first dropped down
};
