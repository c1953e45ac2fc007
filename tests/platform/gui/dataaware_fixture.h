/*
 * Builds, before each test, an empty indexed client table with a calculated status text and a data
 * source on it, for the data-aware widgets to bind to. fill() loads numbered sessions and
 * current() reads a field of the record under the cursor. Message boxes raised during a test are
 * kept in seam, where the test can check them.
 */
#pragma once

#include <memory>
#include <gtest/gtest.h>

#include "platform/dataset/clientdataset.h"
#include "platform/system/scripteddialogs.h"

// A small sessions-like table for the data-aware controls: an auto-increment ID, a unique
// identifier under an ascending and a descending index, a status code with its calculated
// text, a date and a long text.
class DataAwareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table = std::make_unique<vl::ClientDataSet>();
        table->addFieldDef({QStringLiteral("ID"), vl::FieldType::AutoInc, 0, false});
        table->addFieldDef({QStringLiteral("SessionIndicator"), vl::FieldType::Text, 20, false});
        table->addFieldDef({QStringLiteral("Status"), vl::FieldType::SmallInt, 0, false});
        table->addFieldDef({QStringLiteral("DateStarted"), vl::FieldType::Date, 0, false});
        table->addFieldDef({QStringLiteral("Description"), vl::FieldType::Text, 200, false});
        // The last value is true only for StatusExplained, the one field the calculation writes;
        // the model and editor tests expect it to refuse edits.
        table->addFieldDef({QStringLiteral("StatusExplained"), vl::FieldType::Text, 20, true});
        table->addIndexDef({QStringLiteral("SessionIndicator_asc"),
                            {QStringLiteral("SessionIndicator")},
                            vl::IndexUnique | vl::IndexCaseInsensitive});
        table->addIndexDef({QStringLiteral("SessionIndicator_desc"),
                            {QStringLiteral("SessionIndicator")},
                            vl::IndexDescending | vl::IndexCaseInsensitive});
        // Runs for each record shown. A status outside 0..3 gives an empty text instead of reading
        // past the four names.
        table->onCalcFields = [](vl::ClientDataSet& ds) {
            static const QStringList names = {QStringLiteral("Void"), QStringLiteral("Started"),
                                              QStringLiteral("Active"), QStringLiteral("Finished")};
            const qint64 status = ds.fieldByName(QStringLiteral("Status"))->asInteger();
            ds.fieldByName(QStringLiteral("StatusExplained"))
                ->setAsString(status >= 0 && status < 4 ? names[int(status)] : QString());
        };
        // Comes after every field and index definition and before the index is chosen, so the
        // table opens sorted ascending by session.
        table->createDataSet();
        table->setIndexName(QStringLiteral("SessionIndicator_asc"));
        source = std::make_unique<vl::DataSource>();
        source->setDataSet(table.get());
    }

    void TearDown() override
    {
        // The source goes first because it holds a raw pointer to the table.
        source.reset();
        table.reset();
    }

    // Appends sessions S1..Sn (in reverse, so the index has to order them), then goes to the first.
    void fill(int n)
    {
        // Status is i % 4 and the day is capped at 28. With n = 30, S30 gets status 2 (Active) and
        // 28/01/2010, and S01 gets status 1 (Started).
        for (int i = n; i >= 1; --i)
            table->appendRecord({QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), i % 4,
                                 QDate(2010, 1, qMin(i, 28)), QStringLiteral("Session %1").arg(i)});
        table->first();
    }

    QString current(const char* field) const { return table->fieldByName(QLatin1String(field))->asString(); }

    std::unique_ptr<vl::ClientDataSet> table;
    std::unique_ptr<vl::DataSource> source;
    vl::ScriptedDialogs seam;
    // Declared after seam, so it is built after seam and destroyed before it.
    vl::ScopedDialogs scope{seam};
};
