#pragma once

struct TSessionValues;
struct TVeloraContext;

// The session print of the Sessions tab ("Print" and "&Print the selected Session") and of the
// session dialog's "Sessi&on" button: the current record of the sessions table, with the values
// being edited when the dialog edits it, through the key/value report.
void PrintSession(const TVeloraContext& context);

// Fills a key/value report with a session's twelve rows under the questionnaire's title (which the
// report-title prompt may change) and previews it. False, with nothing shown, when the prompt was
// cancelled.
bool PrintSessionValues(const TVeloraContext& context, const TSessionValues& session);
