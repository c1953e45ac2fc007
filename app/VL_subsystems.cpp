#include "app/VL_subsystems.h"

#include "analysis/forms/VL_analysis.h"
#include "authoring/forms/VL_authoring.h"
#include "authoring/forms/VL_questionnairequestions.h"
#include "frame/base/VL_frame.h"
#include "frame/base/VL_importexport.h"
#include "frame/model/VL_data.h"
#include "graphics/forms/VL_showgraphic.h"
#include "responses/forms/VL_responses.h"
#include "responses/forms/VL_redist.h"
#include "responses/forms/VL_investigate.h"
#include "responses/forms/VL_webresponses.h"

void ConnectSubsystems(TVeloraFrame& frame, TdataMain& data)
{
    ConnectAuthoring(frame, data);
    ConnectQuestionnaireQuestions(frame, data);
    ConnectInvestigation(frame, data);
    ConnectGraphics(frame);
    ConnectResponses(frame, data);
    ConnectExportImport(frame, data);
    ConnectRedistribution(frame, data);
    ConnectAnalysis(frame, data);
    ConnectWebResponses(frame, data);
}
