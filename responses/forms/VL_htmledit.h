#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "responses/forms/VL_interfacesave.h"

class QPlainTextEdit;
class QPushButton;
class QStatusBar;

// The hand editor of a generated interface page: the page text in a memo, viewed in the browser
// through temporary files that its owner deletes when it closes, and saved where the user
// chooses.
class TformHTMLEdit : public QDialog
{
    Q_OBJECT

public:
    // Keeps a reference to the owner's list of temporary files and adds its own; Save starts at
    // the place given.
    TformHTMLEdit(QWidget* owner, QStringList& temporaryFiles, TInterfaceSavePlace savePlace);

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
    QPlainTextEdit* MemoHTMLEdit = nullptr;
    QStatusBar* StatusBarHTMLEdit = nullptr;
    QPushButton* RzBitBtnView = nullptr;
    QPushButton* RzBitBtnSave = nullptr;
    QPushButton* RzBitBtnClose = nullptr;

    QStringList& m_temporaryFiles;
    const TInterfaceSavePlace m_savePlace;
    bool m_centred = false;
};
