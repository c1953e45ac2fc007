#pragma once

#include <functional>

namespace vl {

// Runs one step of a data-aware control on the table: a silent abort ends it quietly, any other
// error is shown as the program-wide exception box. Returns false when the step did not finish.
// Controls use it so that no table error escapes into Qt's event handling.
bool runDataSetStep(const std::function<void()>& step);

// Asks "Delete record?" through the dialog seam, Cancel being the safe default; true for Ok.
bool confirmRecordDelete();

} // namespace vl
