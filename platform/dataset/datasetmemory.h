#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

// The memory of the table engine's per-record arrays: huge pages, and the arena a load carves
// its arrays from. Internal to the table engine.
namespace vl::datasetfile {

// Asks the system to back a large block with huge pages where it can: a table of millions of
// records otherwise spends much of its load, save and sort time taking its memory page by page.
void preferHugePages(void* data, std::size_t bytes);
// The memory of the engine's per-record arrays: from the arena of the ArenaScope open on this
// thread when there is one and it has room; otherwise an array of 2 MiB and more is mapped on
// its own in whole huge pages (the edges of a heap block would be taken page by page), a
// smaller one comes from the heap.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* data, std::size_t bytes);
// Each array starts on a cache line of its own, its head in the line before.
inline constexpr std::size_t PieceAlign = 64;

// While a scope is open, the per-record arrays this thread allocates (those of 4 KiB and more)
// are carved one after the other from one block of memory taken in huge pages: the arrays of a
// table being loaded, whose sizes its file's header tells before any is made. Taking fresh
// memory page by page is most of what a load costs otherwise, above all for the arrays of a few
// MiB each that a table of 100,000 to 1,000,000 records is made of (on a virtual machine every
// first touch of a page can be a trap into the hypervisor). The block is only reserved: memory
// is taken as arrays are written, so a size planned above what the load needs costs nothing.
// An array freed while the scope is open gives its room back when it was the last one carved
// (the scratch of a load); one freed later gives back its whole huge pages. The block goes when
// the scope has closed and its last array is freed. Below a MiB, no block is taken.
class ArenaScope
{
public:
    explicit ArenaScope(std::size_t bytes);
    ~ArenaScope();
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;
    // Arrays allocated from now on come from the heap; those carved so far stay where they are.
    void close();

    class Arena;

private:
    friend void* allocateLarge(std::size_t bytes);
    Arena* m_arena = nullptr;
    ArenaScope* m_outer = nullptr;
    bool m_open = false;
};

// The allocator of the engine's per-record arrays. Entries added without a value (resize(n),
// a vector of n) are left as they are for plain numbers: every array sized so is filled right
// after, and zeroing it first would only touch its memory twice.
template <typename T> struct LargeAllocator
{
    using value_type = T;
    LargeAllocator() = default;
    template <typename U> LargeAllocator(const LargeAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { freeLarge(p, n * sizeof(T)); }
    template <typename U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U> bool operator==(const LargeAllocator<U>&) const { return true; }
};

template <typename T> using RecordVector = std::vector<T, LargeAllocator<T>>;
// The room a per-record array of a loaded table gets for the records added to it: the first
// accepted answer of a large session then grows none of them, which would copy each into fresh
// memory while the user waits. Room never written costs no memory (in an arena, little: the
// room of one array shares its huge pages with the next).
inline std::size_t roomToGrow(std::size_t records)
{
    return records + records / 16 + 16;
}

} // namespace vl::datasetfile
