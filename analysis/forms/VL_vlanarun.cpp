/*
 * Turns the dialog's state into two requests, one for the analysis engine and one for the output,
 * and runs them on Execute. Execute first refuses a missing grouping level and graphic output that
 * cannot be drawn. It then runs gather, group and order on a shared TVLAnalyse under a progress
 * window, reports the sessions it had to skip, and passes the analysis to ProduceOutput. A
 * temporary file and a save-dialog state from that output are kept on the dialog.
 */
#include "analysis/forms/VL_vlana.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

#include "analysis/forms/VL_output.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/modal.h"
#include "platform/gui/numericedit.h"
#include "platform/gui/progresswindow.h"
#include "platform/system/errors.h"

// What the analysis dialog gives back for one run, the engine's request and the output's, and
// the run that Execute makes of them.

namespace {

// One flag per row, in row order; checkedQuestions and GatherRawRecords match flag i to the i-th
// record of their table, so the lists must keep the tables' order.
std::vector<bool> checkedStates(const QListWidget* list)
{
    std::vector<bool> states;
    states.reserve(std::size_t(list->count()));
    for (int i = 0; i < list->count(); ++i)
        states.push_back(list->item(i)->checkState() == Qt::Checked);
    return states;
}

} // namespace

TVLAnalyseRequest TformVLanalyse::AnalyseRequest() const
{
    TVLAnalyseRequest request;
    request.sessionsChecked = checkedStates(CheckListBoxSessions);
    request.questionsChecked = checkedStates(CheckListBoxQuestions);
    // Rule i is made from index i of the four parallel lists kept by the rules unit.
    for (qsizetype i = 0; i < ruleTypes.size(); ++i)
        request.rules.push_back({ruleTypes[i], ruleQuestionIds[i], ruleOperatorCodes[i], ruleValues[i]});
    request.andDown = RzToolbarButtonAND->isChecked();
    // Both flags are passed on; when neither is set, MatchRestrictedRules lets no answer pass any
    // rule.
    request.orDown = RzToolbarButtonOR->isChecked();
    request.includeBlanks = CheckBoxIncludeBlanks->isChecked();
    request.tieConditions = CheckBoxTieConditions->isChecked();
    request.groupingLevelOperator = ComboBoxGroupingLevel->currentIndex();
    const std::optional<qint64> level = RzNumericEditGroupingLevel->value();
    // An empty edit gives no value, and prepareGroupingLevel then admits every grouping number.
    request.groupingLevelValue = level ? std::optional<double>(double(*level)) : std::nullopt;
    request.groupingMethod = groupingMethod;
    request.sortOrder = RadioGroupOrderIndex();
    request.outputDestination = ComboBoxOutputDestination->currentIndex();
    request.showExtendedInformation = CheckBoxOutputShowExtendedInformation->isChecked();
    request.saveTemporary = CheckBoxOutputSaveTemporary->isChecked();
    request.startApplication = CheckBoxStartApplication->isChecked();
    request.useDefaultFont = CheckBoxOutputUseDefaultFont->isChecked();
    request.breakIndex = ComboBoxBreak->currentIndex();
    request.groupingSeparator = EditGroupingSeparator->text();
    request.considerDataTypes = m_settings.considerDataTypes;
    request.layout = questionnaireLayout;
    return request;
}

TVLOutputRequest TformVLanalyse::OutputRequest() const
{
    TVLOutputRequest request;
    // The combo index is cast straight to TVLDestination, so the combo's items must follow the
    // enum's order.
    request.destination = TVLDestination(ComboBoxOutputDestination->currentIndex());
    request.extended = CheckBoxOutputShowExtendedInformation->isChecked();
    request.saveTemporary = CheckBoxOutputSaveTemporary->isChecked();
    request.startApplication = CheckBoxStartApplication->isChecked();
    request.useDefaultFont = CheckBoxOutputUseDefaultFont->isChecked();
    request.breakMode = ComboBoxBreak->currentIndex();
    request.separator = EditGroupingSeparator->text();
    request.groupingMethod = groupingMethod;
    request.questionnaireName = questionnaireName;
    return request;
}

// Lists the sessions whose answer tables readAnswerTable could not read, and says nothing when
// there are none.
void TformVLanalyse::showSkippedSessions(const TVLAnalyse& analysis)
{
    if (analysis.SkippedSessions().isEmpty())
        return;
    QString text =
        QStringLiteral("The answers of these Sessions could not be read, so the result leaves them out:");
    for (const QString& session : analysis.SkippedSessions())
        text += QStringLiteral("\n- ") + session;
    ShowInformation(text);
}

void TformVLanalyse::RzBitBtnExecuteClick()
{
    // The refusals come first, so no hourglass stands over their messages.
    if (!groupingLevelReady())
        return;
    if (ComboBoxOutputDestination->currentIndex() == DestinationGraphic) {
        // Read against kMethods counted from one, methods 1, 3 and 4 are the summarized ones. They
        // are refused for a graphic only when an order is chosen, while 2, 5 and 6 are refused
        // outright.
        if ((groupingMethod == 1 || groupingMethod == 3 || groupingMethod == 4) && sortOrder != 0) {
            ShowInformation(QStringLiteral("You cannot define any specific order in a graphic."));
            PageControlAnalyse->setCurrentIndex(OrderPage);
            if (QAbstractButton* checked = RadioGroupOrderItems->checkedButton())
                checked->setFocus();
            return;
        }
        if (groupingMethod == 2 || groupingMethod == 5 || groupingMethod == 6) {
            ShowInformation(QStringLiteral("You can only use summarized grouping methods in a graphic."));
            PageControlAnalyse->setCurrentIndex(GroupingPage);
            return;
        }
    }
    // A large run lets go of much memory at its end, the report or file made of it too.
    const auto giveBack = qScopeGuard([] { vl::giveBackFreedMemory(); });
    // Shared: a report made of the run keeps it while it is shown.
    const auto analysis = std::make_shared<TVLAnalyse>(AnalyseRequest(), m_data);
    {
        // The window lives only for this block, so it is gone before the skipped sessions are
        // listed and the output is made.
        vl::ProgressWindow progress(QStringLiteral("Analyse Questionnaire"), this);
        try {
            analysis->GatherRawRecords(progress);
            analysis->GroupRecords(progress);
            analysis->OrderGroupedRecords(progress);
        } catch (const TVLNoDataError& noData) {
            // Closed here because this message is shown while the block is still open.
            progress.close();
            showSkippedSessions(*analysis);
            ShowInformation(QString::fromLatin1(noData.what()));
            return;
        } catch (const vl::Cancelled&) {
            // Stopped: no output of the run, and nothing said of it.
            return;
        }
    }
    showSkippedSessions(*analysis);
    // Any failure other than one that has shown its own message goes on to the exception box.
    try {
        const TVLOutputResult done = ProduceOutput(analysis, OutputRequest(), m_settings, this);
        // The temporary file is remembered on the dialog rather than discarded.
        if (!done.temporaryFile.isEmpty())
            temporaryOutputFiles << done.temporaryFile;
        if (done.saveDialog)
            SaveDialogOutputDestination = *done.saveDialog;
    } catch (const vl::Abort&) {
    }
}
