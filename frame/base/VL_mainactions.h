#pragma once

#include <QString>

#include "frame/model/VL_exit.h"
#include "frame/model/VL_mru.h"

class TdataMain;
class TGlobalSettings;
class TQuestionnaire;

// The main window's start, exit and questionnaire actions as plain code; the window's handlers
// forward to them. They ask the user what the questionnaire model must not (the confirmations and
// what an operation came to), every box going through the dialog seam.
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
