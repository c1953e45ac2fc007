#include "authoring/forms/VL_authoring.h"

#include <memory>
#include <QFont>
#include <QScopeGuard>

#include "authoring/model/VL_answerfile.h"
#include "authoring/forms/VL_answers.h"
#include "authoring/forms/VL_editq.h"
#include "authoring/forms/VL_printq.h"
#include "platform/gui/modal.h"
#include "authoring/forms/VL_qrpanswers.h"
#include "authoring/forms/VL_qrpquestion.h"
#include "authoring/forms/VL_questions.h"
#include "authoring/forms/VL_wizard.h"
#include "frame/base/VL_context.h"
#include "frame/base/VL_frame.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/scanguard.h"
#include "platform/gui/dbguard.h"
#include "platform/gui/qtdialogs.h"

namespace {

void printMemo(const QString& memoText, bool memoFontChanged, const QFont& memoFont, const QString& rightText)
{
    const QString name =
        currentQuestionnaire.IsOpen() ? currentQuestionnaire.GetData().questionnaireName : QString();
    QString title = QStringLiteral("Questionnaire '") + name + QLatin1Char('\'');
    if (!ConfirmReportTitle(globalSettings, title))
        return;
    std::unique_ptr<TformQRPAnswerFiles> report;
    {
        const vl::HourglassCursor hourglass;
        if (memoFontChanged)
            report = std::make_unique<TformQRPAnswerFiles>(memoFont.pointSize(), memoFont.family());
        else
            report = std::make_unique<TformQRPAnswerFiles>();
        report->quickreportstringsbandAnswerFileItems = AnswerLines(memoText);
        report->setReportTitle(title);
        report->setReportFileName(rightText);
    }
    report->Preview();
}

} // namespace

void RegisterQuestionEditorHooks(TdataMain& data)
{
    data.registerQuestionsNewRecord([&data](vl::ClientDataSet& table) {
        if (&table != data.cdsTableQuestions)
            return;
        data.cdsTableQuestionsQuestionType->setAsString(QStringLiteral("C"));
        data.OpenQuestionEditor();
    });
    data.registerQuestionEditor([] {
        TformEditQuestions editor(vl::dialogParent());
        vl::showModal(editor);
    });
}

void ConnectAuthoring(const TVeloraContext& context)
{
    RegisterQuestionEditorHooks(context.data);
    TVeloraFrame& frame = context.frame;
    frame.setHandler(QStringLiteral("actionAppNewQuestionnaire"),
                     [context] { actionAppNewQuestionnaireExecute(context.frame.frameWindow()); });
    frame.setHandler(QStringLiteral("actionAppMaintainQuestions"),
                     [context] { actionAppMaintainQuestionsExecute(context.frame.frameWindow()); });
    frame.setHandler(QStringLiteral("actionAppMaintainAnswerFiles"),
                     [context] { actionAppMaintainAnswerFilesExecute(context.frame.frameWindow()); });
    frame.setHandler(QStringLiteral("actionVLprintQuestions"), [] { actionVLprintQuestionsExecute(); });
    frame.setHandler(QStringLiteral("actionVLprintQuestionnaire"),
                     [context] { actionVLprintQuestionnaireExecute(context.frame.frameWindow()); });
    frame.setHandler(QStringLiteral("RzToolbarButtonContextPrint"), [context] {
        const std::optional<QFont> font = context.frame.changedMemoFont(true);
        RzToolbarButtonContextPrintClick(context.frame.memoText(true), font.has_value(),
                                         font.value_or(QFont()));
    });
    frame.setHandler(QStringLiteral("RzToolbarButtonGoalPrint"), [context] {
        const std::optional<QFont> font = context.frame.changedMemoFont(false);
        RzToolbarButtonGoalPrintClick(context.frame.memoText(false), font.has_value(),
                                      font.value_or(QFont()));
    });
}

void actionAppMaintainQuestionsExecute(QWidget* owner)
{
    TformMaintainQuestions dialog(owner);
    vl::showModal(dialog);
}

void actionAppNewQuestionnaireExecute(QWidget* owner)
{
    std::unique_ptr<TformVLwizard> wizard;
    {
        // The hourglass while the wizard is built; the wizard itself runs with the normal cursor.
        const vl::HourglassCursor hourglass;
        wizard = std::make_unique<TformVLwizard>(owner);
    }
    vl::showModal(*wizard);
}

void actionAppMaintainAnswerFilesExecute(QWidget* owner)
{
    TformMaintainAnswerFiles dialog(owner);
    vl::showModal(dialog);
}

void actionVLprintQuestionsExecute()
{
    vl::ClientDataSet& table = *dataMain->cdsTableQuestionnaire;
    const vl::ScanGuard scan(table);
    TformQRPQuestion& report = FormQRPQuestion();
    report.QRLabelReportFileName->text = table.fileName().toLower();
    report.PrintQuestions(1);
}

void RzToolbarButtonContextPrintClick(const QString& memoText, bool memoFontChanged, const QFont& memoFont)
{
    printMemo(memoText, memoFontChanged, memoFont, QStringLiteral("Context of this Questionnaire"));
}

void RzToolbarButtonGoalPrintClick(const QString& memoText, bool memoFontChanged, const QFont& memoFont)
{
    printMemo(memoText, memoFontChanged, memoFont, QStringLiteral("Goal of this Questionnaire"));
}
