#pragma once

struct TVeloraContext;

// Entry point of the analysis for the main window.

// Wires the analysis into the program: the main window's Analyse Questionnaire action.
void ConnectAnalysis(const TVeloraContext& context);

// actionAppAnalyseQuestionnaire: saves the questionnaire's question and session tables, opens
// their analysis copies, shows the analysis dialog modally and closes the copies again, whatever
// happened. The dialog is owned by the frame's window and works on the context's data module,
// settings and open questionnaire.
void actionAppAnalyseQuestionnaireExecute(const TVeloraContext& context);
