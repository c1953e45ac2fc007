#pragma once

#include <functional>
#include <QListWidget>
#include <QString>
#include <QWidget>

#include "authoring/model/VL_wizardmodel.h"
#include "frame/base/VL_context.h"

class QAction;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QMimeData;
class QToolButton;

// A list box of the question page. It drags its selected item (with its own drag cursor when
// one is set) and accepts a drag only from itself or its peer list box; a drop runs onDrop.
class TWizardListBox : public QListWidget
{
    Q_OBJECT

public:
    // The format a dragged item travels in; the payload names the list box it came from.
    static const QString DragFormat;

    explicit TWizardListBox(QWidget* parent = nullptr);

    // The program cursor number shown while an item of this list is dragged; 0: the desktop's.
    int DragCursor = 0;
    std::function<void()> onDrop;
    // The other list box of the page; drags from it are accepted too.
    void setPeer(TWizardListBox* other) { peer = other; }

    // The drag-over test: the drag was started by this list box or its peer.
    bool acceptsDrag(const QMimeData* data, const QObject* source) const;
    // The index of the selected item; -1 when none is selected.
    int selectedIndex() const;

    // The drag-over and drop handlers (public, so a drop can be delivered without a mouse).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    TWizardListBox* peer = nullptr;
};

// The question page of the new-questionnaire wizard (and of the insert dialog): question files
// of one folder, the questions of the selected file, and the chosen questions in questionnaire
// order, each list box with its parallel lists. Question files are read through the data
// module's cdsTableQuestionsWIZ.
class TQuestionChooser : public QWidget
{
    Q_OBJECT

public:
    TQuestionChooser(const TVeloraContext& context, QWidget* parent);

    // The program cursor number shown while a chosen question is dragged out of its list.
    void setChosenDragCursor(int cursor);
    // Puts the keyboard focus on the list of chosen questions.
    void focusChosen();

    // The questions of the file on show, parallel to ListBoxQuestionsSelectedQuestionFileContents.
    const TQuestionList& fileList() const { return m_file; }
    const QStringList& fileQuestions() const { return m_file.questions; }
    const QStringList& fileDescriptions() const { return m_file.descriptions; }
    const QStringList& fileTypes() const { return m_file.types; }
    const QStringList& fileAnswerFiles() const { return m_file.answerFiles; }
    // The chosen questions, parallel to ListBoxQuestionsQuestions.
    const TQuestionList& chosenList() const { return m_chosen; }
    const QStringList& chosenQuestions() const { return m_chosen.questions; }
    const QStringList& chosenDescriptions() const { return m_chosen.descriptions; }
    const QStringList& chosenTypes() const { return m_chosen.types; }
    const QStringList& chosenAnswerFiles() const { return m_chosen.answerFiles; }
    // Appends a question to the chosen list; false, after the refusal, when its identifier is
    // already chosen (without regard to case).
    bool appendChosen(const TQuestionEntry& entry);
    // Takes the chosen question at the index out of the list box and its lists.
    void removeChosenAt(int index);

    // The folder whose files the file list shows.
    QString questionFolder() const { return m_folder; }
    void setQuestionFolder(const QString& folder);

    // Re-reads the folder, selects the file named like the path's name part (the first file for
    // an empty path) and loads it.
    void RefreshQuestionFiles(const QString& path);
    // Fills the contents list from the selected question file; with no file selected it is emptied.
    void LoadQuestionFile();
    // Full path of the selected question file; empty when none is selected.
    QString selectedQuestionFile() const;

    void RzFileListBoxQuestionsQuestionFilesChange();
    void StaticTextQuestionsQuestionFilesClick();
    void menuitemOpenFileAtCursorClick();
    void menuitemChangeQuestionFileDirectoryClick();
    void RzToolbarButtonQuestionsAddOneClick();
    void RzToolbarButtonQuestionsAddAllClick();
    void RzToolbarButtonQuestionsDeleteOneClick();
    void RzToolbarButtonQuestionsDeleteAllClick();
    void RzToolbarButtonQuestionsUpClick();
    void RzToolbarButtonQuestionsDownClick();
    bool ListBoxQuestionsQuestionsDragOver(const QMimeData* data, const QObject* source) const;
    void ListBoxQuestionsQuestionsDragDrop();
    bool ListBoxQuestionsSelectedQuestionFileContentsDragOver(const QMimeData* data,
                                                              const QObject* source) const;
    void ListBoxQuestionsSelectedQuestionFileContentsDragDrop();
    void menuitemShowRelatedQuestionPropertiesClick();
    void PopupMenuItemShowRelatedQuestionClick();
    void menuitemOpenRelatedAnswerFileClick();
    void PopupMenuItemOpenrelatedAnswerFileClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* StaticTextQuestionsQuestionFiles = nullptr;
    QListWidget* RzFileListBoxQuestionsQuestionFiles = nullptr;
    QLineEdit* EditQuestionsSelectedQuestionFile = nullptr;
    QMenu* PopupMenuQuestionFiles = nullptr;
    QAction* menuitemOpenFileAtCursor = nullptr;
    QAction* menuitemChangeQuestionFileDirectory = nullptr;
    TWizardListBox* ListBoxQuestionsSelectedQuestionFileContents = nullptr;
    QMenu* PopupMenuShowVLContentsFileContents = nullptr;
    QAction* menuitemShowRelatedQuestionProperties = nullptr;
    QAction* menuitemOpenRelatedAnswerFile = nullptr;
    QLabel* StaticTextQuestionsQuestions = nullptr;
    TWizardListBox* ListBoxQuestionsQuestions = nullptr;
    QMenu* PopupMenuShowVLContentsQuestions = nullptr;
    QAction* PopupMenuItemShowRelatedQuestion = nullptr;
    QAction* PopupMenuItemOpenrelatedAnswerFile = nullptr;
    QToolButton* RzToolbarButtonQuestionsAddOne = nullptr;
    QToolButton* RzToolbarButtonQuestionsAddAll = nullptr;
    QToolButton* RzToolbarButtonQuestionsDeleteOne = nullptr;
    QToolButton* RzToolbarButtonQuestionsDeleteAll = nullptr;
    QToolButton* RzToolbarButtonQuestionsUp = nullptr;
    QToolButton* RzToolbarButtonQuestionsDown = nullptr;

    void build();
    // The four columns, left to right, and the wiring of their controls.
    QLayout* buildFilesColumn();
    void buildFileContents();
    QLayout* buildListButtons();
    QLayout* buildChosenColumn();
    void connectControls();
    void showProperties(const TQuestionList& list, int index);
    void openAnswerFile(const TQuestionList& list, int index);
    void showSelectedFileName();

    const TVeloraContext m_context;
    QString m_folder;
    TQuestionList m_file;
    TQuestionList m_chosen;
    bool m_refreshing = false;
};
