// The bare responses report prints in the settings' font, which may be larger than its grouping
// column was made for; the widest grouping number and the heading stay whole on their line.
#include <limits>
#include <gtest/gtest.h>

#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/report/reportdocument.h"
#include "responses/forms/VL_qrpbare.h"

TEST(BareReportColumns, TheWidestGroupingNumberStaysOnItsLineInALargeSettingsFont)
{
    const TGlobalSettings saved = globalSettings;
    globalSettings.fontName = QStringLiteral("DejaVu Sans");
    globalSettings.fontSize = 14;
    vl::ClientDataSet answers;
    AddQuestionnaireTableFields(answers, TQuestionnaireTable::Answers);
    answers.createDataSet();
    const QString widest = QString::number(std::numeric_limits<qint32>::max());
    answers.appendRecord({std::numeric_limits<qint32>::max(), QStringLiteral("Q1"), QStringLiteral("Rome")});
    answers.appendRecord({12, QStringLiteral("Q2"), QStringLiteral("30")});
    TformQRPVLbareResponses form(globalSettings);
    const vl::ReportDocument document = form.Generate(answers);
    globalSettings = saved;
    ASSERT_EQ(document.pageCount(), 1);
    const vl::ReportPage& page = document.pages.front();
    const std::vector<const vl::ReportItem*> numbers = page.itemsNamed(QStringLiteral("QRDBTextGrouping"));
    ASSERT_EQ(numbers.size(), 2u);
    const vl::ReportItem* heading = page.firstItem(QStringLiteral("QRLabelGrouping"));
    ASSERT_NE(heading, nullptr);
    for (const auto& [item, text] :
         {std::pair{numbers[0], widest}, std::pair{numbers[1], QStringLiteral("12")},
          std::pair{heading, QStringLiteral("Grouping")}}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(item->lines, QStringList{text});
        EXPECT_LE(vl::reportunits::textWidthMm(item->font(), item->text()), item->rect.width() + 1e-3);
    }
    // A number that fits keeps the settings' size.
    EXPECT_EQ(numbers[1]->font().pointSize, 14.0);
}
