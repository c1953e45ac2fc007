/*
 * Shared helpers for the table tests: the field and index layouts of three tables, two ways to
 * read one column back, and a writer of raw table-file bytes. The define functions only add
 * definitions; the tests that use them set a file name and then create or open the table
 * afterwards. column reads by record position while scan walks the cursor, so a test can compare
 * both readings of the same order. FileBuilder appends little-endian values in the order of the
 * calls, and sealed() ends the bytes with an eight-byte check sum over everything written so far.
 */
#pragma once

#include <memory>
#include <QByteArray>
#include <QVariantList>
#include <QtEndian>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datasetfile.h"

namespace vltest {

// The three record layouts of the program's tables, built the way the data module defines them.
inline void defineAnswers(vl::ClientDataSet& t)
{
    t.addFieldDef({QStringLiteral("Grouping"), vl::FieldType::Integer, 0, false});
    t.addFieldDef({QStringLiteral("QuestionIndicator"), vl::FieldType::Text, 20, false});
    t.addFieldDef({QStringLiteral("Answer"), vl::FieldType::Text, 200, false});
    // A two-field index: records order by Grouping, and records with equal Grouping order by
    // QuestionIndicator. The last member is 0, so no index flag is set and a pair may repeat.
    t.addIndexDef({QStringLiteral("Grouping_asc"),
                   {QStringLiteral("Grouping"), QStringLiteral("QuestionIndicator")},
                   0});
    t.addIndexDef({QStringLiteral("QuestionIndicator_asc"), {QStringLiteral("QuestionIndicator")}, 0});
}

inline void defineQuestions(vl::ClientDataSet& t, bool withCalc = true)
{
    t.addFieldDef({QStringLiteral("ID"), vl::FieldType::AutoInc, 0, false});
    t.addFieldDef({QStringLiteral("QuestionIndicator"), vl::FieldType::Text, 20, false});
    t.addFieldDef({QStringLiteral("Question"), vl::FieldType::Text, 200, false});
    t.addFieldDef({QStringLiteral("QuestionDescription"), vl::FieldType::Text, 200, false});
    t.addFieldDef({QStringLiteral("QuestionType"), vl::FieldType::Text, 1, false});
    t.addFieldDef({QStringLiteral("AnswerFile"), vl::FieldType::Text, 128, false});
    // With withCalc false, QuestionTypeFull is left out. It is the only field of this layout added
    // with its last member true, so a test can build the layout without it.
    if (withCalc)
        t.addFieldDef({QStringLiteral("QuestionTypeFull"), vl::FieldType::Text, 10, true});
    t.addIndexDef({QStringLiteral("ID"), {QStringLiteral("ID")}, vl::IndexPrimary | vl::IndexUnique});
    t.addIndexDef(
        {QStringLiteral("QuestionIndicator_asc"), {QStringLiteral("QuestionIndicator")}, vl::IndexUnique});
    // A second index on the same field, unique as well but with IndexDescending added.
    t.addIndexDef({QStringLiteral("QuestionIndicator_desc"),
                   {QStringLiteral("QuestionIndicator")},
                   vl::IndexUnique | vl::IndexDescending});
    t.addIndexDef({QStringLiteral("Question_asc"), {QStringLiteral("Question")}, 0});
}

inline void defineSessions(vl::ClientDataSet& t)
{
    t.addFieldDef({QStringLiteral("ID"), vl::FieldType::AutoInc, 0, false});
    t.addFieldDef({QStringLiteral("SessionIndicator"), vl::FieldType::Text, 20, false});
    t.addFieldDef({QStringLiteral("Status"), vl::FieldType::SmallInt, 0, false});
    t.addFieldDef({QStringLiteral("DateStarted"), vl::FieldType::Date, 0, false});
    t.addFieldDef({QStringLiteral("StatusExplained"), vl::FieldType::Text, 10, true});
    t.addIndexDef({QStringLiteral("ID"), {QStringLiteral("ID")}, vl::IndexPrimary | vl::IndexUnique});
    t.addIndexDef(
        {QStringLiteral("SessionIndicator_asc"), {QStringLiteral("SessionIndicator")}, vl::IndexUnique});
}

// The values of one field over the visible records in the current order.
inline QStringList column(vl::ClientDataSet& t, const QString& field)
{
    QStringList out;
    // The field index is looked up once. textAt reads by row number, unlike scan below, which
    // reads through the cursor.
    const int f = t.fieldByName(field)->index();
    for (int r = 0; r < t.recordCount(); ++r)
        out << t.textAt(r, f);
    return out;
}

// Same, read by moving the cursor from first to eof.
inline QStringList scan(vl::ClientDataSet& t, const QString& field)
{
    QStringList out;
    vl::Field* f = t.fieldByName(field);
    // The loop stops only once eof() is true, so the cursor is left at eof afterwards.
    for (t.first(); !t.eof(); t.next())
        out << f->asString();
    return out;
}

// Builds table files by hand, for damaged and unusual files: magic() first, then the header and
// the body as given, sealed with the check sum.
class FileBuilder
{
public:
    // Appends exactly eight bytes of m, including the trailing \x1a of the default. A test passes
    // other bytes to build a file whose signature is wrong.
    FileBuilder& magic(const char* m = "VLCDSET\x1a")
    {
        m_out.append(m, 8);
        return *this;
    }
    FileBuilder& u8(quint8 v)
    {
        m_out.append(char(v));
        return *this;
    }
    // Least significant byte first, so 0x01020304 is written as 04 03 02 01.
    FileBuilder& u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_out.append(b, 4);
        return *this;
    }
    FileBuilder& u64(quint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        m_out.append(b, 8);
        return *this;
    }
    // A four-byte length comes before the bytes. For example, "abc" is written as 03 00 00 00
    // followed by 61 62 63.
    FileBuilder& str(const QByteArray& s)
    {
        u32(quint32(s.size()));
        m_out.append(s);
        return *this;
    }
    // Appends the bytes with no length prefix, for bodies that the other calls cannot shape.
    FileBuilder& raw(const QByteArray& b)
    {
        m_out.append(b);
        return *this;
    }
    // Works on a copy, so the builder keeps its bytes and can be extended and sealed again. The
    // check sum covers every byte appended so far and is itself appended as eight little-endian
    // bytes.
    QByteArray sealed() const
    {
        QByteArray out = m_out;
        char b[8];
        qToLittleEndian<quint64>(vl::datasetfile::checksum(out.constData(), std::size_t(out.size())), b);
        out.append(b, 8);
        return out;
    }

private:
    QByteArray m_out;
};

} // namespace vltest
