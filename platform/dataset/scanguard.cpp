#include "platform/dataset/scanguard.h"

namespace vl {

BulkChangeGuard::BulkChangeGuard(ClientDataSet& table) : m_table(table)
{
    m_table.disableControls();
}

BulkChangeGuard::~BulkChangeGuard()
{
    m_table.enableControls();
}

ScanGuard::ScanGuard(ClientDataSet& table)
    : m_table(table), m_controlsOff(table), m_bookmark(table.bookmark())
{
}

ScanGuard::~ScanGuard()
{
    try {
        // A scan only reads, so a remembered record that still exists can always be reached;
        // a table closed meanwhile has nothing to return to.
        if (m_bookmark && m_table.isActive() && m_table.bookmarkValid(m_bookmark))
            m_table.gotoBookmark(m_bookmark);
    } catch (...) {
    }
}

} // namespace vl
