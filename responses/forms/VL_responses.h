#pragma once

class QWidget;
class TdataMain;
struct TVeloraContext;

// Entry points of sessions and response entry for the main window, and the data module's hooks
// into the session dialog.

// Wires them into the program: the Sessions tab's add, edit and delete entries, Add Responses and
// Browse Responses, and the sessions table's events and editor in the data module.
void ConnectResponses(const TVeloraContext& context);
// The data module's part of it alone: the new-record event (identifier prompt, defaults, dialog),
// the status-change event, the before-delete event and the session editor.
void RegisterSessionHooks(const TVeloraContext& context);

// menuitemAddSession (and the sessions navigator's Insert): adds a session unless the sessions
// table is already inserting or editing.
void menuitemAddSessionClick(TdataMain& data);
// The grid's double click, "Edit" and "Edit selected Session": edits the current session, or adds
// one when there is none.
void EditSession(TdataMain& data);
// "Delete selected Session": asks "Delete record?" and deletes the current session.
void menuitemDeleteSessionClick(TdataMain& data);

// Add Responses: the current session's answers with the question copy, in the entry dialog.
void actionVLaddAnswersExecute(const TVeloraContext& context, QWidget* owner);
// Browse Responses: the current session's answers in the browse dialog.
void actionVLbrowseExecute(const TVeloraContext& context, QWidget* owner);
