#include <memory>

#include "platform/dataset/clientdataset.h"
#include "platform/report/reportstandard.h"

namespace vl {

// Kept apart from the layout so that reports without a table need no table engine.
void bindDataSet(Report& report, ClientDataSet& table)
{
    ClientDataSet* t = &table;
    // The record number of the last record read. Where the report stands is a record number: the
    // preview is modal, so the table keeps its records and their order while the report is laid
    // out from it, and a record number is reached without the search for its record that a
    // bookmark needs. The report goes on from its own record even when the cursor was moved in
    // between (a page laid out while something else read the table).
    auto at = std::make_shared<int>(0);
    report.setRecordSource(
        [t, at](bool first) {
            if (!t->isActive())
                return false;
            if (first) {
                t->first();
            } else {
                if (*at > 0 && t->recNo() != *at)
                    t->setRecNo(*at);
                t->next();
            }
            *at = t->recNo();
            return !t->eof();
        },
        [t](const QString& fieldName) {
            const Field* f = t->findField(fieldName);
            return f ? f->asString() : QString();
        },
        [at] { return std::any(*at); },
        [t, at](const std::any& position) {
            *at = std::any_cast<int>(position);
            if (*at > 0 && t->isActive())
                t->setRecNo(*at);
        });
}

} // namespace vl
