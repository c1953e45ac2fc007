#pragma once

#include <gtest/gtest.h>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/system/fileident.h"
#include "tests/support/formcontrol.h"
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

// Three graphic block files a, b and c in a fresh folder, with 3, 1 and 2 answers.
class ThreeBlockFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = dir.filePath("a.vlb");
        b = dir.filePath("b.vlb");
        c = dir.filePath("c.vlb");
        ASSERT_TRUE(writeBlock(a, "S1 - Q1", "First?", {"Yes,3", "No,2", "Maybe,1"}));
        ASSERT_TRUE(writeBlock(b, "S1 - Q2", "Second?", {"Red,4"}));
        ASSERT_TRUE(writeBlock(c, "S1 - Q3", "Third?", {"Up,5", "Down, 7 times"}));
    }

    TempDir dir;
    QString a, b, c;
};

} // namespace vltest
