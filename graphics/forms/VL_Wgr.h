#pragma once

#include <QString>

#include "frame/base/VL_wizarddialog.h"
#include "graphics/forms/VL_gblocklist.h"
#include "graphics/model/VL_gfile.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;
struct TGlobalSettings;

// The graphic wizard: three pages ask for the new graphic file's name, the chart options and the
// graphic block files; Finish writes the graphic file and draws it.
class TformGraphicWizard : public TWizardDialog, public TGraphicPanelsForm
{
    Q_OBJECT

public:
    static constexpr int FilePage = 0;
    static constexpr int OptionsPage = 1;
    static constexpr int BlocksPage = 2;

    // The settings give the graphic files folder and what the chart window reads.
    TformGraphicWizard(QWidget* owner, const TGlobalSettings& settings);
    ~TformGraphicWizard() override;

    // Set by a successful Finish; the wizard then closes without asking.
    bool finished = false;

    // The folder the available-block list shows.
    QString blockFolder() const { return m_blockFolder; }
    // The full path of the selected available block file; empty when none is selected.
    QString selectedAvailableBlock() const;

    void FormCreate();
    // True when the wizard may close.
    bool FormCloseQuery() override;
    // Checks the active page; on failure the message is shown and the control at fault focused.
    bool checkInput();
    void SpeedButtonGraphicFileGraphicFileClick();
    void RzToolbarButtonGraphicBlocksAddClick();
    void menuitemOpenFileatCursorClick();
    void menuitemChangeGraphicBlockDirectoryClick();
    void RzBitBtnFinishClick() override;

private:
    QWidget* TabSheetGraphicFile = nullptr;
    QWidget* TabSheetOptions = nullptr;
    QWidget* TabSheetGraphicBlocks = nullptr;
    QLineEdit* EditGraphicFileGraphicFile = nullptr;
    QToolButton* SpeedButtonGraphicFileGraphicFile = nullptr;
    QListWidget* RzFileListBoxGraphicBlocksAvailableGraphicBlocks = nullptr;
    QMenu* popupmenuGraphicBlocks = nullptr;
    QAction* menuitemOpenFileatCursor = nullptr;
    QAction* menuitemChangeGraphicBlockDirectory = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksAdd = nullptr;
    QLabel* LabelGraphicBlocks = nullptr;

    void build();
    void buildFilePage();
    void buildOptionsPage();
    void buildBlocksPage();
    void buildAvailableBlocks(QWidget* area, QHBoxLayout* row);
    void buildChosenBlocks(QWidget* area, QHBoxLayout* row);
    void showPage(int page) override;
    bool pageAccepted() override;
    // Lists the block files of the folder and selects the first one.
    void showBlockFolder(const QString& folder);
    bool checkFilePage();

    const TGlobalSettings& m_settings;
    QString m_blockFolder;
};

// "&Assemble Graphic": shows the graphic wizard owned by the given window.
void actionAppAssembleGraphicExecute(QWidget* owner, const TGlobalSettings& settings);
