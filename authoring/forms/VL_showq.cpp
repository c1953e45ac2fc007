/*
 * Shows the questionnaire's current question in a dialog whose controls are bound to the
 * questionnaire table and write into its record. Creation puts the record into edit state and
 * clears the data module's dirty flag; each record change made while editing sets it again. OK
 * with nothing changed cancels the edit; otherwise it asks whether to save, and Yes validates and
 * posts, No cancels, Cancel keeps the dialog open. Every end of the dialog, and its destruction,
 * goes through FormCloseQuery, which cancels any edit still pending and clears the flag. A click
 * on the Answer File label lists the answers read from the assigned file.
 */
#include "authoring/forms/VL_showq.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "authoring/forms/VL_widgets.h"
#include "authoring/model/VL_answerfile.h"
#include "authoring/model/VL_questionnairequestions.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "platform/dataset/clientdataset.h"
#include "platform/gui/dbcontrols.h"
#include "platform/gui/dbguard.h"
#include "platform/system/dialogs.h"
#include "platform/system/errors.h"

namespace {

const QColor kCream(255, 251, 240);
const QColor kNavy(0, 0, 128);

// Cream base with navy text marks the record's editable controls: the ID, both memos and the
// answer file.
void creamAndNavy(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, kCream);
    palette.setColor(QPalette::Text, kNavy);
    widget->setPalette(palette);
}

} // namespace

TformShowQuestions::TformShowQuestions(TdataMain& data, QWidget* owner) : QDialog(owner), m_data(data)
{
    // Controls are built and bound before FormCreate, so the edit it starts shows in them.
    build();
    FormCreate();
}

TformShowQuestions::~TformShowQuestions()
{
    // However the dialog went, the question is not left in edit state behind it.
    FormCloseQuery();
}

vl::ClientDataSet& TformShowQuestions::questionnaire() const
{
    return *m_data.cdsTableQuestionnaire;
}

void TformShowQuestions::build()
{
    setObjectName(QStringLiteral("formShowQuestions"));
    setWindowTitle(QStringLiteral("View Question"));
    vl::DataSource* source = m_data.datasourceQuestionnaire;

    auto* outer = new QVBoxLayout(this);
    // TQuestionFields builds the shared question controls and their grid layout; the answer-file
    // row goes beneath them in row 4.
    TQuestionFields::build(this, source, questionnaire(), 1);
    outer->addWidget(groupboxQuestionCarrier);

    labelAnswerFile = new QLabel(QStringLiteral("&Answer File:"), groupboxQuestionCarrier);
    labelAnswerFile->setObjectName(QStringLiteral("labelAnswerFile"));
    QPalette blue = labelAnswerFile->palette();
    blue.setColor(QPalette::WindowText, QColor(Qt::blue));
    labelAnswerFile->setPalette(blue);
    labelAnswerFile->setCursor(Qt::PointingHandCursor);
    labelAnswerFile->setToolTip(QStringLiteral("View the Contents of the Answer File"));
    // A QLabel has no click of its own; eventFilter turns a left-button release on it into
    // labelAnswerFileClick.
    labelAnswerFile->installEventFilter(this);
    dbeditAnswerFile = new QLineEdit(groupboxQuestionCarrier);
    dbeditAnswerFile->setObjectName(QStringLiteral("dbeditAnswerFile"));
    new vl::LineEditBinding(dbeditAnswerFile, source, QStringLiteral("AnswerFile"));
    // The buddy makes Alt+A move focus to the answer-file edit.
    labelAnswerFile->setBuddy(dbeditAnswerFile);
    grid->addWidget(labelAnswerFile, 4, 0);
    grid->addWidget(dbeditAnswerFile, 4, 1);

    for (QWidget* control : std::initializer_list<QWidget*>{dbeditQuestionID, dbmemoQuestion,
                                                            dbmemoQuestionDescription, dbeditAnswerFile})
        creamAndNavy(control);

    outer->addLayout(MakeOkCancelRow(this, ButtonOK, ButtonCancel));

    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    // Every change a control writes into the record marks the question changed: the identifier,
    // the two memos, the type and the answer file.
    connect(&questionnaire(), &vl::ClientDataSet::recordChanged, this, [this](int) {
        // Changes made outside edit state leave the flag alone.
        if (editing())
            setDirty();
    });

    resize(520, 400);
}

void TformShowQuestions::FormCreate()
{
    // A record already in edit state is left as it is.
    vl::runDataSetStep([this] {
        if (!editing())
            questionnaire().edit();
    });
    showQuestionType();
    // The values the controls loaded are no change of the user's.
    m_data.questionnaireQuestionDirty = false;
    dbeditQuestionID->setFocus();
}

void TformShowQuestions::setDirty()
{
    m_data.questionnaireQuestionDirty = true;
}

bool TformShowQuestions::ValidateQuestionnaireQuestion()
{
    vl::ClientDataSet& table = questionnaire();
    const QString indicator = m_data.cdsTableQuestionnaireQuestionIndicator->asString();
    // The indicators HeldQuestionIndicators gathers around the current row let the check catch a
    // duplicate question ID.
    const QuestionnaireQuestionFault fault =
        CheckQuestionnaireQuestion(indicator, m_data.cdsTableQuestionnaireQuestion->asString(),
                                   m_data.cdsTableQuestionnaireAnswerFile->asString(),
                                   HeldQuestionIndicators(table, table.currentRow()));
    // Focus moves to the control holding the fault before the message appears.
    switch (fault) {
    case QuestionnaireQuestionFault::None:
        return true;
    case QuestionnaireQuestionFault::MissingQuestionID:
    case QuestionnaireQuestionFault::DuplicateQuestionID:
        dbeditQuestionID->setFocus();
        break;
    case QuestionnaireQuestionFault::MissingQuestion:
        dbmemoQuestion->setFocus();
        break;
    case QuestionnaireQuestionFault::AnswerFileMissing:
        dbeditAnswerFile->setFocus();
        break;
    }
    ShowError(QuestionnaireQuestionFaultMessage(fault, indicator));
    return false;
}

void TformShowQuestions::cancelEdit()
{
    if (editing())
        vl::runDataSetStep([this] { questionnaire().cancel(); });
}

bool TformShowQuestions::postQuestion()
{
    try {
        questionnaire().post();
        return true;
    } catch (const vl::Abort&) {
        return false;
    } catch (const vl::Error& error) {
        ShowError(error.message());
        return false;
    }
}

void TformShowQuestions::ButtonOKClick()
{
    // With nothing changed OK asks nothing; it drops the edit and closes.
    if (!m_data.questionnaireQuestionDirty) {
        cancelEdit();
        accept();
        return;
    }
    switch (AskYesNoCancel(SaveQuestionWarning(), QStringLiteral("Save Question"))) {
    case vl::Yes:
        // A failed check or post returns without closing, so the user can correct the record.
        if (!ValidateQuestionnaireQuestion() || !postQuestion())
            return;
        m_data.questionnaireQuestionDirty = false;
        accept();
        return;
    case vl::No:
        cancelEdit();
        m_data.questionnaireQuestionDirty = false;
        accept();
        return;
    // Cancel in the question box keeps the dialog and its changes.
    default:
        return;
    }
}

void TformShowQuestions::ButtonCancelClick()
{
    reject();
}

bool TformShowQuestions::FormCloseQuery()
{
    // Reject, window close and destruction all drop unposted changes here; it allows every close.
    cancelEdit();
    m_data.questionnaireQuestionDirty = false;
    return true;
}

void TformShowQuestions::done(int result)
{
    if (!FormCloseQuery())
        return;
    QDialog::done(result);
}

bool TformShowQuestions::eventFilter(QObject* watched, QEvent* event)
{
    // A left-button release over the label counts as its click.
    if (watched == labelAnswerFile && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        labelAnswerFileClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TformShowQuestions::labelAnswerFileClick()
{
    const QString path = m_data.cdsTableQuestionnaireAnswerFile->asString();
    // An empty answer-file field gets an error instead of an attempt to read.
    if (path.isEmpty()) {
        ShowError(QStringLiteral("There is no Answer File assigned to this Question!"));
        return;
    }
    QStringList answers;
    if (!ReadAnswerFile(path, answers)) {
        ShowError(QStringLiteral("The Answer File could not be read!"));
        return;
    }
    vl::MessageRequest request;
    request.caption = QStringLiteral("Assigned Answer File");
    // AnswerFileViewText turns the answers read from the file into the message text.
    request.text = AnswerFileViewText(answers);
    request.icon = vl::MessageIcon::Information;
    request.buttons = vl::Ok;
    request.defaultButton = vl::Ok;
    vl::dialogs().message(request);
}
