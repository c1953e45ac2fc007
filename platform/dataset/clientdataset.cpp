#include "platform/dataset/clientdataset.h"
#include "platform/dataset/clientdataset_p.h"

namespace vl {

// ============================================================================================
// ClientDataSet: definitions and files

ClientDataSet::ClientDataSet(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this)) {}

ClientDataSet::~ClientDataSet()
{
    // Unsaved data still reaches its file, as closing would do; a destructor cannot report.
    try {
        if (d->active) {
            d->disabled = 1;
            close();
        }
    } catch (...) {
    }
}

void ClientDataSet::addFieldDef(const FieldDef& def)
{
    d->checkInactive();
    if (def.name.isEmpty() || findField(def.name))
        fail(QStringLiteral("Duplicate or empty field name '%1'").arg(def.name));
    if (d->fieldsFromFile) {
        d->fields.clear();
        d->fieldDefs.clear();
        d->fieldsFromFile = false;
    }
    FieldDef copy = def;
    if (copy.type != FieldType::Text)
        copy.size = 0;
    d->fieldDefs.push_back(copy);
    d->fields.emplace_back(new Field(this, copy, int(d->fieldDefs.size()) - 1));
    d->rebuildFieldMaps();
}

void ClientDataSet::addIndexDef(const IndexDef& def)
{
    d->checkInactive();
    if (d->indexesFromFile) {
        d->indexDefs.clear();
        d->indexesFromFile = false;
    }
    d->indexDefs.push_back(def);
}

const std::vector<FieldDef>& ClientDataSet::fieldDefs() const
{
    return d->fieldDefs;
}

const std::vector<IndexDef>& ClientDataSet::indexDefs() const
{
    return d->indexDefs;
}

int ClientDataSet::fieldCount() const
{
    return int(d->fields.size());
}

Field* ClientDataSet::field(int index) const
{
    if (index < 0 || std::size_t(index) >= d->fields.size())
        return nullptr;
    return d->fields[std::size_t(index)].get();
}

Field* ClientDataSet::findField(const QString& name) const
{
    for (const auto& f : d->fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field* ClientDataSet::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f)
        fail(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

QString ClientDataSet::fileName() const
{
    return d->fileName;
}

void ClientDataSet::setFileName(const QString& fileName)
{
    // The journal belongs to the file the table was loaded from or written to.
    if (d->active && fileName != d->fileName)
        d->journal = Private::Journal();
    d->fileName = fileName;
}

void ClientDataSet::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

bool ClientDataSet::isReadOnly() const
{
    return d->readOnly;
}

void ClientDataSet::setLogChanges(bool on)
{
    d->logChanges = on;
}

bool ClientDataSet::logChanges() const
{
    return d->logChanges;
}

// ============================================================================================
// DataSource

DataSource::DataSource(QObject* parent) : QObject(parent) {}

void DataSource::setDataSet(ClientDataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    m_dataSet = dataSet;
    if (dataSet)
        connect(dataSet, &QObject::destroyed, this, [this, dataSet] {
            if (m_dataSet == dataSet) {
                m_dataSet = nullptr;
                Q_EMIT dataSetChanged();
            }
        });
    Q_EMIT dataSetChanged();
}

} // namespace vl
