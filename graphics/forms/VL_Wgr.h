#pragma once

#include <QDialog>
#include <QString>

#include "graphics/model/VL_gfile.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TGraphicBlockListPanel;
class TGraphicOptionsPanel;

// The graphic wizard: three pages ask for the new graphic file's name, the chart options and the
// graphic block files; Finish writes the graphic file and draws it.
class TformGraphicWizard : public QDialog
{
    Q_OBJECT

public:
    static constexpr int FilePage = 0;
    static constexpr int OptionsPage = 1;
    static constexpr int BlocksPage = 2;

    explicit TformGraphicWizard(QWidget* owner);
    ~TformGraphicWizard() override;

    // Set by a successful Finish; the wizard then closes without asking.
    bool finished = false;

    QTabWidget* PageControlWizard = nullptr;
    QWidget* TabSheetGraphicFile = nullptr;
    QWidget* TabSheetOptions = nullptr;
    QWidget* TabSheetGraphicBlocks = nullptr;
    QLineEdit* EditGraphicFileGraphicFile = nullptr;
    QToolButton* SpeedButtonGraphicFileGraphicFile = nullptr;
    TGraphicOptionsPanel* options = nullptr;
    QLineEdit* EditOptionsGraphicTitle = nullptr;
    QComboBox* ComboBoxOptionsGraphicLayout = nullptr;
    QComboBox* ComboBoxOptionsGraphicType = nullptr;
    QCheckBox* CheckBoxOptions3D = nullptr;
    QListWidget* RzFileListBoxGraphicBlocksAvailableGraphicBlocks = nullptr;
    QMenu* popupmenuGraphicBlocks = nullptr;
    QAction* menuitemOpenFileatCursor = nullptr;
    QAction* menuitemChangeGraphicBlockDirectory = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksAdd = nullptr;
    QLabel* LabelGraphicBlocks = nullptr;
    TGraphicBlockListPanel* blocks = nullptr;
    QListWidget* ListBoxGraphicBlocksSelectedGraphicBlocks = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksUp = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksDown = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksDeleteSelected = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksDeleteAll = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksIncludeFile = nullptr;
    QPushButton* RzBitBtnBack = nullptr;
    QPushButton* RzBitBtnNext = nullptr;
    QPushButton* RzBitBtnFinish = nullptr;
    QPushButton* RzBitBtnCancel = nullptr;

    int currentPage() const;
    // The folder the available-block list shows.
    QString blockFolder() const { return m_blockFolder; }
    // The full path of the selected available block file; empty when none is selected.
    QString selectedAvailableBlock() const;
    // The graphic file as the pages describe it.
    TGraphicFileHeader header() const;

    void FormCreate();
    // True when the wizard may close.
    bool FormCloseQuery();
    // Back (tag 1) and Next (tag 2).
    void NavigateButtons(int tag);
    // Checks the active page; on failure the message is shown and the control at fault focused.
    bool checkInput();
    void SpeedButtonGraphicFileGraphicFileClick();
    void RzToolbarButtonGraphicBlocksAddClick();
    void RzToolbarButtonGraphicBlocksUpClick();
    void RzToolbarButtonGraphicBlocksDownClick();
    void RzToolbarButtonGraphicBlocksDeleteSelectedClick();
    void RzToolbarButtonGraphicBlocksDeleteAllClick();
    void RzToolbarButtonGraphicBlocksIncludeFileClick();
    void menuitemOpenFileatCursorClick();
    void menuitemChangeGraphicBlockDirectoryClick();
    void ListBoxGraphicBlocksSelectedGraphicBlocksDblClick();
    void RzBitBtnFinishClick();
    void RzBitBtnCancelClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QWidget* makePage(const char* name, int step, const QString& hint, QWidget*& contents);
    void showPage(int page);
    // Lists the block files of the folder and selects the first one.
    void showBlockFolder(const QString& folder);
    bool checkFilePage();

    QString m_blockFolder;
    bool m_centred = false;
};

// "&Assemble Graphic": shows the graphic wizard owned by the given window.
void actionAppAssembleGraphicExecute(QWidget* owner);
