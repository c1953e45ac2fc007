#pragma once

#include <functional>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "graphics/model/VL_gfile.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QToolButton;

// What the graphic wizard and the graphic editor share: the chart options and the list of chosen
// graphic block files with its buttons.

// The chart options: title, lay-out, type and 3D, on one panel.
class TGraphicOptionsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TGraphicOptionsPanel(QWidget* parent);

private:
    // The form that shows the panel works its controls.
    friend class TGraphicPanelsForm;

    QLineEdit* EditOptionsGraphicTitle = nullptr;
    QComboBox* ComboBoxOptionsGraphicLayout = nullptr;
    QComboBox* ComboBoxOptionsGraphicType = nullptr;
    QCheckBox* CheckBoxOptions3D = nullptr;
};

// The chosen graphic block files in the order of the chart, with the buttons that move, remove
// and include them; a double-click opens the block in the block editor.
class TGraphicBlockListPanel : public QWidget
{
    Q_OBJECT

public:
    TGraphicBlockListPanel(QWidget* parent, const QString& includeHint);

    // The include dialog's initial folder (empty: the dialog's own choice).
    QString includeFolder;
    // Turns a listed path into the file it names (the editor resolves relative paths); the
    // path itself when not set.
    std::function<QString(const QString&)> resolvePath;
    // Called after each list operation that changed something, and after every Delete all.
    std::function<void()> onChanged;
    // Opens a listed block (resolved) in the block editor; a double-click does nothing when not set.
    std::function<void(const QString&)> openBlock;

    QStringList paths() const;
    void setPaths(const QStringList& paths);
    void appendPath(const QString& path);
    // The selected row, -1 when none.
    int selectedIndex() const;
    void selectIndex(int index);

    void RzToolbarButtonGraphicBlocksUpClick();
    void RzToolbarButtonGraphicBlocksDownClick();
    void RzToolbarButtonGraphicBlocksDeleteSelectedClick();
    void RzToolbarButtonGraphicBlocksDeleteAllClick();
    void RzToolbarButtonGraphicBlocksIncludeFileClick();
    void ListBoxGraphicBlocksSelectedGraphicBlocksDblClick();

private:
    // The form that shows the panel works its controls.
    friend class TGraphicPanelsForm;

    void changed();
    void exchange(int from, int to);

    QListWidget* ListBoxGraphicBlocksSelectedGraphicBlocks = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksUp = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksDown = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksDeleteSelected = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksDeleteAll = nullptr;
    QToolButton* RzToolbarButtonGraphicBlocksIncludeFile = nullptr;
};

// A form that shows both panels: their controls under the names the form gives them, the
// graphic file they describe, and the form's handlers of the list buttons, which the block list
// does the work of.
class TGraphicPanelsForm
{
public:
    // The graphic file as the panels describe it.
    TGraphicFileHeader header() const;

    void RzToolbarButtonGraphicBlocksUpClick();
    void RzToolbarButtonGraphicBlocksDownClick();
    void RzToolbarButtonGraphicBlocksDeleteSelectedClick();
    void RzToolbarButtonGraphicBlocksDeleteAllClick();
    void RzToolbarButtonGraphicBlocksIncludeFileClick();
    void ListBoxGraphicBlocksSelectedGraphicBlocksDblClick();

protected:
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

    // Takes the panels once the form has built them.
    void takePanels(TGraphicOptionsPanel* optionsPanel, TGraphicBlockListPanel* blockList);
};
