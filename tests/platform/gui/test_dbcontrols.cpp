/*
 * Binds plain Qt editors (line edit, plain text, spin box, combo box, check box) to single fields
 * through binding objects and checks both directions. The widget shows the current record's value
 * and follows cursor moves, closing and cancel, while user input puts the table into Edit or
 * Insert and writes the field. Read-only tables, calculated fields and read-only bindings leave
 * the widget read-only or disabled. Bindings store dates only when whole, line breaks as CR LF and
 * combo choices as text or index.
 */
#include "tests/platform/gui/dataaware_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "platform/gui/dbcontrols.h"
#include "tests/support/testsupport.h"

namespace {

// Types text into a widget the way a user does, through key events.
void type(QWidget* widget, const QString& text)
{
    // Each character goes as a key press with no key code, only its text, and no release is sent;
    // the widgets under test act on the press.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

void pressKey(QWidget* widget, int key)
{
    // Sends a key with no text, for navigation and deletion keys.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

} // namespace

using DbControlsTest = DataAwareTest;

TEST_F(DbControlsTest, LineEditShowsTheCurrentRecordAndFollowsTheCursor)
{
    fill(3);
    QLineEdit edit;
    new vl::LineEditBinding(&edit, source.get(), QStringLiteral("SessionIndicator"));
    EXPECT_EQ(edit.text(), QStringLiteral("S01"));
    // The maximum length comes from the field's declared size of 20.
    EXPECT_EQ(edit.maxLength(), 20);
    table->last();
    EXPECT_EQ(edit.text(), QStringLiteral("S03"));
    table->close();
    EXPECT_EQ(edit.text(), QString());
    // Closing the table clears the editor and makes it read-only.
    EXPECT_TRUE(edit.isReadOnly());
}

TEST_F(DbControlsTest, TypingPutsTheTableIntoEditAndWritesTheField)
{
    fill(2);
    QLineEdit edit;
    new vl::LineEditBinding(&edit, source.get(), QStringLiteral("Description"));
    // Moves to the end of "Session 1" so the typed "!" is added rather than replacing the text.
    pressKey(&edit, Qt::Key_End);
    type(&edit, QStringLiteral("!"));
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Edit);
    EXPECT_EQ(current("Description"), QStringLiteral("Session 1!"));
    table->post();
    // Row 0, read from the stored data, holds the posted value.
    EXPECT_EQ(table->textAt(0, table->fieldByName(QStringLiteral("Description"))->index()),
              QStringLiteral("Session 1!"));
    // Cancelling an edit shows the stored value again.
    type(&edit, QStringLiteral("?"));
    table->cancel();
    EXPECT_EQ(edit.text(), QStringLiteral("Session 1!"));
}

TEST_F(DbControlsTest, TypingIntoAnEmptyTableStartsARecord)
{
    QLineEdit edit;
    new vl::LineEditBinding(&edit, source.get(), QStringLiteral("SessionIndicator"));
    // The table is empty, so the first key starts an Insert rather than an Edit.
    type(&edit, QStringLiteral("NEW"));
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Insert);
    table->post();
    EXPECT_EQ(table->recordCount(), 1);
    EXPECT_EQ(current("SessionIndicator"), QStringLiteral("NEW"));
}

TEST_F(DbControlsTest, DateLineEditWritesOnlyWholeDates)
{
    fill(1);
    QLineEdit edit;
    // With this mask the blanks show as underscores, so partial input leaves an incomplete date
    // text.
    edit.setInputMask(QStringLiteral("99/99/9999;_"));
    new vl::LineEditBinding(&edit, source.get(), QStringLiteral("DateStarted"));
    EXPECT_EQ(edit.text(), QStringLiteral("01/01/2010"));
    edit.selectAll();
    type(&edit, QStringLiteral("3102"));
    // "31/02/____" is no date yet: the field keeps its value.
    EXPECT_EQ(current("DateStarted"), QStringLiteral("01/01/2010"));
    edit.selectAll();
    type(&edit, QStringLiteral("24122012"));
    EXPECT_EQ(current("DateStarted"), QStringLiteral("24/12/2012"));
    edit.selectAll();
    // Deleting the whole text stores null rather than an empty or invalid date.
    pressKey(&edit, Qt::Key_Delete);
    EXPECT_TRUE(table->fieldByName(QStringLiteral("DateStarted"))->isNull());
}

TEST_F(DbControlsTest, EditorsAreReadOnlyWithTheTableFieldOrBinding)
{
    fill(2);
    vltest::TempDir dir;
    // The copy is opened from the saved file with no index set, so its first record is the first
    // one appended, S02.
    table->saveToFile(dir.filePath(QStringLiteral("t.cds")));
    vl::ClientDataSet copy;
    copy.setFileName(dir.filePath(QStringLiteral("t.cds")));
    copy.setReadOnly(true);
    copy.open();
    vl::DataSource copySource;
    copySource.setDataSet(&copy);

    QLineEdit onCopy;
    new vl::LineEditBinding(&onCopy, &copySource, QStringLiteral("SessionIndicator"));
    EXPECT_TRUE(onCopy.isReadOnly());
    EXPECT_EQ(onCopy.text(), QStringLiteral("S02")); // file order: fill() appends in reverse

    QLineEdit calculated;
    new vl::LineEditBinding(&calculated, source.get(), QStringLiteral("StatusExplained"));
    EXPECT_TRUE(calculated.isReadOnly());
    EXPECT_EQ(calculated.text(), QStringLiteral("Started"));

    QComboBox combo;
    auto* binding = new vl::ComboBoxBinding(&combo, source.get(), QStringLiteral("SessionIndicator"));
    EXPECT_TRUE(combo.isEnabled());
    // Read-only is set on the binding alone: the combo is disabled while the table stays in
    // Browse.
    binding->setReadOnly(true);
    EXPECT_FALSE(combo.isEnabled());
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Browse);
}

TEST_F(DbControlsTest, CalculatedEditorFollowsAnEditOfItsSourceField)
{
    fill(1);
    QLineEdit explained;
    new vl::LineEditBinding(&explained, source.get(), QStringLiteral("StatusExplained"));
    QSpinBox status;
    status.setRange(0, 3);
    new vl::SpinBoxBinding(&status, source.get(), QStringLiteral("Status"));
    EXPECT_EQ(status.value(), 1);
    // Changing the spin box writes Status at once, and the other editor shows the calculated text
    // recomputed from the edit buffer.
    status.setValue(3);
    EXPECT_EQ(table->state(), vl::ClientDataSet::State::Edit);
    EXPECT_EQ(current("Status"), QStringLiteral("3"));
    EXPECT_EQ(explained.text(), QStringLiteral("Finished"));
}

TEST_F(DbControlsTest, PlainTextStoresLineBreaksAsCrLfPairs)
{
    fill(1);
    QPlainTextEdit memo;
    new vl::PlainTextBinding(&memo, source.get(), QStringLiteral("Description"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Session 1"));
    memo.moveCursor(QTextCursor::End);
    memo.insertPlainText(QStringLiteral("\nsecond line"));
    // The editor's line feed is stored as a CR LF pair and turned back into a line feed when
    // shown.
    EXPECT_EQ(current("Description"), QStringLiteral("Session 1\r\nsecond line"));
    table->post();
    table->first();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Session 1\nsecond line"));
}

TEST_F(DbControlsTest, ComboBoxStoresTextOrIndex)
{
    fill(2);
    QComboBox byIndex;
    byIndex.addItems({QStringLiteral("Void"), QStringLiteral("Started"), QStringLiteral("Active"),
                      QStringLiteral("Finished")});
    new vl::ComboBoxBinding(&byIndex, source.get(), QStringLiteral("Status"),
                            vl::ComboBoxBinding::Stores::Index);
    EXPECT_EQ(byIndex.currentIndex(), 1);
    byIndex.setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, which Qt raises only for a user's choice, so
    // the test emits it as that choice would.
    Q_EMIT byIndex.activated(2);
    EXPECT_EQ(current("Status"), QStringLiteral("2"));
    table->post();

    QComboBox byText;
    byText.addItems({QStringLiteral("S01"), QStringLiteral("S02"), QStringLiteral("X")});
    new vl::ComboBoxBinding(&byText, source.get(), QStringLiteral("SessionIndicator"));
    EXPECT_EQ(byText.currentText(), QStringLiteral("S01"));
    table->next();
    EXPECT_EQ(byText.currentText(), QStringLiteral("S02"));
    // Both combo boxes follow the move to S02, each reading its own field.
    EXPECT_EQ(byIndex.currentIndex(), 2); // S02 has status 2 from fill()
    byText.setCurrentIndex(2);
    Q_EMIT byText.activated(2);
    EXPECT_EQ(current("SessionIndicator"), QStringLiteral("X"));
}

TEST_F(DbControlsTest, CheckBoxWritesItsField)
{
    fill(1);
    QCheckBox box;
    new vl::CheckBoxBinding(&box, source.get(), QStringLiteral("Status"));
    // The check box shows status 1 as checked and writes 0 when cleared.
    EXPECT_TRUE(box.isChecked()); // status 1
    box.setChecked(false);
    EXPECT_EQ(current("Status"), QStringLiteral("0"));
    table->post();
    EXPECT_FALSE(box.isChecked());
}
