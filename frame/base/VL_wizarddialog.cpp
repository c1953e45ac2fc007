/*
 * Shared wizard frame. The constructor creates a tab widget whose tab bar is hidden. Subclasses
 * add pages with makePage and then call addNavigationButtons once. Back and Next go through
 * NavigateButtons to the subclass's pageAccepted and showPage, and showNavigationFor sets which
 * buttons work on a given page. Every way of closing ends in done, which asks FormCloseQuery
 * first.
 */
#include "frame/base/VL_wizarddialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QColor kBlue(0x00, 0x00, 0xff);
const QColor kWhite(0xff, 0xff, 0xff);
const QColor kSkyBlue(0xa6, 0xca, 0xf0);
const QColor kCream(0xff, 0xfb, 0xf0);
const QColor kPurple(0x80, 0x00, 0x80);

// Sets the palette colours and turns on autoFillBackground, without which a plain QWidget does not
// paint its background colour.
void colour(QWidget* widget, const QColor& background, const QColor& text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QPushButton* makePushButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Auto-default is off, so Enter goes to the button that showNavigationFor made the default,
    // not to whichever button has focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TWizardDialog::TWizardDialog(QWidget* owner, const QStringList& steps, int stepWidth)
    : QDialog(owner), m_steps(steps), m_stepWidth(stepWidth)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_column = new QVBoxLayout(this);
    PageControlWizard = new QTabWidget(this);
    PageControlWizard->setObjectName(QStringLiteral("PageControlWizard"));
    // With the tab bar hidden, the page changes only through showPage.
    PageControlWizard->tabBar()->hide();
    m_column->addWidget(PageControlWizard, 1);
}

TWizardDialog::~TWizardDialog() = default;

QWidget* TWizardDialog::makePage(const char* name, int step, const QString& hint, QWidget*& contents)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(page);

    // Step names may hold blanks; the names of the parts do not.
    const auto partName = [](const QString& prefix, const QString& stepName) {
        // Example: the step "Choose Data" gives the part name "PanelStepsChooseData".
        return prefix + QString(stepName).remove(QLatin1Char(' '));
    };

    auto* stepPanel = new QWidget(page);
    // step must be a valid index into m_steps. The page's parts are named after its own step.
    stepPanel->setObjectName(partName(QStringLiteral("PanelSteps"), m_steps[step]));
    stepPanel->setFixedWidth(m_stepWidth);
    auto* stepColumn = new QVBoxLayout(stepPanel);
    stepColumn->setContentsMargins(0, 0, 0, 0);
    auto* steps = new QWidget(stepPanel);
    colour(steps, kBlue, kWhite);
    auto* stepList = new QVBoxLayout(steps);
    // Every page lists all the steps, with the current one bold white and the others sky blue, so
    // each page shows where it stands in the sequence.
    for (int i = 0; i < m_steps.size(); ++i) {
        auto* label = new QLabel(m_steps[i], steps);
        label->setObjectName(partName(QStringLiteral("LabelStep"), m_steps[i]));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, i == step ? kWhite : kSkyBlue);
        label->setPalette(palette);
        QFont font = label->font();
        font.setBold(i == step);
        label->setFont(font);
        stepList->addWidget(label);
    }
    stepColumn->addWidget(steps);
    auto* hintLabel = new QLabel(hint, stepPanel);
    hintLabel->setObjectName(partName(QStringLiteral("LabelExplanation"), m_steps[step]));
    hintLabel->setWordWrap(true);
    hintLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    hintLabel->setMargin(5);
    colour(hintLabel, kCream, kPurple);
    // The hint takes stretch 1, so it fills the step column below the list.
    stepColumn->addWidget(hintLabel, 1);
    row->addWidget(stepPanel);

    // contents is handed back to the caller, which fills it with the page's own controls.
    contents = new QWidget(page);
    row->addWidget(contents, 1);
    // Pages are appended, so they must be made in step order for tab indices to match the step
    // indices that lastPage counts.
    PageControlWizard->addTab(page, m_steps[step]);
    return page;
}

void TWizardDialog::addNavigationButtons()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    RzBitBtnBack = makePushButton(this, "RzBitBtnBack", QStringLiteral("&Back"));
    RzBitBtnNext = makePushButton(this, "RzBitBtnNext", QStringLiteral("&Next"));
    RzBitBtnFinish = makePushButton(this, "RzBitBtnFinish", QStringLiteral("&Finish"));
    RzBitBtnCancel = makePushButton(this, "RzBitBtnCancel", QStringLiteral("&Cancel"));
    // The tag property carries the same numbers that NavigateButtons reads: 1 for Back and 2 for
    // Next.
    RzBitBtnBack->setProperty("tag", 1);
    RzBitBtnNext->setProperty("tag", 2);
    for (QPushButton* button : {RzBitBtnBack, RzBitBtnNext, RzBitBtnFinish, RzBitBtnCancel})
        buttons->addWidget(button);
    m_column->addLayout(buttons);

    connect(RzBitBtnBack, &QPushButton::clicked, this, [this] { NavigateButtons(1); });
    connect(RzBitBtnNext, &QPushButton::clicked, this, [this] { NavigateButtons(2); });
    connect(RzBitBtnFinish, &QPushButton::clicked, this, [this] { RzBitBtnFinishClick(); });
    connect(RzBitBtnCancel, &QPushButton::clicked, this, [this] { RzBitBtnCancelClick(); });
}

int TWizardDialog::currentPage() const
{
    return PageControlWizard->currentIndex();
}

void TWizardDialog::showNavigationFor(int page)
{
    // Example with three steps, where lastPage is 2: page 0 disables Back, and page 2 disables
    // Next and makes Finish enabled and the default.
    const bool last = page >= lastPage();
    RzBitBtnBack->setEnabled(page > 0);
    RzBitBtnNext->setEnabled(!last);
    RzBitBtnFinish->setEnabled(last);
    RzBitBtnNext->setDefault(!last);
    RzBitBtnFinish->setDefault(last);
}

void TWizardDialog::NavigateButtons(int tag)
{
    const int page = currentPage();
    if (tag == 2) {
        // Next does nothing on the last page or when the subclass rejects the current page. Back
        // never consults pageAccepted.
        if (page >= lastPage() || !pageAccepted())
            return;
        showPage(page + 1);
    } else if (tag == 1) {
        if (page <= 0)
            return;
        showPage(page - 1);
    }
}

void TWizardDialog::RzBitBtnCancelClick()
{
    reject();
}

void TWizardDialog::done(int result)
{
    // Cancel, Escape and the window's close box all end here.
    if (!FormCloseQuery())
        return;
    // accept() also reaches done, so any result closes the dialog only after FormCloseQuery
    // agrees.
    QDialog::done(result);
}

void TWizardDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the desktop, not on the owner.
    if (!m_centred && screen() != nullptr) {
        // The flag limits centring to the first show, so a dialog shown again keeps its position.
        // A window with no screen is not moved.
        m_centred = true;
        // The dialog's centre is placed on the centre of the screen's available area.
        move(screen()->availableGeometry().center() - rect().center());
    }
}
