/*
 * Drives the questionnaire analysis dialog. It fills the session and question check lists from the
 * analysis tables and moves those tables to the row picked in each list. It also records the
 * grouping method and sort order, fits the output options to the chosen destination, and writes a
 * recap of every choice when the output page opens. The constructor reads the open questionnaire's
 * layout and name, builds the widgets and connects handlers before FormCreate fills them.
 * groupingMethod and sortOrder hold the choices the recap reads. Closing asks for confirmation and
 * leaves temporary output files to be removed when the program ends.
 */
#include "analysis/forms/VL_vlana.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>

#include "analysis/forms/VL_vlanashared.h"
#include "frame/base/VL_context.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "platform/gui/dateedit.h"
#include "platform/gui/modal.h"
#include "platform/gui/numericedit.h"
#include "platform/system/tempfiles.h"

using namespace analysisdialog;

namespace {

void setAllChecked(QListWidget* list, bool checked)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Items start checked, so by default every session and question takes part in the analysis.
void addChecked(QListWidget* list, const QString& text)
{
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

} // namespace

void analysisdialog::showCopyRecord(vl::ClientDataSet* table, int row)
{
    // A negative row (-1 when a list has no current row), a row past the last record, or a missing
    // or closed table leaves the current record where it is.
    if (row < 0 || table == nullptr || !table->isActive() || row >= table->recordCount())
        return;
    const vl::HourglassCursor hourglass;
    // Controls are disabled while the record moves, and the guard enables them again even if
    // setRecNo throws.
    table->disableControls();
    const auto enable = qScopeGuard([table] { table->enableControls(); });
    // Records count from 1 and list rows from 0, so row 0 becomes record 1.
    table->setRecNo(row + 1);
}

// The destination combo's indices are compared with these constants and used as TVLDestination
// values; this check ties both ends of the list to the enum.
static_assert(int(TVLDestination::Report) == TformVLanalyse::DestinationReport &&
                  int(TVLDestination::Html) == TformVLanalyse::DestinationHtml,
              "the output request's destinations are the destination list's items");

TformVLanalyse::TformVLanalyse(QWidget* owner, const TVeloraContext& context)
    : QDialog(owner), m_data(context.data), m_settings(context.settings)
{
    setObjectName(QStringLiteral("formVLanalyse"));
    setWindowTitle(QStringLiteral("Analyse Questionnaire"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SaveDialogOutputDestination.mode = vl::FileDialogRequest::Mode::Save;
    SaveDialogOutputDestination.overwritePrompt = true;
    // Without an open questionnaire the layout and name keep their default values.
    if (context.questionnaire.IsOpen()) {
        questionnaireLayout = context.questionnaire.GetData().layout();
        questionnaireName = context.questionnaire.GetData().questionnaireName;
    }
    build();
    connectHandlers();
    FormCreate();
}

TformVLanalyse::~TformVLanalyse() = default;

// ---- filling and showing --------------------------------------------------------------------

void TformVLanalyse::FormCreate()
{
    vl::ClientDataSet* sessions = m_data.cdsTableQuestionnaireSessionsANALYSE;
    vl::ClientDataSet* questions = m_data.cdsTableQuestionnaireANALYSE;
    if (sessions != nullptr && sessions->isActive()) {
        const int count = sessions->recordCount();
        for (int row = 0; row < count; ++row)
            addChecked(
                CheckListBoxSessions,
                sessions->textAt(row, m_data.cdsTableQuestionnaireSessionsANALYSESessionIndicator->index()));
    }
    // Selecting the first row and calling the click handler directly moves the sessions table to
    // the first record at start, as a user's click would.
    if (CheckListBoxSessions->count() > 0)
        CheckListBoxSessions->setCurrentRow(0);
    CheckListBoxSessionsClick();

    if (questions != nullptr && questions->isActive()) {
        const int count = questions->recordCount();
        for (int row = 0; row < count; ++row) {
            const QString id =
                questions->textAt(row, m_data.cdsTableQuestionnaireANALYSEQuestionIndicator->index());
            addChecked(CheckListBoxQuestions, id);
            ListBoxAvailableQuestions->addItem(id);
        }
    }
    // Enabled only when there are two or more questions.
    CheckBoxTieConditions->setEnabled(ListBoxAvailableQuestions->count() > 1);
    // Without questions there is nothing to make a rule of.
    setRuleControlsEnabled(ListBoxAvailableQuestions->count() > 0);
    if (CheckListBoxQuestions->count() > 0) {
        CheckListBoxQuestions->setCurrentRow(0);
        ListBoxAvailableQuestions->setCurrentRow(0);
    }
    // The handler runs even when the list is empty; it then passes row -1, which showCopyRecord
    // ignores.
    CheckListBoxQuestionsClick();
    ListBoxAvailableQuestionsClick();

    ComboBoxOutputDestination->setCurrentIndex(DestinationReport);
    CheckListBoxSessions->setFocus();
}

void TformVLanalyse::setRuleControlsEnabled(bool enabled)
{
    // Every control used to build or edit a restriction rule.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ComboBoxOperators, EditValue, RzNumericEditValue, DateTimePickerValue, RzToolbarButtonAdd,
             RzToolbarButtonDelete, RzToolbarButtonClear, RzToolbarButtonAND, RzToolbarButtonOR})
        w->setEnabled(enabled);
}

void TformVLanalyse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the desktop, not on the owner.
    if (!m_centred && screen() != nullptr) {
        m_centred = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
}

void TformVLanalyse::CheckListBoxSessionsClick()
{
    showCopyRecord(m_data.cdsTableQuestionnaireSessionsANALYSE, CheckListBoxSessions->currentRow());
}

void TformVLanalyse::CheckListBoxQuestionsClick()
{
    showCopyRecord(m_data.cdsTableQuestionnaireANALYSE, CheckListBoxQuestions->currentRow());
}

void TformVLanalyse::RzToolbarButtonSessionsSelectAllClick()
{
    setAllChecked(CheckListBoxSessions, true);
}

void TformVLanalyse::RzToolbarButtonSessionsSelectNoneClick()
{
    setAllChecked(CheckListBoxSessions, false);
}

void TformVLanalyse::RzToolbarButtonQuestionsSelectAllClick()
{
    setAllChecked(CheckListBoxQuestions, true);
}

void TformVLanalyse::RzToolbarButtonQuestionsSelectNoneClick()
{
    setAllChecked(CheckListBoxQuestions, false);
}

// ---- grouping and order ---------------------------------------------------------------------

void TformVLanalyse::HideGroupingImages()
{
    for (QLabel* image : m_groupingImages)
        image->hide();
}

void TformVLanalyse::chooseGroupingMethod(QToolButton* button)
{
    button->setChecked(true);
    // The button's tag property holds the method number, 1 to 6. The images are stored in the same
    // order, so method n shows image n-1.
    groupingMethod = button->property("tag").toInt();
    HideGroupingImages();
    m_groupingImages.at(groupingMethod - 1)->show();
}

void TformVLanalyse::RzToolbarButtonGroupingSessionQuestionSumClick()
{
    chooseGroupingMethod(RzToolbarButtonGroupingSessionQuestionSum);
}

void TformVLanalyse::RzToolbarButtonGroupingSessionQuestionClick()
{
    chooseGroupingMethod(RzToolbarButtonGroupingSessionQuestion);
}

void TformVLanalyse::RzToolbarButtonGroupingQuestionSumClick()
{
    chooseGroupingMethod(RzToolbarButtonGroupingQuestionSum);
}

void TformVLanalyse::RzToolbarButtonGroupingQuestionCountClick()
{
    chooseGroupingMethod(RzToolbarButtonGroupingQuestionCount);
}

void TformVLanalyse::RzToolbarButtonGroupingSessionGroupingLevelClick()
{
    chooseGroupingMethod(RzToolbarButtonGroupingSessionGroupingLevel);
}

void TformVLanalyse::RzToolbarButtonGroupingGroupingLevelClick()
{
    chooseGroupingMethod(RzToolbarButtonGroupingGroupingLevel);
}

int TformVLanalyse::RadioGroupOrderIndex() const
{
    return RadioGroupOrderItems->checkedId();
}

void TformVLanalyse::SetRadioGroupOrderIndex(int index)
{
    // An index with no button in the group is ignored.
    if (QAbstractButton* button = RadioGroupOrderItems->button(index))
        button->setChecked(true);
}

void TformVLanalyse::RadioGroupOrderClick()
{
    sortOrder = RadioGroupOrderIndex();
}

// ---- output ---------------------------------------------------------------------------------

void TformVLanalyse::setBreakControlsEnabled(bool enabled)
{
    ComboBoxBreak->setEnabled(enabled);
    EditGroupingSeparator->setEnabled(enabled);
    // When disabled, the separator edit is shaded as inactive and keeps its text colour.
    setColours(EditGroupingSeparator, enabled ? kWindow : kInactiveCaptionText,
               EditGroupingSeparator->palette().color(QPalette::Text));
}

void TformVLanalyse::ComboBoxOutputDestinationChange()
{
    CheckBoxOutputShowExtendedInformation->setChecked(false);
    const int destination = ComboBoxOutputDestination->currentIndex();
    // Report checks "start application" but leaves it disabled. Graphic disables extended
    // information, resets the break to index 0 and locks it. File destinations enable both the
    // temporary copy and starting the application.
    const bool report = destination == DestinationReport;
    const bool graphic = destination == DestinationGraphic;
    // Every destination from XML on counts as a file, so the file destinations have to stay last
    // in the list.
    const bool file = destination >= DestinationXml;
    CheckBoxOutputShowExtendedInformation->setEnabled(!graphic);
    CheckBoxOutputSaveTemporary->setChecked(true);
    CheckBoxOutputSaveTemporary->setEnabled(graphic || file);
    CheckBoxStartApplication->setChecked(report || file);
    CheckBoxStartApplication->setEnabled(file);
    CheckBoxOutputUseDefaultFont->setChecked(false);
    CheckBoxOutputUseDefaultFont->setEnabled(report);
    if (graphic)
        ComboBoxBreak->setCurrentIndex(0);
    setBreakControlsEnabled(!graphic);
}

void TformVLanalyse::CheckBoxOutputShowExtendedInformationClick()
{
    if (ComboBoxOutputDestination->currentIndex() == DestinationReport &&
        CheckBoxOutputShowExtendedInformation->isChecked()) {
        // The extended report has no break rows.
        ComboBoxBreak->setCurrentIndex(0);
        setBreakControlsEnabled(false);
    } else {
        setBreakControlsEnabled(true);
    }
}

void TformVLanalyse::ComboBoxBreakChange()
{
    // Break index 0 means no break, so the separator is only editable above 0.
    const bool enabled = ComboBoxBreak->currentIndex() > 0;
    EditGroupingSeparator->setEnabled(enabled);
    setColours(EditGroupingSeparator, enabled ? kWindow : kInactiveCaptionText,
               EditGroupingSeparator->palette().color(QPalette::Text));
}

void TformVLanalyse::PageControlAnalyseChange()
{
    // The recap is rebuilt only when the output page becomes current, so it reflects the choices
    // made on the other pages.
    if (PageControlAnalyse->currentIndex() != OutputPage)
        return;
    QStringList lines;
    lines << QStringLiteral("[Sessions]");
    for (int i = 0; i < CheckListBoxSessions->count(); ++i)
        if (CheckListBoxSessions->item(i)->checkState() == Qt::Checked)
            lines << QStringLiteral("- ") + CheckListBoxSessions->item(i)->text();
    lines << QString() << QStringLiteral("[Questions]");
    for (int i = 0; i < CheckListBoxQuestions->count(); ++i)
        if (CheckListBoxQuestions->item(i)->checkState() == Qt::Checked)
            lines << QStringLiteral("- ") + CheckListBoxQuestions->item(i)->text();
    lines << QString() << QStringLiteral("[Restrictions]");
    for (int i = 0; i < ListBoxRestrictedRules->count(); ++i)
        lines << QStringLiteral("- ") + ListBoxRestrictedRules->item(i)->text();
    lines << (CheckBoxIncludeBlanks->isChecked() ? QStringLiteral("- DO include Blanks")
                                                 : QStringLiteral("- Do NOT include Blanks"));
    lines << QString() << QStringLiteral("[Grouping Level]");
    lines << QStringLiteral("- 'Grouping Level' ") + ComboBoxGroupingLevel->currentText() +
                 QStringLiteral(" '") + RzNumericEditGroupingLevel->text() + QLatin1Char('\'');
    lines << QString() << QStringLiteral("[Grouping]");
    // Values outside 1 to 6 add no grouping line. Method n reads kMethods[n-1] and, if breaks are
    // allowed, sets its preset break.
    if (groupingMethod >= 1 && groupingMethod <= 6) {
        const GroupingMethod& method = kMethods[groupingMethod - 1];
        lines << QLatin1String(method.memoLine);
        // Each method suggests its own break; the user may change it afterwards.
        if (ComboBoxBreak->isEnabled())
            ComboBoxBreak->setCurrentIndex(method.breakPreset);
    }
    lines << QString() << QStringLiteral("[Order]");
    // sortOrder is the order group's checked id; -1, when no button is checked, adds no line.
    if (sortOrder >= 0 && sortOrder <= 8)
        lines << QStringLiteral("- ") + QLatin1String(kOrderCaptions[sortOrder]);
    lines << QString();
    MemoRecapture->setPlainText(lines.join(QLatin1Char('\n')));
    MemoRecapture->moveCursor(QTextCursor::Start);
    MemoRecapture->ensureCursorVisible();
    // Brings the separator's enabled state in line with the break now shown, which the preset
    // above may have changed.
    ComboBoxBreakChange();
}

// ---- closing --------------------------------------------------------------------------------

void TformVLanalyse::RzBitBtnCloseClick()
{
    close();
}

bool TformVLanalyse::FormCloseQuery()
{
    // Answering no keeps the dialog open.
    return AskYesNo(QStringLiteral("Do you really want to quit the Analyse box?"),
                    QStringLiteral("Quit the Analyse"), true);
}

void TformVLanalyse::FormClose()
{
    // A viewer may still be starting on a temporary output: the files go when Velora ends.
    for (const QString& path : temporaryOutputFiles)
        vl::removeAtExit(path);
}

void TformVLanalyse::done(int result)
{
    // The Close button, Escape and the window's close button all end here.
    if (!FormCloseQuery())
        return;
    FormClose();
    QDialog::done(result);
}
