#include "authoring/forms/VL_showq.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "authoring/model/VL_answerfile.h"
#include "authoring/model/VL_questionnairequestions.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_pool.h"
#include "platform/dataset/clientdataset.h"
#include "platform/gui/dbcontrols.h"
#include "platform/gui/dbguard.h"
#include "platform/system/dialogs.h"
#include "platform/system/errors.h"

namespace {

constexpr int kQuestionMemoMax = 200;
const QColor kCream(255, 251, 240);
const QColor kNavy(0, 0, 128);

vl::ClientDataSet& questionnaire()
{
    return *dataMain->cdsTableQuestionnaire;
}

bool editing()
{
    const vl::ClientDataSet::State state = questionnaire().state();
    return state == vl::ClientDataSet::State::Edit || state == vl::ClientDataSet::State::Insert;
}

void creamAndNavy(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, kCream);
    palette.setColor(QPalette::Text, kNavy);
    widget->setPalette(palette);
}

// A memo takes at most as many characters as its field holds.
void limitMemo(QPlainTextEdit* memo, int maxChars)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxChars] {
        if (memo->document()->characterCount() - 1 <= maxChars)
            return;
        QTextCursor cursor(memo->document());
        cursor.setPosition(maxChars);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TformShowQuestions::TformShowQuestions(QWidget* owner) : QDialog(owner)
{
    build();
    FormCreate();
}

TformShowQuestions::~TformShowQuestions()
{
    // However the dialog went, the question is not left in edit state behind it.
    if (dataMain != nullptr)
        FormCloseQuery();
}

void TformShowQuestions::build()
{
    setObjectName(QStringLiteral("formShowQuestions"));
    setWindowTitle(QStringLiteral("View Question"));
    vl::DataSource* source = dataMain->datasourceQuestionnaire;

    auto* outer = new QVBoxLayout(this);
    groupboxQuestionCarrier = new QGroupBox(QStringLiteral("Q&uestions"), this);
    groupboxQuestionCarrier->setObjectName(QStringLiteral("groupboxQuestionCarrier"));
    outer->addWidget(groupboxQuestionCarrier);
    auto* grid = new QGridLayout(groupboxQuestionCarrier);

    labelQuestionID = makeLabel(groupboxQuestionCarrier, "labelQuestionID", QStringLiteral("Question &ID:"));
    dbeditQuestionID = new QLineEdit(groupboxQuestionCarrier);
    dbeditQuestionID->setObjectName(QStringLiteral("dbeditQuestionID"));
    new vl::LineEditBinding(dbeditQuestionID, source, QStringLiteral("QuestionIndicator"));
    labelQuestionID->setBuddy(dbeditQuestionID);
    grid->addWidget(labelQuestionID, 0, 0);
    grid->addWidget(dbeditQuestionID, 0, 1);

    labelQuestion = makeLabel(groupboxQuestionCarrier, "labelQuestion", QStringLiteral("&Question:"));
    dbmemoQuestion = new QPlainTextEdit(groupboxQuestionCarrier);
    dbmemoQuestion->setObjectName(QStringLiteral("dbmemoQuestion"));
    dbmemoQuestion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    limitMemo(dbmemoQuestion, kQuestionMemoMax);
    new vl::PlainTextBinding(dbmemoQuestion, source, QStringLiteral("Question"));
    labelQuestion->setBuddy(dbmemoQuestion);
    grid->addWidget(labelQuestion, 1, 0, Qt::AlignTop);
    grid->addWidget(dbmemoQuestion, 1, 1);

    labelQuestionDescription = makeLabel(groupboxQuestionCarrier, "labelQuestionDescription",
                                         QStringLiteral("Question &Description:"));
    dbmemoQuestionDescription = new QPlainTextEdit(groupboxQuestionCarrier);
    dbmemoQuestionDescription->setObjectName(QStringLiteral("dbmemoQuestionDescription"));
    dbmemoQuestionDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    limitMemo(dbmemoQuestionDescription, kQuestionMemoMax);
    new vl::PlainTextBinding(dbmemoQuestionDescription, source, QStringLiteral("QuestionDescription"));
    labelQuestionDescription->setBuddy(dbmemoQuestionDescription);
    grid->addWidget(labelQuestionDescription, 2, 0, Qt::AlignTop);
    grid->addWidget(dbmemoQuestionDescription, 2, 1);

    dbradiogroupQuestionType = new QGroupBox(QStringLiteral("Question &Type"), groupboxQuestionCarrier);
    dbradiogroupQuestionType->setObjectName(QStringLiteral("dbradiogroupQuestionType"));
    auto* types = new QHBoxLayout(dbradiogroupQuestionType);
    radioCharacter = new QRadioButton(QStringLiteral("Character String"), dbradiogroupQuestionType);
    radioCharacter->setObjectName(QStringLiteral("dbradiogroupQuestionTypeC"));
    radioNumeric = new QRadioButton(QStringLiteral("Numeric Value"), dbradiogroupQuestionType);
    radioNumeric->setObjectName(QStringLiteral("dbradiogroupQuestionTypeN"));
    radioDate = new QRadioButton(QStringLiteral("Date Value"), dbradiogroupQuestionType);
    radioDate->setObjectName(QStringLiteral("dbradiogroupQuestionTypeD"));
    const std::pair<QRadioButton*, const char*> typeButtons[] = {
        {radioCharacter, "C"}, {radioNumeric, "N"}, {radioDate, "D"}};
    for (const auto& [button, code] : typeButtons) {
        types->addWidget(button);
        const QString value = QString::fromLatin1(code);
        connect(button, &QRadioButton::clicked, this, [this, value] { chooseQuestionType(value); });
    }
    grid->addWidget(dbradiogroupQuestionType, 3, 0, 1, 2);

    labelAnswerFile = makeLabel(groupboxQuestionCarrier, "labelAnswerFile", QStringLiteral("&Answer File:"));
    QPalette blue = labelAnswerFile->palette();
    blue.setColor(QPalette::WindowText, QColor(Qt::blue));
    labelAnswerFile->setPalette(blue);
    labelAnswerFile->setCursor(Qt::PointingHandCursor);
    labelAnswerFile->setToolTip(QStringLiteral("View the Contents of the Answer File"));
    labelAnswerFile->installEventFilter(this);
    dbeditAnswerFile = new QLineEdit(groupboxQuestionCarrier);
    dbeditAnswerFile->setObjectName(QStringLiteral("dbeditAnswerFile"));
    new vl::LineEditBinding(dbeditAnswerFile, source, QStringLiteral("AnswerFile"));
    labelAnswerFile->setBuddy(dbeditAnswerFile);
    grid->addWidget(labelAnswerFile, 4, 0);
    grid->addWidget(dbeditAnswerFile, 4, 1);

    for (QWidget* control : std::initializer_list<QWidget*>{dbeditQuestionID, dbmemoQuestion,
                                                            dbmemoQuestionDescription, dbeditAnswerFile})
        creamAndNavy(control);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    outer->addLayout(buttons);

    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    // Every change a control writes into the record marks the question changed: the identifier,
    // the two memos, the type and the answer file.
    connect(&questionnaire(), &vl::ClientDataSet::recordChanged, this, [this](int) {
        if (editing())
            setDirty();
    });
    connect(&questionnaire(), &vl::ClientDataSet::recordChanged, this, [this] { showQuestionType(); });
    connect(&questionnaire(), &vl::ClientDataSet::stateChanged, this, [this] { showQuestionType(); });

    resize(520, 400);
}

void TformShowQuestions::FormCreate()
{
    vl::runDataSetStep([] {
        if (!editing())
            questionnaire().edit();
    });
    showQuestionType();
    // The values the controls loaded are no change of the user's.
    dataMain->questionnaireQuestionDirty = false;
    dbeditQuestionID->setFocus();
}

void TformShowQuestions::setDirty()
{
    dataMain->questionnaireQuestionDirty = true;
}

void TformShowQuestions::showQuestionType()
{
    const bool active = questionnaire().isActive();
    const QString code = active ? dataMain->cdsTableQuestionnaireQuestionType->asString() : QString();
    for (auto [button, value] :
         {std::pair{radioCharacter, "C"}, std::pair{radioNumeric, "N"}, std::pair{radioDate, "D"}}) {
        const QSignalBlocker blocker(button);
        button->setAutoExclusive(false);
        button->setChecked(code == QLatin1String(value));
        button->setAutoExclusive(true);
        button->setEnabled(active);
    }
}

void TformShowQuestions::chooseQuestionType(const QString& code)
{
    vl::runDataSetStep([&] {
        if (!editing())
            questionnaire().edit();
        if (dataMain->cdsTableQuestionnaireQuestionType->asString() != code)
            dataMain->cdsTableQuestionnaireQuestionType->setAsString(code);
    });
    showQuestionType();
}

bool TformShowQuestions::ValidateQuestionnaireQuestion()
{
    vl::ClientDataSet& table = questionnaire();
    const QString indicator = dataMain->cdsTableQuestionnaireQuestionIndicator->asString();
    const QuestionnaireQuestionFault fault =
        CheckQuestionnaireQuestion(indicator, dataMain->cdsTableQuestionnaireQuestion->asString(),
                                   dataMain->cdsTableQuestionnaireAnswerFile->asString(),
                                   HeldQuestionIndicators(table, table.currentRow()));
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
        vl::runDataSetStep([] { questionnaire().cancel(); });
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
    if (!dataMain->questionnaireQuestionDirty) {
        cancelEdit();
        accept();
        return;
    }
    switch (AskYesNoCancel(SaveQuestionWarning(), QStringLiteral("Save Question"))) {
    case vl::Yes:
        if (!ValidateQuestionnaireQuestion() || !postQuestion())
            return;
        dataMain->questionnaireQuestionDirty = false;
        accept();
        return;
    case vl::No:
        cancelEdit();
        dataMain->questionnaireQuestionDirty = false;
        accept();
        return;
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
    cancelEdit();
    dataMain->questionnaireQuestionDirty = false;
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
    if (watched == labelAnswerFile && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        labelAnswerFileClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TformShowQuestions::labelAnswerFileClick()
{
    const QString path = dataMain->cdsTableQuestionnaireAnswerFile->asString();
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
    request.text = AnswerFileViewText(answers);
    request.icon = vl::MessageIcon::Information;
    request.buttons = vl::Ok;
    request.defaultButton = vl::Ok;
    vl::dialogs().message(request);
}
