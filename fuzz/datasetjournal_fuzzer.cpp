// Feeds bytes to the journal reader through the table engine's own open. A table of every field
// kind, with unique and other indexes, is written once; each input becomes the journal beside
// it. An input that begins with the journal's magic is taken as the whole journal; any other is
// taken as its entries and given a header that fits the table, so that the fuzzer reaches the
// entries behind the header's check. The table is then opened as a reader and as a writer and
// walked through each index; a replayed table must still post its records unchanged. A reader
// must leave the journal byte for byte; a writer may remove only what holds no accepted change
// and must keep a journal it cannot take whole aside unchanged, with the entries it applied
// going on at the journal's name, and say so.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datasetjournal.h"

namespace {

void define(vl::ClientDataSet& t)
{
    using vl::FieldType;
    t.addFieldDef({QStringLiteral("ID"), FieldType::AutoInc, 0, false});
    t.addFieldDef({QStringLiteral("Name"), FieldType::Text, 20, false});
    t.addFieldDef({QStringLiteral("Grouping"), FieldType::Integer, 0, false});
    t.addFieldDef({QStringLiteral("Status"), FieldType::SmallInt, 0, false});
    t.addFieldDef({QStringLiteral("Day"), FieldType::Date, 0, false});
    t.addFieldDef({QStringLiteral("Answer"), FieldType::Text, 200, false});
    t.addIndexDef({QStringLiteral("ID"), {QStringLiteral("ID")}, vl::IndexPrimary | vl::IndexUnique});
    t.addIndexDef({QStringLiteral("Name_asc"), {QStringLiteral("Name")}, vl::IndexUnique});
    t.addIndexDef({QStringLiteral("Grouping_asc"), {QStringLiteral("Grouping"), QStringLiteral("Name")}, 0});
    t.addIndexDef({QStringLiteral("Answer_desc"),
                   {QStringLiteral("Answer")},
                   vl::IndexDescending | vl::IndexCaseInsensitive});
}

// Memory-backed where there is such a folder: a journal is written for every input.
QString scratchFolder()
{
    const QString shm = QStringLiteral("/dev/shm");
    return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
}

// The table and its journal's header, made once; the folder goes when the fuzzer ends.
struct World
{
    QTemporaryDir dir{scratchFolder() + QStringLiteral("/journal-fuzz-XXXXXX")};
    QString table = dir.filePath(QStringLiteral("table.cds"));
    QString journal = vl::ClientDataSet::journalFileName(table);
    QByteArray header;

    World()
    {
        vl::ClientDataSet t;
        define(t);
        t.setFileName(table);
        t.createDataSet();
        t.appendRecord({QStringLiteral("Ann"), 1, 0, QDate(2020, 1, 31), QStringLiteral("yes")});
        t.appendRecord({QStringLiteral("Bob"), 1, 1, QVariant(), QStringLiteral("No")});
        t.appendRecord({QStringLiteral("Cid"), 2, 3, QDate(1999, 12, 1), QString()});
        t.appendRecord({QStringLiteral("Dee"), 3, 2, QDate(2004, 2, 29), QStringLiteral("maybe")});
        t.close();
        QFile file(table);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        std::vector<vl::FieldType> columns;
        for (const vl::FieldDef& def : t.fieldDefs())
            columns.push_back(def.type);
        header = vl::datasetjournal::header(
            vl::datasetjournal::identityOf(bytes.constData(), std::size_t(bytes.size())), columns);
    }
};

World& world()
{
    static World w;
    return w;
}

// What the writer's open said of the journal; cleared for each input.
std::optional<vl::JournalDamage> told;

QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The journals a writer kept aside, removed after being checked.
QStringList takeKeptAside()
{
    World& w = world();
    QStringList paths;
    const QDir folder(w.dir.path());
    for (const QString& name :
         folder.entryList({QFileInfo(w.journal).fileName() + QStringLiteral(".damaged-*")}, QDir::Files))
        paths << folder.filePath(name);
    return paths;
}

void exercise(vl::ClientDataSet& t)
{
    const int fields = t.fieldCount();
    for (t.first(); !t.eof(); t.next())
        for (int f = 0; f < fields; ++f)
            (void)t.field(f)->asString();
    for (const vl::IndexDef& def : t.indexDefs()) {
        t.setIndexName(def.name);
        if (t.isEmpty())
            continue;
        t.last();
        QVariantList key;
        for (const QString& name : def.fields)
            key << t.fieldByName(name)->value();
        t.first();
        if (!t.findKey(key))
            __builtin_trap(); // a key read from the table must be found again
    }
    t.setIndexName(QString());
    // A replayed table holds no key twice in a unique index: its records post unchanged.
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.fieldByName(QStringLiteral("Status"))->setAsInteger(7);
        try {
            t.post();
        } catch (const vl::DatabaseError& e) {
            if (e.message() == QLatin1String("Key violation."))
                __builtin_trap();
            throw;
        }
    }
}

void replay(bool writable)
{
    World& w = world();
    vl::ClientDataSet t;
    define(t);
    t.setReadOnly(!writable);
    t.setFileName(w.table);
    try {
        t.open();
        if (writable)
            exercise(t);
    } catch (const vl::DatabaseError&) {
    }
    // Nothing reaches the table file: the next input starts from the same one.
    t.setFileName(QString());
    t.close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    World& w = world();
    static const vl::JournalDamageReporter reporter =
        vl::ClientDataSet::setJournalDamageReporter([](const vl::JournalDamage& damage) { told = damage; });
    (void)reporter;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray bytes = input.startsWith("VLJOURNL") ? input : w.header + input;
    for (bool writable : {false, true}) {
        QFile file(w.journal);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        file.write(bytes);
        file.close();
        told.reset();
        replay(writable);
        const QStringList kept = takeKeptAside();
        if (!writable) {
            // A reader never moves, cuts, removes or rewrites a journal, and tells nothing.
            if (told || !kept.isEmpty() || contents(w.journal) != bytes)
                __builtin_trap();
            continue;
        }
        if (told) {
            // Kept aside whole; what stays at the journal's name is the part that was applied.
            if (told->keptAs.isEmpty() || kept != QStringList{told->keptAs} ||
                contents(told->keptAs) != bytes || told->unread < 0 || told->applied < 0)
                __builtin_trap();
            const bool fresh = QFileInfo::exists(w.journal);
            const QByteArray left = contents(w.journal);
            if ((told->applied > 0 && !fresh) ||
                (fresh && (left.size() >= bytes.size() || !bytes.startsWith(left))))
                __builtin_trap();
            QFile::remove(told->keptAs);
        } else if (!kept.isEmpty() || (QFileInfo::exists(w.journal) && contents(w.journal) != bytes)) {
            // Nothing kept aside without a word; a journal taken whole stays as it was.
            __builtin_trap();
        }
    }
    return 0;
}
