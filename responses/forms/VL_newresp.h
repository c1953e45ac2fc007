#pragma once

#include <optional>
#include <QChar>
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class TDateEdit;
class TNumericEdit;
class TGlobalSettings;
class TdataMain;
struct TVeloraContext;

// The new-answer dialog: one answer to the current question of the data module's question copy,
// with the editor of the question's type or the list of its answer file, appended to the
// session's answer table.
class TformNewResponse : public QDialog
{
    Q_OBJECT

public:
    TformNewResponse(const TVeloraContext& context, QWidget* owner, int groupingLevel, bool validateAnswer);

    bool answerSaved = false;
    bool validateAnswer = false;
    bool useAnswerList = false;
    std::optional<QChar> questionType;
    int groupingLevel = 0;

    void FormCreate();
    void FormShow();
    void SetupAnswerEditor();
    void RzBitBtnOKClick();
    void RzBitBtnCancelClick();
    void DoEscape();
    // Every close: the grouping number goes back to the caller, saved or not.
    void FormClose();
    void MenuItemIncreasetheGroupingLevelClick();
    void MenuItemDecreasetheGroupingLevelClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* DBEditQuestionIndicator = nullptr;
    QPlainTextEdit* DBMemoQuestion = nullptr;
    QPlainTextEdit* DBMemoQuestionDescription = nullptr;
    QLabel* StaticTextCharacter = nullptr;
    QLabel* StaticTextNumeric = nullptr;
    QLabel* StaticTextDate = nullptr;
    QGroupBox* GroupBoxAnswer = nullptr;
    QComboBox* ComboBoxAnswer = nullptr;
    QPlainTextEdit* MemoAnswer = nullptr;
    TDateEdit* DateTimePickerAnswer = nullptr;
    TNumericEdit* RzNumericEditAnswer = nullptr;
    QSpinBox* RzSpinnerGrouping = nullptr;
    QPushButton* RzBitBtnOK = nullptr;
    QPushButton* RzBitBtnCancel = nullptr;
    QMenu* PopupMenuNewResponses = nullptr;
    QAction* MenuItemIncreasetheGroupingLevel = nullptr;
    QAction* MenuItemDecreasetheGroupingLevel = nullptr;

    void build();
    void buildQuestion(QVBoxLayout* outer);
    QWidget* buildAnswerBox();
    QLayout* buildButtons();
    void buildPopupMenu();
    // The answer as the dialog holds it; none, with the message shown, when it is refused.
    std::optional<QString> takeAnswer();
    // False, with the message shown and the date selected for typing again, when the typed date
    // of a date question reads as none.
    bool typedDateReady();
    void highlightType();

    TdataMain& m_data;
    const TGlobalSettings& m_settings;
    bool m_shown = false;
};
