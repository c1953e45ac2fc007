/*
 * Builds a report with the standard page bands, a page header of four column captions and a detail
 * band that prints one question record's identifier, question, description, type and answer file,
 * then previews it bound to a question table. The constructor lays everything out at fixed
 * positions and keeps pointers to the three word-wrapped texts. The before-print hook applies the
 * global report settings and gives those three texts the global font. PrintQuestionList guards the
 * table's position, lets the title be confirmed, and builds one report for a single preview.
 */
#include "authoring/forms/VL_qrpquestion.h"

#include "frame/base/VL_reportsettings.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/scanguard.h"
#include "platform/report/reportstandard.h"
#include "resources/pictures.h"

TformQRPQuestion::TformQRPQuestion(const TGlobalSettings& settings) : m_settings(settings)
{
    QuickRepQuestions = std::make_unique<vl::Report>(QStringLiteral("Questions"));
    vl::Report& report = *QuickRepQuestions;
    vl::StandardPageBands bands;
    bands.productLogo = veloraPicture(QStringLiteral("velora-logo"));
    bands.makerLogo = veloraPicture(QStringLiteral("korvane-logo"));
    vl::addStandardPageBands(report, bands);

    // Each caption at y 23.3 has the same x and width as the detail text below it (2.1/32.0,
    // 36.0/65.9, 103.7/65.9, 170.9/17.2), so it stands over its column.
    const vl::ReportFont heading{QStringLiteral("Tahoma"), 10.0};
    vl::ReportBand& header = *report.pageHeader();
    header.addLabel(QStringLiteral("QRLabelQuestionID"), QRectF(2.1, 23.3, 32.0, 4.5),
                    QStringLiteral("Question ID"), heading);
    header.addLabel(QStringLiteral("QRLabelQuestion"), QRectF(36.0, 23.3, 65.9, 4.5),
                    QStringLiteral("Question"), heading);
    header.addLabel(QStringLiteral("QRLabelQuestionDescription"), QRectF(103.7, 23.3, 65.9, 4.5),
                    QStringLiteral("Question Description"), heading);
    header
        .addLabel(QStringLiteral("QRLabelQuestionType"), QRectF(170.9, 23.3, 17.2, 4.5),
                  QStringLiteral("Type"), heading)
        .alignment = Qt::AlignRight;

    const vl::ReportFont small{QStringLiteral("Tahoma"), 8.0};
    // The band is 25.4 high: the wrapped texts run from 1.1 to 17.2 and the answer-file row from
    // 19.1 to 22.6, so both fit inside it.
    vl::ReportBand& detail = report.setDetail(QStringLiteral("quickreportbandDetail"), 25.4);
    QRDBTextQuestionID =
        &detail.addDataText(QStringLiteral("QRDBTextQuestionID"), QRectF(2.1, 1.1, 32.0, 16.1),
                            QStringLiteral("QuestionIndicator"), small);
    QRDBTextQuestion = &detail.addDataText(QStringLiteral("QRDBTextQuestion"), QRectF(36.0, 1.1, 65.9, 16.1),
                                           QStringLiteral("Question"), small);
    QRDBTextQuestionDescription =
        &detail.addDataText(QStringLiteral("QRDBTextQuestionDescription"), QRectF(103.7, 1.1, 65.9, 16.1),
                            QStringLiteral("QuestionDescription"), small);
    // Only these three wrap, so long text continues within their 16.1-high boxes; the type and
    // answer-file texts stay on one 3.5-high line.
    for (vl::ReportElement* text : {QRDBTextQuestionID, QRDBTextQuestion, QRDBTextQuestionDescription})
        text->wordWrap = true;
    detail
        .addDataText(QStringLiteral("QRDBTextQuestionTypeFull"), QRectF(170.9, 1.1, 17.2, 3.5),
                     QStringLiteral("QuestionTypeFull"), small)
        .alignment = Qt::AlignRight;
    detail
        .addLabel(QStringLiteral("QRLabelAnswerFile"), QRectF(2.1, 19.1, 32.0, 3.5),
                  QStringLiteral("Assigned Answer File: "), small)
        .alignment = Qt::AlignRight;
    detail.addDataText(QStringLiteral("QRDBTextAnswerFile"), QRectF(36.0, 19.1, 152.1, 3.5),
                       QStringLiteral("AnswerFile"), small);

    // The hook captures this; the form owns the report, so the hook cannot outlive the object it
    // calls.
    report.beforePrint = [this](vl::Report&) { QuickRepQuestionsBeforePrint(); };
}

TformQRPQuestion::~TformQRPQuestion() = default;

void TformQRPQuestion::Preview(vl::ClientDataSet& table, const QString& title, const QString& fileName)
{
    // These two labels are not added by this constructor; they are looked up by name among the
    // elements addStandardPageBands created.
    QuickRepQuestions->element(QStringLiteral("QRLabelReportTitle"))->text = title;
    QuickRepQuestions->element(QStringLiteral("QRLabelReportFileName"))->text = fileName;
    QuickRepQuestions->title = title;
    vl::bindDataSet(*QuickRepQuestions, table);
    vl::previewReport(*QuickRepQuestions);
}

void TformQRPQuestion::QuickRepQuestionsBeforePrint()
{
    // Settings are read when printing starts, not at construction. Only the three wrapped texts
    // take the global font; the type and answer-file texts keep Tahoma 8.
    ApplyGlobalReportSettings(*QuickRepQuestions, m_settings);
    const vl::ReportFont font = GlobalReportFont(m_settings);
    for (vl::ReportElement* text : {QRDBTextQuestionID, QRDBTextQuestion, QRDBTextQuestionDescription})
        text->font = font;
}

void PrintQuestionList(vl::ClientDataSet& table, QString title, const TGlobalSettings& settings)
{
    // The guard comes before the confirmation, so it also covers the early return when the user
    // cancels.
    const vl::ScanGuard scan(table);
    if (!ConfirmReportTitle(settings, title))
        return;
    TformQRPQuestion report(settings);
    // The name is lowered for the header, so a table file "Survey.DAT" is shown as "survey.dat".
    report.Preview(table, title, table.fileName().toLower());
}
