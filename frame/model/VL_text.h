#pragma once

#include <QChar>
#include <QString>

// Small text forms shared by the reports and output files.

// "dd/mm/yyyy", or "---" when year, day and month are all 0.
QString DateToText(int year, int day, int month);
// The text, or "---" when it is empty.
QString DashIfEmpty(const QString& text);
// The text without any occurrence of the character.
QString RemoveChar(const QString& text, QChar character);
