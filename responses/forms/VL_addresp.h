#pragma once

#include <QList>

#include "frame/base/VL_Tdlg.h"
#include "frame/base/VL_context.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;
class TLedDisplay;
class TdataMain;

namespace vl {
class ClientDataSet;
class DbCtrlGrid;
class DbGrid;
class DbNavigator;
} // namespace vl

// The Add Responses dialog: the questions of the data module's read-only question copy in three
// views and three orders with an incremental search, from which each answer of one respondent is
// entered with the new-answer dialog, under the grouping number this dialog proposes.
class TformAddResponses : public TformTemplateDialog
{
    Q_OBJECT

public:
    TformAddResponses(const TVeloraContext& context, QWidget* owner);

    // The grouping number proposed for the next answer.
    int groupingLevel = 0;

    void FormCreate();
    void FormShow();
    void newResponse();
    void raizeToolButtonBrowseClick();
    // Order t: 0 the file's own order, 1 by question identifier, 2 by question text; a menu item
    // also presses its button.
    void changeOrder(int order, bool fromMenu = false);
    // View v: 0 the question panels, 1 the identifier grid, 2 the question grid.
    void changeBrowser(int view, bool fromMenu = false);
    // Runs for every key typed into the search edit, before the edit applies it.
    void EditSearchKeyPress(int key, const QString& text);
    void RzSpinnerQuestionsChange();
    void MenuItemNextQuestionClick();
    void MenuItemPreviousQuestionClick();
    void MenuItemFirstQuestionClick();
    void MenuItemLastQuestionClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    vl::DbCtrlGrid* DBCtrlGridQuestions = nullptr;
    vl::DbGrid* DBGridQuestionIndicator = nullptr;
    vl::DbGrid* DBGridQuestion = nullptr;
    vl::DbNavigator* DBNavigatorQuestions1 = nullptr;
    vl::DbNavigator* DBNavigatorQuestions2 = nullptr;

    QLineEdit* DBEditQuestionIndicator = nullptr;
    QPlainTextEdit* DBMemoQuestion = nullptr;
    QPlainTextEdit* DBMemoQuestionDescription = nullptr;
    QGroupBox* GroupBoxSearch = nullptr;
    QLineEdit* EditSearch = nullptr;
    TLedDisplay* RzLEDDisplayAnswerMessage = nullptr;
    QGroupBox* GroupBoxOrder = nullptr;
    QToolButton* RzToolbarButtonOrderNoOrder = nullptr;
    QToolButton* RzToolbarButtonOrderQuestionIndicator = nullptr;
    QToolButton* RzToolbarButtonOrderQuestion = nullptr;
    QToolButton* raizeToolButtonNew = nullptr;
    QToolButton* raizeToolButtonBrowse = nullptr;
    QToolButton* raizeToolButtonValidate = nullptr;
    QSpinBox* RzSpinnerQuestions = nullptr;
    QToolButton* SpeedButtonControlGrid = nullptr;
    QToolButton* SpeedButtonGridQuestionIndicator = nullptr;
    QToolButton* SpeedButtonGridQuestion = nullptr;
    QCheckBox* CheckBoxAdvance = nullptr;
    QMenu* PopupMenuResponses = nullptr;
    QAction* MenuItemNoOrder = nullptr;
    QAction* MenuItemOrderQuestionID = nullptr;
    QAction* MenuItemOrderQuestion = nullptr;
    QAction* MenuItemBrowseAll = nullptr;
    QAction* MenuItemBrowseQuestionID = nullptr;
    QAction* MenuItemBrowseQuestion = nullptr;
    QAction* MenuItemNextQuestion = nullptr;
    QAction* MenuItemPreviousQuestion = nullptr;
    QAction* MenuItemFirstQuestion = nullptr;
    QAction* MenuItemLastQuestion = nullptr;
    QAction* MenuItemEnterNewAnswer = nullptr;

    // The question copy the dialog shows.
    vl::ClientDataSet& questions() const;
    void build();
    void buildViews(QWidget* parent);
    void buildControls(QWidget* parent);
    void buildMenu();
    void searchNearest(const QString& text);

    const TVeloraContext m_context;
    TdataMain& m_data;
    QList<QToolButton*> m_orderButtons;
    QList<QToolButton*> m_viewButtons;
    QList<QAction*> m_orderItems;
    QList<QAction*> m_viewItems;
    QList<QWidget*> m_views;
    bool m_shown = false;
};
