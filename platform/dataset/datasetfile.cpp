#include "platform/dataset/datasetfile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <limits>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <QBuffer>
#include <QDate>
#include <QtEndian>
#ifdef __linux__
#include <sys/mman.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VL_DATASET_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_DATASET_ASAN 1
#endif
#endif
#ifdef VL_DATASET_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "platform/system/textfile.h"

namespace vl::datasetfile {

namespace {

// "VLCDSET" and a format byte; the version number follows.
constexpr char Magic[8] = {'V', 'L', 'C', 'D', 'S', 'E', 'T', '\x1a'};
constexpr std::size_t MaxNameBytes = 4096;
constexpr std::uint32_t MaxFields = 4096;
constexpr std::uint32_t MaxIndexes = 1024;
constexpr std::uint32_t MaxIndexFields = 64;
constexpr std::uint32_t MaxTextWidth = 1u << 20;
constexpr int KnownOptions = IndexPrimary | IndexUnique | IndexDescending | IndexCaseInsensitive;

// The check sum in pieces: whole 32-byte blocks as they come, the tail at the end. The size
// of the whole is part of the seed, so it must be known before the first block.
class Summer
{
public:
    explicit Summer(std::size_t size)
        : m_h{0x9E3779B97F4A7C15ull ^ size, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
              0x27D4EB2F165667C5ull}
    {
    }

    // size is a multiple of 32.
    void blocks(const char* data, std::size_t size)
    {
        for (std::size_t i = 0; i + 32 <= size; i += 32) {
            for (int k = 0; k < 4; ++k) {
                std::uint64_t w;
                std::memcpy(&w, data + i + 8 * k, 8);
                w = qFromLittleEndian(w);
                m_h[k] = (m_h[k] ^ w) * 0xFF51AFD7ED558CCDull;
                m_h[k] ^= m_h[k] >> 31;
            }
        }
    }

    std::uint64_t finish(const char* data, std::size_t size)
    {
        const std::size_t whole = size & ~std::size_t(31);
        blocks(data, whole);
        std::uint64_t tail = 0;
        std::uint64_t r = m_h[0] ^ (m_h[1] * 3) ^ (m_h[2] * 5) ^ (m_h[3] * 7);
        for (std::size_t i = whole; i < size; ++i) {
            tail = (tail << 8) | std::uint8_t(data[i]);
            if ((i & 7) == 7) {
                r = (r ^ tail) * 0xC4CEB9FE1A85EC53ull;
                tail = 0;
            }
        }
        r = (r ^ tail) * 0xC4CEB9FE1A85EC53ull;
        r ^= r >> 29;
        r *= 0xFF51AFD7ED558CCDull;
        r ^= r >> 32;
        return r;
    }

private:
    std::uint64_t m_h[4];
};

// Writes a table file through a buffer of a fixed size that is handed to the device whenever
// it fills: a table of millions of records never has its whole file in memory, and the buffer
// stays in the processor's cache while the check sum and the device read it.
class Writer
{
public:
    static constexpr std::size_t Capacity = std::size_t(1) << 20;

    // body: the size of everything before the check sum, known in advance.
    Writer(QIODevice& device, std::size_t body)
        : m_device(device), m_body(body), m_sum(body),
          m_buffer(static_cast<char*>(allocateLarge(Bytes)), [](char* p) { freeLarge(p, Bytes); })
    {
    }

    // Room for n bytes (at most Capacity) at the end of the buffer; advance() takes them.
    char* room(std::size_t n)
    {
        if (m_used + n > Capacity)
            flush();
        return m_buffer.get() + m_used;
    }
    void advance(std::size_t n)
    {
        m_used += n;
        m_written += n;
    }

    template <typename T> void put(T value)
    {
        qToLittleEndian(value, room(sizeof(T)));
        advance(sizeof(T));
    }

    void putBytes(const char* data, std::size_t n)
    {
        while (n > 0) {
            const std::size_t part = std::min(n, Capacity / 2);
            std::memcpy(room(part), data, part);
            advance(part);
            data += part;
            n -= part;
        }
    }

    void putString(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        put<std::uint32_t>(std::uint32_t(utf8.size()));
        putBytes(utf8.constData(), std::size_t(utf8.size()));
    }

    // count entries of width bytes each; fill(out, from, to) writes entries [from, to).
    template <typename Fill> void putArray(std::size_t count, std::size_t width, Fill fill)
    {
        const std::size_t batch = (Capacity / 2) / width;
        for (std::size_t from = 0; from < count;) {
            const std::size_t to = std::min(count, from + batch);
            fill(room((to - from) * width), from, to);
            advance((to - from) * width);
            from = to;
        }
    }

    // Appends the check sum and hands the rest to the device; false when the device refused
    // a write or the bytes were not the ones announced.
    bool finish()
    {
        if (m_written != m_body) {
            m_failed = true;
            return false;
        }
        const std::uint64_t sum = m_sum.finish(m_buffer.get(), m_used);
        char raw[8];
        qToLittleEndian(sum, raw);
        std::memcpy(m_buffer.get() + m_used, raw, 8);
        m_used += 8;
        send(m_used);
        m_used = 0;
        return !m_failed;
    }

private:
    // Hands over the whole blocks of the check sum; the few bytes past them stay for the next.
    void flush()
    {
        const std::size_t whole = m_used & ~std::size_t(31);
        m_sum.blocks(m_buffer.get(), whole);
        send(whole);
        std::memmove(m_buffer.get(), m_buffer.get() + whole, m_used - whole);
        m_used -= whole;
    }

    void send(std::size_t n)
    {
        if (m_failed || n == 0)
            return;
        if (m_device.write(m_buffer.get(), qint64(n)) != qint64(n))
            m_failed = true;
    }

    static constexpr std::size_t Bytes = Capacity + 64;
    QIODevice& m_device;
    std::size_t m_body;
    Summer m_sum;
    // From the save's block of memory where it has one (see writeTable).
    std::unique_ptr<char, void (*)(char*)> m_buffer;
    std::size_t m_used = 0;
    std::size_t m_written = 0;
    bool m_failed = false;
};

// UTF-16 to UTF-8 straight into the output; a lone surrogate becomes U+FFFD.
std::size_t encodeUtf8(const QString& s, char* out)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
    const char16_t* end = p + s.size();
    char* d = out;
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            *d++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
            *d++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        } else {
            *d++ = char(0xF0 | (c >> 18));
            *d++ = char(0x80 | ((c >> 12) & 0x3F));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        }
    }
    return std::size_t(d - out);
}

// The rest of a table file, read in pieces into a window that a Reader takes its bytes from.
// The bytes are added to the check sum as the reader leaves them behind, while they are still
// in the processor's cache; no more than the size the file had when opened is read.
class FileSource
{
public:
    // The file's first `got` bytes are in `window` already.
    FileSource(RegularFile& file, std::vector<char>& window, std::size_t got, std::uint64_t size)
        : m_file(file), m_window(window), m_read(got), m_size(size), m_body(size - 8),
          m_sum(std::size_t(size - 8))
    {
    }

    std::size_t windowSize() const { return m_window.size(); }
    // A read of the file failed (not: it ended early).
    bool failed() const { return m_failed; }

    // Makes at least `need` bytes from `p` at hand (`p` points into the window, `have` bytes of
    // it read); both are updated. False when the file ends first or cannot be read.
    bool fill(const char*& p, std::size_t& have, std::size_t need)
    {
        const std::size_t at = std::size_t(p - m_window.data());
        const std::uint64_t passed = std::min<std::uint64_t>(m_offset + at, m_body) & ~std::uint64_t(31);
        if (passed > m_summed) {
            m_sum.blocks(m_window.data() + std::size_t(m_summed - m_offset), std::size_t(passed - m_summed));
            m_summed = passed;
        }
        // What is not summed yet stays (fewer than 32 bytes before p), and what follows p.
        const std::size_t keep = std::size_t(m_summed - m_offset);
        const std::size_t lead = at - keep;
        std::memmove(m_window.data(), m_window.data() + keep, m_read - keep);
        m_read -= keep;
        m_offset += keep;
        if (lead + need > m_window.size())
            m_window.resize(lead + need); // a value longer than the window
        while (m_read < lead + need) {
            const std::uint64_t rest = m_size - (m_offset + m_read);
            const auto want = std::size_t(std::min<std::uint64_t>(m_window.size() - m_read, rest));
            if (want == 0)
                break;
            const qint64 got = m_file.read(m_window.data() + m_read, qint64(want));
            if (got < 0)
                m_failed = true;
            if (got <= 0)
                break;
            m_read += std::size_t(got);
        }
        p = m_window.data() + lead;
        have = m_read - lead;
        return have >= need;
    }

    // At the end of the body (`p`): reads the check sum after it; true when it matches the bytes.
    bool sumMatches(const char* p, std::uint64_t& stored)
    {
        std::size_t have = m_read - std::size_t(p - m_window.data());
        if (!fill(p, have, 8))
            return false;
        stored = qFromLittleEndian<std::uint64_t>(p);
        const char* rest = m_window.data() + std::size_t(m_summed - m_offset);
        return m_sum.finish(rest, std::size_t(m_body - m_summed)) == stored;
    }

private:
    RegularFile& m_file;
    std::vector<char>& m_window;
    std::size_t m_read = 0;     // bytes of the window read from the file
    std::uint64_t m_offset = 0; // where in the file the window starts
    std::uint64_t m_summed = 0; // bytes of the file in the check sum (whole blocks)
    const std::uint64_t m_size;
    const std::uint64_t m_body;
    Summer m_sum;
    bool m_failed = false;
};

class Reader
{
public:
    Reader(const char* data, std::size_t size) : Reader(data, size, size) {}
    // Only the first `available` of `size` bytes at hand: counts are checked against the whole,
    // and a read past what is at hand marks the reader short rather than the data damaged.
    Reader(const char* data, std::size_t available, std::size_t size)
        : m_p(data), m_have(std::min(available, size)), m_left(size)
    {
    }
    // The first `available` bytes at hand in the source's window, the rest of `size` read from it
    // as they are needed.
    Reader(FileSource& source, const char* data, std::size_t available, std::size_t size)
        : m_p(data), m_have(available), m_left(size), m_source(&source)
    {
    }

    template <typename T> bool get(T& value)
    {
        if (!has(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(m_p);
        skip(sizeof(T));
        return true;
    }

    bool getString(QString& s)
    {
        std::uint32_t n = 0;
        if (!get(n) || n > MaxNameBytes || n > m_left || !has(n))
            return false;
        s = QString::fromUtf8(m_p, qsizetype(n));
        skip(n);
        return true;
    }

    // The next n bytes, valid until the next read.
    const char* take(std::size_t n)
    {
        if (!has(n))
            return nullptr;
        const char* p = m_p;
        skip(n);
        return p;
    }

    // Hands the next `count` entries of `width` bytes each to fill(bytes, from, to), entries
    // [from, to), in pieces that fit the window. False when they are not there, or when fill
    // refuses a piece.
    template <typename Fill> bool each(std::size_t count, std::size_t width, Fill fill)
    {
        if (count > m_left / width) {
            m_short = false;
            return false;
        }
        const std::size_t most =
            m_source ? std::max<std::size_t>(1, m_source->windowSize() / 2 / width) : count;
        for (std::size_t from = 0; from < count;) {
            const std::size_t to = from + std::min(count - from, most);
            const char* p = take((to - from) * width);
            if (!p || !fill(p, from, to))
                return false;
            from = to;
        }
        return true;
    }

    // Makes every byte that remains readable at once, so that what take() handed out stays valid.
    bool holdRest() { return has(m_left); }

    const char* position() const { return m_p; }
    std::size_t left() const { return m_left; }
    bool isShort() const { return m_short; }

private:
    bool has(std::size_t n)
    {
        if (n <= m_have && n <= m_left)
            return true;
        if (n <= m_left && m_source && m_source->fill(m_p, m_have, n))
            return true;
        m_short = n <= m_left;
        return false;
    }
    void skip(std::size_t n)
    {
        m_p += n;
        m_have -= n;
        m_left -= n;
    }
    const char* m_p;
    std::size_t m_have;
    std::size_t m_left;
    FileSource* m_source = nullptr;
    bool m_short = false;
};

std::size_t idWidth(std::uint32_t count)
{
    return count < 0x100 ? 1 : (count < 0x10000 ? 2 : 4);
}

bool validType(std::uint8_t t)
{
    return t <= std::uint8_t(FieldType::Date);
}

} // namespace

void preferHugePages(void* data, std::size_t bytes)
{
#ifdef __linux__
    constexpr std::uintptr_t Huge = std::uintptr_t(2) << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + Huge - 1) & ~(Huge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(Huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

namespace {

// What the address checker of a sanitized build is told: room of an arena that no array holds
// is out of bounds, as freed heap memory is.
void markUnused(const void* data, std::size_t bytes)
{
#ifdef VL_DATASET_ASAN
    __asan_poison_memory_region(data, bytes);
#else
    (void)data;
    (void)bytes;
#endif
}

void markUsed(const void* data, std::size_t bytes)
{
#ifdef VL_DATASET_ASAN
    __asan_unpoison_memory_region(data, bytes);
#else
    (void)data;
    (void)bytes;
#endif
}

// Just before every array: where its block came from.
struct BlockHead
{
    ArenaScope::Arena* arena; // nullptr: a block of its own
    std::size_t mapped;       // the bytes of its own mapping; 0: from the heap
};
constexpr std::size_t HeadBytes = 16;
static_assert(sizeof(BlockHead) == HeadBytes);

constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t ArenaFrom = std::size_t(1) << 20;
// An array of this size and more outside an arena is mapped on its own, in huge pages.
constexpr std::size_t MappedFrom = HugePage;
constexpr std::size_t PieceFrom = 4096;
// Each array starts on a cache line of its own, its head in the line before.
constexpr std::size_t PieceAlign = 64;

std::size_t roundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

thread_local ArenaScope* t_scope = nullptr;

// Anonymous memory of `size` bytes (a multiple of HugePage) on a huge-page boundary, asked to be
// backed by huge pages; nullptr when the system gives none.
char* mapHuge(std::size_t size, bool reserveOnly)
{
#ifdef __linux__
    void* mapped = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | (reserveOnly ? MAP_NORESERVE : 0), -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    char* const start = static_cast<char*>(mapped);
    char* const base =
        reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + HugePage - 1) & ~(HugePage - 1));
    if (base > start)
        munmap(start, std::size_t(base - start));
    if (base + size < start + size + HugePage)
        munmap(base + size, std::size_t(start + size + HugePage - (base + size)));
    madvise(base, size, MADV_HUGEPAGE);
    return base;
#else
    (void)size;
    (void)reserveOnly;
    return nullptr;
#endif
}

void unmap(char* base, std::size_t size)
{
#ifdef __linux__
    munmap(base, size);
#else
    (void)base;
    (void)size;
#endif
}

} // namespace

class ArenaScope::Arena
{
public:
    static Arena* make(std::size_t bytes)
    {
        if (bytes > (std::size_t(1) << 46))
            return nullptr;
        const std::size_t size = roundUp(bytes, HugePage);
        // Reserved only (no swap is set aside for it): pages are taken as they are written.
        char* const base = mapHuge(size, true);
        if (!base)
            return nullptr;
        markUnused(base, size);
        return new Arena(base, size);
    }

    void* take(std::size_t bytes)
    {
        if (bytes > m_size)
            return nullptr;
        const std::size_t span = roundUp(bytes, PieceAlign);
        if (PieceAlign + span > m_size - m_used)
            return nullptr;
        char* const data = m_base + m_used + PieceAlign;
        m_used += PieceAlign + span;
        markUsed(data - HeadBytes, HeadBytes + bytes);
        *reinterpret_cast<BlockHead*>(data - HeadBytes) = BlockHead{this, 0};
        m_refs.fetch_add(1, std::memory_order_relaxed);
        return data;
    }

    void give(char* data, std::size_t bytes)
    {
        const std::size_t span = roundUp(bytes, PieceAlign);
        markUnused(data - HeadBytes, HeadBytes + span);
        if (m_open.load(std::memory_order_relaxed) && data + span == m_base + m_used) {
            // The last array carved (scratch of the load): the next one takes its room, whose
            // pages are already there.
            m_used = std::size_t(data - PieceAlign - m_base);
        } else if (span >= HugePage) {
#ifdef __linux__
            const auto from = (reinterpret_cast<std::uintptr_t>(data) + HugePage - 1) & ~(HugePage - 1);
            const auto to = (reinterpret_cast<std::uintptr_t>(data) + span) & ~(HugePage - 1);
            if (to > from)
                madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#endif
        }
        release();
    }

    // The scope's own hold on the arena. Nothing is carved after it: the rest of the huge page
    // the last array ends in goes back to the system (that page is then held in small pages).
    void close()
    {
        m_open.store(false, std::memory_order_relaxed);
#ifdef __linux__
        const std::size_t from = roundUp(m_used, 4096);
        const std::size_t to = std::min(roundUp(m_used, HugePage), m_size);
        if (to > from)
            madvise(m_base + from, to - from, MADV_DONTNEED);
#endif
        release();
    }

private:
    Arena(char* base, std::size_t size) : m_base(base), m_size(size) {}

    void release()
    {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        markUsed(m_base, m_size);
        unmap(m_base, m_size);
        delete this;
    }

    char* const m_base;
    const std::size_t m_size;
    std::size_t m_used = 0; // changed only by the thread of the open scope
    std::atomic<bool> m_open{true};
    std::atomic<std::size_t> m_refs{1}; // the scope's and one an array
};

ArenaScope::ArenaScope(std::size_t bytes)
{
    if (bytes >= ArenaFrom)
        m_arena = Arena::make(bytes);
    m_outer = t_scope;
    t_scope = this;
    m_open = true;
}

ArenaScope::~ArenaScope()
{
    close();
}

void ArenaScope::close()
{
    if (!m_open)
        return;
    m_open = false;
    if (t_scope == this) {
        t_scope = m_outer;
    } else {
        // Closed before a scope opened after it: that one now stands on this one's outer.
        for (ArenaScope* s = t_scope; s; s = s->m_outer) {
            if (s->m_outer == this) {
                s->m_outer = m_outer;
                break;
            }
        }
    }
    if (m_arena)
        m_arena->close();
    m_arena = nullptr;
}

void* allocateLarge(std::size_t bytes)
{
    if (bytes >= PieceFrom && t_scope && t_scope->m_arena) {
        if (void* p = t_scope->m_arena->take(bytes))
            return p;
    }
    if (bytes > std::numeric_limits<std::size_t>::max() / 2)
        throw std::bad_alloc();
    if (bytes >= MappedFrom) {
        // Whole huge pages: the edges of a heap block would be taken page by page.
        const std::size_t size = roundUp(PieceAlign + bytes, HugePage);
        if (char* const base = mapHuge(size, false)) {
            *reinterpret_cast<BlockHead*>(base + PieceAlign - HeadBytes) = BlockHead{nullptr, size};
            return base + PieceAlign;
        }
    }
    char* const block = static_cast<char*>(std::malloc(HeadBytes + bytes));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<BlockHead*>(block) = BlockHead{nullptr, 0};
    if (bytes >= (std::size_t(4) << 20))
        preferHugePages(block + HeadBytes, bytes);
    return block + HeadBytes;
}

void freeLarge(void* data, std::size_t bytes)
{
    if (!data)
        return;
    char* const p = static_cast<char*>(data);
    const BlockHead head = *reinterpret_cast<const BlockHead*>(p - HeadBytes);
    if (head.arena)
        head.arena->give(p, bytes);
    else if (head.mapped)
        unmap(p - PieceAlign, head.mapped);
    else
        std::free(p - HeadBytes);
}

void ValueNumbers::resize(std::size_t n, std::uint32_t id)
{
    if (id > limit())
        widen(id);
    if (m_width == 1)
        m_1.resize(n, std::uint8_t(id));
    else if (m_width == 2)
        m_2.resize(n, std::uint16_t(id));
    else
        m_4.resize(n, id);
}

void ValueNumbers::reserve(std::size_t n)
{
    if (m_width == 1)
        m_1.reserve(n);
    else if (m_width == 2)
        m_2.reserve(n);
    else
        m_4.reserve(n);
}

void* ValueNumbers::prepare(std::size_t width, std::size_t n, std::size_t room)
{
    *this = ValueNumbers();
    m_width = std::uint8_t(width);
    reserve(room);
    if (m_width == 1) {
        m_1.resize(n);
        return m_1.data();
    }
    if (m_width == 2) {
        m_2.resize(n);
        return m_2.data();
    }
    m_4.resize(n);
    return m_4.data();
}

void ValueNumbers::widen(std::uint32_t id)
{
    const std::size_t room = m_width == 1 ? m_1.capacity() : m_2.capacity();
    if (id > 0xFFFFu) {
        m_4.reserve(room);
        if (m_width == 1)
            m_4.assign(m_1.begin(), m_1.end());
        else
            m_4.assign(m_2.begin(), m_2.end());
        m_width = 4;
    } else {
        m_2.reserve(room);
        m_2.assign(m_1.begin(), m_1.end());
        m_width = 2;
    }
    m_1 = RecordVector<std::uint8_t>();
    if (m_width == 4)
        m_2 = RecordVector<std::uint16_t>();
}

void Numbers::resize(std::size_t n, qint64 v)
{
    if (!m_wide && !fits(v))
        widen();
    if (m_wide)
        m_64.resize(n, v);
    else
        m_32.resize(n, qint32(v));
}

void Numbers::reserve(std::size_t n)
{
    if (m_wide)
        m_64.reserve(n);
    else
        m_32.reserve(n);
}

qint32* Numbers::prepare(std::size_t n, std::size_t room)
{
    *this = Numbers();
    m_32.reserve(room);
    m_32.resize(n);
    return m_32.data();
}

void Numbers::widen()
{
    m_64.reserve(m_32.capacity());
    m_64.assign(m_32.begin(), m_32.end());
    m_32 = RecordVector<qint32>();
    m_wide = true;
}

namespace {

Slots sequence(std::size_t count, std::size_t room)
{
    Slots slots;
    slots.reserve(room);
    slots.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        slots[i] = int(i);
    return slots;
}

} // namespace

Slots FileOrder::toSlots() const
{
    return m_sequence ? sequence(m_count, m_count) : m_slots;
}

const Slots& FileOrder::array() const
{
    if (m_sequence) {
        // With the room a loaded table's arrays get: the records added next grow none of them.
        m_slots = sequence(m_count, roomToGrow(m_count));
        m_sequence = false;
    }
    return m_slots;
}

void Flags::hold()
{
    if (!m_flags.empty())
        return;
    m_flags.reserve(std::max(m_room, m_size));
    m_flags.assign(m_size, 0);
}

void Flags::resize(std::size_t n, std::uint8_t v)
{
    const bool setsSome = v && n > m_size;
    if (setsSome)
        hold();
    if (setsSome || !m_flags.empty())
        m_flags.resize(n, v);
    m_size = n;
}

void Flags::assign(std::size_t n, std::uint8_t v)
{
    m_flags = RecordVector<std::uint8_t>();
    m_size = n;
    if (v && n) {
        m_flags.reserve(std::max(m_room, n));
        m_flags.assign(n, v);
    }
}

void Flags::reserve(std::size_t n)
{
    m_room = n;
    if (!m_flags.empty())
        m_flags.reserve(n);
}

void Flags::clear()
{
    m_flags = RecordVector<std::uint8_t>();
    m_size = 0;
}

std::uint8_t* Flags::prepare(std::size_t n, std::size_t room)
{
    m_flags = RecordVector<std::uint8_t>();
    m_room = room;
    m_flags.reserve(room);
    m_flags.resize(n);
    m_size = n;
    return m_flags.data();
}

std::uint64_t checksum(const char* data, std::size_t size)
{
    // Four independent lanes keep the multiply latency off the critical path.
    return Summer(size).finish(data, size);
}

void Column::rebuildLookup(std::size_t size)
{
    m_lookup.assign(size, 0);
    m_lookupUsed = 0;
    const std::size_t mask = size - 1;
    for (std::uint32_t id = 1; id < values.size(); ++id) {
        if (values[id].isEmpty())
            continue;
        std::size_t h = std::size_t(qHash(values[id])) & mask;
        // A list read from a file may hold a value twice: the first keeps it.
        while (m_lookup[h] != 0 && values[m_lookup[h]] != values[id])
            h = (h + 1) & mask;
        if (m_lookup[h] == 0) {
            m_lookup[h] = id;
            ++m_lookupUsed;
        }
    }
}

std::uint32_t Column::intern(const QString& value)
{
    if (value.isEmpty())
        return 0;
    if ((m_lookupUsed + 1) * 2 > m_lookup.size()) {
        std::size_t size = 16;
        while (size < values.size() * 3)
            size *= 2;
        rebuildLookup(size);
    }
    const std::size_t mask = m_lookup.size() - 1;
    std::size_t h = std::size_t(qHash(value)) & mask;
    for (;;) {
        const std::uint32_t id = m_lookup[h];
        if (id == 0)
            break;
        if (values[id] == value)
            return id;
        h = (h + 1) & mask;
    }
    values.push_back(blocks.keep(value));
    const auto id = std::uint32_t(values.size() - 1);
    m_lookup[h] = id;
    ++m_lookupUsed;
    return id;
}

char16_t* TextBlocks::room(qsizetype length)
{
    if (length + 1 > LongValue)
        return nullptr;
    if (!m_block.d_ptr() || m_used + length + 1 > m_size) {
        // The first blocks of a column are small, so that a small table keeps little room.
        releaseReserved();
        m_size = std::max(m_next, length + 1);
        m_next = std::min(BlockChars, m_size * 2);
        m_block = QStringPrivate(QTypedArrayData<char16_t>::allocate(m_size));
        m_used = 0;
        // A value takes at least one character and its terminator.
        m_reserved = m_size / 2;
        m_block.d_ptr()->ref_.fetchAndAddRelaxed(int(m_reserved));
    }
    return m_block.data() + m_used;
}

QString TextBlocks::commit(qsizetype length)
{
    char16_t* at = m_block.data() + m_used;
    at[length] = 0; // a value reads as a terminated string, as any other QString
    m_used += length + 1;
    if (m_reserved > 0)
        --m_reserved;
    else
        m_block.d_ptr()->ref();
    return QString(QStringPrivate(m_block.d_ptr(), at, length));
}

QString TextBlocks::make(const char16_t* text, qsizetype length)
{
    char16_t* at = room(length);
    if (!at)
        return QString(reinterpret_cast<const QChar*>(text), length);
    std::memcpy(at, text, std::size_t(length) * sizeof(char16_t));
    return commit(length);
}

QString TextBlocks::keep(const QString& value)
{
    if (value.isEmpty() || value.size() + 1 > LongValue)
        return value;
    return make(reinterpret_cast<const char16_t*>(value.constData()), value.size());
}

void Column::dropValues()
{
    QString* v = values.data();
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n;) {
        QArrayData* const block = v[i].data_ptr().d_ptr();
        std::size_t end = i + 1;
        while (end < n && v[end].data_ptr().d_ptr() == block)
            ++end;
        if (block && end - i > 1) {
            // The values give up their references without being destroyed one by one; the block
            // goes with the last reference, as it would with theirs.
            const int count = int(end - i);
            for (std::size_t k = i; k < end; ++k)
                new (&v[k]) QString();
            if (block->ref_.fetchAndSubOrdered(count) == count)
                QTypedArrayData<char16_t>::deallocate(block);
        }
        i = end;
    }
    values = RecordVector<QString>{QString()};
    m_lookup.clear();
}

std::uint32_t Column::find(const QString& value)
{
    if (value.isEmpty())
        return 0;
    if (m_lookup.empty()) {
        std::size_t size = 16;
        while (size < values.size() * 3)
            size *= 2;
        rebuildLookup(size);
    }
    const std::size_t mask = m_lookup.size() - 1;
    for (std::size_t h = std::size_t(qHash(value)) & mask;; h = (h + 1) & mask) {
        const std::uint32_t id = m_lookup[h];
        if (id == 0 || values[id] == value)
            return id;
    }
}

QString cutToWidth(const QString& text, int width)
{
    if (width <= 0 || text.size() <= width)
        return text;
    qsizetype i = 0;
    int chars = 0;
    const qsizetype n = text.size();
    while (i < n && chars < width) {
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            i += 2;
        else
            ++i;
        ++chars;
    }
    return i >= n ? text : text.left(i);
}

namespace {

std::size_t utf8Size(const QString& s)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
    const char16_t* end = p + s.size();
    std::size_t bytes = 0;
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            bytes += 4;
            ++p;
        } else {
            bytes += 3; // also a lone surrogate, written as U+FFFD
        }
    }
    return bytes;
}

// What a text column writes: the values that records hold, numbered in the order they first
// appear in the file, and their sizes in UTF-8.
struct TextPlan
{
    RecordVector<std::uint32_t> renumber; // value number -> number in the file (0: empty)
    RecordVector<std::uint32_t> used;     // file number - 1 -> value number
    RecordVector<std::uint32_t> lengths;  // UTF-8 bytes of each used value
    std::size_t bytes = 0;
};

} // namespace

namespace {

// The file's header: format, fields, indexes, record count and next auto-increment values.
QByteArray fileHead(const TableView& t, std::size_t n)
{
    const std::vector<FieldDef>& fields = *t.fields;
    QByteArray head;
    QBuffer buffer(&head);
    buffer.open(QIODevice::WriteOnly);
    const auto put32 = [&](std::uint32_t v) {
        char raw[4];
        qToLittleEndian(v, raw);
        buffer.write(raw, 4);
    };
    const auto putString = [&](const QString& s) {
        const QByteArray utf8 = s.toUtf8();
        put32(std::uint32_t(utf8.size()));
        buffer.write(utf8);
    };
    buffer.write(Magic, sizeof(Magic));
    put32(FormatVersion);
    put32(std::uint32_t(fields.size()));
    for (const FieldDef& f : fields) {
        putString(f.name);
        const char type = char(f.type);
        buffer.write(&type, 1);
        put32(std::uint32_t(f.size));
    }
    put32(std::uint32_t(t.indexes->size()));
    for (const IndexDef& ix : *t.indexes) {
        putString(ix.name);
        put32(std::uint32_t(ix.options));
        put32(std::uint32_t(ix.fields.size()));
        for (const QString& f : ix.fields)
            putString(f);
    }
    char raw[8];
    qToLittleEndian(std::uint64_t(n), raw);
    buffer.write(raw, 8);
    for (std::size_t f = 0; f < fields.size(); ++f) {
        qToLittleEndian(std::int64_t((*t.nextAutoInc)[f]), raw);
        buffer.write(raw, 8);
    }
    return head;
}

// The file order as the writer reads it: the slots themselves (nothing inserted before another
// record, nothing deleted), so that each column is read straight through...
struct SlotSequence
{
    int operator[](std::size_t r) const { return int(r); }
};
// ... or an array of them.
using SlotArray = const int*;

// A text column's plan: the values its records hold, in the order they first appear.
template <typename Order> void planTexts(TextPlan& plan, const Column* c, const Order& order, std::size_t n)
{
    const std::size_t listed = c->values.size();
    std::size_t held = 0;
    for (const QString& value : c->values)
        held += value.isEmpty() ? 0 : 1;
    plan.renumber.assign(listed, 0);
    plan.used.reserve(std::min(held, n));
    // The records are read only until every value of the list has turned up: most columns
    // (question identifiers, short answers) show all of theirs in the first records.
    c->ids.visit([&](const auto* ids) {
        for (std::size_t r = 0; r < n && plan.used.size() < held; ++r) {
            const std::uint32_t id = ids[std::size_t(order[r])];
            if (id && !plan.renumber[id] && !c->values[id].isEmpty()) {
                plan.used.push_back(id);
                plan.renumber[id] = std::uint32_t(plan.used.size());
            }
        }
    });
    plan.lengths.reserve(plan.used.size());
    for (std::uint32_t id : plan.used) {
        plan.lengths.push_back(std::uint32_t(utf8Size(c->values[id])));
        plan.bytes += plan.lengths.back();
    }
}

// Each record's number in the list in `Width` bytes, as the file holds it.
template <std::size_t Width, typename Order, typename Id>
void putValueNumbers(Writer& w, const Id* ids, const std::uint32_t* renumber, const Order& order,
                     std::size_t n)
{
    w.putArray(n, Width, [&](char* out, std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r, out += Width) {
            const std::uint32_t id = renumber[ids[std::size_t(order[r])]];
            if constexpr (Width == 1)
                *out = char(id);
            else if constexpr (Width == 2)
                qToLittleEndian(std::uint16_t(id), out);
            else
                qToLittleEndian(id, out);
        }
    });
}

// A text column: its list of distinct values, then each record's number in the list.
template <typename Order>
void writeTextColumn(Writer& w, const Column* c, const TextPlan& plan, const Order& order, std::size_t n)
{
    w.put<std::uint32_t>(std::uint32_t(plan.used.size()));
    w.putArray(plan.lengths.size(), 4, [&](char* out, std::size_t from, std::size_t to) {
        for (std::size_t j = from; j < to; ++j, out += 4)
            qToLittleEndian(plan.lengths[j], out);
    });
    for (std::size_t j = 0; j < plan.used.size(); ++j) {
        const QString& value = c->values[plan.used[j]];
        if (plan.lengths[j] <= Writer::Capacity / 2) {
            w.advance(encodeUtf8(value, w.room(plan.lengths[j])));
        } else {
            const QByteArray utf8 = value.toUtf8();
            w.putBytes(utf8.constData(), std::size_t(utf8.size()));
        }
    }
    // Each record's number in as few bytes as the list needs.
    const std::size_t width = idWidth(std::uint32_t(plan.used.size()));
    const std::uint32_t* renumber = plan.renumber.data();
    c->ids.visit([&](const auto* ids) {
        if (width == 1)
            putValueNumbers<1>(w, ids, renumber, order, n);
        else if (width == 2)
            putValueNumbers<2>(w, ids, renumber, order, n);
        else
            putValueNumbers<4>(w, ids, renumber, order, n);
    });
}

template <typename Order>
void writeNumberColumn(Writer& w, const Column* c, std::uint8_t hasNulls, const Order& order, std::size_t n)
{
    // The null flags only when a record has one; then the values, 32 bits each
    // (64 for dates).
    w.put<std::uint8_t>(hasNulls);
    if (hasNulls)
        w.putArray(n, 1, [&](char* out, std::size_t from, std::size_t to) {
            for (std::size_t r = from; r < to; ++r)
                *out++ = char(c->nulls[std::size_t(order[r])]);
        });
    c->ints.visit([&](const auto* ints) {
        if (c->type == FieldType::Date)
            w.putArray(n, 8, [&](char* out, std::size_t from, std::size_t to) {
                for (std::size_t r = from; r < to; ++r, out += 8)
                    qToLittleEndian(std::int64_t(ints[std::size_t(order[r])]), out);
            });
        else
            w.putArray(n, 4, [&](char* out, std::size_t from, std::size_t to) {
                for (std::size_t r = from; r < to; ++r, out += 4)
                    qToLittleEndian(std::int32_t(ints[std::size_t(order[r])]), out);
            });
    });
}

// The saved index orders, as positions in the file.
template <typename Order> void writeOrders(Writer& w, const TableView& t, const Order& order, std::size_t n)
{
    // Where no record was inserted or deleted, a record's slot is its place in the file.
    bool identity = t.slotCount == n;
    if constexpr (!std::is_same_v<Order, SlotSequence>)
        for (std::size_t r = 0; r < n && identity; ++r)
            identity = std::size_t(order[r]) == r;
    RecordVector<std::uint32_t> position;
    if (!identity) {
        position.assign(t.slotCount, 0);
        for (std::size_t r = 0; r < n; ++r)
            position[std::size_t(order[r])] = std::uint32_t(r);
    }
    for (const Slots* o : t.orders) {
        if (!o || o->size() != n) {
            w.put<std::uint8_t>(0);
            continue;
        }
        w.put<std::uint8_t>(1);
        const int* slots = o->data();
        if (identity)
            w.putArray(n, 4, [&](char* out, std::size_t from, std::size_t to) {
                for (std::size_t r = from; r < to; ++r, out += 4)
                    qToLittleEndian(std::uint32_t(slots[r]), out);
            });
        else
            w.putArray(n, 4, [&](char* out, std::size_t from, std::size_t to) {
                for (std::size_t r = from; r < to; ++r, out += 4)
                    qToLittleEndian(position[std::size_t(slots[r])], out);
            });
    }
}

// A save of a file of this size and more takes its scratch in huge pages.
constexpr std::size_t ScratchArenaFrom = std::size_t(4) << 20;

// The memory a save works in besides the table's: the writer's buffer, per text column the
// plan of its list, and where records were inserted or deleted their places in the file.
std::size_t scratchBytes(const TableView& t, bool positions)
{
    std::size_t bytes = Writer::Capacity + 4096;
    for (const Column* c : t.columns)
        if (c->type == FieldType::Text)
            bytes += 3 * 4 * c->values.size() + 3 * 128;
    if (positions)
        bytes += 4 * t.slotCount + 128;
    return bytes;
}

template <typename Order>
bool writeTable(const TableView& t, QIODevice& device, const Order& order, std::size_t n)
{
    // A large table's save takes its scratch from one block in huge pages: in a process whose
    // large arrays are each mapped on their own, the heap has no memory touched before, and
    // taking the buffer and the plans page by page cost a save of a million records a third
    // of its time. Below a few MiB the heap serves, page by page as it is used.
    std::optional<ArenaScope> scratch;
    std::size_t perRecord = 4 * t.orders.size();
    for (const Column* c : t.columns)
        perRecord += c->type == FieldType::Text ? 1 : c->type == FieldType::Date ? 8 : 4;
    if (n * perRecord >= ScratchArenaFrom)
        scratch.emplace(scratchBytes(t, !std::is_same_v<Order, SlotSequence>));

    // Everything is planned first: the check sum's seed is the size of the file.
    const QByteArray head = fileHead(t, n);
    std::size_t body = std::size_t(head.size());

    std::vector<TextPlan> texts(t.columns.size());
    std::vector<std::uint8_t> hasNulls(t.columns.size(), 0);
    for (std::size_t k = 0; k < t.columns.size(); ++k) {
        const Column* c = t.columns[k];
        if (c->type == FieldType::Text) {
            TextPlan& plan = texts[k];
            planTexts(plan, c, order, n);
            body += 4 + plan.used.size() * 4 + plan.bytes + n * idWidth(std::uint32_t(plan.used.size()));
        } else {
            for (std::size_t r = 0; r < n && !hasNulls[k] && !c->nulls.none(); ++r)
                hasNulls[k] = c->nulls[std::size_t(order[r])] != 0;
            body += 1 + (hasNulls[k] ? n : 0) + n * (c->type == FieldType::Date ? 8 : 4);
        }
    }
    for (const Slots* o : t.orders)
        body += 1 + (o && o->size() == n ? n * 4 : 0);

    Writer w(device, body);
    w.putBytes(head.constData(), std::size_t(head.size()));
    for (std::size_t k = 0; k < t.columns.size(); ++k) {
        const Column* c = t.columns[k];
        if (c->type == FieldType::Text)
            writeTextColumn(w, c, texts[k], order, n);
        else
            writeNumberColumn(w, c, hasNulls[k], order, n);
    }
    writeOrders(w, t, order, n);
    return w.finish();
}

} // namespace

bool write(const TableView& t, QIODevice& device)
{
    const FileOrder& order = *t.fileOrder;
    if (order.isSequence())
        return writeTable(t, device, SlotSequence(), order.size());
    const Slots& slots = order.array();
    return writeTable(t, device, SlotArray(slots.data()), slots.size());
}

QByteArray serialize(const TableView& t)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(t, buffer);
    buffer.close();
    return bytes;
}

namespace {

// The least a record takes in the file, for each stored field together: a text's number or
// length, a number's value (and its null flag in the first format).
std::uint64_t smallestRecord(const std::vector<FieldDef>& fields, std::uint32_t version)
{
    std::uint64_t bytes = 0;
    for (const FieldDef& f : fields) {
        if (f.type == FieldType::Text)
            bytes += version == 1 ? 4 : 1;
        else
            bytes += version == 1 ? 9 : (f.type == FieldType::Date ? 8 : 4);
    }
    return bytes;
}

// Everything before the columns: version, fields, indexes and the record count. Every count is
// checked against the bytes of the whole file that remain, so nothing is sized by a count the
// file cannot hold.
ParseResult parseHeader(Reader& r, TableData& out, std::uint32_t& version)
{
    version = 0;
    if (!r.get(version))
        return ParseResult::Damaged;
    if (version > FormatVersion)
        return ParseResult::UnknownVersion;
    if (version == 0)
        return ParseResult::Damaged;

    std::uint32_t fieldCount = 0;
    if (!r.get(fieldCount) || fieldCount > MaxFields || fieldCount > r.left() / 9)
        return ParseResult::Damaged;
    out.fields.reserve(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        FieldDef f;
        std::uint8_t type = 0;
        std::uint32_t width = 0;
        if (!r.getString(f.name) || f.name.isEmpty() || !r.get(type) || !validType(type) || !r.get(width))
            return ParseResult::Damaged;
        f.type = FieldType(type);
        if ((f.type == FieldType::Text && width > MaxTextWidth) || (f.type != FieldType::Text && width != 0))
            return ParseResult::Damaged;
        f.size = int(width);
        for (const FieldDef& other : out.fields)
            if (other.name.compare(f.name, Qt::CaseInsensitive) == 0)
                return ParseResult::Damaged;
        out.fields.push_back(std::move(f));
    }

    std::uint32_t indexCount = 0;
    if (!r.get(indexCount) || indexCount > MaxIndexes || indexCount > r.left() / 12)
        return ParseResult::Damaged;
    out.indexes.reserve(indexCount);
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        IndexDef ix;
        std::uint32_t options = 0, count = 0;
        if (!r.getString(ix.name) || !r.get(options) || (options & ~std::uint32_t(KnownOptions)) != 0 ||
            !r.get(count) || count == 0 || count > MaxIndexFields || count > r.left() / 4)
            return ParseResult::Damaged;
        ix.options = int(options);
        for (std::uint32_t k = 0; k < count; ++k) {
            QString name;
            if (!r.getString(name))
                return ParseResult::Damaged;
            bool known = false;
            for (const FieldDef& f : out.fields)
                known = known || f.name.compare(name, Qt::CaseInsensitive) == 0;
            if (!known)
                return ParseResult::Damaged;
            ix.fields.push_back(name);
        }
        out.indexes.push_back(std::move(ix));
    }

    std::uint64_t records = 0;
    if (!r.get(records))
        return ParseResult::Damaged;
    const std::uint64_t perRecord = smallestRecord(out.fields, version);
    if (perRecord == 0 ? records != 0 : records > r.left() / perRecord)
        return ParseResult::Damaged;
    if (records > std::uint64_t(std::numeric_limits<int>::max() / 2))
        return ParseResult::Damaged;
    out.recordCount = std::size_t(records);
    return ParseResult::Ok;
}

// The largest file a header allows: no more distinct values than records, no value longer than
// its field's width (four bytes a character at most), every null flag and every index order
// stored. A text field without a width sets no bound.
std::uint64_t largestFile(const TableData& header, std::uint32_t version, std::uint64_t headerBytes)
{
    constexpr std::uint64_t Unbounded = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t total = headerBytes;
    const auto add = [&total](std::uint64_t bytes) {
        if (__builtin_add_overflow(total, bytes, &total))
            total = Unbounded;
    };
    const auto times = [](std::uint64_t a, std::uint64_t b) {
        std::uint64_t product = 0;
        return __builtin_mul_overflow(a, b, &product) ? Unbounded : product;
    };
    const std::uint64_t n = header.recordCount;
    add(times(8, header.fields.size())); // next auto-increment values
    for (const FieldDef& f : header.fields) {
        if (f.type == FieldType::Text) {
            if (f.size <= 0)
                return Unbounded;
            const std::uint64_t value = 4 * std::uint64_t(f.size);
            // Version 1: a length and the bytes per record; version 2: the count, a length and
            // the bytes per distinct value, and a number of at most four bytes per record.
            add(version == 1 ? times(n, 4 + value) : 4 + times(n, 4 + value + 4));
        } else {
            add(version == 1 ? times(n, 9) : 1 + times(n, 1 + (f.type == FieldType::Date ? 8 : 4)));
        }
    }
    add(times(header.indexes.size(), 1));
    add(times(times(header.indexes.size(), n), 4));
    add(8); // check sum
    return total;
}

// The header of the first `available` bytes of a file of `fileSize` bytes. Incomplete: the
// header runs past the bytes at hand.
enum class HeaderCheck
{
    Ok,
    Incomplete,
    Damaged,
    UnknownVersion
};

HeaderCheck checkHeader(const char* data, std::size_t available, std::uint64_t fileSize)
{
    if (fileSize < sizeof(Magic) + 4 + 8)
        return HeaderCheck::Damaged;
    const std::uint64_t body = fileSize - 8;
    const std::size_t have = std::size_t(std::min<std::uint64_t>(available, body));
    if (have < sizeof(Magic))
        return HeaderCheck::Incomplete;
    if (std::memcmp(data, Magic, sizeof(Magic)) != 0)
        return HeaderCheck::Damaged;
    Reader r(data + sizeof(Magic), have - sizeof(Magic), std::size_t(body) - sizeof(Magic));
    TableData header;
    std::uint32_t version = 0;
    switch (parseHeader(r, header, version)) {
    case ParseResult::Ok:
        break;
    case ParseResult::UnknownVersion:
        return HeaderCheck::UnknownVersion;
    case ParseResult::Damaged:
        return r.isShort() ? HeaderCheck::Incomplete : HeaderCheck::Damaged;
    }
    const std::uint64_t headerBytes = body - r.left();
    return fileSize > largestFile(header, version, headerBytes) ? HeaderCheck::Damaged : HeaderCheck::Ok;
}

// Copies numbers of a file into an array of their width; the highest of them.
template <typename T> std::uint32_t copyNumbers(T* to, const char* from, std::size_t count)
{
    std::uint32_t highest = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const T v = qFromLittleEndian<T>(from + k * sizeof(T));
        to[k] = v;
        highest = std::max<std::uint32_t>(highest, v);
    }
    return highest;
}

// Memory for a table of the header's records: each column's arrays and list of values (no
// more values than records, nor than the file could hold), each index's stored order with the
// scratch to check it, and what the caller adds a record. A plan above the need costs nothing.
std::size_t plannedBytes(const TableData& header, std::uint64_t fileSize, std::size_t extraPerRecord)
{
    const std::uint64_t room = roomToGrow(header.recordCount);
    const std::uint64_t values = std::min<std::uint64_t>(header.recordCount, fileSize / 5) + 1;
    std::uint64_t bytes = 0;
    std::uint64_t pieces = 8;
    for (const FieldDef& f : header.fields) {
        bytes += f.type == FieldType::Text ? 4 * room + sizeof(QString) * values : 9 * room;
        pieces += 2;
    }
    bytes += header.indexes.size() * (4 * room + room / 8 + 8);
    pieces += 2 * header.indexes.size();
    bytes += extraPerRecord * room;
    bytes += pieces * 2 * PieceAlign;
    return std::size_t(std::min<std::uint64_t>(bytes, std::numeric_limits<std::size_t>::max() / 2));
}

// A text as its field holds it: cut to the field's width (0: no limit).
QString textOf(const char* bytes, std::uint32_t len, int width)
{
    QString s = QString::fromUtf8(bytes, qsizetype(len));
    if (s.size() > width && width > 0)
        s = cutToWidth(s, width);
    return s;
}

// A text column of the first format: a length and the bytes per record; repeated values become one.
bool readTextsOfVersion1(Reader& r, Column& c, int width, std::size_t n)
{
    c.ids.reserve(roomToGrow(n));
    c.ids.resize(n, 0);
    const char* lengths = r.take(n * 4);
    if (!lengths)
        return false;
    std::uint64_t total = 0;
    for (std::size_t k = 0; k < n; ++k)
        total += qFromLittleEndian<std::uint32_t>(lengths + k * 4);
    const char* bytes = total <= r.left() ? r.take(std::size_t(total)) : nullptr;
    if (!bytes)
        return false;
    std::unordered_map<std::string_view, std::uint32_t> seen;
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t len = qFromLittleEndian<std::uint32_t>(lengths + k * 4);
        std::uint32_t id = 0;
        if (len) {
            const auto it = seen.find(std::string_view(bytes, len));
            if (it != seen.end()) {
                id = it->second;
            } else {
                c.addValue(textOf(bytes, len, width));
                id = std::uint32_t(c.values.size() - 1);
                seen.emplace(std::string_view(bytes, len), id);
            }
        }
        c.ids.set(k, id);
        bytes += len;
    }
    return true;
}

// A text column: its list of distinct values, then each record's number in the list.
bool readTexts(Reader& r, Column& c, int width, std::size_t n)
{
    // Each distinct value is held by a record, and takes its length and a byte at least.
    std::uint32_t count = 0;
    if (!r.get(count) || count > n || count > r.left() / 5)
        return false;
    c.values.reserve(std::size_t(count) + 1);
    {
        // Made after the list and gone before the records' numbers: in an arena they
        // take its room.
        RecordVector<std::uint32_t> lengths(count);
        std::uint64_t total = 0;
        if (!r.each(count, 4, [&](const char* p, std::size_t from, std::size_t to) {
                for (std::size_t k = from; k < to; ++k, p += 4) {
                    lengths[k] = qFromLittleEndian<std::uint32_t>(p);
                    total += lengths[k];
                }
                return true;
            }))
            return false;
        if (total > r.left())
            return false;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t len = lengths[k];
            const char* bytes = r.take(len);
            if (!bytes)
                return false;
            // Plain ASCII (the usual identifier, number or short answer) straight into a
            // block; anything else through Qt's decoder, which also mends bad bytes.
            // The characters are widened while they are looked at; what is not ASCII leaves
            // the room unused.
            char16_t* at = len && (width == 0 || len <= std::uint32_t(width)) ? c.blocks.room(len) : nullptr;
            std::uint8_t seen = 0x80;
            if (at) {
                seen = 0;
                for (std::uint32_t b = 0; b < len; ++b) {
                    const std::uint8_t ch = std::uint8_t(bytes[b]);
                    seen |= ch;
                    at[b] = char16_t(ch);
                }
            }
            if (seen < 0x80) {
                c.values.push_back(c.blocks.commit(len));
            } else {
                c.values.push_back(len ? c.blocks.keep(textOf(bytes, len, width)) : QString());
            }
        }
    }
    // The records' numbers in the width the file holds them in, which is the one the
    // list needs.
    const std::size_t idBytes = idWidth(count);
    void* const ids = c.ids.prepare(idBytes, n, roomToGrow(n));
    const auto numbers = [&](const char* p, std::size_t from, std::size_t to) {
        const std::size_t m = to - from;
        const std::uint32_t highest = idBytes == 1 ? copyNumbers(static_cast<std::uint8_t*>(ids) + from, p, m)
                                      : idBytes == 2
                                          ? copyNumbers(static_cast<std::uint16_t*>(ids) + from, p, m)
                                          : copyNumbers(static_cast<std::uint32_t*>(ids) + from, p, m);
        return highest <= count;
    };
    if (!r.each(n, idBytes, numbers))
        return false;
    return true;
}

// A number or date column: the null flags where the file has them, then the values.
bool readNumbers(Reader& r, Column& c, std::uint32_t version, std::size_t n)
{
    std::uint8_t hasNulls = 1;
    if (version >= 2 && (!r.get(hasNulls) || hasNulls > 1))
        return false;
    const std::size_t room = roomToGrow(n);
    std::uint8_t* nulls = nullptr;
    if (hasNulls) {
        nulls = c.nulls.prepare(n, room);
        if (!r.each(n, 1, [&](const char* p, std::size_t from, std::size_t to) {
                std::uint8_t any = 0;
                for (std::size_t k = from; k < to; ++k) {
                    nulls[k] = std::uint8_t(p[k - from]);
                    any |= nulls[k];
                }
                return any <= 1;
            }))
            return false;
    } else {
        c.nulls.reserve(room);
        c.nulls.assign(n, 0);
    }
    const std::size_t width = version == 1 || c.type == FieldType::Date ? 8 : 4;
    if (c.type == FieldType::Date) {
        // A day outside what QDate keeps would come back as a null date. Most days take
        // 32 bits; the array widens at the first that does not.
        c.ints.reserve(room);
        const auto days = [&](const char* p, std::size_t from, std::size_t to) {
            bool valid = true;
            for (std::size_t k = from; k < to; ++k, p += 8) {
                const bool null = nulls && nulls[k];
                const qint64 v = null ? 0 : qFromLittleEndian<std::int64_t>(p);
                c.ints.push_back(v);
                valid = valid && (null || QDate::fromJulianDay(v).isValid());
            }
            return valid;
        };
        if (!r.each(n, 8, days))
            return false;
        return true;
    }
    // Every value must fit its field, so that no later arithmetic on it overflows.
    const std::int64_t low = c.type == FieldType::SmallInt  ? -32768
                             : c.type == FieldType::AutoInc ? 0
                                                            : std::numeric_limits<std::int32_t>::min();
    const std::int64_t high =
        c.type == FieldType::SmallInt ? 32767 : std::numeric_limits<std::int32_t>::max();
    qint32* const ints = c.ints.prepare(n, room);
    const auto values = [&](const char* p, std::size_t from, std::size_t to) {
        bool fits = true;
        for (std::size_t k = from; k < to; ++k, p += width) {
            const std::int64_t v = nulls && nulls[k] ? 0
                                   : width == 8      ? qFromLittleEndian<std::int64_t>(p)
                                                     : std::int64_t(qFromLittleEndian<std::int32_t>(p));
            fits = fits && v >= low && v <= high;
            ints[k] = qint32(v);
        }
        return fits;
    };
    if (!r.each(n, width, values))
        return false;
    return true;
}

// The saved index orders: each a permutation of the records' positions.
bool readOrders(Reader& r, TableData& out, std::uint32_t indexCount, std::size_t n)
{
    out.orders.resize(indexCount);
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        std::uint8_t has = 0;
        if (!r.get(has) || has > 1)
            return false;
        if (!has)
            continue;
        if (n > r.left() / 4)
            return false;
        Slots& o = out.orders[i];
        o.reserve(roomToGrow(n));
        o.resize(n);
        // Made after the order and gone before the next: in an arena the next takes its room.
        RecordVector<std::uint64_t> seen(n / 64 + 1, 0);
        int* const slots = o.data();
        const auto positions = [&](const char* p, std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to; ++k, p += 4) {
                const std::uint32_t pos = qFromLittleEndian<std::uint32_t>(p);
                const std::uint64_t bit = std::uint64_t(1) << (pos & 63);
                if (pos >= n || (seen[pos >> 6] & bit))
                    return false;
                seen[pos >> 6] |= bit;
                slots[k] = int(pos);
            }
            return true;
        };
        if (!r.each(n, 4, positions))
            return false;
    }
    return true;
}

// The columns and index orders, the header read.
ParseResult parseBody(Reader& r, TableData& out, std::uint32_t version)
{
    const auto fieldCount = std::uint32_t(out.fields.size());
    const auto indexCount = std::uint32_t(out.indexes.size());
    const std::size_t n = out.recordCount;

    out.nextAutoInc.resize(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        std::int64_t next = 0;
        if (!r.get(next) || next < 0 || next > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return ParseResult::Damaged;
        out.nextAutoInc[i] = next;
    }
    // The first format takes a text's bytes by reference while it reads its column: it is read
    // whole (its files are from before tables grew large).
    if (version == 1 && !r.holdRest())
        return ParseResult::Damaged;

    out.columns.resize(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        Column& c = out.columns[i];
        c.type = out.fields[i].type;
        if (c.type == FieldType::Text) {
            const int width = out.fields[i].size;
            if (!(version == 1 ? readTextsOfVersion1(r, c, width, n) : readTexts(r, c, width, n)))
                return ParseResult::Damaged;
        } else if (!readNumbers(r, c, version, n)) {
            return ParseResult::Damaged;
        }
    }

    if (!readOrders(r, out, indexCount, n))
        return ParseResult::Damaged;
    if (r.left() != 0)
        return ParseResult::Damaged;
    return ParseResult::Ok;
}

// The header, the size it allows, then the rest (`r` just after the magic).
ParseResult parseTable(Reader& r, std::uint64_t fileSize, TableData& out, std::size_t extraPerRecord)
{
    std::uint32_t version = 0;
    const ParseResult header = parseHeader(r, out, version);
    if (header != ParseResult::Ok)
        return header;
    if (fileSize > largestFile(out, version, (fileSize - 8) - r.left()))
        return ParseResult::Damaged;
    out.memory = std::make_unique<ArenaScope>(plannedBytes(out, fileSize, extraPerRecord));
    return parseBody(r, out, version);
}

} // namespace

ParseResult parse(const char* data, std::size_t size, TableData& out, std::size_t extraPerRecord)
{
    out = TableData();
    if (size < sizeof(Magic) + 4 + 8 || std::memcmp(data, Magic, sizeof(Magic)) != 0)
        return ParseResult::Damaged;
    const std::size_t body = size - 8;
    if (checksum(data, body) != qFromLittleEndian<std::uint64_t>(data + body))
        return ParseResult::Damaged;
    Reader r(data + sizeof(Magic), body - sizeof(Magic));
    const ParseResult result = parseTable(r, size, out, extraPerRecord);
    if (result != ParseResult::Ok) {
        out = TableData();
        return result;
    }
    out.fileSize = size;
    out.fileChecksum = qFromLittleEndian<std::uint64_t>(data + body);
    return ParseResult::Ok;
}

bool readTable(const QString& path, TableData& out, ParseResult& result, std::size_t extraPerRecord,
               std::size_t windowBytes)
{
    out = TableData();
    result = ParseResult::Ok;
    RegularFile file(path);
    if (!file.isOpen())
        return false;
    const auto size = std::uint64_t(file.size());
    // The header first, from a small piece of the start: the rest is read only when the header's
    // counts allow a file of this size. The piece is then the window the rest is read through.
    std::vector<char> window(
        std::size_t(std::min<std::uint64_t>(size, std::max<std::size_t>(windowBytes, 16))));
    std::size_t got = 0;
    for (;;) {
        const qint64 n = file.read(window.data() + got, qint64(window.size() - got));
        if (n < 0)
            return false;
        got += std::size_t(n);
        if (got < window.size()) {
            // Cut short while we read: what is there is judged as it is.
            result = parse(window.data(), got, out, extraPerRecord);
            return true;
        }
        const HeaderCheck check = checkHeader(window.data(), got, size);
        if (check == HeaderCheck::Damaged || check == HeaderCheck::UnknownVersion) {
            result = check == HeaderCheck::Damaged ? ParseResult::Damaged : ParseResult::UnknownVersion;
            return true;
        }
        if (check == HeaderCheck::Ok || got == size)
            break;
        window.resize(std::size_t(std::min<std::uint64_t>(size, std::uint64_t(got) * 4)));
    }
    if (got == size) {
        // All of it at hand already.
        result = parse(window.data(), got, out, extraPerRecord);
        return true;
    }

    FileSource source(file, window, got, size);
    Reader r(source, window.data() + sizeof(Magic), got - sizeof(Magic),
             std::size_t(size - 8 - sizeof(Magic)));
    result = parseTable(r, size, out, extraPerRecord);
    if (source.failed()) {
        out = TableData();
        return false;
    }
    std::uint64_t stored = 0;
    if (result == ParseResult::Ok && !source.sumMatches(r.position(), stored))
        result = ParseResult::Damaged;
    if (source.failed()) {
        out = TableData();
        return false;
    }
    if (result != ParseResult::Ok) {
        out = TableData();
        return true;
    }
    out.fileSize = size;
    out.fileChecksum = stored;
    return true;
}

} // namespace vl::datasetfile
