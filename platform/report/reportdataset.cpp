#include "platform/dataset/clientdataset.h"
#include "platform/report/reportstandard.h"

namespace vl {

// Kept apart from the layout so that reports without a table need no table engine.
void bindDataSet(Report& report, ClientDataSet& table)
{
    ClientDataSet* t = &table;
    report.setRecordSource(
        [t](bool first) {
            if (!t->isActive())
                return false;
            if (first)
                t->first();
            else
                t->next();
            return !t->eof();
        },
        [t](const QString& fieldName) {
            const Field* f = t->findField(fieldName);
            return f ? f->asString() : QString();
        });
}

} // namespace vl
