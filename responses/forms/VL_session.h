#pragma once

#include <QList>

#include "frame/base/VL_Tdlg.h"
#include "frame/base/VL_context.h"

class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTimer;
class QToolButton;
class TDateEdit;
class TTypedDateBinding;
class TdataMain;

namespace vl {
class ClientDataSet;
}

// The session dialog: edits the current record of the data module's sessions table, which its
// caller has put into insert state (new-record event) or edit state. Accept posts the record;
// every other way out cancels it.
class TformMaintainSession : public TformTemplateDialog
{
    Q_OBJECT

public:
    explicit TformMaintainSession(const TVeloraContext& context, QWidget* owner = nullptr);

    void FormCreate();
    void RzToolbarButtonAcceptClick();
    // The required-field check of Accept: false, with the field's edit focused and a message
    // shown, at the first of Questioner, Questionnee, Location and Target that is empty.
    bool ValidateSession();
    void RzToolbarButtonDenyClick();
    // Prints blank input forms of the questionnaire with this dialog as owner.
    void RzToolbarButtonPrintQAClick();
    // Prints this session with the values being edited.
    void RzToolbarButtonPrintSessionClick();
    // Cancels a pending insert or edit of the sessions table; the dialog always closes.
    bool FormCloseQuery();
    // Enter in an edit or memo moves the focus to the next control.
    void NextControl(QObject* sender);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* RzLabelSessionID = nullptr;
    QLineEdit* DBEditSessionID = nullptr;
    QGroupBox* GroupBoxPeople = nullptr;
    QLineEdit* DBEditQuestioner = nullptr;
    QLineEdit* DBEditQuestionnee = nullptr;
    QGroupBox* GroupBoxObjective = nullptr;
    QLineEdit* DBEditLocation = nullptr;
    QLineEdit* DBEditTarget = nullptr;
    QGroupBox* GroupBoxMotivation = nullptr;
    QPlainTextEdit* DBMemoMotivation = nullptr;
    QGroupBox* DBRadioGroupStatus = nullptr;
    QList<QRadioButton*> DBRadioGroupStatusItems; // "Void", "Started", "Active", "Finished"
    QGroupBox* GroupBoxDates = nullptr;
    TDateEdit* DBEditDateStarted = nullptr;
    TDateEdit* DBEditDateStatus = nullptr;
    TDateEdit* DBEditDateFinished = nullptr;
    QGroupBox* GroupBoxDescription = nullptr;
    QPlainTextEdit* DBMemoDescription = nullptr;
    QGroupBox* GroupBoxAdditionalRemarks = nullptr;
    QPlainTextEdit* DBMemoAdditionalRemarks = nullptr;
    QToolButton* RzToolbarButtonAccept = nullptr;
    QToolButton* RzToolbarButtonDeny = nullptr;
    QToolButton* RzToolbarButtonPrintQA = nullptr;
    QToolButton* RzToolbarButtonPrintSession = nullptr;

    vl::ClientDataSet& sessions() const;
    // True while the sessions table is inserting or editing.
    bool editing() const;
    QLineEdit* boundEdit(QWidget* parent, const char* name, const QString& fieldName);
    void build();
    QLayout* buildIdentifier();
    void buildButtons();
    void setKeyboardOrder();
    void buildPeopleAndObjective(QWidget* parent);
    void buildStatusAndDates(QWidget* parent);
    QPlainTextEdit* memoGroup(QWidget* parent, QGroupBox*& group, const char* groupName,
                              const QString& caption, const char* memoName, const QString& fieldName);
    void showStatus();
    void chooseStatus(int status);
    // Accept refuses a date text that reads as no date, focusing its edit.
    bool ValidateDates();

    const TVeloraContext m_context;
    TdataMain& m_data;
    QList<TTypedDateBinding*> m_dateBindings;
    QTimer* m_blink = nullptr;
};
