/*
 * Appends questions chosen from question files to the open questionnaire table. A chooser widget
 * lists the files of the settings' question folder, and the folder is read on the first showing
 * only. OK builds a plan that splits the chosen questions into those to append and those the
 * questionnaire already holds. It reports the duplicates, then appends the rest under a
 * bulk-change guard and returns the table to its first record. If the append stops partway, the
 * questions already appended are removed from the chosen list, so a second OK appends only the
 * rest. The context is stored as a copy.
 */
#include "authoring/forms/VL_insertq.h"

#include <QGroupBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

#include "authoring/forms/VL_widgets.h"
#include "authoring/model/VL_questionnairequestions.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/scanguard.h"
#include "platform/gui/modal.h"
#include "resources/pictures.h"

TformInsertQuestions::TformInsertQuestions(const TVeloraContext& context, QWidget* owner)
    : QDialog(owner), m_context(context)
{
    // build must run before FormCreate, which uses the chooser and the group box that build
    // creates.
    build();
    FormCreate();
}

void TformInsertQuestions::build()
{
    setObjectName(QStringLiteral("formInsertQuestions"));
    setWindowTitle(QStringLiteral("Insert Questions"));
    auto* outer = new QVBoxLayout(this);
    GroupBoxAvailableQuestions = new QGroupBox(this);
    GroupBoxAvailableQuestions->setObjectName(QStringLiteral("GroupBoxAvailableQuestions"));
    auto* inside = new QVBoxLayout(GroupBoxAvailableQuestions);
    questions = new TQuestionChooser(m_context, GroupBoxAvailableQuestions);
    inside->addWidget(questions);
    outer->addWidget(GroupBoxAvailableQuestions, 1);

    // The OK/Cancel row is made before the connects below, which use both buttons.
    outer->addLayout(MakeOkCancelRow(this, ButtonOK, ButtonCancel));

    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    resize(760, 460);
}

void TformInsertQuestions::FormCreate()
{
    questions->setChosenDragCursor(kCursorDelete);
    // The caption names the folder the dialog opened with, also after the user changed it.
    GroupBoxAvailableQuestions->setTitle(QStringLiteral("Available Question Files in ") +
                                         m_context.settings.folderQuestions);
    questions->setQuestionFolder(m_context.settings.folderQuestions);
}

void TformInsertQuestions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing loads the folder, so reopening the dialog keeps the user's choices.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TformInsertQuestions::FormShow()
{
    RefreshQuestionFiles(QString());
}

void TformInsertQuestions::ButtonOKClick()
{
    // With nothing chosen, the user is told so and the dialog stays open.
    if (questions->chosenList().isEmpty()) {
        ShowInformation(QStringLiteral("No Questions will be appended"));
        return;
    }
    vl::ClientDataSet& questionnaire = *m_context.data.cdsTableQuestionnaire;
    // The plan is checked against the indicators the questionnaire table already holds, so
    // questions it has are refused rather than appended twice.
    const TQuestionInsertPlan plan =
        PlanQuestionInsert(questions->chosenList(), HeldQuestionIndicators(questionnaire));
    if (!plan.refused.isEmpty())
        ShowError(DuplicateQuestionMessage(plan.refused));
    // Nothing left to append: the user may choose other questions.
    if (plan.accepted.isEmpty())
        return;

    // The result records how many questions were appended and whether the append failed.
    TQuestionAppendResult result;
    {
        // The guards are destroyed in reverse order: first() runs while the bulk-change guard is
        // still active, and the hourglass goes last.
        const vl::HourglassCursor hourglass;
        // The grid shows the appended questions once, already on the first record.
        const vl::BulkChangeGuard bulk(questionnaire);
        // The catch is needed because this runs in a destructor, including during unwinding if
        // AppendQuestions throws; an exception escaping it would end the program.
        const auto toFirst = qScopeGuard([&questionnaire] {
            try {
                if (questionnaire.isActive())
                    questionnaire.first();
            } catch (const std::exception&) {
            }
        });
        result = AppendQuestions(questionnaire, plan.accepted);
    }
    // Only a complete append closes the dialog.
    if (!result.failed) {
        accept();
        return;
    }
    // What was appended is no longer offered, so a second OK appends only the rest.
    for (int i = 0; i < result.appended; ++i)
        questions->removeChosenAt(questions->chosenList().indicators.indexOf(plan.accepted.indicators.at(i)));
    // The message is built from the planned questions and the count appended; the dialog stays
    // open for a retry or Cancel.
    ShowError(AppendFailureMessage(plan.accepted, result.appended));
}

void TformInsertQuestions::ButtonCancelClick()
{
    // Cancel appends nothing.
    reject();
}
