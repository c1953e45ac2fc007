#pragma once

#include <QString>
#include <QStringList>

// The import of a questionnaire export file: TQuestionnaire::Import (VL_class.h) and the rules it
// shares with its tests.

// The questionnaire name an export file gives: its file name without folder, cut before its first
// "." (survey.2010.vle gives survey).
QString ImportedQuestionnaireName(const QString& exportPath);
// True when a name read from an export file may become one file or folder name: exactly one path
// component, and no "\" either, since the file may come from Windows.
bool IsImportedFileName(const QString& name);
// The text without the blanks and control characters at both ends.
QString TrimBlanks(const QString& text);
// Writes the lines from index first on that hold more than blanks and control characters (each
// as it stands, followed by CR LF) to the file, replacing it; returns the path. Throws
// QuestionnaireError 104 when the file cannot be written.
QString SaveNonBlankLines(const QString& path, const QStringList& lines, qsizetype first);
// Those lines, as SaveNonBlankLines keeps them.
QStringList NonBlankLines(const QStringList& lines, qsizetype first);
