#pragma once

#include <QString>

// File names: existence, temporary names, names made from a text, and the characters a name may
// not hold.

// True when the path names an existing file or folder (existence only).
bool FileAccessible(const QString& path);
// A fresh temporary file name "vl$N.<extension>" (extension without the dot) in the per-user
// temporary folder; the file is created empty so the name stays ours. Empty when impossible.
QString MakeTempFileName(const QString& extension);

// The name up to its first "."; the argument is cut in place too.
QString StripExtension(QString& name);
QString StripExtension(const QString& name);
// A file-name form of the text: lower case, blank runs as one "-", dropCharacters removed;
// "file<N>" from the program-wide counter when nothing is left.
QString MakeFileNameSlug(const QString& text, const QString& dropCharacters);
// True when the text holds any of . / < > \ _
bool HasForbiddenFileChars(const QString& text);

// The program-wide counters (0 at start, never reset).
qint64 TempFileNameCounter();
qint64 FileNameSlugCounter();
