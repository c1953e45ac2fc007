/*
 * Carries out the main window's authoring actions. Each dialog action builds its dialog and runs
 * it through vl::showModal. The question printout keeps the questionnaire table's position and
 * controls around the print. The two memo print buttons share one helper that turns the memo into
 * report lines. The hook installer gives the global data module the question table's new-record
 * default and the editor it opens.
 */
#include "authoring/VL_authoring.h"

#include <memory>
#include <QFont>
#include <QScopeGuard>

#include "authoring/VL_answerfile.h"
#include "authoring/VL_answers.h"
#include "authoring/VL_editq.h"
#include "platform/gui/modal.h"
#include "authoring/VL_qrpanswers.h"
#include "authoring/VL_qrpquestion.h"
#include "authoring/VL_questions.h"
#include "authoring/VL_wizard.h"
#include "frame/VL_class.h"
#include "frame/VL_data.h"
#include "frame/VL_pool.h"
#include "platform/gui/dbguard.h"
#include "platform/gui/qtdialogs.h"

namespace {

// The title defaults to the open questionnaire's name in quotes. When the settings ask for a
// prompt, the user can cancel the whole print there.
void printMemo(const QString& memoText, bool memoFontChanged, const QFont& memoFont, const QString& rightText)
{
    const QString name =
        currentQuestionnaire.IsOpen() ? currentQuestionnaire.GetData().questionnaireName : QString();
    QString title = QStringLiteral("Questionnaire '") + name + QLatin1Char('\'');
    if (globalSettings.promptReportTitle && !AskReportTitle(title))
        return;
    std::unique_ptr<TformQRPAnswerFiles> report;
    {
        // The hourglass covers only the building of the report; it is restored before the preview,
        // which waits for the user.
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

void InstallQuestionEditorHooks()
{
    if (dataMain == nullptr)
        return;
    dataMain->questionsNewRecordHook = [](vl::ClientDataSet& table) {
        // The hook may fire for other tables; only a new question gets the type "C" and the
        // editor.
        if (&table != dataMain->cdsTableQuestions)
            return;
        dataMain->cdsTableQuestionsQuestionType->setAsString(QStringLiteral("C"));
        dataMain->OpenQuestionEditor();
    };
    dataMain->questionEditorHook = [] {
        TformEditQuestions editor(vl::dialogParent());
        vl::showModal(editor);
    };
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
    // Controls are disabled and the record bookmarked before the print moves through the table.
    // The guard restores both on every exit, an exception from the print included.
    table.disableControls();
    const vl::ClientDataSet::Bookmark bookmark = table.bookmark();
    const auto restore = qScopeGuard([&table, &bookmark] {
        vl::runDataSetStep([&table, &bookmark] {
            // The record may have gone while printing, so the position is restored only for a
            // bookmark that is still valid.
            if (bookmark && table.bookmarkValid(bookmark))
                table.gotoBookmark(bookmark);
        });
        table.enableControls();
    });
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
