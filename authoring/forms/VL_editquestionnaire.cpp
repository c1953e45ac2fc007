/*
 * Lays a questionnaire's blank input form out as plain text in an editable memo and saves that
 * text to a file the user picks. The questions and a layout are fixed at construction; three
 * spinners override the layout's line width, spacing and answer width, and createInputForm
 * rebuilds the whole memo from the questions, the stored layout and those three values. It runs on
 * the first showing and on each Create click, so either one replaces any hand edits. Font changes
 * only how the memo displays the text, and Save writes the memo's current text with CRLF line
 * ends. The settings are held by reference, so they must outlive the dialog.
 */
#include "authoring/forms/VL_editquestionnaire.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/qtdialogs.h"
#include "platform/system/dialogs.h"
#include "platform/system/textfile.h"

namespace {

// Makes a spin box owned by its Qt parent; the range is set before the value, so an out-of-range
// start is clamped (a layout width of 5 with range 10–200 shows 10).
QSpinBox* spinner(QWidget* parent, const char* name, const QString& hint, int minimum, int maximum, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setToolTip(hint);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

// Auto-default is off, so a button that gets focus does not take over the Enter key; only a button
// made default explicitly answers Enter.
QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint = QString())
{
    auto* push = new QPushButton(caption, parent);
    push->setObjectName(QString::fromLatin1(name));
    push->setToolTip(hint);
    push->setAutoDefault(false);
    return push;
}

} // namespace

// The questions are taken by value and moved in. FormCreate runs last because it needs the
// spinners that the constructor builds first.
TformEditQuestionnaire::TformEditQuestionnaire(QWidget* owner, const TTextFormLayout& layout,
                                               QList<TInputQuestion> questions,
                                               const TGlobalSettings& settings)
    : QDialog(owner), m_layout(layout), m_questions(std::move(questions)), m_settings(settings)
{
    setObjectName(QStringLiteral("formEditQuestionnaire"));
    setWindowTitle(QStringLiteral("Edit Questionnaire Input Form"));
    resize(700, 480);

    MemoEdit = new QPlainTextEdit(this);
    MemoEdit->setObjectName(QStringLiteral("MemoEdit"));
    // No wrapping keeps each generated form line on one screen line, so the columns stay aligned.
    MemoEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Columns of blanks and underscores line up only in a fixed-pitch font.
    MemoEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    // The spinners start at the layout's values; the ranges are 10–200 for line width, 0–100 for
    // spaces and 10–500 for answer width.
    RzSpinnerLineWidth =
        spinner(this, "RzSpinnerLineWidth", QStringLiteral("Adjust the Width of the Question Lines"), 10, 200,
                m_layout.lineWidth);
    RzSpinnerSpaces =
        spinner(this, "RzSpinnerSpaces", QStringLiteral("Adjust the number of spaces between the Lines"), 0,
                100, m_layout.spaces);
    RzSpinnerAnswerWidth =
        spinner(this, "RzSpinnerAnswerWidth", QStringLiteral("Adjust the Width of the Answer Lines"), 10, 500,
                m_layout.answerWidth);
    RzBitBtnCreate = button(this, "RzBitBtnCreate", QStringLiteral("C&reate"),
                            QStringLiteral("Recreate the default Questionnaire Input Form"));
    RzBitBtnChangeFont = button(this, "RzBitBtnChangeFont", QStringLiteral("&Font"),
                                QStringLiteral("Change the Font of the Output"));
    RzBitBtnSave = button(this, "RzBitBtnSave", QStringLiteral("&Save"));
    RzBitBtnClose = button(this, "RzBitBtnClose", QStringLiteral("&Close"));
    // Close is the default button, so Enter outside the memo closes the dialog through accept.
    RzBitBtnClose->setDefault(true);
    StatusBarEdit = new QStatusBar(this);
    StatusBarEdit->setObjectName(QStringLiteral("StatusBarEdit"));
    StatusBarEdit->setSizeGripEnabled(false);

    auto* bottom = new QHBoxLayout;
    for (QWidget* control :
         std::initializer_list<QWidget*>{RzSpinnerLineWidth, RzSpinnerSpaces, RzSpinnerAnswerWidth})
        bottom->addWidget(control);
    // The stretch pushes the spinners to the left and the buttons to the right.
    bottom->addStretch();
    for (QWidget* control :
         std::initializer_list<QWidget*>{RzBitBtnCreate, RzBitBtnChangeFont, RzBitBtnSave, RzBitBtnClose})
        bottom->addWidget(control);
    auto* outer = new QVBoxLayout(this);
    // Stretch factor 1 gives the memo all of the dialog's extra height.
    outer->addWidget(MemoEdit, 1);
    outer->addLayout(bottom);
    outer->addWidget(StatusBarEdit);

    connect(RzBitBtnCreate, &QPushButton::clicked, this, &TformEditQuestionnaire::RzBitBtnCreateClick);
    connect(RzBitBtnChangeFont, &QPushButton::clicked, this,
            &TformEditQuestionnaire::RzBitBtnChangeFontClick);
    connect(RzBitBtnSave, &QPushButton::clicked, this, &TformEditQuestionnaire::RzBitBtnSaveClick);
    connect(RzBitBtnClose, &QPushButton::clicked, this, &TformEditQuestionnaire::RzBitBtnCloseClick);
    FormCreate();
}

void TformEditQuestionnaire::FormCreate()
{
    // The spinner is disabled for a public form, but createInputForm still passes its value into
    // the layout.
    RzSpinnerAnswerWidth->setEnabled(m_layout.personal);
}

void TformEditQuestionnaire::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on every showing; the flag makes the form get built only on the first one, so
    // showing the dialog again keeps the user's edits.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TformEditQuestionnaire::FormShow()
{
    createInputForm();
}

void TformEditQuestionnaire::createInputForm()
{
    // The layout is copied so m_layout keeps the constructor's values; only the three spinner
    // values replace fields, and the other fields (kind, answer lines, lines drawn) stay as
    // passed.
    TTextFormLayout layout = m_layout;
    layout.lineWidth = RzSpinnerLineWidth->value();
    layout.spaces = RzSpinnerSpaces->value();
    layout.answerWidth = RzSpinnerAnswerWidth->value();
    // The form's lines are joined with '\n' and replace everything in the memo.
    MemoEdit->setPlainText(CreateInputFormLines(m_questions, layout).join(QLatin1Char('\n')));
}

// Changing a spinner does not relayout the memo; only this click or the first showing does.
void TformEditQuestionnaire::RzBitBtnCreateClick()
{
    createInputForm();
}

void TformEditQuestionnaire::RzBitBtnChangeFontClick()
{
    // The font picker starts from the memo's current font; the colour only fills the spec and is
    // not applied. Cancelling leaves the font unchanged, and the saved text carries no font at
    // all.
    const std::optional<vl::FontSpec> chosen =
        vl::dialogs().chooseFont(vl::specFromFont(MemoEdit->font(), QColor(Qt::black)), QString());
    if (chosen)
        MemoEdit->setFont(vl::fontFromSpec(*chosen));
}

void TformEditQuestionnaire::RzBitBtnSaveClick()
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Save;
    request.caption = QStringLiteral("Save the Questionaire Input Form");
    request.folder = m_settings.folderOutputFiles;
    request.filter = QStringLiteral("Text Files (*.txt);;All Files (*)");
    request.defaultSuffix = QStringLiteral("txt");
    // The file dialog is asked not to prompt before overwriting an existing file.
    request.overwritePrompt = false;
    const std::optional<QString> path = vl::chooseFile(request);
    // A cancelled file choice writes nothing.
    if (!path)
        return;
    // Written whole under a temporary name and renamed: a failure keeps the old file and the text.
    if (!vl::writeTextFile(*path, vl::crlfText(MemoEdit->toPlainText())))
        ShowError(QStringLiteral("The contents of the Questionnaire Input Form cannot be saved!"));
}

void TformEditQuestionnaire::RzBitBtnCloseClick()
{
    // Closing accepts the dialog without saving; any unsaved memo text is lost with it.
    accept();
}
