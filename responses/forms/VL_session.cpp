/*
 * Builds and runs the dialog that adds or edits the current record of the data module's sessions
 * table, each control bound to a field of that record through the sessions data source. The
 * constructor lays the controls out, then FormCreate sets the caption from the table's state and
 * shows the status radio buttons, which follow the table again whenever its record or state
 * changes. Accept moves the focus off the typed field, checks the dates and the required fields,
 * posts the record and syncs it to disk before closing. Every close passes through done, which
 * cancels a record still in Edit or Insert and stops the identifier label's blink timer.
 */
#include "responses/forms/VL_session.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "authoring/forms/VL_printq.h"
#include "frame/base/VL_context.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "platform/dataset/clientdataset.h"
#include "platform/gui/dateedit.h"
#include "platform/gui/dbcontrols.h"
#include "platform/gui/dbguard.h"
#include "responses/forms/VL_respcontrols.h"
#include "responses/forms/VL_sessionprint.h"
#include "responses/model/VL_sessionmodel.h"
#include "resources/pictures.h"

namespace {

// The colour of the identifier label while it is visible; the blink timer compares the label's
// text colour with it to tell which half of the blink it is in.
const QColor kNavy(0x00, 0x00, 0x80);

// Creates a one-line edit bound to fieldName of the given data source; the binding is created with
// new and its pointer is not kept here, so the caller only lays out the returned edit.
QLineEdit* boundEdit(QWidget* parent, const char* name, vl::DataSource* source, const QString& fieldName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    new vl::LineEditBinding(edit, source, fieldName);
    return edit;
}

// The label's mnemonic, the letter after & in the caption, moves the focus to buddy.
QLabel* buddyLabel(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// build must run first: FormCreate uses the identifier label and the status radio buttons that it
// creates.
TformMaintainSession::TformMaintainSession(const TVeloraContext& context, QWidget* owner)
    : TformTemplateDialog(owner), m_context(context), m_data(context.data)
{
    build();
    FormCreate();
}

// The table whose current record the whole dialog reads and writes.
vl::ClientDataSet& TformMaintainSession::sessions() const
{
    return *m_data.cdsTableQuestionnaireSessions;
}

// True while the current record may hold unposted changes; chooseStatus calls edit() only when
// this is false, and FormCloseQuery cancels only when it is true.
bool TformMaintainSession::editing() const
{
    const vl::ClientDataSet::State state = sessions().state();
    return state == vl::ClientDataSet::State::Edit || state == vl::ClientDataSet::State::Insert;
}

// Binds to the sessions data source; the :: is needed because this member hides the helper of the
// same name.
QLineEdit* TformMaintainSession::boundEdit(QWidget* parent, const char* name, const QString& fieldName)
{
    return ::boundEdit(parent, name, m_data.datasourceQuestionnaireSessions, fieldName);
}

// The grid holds the identifier row at the top left, the left column below it and the right column
// beside both.
void TformMaintainSession::build()
{
    setObjectName(QStringLiteral("formMaintainSession"));
    // The picture is scaled to the image's current size, keeping its aspect ratio.
    imageDialog->setPixmap(QPixmap::fromImage(veloraPicture(QStringLiteral("dialog-files")))
                               .scaled(imageDialog->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    auto* grid = new QGridLayout(clientArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(buildIdentifier(), 0, 0);

    auto* left = new QWidget(clientArea);
    auto* right = new QWidget(clientArea);
    grid->addWidget(left, 1, 0);
    // The right column spans rows 0 and 1, so it stands beside both the identifier row and the
    // left column.
    grid->addWidget(right, 0, 1, 2, 1);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);

    // Built in tab order: People, Objective, Motivation, then Status, Dates, Description and
    // Additional Remarks.
    buildPeopleAndObjective(left);
    DBMemoMotivation =
        memoGroup(left, GroupBoxMotivation, "GroupBoxMotivation", QStringLiteral("&Motivation"),
                  "DBMemoMotivation", QStringLiteral("Motivation"));
    leftLayout->addWidget(GroupBoxPeople);
    leftLayout->addWidget(GroupBoxObjective);
    // Stretch 1 gives the memo groups, and not the fixed-height groups above them, any spare
    // height.
    leftLayout->addWidget(GroupBoxMotivation, 1);

    buildStatusAndDates(right);
    DBMemoDescription =
        memoGroup(right, GroupBoxDescription, "GroupBoxDescription", QStringLiteral("Descriptio&n"),
                  "DBMemoDescription", QStringLiteral("Description"));
    DBMemoAdditionalRemarks = memoGroup(right, GroupBoxAdditionalRemarks, "GroupBoxAdditionalRemarks",
                                        QStringLiteral("Additional Remar&ks"), "DBMemoAdditionalRemarks",
                                        QStringLiteral("AdditionalRemarks"));
    rightLayout->addWidget(DBRadioGroupStatus);
    rightLayout->addWidget(GroupBoxDates);
    rightLayout->addWidget(GroupBoxDescription, 1);
    rightLayout->addWidget(GroupBoxAdditionalRemarks, 1);

    buildButtons();
    setKeyboardOrder();

    connect(RzToolbarButtonAccept, &QToolButton::clicked, this, [this] { RzToolbarButtonAcceptClick(); });
    connect(RzToolbarButtonDeny, &QToolButton::clicked, this, [this] { RzToolbarButtonDenyClick(); });
    connect(RzToolbarButtonPrintQA, &QToolButton::clicked, this, [this] { RzToolbarButtonPrintQAClick(); });
    connect(RzToolbarButtonPrintSession, &QToolButton::clicked, this,
            [this] { RzToolbarButtonPrintSessionClick(); });
    // The radio buttons follow the table when it moves to another record or changes state, for
    // instance after a cancel.
    connect(&sessions(), &vl::ClientDataSet::recordChanged, this, [this] { showStatus(); });
    connect(&sessions(), &vl::ClientDataSet::stateChanged, this, [this] { showStatus(); });

    DBEditQuestioner->setFocus();
}

// The session's identifier, shown but never edited.
QLayout* TformMaintainSession::buildIdentifier()
{
    // Returns the row unattached; build places it in the grid's top-left cell.
    auto* idRow = new QHBoxLayout;
    RzLabelSessionID = new QLabel(QStringLiteral("Session &ID:"), clientArea);
    RzLabelSessionID->setObjectName(QStringLiteral("RzLabelSessionID"));
    QFont bold = RzLabelSessionID->font();
    bold.setBold(true);
    RzLabelSessionID->setFont(bold);
    RzLabelSessionID->setToolTip(QStringLiteral(
        "You cannot change the value of the Session ID, as this field represents a file name."));
    DBEditSessionID = boundEdit(clientArea, "DBEditSessionID", QStringLiteral("SessionIndicator"));
    DBEditSessionID->setEnabled(false);
    RzLabelSessionID->setBuddy(DBEditSessionID);
    idRow->addWidget(RzLabelSessionID);
    idRow->addWidget(DBEditSessionID, 1);

    // The label blinks, so the user notices that the identifier is fixed for good.
    m_blink = new QTimer(this);
    // Each tick toggles the label once, so a full on-and-off cycle takes one second.
    m_blink->setInterval(500);
    connect(m_blink, &QTimer::timeout, this, [this] {
        QPalette palette = RzLabelSessionID->palette();
        // Hiding sets the text colour to the background colour; on the next tick the colour is no
        // longer navy, so it is set back.
        const bool shown = palette.color(QPalette::WindowText) == kNavy;
        palette.setColor(QPalette::WindowText, shown ? palette.color(QPalette::Window) : kNavy);
        RzLabelSessionID->setPalette(palette);
    });
    // The label starts visible in navy, so the first tick hides it.
    QPalette labelPalette = RzLabelSessionID->palette();
    labelPalette.setColor(QPalette::WindowText, kNavy);
    RzLabelSessionID->setPalette(labelPalette);
    m_blink->start();
    return idRow;
}

void TformMaintainSession::buildButtons()
{
    RzToolbarButtonAccept = MakeResponseButton(
        this, QStringLiteral("RzToolbarButtonAccept"), QStringLiteral("A&ccept"),
        QStringLiteral("Accept|Accept the changes and exit the input form"), QStringLiteral("save"));
    RzToolbarButtonDeny = MakeResponseButton(
        this, QStringLiteral("RzToolbarButtonDeny"), QStringLiteral("&Deny"),
        QStringLiteral("Deny|Deny the changes and exit the input form"), QStringLiteral("ignore"));
    RzToolbarButtonPrintQA =
        MakeResponseButton(this, QStringLiteral("RzToolbarButtonPrintQA"), QStringLiteral("&Print Q&&A"),
                           QStringLiteral("Print Q&A|Print one or more Questionnaire Input Forms"),
                           QStringLiteral("print-questionnaire"));
    RzToolbarButtonPrintSession = MakeResponseButton(
        this, QStringLiteral("RzToolbarButtonPrintSession"), QStringLiteral("Sessi&on"),
        QStringLiteral("Print Session|Print the current Session"), QStringLiteral("print"));
    // addButton places the buttons in the template dialog's button area, in this order.
    for (QToolButton* button :
         {RzToolbarButtonAccept, RzToolbarButtonDeny, RzToolbarButtonPrintQA, RzToolbarButtonPrintSession})
        addButton(button);
}

// Tab walks the controls in reading order; Enter moves on from the one-line fields and memos.
void TformMaintainSession::setKeyboardOrder()
{
    // Each pass links the previous control to the next, so the list's order is the Tab order,
    // starting after the identifier edit.
    QWidget* previous = DBEditSessionID;
    for (QWidget* next : std::initializer_list<QWidget*>{
             DBEditQuestioner, DBEditQuestionnee, DBEditLocation, DBEditTarget, DBMemoMotivation,
             DBRadioGroupStatusItems[0], DBRadioGroupStatusItems[1], DBRadioGroupStatusItems[2],
             DBRadioGroupStatusItems[3], DBEditDateStarted, DBEditDateStatus, DBEditDateFinished,
             DBMemoDescription, DBMemoAdditionalRemarks, RzToolbarButtonAccept, RzToolbarButtonDeny,
             RzToolbarButtonPrintQA, RzToolbarButtonPrintSession, raizeToolButtonExit}) {
        setTabOrder(previous, next);
        previous = next;
    }
    // eventFilter handles Enter for these controls; the Additional Remarks memo is not listed, so
    // Enter there stays a line break.
    for (QWidget* enterMoves : std::initializer_list<QWidget*>{
             DBEditQuestioner, DBEditQuestionnee, DBEditLocation, DBEditTarget, DBEditDateStarted,
             DBEditDateStatus, DBEditDateFinished, DBMemoMotivation, DBMemoDescription})
        enterMoves->installEventFilter(this);
}

void TformMaintainSession::buildPeopleAndObjective(QWidget* parent)
{
    GroupBoxPeople = new QGroupBox(QStringLiteral("&People"), parent);
    GroupBoxPeople->setObjectName(QStringLiteral("GroupBoxPeople"));
    auto* people = new QGridLayout(GroupBoxPeople);
    DBEditQuestioner = boundEdit(GroupBoxPeople, "DBEditQuestioner", QStringLiteral("Questioner"));
    DBEditQuestionnee = boundEdit(GroupBoxPeople, "DBEditQuestionnee", QStringLiteral("Questionnee"));
    people->addWidget(buddyLabel(GroupBoxPeople, QStringLiteral("Questione&r:"), DBEditQuestioner), 0, 0);
    people->addWidget(DBEditQuestioner, 0, 1);
    people->addWidget(buddyLabel(GroupBoxPeople, QStringLiteral("Questionn&ee:"), DBEditQuestionnee), 1, 0);
    people->addWidget(DBEditQuestionnee, 1, 1);

    GroupBoxObjective = new QGroupBox(QStringLiteral("&Objective"), parent);
    GroupBoxObjective->setObjectName(QStringLiteral("GroupBoxObjective"));
    auto* objective = new QGridLayout(GroupBoxObjective);
    DBEditLocation = boundEdit(GroupBoxObjective, "DBEditLocation", QStringLiteral("Location"));
    DBEditTarget = boundEdit(GroupBoxObjective, "DBEditTarget", QStringLiteral("Target"));
    objective->addWidget(buddyLabel(GroupBoxObjective, QStringLiteral("&Location:"), DBEditLocation), 0, 0);
    objective->addWidget(DBEditLocation, 0, 1);
    objective->addWidget(buddyLabel(GroupBoxObjective, QStringLiteral("&Target Audience:"), DBEditTarget), 1,
                         0);
    objective->addWidget(DBEditTarget, 1, 1);
}

void TformMaintainSession::buildStatusAndDates(QWidget* parent)
{
    DBRadioGroupStatus = new QGroupBox(QStringLiteral("Session &Status"), parent);
    DBRadioGroupStatus->setObjectName(QStringLiteral("DBRadioGroupStatus"));
    auto* status = new QGridLayout(DBRadioGroupStatus);
    // Each status value is its index: 0 Void, 1 Started, 2 Active, 3 Finished.
    const QString items[] = {QStringLiteral("Void"), QStringLiteral("Started"), QStringLiteral("Active"),
                             QStringLiteral("Finished")};
    for (int value = 0; value < 4; ++value) {
        auto* item = new QRadioButton(items[value], DBRadioGroupStatus);
        item->setObjectName(QStringLiteral("DBRadioGroupStatus%1").arg(value));
        // Two per row: value 2 (Active) goes to row 2 / 2 = 1, column 2 % 2 = 0.
        status->addWidget(item, value / 2, value % 2);
        // clicked fires only for the user's click, not for setChecked in showStatus, so only the
        // user writes the status.
        connect(item, &QRadioButton::clicked, this, [this, value] { chooseStatus(value); });
        // The list's index equals the status value; showStatus and setKeyboardOrder rely on that.
        DBRadioGroupStatusItems << item;
    }

    GroupBoxDates = new QGroupBox(QStringLiteral("D&ates"), parent);
    GroupBoxDates->setObjectName(QStringLiteral("GroupBoxDates"));
    auto* dates = new QGridLayout(GroupBoxDates);
    // One entry per date edit: the member pointer to fill, the object name, the bound field and
    // the label caption.
    const struct
    {
        TDateEdit** edit;
        const char* name;
        const char* field;
        const char* caption;
    } dateEdits[] = {
        {&DBEditDateStarted, "DBEditDateStarted", "DateStarted", "Started:"},
        {&DBEditDateStatus, "DBEditDateStatus", "DateStatus", "Status:"},
        {&DBEditDateFinished, "DBEditDateFinished", "DateFinished", "Finished:"},
    };
    int row = 0;
    for (const auto& date : dateEdits) {
        auto* edit = new TDateEdit(GroupBoxDates);
        edit->setObjectName(QString::fromLatin1(date.name));
        // Each binding is kept, so ValidateDates can check the dates in the order Started, Status,
        // Finished.
        m_dateBindings << new TTypedDateBinding(edit, m_data.datasourceQuestionnaireSessions,
                                                QString::fromLatin1(date.field));
        *date.edit = edit;
        dates->addWidget(buddyLabel(GroupBoxDates, QString::fromLatin1(date.caption), edit), row, 0);
        dates->addWidget(edit, row, 1);
        ++row;
    }
}

// Builds the group into the group reference and returns the memo inside it; Tab leaves the memo
// instead of typing a tab character.
QPlainTextEdit* TformMaintainSession::memoGroup(QWidget* parent, QGroupBox*& group, const char* groupName,
                                                const QString& caption, const char* memoName,
                                                const QString& fieldName)
{
    group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(groupName));
    auto* layout = new QVBoxLayout(group);
    auto* memo = new QPlainTextEdit(group);
    memo->setObjectName(QString::fromLatin1(memoName));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    memo->setPalette(palette);
    // The memo's length is tied to the size of the bound field; fieldByName must find fieldName in
    // the sessions table.
    LimitMemoToField(memo, sessions().fieldByName(fieldName)->size());
    new vl::PlainTextBinding(memo, m_data.datasourceQuestionnaireSessions, fieldName);
    layout->addWidget(memo);
    return memo;
}

void TformMaintainSession::FormCreate()
{
    // An Insert state means a new session is being added; any other state shows the current
    // identifier, e.g. Edit Session "S01".
    if (sessions().state() == vl::ClientDataSet::State::Insert)
        setWindowTitle(QStringLiteral("Add new Session"));
    else
        setWindowTitle(QStringLiteral("Edit Session \"") +
                       m_data.cdsTableQuestionnaireSessionsSessionIndicator->asString() + QLatin1Char('"'));
    RzLabelSessionID->setCursor(veloraCursor(kCursorInformation));
    showStatus();
}

// An inactive table shows no status and disables every button; a null status checks none of them.
void TformMaintainSession::showStatus()
{
    const bool active = sessions().isActive();
    const qint64 status = active ? m_data.cdsTableQuestionnaireSessionsStatus->asInteger() : -1;
    for (int value = 0; value < DBRadioGroupStatusItems.size(); ++value) {
        QRadioButton* item = DBRadioGroupStatusItems[value];
        const QSignalBlocker blocker(item);
        // An auto-exclusive radio button cannot be unchecked directly, so exclusivity is switched
        // off while the state is set, then restored.
        item->setAutoExclusive(false);
        // With status 2, only the "Active" button ends up checked.
        item->setChecked(active && !m_data.cdsTableQuestionnaireSessionsStatus->isNull() && status == value);
        item->setAutoExclusive(true);
        item->setEnabled(active);
    }
}

// Puts the record into Edit when it is browsed, and writes the field only when it is null or
// differs from the chosen value.
void TformMaintainSession::chooseStatus(int status)
{
    vl::runDataSetStep([this, status] {
        if (!editing())
            sessions().edit();
        vl::Field* field = m_data.cdsTableQuestionnaireSessionsStatus;
        if (field->isNull() || field->asInteger() != status)
            field->setAsInteger(status);
    });
    // Re-reads the field, so the buttons show what the record actually holds after the step.
    showStatus();
}

// Stops at the first date binding that holds no date, so only one message is shown per Accept.
bool TformMaintainSession::ValidateDates()
{
    for (TTypedDateBinding* binding : std::as_const(m_dateBindings)) {
        if (binding->holdsDate())
            continue;
        binding->edit()->setFocus();
        // Selected, as the answers' dates are: the date typed next replaces it.
        binding->edit()->selectAll();
        ShowError(InvalidDateMessage(binding->edit()->text()));
        return false;
    }
    return true;
}

// FirstEmptyRequiredField picks the first empty field among the four, in this order; the switch
// maps it to its edit, which gets the focus before the message.
bool TformMaintainSession::ValidateSession()
{
    const SessionField empty =
        FirstEmptyRequiredField(m_data.cdsTableQuestionnaireSessionsQuestioner->asString(),
                                m_data.cdsTableQuestionnaireSessionsQuestionnee->asString(),
                                m_data.cdsTableQuestionnaireSessionsLocation->asString(),
                                m_data.cdsTableQuestionnaireSessionsTarget->asString());
    QLineEdit* edit = nullptr;
    switch (empty) {
    case SessionField::None:
        return true;
    case SessionField::Questioner:
        edit = DBEditQuestioner;
        break;
    case SessionField::Questionnee:
        edit = DBEditQuestionnee;
        break;
    case SessionField::Location:
        edit = DBEditLocation;
        break;
    case SessionField::Target:
        edit = DBEditTarget;
        break;
    }
    edit->setFocus();
    ShowError(RequiredFieldMessage(empty));
    return false;
}

// Order matters: the focus move writes the typed text, the checks read the record, and only a
// record that passes is posted.
void TformMaintainSession::RzToolbarButtonAcceptClick()
{
    // Leaving the control that has the focus makes it hand its text to the record.
    RzToolbarButtonAccept->setFocus();
    if (!ValidateDates() || !ValidateSession())
        return;
    // A refused post keeps the dialog open with the record still in Edit or Insert.
    try {
        sessions().post();
    } catch (const vl::Abort&) {
        // The post-error handler has shown why; the record stays for the user to correct.
        return;
    } catch (const vl::DatabaseError& error) {
        ShowError(error.message());
        return;
    }
    // The session is on the disk before the dialog closes. When the disk refuses, the session
    // stays in the table, which the questionnaire's close writes (or keeps open to retry).
    try {
        // A sync failure is reported but the dialog still closes, as the post already succeeded.
        sessions().syncChanges();
    } catch (const vl::DatabaseError&) {
        ShowError(QuestionnaireErrorMessage(QE_TABLES));
    }
    accept();
}

void TformMaintainSession::RzToolbarButtonDenyClick()
{
    reject();
}

// Discards unposted changes. After a successful post the record is no longer in Edit or Insert, so
// Accept cancels nothing. Always allows the close.
bool TformMaintainSession::FormCloseQuery()
{
    if (sessions().isActive() && editing())
        sessions().cancel();
    return true;
}

// Accept, Deny and QDialog's reject all end here, so every close cancels unposted changes and
// stops the blinking.
void TformMaintainSession::done(int result)
{
    FormCloseQuery();
    m_blink->stop();
    TformTemplateDialog::done(result);
}

// The argument is ignored; the focus moves along the Tab order set in setKeyboardOrder.
void TformMaintainSession::NextControl(QObject*)
{
    focusNextChild();
}

// Enter moves the focus on; a memo's Enter is swallowed, while a line edit still receives the key.
bool TformMaintainSession::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            NextControl(watched);
            // A memo would take the key as a line break the user never meant to type.
            return qobject_cast<QPlainTextEdit*>(watched) != nullptr;
        }
    }
    return TformTemplateDialog::eventFilter(watched, event);
}

// The dialog is the owner of the questionnaire print dialog.
void TformMaintainSession::RzToolbarButtonPrintQAClick()
{
    actionVLprintQuestionnaireExecute(m_context, this);
}

// PrintSession receives only the context, not this dialog.
void TformMaintainSession::RzToolbarButtonPrintSessionClick()
{
    // The record as the dialog shows it, typed values not yet posted included.
    PrintSession(m_context);
}
