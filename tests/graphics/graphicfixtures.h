#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/system/fileident.h"
#include "tests/support/testsupport.h"

namespace vltest {

// The identification line of the graphic formats, as bytes.
inline QByteArray fileId()
{
    return vl::fileIdentification().toUtf8();
}

// A graphic block file from its legend, question and pair lines, CR LF ended.
inline bool writeBlock(const QString& path, const QString& legend, const QString& question,
                       const QStringList& pairs)
{
    QByteArray bytes = fileId() + "\r\n" + legend.toUtf8() + "\r\n" + question.toUtf8() + "\r\n";
    for (const QString& pair : pairs)
        bytes += pair.toUtf8() + "\r\n";
    return writeFile(path, bytes);
}

// A graphic file with the given header values and block paths.
inline bool writeGraphic(const QString& path, const QString& title, const QString& layout,
                         const QString& type, const QString& threeD, const QStringList& blocks)
{
    QByteArray bytes = fileId() + "\r\n" + title.toUtf8() + "\r\n" + layout.toUtf8() + "\r\n" +
                       type.toUtf8() + "\r\n" + threeD.toUtf8() + "\r\nooo" + fileId() + "ooo\r\n";
    for (const QString& block : blocks)
        bytes += block.toUtf8() + "\r\n";
    bytes += fileId() + "\r\n";
    return writeFile(path, bytes);
}

} // namespace vltest
