/*
 * Routes answer-file reading, writing and line conversion to the platform text-file helpers;
 * ReadAnswerFile chains a whole-file read with the line split.
 */
#include "authoring/model/VL_answerfile.h"

#include "platform/system/textfile.h"

QStringList AnswerLines(const QString& text)
{
    return vl::textLines(text);
}

QString AnswerFileTextFromEditor(const QString& editorText)
{
    return vl::crlfText(editorText);
}

QString EditorTextFromAnswerFile(const QString& fileText)
{
    return vl::editorText(fileText);
}

bool ReadAnswerFileText(const QString& path, QString& text)
{
    return vl::readTextFile(path, text);
}

bool ReadAnswerFile(const QString& path, QStringList& answers)
{
    QString text;
    // A failed read returns before answers is assigned, so the caller's list keeps its old
    // contents.
    if (!ReadAnswerFileText(path, text))
        return false;
    answers = AnswerLines(text);
    return true;
}

bool WriteAnswerFileText(const QString& path, const QString& text)
{
    return vl::writeTextFile(path, text);
}
