/*
 * Builds a two-column report whose rows come from two string lists rather than a data set. Callers
 * fill the key and value lists. The before-print hook rewinds the row index and applies the
 * settings. The need-data callback then hands out one row for each detail band until the keys run
 * out, and the saved row index lets layout resume where a page ended.
 */
#include "responses/forms/VL_qrpstats.h"

#include <QScopeGuard>

#include "frame/base/VL_reportsettings.h"
#include "platform/report/reportstandard.h"
#include "resources/pictures.h"
#include "responses/model/VL_investigation.h"

TformQRPStats::TformQRPStats(const TGlobalSettings& settings) : m_settings(settings)
{
    QuickRepStats = std::make_unique<vl::Report>(QStringLiteral("Statistics"));
    vl::Report& report = *QuickRepStats;
    vl::StandardPageBands bands;
    bands.rightLabelName = QStringLiteral("QRLabelSecondReportTitle");
    bands.titleFont = vl::ReportFont{QStringLiteral("Arial"), 12.0, true};
    bands.rightFont = vl::ReportFont{QStringLiteral("Tahoma"), 10.0};
    bands.productLogo = veloraPicture(QStringLiteral("velora-logo"));
    bands.makerLogo = veloraPicture(QStringLiteral("korvane-logo"));
    vl::addStandardPageBands(report, bands);
    QRLabelReportTitle = report.element(QStringLiteral("QRLabelReportTitle"));
    QRLabelSecondReportTitle = report.element(QStringLiteral("QRLabelSecondReportTitle"));

    const vl::ReportFont rowFont{QStringLiteral("Tahoma"), 10.0};
    QRBandDetails = &report.setDetail(QStringLiteral("QRBandDetails"), 5.5);
    const double keyWidth = 60.0;
    // The key column is 60 mm wide and right-aligned; the value starts 3 mm after it, at 63 mm,
    // and stretches over the rest.
    QRLabelKey = &QRBandDetails->addLabel(QStringLiteral("QRLabelKey"), QRectF(0.0, 0.5, keyWidth, 4.5),
                                          QString(), rowFont);
    QRLabelKey->alignment = Qt::AlignRight;
    QRLabelValue = &QRBandDetails->addLabel(QStringLiteral("QRLabelValue"),
                                            QRectF(keyWidth + 3.0, 0.5, 0.0, 4.5), QString(), rowFont);
    QRLabelValue->anchor = vl::HorizontalAnchor::Stretch;
    // A long value (a question, a motivation) wraps and its row grows, so nothing is cut off.
    for (vl::ReportElement* label : {QRLabelKey, QRLabelValue}) {
        label->wordWrap = true;
        label->autoStretch = true;
    }

    report.beforePrint = [this](vl::Report&) { QuickRepStatsBeforePrint(); };
    // The row index is where the report stands, so a long report is laid out page by page.
    report.setNeedData([this] { return QuickRepStatsNeedData(); }, [this] { return std::any(m_rowIndex); },
                       [this](const std::any& position) { m_rowIndex = std::any_cast<int>(position); });
}

TformQRPStats::~TformQRPStats() = default;

void TformQRPStats::AddRows(const TKeyValueRows& rows)
{
    keyColumn << rows.keys;
    valueColumn << rows.values;
}

void TformQRPStats::setReportTitle(const QString& title)
{
    QRLabelReportTitle->text = title;
    QuickRepStats->title = title;
}

void TformQRPStats::setSecondReportTitle(const QString& title)
{
    QRLabelSecondReportTitle->text = title;
}

void TformQRPStats::QuickRepStatsBeforePrint()
{
    // Rewinding here lets Generate and then Preview each lay out every row from the first.
    m_rowIndex = 0;
    ApplyGlobalReportSettings(*QuickRepStats, m_settings);
}

bool TformQRPStats::QuickRepStatsNeedData()
{
    // The keys alone decide how many rows there are.
    if (m_rowIndex >= keyColumn.size())
        return false;
    QRLabelKey->text = keyColumn.at(m_rowIndex);
    // value() gives an empty string past the end of the values, so with three keys and two values
    // the third row prints its key beside a blank.
    QRLabelValue->text = valueColumn.value(m_rowIndex);
    ++m_rowIndex;
    return true;
}

void TformQRPStats::QuickRepStatsAfterPreview()
{
    keyColumn.clear();
    valueColumn.clear();
}

vl::ReportDocument TformQRPStats::Generate()
{
    // Leaves both lists filled, so a Generate can be followed by a Preview of the same rows.
    return QuickRepStats->generate();
}

void TformQRPStats::Preview()
{
    // The lists are emptied even when laying out or showing fails, so the next report starts clean.
    const auto emptied = qScopeGuard([this] { QuickRepStatsAfterPreview(); });
    vl::previewReport(*QuickRepStats);
}
