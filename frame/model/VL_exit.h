#pragma once

#include <QRect>
#include <QString>

#include "frame/model/VL_class.h"
#include "frame/model/VL_mru.h"

class TdataMain;
class TGlobalSettings;

// What the main window's own actions need of the window beyond the questionnaire's controls.
class MainWindowPort : public QuestionnaireUI
{
public:
    // Position and size of the window: x = left, y = top.
    virtual QRect windowGeometry() const = 0;
    // Top, left, width and height, in this order; no check that the rectangle is on a screen.
    virtual void setWindowGeometry(int top, int left, int width, int height) = 0;
    // The hourglass cursor on (true) and back off (false).
    virtual void setBusy(bool busy) = 0;
    // Moves the focus to the right-hand panel of the Owner tab (true) or the Host tab (false).
    virtual void focusContactPanel(bool ownerTab) = 0;
    // The MRU list changed: the File menu's entries after the Exit item are to be rebuilt.
    virtual void mruChanged(const TMruList& list) = 0;
    // actionAppStartVelresp and actionAppRedistVelresp.
    virtual void setServerActionsEnabled(bool enabled) = 0;
};

// The main window's start, exit and questionnaire actions as plain code; the window's handlers
// forward to them. Every box goes through the dialog seam.
class TMainActions
{
public:
    TMainActions(TQuestionnaire& questionnaire, TGlobalSettings& settings, TdataMain& data,
                 MainWindowPort* window);

    TMruList& mru() { return m_mru; }
    const TMruList& mru() const { return m_mru; }

    // FormShow: the MRU list, the last window position, the last questionnaire.
    void FormShow();
    // FormCloseQuery: true when the window may close.
    bool FormCloseQuery();

    // AddToMRU, BuildMRUMenu and StoreMRU of the window.
    void AddToMRU(const QString& path);
    void BuildMRUMenu();
    void StoreMRU();
    // The options dialog's "Delete the current MRU List".
    void ClearMRU();
    // MRUclick on the entry at this index of the list (0 = newest).
    void MRUclick(int entry);

    void actionAppOpenQuestionnaireExecute();
    void actionVLcloseExecute();
    void actionVLsaveExecute();
    void actionVLignoreExecute();
    void actionVLdeleteExecute();
    void raizeToolButtonQuestionsDeleteClick();
    void raizeToolButtonOwnerCopyClick();
    void raizeToolButtonHostCopyClick();
    void actionAppShowQuestionnairesFolderExecute();
    void actionAppShowGraphicsFolderExecute();
    void actionAppShowOutputFolderExecute();
    void actionVLshowQuestionnaireFolderExecute();
    void actionAppStartVelrespExecute();
    void menuitemOptionsClick();

    // Opens a folder in the desktop's file browser when it is a folder, else the error box.
    void ShowFolder(const QString& folder);

private:
    // Runs one questionnaire operation with the hourglass; a thrown code is shown. True when
    // nothing was thrown.
    template <typename Operation> bool runWithCode(Operation operation);
    void copyContacts(bool intoOwner);
    void notifyMru();

    TQuestionnaire& m_questionnaire;
    TGlobalSettings& m_settings;
    TdataMain& m_data;
    MainWindowPort* m_window;
    TMruList m_mru;
};

// The Velresp program in the folder (file "velresp"); empty when the folder is empty.
QString VelrespProgramPath(const QString& folderVelresp);
// True when that program is a regular, executable file (a folder never passes).
bool VelrespAvailable(const QString& folderVelresp);
