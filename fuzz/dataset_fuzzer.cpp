// Feeds bytes to the table file reader. The reader refuses a file whose check sum does not
// match, so the fuzzer seals every input with a correct one to reach the parsing behind it;
// an input that already ends in its own check sum is taken as it is. A table that loads is
// then walked through each of its indexes, searched (often enough for an index to search by
// its exact keys), and its first record posted again. Every input is also read back from a file
// by the table file reader, which judges a file by its header before it reads the rest in
// pieces: it must come to the parser's verdict, and to the same table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <QByteArray>
#include <QString>
#include <QtEndian>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/datasetfile.h"
#include "tests/support/tablebytes.h"

namespace {

QByteArray sealed(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (size >= 8) {
        const uint64_t stored = qFromLittleEndian<uint64_t>(data + size - 8);
        if (vl::datasetfile::checksum(bytes.constData(), size - 8) == stored)
            return bytes;
    }
    char sum[8];
    qToLittleEndian<uint64_t>(vl::datasetfile::checksum(bytes.constData(), size), sum);
    bytes.append(sum, 8);
    return bytes;
}

void readThroughAFile(const QByteArray& bytes)
{
    static const int fd = ::memfd_create("table", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, bytes.constData(), std::size_t(bytes.size()), 0) != bytes.size())
        __builtin_trap();
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    vl::datasetfile::TableData parsed;
    const vl::datasetfile::ParseResult whole =
        vl::datasetfile::parse(bytes.constData(), std::size_t(bytes.size()), parsed);
    // Through the usual window, and through one of a few dozen bytes.
    for (const std::size_t window : {std::size_t(64) << 10, 16 + std::size_t(bytes.size()) % 61}) {
        vl::datasetfile::TableData read;
        vl::datasetfile::ParseResult result = vl::datasetfile::ParseResult::Ok;
        if (!vl::datasetfile::readTable(path, read, result, 0, window))
            __builtin_trap(); // a regular file that is there can be opened
        if (result != whole)
            __builtin_trap();
        if (whole == vl::datasetfile::ParseResult::Ok &&
            (read.fileSize != parsed.fileSize || read.fileChecksum != parsed.fileChecksum ||
             vltest::tableBytes(read) != vltest::tableBytes(parsed)))
            __builtin_trap();
    }
}

void exercise(vl::ClientDataSet& t)
{
    const int fields = t.fieldCount();
    int rows = 0;
    for (t.first(); !t.eof() && rows < 2000; t.next(), ++rows)
        for (int f = 0; f < fields; ++f)
            (void)t.field(f)->asString();
    for (const vl::IndexDef& def : t.indexDefs()) {
        t.setIndexName(def.name);
        const int count = t.recordCount();
        for (int r = 0; r < count && r < 200; ++r)
            (void)t.textAt(r, 0);
        if (count > 0) {
            t.last();
            QVariantList key;
            for (const QString& name : def.fields)
                key << t.fieldByName(name)->value();
            t.first();
            if (!t.findKey(key))
                __builtin_trap(); // a key read from the table must be found again
            t.findNearest(key);
            // Enough searches for the index to make its exact keys: each record's key is found
            // at that record or at an equal one before it.
            for (int r = 0; r < count && r < 48; ++r) {
                QVariantList rowKey;
                for (const QString& name : def.fields)
                    rowKey << t.valueAt(r, t.fieldByName(name)->index());
                if (!t.findKey(rowKey) || t.recNo() > r + 1)
                    __builtin_trap();
                t.findNearest(rowKey);
                if (t.recNo() > r + 1)
                    __builtin_trap();
            }
        }
    }
    t.setIndexName(QString());
    (void)t.recordCount();
    // A table that loaded holds no key twice in a unique index: its records post unchanged.
    if (!t.isEmpty()) {
        t.first();
        t.edit();
        try {
            t.post();
        } catch (const vl::DatabaseError& e) {
            if (e.message() == QLatin1String("Key violation."))
                __builtin_trap();
            throw;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const QByteArray bytes = sealed(data, size);
    readThroughAFile(bytes);
    vl::ClientDataSet t;
    try {
        t.loadFromBytes(bytes);
    } catch (const vl::DatabaseError&) {
        return 0;
    }
    try {
        exercise(t);
    } catch (const vl::DatabaseError&) {
    }
    return 0;
}
