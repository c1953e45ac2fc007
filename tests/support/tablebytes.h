#pragma once

#include <QByteArray>

#include "platform/dataset/datasetfile.h"

namespace vltest {

// A parsed table as the writer writes it again, records in file order (the given one, or the
// records one after another) and the orders the file kept: two readings of one file give equal
// bytes exactly when they give equal tables.
inline QByteArray tableBytes(const vl::datasetfile::TableData& t,
                             const vl::datasetfile::FileOrder* order = nullptr)
{
    vl::datasetfile::FileOrder fileOrder;
    fileOrder.assignSequence(t.recordCount);
    vl::datasetfile::TableView view;
    view.fields = &t.fields;
    view.indexes = &t.indexes;
    view.nextAutoInc = &t.nextAutoInc;
    for (const vl::datasetfile::Column& c : t.columns)
        view.columns.push_back(&c);
    view.fileOrder = order ? order : &fileOrder;
    for (const vl::datasetfile::Slots& o : t.orders)
        view.orders.push_back(o.size() == t.recordCount ? &o : nullptr);
    view.slotCount = t.recordCount;
    return vl::datasetfile::serialize(view);
}

} // namespace vltest
