#pragma once

#include <optional>
#include <QDate>
#include <QString>

// Dates as the program shows, stores and reads them: "dd/mm/yyyy", and what a typed text stands for.

// The program-wide date text: 5 March 1990 is "05/03/1990".
QString DateText(const QDate& date);
// A text that holds no digit, however many blanks and separators it has: no date typed.
bool IsBlankDateText(const QString& text);
// Day and month of one or two digits and a year of four, separated by "/", blanks ignored; an
// impossible date (31/02/2010) reads as none.
std::optional<QDate> ParseDateText(const QString& text);
// A date as a person types it: day, month and year separated by "/", "." or "-" (one of them,
// used twice: "5/3/1990", "05.03.1990", "5-3-1990"), a four-digit year first in the ISO order of
// year, month and day ("1990-03-05"), or the eight digits of day, month and year without
// separators ("05031990"); blanks ignored. A partial or impossible date reads as none.
std::optional<QDate> ReadTypedDate(const QString& text);
// What refusing a typed date says: the text as typed and the form the program asks for.
QString InvalidDateMessage(const QString& text);
