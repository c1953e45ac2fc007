/*
 * Builds the analysis dialog's controls and wires them to its handlers. build lays out the tab
 * control, the Close button and the status bar, and calls one builder per page. Each builder
 * creates its page's widgets, stores them in the matching member pointers and names each widget
 * after its member. connectHandlers reads those members, so it must run only after build has
 * filled them; before that they are still null. The grouping page also fills m_groupingButtons and
 * m_groupingImages in method order, and the order page numbers its radio buttons 0 to 8.
 */
#include "analysis/forms/VL_vlana.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/forms/VL_vlanashared.h"
#include "frame/model/VL_data.h"
#include "platform/dataset/datalink.h"
#include "platform/gui/dateedit.h"
#include "platform/gui/dbcontrols.h"
#include "platform/gui/numericedit.h"
#include "resources/pictures.h"

// The building of the analysis dialog: its seven pages and the wiring of their controls.

using namespace analysisdialog;

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression. Every widget named here carries its member's name.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Makes a flat, auto-raised tool button whose tooltip and status-bar tip are the same hint. Only
// when an icon name is given does the button get that icon with its text beside it; otherwise it
// keeps its default style.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint,
                        const QString& icon = QString())
{
    auto* button = named(new QToolButton(parent), name);
    button->setText(text);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setAutoRaise(true);
    if (!icon.isEmpty()) {
        button->setIcon(veloraIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

// A short hint before the bar character, a long one after it.
void setHint(QWidget* widget, const QString& hint)
{
    // With "Short|Long" the tooltip is "Short" and the status tip is "Long". Text without a bar
    // goes to both unchanged. A bar at position 0 leaves the tooltip empty.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// The explanation of one grouping method: what makes up one of its grouped records.
QPixmap groupingPicture(const GroupingMethod& method)
{
    // The canvas is 441 by 89 pixels, the fixed size the grouping page gives each picture label,
    // so nothing is scaled.
    QPixmap picture(441, 89);
    picture.fill(kCream);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    painter.setFont(font);
    // Three boxes 125 wide, 20 apart, start at x 10, 155 and 300. The last one ends at 425, inside
    // the 441-pixel width.
    const int width = 125;
    for (int i = 0; i < 3; ++i) {
        const QRect box(10 + i * (width + 20), 22, width, 44);
        painter.setPen(QPen(kNavy, 1));
        // The third box, which is the grouped result, is filled light blue. The first two are
        // white.
        painter.setBrush(i == 2 ? QColor(0xa6, 0xca, 0xf0) : QColor(0xff, 0xff, 0xff));
        painter.drawRoundedRect(box, 6, 6);
        // Reads boxes[0] to boxes[2], so every method must supply three box texts.
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, QLatin1String(method.boxes[i]));
        if (i < 2) {
            // QRect::right() is left + width - 1, so for the first box (right 134) the arrow runs
            // from x 137 to 151. That stops short of the next box at 155. The two short strokes
            // from the tip make the arrowhead.
            const int x = box.right() + 3;
            painter.drawLine(x, 44, x + 14, 44);
            painter.drawLine(x + 14, 44, x + 9, 40);
            painter.drawLine(x + 14, 44, x + 9, 48);
        }
    }
    painter.setPen(kBlue);
    // The caption takes the band above the boxes (y 3 to 19) and the hint the band below them (y
    // 70 to 86). The boxes sit between, at y 22 to 66.
    painter.drawText(QRect(10, 3, 421, 16), Qt::AlignLeft | Qt::AlignVCenter, QLatin1String(method.caption));
    painter.drawText(QRect(10, 70, 421, 16), Qt::AlignLeft | Qt::AlignVCenter, QLatin1String(method.hint));
    return picture;
}

} // namespace

// Creates the whole widget tree. It must run once, before connectHandlers.
void TformVLanalyse::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 0);
    PageControlAnalyse = named(new QTabWidget(this), "PageControlAnalyse");
    TabSheetSessions = buildSessionsPage();
    TabSheetQuestions = buildQuestionsPage();
    TabSheetRestrictions = buildRestrictionsPage();
    TabSheetGroupingLevel = buildGroupingLevelPage();
    TabSheetGrouping = buildGroupingPage();
    TabSheetOrder = buildOrderPage();
    TabSheetOutput = buildOutputPage();
    // Tabs are added in the order of the Page enum, so a tab's index equals its Page value.
    // Inserting or reordering a tab here means changing the enum the same way.
    PageControlAnalyse->addTab(TabSheetSessions, QStringLiteral("Sessions"));
    PageControlAnalyse->addTab(TabSheetQuestions, QStringLiteral("Questions"));
    PageControlAnalyse->addTab(TabSheetRestrictions, QStringLiteral("Restrictions"));
    PageControlAnalyse->addTab(TabSheetGroupingLevel, QStringLiteral("Grouping Level"));
    PageControlAnalyse->addTab(TabSheetGrouping, QStringLiteral("Grouping"));
    PageControlAnalyse->addTab(TabSheetOrder, QStringLiteral("Order"));
    PageControlAnalyse->addTab(TabSheetOutput, QStringLiteral("Output"));
    // Stretch factor 1 gives the tab control all spare height, leaving the button row and status
    // bar at their natural size.
    column->addWidget(PageControlAnalyse, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    RzBitBtnClose = named(new QPushButton(QStringLiteral("Close"), this), "RzBitBtnClose");
    RzBitBtnClose->setIcon(veloraIcon(QStringLiteral("close")));
    // A QDialog makes its push buttons auto-default, so Enter would press Close. Turning that off
    // keeps Enter from closing the dialog.
    RzBitBtnClose->setAutoDefault(false);
    buttons->addWidget(RzBitBtnClose);
    column->addLayout(buttons);

    StatusBarAnalyseQuestionnaire = named(new QStatusBar(this), "StatusBarAnalyseQuestionnaire");
    StatusBarAnalyseQuestionnaire->setSizeGripEnabled(false);
    column->addWidget(StatusBarAnalyseQuestionnaire);

    // Only the starting size; the dialog stays resizable.
    resize(600, 415);
}

// The left group, with stretch 2, holds the checkable session list and its All and None buttons.
// The right group, with stretch 3, shows read-only fields of the session record through data
// bindings.
QWidget* TformVLanalyse::buildSessionsPage()
{
    auto* page = named(new QWidget, "TabSheetSessions");
    auto* row = new QHBoxLayout(page);

    GroupBoxSessions = named(new QGroupBox(QStringLiteral("Available &Sessions"), page), "GroupBoxSessions");
    auto* left = new QVBoxLayout(GroupBoxSessions);
    auto* tools = new QHBoxLayout;
    RzToolbarButtonSessionsSelectAll =
        toolButton(GroupBoxSessions, "RzToolbarButtonSessionsSelectAll", QStringLiteral("All"),
                   QStringLiteral("Select all of the available Sessions"));
    RzToolbarButtonSessionsSelectNone =
        toolButton(GroupBoxSessions, "RzToolbarButtonSessionsSelectNone", QStringLiteral("None"),
                   QStringLiteral("Select none of the available Sessions"));
    tools->addWidget(RzToolbarButtonSessionsSelectAll);
    tools->addWidget(RzToolbarButtonSessionsSelectNone);
    tools->addStretch(1);
    left->addLayout(tools);
    CheckListBoxSessions = named(new QListWidget(GroupBoxSessions), "CheckListBoxSessions");
    left->addWidget(CheckListBoxSessions, 1);
    row->addWidget(GroupBoxSessions, 2);

    GroupBoxSessionVariables =
        named(new QGroupBox(QStringLiteral("Session Variables"), page), "GroupBoxSessionVariables");
    auto* right = new QVBoxLayout(GroupBoxSessionVariables);
    // The analysis copy of the sessions. When the data module has no such source, the edits are
    // still built but stay unbound and empty.
    vl::DataSource* source = m_data.datasourceQuestionnaireSessionsANALYSE;
    // One row of a field group: where to store the new edit, its object name, its label caption
    // and the data field it shows.
    struct Edit
    {
        QLineEdit** edit;
        const char* name;
        const char* caption;
        const char* field;
    };
    // Creates a titled group, stores it through the box reference, and puts one label-and-edit row
    // in it per entry, in the order given. The label's buddy is its edit.
    const auto group = [&](QGroupBox*& box, const char* name, const char* title,
                           std::initializer_list<Edit> edits) {
        box = named(new QGroupBox(QLatin1String(title), GroupBoxSessionVariables), name);
        auto* grid = new QGridLayout(box);
        int line = 0;
        for (const Edit& e : edits) {
            *e.edit = named(new QLineEdit(box), e.name);
            // Cream background with navy text marks these as display-only fields.
            setColours(*e.edit, kCream, kNavy);
            (*e.edit)->setReadOnly(true);
            auto* label = new QLabel(QLatin1String(e.caption), box);
            label->setBuddy(*e.edit);
            grid->addWidget(label, line, 0);
            grid->addWidget(*e.edit, line, 1);
            if (source != nullptr)
                (new vl::LineEditBinding(*e.edit, source, QLatin1String(e.field)))->setReadOnly(true);
            ++line;
        }
        right->addWidget(box);
    };
    group(GroupBoxPeople, "GroupBoxPeople", "People",
          {{&DBEditQuestioner, "DBEditQuestioner", "Questioner:", "Questioner"},
           {&DBEditQuestionnee, "DBEditQuestionnee", "Questionnee:", "Questionnee"}});
    group(GroupBoxObjective, "GroupBoxObjective", "Objective",
          {{&DBEditLocation, "DBEditLocation", "Location:", "Location"},
           {&DBEditTarget, "DBEditTarget", "Target Audience:", "Target"}});
    group(GroupBoxDates, "GroupBoxDates", "Dates",
          {{&DBEditDateStarted, "DBEditDateStarted", "Started:", "DateStarted"},
           {&DBEditDateStatus, "DBEditDateStatus", "Status:", "DateStatus"}});
    // The stretch keeps the three groups packed at the top of the column.
    right->addStretch(1);
    row->addWidget(GroupBoxSessionVariables, 3);
    return page;
}

// Laid out like the sessions page: the checkable question list on the left (stretch 2) and the
// bound question text on the right (stretch 3).
QWidget* TformVLanalyse::buildQuestionsPage()
{
    auto* page = named(new QWidget, "TabSheetQuestions");
    auto* row = new QHBoxLayout(page);

    GroupBoxQuestions =
        named(new QGroupBox(QStringLiteral("Available &Questions"), page), "GroupBoxQuestions");
    auto* left = new QVBoxLayout(GroupBoxQuestions);
    auto* tools = new QHBoxLayout;
    RzToolbarButtonQuestionsSelectAll =
        toolButton(GroupBoxQuestions, "RzToolbarButtonQuestionsSelectAll", QStringLiteral("All"),
                   QStringLiteral("Select all of the available Questions"));
    RzToolbarButtonQuestionsSelectNone =
        toolButton(GroupBoxQuestions, "RzToolbarButtonQuestionsSelectNone", QStringLiteral("None"),
                   QStringLiteral("Select none of the available Questions"));
    tools->addWidget(RzToolbarButtonQuestionsSelectAll);
    tools->addWidget(RzToolbarButtonQuestionsSelectNone);
    tools->addStretch(1);
    left->addLayout(tools);
    CheckListBoxQuestions = named(new QListWidget(GroupBoxQuestions), "CheckListBoxQuestions");
    left->addWidget(CheckListBoxQuestions, 1);
    row->addWidget(GroupBoxQuestions, 2);

    GroupBoxQuestion = named(new QGroupBox(QStringLiteral("Question"), page), "GroupBoxQuestion");
    auto* right = new QVBoxLayout(GroupBoxQuestion);
    dbmemoQuestion = named(new QPlainTextEdit(GroupBoxQuestion), "dbmemoQuestion");
    dbmemoQuestion->setReadOnly(true);
    // The scroll bar is always shown, so the memo's width does not jump between short and long
    // question texts.
    dbmemoQuestion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setColours(dbmemoQuestion, kCream, kNavy);
    (new vl::PlainTextBinding(dbmemoQuestion, m_data.datasourceQuestionnaireANALYSE,
                              QStringLiteral("Question")))
        ->setReadOnly(true);
    right->addWidget(dbmemoQuestion);
    row->addWidget(GroupBoxQuestion, 3);
    return page;
}

// Grid layout. Column 0, rows 0 to 2: the available questions. Column 1: operator in row 0, value
// in row 1, rule buttons in row 2. Row 3: the two check boxes across both columns. Row 4: the rule
// list, which takes the spare height.
QWidget* TformVLanalyse::buildRestrictionsPage()
{
    auto* page = named(new QWidget, "TabSheetRestrictions");
    auto* grid = new QGridLayout(page);

    GroupBoxAvailableQuestions =
        named(new QGroupBox(QStringLiteral("Available &Questions"), page), "GroupBoxAvailableQuestions");
    auto* available = new QVBoxLayout(GroupBoxAvailableQuestions);
    ListBoxAvailableQuestions =
        named(new QListWidget(GroupBoxAvailableQuestions), "ListBoxAvailableQuestions");
    available->addWidget(ListBoxAvailableQuestions);
    grid->addWidget(GroupBoxAvailableQuestions, 0, 0, 3, 1);

    GroupBoxOperators = named(new QGroupBox(QStringLiteral("&Operator"), page), "GroupBoxOperators");
    auto* operators = new QVBoxLayout(GroupBoxOperators);
    ComboBoxOperators = named(new QComboBox(GroupBoxOperators), "ComboBoxOperators");
    operators->addWidget(ComboBoxOperators);
    grid->addWidget(GroupBoxOperators, 0, 1);

    // The three editors share one place; only the one of the selected question's type shows.
    GroupBoxValue = named(new QGroupBox(QStringLiteral("&Value"), page), "GroupBoxValue");
    auto* value = new QHBoxLayout(GroupBoxValue);
    EditValue = named(new QLineEdit(GroupBoxValue), "EditValue");
    RzNumericEditValue = named(new TNumericEdit(GroupBoxValue), "RzNumericEditValue");
    DateTimePickerValue = named(new TDateEdit(GroupBoxValue), "DateTimePickerValue");
    // The date editor starts at today's date until the user picks another value.
    DateTimePickerValue->setDate(QDate::currentDate());
    value->addWidget(EditValue);
    value->addWidget(RzNumericEditValue);
    value->addWidget(DateTimePickerValue);
    // At the start only the plain text editor is visible.
    RzNumericEditValue->hide();
    DateTimePickerValue->hide();
    grid->addWidget(GroupBoxValue, 1, 1);

    grid->addLayout(buildRuleTools(page), 2, 1);

    auto* boxes = new QHBoxLayout;
    CheckBoxIncludeBlanks =
        named(new QCheckBox(QStringLiteral("Include &Blanks"), page), "CheckBoxIncludeBlanks");
    // There is no bar in this hint, so tooltip and status tip both get the full text.
    setHint(CheckBoxIncludeBlanks, QStringLiteral("Include blank responses or not"));
    CheckBoxTieConditions =
        named(new QCheckBox(QStringLiteral("&Tie Conditions"), page), "CheckBoxTieConditions");
    // The text before the bar becomes the tooltip and the text after it the status tip.
    setHint(
        CheckBoxTieConditions,
        QStringLiteral("Tie dependencies between conditions|Tie dependencies between conditions using the "
                       "Grouping Level for a linking pin"));
    boxes->addWidget(CheckBoxIncludeBlanks);
    boxes->addWidget(CheckBoxTieConditions);
    boxes->addStretch(1);
    grid->addLayout(boxes, 3, 0, 1, 2);

    GroupBoxRestrictedRules =
        named(new QGroupBox(QStringLiteral("&Restricted Rules"), page), "GroupBoxRestrictedRules");
    auto* rules = new QVBoxLayout(GroupBoxRestrictedRules);
    ListBoxRestrictedRules = named(new QListWidget(GroupBoxRestrictedRules), "ListBoxRestrictedRules");
    setColours(ListBoxRestrictedRules, kCream, kNavy);
    rules->addWidget(ListBoxRestrictedRules);
    grid->addWidget(GroupBoxRestrictedRules, 4, 0, 1, 2);
    // Row 4 and column 0 stretch. Column 1 gets twice column 0's share of extra width.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    return page;
}

// The rule list's buttons: add, delete, clear, and AND or OR, with the red square that takes the
// OR button's place while the rules name several questions.
QLayout* TformVLanalyse::buildRuleTools(QWidget* page)
{
    auto* tools = new QHBoxLayout;
    RzToolbarButtonAdd = toolButton(page, "RzToolbarButtonAdd", QStringLiteral("Add"),
                                    QStringLiteral("Add the selected Rule to the Restrcted Rules List"),
                                    QStringLiteral("insert"));
    RzToolbarButtonDelete = toolButton(
        page, "RzToolbarButtonDelete", QStringLiteral("Delete"),
        QStringLiteral("Delete the selected Rule from the Restricted Rules List"), QStringLiteral("delete"));
    RzToolbarButtonClear =
        toolButton(page, "RzToolbarButtonClear", QStringLiteral("Clear"),
                   QStringLiteral("Clear the contents of the Restricted Rules List"), QStringLiteral("new"));
    RzToolbarButtonAND = toolButton(page, "RzToolbarButtonAND", QStringLiteral("AND"), QStringLiteral("AND"));
    RzToolbarButtonOR = toolButton(page, "RzToolbarButtonOR", QStringLiteral("OR"), QStringLiteral("OR"));
    // Both buttons toggle, and the QButtonGroup below is exclusive by default, so exactly one of
    // AND and OR stays checked.
    for (QToolButton* button : {RzToolbarButtonAND, RzToolbarButtonOR})
        button->setCheckable(true);
    // Ids 1 for AND and 2 for OR. The group is not kept in a member, so the choice is read from
    // the buttons' checked state.
    auto* andOr = new QButtonGroup(page);
    andOr->setObjectName(QStringLiteral("GroupAndOr"));
    andOr->addButton(RzToolbarButtonAND, 1);
    andOr->addButton(RzToolbarButtonOR, 2);
    // Rules start joined by AND.
    RzToolbarButtonAND->setChecked(true);
    ShapeOR = named(new QFrame(page), "ShapeOR");
    // A plain QFrame paints no background. Auto-fill is what makes the palette's Window colour
    // appear as the red square.
    ShapeOR->setAutoFillBackground(true);
    QPalette red = ShapeOR->palette();
    red.setColor(QPalette::Window, kRed);
    ShapeOR->setPalette(red);
    // Sized to the OR button's size hint, so when shown it covers the button exactly.
    ShapeOR->setFixedSize(RzToolbarButtonOR->sizeHint());
    ShapeOR->setToolTip(QStringLiteral("No OR's available when working with multiple Questions"));
    ShapeOR->setCursor(Qt::ForbiddenCursor);
    // Hidden at the start, so the OR button is usable until something shows the square.
    ShapeOR->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{RzToolbarButtonAdd, RzToolbarButtonDelete,
                                                      RzToolbarButtonClear, RzToolbarButtonAND})
        tools->addWidget(w);
    // The red square takes the OR button's place.
    auto* orPlace = new QWidget(page);
    // Both widgets share cell (0, 0) of a zero-margin grid inside one container. ShapeOR is added
    // after the OR button and so lies above it when visible.
    auto* orStack = new QGridLayout(orPlace);
    orStack->setContentsMargins(0, 0, 0, 0);
    orStack->addWidget(RzToolbarButtonOR, 0, 0);
    orStack->addWidget(ShapeOR, 0, 0);
    tools->addWidget(orPlace);
    tools->addStretch(1);
    return tools;
}

// One row: a bold navy label, a comparison operator chosen from the first six operator captions,
// and the numeric level to compare against.
QWidget* TformVLanalyse::buildGroupingLevelPage()
{
    auto* page = named(new QWidget, "TabSheetGroupingLevel");
    auto* column = new QVBoxLayout(page);
    GroupBoxGroupingLevel =
        named(new QGroupBox(QStringLiteral("Grouping &Level Restriction"), page), "GroupBoxGroupingLevel");
    auto* row = new QHBoxLayout(GroupBoxGroupingLevel);
    PanelGroupingLevel =
        named(new QLabel(QStringLiteral("Grouping Level "), GroupBoxGroupingLevel), "PanelGroupingLevel");
    PanelGroupingLevel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = PanelGroupingLevel->font();
    bold.setBold(true);
    PanelGroupingLevel->setFont(bold);
    QPalette navy = PanelGroupingLevel->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    PanelGroupingLevel->setPalette(navy);
    ComboBoxGroupingLevel = named(new QComboBox(GroupBoxGroupingLevel), "ComboBoxGroupingLevel");
    // kOperatorCaptions must hold at least six entries.
    for (int i = 0; i < 6; ++i)
        ComboBoxGroupingLevel->addItem(QLatin1String(kOperatorCaptions[i]));
    // The comparison starts at the fifth caption and the level at 0.
    ComboBoxGroupingLevel->setCurrentIndex(4);
    RzNumericEditGroupingLevel = named(new TNumericEdit(GroupBoxGroupingLevel), "RzNumericEditGroupingLevel");
    RzNumericEditGroupingLevel->setValue(0);
    row->addWidget(PanelGroupingLevel);
    row->addWidget(ComboBoxGroupingLevel, 1);
    row->addWidget(RzNumericEditGroupingLevel);
    column->addWidget(GroupBoxGroupingLevel);
    column->addStretch(1);
    return page;
}

// One checkable button per entry of kMethods, stacked in a column, followed by a single place
// where the picture of the checked method shows.
QWidget* TformVLanalyse::buildGroupingPage()
{
    auto* page = named(new QWidget, "TabSheetGrouping");
    auto* column = new QVBoxLayout(page);
    auto* group = new QButtonGroup(page);
    group->setObjectName(QStringLiteral("GroupGroupingMethods"));
    // Pointers to the member pointers, so the loop can fill each named member in the same order as
    // kMethods.
    QToolButton** buttons[] = {
        &RzToolbarButtonGroupingSessionQuestionSum,   &RzToolbarButtonGroupingSessionQuestion,
        &RzToolbarButtonGroupingQuestionSum,          &RzToolbarButtonGroupingQuestionCount,
        &RzToolbarButtonGroupingSessionGroupingLevel, &RzToolbarButtonGroupingGroupingLevel};
    QLabel** images[] = {&imageGroupingSessionQuestionSum,   &imageGroupingSessionQuestion,
                         &imageGroupingQuestionSum,          &imageGroupingCount,
                         &imageGroupingSessionGroupingLevel, &imageGroupingGroupingLevel};
    QFont tahoma(QStringLiteral("Tahoma"));
    for (int i = 0; i < 6; ++i) {
        const GroupingMethod& method = kMethods[i];
        QToolButton* button =
            toolButton(page, method.button, QLatin1String(method.caption), QLatin1String(method.hint));
        button->setCheckable(true);
        // The "tag" property and the group id are both i + 1, so the buttons carry methods 1 to 6
        // and the first one is method 1.
        button->setProperty("tag", i + 1);
        button->setFont(tahoma);
        QPalette blue = button->palette();
        blue.setColor(QPalette::ButtonText, kBlue);
        button->setPalette(blue);
        button->setCursor(Qt::PointingHandCursor);
        // Expanding horizontally makes every method button span the page width.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(button, i + 1);
        column->addWidget(button);
        *buttons[i] = button;
        // Appended in method order, so m_groupingButtons[i] and m_groupingImages[i] both belong to
        // method i + 1.
        m_groupingButtons << button;
    }
    // Checking method 1 at the start matches groupingMethod's initial value of 1 and the first
    // picture being the visible one.
    RzToolbarButtonGroupingSessionQuestionSum->setChecked(true);
    // The six pictures share one place; the chosen method's shows.
    auto* place = new QWidget(page);
    auto* stack = new QGridLayout(place);
    stack->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        // The picture label is named from the method's image entry, not from a member name.
        auto* image = named(new QLabel(place), kMethods[i].image);
        image->setPixmap(groupingPicture(kMethods[i]));
        image->setFixedSize(441, 89);
        // All six labels sit in the same cell, and only the first is visible at the start.
        image->setVisible(i == 0);
        stack->addWidget(image, 0, 0, Qt::AlignHCenter);
        *images[i] = image;
        m_groupingImages << image;
    }
    column->addWidget(place);
    column->addStretch(1);
    return page;
}

// Nine radio buttons in a titled box. Each button's id in RadioGroupOrderItems is its item index 0
// to 8, which is what RadioGroupOrderIndex works with.
QWidget* TformVLanalyse::buildOrderPage()
{
    auto* page = named(new QWidget, "TabSheetOrder");
    auto* column = new QVBoxLayout(page);
    RadioGroupOrder =
        named(new QGroupBox(QStringLiteral("Order of &Sessions after Grouping"), page), "RadioGroupOrder");
    QPalette navy = RadioGroupOrder->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    RadioGroupOrder->setPalette(navy);
    auto* items = new QVBoxLayout(RadioGroupOrder);
    RadioGroupOrderItems = new QButtonGroup(RadioGroupOrder);
    // kOrderCaptions must hold at least nine captions.
    for (int i = 0; i < 9; ++i) {
        auto* radio = new QRadioButton(QLatin1String(kOrderCaptions[i]), RadioGroupOrder);
        radio->setObjectName(QStringLiteral("RadioGroupOrderItem%1").arg(i));
        RadioGroupOrderItems->addButton(radio, i);
        items->addWidget(radio);
    }
    // Item 0 starts checked, matching sortOrder's initial value of 0.
    RadioGroupOrderItems->button(0)->setChecked(true);
    column->addWidget(RadioGroupOrder);
    column->addStretch(1);
    return page;
}

// Column 0 holds the destination, break and separator groups in rows 0 to 2. The read-only
// settings memo fills rows 0 to 2 of column 1. The Execute button sits in row 3 across both
// columns.
QWidget* TformVLanalyse::buildOutputPage()
{
    auto* page = named(new QWidget, "TabSheetOutput");
    auto* grid = new QGridLayout(page);

    GroupBoxOutputDestination =
        named(new QGroupBox(QStringLiteral("Output &Destination"), page), "GroupBoxOutputDestination");
    auto* destination = new QVBoxLayout(GroupBoxOutputDestination);
    ComboBoxOutputDestination = named(new QComboBox(GroupBoxOutputDestination), "ComboBoxOutputDestination");
    // Eight visible items is more than the seven destinations, so the popup shows them all without
    // scrolling.
    ComboBoxOutputDestination->setMaxVisibleItems(8);
    // The seven items follow the Destination enum, so the combo's index is a Destination value.
    // kDestinations and kDestinationIcons must each hold seven entries.
    for (int i = 0; i < 7; ++i)
        ComboBoxOutputDestination->addItem(veloraIcon(QLatin1String(kDestinationIcons[i])),
                                           QLatin1String(kDestinations[i]));
    destination->addWidget(ComboBoxOutputDestination);
    CheckBoxOutputShowExtendedInformation =
        named(new QCheckBox(QStringLiteral("Show &Extended Information"), GroupBoxOutputDestination),
              "CheckBoxOutputShowExtendedInformation");
    setHint(
        CheckBoxOutputShowExtendedInformation,
        QStringLiteral("Extended information is detailed information about the Session, as well as the "
                       "Question type and Question description. Also the high and low values of the Answer "
                       "outcome are part of this information set.|Extended information on Session and "
                       "Question"));
    CheckBoxOutputSaveTemporary =
        named(new QCheckBox(QStringLiteral("Save output in a &temporary File"), GroupBoxOutputDestination),
              "CheckBoxOutputSaveTemporary");
    setHint(CheckBoxOutputSaveTemporary,
            QStringLiteral("Save file output to a temporary, or to a permanent file"));
    // Both options start checked but disabled, so the user cannot change them until code enables
    // them again.
    CheckBoxOutputSaveTemporary->setChecked(true);
    CheckBoxOutputSaveTemporary->setEnabled(false);
    CheckBoxStartApplication =
        named(new QCheckBox(QStringLiteral("Start the associated &Application"), GroupBoxOutputDestination),
              "CheckBoxStartApplication");
    setHint(CheckBoxStartApplication,
            QStringLiteral("Immediately start the Application, associated with the output type"));
    CheckBoxStartApplication->setChecked(true);
    CheckBoxStartApplication->setEnabled(false);
    CheckBoxOutputUseDefaultFont =
        named(new QCheckBox(QStringLiteral("Use default &Font when applicable"), GroupBoxOutputDestination),
              "CheckBoxOutputUseDefaultFont");
    for (QCheckBox* box : {CheckBoxOutputShowExtendedInformation, CheckBoxOutputSaveTemporary,
                           CheckBoxStartApplication, CheckBoxOutputUseDefaultFont})
        destination->addWidget(box);
    grid->addWidget(GroupBoxOutputDestination, 0, 0);

    GroupBoxBreak =
        named(new QGroupBox(QStringLiteral("Insert a &Break on grouped Data"), page), "GroupBoxBreak");
    auto* breakBox = new QVBoxLayout(GroupBoxBreak);
    ComboBoxBreak = named(new QComboBox(GroupBoxBreak), "ComboBoxBreak");
    // Index 0 means no break. Indexes 1 to 3 break on each session, grouping level and question.
    ComboBoxBreak->addItems({QStringLiteral("Do not insert a break"), QStringLiteral("Break on each Session"),
                             QStringLiteral("Break on each Grouping Level"),
                             QStringLiteral("Break on each Question")});
    breakBox->addWidget(ComboBoxBreak);
    grid->addWidget(GroupBoxBreak, 1, 0);

    GroupBoxGroupingSeparator =
        named(new QGroupBox(QStringLiteral("Grouping &Separator"), page), "GroupBoxGroupingSeparator");
    auto* separator = new QVBoxLayout(GroupBoxGroupingSeparator);
    EditGroupingSeparator =
        named(new QLineEdit(QStringLiteral("-"), GroupBoxGroupingSeparator), "EditGroupingSeparator");
    EditGroupingSeparator->setToolTip(
        QStringLiteral("Define the separator character(s) when breaking the Groups"));
    EditGroupingSeparator->setStatusTip(EditGroupingSeparator->toolTip());
    separator->addWidget(EditGroupingSeparator);
    grid->addWidget(GroupBoxGroupingSeparator, 2, 0);

    GroupBoxRecapture =
        named(new QGroupBox(QStringLiteral("&Recapture current Settings"), page), "GroupBoxRecapture");
    auto* recapture = new QVBoxLayout(GroupBoxRecapture);
    MemoRecapture = named(new QPlainTextEdit(GroupBoxRecapture), "MemoRecapture");
    MemoRecapture->setReadOnly(true);
    MemoRecapture->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Yellow with blue text sets the memo apart from the cream display fields.
    setColours(MemoRecapture, kYellow, kBlue);
    MemoRecapture->setFont(QFont(QStringLiteral("Tahoma")));
    recapture->addWidget(MemoRecapture);
    grid->addWidget(GroupBoxRecapture, 0, 1, 3, 1);

    auto* execute = new QHBoxLayout;
    execute->addStretch(1);
    RzBitBtnExecute = named(new QPushButton(QStringLiteral("E&xecute"), page), "RzBitBtnExecute");
    RzBitBtnExecute->setIcon(veloraIcon(QStringLiteral("analyse")));
    RzBitBtnExecute->setToolTip(QStringLiteral("Generate the data result set of your current choice"));
    RzBitBtnExecute->setStatusTip(RzBitBtnExecute->toolTip());
    // Keeps Enter from starting an analysis; only a click or the button's accelerator runs
    // Execute.
    RzBitBtnExecute->setAutoDefault(false);
    execute->addWidget(RzBitBtnExecute);
    grid->addLayout(execute, 3, 0, 1, 2);
    // Column 1, the memo, takes the extra width, and row 2 the extra height.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

// Connects each control's signal to its handler through a lambda. It reads every control member,
// so build must have run first.
void TformVLanalyse::connectHandlers()
{
    // A group's accelerator leads to its main control.
    const std::pair<QGroupBox*, QWidget*> accelerators[] = {
        {GroupBoxSessions, CheckListBoxSessions},
        {GroupBoxQuestions, CheckListBoxQuestions},
        {GroupBoxAvailableQuestions, ListBoxAvailableQuestions},
        {GroupBoxOperators, ComboBoxOperators},
        {GroupBoxRestrictedRules, ListBoxRestrictedRules},
        {GroupBoxGroupingLevel, ComboBoxGroupingLevel},
        {GroupBoxOutputDestination, ComboBoxOutputDestination},
        {GroupBoxBreak, ComboBoxBreak},
        {GroupBoxGroupingSeparator, EditGroupingSeparator},
        {GroupBoxRecapture, MemoRecapture},
    };
    // Focusing a group box, for example through its title's accelerator, passes the focus on to
    // the control listed beside it.
    for (const auto& [group, control] : accelerators)
        group->setFocusProxy(control);

    connect(RzBitBtnClose, &QPushButton::clicked, this, [this] { RzBitBtnCloseClick(); });
    // currentRowChanged fires when the current row moves, including changes made from code and the
    // row becoming -1. It does not fire when an item's check state changes.
    connect(CheckListBoxSessions, &QListWidget::currentRowChanged, this,
            [this] { CheckListBoxSessionsClick(); });
    connect(CheckListBoxQuestions, &QListWidget::currentRowChanged, this,
            [this] { CheckListBoxQuestionsClick(); });
    connect(RzToolbarButtonSessionsSelectAll, &QToolButton::clicked, this,
            [this] { RzToolbarButtonSessionsSelectAllClick(); });
    connect(RzToolbarButtonSessionsSelectNone, &QToolButton::clicked, this,
            [this] { RzToolbarButtonSessionsSelectNoneClick(); });
    connect(RzToolbarButtonQuestionsSelectAll, &QToolButton::clicked, this,
            [this] { RzToolbarButtonQuestionsSelectAllClick(); });
    connect(RzToolbarButtonQuestionsSelectNone, &QToolButton::clicked, this,
            [this] { RzToolbarButtonQuestionsSelectNoneClick(); });
    connect(ListBoxAvailableQuestions, &QListWidget::currentRowChanged, this,
            [this] { ListBoxAvailableQuestionsClick(); });
    connect(RzToolbarButtonAdd, &QToolButton::clicked, this, [this] { RzToolbarButtonAddClick(); });
    connect(RzToolbarButtonDelete, &QToolButton::clicked, this, [this] { RzToolbarButtonDeleteClick(); });
    connect(RzToolbarButtonClear, &QToolButton::clicked, this, [this] { RzToolbarButtonClearClick(); });
    connect(RzToolbarButtonGroupingSessionQuestionSum, &QToolButton::clicked, this,
            [this] { RzToolbarButtonGroupingSessionQuestionSumClick(); });
    connect(RzToolbarButtonGroupingSessionQuestion, &QToolButton::clicked, this,
            [this] { RzToolbarButtonGroupingSessionQuestionClick(); });
    connect(RzToolbarButtonGroupingQuestionSum, &QToolButton::clicked, this,
            [this] { RzToolbarButtonGroupingQuestionSumClick(); });
    connect(RzToolbarButtonGroupingQuestionCount, &QToolButton::clicked, this,
            [this] { RzToolbarButtonGroupingQuestionCountClick(); });
    connect(RzToolbarButtonGroupingSessionGroupingLevel, &QToolButton::clicked, this,
            [this] { RzToolbarButtonGroupingSessionGroupingLevelClick(); });
    connect(RzToolbarButtonGroupingGroupingLevel, &QToolButton::clicked, this,
            [this] { RzToolbarButtonGroupingGroupingLevelClick(); });
    // idToggled fires for the button being unchecked as well as for the one being checked.
    // Filtering on checked runs the handler once per change.
    connect(RadioGroupOrderItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroupOrderClick();
    });
    // currentChanged fires for tab changes made from code as well as by the user.
    connect(PageControlAnalyse, &QTabWidget::currentChanged, this, [this] { PageControlAnalyseChange(); });
    // Chosen by the user only: setting the index from code does not run the handler.
    connect(ComboBoxOutputDestination, &QComboBox::activated, this,
            [this] { ComboBoxOutputDestinationChange(); });
    // Like the destination combo, the break combo's handler runs only for a choice the user makes.
    connect(ComboBoxBreak, &QComboBox::activated, this, [this] { ComboBoxBreakChange(); });
    // toggled fires on setChecked from code as well as on a click, so setting this box from code
    // also runs its handler.
    connect(CheckBoxOutputShowExtendedInformation, &QCheckBox::toggled, this,
            [this] { CheckBoxOutputShowExtendedInformationClick(); });
    connect(RzBitBtnExecute, &QPushButton::clicked, this, [this] { RzBitBtnExecuteClick(); });
}
