// Detail bands driven by a table of the table engine.
#include <gtest/gtest.h>

#include "platform/dataset/clientdataset.h"
#include "platform/report/report.h"
#include "platform/report/reportstandard.h"

namespace {

// The table is filled backwards, Q29 first and Q00 last, and only then switched to its index, so
// reading Q00 to Q29 back from the pages shows that the detail band follows the index order and
// not the order of appending.
TEST(ReportDataSet, DetailBandPrintsEveryRecordInTheTablesOrder)
{
    vl::ClientDataSet table;
    table.addFieldDef({QStringLiteral("QuestionIndicator"), vl::FieldType::Text, 20});
    table.addFieldDef({QStringLiteral("Question"), vl::FieldType::Text, 200});
    // The index is case-insensitive; every indicator here is "Q" plus digits, so case plays no
    // part in the order this test checks.
    table.addIndexDef({QStringLiteral("QuestionIndicator_asc"),
                       {QStringLiteral("QuestionIndicator")},
                       vl::IndexCaseInsensitive});
    table.createDataSet();
    // The arg call pads to two digits: i = 0 gives "Q29" and i = 29 gives "Q00", so the text order
    // of the index matches the numeric order.
    for (int i = 0; i < 30; ++i)
        table.appendRecord({QStringLiteral("Q%1").arg(29 - i, 2, 10, QLatin1Char('0')),
                            QStringLiteral("Question number %1").arg(29 - i)});
    table.setIndexName(QStringLiteral("QuestionIndicator_asc"));

    vl::Report report;
    vl::addStandardPageBands(report, {});
    vl::ReportBand& detail = report.setDetail(QStringLiteral("quickreportbandDetail"), 25.4);
    detail
        .addDataText(QStringLiteral("QRDBTextQuestionID"), QRectF(2.1, 1.1, 32.0, 16.1),
                     QStringLiteral("QuestionIndicator"))
        .wordWrap = true;
    detail
        .addDataText(QStringLiteral("QRDBTextQuestion"), QRectF(36.0, 1.1, 65.9, 16.1),
                     QStringLiteral("Question"))
        .wordWrap = true;
    // This element is bound to a field the table does not have; the last check expects it to print
    // as empty text rather than stop the report.
    detail.addDataText(QStringLiteral("QRDBTextNothing"), QRectF(110, 1.1, 20, 4),
                       QStringLiteral("NoSuchField"));
    vl::bindDataSet(report, table);
    const vl::ReportDocument doc = report.generate();

    // 277 - 28.3 - 12.7 = 236 mm: nine bands of 25.4 mm a page.
    ASSERT_EQ(doc.pageCount(), 4);
    // 236 / 25.4 is about 9.3, so nine records fit a page, and 30 records fill 9 + 9 + 9 + 3,
    // which is four pages.
    QStringList ids;
    for (const vl::ReportPage& page : doc.pages) {
        const auto items = page.itemsNamed(QStringLiteral("QRDBTextQuestionID"));
        EXPECT_LE(items.size(), 9u);
        for (const vl::ReportItem* item : items)
            ids.append(item->text());
    }
    ASSERT_EQ(ids.size(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(ids[i], QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(doc.pages[0].itemsNamed(QStringLiteral("QRDBTextQuestion"))[0]->text(),
              QStringLiteral("Question number 0"));
    EXPECT_EQ(doc.pages[0].itemsNamed(QStringLiteral("QRDBTextNothing"))[0]->text(), QString());
}

// The field is defined but createDataSet is never called, so the table stays closed; the report
// still gives one page with its page bands and no detail band at all.
TEST(ReportDataSet, ClosedTablePrintsAnEmptyReport)
{
    vl::ClientDataSet table;
    table.addFieldDef({QStringLiteral("Answer"), vl::FieldType::Text, 200});
    vl::Report report;
    vl::addStandardPageBands(report, {});
    report.setDetail(QStringLiteral("detail"), 5)
        .addDataText(QStringLiteral("QRDBTextAnswer"), QRectF(0, 0, 50, 5), QStringLiteral("Answer"));
    vl::bindDataSet(report, table);
    const vl::ReportDocument doc = report.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages[0].itemsNamed(QStringLiteral("QRDBTextAnswer")).empty());
}

} // namespace
