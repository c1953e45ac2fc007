/*
 * Binds a reference to a TformVLanalyse and looks up its controls once, at construction, by type
 * and object name through control. The pointers follow the dialog's pages in order: sessions,
 * questions, restrictions, grouping level, grouping, order and output, after the controls shared
 * by all pages. A test builds one on a live dialog, as the action test's modal runner does, and
 * must not keep it beyond the dialog's life.
 */
#pragma once

// The analysis dialog's controls, found by their object names: the dialog keeps its widgets to
// itself.

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include "analysis/forms/VL_vlana.h"
#include "platform/gui/dateedit.h"
#include "platform/gui/numericedit.h"
#include "tests/support/formcontrol.h"

namespace vltest {

struct AnalyseControls
{
    // The dialog is held by reference, so the struct must not outlive it.
    explicit AnalyseControls(const TformVLanalyse& dialog) : form(dialog) {}

    // Forwards the name as written to control; the template argument picks the widget class to
    // look for.
    template <typename T> T* get(const char* name) const { return control<T>(form, name); }

    // Declared before every control pointer, so it is already bound when their default
    // initialisers call get; moving it below them would make those calls read an unbound
    // reference.
    const TformVLanalyse& form;
    // The tab sheets, in the dialog's page order.
    QTabWidget* PageControlAnalyse = get<QTabWidget>("PageControlAnalyse");
    QWidget* TabSheetSessions = get<QWidget>("TabSheetSessions");
    QWidget* TabSheetQuestions = get<QWidget>("TabSheetQuestions");
    QWidget* TabSheetRestrictions = get<QWidget>("TabSheetRestrictions");
    QWidget* TabSheetGroupingLevel = get<QWidget>("TabSheetGroupingLevel");
    QWidget* TabSheetGrouping = get<QWidget>("TabSheetGrouping");
    QWidget* TabSheetOrder = get<QWidget>("TabSheetOrder");
    QWidget* TabSheetOutput = get<QWidget>("TabSheetOutput");
    // Controls shared by all pages: the close button and the status bar.
    QPushButton* RzBitBtnClose = get<QPushButton>("RzBitBtnClose");
    QStatusBar* StatusBarAnalyseQuestionnaire = get<QStatusBar>("StatusBarAnalyseQuestionnaire");
    // The Sessions page: the checkable session list, whose item texts the action test reads as the
    // listed sessions, its select-all and select-none buttons, and the edits for the current
    // session's people, objective and dates.
    QGroupBox* GroupBoxSessions = get<QGroupBox>("GroupBoxSessions");
    QListWidget* CheckListBoxSessions = get<QListWidget>("CheckListBoxSessions");
    QToolButton* RzToolbarButtonSessionsSelectAll = get<QToolButton>("RzToolbarButtonSessionsSelectAll");
    QToolButton* RzToolbarButtonSessionsSelectNone = get<QToolButton>("RzToolbarButtonSessionsSelectNone");
    QGroupBox* GroupBoxSessionVariables = get<QGroupBox>("GroupBoxSessionVariables");
    QGroupBox* GroupBoxPeople = get<QGroupBox>("GroupBoxPeople");
    QLineEdit* DBEditQuestioner = get<QLineEdit>("DBEditQuestioner");
    QLineEdit* DBEditQuestionnee = get<QLineEdit>("DBEditQuestionnee");
    QGroupBox* GroupBoxObjective = get<QGroupBox>("GroupBoxObjective");
    QLineEdit* DBEditLocation = get<QLineEdit>("DBEditLocation");
    QLineEdit* DBEditTarget = get<QLineEdit>("DBEditTarget");
    QGroupBox* GroupBoxDates = get<QGroupBox>("GroupBoxDates");
    QLineEdit* DBEditDateStarted = get<QLineEdit>("DBEditDateStarted");
    QLineEdit* DBEditDateStatus = get<QLineEdit>("DBEditDateStatus");
    // The Questions page: the checkable question list, its select-all and select-none buttons and
    // the memo for the current question's text.
    QGroupBox* GroupBoxQuestions = get<QGroupBox>("GroupBoxQuestions");
    QListWidget* CheckListBoxQuestions = get<QListWidget>("CheckListBoxQuestions");
    QToolButton* RzToolbarButtonQuestionsSelectAll = get<QToolButton>("RzToolbarButtonQuestionsSelectAll");
    QToolButton* RzToolbarButtonQuestionsSelectNone = get<QToolButton>("RzToolbarButtonQuestionsSelectNone");
    QGroupBox* GroupBoxQuestion = get<QGroupBox>("GroupBoxQuestion");
    QPlainTextEdit* dbmemoQuestion = get<QPlainTextEdit>("dbmemoQuestion");
    // The Restrictions page: the questions a rule can name, the operator to apply and the value to
    // compare.
    QGroupBox* GroupBoxAvailableQuestions = get<QGroupBox>("GroupBoxAvailableQuestions");
    QListWidget* ListBoxAvailableQuestions = get<QListWidget>("ListBoxAvailableQuestions");
    QGroupBox* GroupBoxOperators = get<QGroupBox>("GroupBoxOperators");
    QComboBox* ComboBoxOperators = get<QComboBox>("ComboBoxOperators");
    QGroupBox* GroupBoxValue = get<QGroupBox>("GroupBoxValue");
    // Three value editors, for text, a number and a date; which one a rule uses is decided by the
    // dialog.
    QLineEdit* EditValue = get<QLineEdit>("EditValue");
    TNumericEdit* RzNumericEditValue = get<TNumericEdit>("RzNumericEditValue");
    TDateEdit* DateTimePickerValue = get<TDateEdit>("DateTimePickerValue");
    // Buttons that add, delete or clear rules and join them with AND or OR, with the ShapeOR frame
    // beside the OR button.
    QToolButton* RzToolbarButtonAdd = get<QToolButton>("RzToolbarButtonAdd");
    QToolButton* RzToolbarButtonDelete = get<QToolButton>("RzToolbarButtonDelete");
    QToolButton* RzToolbarButtonClear = get<QToolButton>("RzToolbarButtonClear");
    QToolButton* RzToolbarButtonAND = get<QToolButton>("RzToolbarButtonAND");
    QToolButton* RzToolbarButtonOR = get<QToolButton>("RzToolbarButtonOR");
    QFrame* ShapeOR = get<QFrame>("ShapeOR");
    // Options for rules: whether blank answers count and whether conditions are tied together; the
    // rules built so far are listed below.
    QCheckBox* CheckBoxIncludeBlanks = get<QCheckBox>("CheckBoxIncludeBlanks");
    QCheckBox* CheckBoxTieConditions = get<QCheckBox>("CheckBoxTieConditions");
    QGroupBox* GroupBoxRestrictedRules = get<QGroupBox>("GroupBoxRestrictedRules");
    QListWidget* ListBoxRestrictedRules = get<QListWidget>("ListBoxRestrictedRules");
    // The Grouping Level page: a label, a combo box and a numeric edit for the level.
    QGroupBox* GroupBoxGroupingLevel = get<QGroupBox>("GroupBoxGroupingLevel");
    QLabel* PanelGroupingLevel = get<QLabel>("PanelGroupingLevel");
    QComboBox* ComboBoxGroupingLevel = get<QComboBox>("ComboBoxGroupingLevel");
    TNumericEdit* RzNumericEditGroupingLevel = get<TNumericEdit>("RzNumericEditGroupingLevel");
    // The Grouping page's six buttons, one per way of grouping results.
    QToolButton* RzToolbarButtonGroupingSessionQuestionSum =
        get<QToolButton>("RzToolbarButtonGroupingSessionQuestionSum");
    QToolButton* RzToolbarButtonGroupingSessionQuestion =
        get<QToolButton>("RzToolbarButtonGroupingSessionQuestion");
    QToolButton* RzToolbarButtonGroupingQuestionSum = get<QToolButton>("RzToolbarButtonGroupingQuestionSum");
    QToolButton* RzToolbarButtonGroupingQuestionCount =
        get<QToolButton>("RzToolbarButtonGroupingQuestionCount");
    QToolButton* RzToolbarButtonGroupingSessionGroupingLevel =
        get<QToolButton>("RzToolbarButtonGroupingSessionGroupingLevel");
    QToolButton* RzToolbarButtonGroupingGroupingLevel =
        get<QToolButton>("RzToolbarButtonGroupingGroupingLevel");
    // One picture label per grouping button, in the same order as the buttons.
    QLabel* imageGroupingSessionQuestionSum = get<QLabel>("imageGroupingSessionQuestionSum");
    QLabel* imageGroupingSessionQuestion = get<QLabel>("imageGroupingSessionQuestion");
    QLabel* imageGroupingQuestionSum = get<QLabel>("imageGroupingQuestionSum");
    QLabel* imageGroupingCount = get<QLabel>("imageGroupingCount");
    QLabel* imageGroupingSessionGroupingLevel = get<QLabel>("imageGroupingSessionGroupingLevel");
    QLabel* imageGroupingGroupingLevel = get<QLabel>("imageGroupingGroupingLevel");
    // The Order page's radio group, looked up as a plain group box.
    QGroupBox* RadioGroupOrder = get<QGroupBox>("RadioGroupOrder");
    // The Output page: the destination combo box, whose index the action test sets to
    // TformVLanalyse::DestinationCsv, and the output options.
    QGroupBox* GroupBoxOutputDestination = get<QGroupBox>("GroupBoxOutputDestination");
    QComboBox* ComboBoxOutputDestination = get<QComboBox>("ComboBoxOutputDestination");
    QCheckBox* CheckBoxOutputShowExtendedInformation =
        get<QCheckBox>("CheckBoxOutputShowExtendedInformation");
    QCheckBox* CheckBoxOutputSaveTemporary = get<QCheckBox>("CheckBoxOutputSaveTemporary");
    QCheckBox* CheckBoxStartApplication = get<QCheckBox>("CheckBoxStartApplication");
    QCheckBox* CheckBoxOutputUseDefaultFont = get<QCheckBox>("CheckBoxOutputUseDefaultFont");
    // How output is broken up, and the separator text between groupings.
    QGroupBox* GroupBoxBreak = get<QGroupBox>("GroupBoxBreak");
    QComboBox* ComboBoxBreak = get<QComboBox>("ComboBoxBreak");
    QGroupBox* GroupBoxGroupingSeparator = get<QGroupBox>("GroupBoxGroupingSeparator");
    QLineEdit* EditGroupingSeparator = get<QLineEdit>("EditGroupingSeparator");
    QGroupBox* GroupBoxRecapture = get<QGroupBox>("GroupBoxRecapture");
    // The recapture memo on the Output page.
    QPlainTextEdit* MemoRecapture = get<QPlainTextEdit>("MemoRecapture");
    // Clicking it runs the analysis; the action test clicks it after choosing the CSV destination.
    QPushButton* RzBitBtnExecute = get<QPushButton>("RzBitBtnExecute");
};

} // namespace vltest
