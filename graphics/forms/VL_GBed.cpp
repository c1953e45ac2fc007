/*
 * Edits a graphic block file, which holds a legend, a question and a table of answer and count
 * pairs, in a fixed-size dialog. actionAppGraphicBlockEditExecute asks for a file, and
 * openGraphicBlockEditor reads it, fills a new editor and shows it modally. The table is the only
 * store of the pairs: the six list buttons select or swap its rows, and answers() and counts()
 * read it row by row when saving. Typing in the legend or question enables Apply. A save checks
 * the input, writes the file under an hourglass cursor and disables Apply again.
 */
#include "graphics/forms/VL_GBed.h"

#include <exception>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/base/VL_listbutton.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "graphics/forms/VL_graphicview.h"
#include "graphics/model/VL_gassembly.h"
#include "platform/gui/modal.h"
#include "platform/system/dialogs.h"
#include "resources/pictures.h"

namespace {

// The text colour of the answers table.
const QColor kNavy(0x00, 0x00, 0x80);

// The cell is enabled and selectable but leaves out Qt::ItemIsEditable, so a pair's text changes
// only through code such as fill and exchangePairs, not by typing.
QTableWidgetItem* fixedCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// build() runs here, so every widget and connection exists before any other member is called.
TformGraphicBlockEdit::TformGraphicBlockEdit(QWidget* owner, const QString& fileName,
                                             const TGlobalSettings& settings)
    : TGraphicFileEditor(owner, fileName, settings)
{
    setObjectName(QStringLiteral("formGraphicBlockEdit"));
    setWindowTitle(QStringLiteral("Edit Graphic Block"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    build();
}

TformGraphicBlockEdit::~TformGraphicBlockEdit() = default;

// The question group sits on top and the answers group takes the spare height (stretch 1), with
// the editor's own buttons added below both.
void TformGraphicBlockEdit::build()
{
    auto* column = new QVBoxLayout(this);

    groupboxQuestion = new QGroupBox(QStringLiteral("Q&uestion"), this);
    groupboxQuestion->setObjectName(QStringLiteral("groupboxQuestion"));
    {
        auto* grid = new QGridLayout(groupboxQuestion);
        editQuestionID = new QLineEdit(groupboxQuestion);
        editQuestionID->setObjectName(QStringLiteral("editQuestionID"));
        // The ampersand makes Alt+L a mnemonic, and the buddy passes that focus to the legend
        // field.
        auto* legendLabel = new QLabel(QStringLiteral("&Legend:"), groupboxQuestion);
        legendLabel->setBuddy(editQuestionID);
        memoQuestion = new QPlainTextEdit(groupboxQuestion);
        memoQuestion->setObjectName(QStringLiteral("memoQuestion"));
        memoQuestion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab leaves the memo instead of typing a tab character, so keyboard users can move on
        // from it.
        memoQuestion->setTabChangesFocus(true);
        memoQuestion->setFixedHeight(70);
        auto* questionLabel = new QLabel(QStringLiteral("&Question:"), groupboxQuestion);
        questionLabel->setBuddy(memoQuestion);
        grid->addWidget(legendLabel, 0, 0);
        grid->addWidget(editQuestionID, 0, 1);
        grid->addWidget(questionLabel, 1, 0, Qt::AlignTop);
        grid->addWidget(memoQuestion, 1, 1);
    }
    column->addWidget(groupboxQuestion);

    groupboxAnswers = new QGroupBox(QStringLiteral("Ans&wers"), this);
    groupboxAnswers->setObjectName(QStringLiteral("groupboxAnswers"));
    {
        auto* row = new QHBoxLayout(groupboxAnswers);
        valuelisteditorAnswers = new QTableWidget(0, 2, groupboxAnswers);
        valuelisteditorAnswers->setObjectName(QStringLiteral("valuelisteditorAnswers"));
        valuelisteditorAnswers->setHorizontalHeaderLabels(
            {QStringLiteral("Answer"), QStringLiteral("Count")});
        valuelisteditorAnswers->verticalHeader()->hide();
        valuelisteditorAnswers->setEditTriggers(QAbstractItemView::NoEditTriggers);
        valuelisteditorAnswers->setSelectionBehavior(QAbstractItemView::SelectRows);
        valuelisteditorAnswers->setSelectionMode(QAbstractItemView::SingleSelection);
        // The answers take what the count leaves, so both columns show without scrolling.
        valuelisteditorAnswers->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        // The count column keeps 73 pixels; the stretched answer column takes the rest.
        valuelisteditorAnswers->setColumnWidth(1, 73);
        QFont font(QStringLiteral("Tahoma"));
        valuelisteditorAnswers->setFont(font);
        QPalette palette = valuelisteditorAnswers->palette();
        palette.setColor(QPalette::Text, kNavy);
        valuelisteditorAnswers->setPalette(palette);
        row->addWidget(valuelisteditorAnswers, 1);

        auto* buttons = new QVBoxLayout;
        RzToolbarButtonUp =
            MakeListButton(groupboxAnswers, "RzToolbarButtonUp",
                           QStringLiteral("Move the selected Answer pair up one row"), veloraIcon("up"));
        RzToolbarButtonDown =
            MakeListButton(groupboxAnswers, "RzToolbarButtonDown",
                           QStringLiteral("Move the selected Answer pair down one row"), veloraIcon("down"));
        RzToolbarButtonFirst = MakeListButton(groupboxAnswers, "RzToolbarButtonFirst",
                                              QStringLiteral("Go to the first Answer pair"),
                                              style()->standardIcon(QStyle::SP_MediaSkipBackward));
        RzToolbarButtonPrior = MakeListButton(groupboxAnswers, "RzToolbarButtonPrior",
                                              QStringLiteral("Go to the previous Answer pair"),
                                              style()->standardIcon(QStyle::SP_MediaSeekBackward));
        RzToolbarButtonNext = MakeListButton(groupboxAnswers, "RzToolbarButtonNext",
                                             QStringLiteral("Go to the next Answer pair"),
                                             style()->standardIcon(QStyle::SP_MediaSeekForward));
        RzToolbarButtonLast = MakeListButton(groupboxAnswers, "RzToolbarButtonLast",
                                             QStringLiteral("Go to the last Answer pair"),
                                             style()->standardIcon(QStyle::SP_MediaSkipForward));
        // Top to bottom: up, down, first, prior, next, last; the stretch below keeps them at the
        // top of the group.
        for (QToolButton* button : {RzToolbarButtonUp, RzToolbarButtonDown, RzToolbarButtonFirst,
                                    RzToolbarButtonPrior, RzToolbarButtonNext, RzToolbarButtonLast})
            buttons->addWidget(button);
        buttons->addStretch(1);
        row->addLayout(buttons);
    }
    column->addWidget(groupboxAnswers, 1);

    addEditorButtons(column);

    // Only the two text fields enable Apply through these handlers.
    connect(editQuestionID, &QLineEdit::textChanged, this, [this] { setApply(); });
    connect(memoQuestion, &QPlainTextEdit::textChanged, this, [this] { setApply(); });
    connect(RzToolbarButtonUp, &QToolButton::clicked, this, [this] { RzToolbarButtonUpClick(); });
    connect(RzToolbarButtonDown, &QToolButton::clicked, this, [this] { RzToolbarButtonDownClick(); });
    connect(RzToolbarButtonFirst, &QToolButton::clicked, this, [this] { RzToolbarButtonFirstClick(); });
    connect(RzToolbarButtonPrior, &QToolButton::clicked, this, [this] { RzToolbarButtonPriorClick(); });
    connect(RzToolbarButtonNext, &QToolButton::clicked, this, [this] { RzToolbarButtonNextClick(); });
    connect(RzToolbarButtonLast, &QToolButton::clicked, this, [this] { RzToolbarButtonLastClick(); });

    setTabOrder(editQuestionID, memoQuestion);
    resize(529, 401);
}

// Adds the pair as the last row. Only the first pair becomes current, so the step buttons have a
// row to start from, and later appends leave the selection where it is.
void TformGraphicBlockEdit::appendPair(const QString& answer, const QString& count)
{
    const int row = valuelisteditorAnswers->rowCount();
    valuelisteditorAnswers->insertRow(row);
    valuelisteditorAnswers->setItem(row, 0, fixedCell(answer));
    valuelisteditorAnswers->setItem(row, 1, fixedCell(count));
    if (row == 0)
        setCurrentPair(0);
}

// Reads column 0 top to bottom, so the i-th answer and the i-th count from counts() belong to the
// same pair. It relies on every row having both cells set, as appendPair does.
QStringList TformGraphicBlockEdit::answers() const
{
    QStringList result;
    for (int row = 0; row < valuelisteditorAnswers->rowCount(); ++row)
        result << valuelisteditorAnswers->item(row, 0)->text();
    return result;
}

QStringList TformGraphicBlockEdit::counts() const
{
    QStringList result;
    for (int row = 0; row < valuelisteditorAnswers->rowCount(); ++row)
        result << valuelisteditorAnswers->item(row, 1)->text();
    return result;
}

// Returns -1 when no row is current, which the step and move handlers below reject.
int TformGraphicBlockEdit::currentPair() const
{
    return valuelisteditorAnswers->currentRow();
}

// Out-of-range rows are ignored. For example, Last on an empty table asks for row -1 and nothing
// changes.
void TformGraphicBlockEdit::setCurrentPair(int row)
{
    if (row < 0 || row >= valuelisteditorAnswers->rowCount())
        return;
    valuelisteditorAnswers->setCurrentCell(row, 0);
}

// Swaps the texts of both columns rather than the items, then makes `to` current so the selection
// follows the moved pair. For example, with rows A/1 and B/2 and row 1 current, Up gives B/2 and
// A/1 with row 0 current.
void TformGraphicBlockEdit::exchangePairs(int from, int to)
{
    for (int column = 0; column < 2; ++column) {
        QTableWidgetItem* a = valuelisteditorAnswers->item(from, column);
        QTableWidgetItem* b = valuelisteditorAnswers->item(to, column);
        const QString text = a->text();
        a->setText(b->text());
        b->setText(text);
    }
    setCurrentPair(to);
}

// The title shows only the file's name without its folder. Apply starts disabled because filling
// the fields fires their textChanged handlers, which enable it.
void TformGraphicBlockEdit::FormShow()
{
    setWindowTitle(QStringLiteral("Edit Graphic Block '") + QFileInfo(fileName).fileName() +
                   QLatin1Char('\''));
    RzBitBtnApply->setEnabled(false);
    editQuestionID->setFocus();
}

void TformGraphicBlockEdit::setApply()
{
    RzBitBtnApply->setEnabled(true);
}

// The moves and steps work on the pairs' rows; a move needs two pairs at least, and neither a
// move nor a step goes past the first or the last pair.
void TformGraphicBlockEdit::RzToolbarButtonFirstClick()
{
    setCurrentPair(0);
}

void TformGraphicBlockEdit::RzToolbarButtonLastClick()
{
    setCurrentPair(valuelisteditorAnswers->rowCount() - 1);
}

// row > 0 rules out both no current row (-1) and the first row.
void TformGraphicBlockEdit::RzToolbarButtonPriorClick()
{
    const int row = currentPair();
    if (valuelisteditorAnswers->rowCount() >= 2 && row > 0)
        setCurrentPair(row - 1);
}

// With 3 rows and row 2 current, row < rows - 1 fails, so the step stops at the last pair; row >=
// 0 rules out no current row.
void TformGraphicBlockEdit::RzToolbarButtonNextClick()
{
    const int row = currentPair();
    const int rows = valuelisteditorAnswers->rowCount();
    if (rows >= 2 && row >= 0 && row < rows - 1)
        setCurrentPair(row + 1);
}

// Moves the current pair one row up by swapping it with its upper neighbour.
void TformGraphicBlockEdit::RzToolbarButtonUpClick()
{
    const int row = currentPair();
    if (valuelisteditorAnswers->rowCount() >= 2 && row > 0)
        exchangePairs(row, row - 1);
}

// Moves the current pair one row down under the same bounds as the step to the next pair.
void TformGraphicBlockEdit::RzToolbarButtonDownClick()
{
    const int row = currentPair();
    const int rows = valuelisteditorAnswers->rowCount();
    if (rows >= 2 && row >= 0 && row < rows - 1)
        exchangePairs(row, row + 1);
}

// Focus moves to the faulty field before the error is shown, so the user lands there once the
// message is dismissed. The final return false covers any value outside the enum's listed cases.
bool TformGraphicBlockEdit::checkInput()
{
    switch (checkGraphicBlockInput(editQuestionID->text(), memoQuestion->toPlainText())) {
    case TGraphicBlockInputFault::None:
        return true;
    case TGraphicBlockInputFault::Legend:
        editQuestionID->setFocus();
        ShowError(QString::fromLatin1(GRAPHIC_LEGEND_MISSING));
        return false;
    case TGraphicBlockInputFault::Question:
        memoQuestion->setFocus();
        ShowError(QString::fromLatin1(GRAPHIC_QUESTION_MISSING));
        return false;
    }
    return false;
}

bool TformGraphicBlockEdit::saveFile()
{
    return saveGraphicBlock();
}

// The braces end the hourglass's scope before any error message is shown. Apply is disabled only
// after a successful write, so a failed save can be applied again.
bool TformGraphicBlockEdit::saveGraphicBlock()
{
    if (!checkInput())
        return false;
    bool saved = false;
    {
        const vl::HourglassCursor hourglass;
        saved = saveGraphicBlockFile(fileName, editQuestionID->text(), memoQuestion->toPlainText(), answers(),
                                     counts());
    }
    if (!saved) {
        // Everything typed stays in the editor for another try.
        ShowError(QString::fromLatin1(GRAPHIC_BLOCK_CANNOT_SAVE));
        return false;
    }
    RzBitBtnApply->setEnabled(false);
    return true;
}

// Only the file name is passed, so the block shown comes from what is on disk, not from the
// fields.
void TformGraphicBlockEdit::RzBitBtnRunClick()
{
    ShowGraphicBlock(fileName, this, settings());
}

// Answers and counts are read by the same index, so counts must hold at least as many entries as
// answers.
void TformGraphicBlockEdit::fill(const TGraphicBlock& block)
{
    editQuestionID->setText(block.legend);
    memoQuestion->setPlainText(block.question);
    for (qsizetype i = 0; i < block.answers->size(); ++i)
        appendPair(block.answers->at(i), block.counts->at(i));
}

// A TGraphicError shows its own message, and any other std::exception shows a general one. In both
// cases no editor is made. The editor lives on the stack until showModal returns.
void openGraphicBlockEditor(const QString& fileName, QWidget* owner, const TGlobalSettings& settings)
{
    TGraphicBlock block;
    try {
        block = readGraphicBlockForEdit(fileName);
    } catch (const TGraphicError& error) {
        ShowError(error.message());
        return;
    } catch (const std::exception&) {
        ShowError(QString::fromLatin1(GRAPHIC_BLOCK_CANNOT_MANIPULATE));
        return;
    }
    TformGraphicBlockEdit editor(owner, fileName, settings);
    editor.fill(block);
    vl::showModal(editor);
}

// Opens in the graphic files folder with a .vlb filter. A cancelled dialog gives an empty optional
// and nothing further happens.
void actionAppGraphicBlockEditExecute(QWidget* owner, const TGlobalSettings& settings)
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Open a Graphic Block file");
    request.folder = settings.folderGraphicFiles;
    request.fileName = QString();
    request.filter = QStringLiteral("Graphic Block files (*.vlb);;All Files (*)");
    request.defaultSuffix = QStringLiteral("vlb");
    const std::optional<QString> chosen = vl::chooseFile(request);
    if (chosen)
        openGraphicBlockEditor(*chosen, owner, settings);
}
