#pragma once

#include <QDialog>
#include <QString>

#include "graphics/model/VL_gfile.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TGraphicBlockListPanel;
class TGraphicOptionsPanel;

// The graphic editor: shows a graphic file's options and block list, saves them back to the file
// and draws the file.
class TformGraphicEdit : public QDialog
{
    Q_OBJECT

public:
    TformGraphicEdit(QWidget* owner, const QString& fileName);
    ~TformGraphicEdit() override;

    QString fileName;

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
    QPushButton* RzBitBtnOK = nullptr;
    QPushButton* RzBitBtnApply = nullptr;
    QPushButton* RzBitBtnRun = nullptr;
    QPushButton* RzBitBtnCancel = nullptr;

    // Fills the controls from a graphic file's header.
    void fill(const TGraphicFileHeader& header);
    // The graphic file as the controls describe it.
    TGraphicFileHeader header() const;

    // True when the input may be saved; otherwise the message is shown and the control focused.
    bool checkInput();
    // True when the file was written.
    bool saveGraphic();

    void FormShow();
    void setApplied();
    void RzToolbarButtonGraphicBlocksUpClick();
    void RzToolbarButtonGraphicBlocksDownClick();
    void RzToolbarButtonGraphicBlocksDeleteSelectedClick();
    void RzToolbarButtonGraphicBlocksDeleteAllClick();
    void RzToolbarButtonGraphicBlocksIncludeFileClick();
    void ListBoxGraphicBlocksSelectedGraphicBlocksDblClick();
    void RzBitBtnOKClick();
    void RzBitBtnApplyClick();
    void RzBitBtnRunClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    bool m_centred = false;
};

// "&Edit Graphic": asks for a graphic file in folderGraphicFiles, reads its header and shows it
// in the graphic editor owned by the given window. A file that cannot be read or whose header is
// not valid is reported and no editor is shown.
void actionAppGraphicEditExecute(QWidget* owner);
