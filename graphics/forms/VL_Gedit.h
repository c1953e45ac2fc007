#pragma once

#include <QString>

#include "graphics/forms/VL_gblocklist.h"
#include "graphics/forms/VL_geditor.h"
#include "graphics/model/VL_gfile.h"

class QGroupBox;

// The graphic editor: shows a graphic file's options and block list, saves them back to the file
// and draws the file.
class TformGraphicEdit : public TGraphicFileEditor, public TGraphicPanelsForm
{
    Q_OBJECT

public:
    TformGraphicEdit(QWidget* owner, const QString& fileName, const TGlobalSettings& settings);
    ~TformGraphicEdit() override;

    // Fills the controls from a graphic file's header.
    void fill(const TGraphicFileHeader& header);

    // True when the input may be saved; otherwise the message is shown and the control focused.
    bool checkInput();
    // True when the file was written.
    bool saveGraphic();

    void FormShow() override;
    void setApplied();
    void RzBitBtnRunClick() override;

protected:
    bool saveFile() override;

private:
    QGroupBox* groupboxOptions = nullptr;
    QGroupBox* groupboxGraphicBlocks = nullptr;

    void build();
};

// "&Edit Graphic": asks for a graphic file in folderGraphicFiles, reads its header and shows it
// in the graphic editor owned by the given window. A file that cannot be read or whose header is
// not valid is reported and no editor is shown.
void actionAppGraphicEditExecute(QWidget* owner, const TGlobalSettings& settings);
