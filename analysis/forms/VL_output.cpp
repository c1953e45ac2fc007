#include "analysis/forms/VL_output.h"

#include <QComboBox>

#include "analysis/forms/VL_vlana.h"
#include "analysis/model/VL_ana.h"

void ProduceOutput(TVLAnalyse& analysis, TformVLanalyse& form)
{
    // Every destination shares this start: the break rows follow the dialog's break choice.
    analysis.SetBreakMode(form.ComboBoxBreak->currentIndex());
    // The destinations themselves are not part of the program yet; a run ends here, after its
    // records were gathered, grouped and ordered.
}
