#include "platform/dataset/scanguard.h"

namespace vl {

ScanGuard::ScanGuard(ClientDataSet& table) : m_table(table)
{
    m_table.disableControls();
    m_bookmark = m_table.bookmark();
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
    m_table.enableControls();
}

} // namespace vl
