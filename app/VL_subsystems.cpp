/*
 * Hands the one start-up context to each feature's connect step in a fixed sequence. The data
 * module's message wiring comes first, and every feature after it gets the same context.
 */
#include "app/VL_subsystems.h"

#include "analysis/forms/VL_analysis.h"
#include "authoring/forms/VL_authoring.h"
#include "authoring/forms/VL_questionnairequestions.h"
#include "frame/base/VL_context.h"
#include "frame/base/VL_importexport.h"
#include "frame/base/VL_messages.h"
#include "graphics/forms/VL_showgraphic.h"
#include "responses/forms/VL_responses.h"
#include "responses/forms/VL_redist.h"
#include "responses/forms/VL_investigate.h"
#include "responses/forms/VL_webresponses.h"

void ConnectSubsystems(const TVeloraContext& context)
{
    // The message wiring needs only the data module, so it gets that part of the context alone.
    ConnectDataModuleMessages(context.data);
    ConnectAuthoring(context);
    ConnectQuestionnaireQuestions(context);
    ConnectInvestigation(context);
    ConnectGraphics(context);
    ConnectResponses(context);
    ConnectExportImport(context);
    ConnectRedistribution(context);
    ConnectAnalysis(context);
    ConnectWebResponses(context);
}
