#pragma once

#include <QDateTime>
#include <QDialog>

#include "frame/base/VL_context.h"

class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QToolButton;

namespace vl {
class ClientDataSet;
class DataSource;
class DbCtrlGrid;
class DbGrid;
class DbNavigator;
} // namespace vl

// The browse dialog: every answer of the open session (the data module's answer table), as panels
// or as a grid, in the order of question identifiers or of grouping numbers, edited, inserted and
// deleted in place, and printed as the bare responses report.
class TformBrowseAnswers : public QDialog
{
    Q_OBJECT

public:
    TformBrowseAnswers(const TVeloraContext& context, QWidget* owner);

    void FormCreate();
    void FormClose();
    // Tag 0 shows the grid, tag 1 the panels.
    void changeDirection(int tag);
    // Switches between the question-identifier and the grouping order.
    void StatusBarBrowseClick();
    void RzSpinnerAnswersChange();
    void RzToolbarButtonPrintClick();
    // The moment the bare responses print says it was printed; without one, the moment its
    // layout starts.
    void setPrintMoment(const QDateTime& moment) { m_printMoment = moment; }
    void RzBitBtnCloseClick();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    vl::DbCtrlGrid* DBCtrlGridAnswers = nullptr;
    vl::DbGrid* DBGridAnswers = nullptr;
    vl::DbNavigator* DBNavigatorAnswers = nullptr;

    QLineEdit* DBEditQuestionIndicator = nullptr;
    QPlainTextEdit* DBMemoAnswer = nullptr;
    QSpinBox* RzDBSpinnerGrouping = nullptr;
    QToolButton* RzToolbarButtonGrid = nullptr;
    QToolButton* RzToolbarButtonControlGrid = nullptr;
    QToolButton* RzToolbarButtonPrint = nullptr;
    QSpinBox* RzSpinnerAnswers = nullptr;
    QStatusBar* StatusBarBrowse = nullptr;
    QLabel* StatusBarBrowseText = nullptr;
    QPushButton* RzBitBtnClose = nullptr;

    vl::ClientDataSet& answers() const;
    void build();
    QLayout* buildToolbar();
    QWidget* buildPanels(vl::DataSource* source);
    QLayout* buildNavigation(vl::DataSource* source);
    void buildStatusBar();
    void showOrder(bool byGrouping);

    const TVeloraContext m_context;
    QDateTime m_printMoment;
};
