#pragma once

#include "platform/dataset/clientdataset.h"

namespace vl {

// One whole-table scan: the data-aware controls are off and the cursor's record is remembered
// while the guard lives; at its end the cursor goes back to that record, when it still exists, and
// the controls come on again, in every case.
class ScanGuard
{
public:
    explicit ScanGuard(ClientDataSet& table);
    ~ScanGuard();
    ScanGuard(const ScanGuard&) = delete;
    ScanGuard& operator=(const ScanGuard&) = delete;

private:
    ClientDataSet& m_table;
    ClientDataSet::Bookmark m_bookmark;
};

} // namespace vl
