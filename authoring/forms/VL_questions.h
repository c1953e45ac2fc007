#pragma once

#include <array>
#include <QColor>
#include <QHeaderView>
#include <QString>

#include "frame/base/VL_Tdlg.h"
#include "frame/base/VL_context.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace vl {
class ClientDataSet;
class DbGrid;
class DbNavigator;
} // namespace vl

// A grid title row that paints each title in its own background and text colour.
class TTitleHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TTitleHeader(QWidget* parent = nullptr);
    void setTitleColors(int section, const QColor& background, const QColor& text);
    QColor titleBackground(int section) const;
    QColor titleText(int section) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    std::array<QColor, 8> m_background;
    std::array<QColor, 8> m_text;
};

// The question-file dialog: creates, opens, closes, browses, sorts, searches and prints one
// question file in cdsTableQuestions, and adds and edits its questions through the editor.
class TformMaintainQuestions : public TformTemplateDialog
{
    Q_OBJECT

public:
    // The dialog with no question file open.
    TformMaintainQuestions(const TVeloraContext& context, QWidget* owner);
    // The dialog of one question file, opened when shown; New, Open and Close stay disabled.
    TformMaintainQuestions(const TVeloraContext& context, QWidget* owner, const QString& path);
    ~TformMaintainQuestions() override;

    bool fileOpen = false;
    QString presetPath;

    QString statusText() const;
    // The title shown over a grid column (0 to 4).
    QString columnCaption(int column) const;

    void ShowQuestionFileState(bool open);
    // Closes the open question file, writing it when it changed; false, with the file still
    // open, when it cannot be written.
    bool CloseQuestionFile();

    void raizeToolButtonNewClick();
    void raizeToolButtonOpenClick();
    void raizeToolButtonCloseClick();
    void raizeToolButtonPrintClick();
    void raizeToolButtonSearchClick();
    void dbgridQuestionTitleClick(int column);
    void menuitemAddQuestionClick();
    void EditQuestion();
    void FormShow();
    // True when the dialog may close.
    bool FormCloseQuery();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* raizeToolButtonNew = nullptr;
    QToolButton* raizeToolButtonOpen = nullptr;
    QToolButton* raizeToolButtonClose = nullptr;
    QToolButton* raizeToolButtonPrint = nullptr;
    QToolButton* raizeToolButtonSearch = nullptr;
    QFrame* panelGridCarrier = nullptr;
    QLabel* labelGridCarrier = nullptr;
    vl::DbGrid* dbgridQuestion = nullptr;
    TTitleHeader* dbgridQuestionTitles = nullptr;
    vl::DbNavigator* dbnavigatorQuestion = nullptr;
    QMenu* popupmenuQuestions = nullptr;
    QAction* menuitemAddQuestion = nullptr;
    QAction* menuitemEditQuestion = nullptr;
    QAction* menuitemExit = nullptr;
    QLabel* statusbarDialogText = nullptr;

    void build();
    // The tool bar's buttons, the panel with the question grid and its navigator, and the grid's
    // pop-up menu with its shortcuts.
    void buildToolButtons();
    void buildGridPanel();
    void buildPopupMenu();
    // The data module's question table, which holds the open question file.
    vl::ClientDataSet& questions() const;
    void setColumnTitle(int column, const QString& caption, bool sortColours);
    // Binds the file to the question table and opens or creates it; false after the message.
    bool openFile(const QString& path, bool create);

    const TVeloraContext m_context;
    bool m_shown = false;
};
