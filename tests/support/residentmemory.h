#pragma once

// The resident memory of the test process, as the system counts it (/proc/self/statm), for tests
// that a large piece of work hands its memory back when it has ended. Under the address
// sanitizer the allocator keeps freed memory in quarantine, so such a test has nothing to measure.

#include <QFile>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VLTEST_RESIDENT_MEMORY_UNMEASURED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLTEST_RESIDENT_MEMORY_UNMEASURED 1
#endif
#endif

namespace vltest {

inline qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * qint64(::sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace vltest
