/*
 * Keeps a link bound to whichever table its data source holds, and relays that table's signals to
 * the optional callbacks. setDataSource hooks the source's dataSetChanged and destroyed signals to
 * bind. bind drops the previous table's connections, reads the source's current table, connects
 * its signals, and always finishes by calling onDataSetChanged.
 */
#include "platform/dataset/datalink.h"

namespace vl {

namespace {

void call(const std::function<void()>& callback)
{
    if (callback)
        callback();
}

} // namespace

DataLink::DataLink(QObject* parent) : QObject(parent) {}

DataLink::~DataLink() = default;

void DataLink::setOnMoveOrChange(const std::function<void()>& callback)
{
    onLayoutChanged = onCurrentChanged = onStateChanged = onRowsChanged = callback;
}

void DataLink::setDataSource(DataSource* source)
{
    // Setting the same source again does nothing, so there is no rebind and no onDataSetChanged
    // call.
    if (m_source == source)
        return;
    // Drops every connection from the old source to this link, so its dataSetChanged and destroyed
    // signals no longer rebind.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &DataLink::bind);
        // By the time destroyed() is sent the pointer reads null, so binding again lets go.
        connect(source, &QObject::destroyed, this, &DataLink::bind);
    }
    // Also runs for a null source, so the link lets go of the old table and reports that dataSet()
    // is now null.
    bind();
}

void DataLink::bind()
{
    // The previous table's connections are cut first, so a table the link no longer follows never
    // reaches the callbacks.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = m_source ? m_source->dataSet() : nullptr;
    if (ClientDataSet* ds = m_dataSet.data()) {
        m_connections << connect(ds, &ClientDataSet::layoutChanged, this, [this] { call(onLayoutChanged); })
                      << connect(ds, &ClientDataSet::currentChanged, this, [this] { call(onCurrentChanged); })
                      << connect(ds, &ClientDataSet::stateChanged, this, [this] { call(onStateChanged); })
                      << connect(ds, &ClientDataSet::rowsChanged, this, [this] { call(onRowsChanged); })
                      << connect(ds, &ClientDataSet::recordChanged, this,
                                 [this](int fieldIndex) {
                                     if (onRecordChanged)
                                         onRecordChanged(fieldIndex);
                                 })
                      << connect(ds, &QObject::destroyed, this, [this] { call(onDataSetChanged); });
    }
    call(onDataSetChanged);
}

} // namespace vl
