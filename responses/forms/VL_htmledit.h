#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TformRespInterface;

// The hand editor of a generated interface page: the page text in a memo, viewed in the browser
// through temporary files that the interface dialog deletes when it closes, and saved where the
// user chooses.
class TformHTMLEdit : public QDialog
{
    Q_OBJECT

public:
    // Keeps a reference to the interface dialog's list of temporary files and adds its own.
    TformHTMLEdit(TformRespInterface* owner, QStringList& temporaryFiles);

    QPlainTextEdit* MemoHTMLEdit = nullptr;
    QStatusBar* StatusBarHTMLEdit = nullptr;
    QPushButton* RzBitBtnView = nullptr;
    QPushButton* RzBitBtnSave = nullptr;
    QPushButton* RzBitBtnClose = nullptr;

    // The page text as a file holds it (any line ends); the memo shows it with plain line breaks.
    void setPageText(const QString& fileText);
    // The memo's text as a file stores it: every line ended by CR LF as typed.
    QString pageText() const;

    void RzBitBtnViewClick();
    void RzBitBtnSaveClick();
    void RzBitBtnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TformRespInterface& m_interface;
    QStringList& m_temporaryFiles;
    bool m_centred = false;
};
