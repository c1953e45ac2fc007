#include "frame/app/VL_subsystems.h"

#include "analysis/forms/VL_analysis.h"
#include "authoring/forms/VL_authoring.h"
#include "frame/base/VL_frame.h"
#include "frame/model/VL_data.h"
#include "graphics/forms/VL_showgraphic.h"

void ConnectSubsystems(TVeloraFrame& frame, TdataMain& data)
{
    ConnectAuthoring(frame, data);
    ConnectGraphics(frame);
    ConnectAnalysis(frame, data);
}
