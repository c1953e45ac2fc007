/*
 * Builds the question-editing group box: a line edit and two memos bound to fields of a data
 * source, and three radio buttons that stand for the question type codes C, N and D. The radios
 * are not data-bound. A click calls chooseQuestionType, which puts the record into edit state and
 * writes the code. The table's record and state changes call showQuestionType, which checks the
 * radio matching the stored value. build must run first, because the other methods use the table,
 * type field and radio pointers it sets.
 */
#include "authoring/forms/VL_questionfields.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>

#include "platform/dataset/clientdataset.h"
#include "platform/gui/dbcontrols.h"
#include "platform/gui/dbguard.h"

namespace {

// Both memos share this character limit.
constexpr int kQuestionMemoMax = 200;

// A memo takes at most as many characters as its field holds.
void limitMemo(QPlainTextEdit* memo, int maxChars)
{
    // The check runs after every change. characterCount includes the document's final paragraph
    // separator, hence the minus one. Typing to 205 characters gives 206 - 1 > 200, so the text
    // from position 200 to the end is removed. That removal fires textChanged again, which then
    // returns early at exactly 200.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxChars] {
        if (memo->document()->characterCount() - 1 <= maxChars)
            return;
        QTextCursor cursor(memo->document());
        cursor.setPosition(maxChars);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
}

QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
    auto* text = new QLabel(caption, parent);
    text->setObjectName(QString::fromLatin1(name));
    return text;
}

// Each memo always shows a vertical scroll bar, and Tab moves focus instead of inserting a tab
// character.
QPlainTextEdit* memo(QWidget* parent, const char* name, vl::DataSource* source, const char* field)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setTabChangesFocus(true);
    limitMemo(edit, kQuestionMemoMax);
    // The question texts are single lines: a typed break is a blank, counted once against the width.
    new vl::PlainTextBinding(edit, source, QString::fromLatin1(field),
                             vl::PlainTextBinding::LineBreaks::Blank);
    return edit;
}

} // namespace

void TQuestionFields::build(QWidget* parent, vl::DataSource* source, vl::ClientDataSet& questionTable,
                            int columns)
{
    table = &questionTable;
    typeField = questionTable.fieldByName(QStringLiteral("QuestionType"));

    groupboxQuestionCarrier = new QGroupBox(QStringLiteral("Q&uestions"), parent);
    groupboxQuestionCarrier->setObjectName(QStringLiteral("groupboxQuestionCarrier"));
    grid = new QGridLayout(groupboxQuestionCarrier);
    QWidget* group = groupboxQuestionCarrier;

    labelQuestionID = label(group, "labelQuestionID", QStringLiteral("Question &ID:"));
    dbeditQuestionID = new QLineEdit(group);
    dbeditQuestionID->setObjectName(QStringLiteral("dbeditQuestionID"));
    new vl::LineEditBinding(dbeditQuestionID, source, QStringLiteral("QuestionIndicator"));
    // The ampersand in each caption marks a mnemonic, and setBuddy sends that shortcut's focus to
    // the bound control.
    labelQuestionID->setBuddy(dbeditQuestionID);
    grid->addWidget(labelQuestionID, 0, 0);
    // Labels sit in column 0 and editors span columns 1 to columns. The type group below spans
    // columns + 1 from column 0, e.g. 4 grid columns when columns is 3.
    grid->addWidget(dbeditQuestionID, 0, 1, 1, columns);

    labelQuestion = label(group, "labelQuestion", QStringLiteral("&Question:"));
    dbmemoQuestion = memo(group, "dbmemoQuestion", source, "Question");
    labelQuestion->setBuddy(dbmemoQuestion);
    grid->addWidget(labelQuestion, 1, 0, Qt::AlignTop);
    grid->addWidget(dbmemoQuestion, 1, 1, 1, columns);

    labelQuestionDescription =
        label(group, "labelQuestionDescription", QStringLiteral("Question &Description:"));
    dbmemoQuestionDescription = memo(group, "dbmemoQuestionDescription", source, "QuestionDescription");
    labelQuestionDescription->setBuddy(dbmemoQuestionDescription);
    grid->addWidget(labelQuestionDescription, 2, 0, Qt::AlignTop);
    grid->addWidget(dbmemoQuestionDescription, 2, 1, 1, columns);

    dbradiogroupQuestionType = new QGroupBox(QStringLiteral("Question &Type"), group);
    dbradiogroupQuestionType->setObjectName(QStringLiteral("dbradiogroupQuestionType"));
    auto* types = new QHBoxLayout(dbradiogroupQuestionType);
    radioCharacter = new QRadioButton(QStringLiteral("Character String"), dbradiogroupQuestionType);
    radioCharacter->setObjectName(QStringLiteral("dbradiogroupQuestionTypeC"));
    radioNumeric = new QRadioButton(QStringLiteral("Numeric Value"), dbradiogroupQuestionType);
    radioNumeric->setObjectName(QStringLiteral("dbradiogroupQuestionTypeN"));
    radioDate = new QRadioButton(QStringLiteral("Date Value"), dbradiogroupQuestionType);
    radioDate->setObjectName(QStringLiteral("dbradiogroupQuestionTypeD"));
    // These pairs are the codes written into QuestionType. showQuestionType repeats the same
    // pairs, so both lists must change together.
    const std::pair<QRadioButton*, const char*> typeButtons[] = {
        {radioCharacter, "C"}, {radioNumeric, "N"}, {radioDate, "D"}};
    for (const auto& [button, code] : typeButtons) {
        types->addWidget(button);
        const QString value = QString::fromLatin1(code);
        // clicked fires on user clicks but not on setChecked, so the checks set by
        // showQuestionType do not write back to the field.
        QObject::connect(button, &QRadioButton::clicked, group, [this, value] { chooseQuestionType(value); });
    }
    grid->addWidget(dbradiogroupQuestionType, 3, 0, 1, columns + 1);

    // Using the group box as context drops these connections when the group box is destroyed.
    QObject::connect(table, &vl::ClientDataSet::recordChanged, group, [this] { showQuestionType(); });
    QObject::connect(table, &vl::ClientDataSet::stateChanged, group, [this] { showQuestionType(); });
}

bool TQuestionFields::editing() const
{
    const vl::ClientDataSet::State state = table->state();
    return state == vl::ClientDataSet::State::Edit || state == vl::ClientDataSet::State::Insert;
}

void TQuestionFields::showQuestionType() const
{
    const bool active = table->isActive();
    // A closed table gives an empty code that matches no radio, so all three end unchecked and
    // disabled.
    const QString code = active ? typeField->asString() : QString();
    for (auto [button, value] :
         {std::pair{radioCharacter, "C"}, std::pair{radioNumeric, "N"}, std::pair{radioDate, "D"}}) {
        // The blocker keeps the toggled signals quiet. Auto-exclusivity is switched off during
        // setChecked, because an auto-exclusive checked button ignores setChecked(false); this
        // lets every radio be cleared.
        const QSignalBlocker blocker(button);
        button->setAutoExclusive(false);
        button->setChecked(code == QLatin1String(value));
        button->setAutoExclusive(true);
        button->setEnabled(active);
    }
}

void TQuestionFields::chooseQuestionType(const QString& code) const
{
    vl::runDataSetStep([&] {
        // edit() is called only outside edit and insert state, so a record being inserted stays in
        // insert state.
        if (!editing())
            table->edit();
        // Writing only on a differing code leaves the field untouched when the already-chosen type
        // is clicked again.
        if (typeField->asString() != code)
            typeField->setAsString(code);
    });
    // This re-reads the field, so the radios show the stored type even when the step did not
    // change it.
    showQuestionType();
}
