#include "platform/dataset/datasetmemory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <new>
#ifdef __linux__
#include <sys/mman.h>
#endif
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

namespace vl::datasetfile {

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

} // namespace vl::datasetfile
