/*
 * Builds and runs the modal editor for an existing graphic file. actionAppGraphicEditExecute asks
 * for a .vlg file, reads its header, fills a TformGraphicEdit with it and shows it modally. The
 * form hosts the shared options and block-list panels, and edits to the title, layout, chart type,
 * 3D box or block list enable Apply. Saving refuses an empty title or an empty block list, writes
 * the header back to the same file and disables Apply again. Run draws the file, and a block in
 * the list opens in the block editor.
 */
#include "graphics/forms/VL_Gedit.h"

#include <exception>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "graphics/forms/VL_gblocklist.h"
#include "graphics/forms/VL_GBed.h"
#include "graphics/forms/VL_graphicview.h"
#include "graphics/model/VL_gassembly.h"
#include "platform/gui/modal.h"
#include "platform/system/dialogs.h"

TformGraphicEdit::TformGraphicEdit(QWidget* owner, const QString& fileName, const TGlobalSettings& settings)
    : TGraphicFileEditor(owner, fileName, settings)
{
    setObjectName(QStringLiteral("formGraphicEdit"));
    setWindowTitle(QStringLiteral("Edit Graphic"));
    build();
}

TformGraphicEdit::~TformGraphicEdit() = default;

void TformGraphicEdit::build()
{
    auto* column = new QVBoxLayout(this);

    groupboxOptions = new QGroupBox(QStringLiteral("O&ptions"), this);
    groupboxOptions->setObjectName(QStringLiteral("groupboxOptions"));
    auto* optionsBox = new QVBoxLayout(groupboxOptions);
    options = new TGraphicOptionsPanel(groupboxOptions);
    optionsBox->addWidget(options);
    column->addWidget(groupboxOptions);

    groupboxGraphicBlocks = new QGroupBox(QStringLiteral("Graphic &Blocks"), this);
    groupboxGraphicBlocks->setObjectName(QStringLiteral("groupboxGraphicBlocks"));
    auto* blocksBox = new QVBoxLayout(groupboxGraphicBlocks);
    blocks = new TGraphicBlockListPanel(groupboxGraphicBlocks, QStringLiteral("Include a Graphic Block"));
    blocksBox->addWidget(blocks);
    column->addWidget(groupboxGraphicBlocks, 1);

    // The connect calls below use EditOptionsGraphicTitle and the other panel controls, so they
    // come after both panels are handed over here.
    takePanels(options, blocks);

    // The editor's include dialog has no folder of its own; listed relative paths lead from the
    // graphic file's folder, as the chart reads them.
    blocks->includeFolder = QString();
    blocks->resolvePath = [this](const QString& path) { return blockPathOfGraphic(fileName, path); };
    // Any change to the block list, such as adding, removing or moving a path, enables Apply.
    blocks->onChanged = [this] { setApplied(); };
    // The block editor gets this form as its owner.
    blocks->openBlock = [this](const QString& path) { openGraphicBlockEditor(path, this, settings()); };

    addEditorButtons(column);

    // fill sets these same controls, so filling can already fire these signals and enable Apply;
    // FormShow turns Apply off again.
    connect(EditOptionsGraphicTitle, &QLineEdit::textChanged, this, [this] { setApplied(); });
    connect(ComboBoxOptionsGraphicLayout, &QComboBox::currentIndexChanged, this, [this] { setApplied(); });
    connect(ComboBoxOptionsGraphicType, &QComboBox::currentIndexChanged, this, [this] { setApplied(); });
    connect(CheckBoxOptions3D, &QCheckBox::toggled, this, [this] { setApplied(); });

    resize(441, 431);
}

void TformGraphicEdit::fill(const TGraphicFileHeader& header)
{
    EditOptionsGraphicTitle->setText(header.title);
    ComboBoxOptionsGraphicLayout->setCurrentIndex(header.layout);
    ComboBoxOptionsGraphicType->setCurrentIndex(header.chartType);
    CheckBoxOptions3D->setChecked(header.threeD);
    blocks->setPaths(header.blockPaths);
}

void TformGraphicEdit::FormShow()
{
    // QFileInfo::fileName drops the folder, so a file at graphics/sales.vlg gives the title "Edit
    // Graphic 'sales.vlg'".
    setWindowTitle(QStringLiteral("Edit Graphic '") + QFileInfo(fileName).fileName() + QLatin1Char('\''));
    blocks->selectIndex(0);
    // Whatever fill enabled is turned off here, so Apply stays off until the user changes
    // something.
    RzBitBtnApply->setEnabled(false);
    EditOptionsGraphicTitle->setFocus();
}

void TformGraphicEdit::setApplied()
{
    RzBitBtnApply->setEnabled(true);
}

bool TformGraphicEdit::checkInput()
{
    // Only an empty title is refused: a title of blanks is the user's choice.
    if (EditOptionsGraphicTitle->text().isEmpty()) {
        ShowError(QString::fromLatin1(GRAPHIC_TITLE_MISSING));
        EditOptionsGraphicTitle->setFocus();
        return false;
    }
    // A graphic must include at least one block.
    if (ListBoxGraphicBlocksSelectedGraphicBlocks->count() == 0) {
        ShowError(QString::fromLatin1(GRAPHIC_BLOCKS_MISSING));
        ListBoxGraphicBlocksSelectedGraphicBlocks->setFocus();
        return false;
    }
    return true;
}

// Saving through the base class goes through saveGraphic, so the same input checks run.
bool TformGraphicEdit::saveFile()
{
    return saveGraphic();
}

bool TformGraphicEdit::saveGraphic()
{
    if (!checkInput())
        return false;
    TGraphicSaveResult result;
    {
        // The braces end the hourglass before any error message is shown.
        const vl::HourglassCursor hourglass;
        // The file read is the file written: the chosen path is kept as it is.
        result = saveGraphicFile(fileName, header());
    }
    if (!result.saved()) {
        ShowError(result.message());
        return false;
    }
    // Apply is disabled only on success, so after a failed save it stays on and the user can try
    // again.
    RzBitBtnApply->setEnabled(false);
    return true;
}

void TformGraphicEdit::RzBitBtnRunClick()
{
    // Draws the file named by fileName, with this form as the owner.
    ShowGraphicFile(fileName, this, settings());
}

void actionAppGraphicEditExecute(QWidget* owner, const TGlobalSettings& settings)
{
    vl::FileDialogRequest request;
    request.mode = vl::FileDialogRequest::Mode::Open;
    request.caption = QStringLiteral("Open a Graphic file");
    request.folder = settings.folderGraphicFiles;
    request.fileName = QString();
    request.filter = QStringLiteral("Graphic files (*.vlg);;All Files (*)");
    request.defaultSuffix = QStringLiteral("vlg");
    const std::optional<QString> chosen = vl::chooseFile(request);
    // Cancelling the dialog does nothing.
    if (!chosen)
        return;
    TGraphicFileHeader header;
    // A TGraphicError carries its own message; any other std::exception gets the generic "cannot
    // manipulate" message. Either way no editor is built.
    try {
        header = readGraphicFileForEdit(*chosen);
    } catch (const TGraphicError& error) {
        ShowError(error.message());
        return;
    } catch (const std::exception&) {
        ShowError(QString::fromLatin1(GRAPHIC_FILE_CANNOT_MANIPULATE));
        return;
    }
    // The editor lives on the stack and is freed when the modal show returns.
    TformGraphicEdit editor(owner, *chosen, settings);
    editor.fill(header);
    vl::showModal(editor);
}
