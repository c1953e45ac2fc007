#pragma once

#include <memory>
#include <QVariantList>

#include "platform/dataset/clientdataset.h"

namespace vltest {

// The three record layouts of the program's tables, built the way the data module defines them.
inline void defineAnswers(vl::ClientDataSet& t)
{
    t.addFieldDef({QStringLiteral("Grouping"), vl::FieldType::Integer, 0, false});
    t.addFieldDef({QStringLiteral("QuestionIndicator"), vl::FieldType::Text, 20, false});
    t.addFieldDef({QStringLiteral("Answer"), vl::FieldType::Text, 200, false});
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
    if (withCalc)
        t.addFieldDef({QStringLiteral("QuestionTypeFull"), vl::FieldType::Text, 10, true});
    t.addIndexDef({QStringLiteral("ID"), {QStringLiteral("ID")}, vl::IndexPrimary | vl::IndexUnique});
    t.addIndexDef(
        {QStringLiteral("QuestionIndicator_asc"), {QStringLiteral("QuestionIndicator")}, vl::IndexUnique});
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
    for (t.first(); !t.eof(); t.next())
        out << f->asString();
    return out;
}

} // namespace vltest
