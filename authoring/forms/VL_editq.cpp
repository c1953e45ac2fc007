/*
 * Implements the question editor dialog and the small clear bar it uses. The dialog edits the
 * current record of the data module's question table through bound controls. OK validates the
 * record, posts it and syncs it to disk. Every other close (Cancel, Escape, the window's close)
 * passes through done() and FormCloseQuery, which asks to save when questionDirty is set. The
 * answer-file row lets the user pick an existing file, create or edit one in the answer-file
 * editor, or open the free editor. Path writes go through storeAnswerFile, which refuses paths
 * longer than the field and puts the record into edit state first; TClearShape reports where the
 * mouse was released, and the dialog clears the field only when that point lies inside the shape.
 */
#include "authoring/forms/VL_editq.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "authoring/forms/VL_answers.h"
#include "platform/gui/modal.h"
#include "authoring/model/VL_questlib.h"
#include "frame/base/VL_context.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_files.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/gui/dbcontrols.h"
#include "platform/gui/dbguard.h"
#include "platform/system/dialogs.h"
#include "resources/pictures.h"

namespace {

// Auto-raise keeps the fixed 23x22 button flat until the mouse is over it.
QToolButton* speedButton(QWidget* parent, const QString& name, const QString& hint, const QString& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(veloraIcon(icon));
    button->setAutoRaise(true);
    button->setFixedSize(23, 22);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TClearShape::TClearShape(QWidget* parent) : QWidget(parent)
{
    // This 8x21 size is the area that ShapeClearAnswerFileMouseUp accepts: x from 0 to 7 and y
    // from 0 to 20.
    setFixedSize(8, 21);
    setCursor(Qt::PointingHandCursor);
}

QColor TClearShape::fillColor() const
{
    return m_pressed ? QColor(0xFF, 0xFB, 0xF0) : QColor(Qt::red);
}

QColor TClearShape::outlineColor() const
{
    return m_pressed ? QColor(Qt::red) : QColor(Qt::white);
}

void TClearShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(outlineColor());
    painter.setBrush(fillColor());
    // Shrinking the rectangle by one pixel keeps the outline's right and bottom edges inside the
    // widget, since QPainter draws the pen one pixel past the rectangle's width and height.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TClearShape::mousePressEvent(QMouseEvent* event)
{
    // Press and release each repaint, so the colours swap while the button is held.
    m_pressed = true;
    update();
    event->accept();
}

void TClearShape::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    update();
    event->accept();
    // Qt delivers the release to the widget that took the press even when the pointer has left it,
    // so the point can lie outside the shape; the receiver filters on it.
    Q_EMIT released(event->position().toPoint());
}

// ---------------------------------------------------------------------------------------------

TformEditQuestions::TformEditQuestions(const TVeloraContext& context, QWidget* parent)
    : QDialog(parent), m_data(context.data), m_settings(context.settings)
{
    // build must run first because FormCreate reads the widgets it makes.
    build();
    FormCreate();
}

vl::ClientDataSet& TformEditQuestions::questions() const
{
    return *m_data.cdsTableQuestions;
}

void TformEditQuestions::build()
{
    setObjectName(QStringLiteral("formEditQuestions"));
    setFont(QFont(QStringLiteral("MS Sans Serif")));
    vl::DataSource* source = m_data.datasourceTableQuestions;

    auto* outer = new QVBoxLayout(this);
    // Fills groupboxQuestionCarrier, grid, dbeditQuestionID and dbmemoQuestion, which the lines
    // below use.
    TQuestionFields::build(this, source, questions(), 2);
    outer->addWidget(groupboxQuestionCarrier);
    // The filter routes the ID edit's FocusOut to eventFilter, and from there to
    // dbeditQuestionIDExit.
    dbeditQuestionID->installEventFilter(this);

    labelAnswerFile = new QLabel(QStringLiteral("&Answer File:"), groupboxQuestionCarrier);
    labelAnswerFile->setObjectName(QStringLiteral("labelAnswerFile"));
    dbeditAnswerFile = new QLineEdit(groupboxQuestionCarrier);
    dbeditAnswerFile->setObjectName(QStringLiteral("dbeditAnswerFile"));
    new vl::LineEditBinding(dbeditAnswerFile, source, QStringLiteral("AnswerFile"));
    // The buddy makes Alt+A move focus to the answer-file edit.
    labelAnswerFile->setBuddy(dbeditAnswerFile);
    auto* answerRow = new QHBoxLayout;
    answerRow->setSpacing(2);
    answerRow->addWidget(dbeditAnswerFile, 1);
    ShapeClearAnswerFile = new TClearShape(groupboxQuestionCarrier);
    ShapeClearAnswerFile->setObjectName(QStringLiteral("ShapeClearAnswerFile"));
    ShapeClearAnswerFile->setToolTip(QStringLiteral("Clear the Answer File"));
    answerRow->addWidget(ShapeClearAnswerFile);
    speedbuttonOpenAnswerFile =
        speedButton(groupboxQuestionCarrier, QStringLiteral("speedbuttonOpenAnswerFile"),
                    QStringLiteral("Open an existing Answer File"), QStringLiteral("open"));
    speedbuttonNewAnswerFile =
        speedButton(groupboxQuestionCarrier, QStringLiteral("speedbuttonNewAnswerFile"),
                    QStringLiteral("Maintain Answer Files"), QStringLiteral("edit"));
    SpeedButtonStartAnswerForm =
        speedButton(groupboxQuestionCarrier, QStringLiteral("SpeedButtonStartAnswerForm"),
                    QStringLiteral("Startup the Answer Files Screen"), QStringLiteral("answers"));
    for (QToolButton* button :
         {speedbuttonOpenAnswerFile, speedbuttonNewAnswerFile, SpeedButtonStartAnswerForm})
        answerRow->addWidget(button);
    grid->addWidget(labelAnswerFile, 4, 0);
    grid->addLayout(answerRow, 4, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttonOK = new QPushButton(QStringLiteral("&OK"), this);
    buttonOK->setObjectName(QStringLiteral("buttonOK"));
    buttonOK->setDefault(true);
    buttonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttons->addWidget(buttonOK);
    buttons->addWidget(buttonCancel);
    outer->addLayout(buttons);

    connect(buttonOK, &QPushButton::clicked, this, [this] { buttonOKClick(); });
    connect(buttonCancel, &QPushButton::clicked, this, [this] { buttonCancelClick(); });
    connect(speedbuttonOpenAnswerFile, &QToolButton::clicked, this,
            [this] { speedbuttonOpenAnswerFileClick(); });
    connect(speedbuttonNewAnswerFile, &QToolButton::clicked, this,
            [this] { speedbuttonNewAnswerFileClick(); });
    connect(SpeedButtonStartAnswerForm, &QToolButton::clicked, this,
            [this] { SpeedButtonStartAnswerFormClick(); });
    connect(ShapeClearAnswerFile, &TClearShape::released, this,
            [this](const QPoint& point) { ShapeClearAnswerFileMouseUp(point); });

    resize(560, 420);
    dbeditQuestionID->setFocus();
}

void TformEditQuestions::FormCreate()
{
    // The title follows the table state: a new record reads "Add new Question", and an edited
    // record with indicator Q1 reads Edit Question "Q1".
    if (questions().state() == vl::ClientDataSet::State::Insert)
        setWindowTitle(QStringLiteral("Add new Question"));
    else
        setWindowTitle(QStringLiteral("Edit Question \"") +
                       m_data.cdsTableQuestionsQuestionIndicator->asString() + QLatin1Char('"'));
    showQuestionType();
    // The defaults of a new record are no change of the user's.
    m_data.questionDirty = false;
}

bool TformEditQuestions::ValidateQuestion()
{
    const QuestionFault fault = CheckQuestion(m_data.cdsTableQuestionsQuestionIndicator->asString(),
                                              m_data.cdsTableQuestionsQuestion->asString());
    if (fault == QuestionFault::None)
        return true;
    // Focus goes to the field at fault: a missing ID puts it on the ID edit, any other fault on
    // the question memo, and then the message is shown.
    if (fault == QuestionFault::MissingQuestionID)
        dbeditQuestionID->setFocus();
    else
        dbmemoQuestion->setFocus();
    ShowError(QuestionFaultMessage(fault));
    return false;
}

bool TformEditQuestions::postQuestion()
{
    try {
        questions().post();
    } catch (const vl::Abort&) {
        return false;
    } catch (const vl::DatabaseError& error) {
        ShowError(error.message());
        return false;
    }
    // The question is in the question file on the disk before the editor closes. When the disk
    // refuses, the question stays in the table, which closing the question file writes.
    try {
        // A failed sync is reported but still returns true, so the editor closes with the record
        // already posted.
        questions().syncChanges();
    } catch (const vl::DatabaseError&) {
        ShowError(QStringLiteral("The Question File cannot be saved!"));
    }
    return true;
}

void TformEditQuestions::buttonOKClick()
{
    if (!ValidateQuestion())
        return;
    if (!postQuestion())
        return;
    // Cleared before accept() so that the FormCloseQuery run by done() does not ask to save again.
    m_data.questionDirty = false;
    accept();
}

void TformEditQuestions::buttonCancelClick()
{
    reject();
}

bool TformEditQuestions::FormCloseQuery()
{
    if (!m_data.questionDirty) {
        // Nothing was changed, so any pending insert or edit is cancelled; a new record the user
        // never touched is dropped.
        questions().cancel();
        return true;
    }
    const vl::MessageButton answer = AskYesNoCancel(
        QStringLiteral("Would you like to save the modified Question"), QStringLiteral("Save Question"));
    if (answer == vl::Cancel)
        return false;
    // Yes keeps the dialog open when validation or posting fails; No cancels the changes; Cancel
    // keeps the dialog open without touching the record.
    if (answer == vl::Yes) {
        if (!ValidateQuestion() || !postQuestion())
            return false;
    } else {
        questions().cancel();
    }
    m_data.questionDirty = false;
    return true;
}

void TformEditQuestions::done(int result)
{
    // Returning without calling QDialog::done keeps the dialog open.
    if (!FormCloseQuery())
        return;
    QDialog::done(result);
}

bool TformEditQuestions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbeditQuestionID && event->type() == QEvent::FocusOut)
        dbeditQuestionIDExit();
    // The event goes on to the base class, so the ID edit still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

void TformEditQuestions::dbeditQuestionIDExit()
{
    // Only in edit or insert state, and only when the question text is empty. For example, the ID
    // "Q7" with an empty question fills the question with "Q7".
    if (!editing() || !m_data.cdsTableQuestionsQuestion->asString().isEmpty())
        return;
    vl::runDataSetStep([this] {
        m_data.cdsTableQuestionsQuestion->setAsString(m_data.cdsTableQuestionsQuestionIndicator->asString());
    });
    // Typing on in the memo continues the filled-in text instead of going before it.
    dbmemoQuestion->moveCursor(QTextCursor::End);
}

bool TformEditQuestions::storeAnswerFile(const QString& path)
{
    vl::Field* field = m_data.cdsTableQuestionsAnswerFile;
    // size() is the field's maximum length. With a size of 255, a 300-character path is refused
    // and the message names 255.
    if (path.size() > field->size()) {
        ShowError(
            QStringLiteral("The path of the Answer File is longer than %1 characters and cannot be stored!")
                .arg(field->size()));
        return false;
    }
    // A browsing record is put into edit state before the path is written.
    return vl::runDataSetStep([&, this] {
        if (!editing())
            questions().edit();
        field->setAsString(path);
    });
}

void TformEditQuestions::speedbuttonOpenAnswerFileClick()
{
    const QString current = m_data.cdsTableQuestionsAnswerFile->asString();
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Open an existing Answer File");
    request.filter = QStringLiteral("Text Files (*.txt);;All Files (*.*)");
    request.defaultSuffix = QStringLiteral("txt");
    // An accessible stored file opens the dialog on that file. Otherwise the dialog starts in the
    // settings' folder with only the stored name: a missing "C:/old/a.txt" starts in the
    // answer-file folder with "a.txt".
    if (!current.isEmpty() && FileAccessible(current)) {
        request.fileName = current;
    } else {
        request.folder = m_settings.folderAnswerFiles;
        request.fileName = QFileInfo(current).fileName();
    }
    const std::optional<QString> chosen = vl::chooseFile(request);
    if (!chosen)
        return;
    // The path is stored in absolute form.
    storeAnswerFile(QFileInfo(*chosen).absoluteFilePath());
}

void TformEditQuestions::speedbuttonNewAnswerFileClick()
{
    QString path = m_data.cdsTableQuestionsAnswerFile->asString();
    // With a stored path the editor opens that file directly. Otherwise a name and a folder are
    // asked for and joined into the path.
    if (path.isEmpty()) {
        const QString proposed =
            ProposedAnswerFileName(m_data.cdsTableQuestionsQuestionIndicator->asString());
        const std::optional<QString> typed = vl::dialogs().inputText(
            QStringLiteral("Please supply a filename"), QStringLiteral("Answer File:"), proposed);
        // A cancelled dialog or an empty entry ends the action without a message.
        if (!typed || typed->isEmpty())
            return;
        const std::optional<QString> name = AnswerFileNameFromTyped(*typed);
        if (!name) {
            ShowError(QStringLiteral("The name of the Answer File is not valid!"));
            return;
        }
        const std::optional<QString> folder =
            vl::dialogs().chooseFolder(QStringLiteral("Select the folder of the Answer File"),
                                       m_settings.folderAnswerFiles, vl::FolderChoice::MayName);
        if (!folder || folder->isEmpty())
            return;
        if (!MakeFolderAsked(*folder))
            return;
        path = QDir(*folder).filePath(*name);
        // Checked before the editor opens; otherwise the user could save a file whose path
        // storeAnswerFile would then refuse.
        if (path.size() > m_data.cdsTableQuestionsAnswerFile->size()) {
            ShowError(QStringLiteral(
                          "The path of the Answer File is longer than %1 characters and cannot be stored!")
                          .arg(m_data.cdsTableQuestionsAnswerFile->size()));
            return;
        }
    }
    {
        // The scope destroys the editor before the file is checked.
        TformMaintainAnswerFiles editor(m_settings, this, path);
        vl::showModal(editor);
    }
    // A new file the user left without saving does not exist, and nothing is stored then.
    if (FileAccessible(path))
        storeAnswerFile(path);
}

void TformEditQuestions::SpeedButtonStartAnswerFormClick()
{
    // The free editor is not tied to this question, and nothing is stored back from it.
    TformMaintainAnswerFiles editor(m_settings, this);
    vl::showModal(editor);
}

void TformEditQuestions::ShapeClearAnswerFileMouseUp(const QPoint& point)
{
    // A release outside the 8x21 shape, such as at (9, 5), does nothing, so dragging off the shape
    // before releasing cancels the clear.
    if (point.x() < 0 || point.x() > 7 || point.y() < 0 || point.y() > 20)
        return;
    vl::runDataSetStep([this] {
        if (!editing())
            questions().edit();
        m_data.cdsTableQuestionsAnswerFile->setAsString(QString());
    });
    // Focus moves to the emptied edit so the user can type a new path.
    dbeditAnswerFile->setFocus();
}
