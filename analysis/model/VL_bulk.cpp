#include "analysis/model/VL_bulk.h"

#include <cstdint>
#include <cstdlib>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;

#if defined(__SANITIZE_ADDRESS__)
#define VL_BULK_CHECKED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_BULK_CHECKED_HEAP 1
#endif
#endif

bool isBulk(std::size_t bytes)
{
#if defined(VL_BULK_CHECKED_HEAP)
    // Under AddressSanitizer every block comes from its checked heap, so that a read or write past
    // the end of an array is caught instead of landing in the rest of a mapping.
    (void)bytes;
    return false;
#else
    return bytes >= HugePage;
#endif
}

#if defined(__linux__)
constexpr std::size_t SmallPage = 4096;

std::size_t mapped(std::size_t bytes)
{
    return (bytes + SmallPage - 1) / SmallPage * SmallPage;
}
#endif

} // namespace

void* BulkAllocate(std::size_t bytes)
{
    if (!isBulk(bytes))
        return ::operator new(bytes);
#if defined(__linux__)
    // Mapped on a huge-page boundary, so that every whole huge page of the block can be one; the
    // rest of the block stays in small pages, touched only where written.
    const std::size_t size = mapped(bytes);
    void* reserved =
        mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(reserved);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    if (aligned > start)
        munmap(reserved, aligned - start);
    const std::uintptr_t end = start + size + HugePage;
    if (end > aligned + size)
        munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
#if defined(MADV_HUGEPAGE)
    // Only advice: where huge pages are off, the memory simply stays in small pages.
    madvise(reinterpret_cast<void*>(aligned), size / HugePage * HugePage, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
#else
    void* memory = std::aligned_alloc(HugePage, (bytes + HugePage - 1) / HugePage * HugePage);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
#endif
}

std::vector<void*> BulkPieces(void* memory, std::size_t bytes, std::size_t piece) noexcept
{
    std::vector<void*> pieces;
    if (memory == nullptr)
        return pieces;
#if defined(__linux__)
    // A bulk block is mapped on a huge-page boundary, and parts of a mapping unmap on their own.
    if (isBulk(bytes) && piece % HugePage == 0) {
        const std::size_t whole = mapped(bytes) / piece;
        try {
            pieces.reserve(whole);
        } catch (...) {
            BulkFree(memory, bytes);
            return {};
        }
        auto* at = static_cast<char*>(memory);
        for (std::size_t i = 0; i < whole; ++i)
            pieces.push_back(at + i * piece);
        if (mapped(bytes) > whole * piece)
            munmap(at + whole * piece, mapped(bytes) - whole * piece);
        return pieces;
    }
#endif
    (void)piece;
    BulkFree(memory, bytes);
    return pieces;
}

void BulkFree(void* memory, std::size_t bytes) noexcept
{
    if (memory == nullptr)
        return;
    if (!isBulk(bytes)) {
        ::operator delete(memory);
        return;
    }
#if defined(__linux__)
    munmap(memory, mapped(bytes));
#else
    std::free(memory);
#endif
}
