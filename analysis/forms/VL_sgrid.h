#pragma once

#include <memory>
#include <QDialog>

#include "analysis/model/VL_gridmodel.h"
#include "platform/system/dialogs.h"

class QFrame;
class TGlobalSettings;
class QPushButton;
class QStatusBar;
class QTableView;

// The result grid window: the grouped records of an analysis as an editable grid of cells, which
// the user can save as a comma-separated file that then opens in the associated program.
class TformStringGrid : public QDialog
{
    Q_OBJECT

public:
    // The settings give the folder the save starts in; they outlive the window.
    TformStringGrid(QWidget* owner, const TGlobalSettings& settings);
    ~TformStringGrid() override;

    // The cells to show; the window keeps them.
    void setGrid(std::unique_ptr<TVLGridModel> grid);
    TVLGridModel* grid() const { return m_grid.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Saves the cells as they now stand and opens the file; "The output file cannot be saved!"
    // when it cannot be written.
    void RzBitBtnSaveClick();
    void RzBitBtnCloseClick();

    QFrame* PanelStringGridCarrier = nullptr;
    QTableView* StringGridData = nullptr;
    QPushButton* RzBitBtnSave = nullptr;
    QPushButton* RzBitBtnClose = nullptr;
    QStatusBar* StatusBarStringGrid = nullptr;
    vl::FileDialogRequest SaveDialogStringGrid;

    // Sizes the columns to their titles and cells and the window to the columns.
    void fitColumns();

    const TGlobalSettings& m_settings;
    std::unique_ptr<TVLGridModel> m_grid;
    bool m_centred = false;
};
