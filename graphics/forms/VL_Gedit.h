#pragma once

#include <QString>

#include "graphics/forms/VL_geditor.h"
#include "graphics/model/VL_gfile.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QToolButton;
class TGraphicBlockListPanel;
class TGraphicOptionsPanel;

// The graphic editor: shows a graphic file's options and block list, saves them back to the file
// and draws the file.
class TformGraphicEdit : public TGraphicFileEditor
{
    Q_OBJECT

public:
    TformGraphicEdit(QWidget* owner, const QString& fileName);
    ~TformGraphicEdit() override;

    QGroupBox* groupboxOptions = nullptr;
    QGroupBox* groupboxGraphicBlocks = nullptr;
    TGraphicOptionsPanel* options = nullptr;
    TGraphicBlockListPanel* blocks = nullptr;
    QLineEdit* EditOptionsGraphicTitle = nullptr;
    QComboBox* ComboBoxOptionsGraphicLayout = nullptr;
    QComboBox* ComboBoxOptionsGraphicType = nullptr;
    QCheckBox* CheckBoxOptions3D = nullptr;
    QListWidget* ListBoxGraphicBlocksSelectedGraphicBlocks = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksUp = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksDown = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksDeleteSelected = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksDeleteAll = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksIncludeFile = nullptr;

    // Fills the controls from a graphic file's header.
    void fill(const TGraphicFileHeader& header);
    // The graphic file as the controls describe it.
    TGraphicFileHeader header() const;

    // True when the input may be saved; otherwise the message is shown and the control focused.
    bool checkInput();
    // True when the file was written.
    bool saveGraphic();

    void FormShow() override;
    void setApplied();
    void RzToolbarButtonGraphicBlocksUpClick();
    void RzToolbarButtonGraphicBlocksDownClick();
    void RzToolbarButtonGraphicBlocksDeleteSelectedClick();
    void RzToolbarButtonGraphicBlocksDeleteAllClick();
    void RzToolbarButtonGraphicBlocksIncludeFileClick();
    void ListBoxGraphicBlocksSelectedGraphicBlocksDblClick();
    void RzBitBtnRunClick() override;

protected:
    bool saveFile() override;

private:
    void build();
};

// "&Edit Graphic": asks for a graphic file in folderGraphicFiles, reads its header and shows it
// in the graphic editor owned by the given window. A file that cannot be read or whose header is
// not valid is reported and no editor is shown.
void actionAppGraphicEditExecute(QWidget* owner);
