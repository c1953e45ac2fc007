#pragma once

#include <QDialog>
#include <QStringList>

class QPushButton;
class QShowEvent;
class QTabWidget;
class QVBoxLayout;

// The frame every wizard of the program shares: pages whose tabs are hidden, each with the list
// of steps on its left (the current one bold) and a hint below it, and Back, Next, Finish and
// Cancel under the pages. Next leaves a page only when the page is accepted; Cancel, Escape and
// the close box all ask FormCloseQuery first; the window opens centred on the desktop.
class TWizardDialog : public QDialog
{
    Q_OBJECT

public:
    ~TWizardDialog() override;

    int currentPage() const;
    // Back (tag 1) and Next (tag 2).
    void NavigateButtons(int tag);
    virtual void RzBitBtnFinishClick() = 0;
    void RzBitBtnCancelClick();
    // True when the wizard may close.
    virtual bool FormCloseQuery() = 0;

    void done(int result) override;

protected:
    QTabWidget* PageControlWizard = nullptr;
    QPushButton* RzBitBtnBack = nullptr;
    QPushButton* RzBitBtnNext = nullptr;
    QPushButton* RzBitBtnFinish = nullptr;
    QPushButton* RzBitBtnCancel = nullptr;

    // The steps name the pages in order; the step list is stepWidth pixels wide.
    TWizardDialog(QWidget* owner, const QStringList& steps, int stepWidth);

    // Adds the page of the given step; contents receives the area right of the step list.
    QWidget* makePage(const char* name, int step, const QString& hint, QWidget*& contents);
    // Puts the four buttons under the pages; called once the pages are built.
    void addNavigationButtons();
    // Back, Next and Finish as the given page allows; Finish is the default on the last page.
    void showNavigationFor(int page);
    int lastPage() const { return static_cast<int>(m_steps.size()) - 1; }

    virtual void showPage(int page) = 0;
    // Checks the current page before Next leaves it.
    virtual bool pageAccepted() = 0;

    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* m_column = nullptr;
    QStringList m_steps;
    int m_stepWidth = 0;
    bool m_centred = false;
};
