#pragma once

#include "platform/dataset/clientdataset.h"

namespace vl {

// A bulk change: a table filled, emptied or made anew in a loop. The data-aware controls are off
// while the guard lives, so a bound grid is not refreshed once for every record; at its end they
// come on again and refresh once, in every case (also when an exception leaves the scope). Guards
// nest: only the outermost one refreshes.
class BulkChangeGuard
{
public:
    explicit BulkChangeGuard(ClientDataSet& table);
    ~BulkChangeGuard();
    BulkChangeGuard(const BulkChangeGuard&) = delete;
    BulkChangeGuard& operator=(const BulkChangeGuard&) = delete;

private:
    ClientDataSet& m_table;
};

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
    // Declared first, so the controls come on only after the cursor is back.
    BulkChangeGuard m_controlsOff;
    ClientDataSet::Bookmark m_bookmark;
};

} // namespace vl
