#pragma once

#include <functional>
#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/dataset/clientdataset.h"

namespace vl {

// Follows the table of a data source for a data-aware control or a detail table: binds to the
// table the source holds, binds again when the source gets another table or it or its table
// goes away, and passes the table's change notifications on to the callbacks that are set.
class DataLink : public QObject
{
    Q_OBJECT

public:
    explicit DataLink(QObject* parent = nullptr);
    ~DataLink() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    ClientDataSet* dataSet() const { return m_dataSet; }
    bool isActive() const { return m_dataSet && m_dataSet->isActive(); } // bound to an open table

    // Callbacks; one that is not set is skipped. onDataSetChanged runs once the link follows
    // another table (or none, dataSet() null), also when that table was destroyed.
    std::function<void()> onDataSetChanged;
    std::function<void()> onLayoutChanged;
    std::function<void()> onCurrentChanged;
    std::function<void(int fieldIndex)> onRecordChanged;
    std::function<void()> onStateChanged;
    std::function<void()> onRowsChanged;
    // Sets one callback for the layout, cursor, state and rows changes (not single fields).
    void setOnMoveOrChange(const std::function<void()>& callback);

private:
    void bind();

    QPointer<DataSource> m_source;
    QPointer<ClientDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace vl
