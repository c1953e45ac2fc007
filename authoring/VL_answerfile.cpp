/*
 * Converts answer-file text between the file's CR LF form, the editor's LF form and a list of
 * lines, and reads and writes the files as UTF-8. Reading returns false on an empty path, a failed
 * open or a read error. Writing goes through QSaveFile, so the file on disk changes only when the
 * commit succeeds.
 */
#include "authoring/VL_answerfile.h"

#include <QFile>
#include <QSaveFile>

// Splits at CR LF, a lone CR or a lone LF, each counting once: "a\r\nb\n" gives "a", "b". A final
// break adds no empty line, while "\n\n" gives two empty lines.
QStringList AnswerLines(const QString& text)
{
    QStringList lines;
    const qsizetype size = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QString AnswerFileTextFromEditor(const QString& editorText)
{
    // Normalising first means a lone CR in the editor text also becomes CR LF, and an existing CR
    // LF is not doubled to CR CR LF.
    QString text = EditorTextFromAnswerFile(editorText);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString EditorTextFromAnswerFile(const QString& fileText)
{
    QString text = fileText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

bool ReadAnswerFileText(const QString& path, QString& text)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    text = QString::fromUtf8(bytes);
    return true;
}

bool ReadAnswerFile(const QString& path, QStringList& answers)
{
    QString text;
    if (!ReadAnswerFileText(path, text))
        return false;
    answers = AnswerLines(text);
    return true;
}

bool WriteAnswerFileText(const QString& path, const QString& text)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
