#pragma once

#include <QString>
#include <QStringList>

#include "graphics/forms/VL_geditor.h"
#include "graphics/model/VL_gfile.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

// The graphic block editor: retitles the legend of a graphic block file, rewrites its question,
// reorders its answer pairs, saves the file and draws it.
class TformGraphicBlockEdit : public TGraphicFileEditor
{
    Q_OBJECT

public:
    TformGraphicBlockEdit(QWidget* owner, const QString& fileName, const TGlobalSettings& settings);
    ~TformGraphicBlockEdit() override;

    // Fills the controls from a graphic block: its legend, question and answer pairs.
    void fill(const TGraphicBlock& block);
    // Appends one answer pair as the last row.
    void appendPair(const QString& answer, const QString& count);
    QStringList answers() const;
    QStringList counts() const;
    // The current pair's row (0 for the first pair), -1 when none.
    int currentPair() const;

    // True when the input may be saved; otherwise the message is shown and the field focused.
    bool checkInput();
    // True when the file was written.
    bool saveGraphicBlock();

    void FormShow() override;
    void setApply();
    void RzToolbarButtonUpClick();
    void RzToolbarButtonDownClick();
    void RzToolbarButtonFirstClick();
    void RzToolbarButtonPriorClick();
    void RzToolbarButtonNextClick();
    void RzToolbarButtonLastClick();
    void RzBitBtnRunClick() override;

protected:
    bool saveFile() override;

private:
    QGroupBox* groupboxQuestion = nullptr;
    QLineEdit* editQuestionID = nullptr;
    QPlainTextEdit* memoQuestion = nullptr;
    QGroupBox* groupboxAnswers = nullptr;
    // One row per answer pair, in file order: the answer in column 0, the count in column 1.
    QTableWidget* valuelisteditorAnswers = nullptr;
    QToolButton* RzToolbarButtonUp = nullptr;
    QToolButton* RzToolbarButtonDown = nullptr;
    QToolButton* RzToolbarButtonFirst = nullptr;
    QToolButton* RzToolbarButtonPrior = nullptr;
    QToolButton* RzToolbarButtonNext = nullptr;
    QToolButton* RzToolbarButtonLast = nullptr;

    void build();
    void setCurrentPair(int row);
    void exchangePairs(int from, int to);
};

// Loads a graphic block file into a new block editor owned by the given form, shows it modally
// and frees it. A file that cannot be read or is not a valid graphic block is reported and no
// editor is shown.
void openGraphicBlockEditor(const QString& fileName, QWidget* owner, const TGlobalSettings& settings);

// "Edit Graphic Bl&ock": asks for a graphic block file in folderGraphicFiles and opens it in the
// block editor.
void actionAppGraphicBlockEditExecute(QWidget* owner, const TGlobalSettings& settings);
