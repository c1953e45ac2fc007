#pragma once

class TformVLanalyse;
class TVLAnalyse;

// Sends the grouped records of one run to the destination chosen on the dialog's Output page:
// the printable report, the result grid, the graphic, or an XML, comma-separated, fixed-length
// text or HTML file. Called by Execute once the records are grouped and ordered; the engine and
// its records live until it returns.
void ProduceOutput(TVLAnalyse& analysis, TformVLanalyse& form);
