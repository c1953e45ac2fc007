/*
 * Connects questionnaire authoring to the main window and the data module. ConnectAuthoring first
 * registers the question-table hooks, then binds each named frame action to a function that opens
 * a modal dialog or prints. Every handler captures the context by value, so each lambda holds its
 * own copy of the context object and not a reference to the caller's. The Context and Goal print
 * buttons share printMemo and differ only in the right-hand heading text.
 */
#include "authoring/forms/VL_authoring.h"

#include <memory>
#include <QFont>

#include "authoring/forms/VL_answers.h"
#include "authoring/forms/VL_editq.h"
#include "authoring/forms/VL_printq.h"
#include "authoring/forms/VL_qrpanswers.h"
#include "authoring/forms/VL_qrpquestion.h"
#include "authoring/forms/VL_questions.h"
#include "authoring/forms/VL_wizard.h"
#include "authoring/model/VL_answerfile.h"
#include "frame/base/VL_context.h"
#include "frame/base/VL_frame.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "platform/gui/modal.h"
#include "platform/gui/qtdialogs.h"

namespace {

// When no questionnaire is open the name is empty, so a memo print's title then reads
// "Questionnaire ''".
QString openQuestionnaireName(const TQuestionnaire& questionnaire)
{
    return questionnaire.IsOpen() ? questionnaire.GetData().questionnaireName : QString();
}

// Builds a line-list print job from the memo's text. The font is set only when the user changed
// it; otherwise the job keeps the font that TLineListPrint starts with.
void printMemo(const TVeloraContext& context, const QString& memoText, bool memoFontChanged,
               const QFont& memoFont, const QString& rightText)
{
    TLineListPrint print;
    print.lines = AnswerLines(memoText);
    print.title =
        QStringLiteral("Questionnaire '") + openQuestionnaireName(context.questionnaire) + QLatin1Char('\'');
    print.rightText = rightText;
    if (memoFontChanged)
        print.font = vl::ReportFont{memoFont.family(), double(memoFont.pointSize())};
    // The job is moved in because nothing here uses it afterwards.
    PrintLineList(std::move(print), context.settings);
}

} // namespace

void RegisterQuestionEditorHooks(const TVeloraContext& context)
{
    TdataMain& data = context.data;
    // data is captured by reference, so the data module must outlive the hook.
    data.registerQuestionsNewRecord([&data](vl::ClientDataSet& table) {
        // The hook receives new records of any table, so only records of the question table get
        // the type "C" and open the editor.
        if (&table != data.cdsTableQuestions)
            return;
        data.cdsTableQuestionsQuestionType->setAsString(QStringLiteral("C"));
        data.OpenQuestionEditor();
    });
    // The editor is built on each call with the current dialog parent, and it is destroyed when
    // its modal run ends.
    data.registerQuestionEditor([context] {
        TformEditQuestions editor(context, vl::dialogParent());
        vl::showModal(editor);
    });
}

void ConnectAuthoring(const TVeloraContext& context)
{
    RegisterQuestionEditorHooks(context);
    TVeloraFrame& frame = context.frame;
    frame.setHandler(QStringLiteral("actionAppNewQuestionnaire"),
                     [context] { actionAppNewQuestionnaireExecute(context, context.frame.frameWindow()); });
    frame.setHandler(QStringLiteral("actionAppMaintainQuestions"),
                     [context] { actionAppMaintainQuestionsExecute(context, context.frame.frameWindow()); });
    frame.setHandler(QStringLiteral("actionAppMaintainAnswerFiles"), [context] {
        actionAppMaintainAnswerFilesExecute(context, context.frame.frameWindow());
    });
    frame.setHandler(QStringLiteral("actionVLprintQuestions"),
                     [context] { actionVLprintQuestionsExecute(context); });
    frame.setHandler(QStringLiteral("actionVLprintQuestionnaire"),
                     [context] { actionVLprintQuestionnaireExecute(context, context.frame.frameWindow()); });
    frame.setHandler(QStringLiteral("RzToolbarButtonContextPrint"), [context] {
        // The argument true selects the Context memo and false the Goal memo. An empty optional
        // means the font is unchanged, and the default QFont passed then is ignored by printMemo.
        const std::optional<QFont> font = context.frame.changedMemoFont(true);
        RzToolbarButtonContextPrintClick(context, context.frame.memoText(true), font.has_value(),
                                         font.value_or(QFont()));
    });
    frame.setHandler(QStringLiteral("RzToolbarButtonGoalPrint"), [context] {
        const std::optional<QFont> font = context.frame.changedMemoFont(false);
        RzToolbarButtonGoalPrintClick(context, context.frame.memoText(false), font.has_value(),
                                      font.value_or(QFont()));
    });
}

void actionAppMaintainQuestionsExecute(const TVeloraContext& context, QWidget* owner)
{
    TformMaintainQuestions dialog(context, owner);
    vl::showModal(dialog);
}

void actionAppNewQuestionnaireExecute(const TVeloraContext& context, QWidget* owner)
{
    // The wizard is held in a unique_ptr so that it can be constructed inside the hourglass scope
    // and still outlive that scope for its modal run.
    std::unique_ptr<TformVLwizard> wizard;
    {
        // The hourglass while the wizard is built; the wizard itself runs with the normal cursor.
        const vl::HourglassCursor hourglass;
        wizard = std::make_unique<TformVLwizard>(context, owner);
    }
    vl::showModal(*wizard);
}

void actionAppMaintainAnswerFilesExecute(const TVeloraContext& context, QWidget* owner)
{
    TformMaintainAnswerFiles dialog(context.settings, owner);
    vl::showModal(dialog);
}

void actionVLprintQuestionsExecute(const TVeloraContext& context)
{
    // Prints from the questionnaire table under the open questionnaire's name, which is empty when
    // none is open.
    PrintQuestionList(*context.data.cdsTableQuestionnaire, openQuestionnaireName(context.questionnaire),
                      context.settings);
}

void RzToolbarButtonContextPrintClick(const TVeloraContext& context, const QString& memoText,
                                      bool memoFontChanged, const QFont& memoFont)
{
    printMemo(context, memoText, memoFontChanged, memoFont, QStringLiteral("Context of this Questionnaire"));
}

void RzToolbarButtonGoalPrintClick(const TVeloraContext& context, const QString& memoText,
                                   bool memoFontChanged, const QFont& memoFont)
{
    printMemo(context, memoText, memoFontChanged, memoFont, QStringLiteral("Goal of this Questionnaire"));
}
