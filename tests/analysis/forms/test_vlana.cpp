// The analysis dialog: filling from the analysis copies, rules, choices, the output state table,
// the recapture memo, Execute and closing.
#include <gtest/gtest.h>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "platform/gui/numericedit.h"
#include "analysis/forms/VL_vlana.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/dateedit.h"
#include "platform/gui/modal.h"
#include "platform/system/scripteddialogs.h"
#include "platform/system/tempfiles.h"
#include "tests/analysis/analysisfixture.h"
#include "tests/analysis/forms/analysecontrols.h"
#include "tests/frame/support/testcontext.h"
#include "tests/frame/support/testframe.h"

namespace {

// Fixture for the analysis dialog tests. Each test writes questionnaire data through `disk`, then
// opens a fresh dialog and drives it through `ui()`. Members are built in declaration order and
// destroyed in reverse. So `boxes` exists before `seam` takes it, `data` exists before `disk`
// takes it, and `dialog` is destroyed before everything it was built from.
class AnalyseDialogTest : public ::testing::Test
{
protected:
    // Records every message box the dialog raises and how many reports were previewed, and gives
    // the answer for questions. Tests set that answer with answerMessage before the click that
    // asks.
    vl::ScriptedDialogs boxes;
    // Binds `boxes` for the fixture's lifetime, so the messages the dialog shows during a test can
    // be read back from `boxes`.
    vl::ScopedDialogs seam{boxes};
    TdataMain data;
    vltest::TestFrame frame;
    vltest::AnalysisData disk{data};
    // Stays null until open() runs, so ui() and every dialog check need open(), or standard(), to
    // be called first.
    std::unique_ptr<TformVLanalyse> dialog;

    // Builds a new control lookup over the current dialog on each call. Tests call it again after
    // open() rather than keeping an old one.
    vltest::AnalyseControls ui() const { return vltest::AnalyseControls(*dialog); }

    // Three questions of the three types and two sessions.
    void standard()
    {
        // Q1 is numeric, Q2 is character and Q3 is a date with no question text. The tests rely on
        // this order, for example Q1 being the first question shown.
        disk.question("Q1", "N", "How old are you?")
            .question("Q2", "C", "Where do you live?")
            .question("Q3", "D");
        // Session B is written before A. The lists still show A first, so the dialog's order is
        // not the order in which sessions are written.
        vltest::SessionRow b;
        b.id = "B";
        b.questioner = "Bob";
        b.answers = {{1, "Q1", "40"}, {1, "Q2", "Rome"}};
        vltest::SessionRow a;
        a.id = "A";
        a.questioner = "Ann";
        // Only A gets a start date. It is read back on the sessions page as 05/01/2003.
        a.started = QDate(2003, 1, 5);
        a.answers = {{1, "Q1", "30"}, {1, "Q2", "Paris"}, {2, "Q1", "20"}};
        disk.session(b).session(a);
        open();
    }

    // Writes the data before the dialog is constructed, because the dialog fills its lists while
    // it is built. The tests read those lists straight after open(), with no refresh.
    void open()
    {
        disk.write();
        dialog = std::make_unique<TformVLanalyse>(nullptr, vltest::programContext(frame, data));
        // The layout is copied in after construction, so it is not available to the dialog while
        // it is being built.
        dialog->questionnaireLayout = disk.layout;
    }

    // Turns a list into strings, with "+" added to each checked item, so check states can be
    // compared as one list. For example, {"A+", "B"} means A is checked and B is not.
    QStringList texts(QListWidget* list)
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i)
            result << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "");
        return result;
    }

    // The text of each recorded message box, in the order they were shown.
    QStringList messageTexts()
    {
        QStringList result;
        for (const auto& shown : boxes.messages())
            result << shown.text;
        return result;
    }

    // Selecting a question is what switches the dialog to that question's type, operators and
    // value editor. Setting the current item reproduces a user's click.
    void selectQuestion(const QString& id)
    {
        const auto found =
            ui().ListBoxAvailableQuestions->findItems(id, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // An exact, case-sensitive match must find one item. On failure this ASSERT only leaves
        // the helper, and the calling test carries on.
        ASSERT_EQ(found.size(), 1);
        ui().ListBoxAvailableQuestions->setCurrentItem(found.front());
    }

    void addRule(const QString& question, const QString& op, const QString& value)
    {
        selectQuestion(question);
        ui().ComboBoxOperators->setCurrentText(op);
        // Reads the type the dialog set on selection, so the value goes into the editor the dialog
        // made visible for it. C uses the text box, N the numeric edit, and anything else the date
        // picker parsed as dd/MM/yyyy.
        if (dialog->questionType == "C")
            ui().EditValue->setText(value);
        else if (dialog->questionType == "N")
            ui().RzNumericEditValue->setText(value);
        else
            ui().DateTimePickerValue->setDate(QDate::fromString(value, "dd/MM/yyyy"));
        // Adds the rule through the button, as a user would. A refused value shows a message and
        // leaves all rule lists unchanged.
        ui().RzToolbarButtonAdd->click();
    }

    // The dialog as the user meets it, shown and active, so that Tab moves the focus.
    void showActive()
    {
        dialog->show();
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog.get());
        // If the window never becomes active, this ASSERT stops only the helper. Focus and Tab
        // checks in the calling test would then fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Tab from one control into the next: the box entered has the focus and its text selected.
    static void tabInto(QWidget* from, QLineEdit* box)
    {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Tab);
        ASSERT_TRUE(box->hasFocus());
        // The whole text being selected means typed keys replace it. For example, "0" shown and
        // "-1" typed gives "-1", not "0-1".
        EXPECT_EQ(box->selectedText(), box->text());
    }

    // The visible rule list and the four rule vectors must grow and shrink together. Index i in
    // each of them describes the same rule.
    void expectParallelLists(int size)
    {
        EXPECT_EQ(ui().ListBoxRestrictedRules->count(), size);
        EXPECT_EQ(dialog->ruleTypes.size(), size);
        EXPECT_EQ(dialog->ruleQuestionIds.size(), size);
        EXPECT_EQ(dialog->ruleOperatorCodes.size(), size);
        EXPECT_EQ(dialog->ruleValues.size(), size);
    }
};

TEST_F(AnalyseDialogTest, FillsItsListsFromTheCopiesAllChecked)
{
    standard();
    EXPECT_EQ(dialog->objectName(), "formVLanalyse");
    EXPECT_EQ(texts(ui().CheckListBoxSessions), (QStringList{"A+", "B+"}));
    EXPECT_EQ(texts(ui().CheckListBoxQuestions), (QStringList{"Q1+", "Q2+", "Q3+"}));
    EXPECT_EQ(texts(ui().ListBoxAvailableQuestions), (QStringList{"Q1", "Q2", "Q3"}));
    EXPECT_TRUE(ui().CheckBoxTieConditions->isEnabled());
    // The page control has seven pages. A freshly built dialog opens on the sessions page.
    EXPECT_EQ(ui().PageControlAnalyse->count(), 7);
    EXPECT_EQ(ui().PageControlAnalyse->currentIndex(), TformVLanalyse::SessionsPage);
    // The first session, question and rule question are shown.
    EXPECT_EQ(ui().DBEditQuestioner->text(), "Ann");
    // standard() sets no location for A, so this text is what `disk` writes for a session by
    // default.
    EXPECT_EQ(ui().DBEditLocation->text(), "Loc A");
    EXPECT_EQ(ui().DBEditDateStarted->text(), "05/01/2003");
    EXPECT_EQ(ui().dbmemoQuestion->toPlainText(), "How old are you?");
    // The first question, Q1, is current at start, so its numeric type is already set before any
    // selection.
    EXPECT_EQ(dialog->questionType, "N");
    EXPECT_TRUE(ui().DBEditQuestioner->isReadOnly());

    // Moving the current row refreshes the read-only session fields. Row 1 is B, because the list
    // is in the order A, B.
    ui().CheckListBoxSessions->setCurrentRow(1);
    EXPECT_EQ(ui().DBEditQuestioner->text(), "Bob");
    ui().CheckListBoxQuestions->setCurrentRow(1);
    EXPECT_EQ(ui().dbmemoQuestion->toPlainText(), "Where do you live?");

    // The select-none and select-all buttons change only the check marks. The item order and texts
    // stay the same.
    ui().RzToolbarButtonSessionsSelectNone->click();
    EXPECT_EQ(texts(ui().CheckListBoxSessions), (QStringList{"A", "B"}));
    ui().RzToolbarButtonSessionsSelectAll->click();
    EXPECT_EQ(texts(ui().CheckListBoxSessions), (QStringList{"A+", "B+"}));
    ui().RzToolbarButtonQuestionsSelectNone->click();
    EXPECT_EQ(texts(ui().CheckListBoxQuestions), (QStringList{"Q1", "Q2", "Q3"}));
    ui().RzToolbarButtonQuestionsSelectAll->click();
    EXPECT_EQ(texts(ui().CheckListBoxQuestions), (QStringList{"Q1+", "Q2+", "Q3+"}));
}

TEST_F(AnalyseDialogTest, StartsWithTheDefaults)
{
    standard();
    // Method 1 corresponds to the first grouping button, the session-question-sum one, which is
    // checked below. The grouping test maps button index i to method i + 1.
    EXPECT_EQ(dialog->groupingMethod, 1);
    EXPECT_EQ(dialog->sortOrder, 0);
    EXPECT_TRUE(ui().RzToolbarButtonAND->isChecked());
    EXPECT_FALSE(ui().CheckBoxIncludeBlanks->isChecked());
    EXPECT_FALSE(ui().CheckBoxTieConditions->isChecked());
    EXPECT_EQ(ui().ComboBoxGroupingLevel->currentText(), "is greater than or equals");
    EXPECT_EQ(ui().RzNumericEditGroupingLevel->text(), "0");
    EXPECT_TRUE(ui().RzToolbarButtonGroupingSessionQuestionSum->isChecked());
    EXPECT_EQ(dialog->RadioGroupOrderIndex(), 0);
    EXPECT_EQ(ui().ComboBoxOutputDestination->currentIndex(), 0);
    // Seven destinations, each with a row of expected states in the Destinations instantiation.
    EXPECT_EQ(ui().ComboBoxOutputDestination->count(), 7);
    EXPECT_EQ(ui().ComboBoxBreak->currentIndex(), 0);
    EXPECT_EQ(ui().EditGroupingSeparator->text(), "-");
    // Both boxes are checked but disabled for destination 0, which matches the first
    // DestinationStates row.
    EXPECT_TRUE(ui().CheckBoxOutputSaveTemporary->isChecked());
    EXPECT_FALSE(ui().CheckBoxOutputSaveTemporary->isEnabled());
    EXPECT_TRUE(ui().CheckBoxStartApplication->isChecked());
    EXPECT_FALSE(ui().CheckBoxStartApplication->isEnabled());
    EXPECT_EQ(ui().CheckBoxTieConditions->toolTip(), "Tie dependencies between conditions");
    EXPECT_EQ(ui().CheckBoxTieConditions->statusTip(),
              "Tie dependencies between conditions using the Grouping Level for a linking pin");
    EXPECT_EQ(ui().CheckBoxOutputShowExtendedInformation->statusTip(),
              "Extended information on Session and Question");
}

TEST_F(AnalyseDialogTest, OneQuestionDisablesTieConditions)
{
    disk.question("Q1", "C");
    disk.session("A", {});
    open();
    // With a single question there is nothing to tie, so the box is disabled. With the three
    // questions of standard() it is enabled.
    EXPECT_FALSE(ui().CheckBoxTieConditions->isEnabled());
}

TEST_F(AnalyseDialogTest, EmptyQuestionnaireOpensWithTheRuleControlsDisabled)
{
    disk.session("A", {});
    open();
    EXPECT_EQ(ui().ListBoxAvailableQuestions->count(), 0);
    EXPECT_FALSE(ui().RzToolbarButtonAdd->isEnabled());
    EXPECT_FALSE(ui().ComboBoxOperators->isEnabled());
    EXPECT_FALSE(ui().CheckBoxTieConditions->isEnabled());
    // Calls the slot directly because the button is disabled. Even called this way it refuses,
    // shows the message and adds no rule.
    dialog->RzToolbarButtonAddClick();
    EXPECT_EQ(messageTexts(), QStringList{"Please select a Question!"});
    expectParallelLists(0);
}

TEST_F(AnalyseDialogTest, SelectingAQuestionOffersTheOperatorsAndEditorOfItsType)
{
    standard();
    struct Case
    {
        const char* question;
        QStringList operators;
        QWidget* editor;
    };
    const QStringList six{"equals",
                          "does not equal",
                          "is greater than",
                          "is smaller than",
                          "is greater than or equals",
                          "is smaller than or equals"};
    // The cases are ordered Q2, Q3, Q1 so that each step changes the type. Every editor's
    // visibility is then checked after a real switch.
    const Case cases[] = {
        {"Q2", {"equals", "does not equal", "contains", "is contained within"}, ui().EditValue},
        {"Q3", six, ui().DateTimePickerValue},
        {"Q1", six, ui().RzNumericEditValue},
    };
    for (const Case& c : cases) {
        selectQuestion(c.question);
        QStringList operators;
        for (int i = 0; i < ui().ComboBoxOperators->count(); ++i)
            operators << ui().ComboBoxOperators->itemText(i);
        EXPECT_EQ(operators, c.operators) << c.question;
        // Each selection resets the operator to the first entry, "equals" for every known type.
        EXPECT_EQ(ui().ComboBoxOperators->currentIndex(), 0);
        // Exactly one of the three editors is visible: the one for the selected question's type.
        for (QWidget* editor : std::initializer_list<QWidget*>{ui().EditValue, ui().DateTimePickerValue,
                                                               ui().RzNumericEditValue})
            EXPECT_EQ(editor->isHidden(), editor != c.editor)
                << c.question << " " << editor->objectName().toStdString();
    }
    selectQuestion("Q3");
    // A date question offers today's date until the user types another.
    EXPECT_EQ(ui().DateTimePickerValue->date(), QDate::currentDate());
}

TEST_F(AnalyseDialogTest, AddsRulesOfEachType)
{
    standard();
    // An empty character value is refused with a message, and no rule list grows.
    addRule("Q2", "contains", "");
    EXPECT_EQ(messageTexts(), QStringList{"Please enter a value!"});
    expectParallelLists(0);

    addRule("Q2", "contains", "Ab c");
    addRule("Q3", "is smaller than", "05/01/2003");
    addRule("Q1", "is smaller than or equals", "10");
    expectParallelLists(3);
    // Character values are shown quoted, while dates and numbers are shown bare. The codes follow
    // the OperatorCodes table: "contains" gives $, "is smaller than" gives <, and "is smaller than
    // or equals" gives -.
    EXPECT_EQ(texts(ui().ListBoxRestrictedRules),
              (QStringList{"[Q2] contains \"Ab c\"", "[Q3] is smaller than 05/01/2003",
                           "[Q1] is smaller than or equals 10"}));
    EXPECT_EQ(dialog->ruleTypes, (QStringList{"C", "D", "N"}));
    EXPECT_EQ(dialog->ruleQuestionIds, (QStringList{"Q2", "Q3", "Q1"}));
    EXPECT_EQ(dialog->ruleOperatorCodes, (QStringList{"$", "<", "-"}));
    EXPECT_EQ(dialog->ruleValues, (QStringList{"Ab c", "05/01/2003", "10"}));
}

// The date of a rule as a person types it, key by key over what the editor shows: the rule holds
// that date, as dd/mm/yyyy.
TEST_F(AnalyseDialogTest, ADateRuleTypedWithSlashesHoldsTheDateTyped)
{
    standard();
    const std::pair<const char*, const char*> ways[] = {
        {"05/03/1990", "05/03/1990"}, {"5/3/1990", "05/03/1990"}, {"05031990", "05/03/1990"}};
    selectQuestion("Q3");
    QStringList lines;
    for (const auto& [keys, stored] : ways) {
        // Ctrl+A selects the picker's current text, so the typed keys replace it instead of being
        // appended.
        QTest::keyClick(ui().DateTimePickerValue, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ui().DateTimePickerValue, QString::fromLatin1(keys));
        ui().RzToolbarButtonAdd->click();
        EXPECT_EQ(dialog->ruleValues.last(), QString::fromLatin1(stored)) << keys;
        // The operator stays "equals" because selectQuestion reset it and nothing changed it
        // afterwards.
        lines << "[Q3] equals " + QString::fromLatin1(stored);
    }
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(texts(ui().ListBoxRestrictedRules), lines);
    EXPECT_EQ(dialog->ruleTypes, QStringList(3, "D"));
}

// An impossible or half-typed date adds no rule: the message names it and the date has the focus.
TEST_F(AnalyseDialogTest, AnImpossibleOrPartialDateAddsNoRule)
{
    standard();
    selectQuestion("Q3");
    // An impossible day, a missing year and a two-digit year are each refused.
    for (const char* keys : {"31/02/1990", "5/3/", "05/03/19"}) {
        QTest::keyClick(ui().DateTimePickerValue, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ui().DateTimePickerValue, QString::fromLatin1(keys));
        ui().RzToolbarButtonAdd->click();
        // The message quotes the keys exactly as typed. Focus goes back to the picker so the user
        // can retype.
        EXPECT_EQ(messageTexts().last(), "'" + QString::fromLatin1(keys) +
                                             "' is not a valid date\nPlease type the date as dd/mm/yyyy.");
        EXPECT_EQ(dialog->focusWidget(), ui().DateTimePickerValue) << keys;
    }
    EXPECT_EQ(messageTexts().size(), 3);
    expectParallelLists(0);
}

// A date rule typed with dashes or dots, or the year first, holds that date; a refused one is
// quoted as typed.
TEST_F(AnalyseDialogTest, ADateRuleTypedWithDashesOrDotsHoldsTheDateTyped)
{
    standard();
    selectQuestion("Q3");
    // Dashes, dots and year-first order all resolve to the same date and are stored in the
    // dd/mm/yyyy form.
    for (const char* keys : {"1990-03-05", "5.3.1990", "05-03-1990", "1990.3.5"}) {
        QTest::keyClick(ui().DateTimePickerValue, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ui().DateTimePickerValue, QString::fromLatin1(keys));
        ui().RzToolbarButtonAdd->click();
    }
    EXPECT_TRUE(messageTexts().isEmpty());
    expectParallelLists(4);
    EXPECT_EQ(dialog->ruleValues, QStringList(4, "05/03/1990"));
    QTest::keyClick(ui().DateTimePickerValue, Qt::Key_A, Qt::ControlModifier);
    // A two-digit year is refused with dots as it is with slashes, and no rule is added.
    QTest::keyClicks(ui().DateTimePickerValue, QStringLiteral("5.3.19"));
    ui().RzToolbarButtonAdd->click();
    EXPECT_EQ(messageTexts(),
              QStringList{"'5.3.19' is not a valid date\nPlease type the date as dd/mm/yyyy."});
    expectParallelLists(4);
}

// The rule's number box, entered by Tab, has its number selected, so the number typed replaces
// it, a minus sign included; a number with a fraction adds no rule.
TEST_F(AnalyseDialogTest, ANumberTypedIntoTheRuleValueReplacesTheNumberShown)
{
    standard();
    showActive();
    // The restrictions page must be current so that Tab moves between its controls.
    ui().PageControlAnalyse->setCurrentIndex(TformVLanalyse::RestrictionsPage);
    selectQuestion("Q1");
    // "1,000" is typed with a comma but stored as 1000. The minus sign is kept because the whole
    // number was selected when typing began.
    const std::pair<const char*, const char*> ways[] = {{"34", "34"}, {"-5", "-5"}, {"1,000", "1000"}};
    QStringList values;
    for (const auto& [keys, stored] : ways) {
        tabInto(ui().ComboBoxOperators, ui().RzNumericEditValue);
        QTest::keyClicks(ui().RzNumericEditValue, QString::fromLatin1(keys));
        // The edit keeps the keys as typed while it has focus and does not reformat them yet.
        EXPECT_EQ(ui().RzNumericEditValue->text(), QString::fromLatin1(keys));
        ui().RzToolbarButtonAdd->click();
        values << QString::fromLatin1(stored);
    }
    expectParallelLists(3);
    EXPECT_EQ(dialog->ruleValues, values);
    // A fraction and a misplaced minus are refused. Focus returns to the edit with its text
    // selected, so the next keys replace it.
    for (const char* keys : {"27.5", "0-5"}) {
        tabInto(ui().ComboBoxOperators, ui().RzNumericEditValue);
        QTest::keyClicks(ui().RzNumericEditValue, QString::fromLatin1(keys));
        ui().RzToolbarButtonAdd->click();
        EXPECT_EQ(dialog->focusWidget(), ui().RzNumericEditValue) << keys;
        EXPECT_EQ(ui().RzNumericEditValue->selectedText(), QString::fromLatin1(keys));
    }
    EXPECT_EQ(messageTexts(), QStringList(2, "This is not a valid number!"));
    expectParallelLists(3);

    // The analysis is built from the dialog's request. MatchRule's first argument picks the rule
    // by position: rule 1 holds -5 and rule 2 holds 1000.
    const TVLAnalyse analysis(dialog->AnalyseRequest(), data);
    EXPECT_TRUE(analysis.MatchRule(1, "Q1", "-5"));
    EXPECT_FALSE(analysis.MatchRule(1, "Q1", "5"));
    EXPECT_TRUE(analysis.MatchRule(2, "Q1", "1000"));
}

// The grouping level the same: typed over the 0 shown, and a fraction refused at Execute on its
// page, with nothing run.
TEST_F(AnalyseDialogTest, AGroupingLevelTypedReplacesTheNumberShownAndAFractionIsRefused)
{
    standard();
    showActive();
    ui().PageControlAnalyse->setCurrentIndex(TformVLanalyse::GroupingLevelPage);
    tabInto(ui().ComboBoxGroupingLevel, ui().RzNumericEditGroupingLevel);
    // Read straight from the edit without leaving it, so -1 is picked up before editing finishes.
    QTest::keyClicks(ui().RzNumericEditGroupingLevel, QStringLiteral("-1"));
    EXPECT_EQ(dialog->AnalyseRequest().groupingLevelValue, -1.0);

    tabInto(ui().ComboBoxGroupingLevel, ui().RzNumericEditGroupingLevel);
    QTest::keyClicks(ui().RzNumericEditGroupingLevel, QStringLiteral("2.5"));
    ui().PageControlAnalyse->setCurrentIndex(TformVLanalyse::OutputPage);
    // Execute checks the grouping level even from the output page. A fraction sends the user back
    // to the grouping level page with the number selected, and no report is run.
    ui().RzBitBtnExecute->click();
    EXPECT_EQ(messageTexts(), QStringList{"This is not a valid number!"});
    EXPECT_EQ(ui().PageControlAnalyse->currentIndex(), TformVLanalyse::GroupingLevelPage);
    EXPECT_EQ(dialog->focusWidget(), ui().RzNumericEditGroupingLevel);
    EXPECT_EQ(ui().RzNumericEditGroupingLevel->selectedText(), "2.5");
    EXPECT_EQ(boxes.previewedReports(), 0);

    // The refused "2.5" is still selected, so typing "2" replaces it. Execute then runs with no
    // new message and one preview.
    QTest::keyClicks(ui().RzNumericEditGroupingLevel, QStringLiteral("2"));
    EXPECT_EQ(dialog->AnalyseRequest().groupingLevelValue, 2.0);
    ui().RzBitBtnExecute->click();
    EXPECT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(boxes.previewedReports(), 1);
}

TEST_F(AnalyseDialogTest, NumericRuleStoresPlainDecimalTextWhateverTheEditShows)
{
    standard();
    // The value is set before the question is selected, and it survives the selection. Rule 0 is
    // therefore 1000.
    ui().RzNumericEditValue->setValue(1000);
    EXPECT_EQ(ui().RzNumericEditValue->text(), "1,000");
    selectQuestion("Q1");
    ui().RzToolbarButtonAdd->click();
    ui().RzNumericEditValue->setValue(-5);
    // Negative numbers are shown in parentheses.
    EXPECT_EQ(ui().RzNumericEditValue->text(), "(5)");
    ui().RzToolbarButtonAdd->click();
    // The rule list shows the edit's display text, but the stored value is plain decimal text that
    // the analysis can compare.
    EXPECT_EQ(texts(ui().ListBoxRestrictedRules), (QStringList{"[Q1] equals 1,000", "[Q1] equals (5)"}));
    EXPECT_EQ(dialog->ruleValues, (QStringList{"1000", "-5"}));

    // So the rules filter: the answer 1000 passes "equals 1,000", 999 does not.
    const TVLAnalyse analysis(dialog->AnalyseRequest(), data);
    EXPECT_TRUE(analysis.MatchRule(0, "Q1", "1000"));
    EXPECT_FALSE(analysis.MatchRule(0, "Q1", "999"));
    EXPECT_TRUE(analysis.MatchRule(1, "Q1", "-5"));
}

TEST_F(AnalyseDialogTest, AddRefusesAQuestionWithoutAKnownType)
{
    disk.question("Q1", "C").question("Q9", "X");
    disk.session("A", {});
    open();
    selectQuestion("Q9");
    // A type outside C, N and D offers no operators, and Add refuses it with a message naming the
    // three types.
    EXPECT_EQ(ui().ComboBoxOperators->count(), 0);
    ui().RzToolbarButtonAdd->click();
    EXPECT_EQ(messageTexts(), QStringList{"Please select a Question of type Character, Date or Numeric!"});
    expectParallelLists(0);
}

TEST_F(AnalyseDialogTest, RulesOnSeveralQuestionsForceAnd)
{
    standard();
    ui().RzToolbarButtonOR->click();
    EXPECT_TRUE(ui().RzToolbarButtonOR->isChecked());
    // Two rules on the same question leave OR available and checked.
    addRule("Q1", "equals", "1");
    addRule("Q1", "equals", "2");
    EXPECT_FALSE(ui().RzToolbarButtonOR->isHidden());
    EXPECT_TRUE(ui().RzToolbarButtonOR->isChecked());
    // A rule on a second question hides the OR button, shows ShapeOR with its tooltip in its
    // place, and forces AND.
    addRule("Q2", "equals", "x");
    EXPECT_TRUE(ui().RzToolbarButtonOR->isHidden());
    EXPECT_FALSE(ui().ShapeOR->isHidden());
    EXPECT_TRUE(ui().RzToolbarButtonAND->isChecked());
    EXPECT_EQ(ui().ShapeOR->toolTip(), "No OR's available when working with multiple Questions");

    // Deleting the only Q2 rule brings OR back. AND stays checked, because the earlier OR choice
    // is not restored.
    ui().ListBoxRestrictedRules->setCurrentRow(2);
    ui().RzToolbarButtonDelete->click();
    EXPECT_FALSE(ui().RzToolbarButtonOR->isHidden());
    EXPECT_TRUE(ui().ShapeOR->isHidden());
    EXPECT_TRUE(ui().RzToolbarButtonAND->isChecked());
}

TEST_F(AnalyseDialogTest, DeleteSelectsTheRuleThatTakesThePlace)
{
    standard();
    for (const char* value : {"a", "b", "c"})
        addRule("Q2", "equals", value);
    // With no current row, Delete does nothing and all three rules remain.
    ui().ListBoxRestrictedRules->setCurrentRow(-1);
    ui().RzToolbarButtonDelete->click();
    expectParallelLists(3);

    ui().ListBoxRestrictedRules->setCurrentRow(0);
    // After deleting row 0, the rule that moved into row 0 becomes current.
    ui().RzToolbarButtonDelete->click();
    EXPECT_EQ(dialog->ruleValues, (QStringList{"b", "c"}));
    EXPECT_EQ(ui().ListBoxRestrictedRules->currentRow(), 0);
    ui().ListBoxRestrictedRules->setCurrentRow(1);
    // After deleting the last row, the selection moves up to the new last row, here row 0.
    ui().RzToolbarButtonDelete->click();
    EXPECT_EQ(dialog->ruleValues, QStringList{"b"});
    EXPECT_EQ(ui().ListBoxRestrictedRules->currentRow(), 0);
    // Deleting the only remaining rule empties the lists and leaves no current row, -1.
    ui().RzToolbarButtonDelete->click();
    expectParallelLists(0);
    EXPECT_EQ(ui().ListBoxRestrictedRules->currentRow(), -1);
}

TEST_F(AnalyseDialogTest, ClearAsksFirst)
{
    standard();
    // With no rules, Clear asks nothing.
    ui().RzToolbarButtonClear->click();
    EXPECT_TRUE(boxes.messages().empty());
    addRule("Q2", "equals", "a");
    addRule("Q1", "equals", "3");
    boxes.answerMessage(vl::No);
    ui().RzToolbarButtonClear->click();
    // Answering No keeps both rules. The question defaults to Yes.
    expectParallelLists(2);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].caption, "Clear the Restricted Rules");
    EXPECT_EQ(boxes.messages()[0].text, "Do you really want to clear the Restricted Rules list?");
    EXPECT_EQ(boxes.messages()[0].defaultButton, vl::Yes);
    boxes.answerMessage(vl::Yes);
    ui().RzToolbarButtonClear->click();
    expectParallelLists(0);
    // Clearing rules on two questions brings the hidden OR button back.
    EXPECT_FALSE(ui().RzToolbarButtonOR->isHidden());
}

TEST_F(AnalyseDialogTest, GroupingButtonsChooseTheMethodAndItsPicture)
{
    standard();
    QToolButton* const buttons[] = {
        ui().RzToolbarButtonGroupingSessionQuestionSum,   ui().RzToolbarButtonGroupingSessionQuestion,
        ui().RzToolbarButtonGroupingQuestionSum,          ui().RzToolbarButtonGroupingQuestionCount,
        ui().RzToolbarButtonGroupingSessionGroupingLevel, ui().RzToolbarButtonGroupingGroupingLevel};
    QLabel* const images[] = {ui().imageGroupingSessionQuestionSum,   ui().imageGroupingSessionQuestion,
                              ui().imageGroupingQuestionSum,          ui().imageGroupingCount,
                              ui().imageGroupingSessionGroupingLevel, ui().imageGroupingGroupingLevel};
    // Visiting methods in a mixed order checks every switch. Button and picture i belong to method
    // i + 1, and exactly one of each is checked and visible.
    for (int method : {4, 6, 2, 5, 3, 1}) {
        buttons[method - 1]->click();
        EXPECT_EQ(dialog->groupingMethod, method);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(buttons[i]->isChecked(), i == method - 1);
            EXPECT_EQ(images[i]->isHidden(), i != method - 1);
        }
    }
    EXPECT_EQ(ui().RzToolbarButtonGroupingQuestionCount->text(), "Count Answers [Summarized]");
    EXPECT_EQ(ui().RzToolbarButtonGroupingQuestionCount->toolTip(), "Questions are counted, cross Session");
}

TEST_F(AnalyseDialogTest, OrderRadioChoosesTheOrder)
{
    standard();
    // The order radio buttons are found by name, and the number in the name is the sortOrder
    // chosen, here 3. The request carries the same value.
    auto* third = dialog->findChild<QRadioButton*>("RadioGroupOrderItem3");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->text(), "Session ID >>> Question >>> Answer");
    third->click();
    EXPECT_EQ(dialog->sortOrder, 3);
    EXPECT_EQ(dialog->AnalyseRequest().sortOrder, 3);
}

// Expected control states after choosing one output destination. `destination` is the combo index,
// and `breakEnabled` covers both the break combo and the separator box.
struct DestinationStates
{
    int destination;
    bool extendedEnabled;
    bool temporaryEnabled;
    bool startChecked;
    bool startEnabled;
    bool fontEnabled;
    bool breakEnabled;
};

class DestinationTest : public AnalyseDialogTest, public ::testing::WithParamInterface<DestinationStates>
{
};

TEST_P(DestinationTest, SetsTheOutputOptions)
{
    // The rows come from the Destinations instantiation, one test per destination.
    const DestinationStates& s = GetParam();
    standard();
    // Start from states that every destination changes.
    ui().CheckBoxOutputShowExtendedInformation->setChecked(true);
    ui().CheckBoxOutputSaveTemporary->setChecked(false);
    ui().CheckBoxOutputUseDefaultFont->setChecked(true);
    ui().ComboBoxBreak->setCurrentIndex(2);
    ui().ComboBoxOutputDestination->setCurrentIndex(s.destination);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices. The test
    // emits it so that the dialog's destination handler runs.
    Q_EMIT ui().ComboBoxOutputDestination->activated(s.destination);
    // Whatever the destination, extended information ends unchecked, save-temporary checked and
    // default font unchecked.
    EXPECT_FALSE(ui().CheckBoxOutputShowExtendedInformation->isChecked());
    EXPECT_EQ(ui().CheckBoxOutputShowExtendedInformation->isEnabled(), s.extendedEnabled);
    EXPECT_TRUE(ui().CheckBoxOutputSaveTemporary->isChecked());
    EXPECT_EQ(ui().CheckBoxOutputSaveTemporary->isEnabled(), s.temporaryEnabled);
    EXPECT_EQ(ui().CheckBoxStartApplication->isChecked(), s.startChecked);
    EXPECT_EQ(ui().CheckBoxStartApplication->isEnabled(), s.startEnabled);
    EXPECT_FALSE(ui().CheckBoxOutputUseDefaultFont->isChecked());
    EXPECT_EQ(ui().CheckBoxOutputUseDefaultFont->isEnabled(), s.fontEnabled);
    EXPECT_EQ(ui().ComboBoxBreak->isEnabled(), s.breakEnabled);
    EXPECT_EQ(ui().EditGroupingSeparator->isEnabled(), s.breakEnabled);
    // An enabled separator box has a white base. A disabled one gets a fixed darker base colour.
    EXPECT_EQ(ui().EditGroupingSeparator->palette().color(QPalette::Base),
              s.breakEnabled ? QColor(0xff, 0xff, 0xff) : QColor(0x43, 0x4e, 0x54));
    // The break chosen earlier, 2, is kept where the break stays enabled and reset to 0 where it
    // is disabled.
    EXPECT_EQ(ui().ComboBoxBreak->currentIndex(), s.breakEnabled ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Destinations, DestinationTest,
                         ::testing::Values(DestinationStates{0, true, false, true, false, true, true},
                                           DestinationStates{1, true, false, false, false, false, true},
                                           DestinationStates{2, false, true, false, false, false, false},
                                           DestinationStates{3, true, true, true, true, false, true},
                                           DestinationStates{4, true, true, true, true, false, true},
                                           DestinationStates{5, true, true, true, true, false, true},
                                           DestinationStates{6, true, true, true, true, false, true}));

TEST_F(AnalyseDialogTest, ExtendedReportHasNoBreak)
{
    standard();
    ui().ComboBoxBreak->setCurrentIndex(1);
    // On destination 0, checking extended information resets the break to 0 and disables both the
    // break and the separator.
    ui().CheckBoxOutputShowExtendedInformation->click();
    EXPECT_EQ(ui().ComboBoxBreak->currentIndex(), 0);
    EXPECT_FALSE(ui().ComboBoxBreak->isEnabled());
    EXPECT_FALSE(ui().EditGroupingSeparator->isEnabled());
    // Any destination chosen again unchecks the box and gives the break back.
    Q_EMIT ui().ComboBoxOutputDestination->activated(0);
    EXPECT_FALSE(ui().CheckBoxOutputShowExtendedInformation->isChecked());
    EXPECT_TRUE(ui().ComboBoxBreak->isEnabled());
    // On another destination the box leaves the break alone.
    ui().ComboBoxOutputDestination->setCurrentIndex(4);
    Q_EMIT ui().ComboBoxOutputDestination->activated(4);
    ui().ComboBoxBreak->setCurrentIndex(3);
    ui().CheckBoxOutputShowExtendedInformation->click();
    EXPECT_EQ(ui().ComboBoxBreak->currentIndex(), 3);
    EXPECT_TRUE(ui().ComboBoxBreak->isEnabled());
}

TEST_F(AnalyseDialogTest, SeparatorFollowsTheBreak)
{
    standard();
    ui().ComboBoxBreak->setCurrentIndex(2);
    // Index 2 enables the separator and index 0 disables it. The activated signal is emitted by
    // hand, as for the destination combo.
    Q_EMIT ui().ComboBoxBreak->activated(2);
    EXPECT_TRUE(ui().EditGroupingSeparator->isEnabled());
    ui().ComboBoxBreak->setCurrentIndex(0);
    Q_EMIT ui().ComboBoxBreak->activated(0);
    EXPECT_FALSE(ui().EditGroupingSeparator->isEnabled());
    EXPECT_EQ(ui().EditGroupingSeparator->palette().color(QPalette::Base), QColor(0x43, 0x4e, 0x54));
}

TEST_F(AnalyseDialogTest, RecaptureMemoSumsUpTheSettings)
{
    standard();
    // Entering the output page rebuilds the summary memo, one bracketed section per page followed
    // by its items.
    ui().PageControlAnalyse->setCurrentIndex(TformVLanalyse::OutputPage);
    EXPECT_EQ(ui().MemoRecapture->toPlainText(),
              "[Sessions]\n- A\n- B\n\n"
              "[Questions]\n- Q1\n- Q2\n- Q3\n\n"
              "[Restrictions]\n- Do NOT include Blanks\n\n"
              "[Grouping Level]\n- 'Grouping Level' is greater than or equals '0'\n\n"
              "[Grouping]\n- Group by Session and then by Question [Summarized]\n\n"
              "[Order]\n- No further sorting after grouping\n");
    // Entering the page also sets the break from the grouping method. The default method 1 gives
    // break 1.
    EXPECT_EQ(ui().ComboBoxBreak->currentIndex(), 1);
    EXPECT_TRUE(ui().EditGroupingSeparator->isEnabled());

    ui().PageControlAnalyse->setCurrentIndex(TformVLanalyse::RestrictionsPage);
    // After unchecking A, adding a rule, including blanks, choosing method 4 and order 7, the memo
    // lists only B and the new settings. Method 4 gives break 0 with the separator disabled.
    ui().CheckListBoxSessions->item(0)->setCheckState(Qt::Unchecked);
    addRule("Q2", "equals", "x");
    ui().CheckBoxIncludeBlanks->setChecked(true);
    ui().RzToolbarButtonGroupingQuestionCount->click();
    dialog->findChild<QRadioButton*>("RadioGroupOrderItem7")->click();
    ui().PageControlAnalyse->setCurrentIndex(TformVLanalyse::OutputPage);
    EXPECT_EQ(ui().MemoRecapture->toPlainText(),
              "[Sessions]\n- B\n\n"
              "[Questions]\n- Q1\n- Q2\n- Q3\n\n"
              "[Restrictions]\n- [Q2] equals \"x\"\n- DO include Blanks\n\n"
              "[Grouping Level]\n- 'Grouping Level' is greater than or equals '0'\n\n"
              "[Grouping]\n- Group by Counting Answers [Summarized]\n\n"
              "[Order]\n- Grouping Level >>> Question ID\n");
    EXPECT_EQ(ui().ComboBoxBreak->currentIndex(), 0);
    EXPECT_FALSE(ui().EditGroupingSeparator->isEnabled());

    ui().PageControlAnalyse->setCurrentIndex(TformVLanalyse::GroupingPage);
    // Method 6 gives break 2 on the next entry, with the separator enabled again.
    ui().RzToolbarButtonGroupingGroupingLevel->click();
    ui().PageControlAnalyse->setCurrentIndex(TformVLanalyse::OutputPage);
    EXPECT_EQ(ui().ComboBoxBreak->currentIndex(), 2);
    EXPECT_TRUE(ui().EditGroupingSeparator->isEnabled());
}

TEST_F(AnalyseDialogTest, RecaptureKeepsTheBreakWhileTheBreakIsDisabled)
{
    standard();
    ui().ComboBoxOutputDestination->setCurrentIndex(2);
    // Destination 2 disables the break. On entering the output page the break then stays at 0,
    // even though method 6 would otherwise set it to 2.
    Q_EMIT ui().ComboBoxOutputDestination->activated(2);
    ui().RzToolbarButtonGroupingGroupingLevel->click();
    ui().PageControlAnalyse->setCurrentIndex(TformVLanalyse::OutputPage);
    EXPECT_EQ(ui().ComboBoxBreak->currentIndex(), 0);
}

TEST_F(AnalyseDialogTest, RequestMirrorsTheControls)
{
    standard();
    // The check vectors follow list order. Sessions A, B become {true, false}, and questions Q1 to
    // Q3 become {false, true, true}.
    ui().CheckListBoxSessions->item(1)->setCheckState(Qt::Unchecked);
    ui().CheckListBoxQuestions->item(0)->setCheckState(Qt::Unchecked);
    addRule("Q2", "does not equal", "Rome");
    ui().CheckBoxIncludeBlanks->setChecked(true);
    ui().CheckBoxTieConditions->setChecked(true);
    ui().ComboBoxGroupingLevel->setCurrentIndex(0);
    // The grouping level text is parsed in display form, so "1,234" reaches the request as 1234.0.
    ui().RzNumericEditGroupingLevel->setText("1,234");
    // The question-sum button is the third grouping button, so the method is 3.
    ui().RzToolbarButtonGroupingQuestionSum->click();
    ui().ComboBoxBreak->setCurrentIndex(3);
    ui().EditGroupingSeparator->setText("==");
    const TVLAnalyseRequest r = dialog->AnalyseRequest();
    EXPECT_EQ(r.sessionsChecked, (std::vector<bool>{true, false}));
    EXPECT_EQ(r.questionsChecked, (std::vector<bool>{false, true, true}));
    ASSERT_EQ(r.rules.size(), 1u);
    EXPECT_EQ(r.rules[0].type, "C");
    EXPECT_EQ(r.rules[0].questionId, "Q2");
    EXPECT_EQ(r.rules[0].operatorCode, "!");
    EXPECT_EQ(r.rules[0].value, "Rome");
    // With a single rule, AND is still the default choice, and the request carries it.
    EXPECT_TRUE(r.andDown);
    EXPECT_FALSE(r.orDown);
    EXPECT_TRUE(r.includeBlanks);
    EXPECT_TRUE(r.tieConditions);
    EXPECT_EQ(r.groupingLevelOperator, 0);
    EXPECT_EQ(r.groupingLevelValue, 1234.0);
    EXPECT_EQ(r.groupingMethod, 3);
    EXPECT_EQ(r.breakIndex, 3);
    EXPECT_EQ(r.groupingSeparator, "==");
    // This flag is not a dialog control. It is copied from the global settings.
    EXPECT_EQ(r.considerDataTypes, globalSettings.considerDataTypes);
}

TEST_F(AnalyseDialogTest, ExecuteWithNothingCheckedReportsNoData)
{
    standard();
    // With no session checked there is nothing to analyse, so Execute shows an information
    // message.
    ui().RzToolbarButtonSessionsSelectNone->click();
    ui().RzBitBtnExecute->click();
    EXPECT_EQ(messageTexts(), QStringList{"Sorry, the dataset you chose does not yield any information"});
    EXPECT_EQ(boxes.messages()[0].caption, "Velora Information");
}

TEST_F(AnalyseDialogTest, ExecuteRunsQuietlyWhenThereIsData)
{
    standard();
    ui().RzBitBtnExecute->click();
    EXPECT_TRUE(boxes.messages().empty());
    // With data and the default destination, one report is previewed and no message is shown.
    EXPECT_EQ(boxes.previewedReports(), 1); // the normal report, the first destination
}

TEST_F(AnalyseDialogTest, ExecuteNamesSessionsWhoseAnswersCannotBeRead)
{
    disk.question("Q1", "C");
    disk.session("A", {{1, "Q1", "x"}});
    vltest::SessionRow b;
    b.id = "B";
    // B and C have no answers table, so their answers cannot be read.
    b.withTable = false;
    disk.session(b);
    vltest::SessionRow c;
    c.id = "C";
    c.withTable = false;
    disk.session(c);
    open();
    ui().RzBitBtnExecute->click();
    // The unreadable sessions are named in one message, one "- " line each. The result still runs
    // for A.
    EXPECT_EQ(messageTexts(),
              QStringList{"The answers of these Sessions could not be read, so the result leaves "
                          "them out:\n- B\n- C"});
    // When nothing at all could be read, both are said.
    boxes.clearRecord();
    // With A unchecked nothing readable is left, so the unreadable list is followed by the no-data
    // message.
    ui().CheckListBoxSessions->item(0)->setCheckState(Qt::Unchecked);
    ui().RzBitBtnExecute->click();
    ASSERT_EQ(boxes.messages().size(), 2u);
    EXPECT_EQ(boxes.messages()[1].text, "Sorry, the dataset you chose does not yield any information");
}

TEST_F(AnalyseDialogTest, GraphicRefusesOrdersAndUnsummarisedMethods)
{
    standard();
    // Destination 2 produces a graphic. It refuses order 3 and brings the order page forward.
    ui().ComboBoxOutputDestination->setCurrentIndex(2);
    Q_EMIT ui().ComboBoxOutputDestination->activated(2);
    dialog->findChild<QRadioButton*>("RadioGroupOrderItem3")->click();
    ui().RzBitBtnExecute->click();
    EXPECT_EQ(messageTexts(), QStringList{"You cannot define any specific order in a graphic."});
    EXPECT_EQ(ui().PageControlAnalyse->currentIndex(), TformVLanalyse::OrderPage);
    // The order the user must change has the focus.
    ASSERT_NE(dialog->focusWidget(), nullptr);
    EXPECT_TRUE(ui().RadioGroupOrder->isAncestorOf(dialog->focusWidget()));

    boxes.clearRecord();
    // Grouping method 5 is not summarised and is refused for a graphic, which sends the user to
    // the grouping page.
    ui().RzToolbarButtonGroupingSessionGroupingLevel->click();
    ui().RzBitBtnExecute->click();
    EXPECT_EQ(messageTexts(), QStringList{"You can only use summarized grouping methods in a graphic."});
    EXPECT_EQ(ui().PageControlAnalyse->currentIndex(), TformVLanalyse::GroupingPage);

    boxes.clearRecord();
    ui().RzToolbarButtonGroupingSessionQuestionSum->click();
    // Method 1 with order 0 passes. The chart dialog is run by the scoped runner, which counts it
    // and rejects it, so the test does not block.
    dialog->findChild<QRadioButton*>("RadioGroupOrderItem0")->click();
    int charts = 0;
    const vl::ScopedModalRunner runner([&](QDialog&) {
        ++charts;
        return int(QDialog::Rejected);
    });
    ui().RzBitBtnExecute->click();
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(charts, 1);
}

TEST_F(AnalyseDialogTest, CloseAsksAndLeavesTheTemporaryFilesForTheEndOfTheRun)
{
    standard();
    vltest::TempDir tmp;
    const QString file = tmp.filePath("vl$1.csv");
    // Only the first listed file exists on disk. The second path is listed without being written.
    ASSERT_TRUE(vltest::writeFile(file, "x"));
    dialog->temporaryOutputFiles << file << tmp.filePath("vl$2.csv");
    dialog->show();
    boxes.answerMessage(vl::No);
    // Answering No keeps the dialog open and leaves the file in place.
    ui().RzBitBtnClose->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(QFile::exists(file));
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].caption, "Quit the Analyse");
    EXPECT_EQ(boxes.messages()[0].text, "Do you really want to quit the Analyse box?");
    boxes.answerMessage(vl::Yes);
    // Answering Yes hides the dialog, but the file is not deleted at close.
    ui().RzBitBtnClose->click();
    EXPECT_FALSE(dialog->isVisible());
    // A viewer started on the file may open it late: it goes when Velora ends.
    EXPECT_TRUE(QFile::exists(file));
    // Closing lists the file for removal at exit. The explicit removal call then deletes it.
    EXPECT_TRUE(vl::filesRemovedAtExit().contains(file));
    vl::removeFilesListedForExit();
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(AnalyseDialogTest, OperatorCodes)
{
    // Each caption maps to a one-character code. A caption outside the operator lists, such as
    // "resembles", gets an empty code.
    const std::pair<const char*, const char*> codes[] = {{"equals", "="},
                                                         {"does not equal", "!"},
                                                         {"is greater than", ">"},
                                                         {"is smaller than", "<"},
                                                         {"is greater than or equals", "+"},
                                                         {"is smaller than or equals", "-"},
                                                         {"contains", "$"},
                                                         {"is contained within", "#"},
                                                         {"resembles", ""}};
    for (const auto& [caption, code] : codes)
        EXPECT_EQ(TformVLanalyse::OperatorCode(caption), code) << caption;
}

TEST(NumericEdit, ShowsAndReadsTheDisplayFormat)
{
    // Display form: thousands separated by commas, negatives in parentheses with no minus sign.
    EXPECT_EQ(TNumericEdit::formatted(0), "0");
    EXPECT_EQ(TNumericEdit::formatted(999), "999");
    EXPECT_EQ(TNumericEdit::formatted(1234567), "1,234,567");
    EXPECT_EQ(TNumericEdit::formatted(-5), "(5)");
    EXPECT_EQ(TNumericEdit::formatted(-1000), "(1,000)");
    // Parsing accepts the display form as well as a plain leading minus. Empty text reads as 0.
    EXPECT_EQ(TNumericEdit::parse("1,234"), 1234);
    EXPECT_EQ(TNumericEdit::parse("(1,234)"), -1234);
    EXPECT_EQ(TNumericEdit::parse("-7"), -7);
    EXPECT_EQ(TNumericEdit::parse(""), 0);
    // A minus inside parentheses and an unmatched parenthesis are both refused.
    EXPECT_FALSE(TNumericEdit::parse("(-7)"));
    EXPECT_FALSE(TNumericEdit::parse("1)"));
    TNumericEdit edit;
    edit.setText("-1234");
    // Finishing an edit rewrites the typed text in display form, while the value keeps the number
    // typed.
    Q_EMIT edit.editingFinished();
    EXPECT_EQ(edit.text(), "(1,234)");
    EXPECT_EQ(edit.value(), -1234);
}

} // namespace
