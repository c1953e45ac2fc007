#pragma once

class QWidget;
struct TVeloraContext;

// Entry points of web response collection for the main window: the HTML response interface
// with the server start, and reading response files into the current session.

// Wires both into the program: the main window's "Create Response &Interface" and
// "R&ead Responses" actions.
void ConnectWebResponses(const TVeloraContext& context);

// actionVLresponseInterface: the interface dialog with the window as owner, modal.
void actionVLresponseInterfaceExecute(const TVeloraContext& context, QWidget* owner);
// actionVLreadAnswers: opens the current session's answer table (creating the session's folder
// and an empty table when there is none) and the questions' read-only copy, shows the read
// dialog, and closes and resets both afterwards in every case, which writes the answers.
void actionVLreadAnswersExecute(const TVeloraContext& context, QWidget* owner);
