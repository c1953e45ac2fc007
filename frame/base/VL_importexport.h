#pragma once

struct TVeloraContext;

// The main window's questionnaire export and import actions.

// Wires actionVLexport and actionVLimport of the main window to the handlers below.
void ConnectExportImport(const TVeloraContext& context);

// actionVLexport: asks for the export file (in the output folder) and writes the open
// questionnaire into it.
void actionVLexportExecute(const TVeloraContext& context);
// actionVLimport: asks for an export file, imports it as a new questionnaire, opens that and puts
// it at the top of the frame's most-recently-used list.
void actionVLimportExecute(const TVeloraContext& context);
