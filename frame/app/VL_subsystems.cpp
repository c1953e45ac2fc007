/*
 * Starts each feature's wiring in turn with the frame interface and, for the features that work on
 * tables, the data module as well.
 */
#include "frame/app/VL_subsystems.h"

#include "authoring/forms/VL_authoring.h"
#include "frame/base/VL_frame.h"
#include "frame/model/VL_data.h"
#include "graphics/forms/VL_showgraphic.h"
#include "responses/forms/VL_responses.h"
#include "responses/forms/VL_webresponses.h"

void ConnectSubsystems(TVeloraFrame& frame, TdataMain& data)
{
    ConnectAuthoring(frame, data);
    ConnectGraphics(frame);
    ConnectResponses(frame, data);
    ConnectWebResponses(frame, data);
}
