/*
 * A dialog that browses and edits every answer of the open session through the data module's
 * answer table and its data source. build lays out a toolbar, a repeating panel view, a hidden
 * grid view, a navigator and a clickable status bar, and FormCreate then puts the table in
 * question-identifier order. The two views share one data source, so a move or an edit in one
 * shows in the other. A click on the status bar switches the table between question and grouping
 * order. done returns the table to question order on every way out. The print button walks the
 * same table into the bare responses report.
 */
#include "responses/forms/VL_browse.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/base/VL_context.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/scanguard.h"
#include "platform/gui/dbcontrols.h"
#include "platform/gui/dbctrlgrid.h"
#include "platform/gui/dbgrid.h"
#include "platform/gui/dbguard.h"
#include "platform/gui/dbnavigator.h"
#include "responses/forms/VL_qrpbare.h"
#include "responses/forms/VL_respcontrols.h"
#include "responses/model/VL_responsemodel.h"
#include "resources/pictures.h"

namespace {

// Builds one toolbar button and stores the tag as the dynamic "tag" property: 0 for the grid, 1
// for the panels and -1 for print, which is not a view.
QToolButton* directionButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                             const char* icon, int tag)
{
    auto* button =
        MakeResponseButton(parent, QString::fromLatin1(name), caption, hint, QString::fromLatin1(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setProperty("tag", tag);
    return button;
}

} // namespace

// build runs first because FormCreate works on the table the built controls are bound to.
TformBrowseAnswers::TformBrowseAnswers(const TVeloraContext& context, QWidget* owner)
    : QDialog(owner), m_context(context)
{
    build();
    FormCreate();
}

vl::ClientDataSet& TformBrowseAnswers::answers() const
{
    // The data module's pointer is dereferenced without a check, so the answer table must exist
    // for as long as the dialog does.
    return *m_context.data.cdsTableQuestionnaireSession;
}

void TformBrowseAnswers::build()
{
    setObjectName(QStringLiteral("formBrowseAnswers"));
    setFont(QFont(QStringLiteral("MS Sans Serif")));
    resize(593, 460);
    // Panels, grid and navigator all take this one source, so moving to a record in any of them
    // makes it the current record in all of them.
    vl::DataSource* source = m_context.data.datasourceQuestionnaireSession;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->addLayout(buildToolbar());
    outer->addWidget(buildPanels(source), 1);

    // The grid is built hidden because the panel button starts checked (see buildToolbar), and
    // changeDirection later swaps which view shows.
    DBGridAnswers = new vl::DbGrid(this);
    DBGridAnswers->setObjectName(QStringLiteral("DBGridAnswers"));
    DBGridAnswers->setDataSource(source);
    DBGridAnswers->setColumns({{QStringLiteral("Grouping"), QStringLiteral("Grouping"), 70},
                               {QStringLiteral("QuestionIndicator"), QStringLiteral("Question ID"), 120},
                               {QStringLiteral("Answer"), QStringLiteral("Answer"), 340}});
    DBGridAnswers->hide();
    outer->addWidget(DBGridAnswers, 1);

    outer->addLayout(buildNavigation(source));
    buildStatusBar();
    outer->addWidget(StatusBarBrowse);
    // The text matches the question order that FormCreate sets right after build.
    showOrder(false);

    connect(RzToolbarButtonGrid, &QToolButton::clicked, this, [this] { changeDirection(0); });
    connect(RzToolbarButtonControlGrid, &QToolButton::clicked, this, [this] { changeDirection(1); });
    connect(RzToolbarButtonPrint, &QToolButton::clicked, this, [this] { RzToolbarButtonPrintClick(); });
    // valueChanged fires on every step, so each new value resizes the panel view at once.
    connect(RzSpinnerAnswers, &QSpinBox::valueChanged, this, [this] { RzSpinnerAnswersChange(); });
    connect(RzBitBtnClose, &QPushButton::clicked, this, [this] { RzBitBtnCloseClick(); });

    DBEditQuestionIndicator->setFocus();
}

// The direction buttons, the print button and the number of rows of the panels.
QLayout* TformBrowseAnswers::buildToolbar()
{
    auto* toolbar = new QHBoxLayout;
    RzToolbarButtonGrid = directionButton(this, "RzToolbarButtonGrid", QStringLiteral("Grid"),
                                          QStringLiteral("Field visibility from left to right"), "view", 0);
    RzToolbarButtonControlGrid =
        directionButton(this, "RzToolbarButtonControlGrid", QStringLiteral("Panels"),
                        QStringLiteral("Field visibility from top to bottom"), "browse", 1);
    RzToolbarButtonPrint = directionButton(this, "RzToolbarButtonPrint", QStringLiteral("Print"),
                                           QStringLiteral("Print the bare Responses"), "print", -1);
    // Only the two view buttons are checkable, and the exclusive button group lets just one of
    // them stay checked; Print stays a plain push button.
    for (QToolButton* button : {RzToolbarButtonGrid, RzToolbarButtonControlGrid})
        button->setCheckable(true);
    auto* direction = new QButtonGroup(this);
    direction->addButton(RzToolbarButtonGrid);
    direction->addButton(RzToolbarButtonControlGrid);
    RzToolbarButtonControlGrid->setChecked(true);
    toolbar->addWidget(RzToolbarButtonGrid);
    toolbar->addWidget(RzToolbarButtonControlGrid);
    toolbar->addWidget(RzToolbarButtonPrint);
    toolbar->addStretch(1);
    toolbar->addWidget(new QLabel(QStringLiteral("Rows:"), this));
    RzSpinnerAnswers = new QSpinBox(this);
    RzSpinnerAnswers->setObjectName(QStringLiteral("RzSpinnerAnswers"));
    // The range is 1 to 10 rows, and the starting value of 3 matches setRowCount(3) in
    // buildPanels.
    RzSpinnerAnswers->setRange(1, 10);
    RzSpinnerAnswers->setValue(3);
    RzSpinnerAnswers->setToolTip(QStringLiteral("Alter the number of visible rows in the Grid"));
    toolbar->addWidget(RzSpinnerAnswers);
    return toolbar;
}

// One panel an answer: its question, the answer and its grouping.
QWidget* TformBrowseAnswers::buildPanels(vl::DataSource* source)
{
    DBCtrlGridAnswers = new vl::DbCtrlGrid(this);
    DBCtrlGridAnswers->setObjectName(QStringLiteral("DBCtrlGridAnswers"));
    QWidget* panel = DBCtrlGridAnswers->panel();
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    DBEditQuestionIndicator = new QLineEdit(panel);
    DBEditQuestionIndicator->setObjectName(QStringLiteral("DBEditQuestionIndicator"));
    new vl::LineEditBinding(DBEditQuestionIndicator, source, QStringLiteral("QuestionIndicator"));
    DBMemoAnswer = new QPlainTextEdit(panel);
    DBMemoAnswer->setObjectName(QStringLiteral("DBMemoAnswer"));
    DBMemoAnswer->setTabChangesFocus(true);
    DBMemoAnswer->setMinimumHeight(36);
    // The memo accepts no more characters than the Answer field holds, so typed text cannot
    // outgrow the field.
    LimitMemoToField(DBMemoAnswer, answers().fieldByName(QStringLiteral("Answer"))->size());
    new vl::PlainTextBinding(DBMemoAnswer, source, QStringLiteral("Answer"));
    RzDBSpinnerGrouping = new QSpinBox(panel);
    RzDBSpinnerGrouping->setObjectName(QStringLiteral("RzDBSpinnerGrouping"));
    // Grouping numbers are kept within kGroupingMin..kGroupingMax, the same limits the response
    // model uses.
    RzDBSpinnerGrouping->setRange(kGroupingMin, kGroupingMax);
    RzDBSpinnerGrouping->setMinimumWidth(100);
    new vl::SpinBoxBinding(RzDBSpinnerGrouping, source, QStringLiteral("Grouping"));
    // Each caption carries an & mnemonic, and setBuddy passes Alt plus that letter on to the
    // control on the same row.
    const struct
    {
        const char* caption;
        QWidget* control;
    } rows[] = {{"Question &ID:", DBEditQuestionIndicator},
                {"&Answer:", DBMemoAnswer},
                {"&Grouping:", RzDBSpinnerGrouping}};
    int row = 0;
    for (const auto& entry : rows) {
        auto* label = new QLabel(QString::fromLatin1(entry.caption), panel);
        label->setBuddy(entry.control);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        // Only the memo takes the default alignment and fills its cell; the edit and the spinner
        // keep their natural width on the left.
        grid->addWidget(entry.control, row, 1,
                        entry.control == DBMemoAnswer ? Qt::Alignment() : Qt::AlignLeft);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    DBCtrlGridAnswers->addFieldControl(DBEditQuestionIndicator, QStringLiteral("QuestionIndicator"), false);
    DBCtrlGridAnswers->addFieldControl(DBMemoAnswer, QStringLiteral("Answer"), true);
    DBCtrlGridAnswers->addFieldControl(RzDBSpinnerGrouping, QStringLiteral("Grouping"), false);
    // Three rows, the same as the spinner's starting value.
    DBCtrlGridAnswers->setRowCount(3);
    DBCtrlGridAnswers->setDataSource(source);
    return DBCtrlGridAnswers;
}

QLayout* TformBrowseAnswers::buildNavigation(vl::DataSource* source)
{
    auto* bottom = new QHBoxLayout;
    using B = vl::DbNavigator::Button;
    DBNavigatorAnswers = new vl::DbNavigator(this);
    DBNavigatorAnswers->setObjectName(QStringLiteral("DBNavigatorAnswers"));
    // Only record buttons are shown; the hints below follow the same order: first, prior, next,
    // last, insert, delete, edit, post, cancel.
    DBNavigatorAnswers->setVisibleButtons(
        {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Post, B::Cancel});
    DBNavigatorAnswers->setHints(
        {QStringLiteral("First Answer"), QStringLiteral("Prior Answer"), QStringLiteral("Next Answer"),
         QStringLiteral("Last Answer"), QStringLiteral("Insert Answer"), QStringLiteral("Delete Answer"),
         QStringLiteral("Edit Answer"), QStringLiteral("Post Answer"), QStringLiteral("Cancel Answer")});
    DBNavigatorAnswers->setDataSource(source);
    bottom->addWidget(DBNavigatorAnswers, 1);
    RzBitBtnClose = new QPushButton(QStringLiteral("&Close"), this);
    RzBitBtnClose->setObjectName(QStringLiteral("RzBitBtnClose"));
    // Not auto-default, so Enter typed in the panels does not close the dialog.
    RzBitBtnClose->setAutoDefault(false);
    bottom->addWidget(RzBitBtnClose);
    return bottom;
}

// The status bar shows the answers' order; a click on it changes the order.
void TformBrowseAnswers::buildStatusBar()
{

    StatusBarBrowse = new QStatusBar(this);
    StatusBarBrowse->setObjectName(QStringLiteral("StatusBarBrowse"));
    StatusBarBrowse->setSizeGripEnabled(false);
    StatusBarBrowseText = new QLabel(StatusBarBrowse);
    StatusBarBrowseText->setObjectName(QStringLiteral("StatusBarBrowseText"));
    StatusBarBrowseText->setCursor(Qt::PointingHandCursor);
    StatusBarBrowse->addWidget(StatusBarBrowseText, 1);
    // The filter sits on both the bar and its label, because the label covers most of the bar and
    // a click on either must switch the order.
    StatusBarBrowse->installEventFilter(this);
    StatusBarBrowseText->installEventFilter(this);
}

void TformBrowseAnswers::FormCreate()
{
    // Every dialog starts in question-identifier order, whatever order the table was last left in.
    vl::runDataSetStep([this] { answers().setIndexName(kAnswersByQuestion); });
}

void TformBrowseAnswers::FormClose()
{
    // Setting the order posts an answer still being typed, so it is not lost with the dialog.
    vl::runDataSetStep([this] {
        // The table may already be closed by then; setting an index on it is skipped in that case.
        if (answers().isActive())
            answers().setIndexName(kAnswersByQuestion);
    });
}

void TformBrowseAnswers::done(int result)
{
    // done is reached by accept, reject, the Close button and the window's close box, so the order
    // is reset on every way out.
    FormClose();
    QDialog::done(result);
}

void TformBrowseAnswers::showOrder(bool byGrouping)
{
    StatusBarBrowseText->setText(
        byGrouping ? QStringLiteral(" Current order is Grouping; Click here to change to Question ID")
                   : QStringLiteral(" Current order is Question ID; Click here to change to Grouping"));
    const QString hint = byGrouping ? QStringLiteral("Current index is Grouping")
                                    : QStringLiteral("Current index is Question ID");
    StatusBarBrowse->setToolTip(hint);
    StatusBarBrowseText->setToolTip(hint);
}

void TformBrowseAnswers::StatusBarBrowseClick()
{
    // From question order the click goes to grouping; from grouping, or from any other index, it
    // goes back to question order.
    const bool toGrouping = answers().indexName() == kAnswersByQuestion;
    // The status text changes only if the index change succeeded, so on failure it still names the
    // order actually in force.
    if (vl::runDataSetStep([this, toGrouping] {
            answers().setIndexName(toGrouping ? kAnswersByGrouping : kAnswersByQuestion);
        }))
        showOrder(toGrouping);
}

void TformBrowseAnswers::changeDirection(int tag)
{
    DBGridAnswers->setVisible(tag == 0);
    DBCtrlGridAnswers->setVisible(tag == 1);
    // The row count only affects the panels, so the spinner is disabled while the grid shows.
    RzSpinnerAnswers->setEnabled(tag == 1);
    (tag == 0 ? RzToolbarButtonGrid : RzToolbarButtonControlGrid)->setChecked(true);
}

void TformBrowseAnswers::RzSpinnerAnswersChange()
{
    DBCtrlGridAnswers->setRowCount(RzSpinnerAnswers->value());
}

void TformBrowseAnswers::RzToolbarButtonPrintClick()
{
    QString title = QStringLiteral("Bare Questionnaire Responses");
    // The user may edit the title here, and a cancel stops the print.
    if (!ConfirmReportTitle(m_context.settings, title))
        return;
    // The session identifier comes from the current record of the sessions table, not from the
    // answer table.
    const QString session = m_context.data.cdsTableQuestionnaireSessionsSessionIndicator->asString();
    const QString questionnaire = OpenQuestionnaireName(m_context.questionnaire);
    vl::runDataSetStep([&] {
        // The guard keeps the bound views from repainting while the report walks every answer, and
        // it is held until the preview returns.
        const vl::ScanGuard scan(answers());
        TformQRPVLbareResponses report(m_context.settings);
        // With no moment set, m_printMoment stays invalid and the report keeps its own time.
        if (m_printMoment.isValid())
            report.report().setPrintDateTime(m_printMoment);
        report.setReportTitle(title);
        report.setQuestionnaireName(QStringLiteral("Session '") + session +
                                    QStringLiteral("' of Questionnaire '") + questionnaire +
                                    QLatin1Char('\''));
        report.Preview(answers());
    });
}

void TformBrowseAnswers::RzBitBtnCloseClick()
{
    // reject goes through done, which resets the table's order.
    reject();
}

bool TformBrowseAnswers::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release counts as a click; returning true keeps the label and the bar
    // from handling it as well.
    if ((watched == StatusBarBrowse || watched == StatusBarBrowseText) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        StatusBarBrowseClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
