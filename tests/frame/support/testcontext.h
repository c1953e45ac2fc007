#pragma once

#include "frame/base/VL_context.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_settings.h"

namespace vltest {

// The context a feature's Connect... receives, built as start-up builds it: the test's frame and
// data module with the program's settings and questionnaire object, which the fixtures prepare.
inline TVeloraContext programContext(TVeloraFrame& frame, TdataMain& data)
{
    return TVeloraContext{frame, data, globalSettings, currentQuestionnaire};
}

} // namespace vltest
