#pragma once

#include <QString>
#include <QStringList>

// Answer files: plain UTF-8 text, one admissible answer a line, lines separated by CR LF. The
// editor writes its text as typed (a final line break only when the user typed one); readers
// take CR LF, a lone CR and a lone LF each as a line end, and a line end at the very end of the
// file adds no empty answer.

// The longest path the answer-file editor holds (its name buffer of 132 bytes less the zero).
constexpr int kAnswerFileNameMax = 131;

// The answers of a file's text, in order; an empty text has none.
QStringList AnswerLines(const QString& text);

// The editor's text (lines separated by "\n", as a plain-text edit gives them) as stored in a
// file: every line end becomes CR LF, nothing is added or removed at the end.
QString AnswerFileTextFromEditor(const QString& editorText);
// A file's text as the editor shows it: every CR LF, lone CR or lone LF becomes "\n".
QString EditorTextFromAnswerFile(const QString& fileText);

// Reads a whole answer file; false (text untouched) when it cannot be read.
bool ReadAnswerFileText(const QString& path, QString& text);
// Reads the answers of a file; false when it cannot be read.
bool ReadAnswerFile(const QString& path, QStringList& answers);
// Writes the text whole and atomically; false (any old file intact) when it cannot be written.
bool WriteAnswerFileText(const QString& path, const QString& text);
