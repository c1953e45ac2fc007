/*
 * Collects one answer to the current question in a fixed-size dialog and appends it to the session
 * table under the grouping level on the spinner. The constructor builds the controls, and the
 * spinner takes the caller's grouping level. On the first show, the question's type picks one of
 * four hidden editors: the answer-file list, a date picker, a numeric edit or free text. OK checks
 * a typed date, takes the answer text and appends it, setting answerSaved on success. Every close
 * goes through done, which writes the spinner back into groupingLevel so the caller can carry it
 * to the next answer.
 */
#include "responses/forms/VL_newresp.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "authoring/model/VL_answerfile.h"
#include "frame/base/VL_context.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/gui/dateedit.h"
#include "platform/gui/dbcontrols.h"
#include "platform/gui/modal.h"
#include "platform/system/datetext.h"
#include "responses/forms/VL_respcontrols.h"
#include "responses/model/VL_responsemodel.h"

namespace {

// Cream fills the question ID field; yellow and red paint the three data-type labels.
const QColor kCream(0xFF, 0xFB, 0xF0);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

// A chosen label shows yellow text on red and the others red on yellow. The Window colour only
// shows because each label has autoFillBackground set.
void paintTypeLabel(QLabel* label, bool chosen)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, chosen ? kRed : kYellow);
    palette.setColor(QPalette::WindowText, chosen ? kYellow : kRed);
    label->setPalette(palette);
}

// Wraps one control in a captioned group box with its own vertical layout, so each field gets a
// titled frame.
QGroupBox* group(QWidget* parent, const QString& caption, QWidget* content)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

// groupingLevel is both input and output: it seeds the spinner here and is overwritten from it
// when the dialog closes. answerSaved starts false and only a successful append sets it.
TformNewResponse::TformNewResponse(const TVeloraContext& context, QWidget* owner, int groupingLevel,
                                   bool validateAnswer)
    : QDialog(owner), answerSaved(false), validateAnswer(validateAnswer), groupingLevel(groupingLevel),
      m_data(context.data), m_settings(context.settings)
{
    build();
    FormCreate();
}

void TformNewResponse::build()
{
    setObjectName(QStringLiteral("formNewResponse"));
    setWindowTitle(QStringLiteral("New Response"));
    setFont(QFont(QStringLiteral("MS Sans Serif")));
    // A fixed dialog border: the size follows the contents only.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    auto* outer = new QVBoxLayout(this);
    // With SetFixedSize the dialog takes the layout's size hint, so only the one visible answer
    // editor counts towards its height.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    buildQuestion(outer);
    outer->addWidget(buildAnswerBox());
    outer->addLayout(buildButtons());
    buildPopupMenu();

    connect(MenuItemIncreasetheGroupingLevel, &QAction::triggered, this,
            [this] { MenuItemIncreasetheGroupingLevelClick(); });
    connect(MenuItemDecreasetheGroupingLevel, &QAction::triggered, this,
            [this] { MenuItemDecreasetheGroupingLevelClick(); });
    connect(RzBitBtnOK, &QPushButton::clicked, this, [this] { RzBitBtnOKClick(); });
    connect(RzBitBtnCancel, &QPushButton::clicked, this, [this] { RzBitBtnCancelClick(); });
    // The filter lets Enter in the answer memo act as OK. Otherwise the memo would take the key
    // and the default button would never see it.
    MemoAnswer->installEventFilter(this);
}

// The question being answered, read-only from the question table, and its data type.
void TformNewResponse::buildQuestion(QVBoxLayout* outer)
{
    vl::DataSource* questions = m_data.datasourceQuestionnaireRESP;
    DBEditQuestionIndicator = new QLineEdit(this);
    DBEditQuestionIndicator->setObjectName(QStringLiteral("DBEditQuestionIndicator"));
    QPalette cream = DBEditQuestionIndicator->palette();
    cream.setColor(QPalette::Base, kCream);
    DBEditQuestionIndicator->setPalette(cream);
    new vl::LineEditBinding(DBEditQuestionIndicator, questions, QStringLiteral("QuestionIndicator"));
    DBMemoQuestion = new QPlainTextEdit(this);
    DBMemoQuestion->setObjectName(QStringLiteral("DBMemoQuestion"));
    new vl::PlainTextBinding(DBMemoQuestion, questions, QStringLiteral("Question"));
    DBMemoQuestionDescription = new QPlainTextEdit(this);
    DBMemoQuestionDescription->setObjectName(QStringLiteral("DBMemoQuestionDescription"));
    new vl::PlainTextBinding(DBMemoQuestionDescription, questions, QStringLiteral("QuestionDescription"));
    // Tab moves focus out of these two question memos, while the answer memo keeps Tab as a typed
    // character.
    for (QPlainTextEdit* memo : {DBMemoQuestion, DBMemoQuestionDescription}) {
        memo->setMaximumHeight(70);
        memo->setTabChangesFocus(true);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(group(this, QStringLiteral("Question ID"), DBEditQuestionIndicator), 1);
    auto* typeBox = new QGroupBox(QStringLiteral("Data Type"), this);
    auto* types = new QHBoxLayout(typeBox);
    // Each entry pairs the address of a label member with its caption, so one loop creates all
    // three. For example, "Numeric" fills StaticTextNumeric and names it "StaticTextNumeric".
    const std::pair<QLabel**, const char*> typeLabels[] = {
        {&StaticTextCharacter, "Character"}, {&StaticTextNumeric, "Numeric"}, {&StaticTextDate, "Date"}};
    for (const auto& [label, caption] : typeLabels) {
        *label = new QLabel(QString::fromLatin1(caption), typeBox);
        (*label)->setObjectName(QStringLiteral("StaticText") + QString::fromLatin1(caption));
        (*label)->setAutoFillBackground(true);
        (*label)->setAlignment(Qt::AlignCenter);
        (*label)->setMargin(2);
        QFont bold = (*label)->font();
        bold.setBold(true);
        (*label)->setFont(bold);
        // All three labels start unchosen; highlightType marks the question's type once the dialog
        // is shown.
        paintTypeLabel(*label, false);
        types->addWidget(*label);
    }
    top->addWidget(typeBox);
    outer->addLayout(top);
    outer->addWidget(group(this, QStringLiteral("Question"), DBMemoQuestion));
    outer->addWidget(group(this, QStringLiteral("Description"), DBMemoQuestionDescription));
}

// One editor an answer type; the question's type shows the one that fits.
QWidget* TformNewResponse::buildAnswerBox()
{
    GroupBoxAnswer = new QGroupBox(QStringLiteral("&Answer"), this);
    GroupBoxAnswer->setObjectName(QStringLiteral("GroupBoxAnswer"));
    auto* answerLayout = new QVBoxLayout(GroupBoxAnswer);
    ComboBoxAnswer = new QComboBox(GroupBoxAnswer);
    ComboBoxAnswer->setObjectName(QStringLiteral("ComboBoxAnswer"));
    ComboBoxAnswer->setMaxVisibleItems(16);
    MemoAnswer = new QPlainTextEdit(GroupBoxAnswer);
    MemoAnswer->setObjectName(QStringLiteral("MemoAnswer"));
    MemoAnswer->setTabChangesFocus(false);
    MemoAnswer->setMaximumHeight(80);
    DateTimePickerAnswer = new TDateEdit(GroupBoxAnswer);
    DateTimePickerAnswer->setObjectName(QStringLiteral("DateTimePickerAnswer"));
    RzNumericEditAnswer = new TNumericEdit(GroupBoxAnswer);
    RzNumericEditAnswer->setObjectName(QStringLiteral("RzNumericEditAnswer"));
    // All four editors start hidden; SetupAnswerEditor shows exactly one of them, chosen by the
    // answer list and the question type.
    for (QWidget* editor : std::initializer_list<QWidget*>{ComboBoxAnswer, MemoAnswer, DateTimePickerAnswer,
                                                           RzNumericEditAnswer}) {
        editor->hide();
        answerLayout->addWidget(editor);
    }
    return GroupBoxAnswer;
}

QLayout* TformNewResponse::buildButtons()
{
    auto* bottom = new QHBoxLayout;
    auto* groupingLabel = new QLabel(QStringLiteral("Grouping:"), this);
    RzSpinnerGrouping = new QSpinBox(this);
    RzSpinnerGrouping->setObjectName(QStringLiteral("RzSpinnerGrouping"));
    // The spinner's range also bounds the grouping level passed in: a value outside it is clamped
    // when FormCreate sets it.
    RzSpinnerGrouping->setRange(kGroupingMin, kGroupingMax);
    RzSpinnerGrouping->setToolTip(
        QStringLiteral("The current Grouping ID for the new Answer to be inserted. Press <Ctrl>+<PgUp> and "
                       "<Ctrl>+<PgDn> to increase or decrease this ID."));
    groupingLabel->setBuddy(RzSpinnerGrouping);
    bottom->addWidget(groupingLabel);
    bottom->addWidget(RzSpinnerGrouping);
    bottom->addStretch(1);
    RzBitBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    RzBitBtnOK->setObjectName(QStringLiteral("RzBitBtnOK"));
    // As the default button, OK takes Enter from the single-line editors; the answer memo gets the
    // same through the event filter.
    RzBitBtnOK->setDefault(true);
    RzBitBtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    RzBitBtnCancel->setObjectName(QStringLiteral("RzBitBtnCancel"));
    bottom->addWidget(RzBitBtnOK);
    bottom->addWidget(RzBitBtnCancel);
    return bottom;
}

void TformNewResponse::buildPopupMenu()
{
    PopupMenuNewResponses = new QMenu(this);
    PopupMenuNewResponses->setObjectName(QStringLiteral("PopupMenuNewResponses"));
    MenuItemIncreasetheGroupingLevel =
        PopupMenuNewResponses->addAction(QStringLiteral("Increase the Grouping Level"));
    MenuItemIncreasetheGroupingLevel->setObjectName(QStringLiteral("MenuItemIncreasetheGroupingLevel"));
    MenuItemIncreasetheGroupingLevel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    MenuItemDecreasetheGroupingLevel =
        PopupMenuNewResponses->addAction(QStringLiteral("Decrease the Grouping Level"));
    MenuItemDecreasetheGroupingLevel->setObjectName(QStringLiteral("MenuItemDecreasetheGroupingLevel"));
    MenuItemDecreasetheGroupingLevel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    // The shortcuts work from every control of the dialog, the menu being only their list.
    addActions({MenuItemIncreasetheGroupingLevel, MenuItemDecreasetheGroupingLevel});
    // A right-click anywhere on the dialog pops up the grouping menu at the cursor, mapped from
    // widget to screen coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenuNewResponses->popup(mapToGlobal(at)); });
}

void TformNewResponse::FormCreate()
{
    // The spinner must already exist, so this runs after build.
    RzSpinnerGrouping->setValue(groupingLevel);
}

void TformNewResponse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so showing the dialog again does not refill the list
    // or reset the date.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TformNewResponse::FormShow()
{
    // The type is read from the question row current when the dialog first shows.
    questionType = QuestionTypeLetter(m_data.cdsTableQuestionnaireRESPQuestionType->asString());
    highlightType();
    SetupAnswerEditor();
}

void TformNewResponse::highlightType()
{
    paintTypeLabel(StaticTextCharacter, questionType == QLatin1Char('C'));
    paintTypeLabel(StaticTextNumeric, questionType == QLatin1Char('N'));
    paintTypeLabel(StaticTextDate, questionType == QLatin1Char('D'));
}

void TformNewResponse::SetupAnswerEditor()
{
    QStringList answers;
    const QString answerFile = m_data.cdsTableQuestionnaireRESPAnswerFile->asString();
    // A list is used only when a file is named, it reads successfully and it yields at least one
    // entry. With no file name, ReadAnswerFile is not called at all.
    useAnswerList = !answerFile.isEmpty() && ReadAnswerFile(answerFile, answers) && !answers.isEmpty();
    if (useAnswerList) {
        ComboBoxAnswer->clear();
        ComboBoxAnswer->addItems(answers);
        // A restricted list allows only its own entries and starts on the first one. Otherwise the
        // box starts empty and takes free text, and NoInsert keeps typed text out of the list.
        if (m_settings.restrictedDropDownList) {
            ComboBoxAnswer->setEditable(false);
            ComboBoxAnswer->setCurrentIndex(0);
        } else {
            ComboBoxAnswer->setEditable(true);
            ComboBoxAnswer->setInsertPolicy(QComboBox::NoInsert);
            ComboBoxAnswer->setEditText(QString());
        }
        ComboBoxAnswer->show();
        ComboBoxAnswer->setFocus();
        return;
    }
    // Without a list every type gets its own editor; a type the question editor does not offer
    // is answered as free text.
    if (questionType == QLatin1Char('D')) {
        DateTimePickerAnswer->setDate(QDate::currentDate());
        DateTimePickerAnswer->show();
        DateTimePickerAnswer->setFocus();
    } else if (questionType == QLatin1Char('N')) {
        RzNumericEditAnswer->show();
        RzNumericEditAnswer->setFocus();
        // As the date: the number shown is replaced by the first key typed.
        RzNumericEditAnswer->selectAll();
    } else {
        MemoAnswer->show();
        MemoAnswer->setFocus();
    }
}

std::optional<QString> TformNewResponse::takeAnswer()
{
    // A listed answer is the combo's text whatever the question type, so a typed entry in an open
    // list is checked here only when validateAnswer is set.
    if (useAnswerList) {
        const QString answer = ComboBoxAnswer->currentText();
        if (validateAnswer) {
            const AnswerFault fault = CheckListedAnswer(questionType, answer);
            if (fault != AnswerFault::None) {
                // The error message names the answer file the entry was checked against.
                ShowError(AnswerFaultMessage(fault, m_data.cdsTableQuestionnaireRESPAnswerFile->asString()));
                return std::nullopt;
            }
        }
        return answer;
    }
    if (questionType == QLatin1Char('D'))
        return DateText(DateTimePickerAnswer->date());
    if (questionType == QLatin1Char('N')) {
        // An empty value means the edit holds no valid number; the answer is dropped after the
        // message.
        const std::optional<qint64> value = RzNumericEditAnswer->value();
        if (!value) {
            ShowError(QStringLiteral("This is not a valid number!\nThis entry will not be saved!"));
            return std::nullopt;
        }
        return NumericAnswerText(*value);
    }
    // Line breaks go in as CR LF, which the answer table turns into blanks before posting.
    QString text = MemoAnswer->toPlainText();
    // For example, "yes\nno" becomes "yes\r\nno".
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

bool TformNewResponse::typedDateReady()
{
    // Only a date typed without an answer list can fail here; every other case passes straight on
    // to takeAnswer.
    if (useAnswerList || questionType != QLatin1Char('D') || DateTimePickerAnswer->date().isValid())
        return true;
    // The message quotes the text as typed. Selecting it all afterwards lets the next keystroke
    // replace it.
    ShowError(InvalidDateMessage(DateTimePickerAnswer->text()));
    DateTimePickerAnswer->setFocus();
    DateTimePickerAnswer->selectAll();
    return false;
}

void TformNewResponse::RzBitBtnOKClick()
{
    // Unlike a listed answer, a typed date is the interviewer's to correct: the dialog stays
    // open with it rather than closing on an answer that was not saved.
    if (!typedDateReady())
        return;
    if (const std::optional<QString> answer = takeAnswer()) {
        try {
            // The answer goes into the session table under the spinner's grouping and the
            // question's indicator.
            AppendAnswer(*m_data.cdsTableQuestionnaireSession, RzSpinnerGrouping->value(),
                         m_data.cdsTableQuestionnaireRESPQuestionIndicator->asString(), *answer);
            answerSaved = true;
        } catch (const std::exception&) {
            ShowError(AppendFailedMessage());
        }
    }
    // The dialog closes as accepted even when no answer was taken or the append failed. In those
    // cases answerSaved stays false, and that is the caller's way to tell them apart.
    accept();
}

void TformNewResponse::RzBitBtnCancelClick()
{
    reject();
}

void TformNewResponse::DoEscape()
{
    reject();
}

void TformNewResponse::FormClose()
{
    // Runs for OK and Cancel alike, so a grouping changed before cancelling is still handed back.
    groupingLevel = RzSpinnerGrouping->value();
}

// accept and reject both end here, so FormClose runs on every path that closes the dialog.
void TformNewResponse::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TformNewResponse::MenuItemIncreasetheGroupingLevelClick()
{
    // Stepping stops at the range's bounds: at kGroupingMax, Ctrl+PgUp leaves the value unchanged.
    if (RzSpinnerGrouping->value() < kGroupingMax)
        RzSpinnerGrouping->setValue(RzSpinnerGrouping->value() + 1);
}

void TformNewResponse::MenuItemDecreasetheGroupingLevelClick()
{
    if (RzSpinnerGrouping->value() > kGroupingMin)
        RzSpinnerGrouping->setValue(RzSpinnerGrouping->value() - 1);
}

void TformNewResponse::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape cancels through DoEscape; with modifiers the key goes to QDialog's own
    // handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        DoEscape();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TformNewResponse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MemoAnswer && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With Ctrl held, Return or Enter passes on to the memo instead of submitting the answer.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ControlModifier)) {
            RzBitBtnOKClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
