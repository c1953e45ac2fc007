/*
 * Builds the dialog's restriction rules. Picking a question loads its record, and the first letter
 * of its type decides which operators and which single value editor are offered. Add checks the
 * selection and the value, then appends one display line to the rule list and one entry to each of
 * ruleTypes, ruleQuestionIds, ruleOperatorCodes and ruleValues, so that row i of the list and
 * index i of every list describe the same rule. Delete and Clear change all five together, and
 * every change ends in UpdateAndOr.
 */
#include "analysis/forms/VL_vlana.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include "analysis/forms/VL_vlanashared.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "platform/gui/dateedit.h"
#include "platform/gui/numericedit.h"
#include "platform/system/datetext.h"

// The restriction rules of the analysis dialog: the operators and value editor of the selected
// question, and the rule list with its parallel lists of types, questions, operators and values.

using namespace analysisdialog;

// ---- rules ----------------------------------------------------------------------------------

void TformVLanalyse::ListBoxAvailableQuestionsClick()
{
    // currentRow is -1 when nothing is selected; returning then leaves the operators and editors
    // as they were.
    const int row = ListBoxAvailableQuestions->currentRow();
    if (row < 0)
        return;
    vl::ClientDataSet* questions = m_data.cdsTableQuestionnaireANALYSE;
    // The list row is used as the record position in the copy, and the type read below is taken
    // from the copy's current record after this call.
    showCopyRecord(questions, row);
    // All three editors are hidden first, so at most one is visible afterwards, and none for a
    // type other than C, D or N.
    EditValue->hide();
    RzNumericEditValue->hide();
    DateTimePickerValue->hide();
    ComboBoxOperators->clear();
    // With no copy, or an inactive one, the type is empty, so no operators and no editor are
    // offered and Add refuses the question.
    const QString type = questions != nullptr && questions->isActive()
                             ? m_data.cdsTableQuestionnaireANALYSEQuestionType->asString()
                             : QString();
    // Only the first letter counts, so a type stored as "Character" gives "C".
    questionType = type.left(1);
    if (questionType == QLatin1String("C")) {
        // Indexes into kOperatorCaptions: equals, does not equal, contains and is contained
        // within, the only comparisons CompareRuleText handles.
        for (int i : {0, 1, 6, 7})
            ComboBoxOperators->addItem(QLatin1String(kOperatorCaptions[i]));
        EditValue->show();
    } else if (questionType == QLatin1String("D")) {
        // Dates and numbers get the first six captions: equality and the four orderings, with no
        // containment.
        for (int i = 0; i < 6; ++i)
            ComboBoxOperators->addItem(QLatin1String(kOperatorCaptions[i]));
        DateTimePickerValue->setDate(QDate::currentDate());
        DateTimePickerValue->show();
    } else if (questionType == QLatin1String("N")) {
        for (int i = 0; i < 6; ++i)
            ComboBoxOperators->addItem(QLatin1String(kOperatorCaptions[i]));
        RzNumericEditValue->show();
    }
    // Selecting the first operator means currentText() already names an operator when Add is
    // clicked.
    if (ComboBoxOperators->count() > 0)
        ComboBoxOperators->setCurrentIndex(0);
}

// Finds the caption's position in kOperatorCaptions and returns the code at the same position, so
// "is greater than or equals" gives "+". An unknown or empty caption gives an empty code.
QString TformVLanalyse::OperatorCode(const QString& caption)
{
    for (std::size_t i = 0; i < std::size(kOperatorCaptions); ++i)
        if (caption == QLatin1String(kOperatorCaptions[i]))
            return QLatin1String(kOperatorCodes[i]);
    return QString();
}

void TformVLanalyse::RzToolbarButtonAddClick()
{
    QListWidgetItem* selected = ListBoxAvailableQuestions->currentItem();
    if (selected == nullptr) {
        ShowError(QStringLiteral("Please select a Question!"));
        ListBoxAvailableQuestions->setFocus();
        return;
    }
    // A rule needs a type the rule matching knows; anything else would make half a rule.
    if (questionType != QLatin1String("C") && questionType != QLatin1String("D") &&
        questionType != QLatin1String("N")) {
        ShowError(QStringLiteral("Please select a Question of type Character, Date or Numeric!"));
        ListBoxAvailableQuestions->setFocus();
        return;
    }
    if (questionType == QLatin1String("C") && EditValue->text().isEmpty()) {
        ShowError(QStringLiteral("Please enter a value!"));
        EditValue->setFocus();
        return;
    }
    // A partial or impossible date makes no rule; a made-up date would filter without a word.
    if (questionType == QLatin1String("D") && !DateTimePickerValue->date().isValid()) {
        ShowError(InvalidDateMessage(DateTimePickerValue->text()));
        DateTimePickerValue->setFocus();
        DateTimePickerValue->selectAll();
        return;
    }
    // Nor does a number that is not whole: it would let every answer through.
    if (questionType == QLatin1String("N") && !RzNumericEditValue->value()) {
        refuseNumber(RzNumericEditValue);
        return;
    }
    const QString questionId = selected->text();
    const QString caption = ComboBoxOperators->currentText();
    // A text rule reads as, for example, [Q7] equals "yes"; dates and numbers are added without
    // quotes.
    QString line = QLatin1Char('[') + questionId + QStringLiteral("] ") + caption + QLatin1Char(' ');
    QString value;
    if (questionType == QLatin1String("C")) {
        value = EditValue->text();
        line += QLatin1Char('"') + value + QLatin1Char('"');
    } else if (questionType == QLatin1String("D")) {
        value = DateText(DateTimePickerValue->date());
        line += value;
    } else {
        // The rule keeps the number as plain digits, whatever grouping or brackets the edit shows.
        value = QString::number(*RzNumericEditValue->value());
        line += RzNumericEditValue->text();
    }
    // The four lists grow in step with the list box; AnalyseRequest pairs them by index, so they
    // must always have the same length.
    ruleTypes << questionType;
    ruleQuestionIds << questionId;
    ruleOperatorCodes << OperatorCode(caption);
    ruleValues << value;
    ListBoxRestrictedRules->addItem(line);
    UpdateAndOr();
}

// Shared refusal for numeric edits: the text is selected so that the next keystroke replaces it.
void TformVLanalyse::refuseNumber(TNumericEdit* edit)
{
    ShowError(QStringLiteral("This is not a valid number!"));
    edit->setFocus();
    edit->selectAll();
}

// Returns true only when the grouping-level edit holds a number; otherwise it opens the
// grouping-level page before refusing, so the message points at a visible field.
bool TformVLanalyse::groupingLevelReady()
{
    if (RzNumericEditGroupingLevel->value())
        return true;
    PageControlAnalyse->setCurrentIndex(GroupingLevelPage);
    refuseNumber(RzNumericEditGroupingLevel);
    return false;
}

void TformVLanalyse::RzToolbarButtonDeleteClick()
{
    const int i = ListBoxRestrictedRules->currentRow();
    if (i < 0 || i >= ListBoxRestrictedRules->count())
        return;
    // takeItem hands the item over without deleting it, so it is deleted here.
    delete ListBoxRestrictedRules->takeItem(i);
    // The same index is removed from every list so that the rows and the rule data stay aligned.
    ruleTypes.removeAt(i);
    ruleQuestionIds.removeAt(i);
    ruleOperatorCodes.removeAt(i);
    ruleValues.removeAt(i);
    const int count = ListBoxRestrictedRules->count();
    // The row that moved into place is selected, or the new last row. For example, with three
    // rules, deleting row 2 leaves two rules and selects row 1; with none left, nothing is
    // selected.
    ListBoxRestrictedRules->setCurrentRow(count == 0 ? -1 : std::min(i, count - 1));
    UpdateAndOr();
}

void TformVLanalyse::RzToolbarButtonClearClick()
{
    // An empty list is left alone without asking the question.
    if (ListBoxRestrictedRules->count() == 0)
        return;
    if (!AskYesNo(QStringLiteral("Do you really want to clear the Restricted Rules list?"),
                  QStringLiteral("Clear the Restricted Rules"), true))
        return;
    ListBoxRestrictedRules->clear();
    ruleTypes.clear();
    ruleQuestionIds.clear();
    ruleOperatorCodes.clear();
    ruleValues.clear();
    UpdateAndOr();
}

void TformVLanalyse::UpdateAndOr()
{
    // With no rules the loop never runs, so front() is never called on an empty list.
    bool several = false;
    for (const QString& id : ruleQuestionIds)
        if (id != ruleQuestionIds.front())
            several = true;
    if (several) {
        // Rules on different questions force AND and put ShapeOR in place of the OR button;
        // otherwise OR comes back, but AND stays checked if it was.
        RzToolbarButtonAND->setChecked(true);
        RzToolbarButtonOR->hide();
        ShapeOR->show();
    } else {
        ShapeOR->hide();
        RzToolbarButtonOR->show();
    }
}
