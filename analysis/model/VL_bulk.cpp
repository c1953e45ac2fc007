#include "analysis/model/VL_bulk.h"

#include <cstdlib>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;

bool isBulk(std::size_t bytes)
{
    return bytes >= HugePage;
}

std::size_t rounded(std::size_t bytes)
{
    return (bytes + HugePage - 1) / HugePage * HugePage;
}

} // namespace

void* BulkAllocate(std::size_t bytes)
{
    if (!isBulk(bytes))
        return ::operator new(bytes);
    void* memory = std::aligned_alloc(HugePage, rounded(bytes));
    if (memory == nullptr)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where huge pages are off, the memory simply stays in small pages.
    madvise(memory, rounded(bytes), MADV_HUGEPAGE);
#endif
    return memory;
}

void BulkFree(void* memory, std::size_t bytes)
{
    if (memory == nullptr)
        return;
    if (!isBulk(bytes)) {
        ::operator delete(memory);
        return;
    }
    std::free(memory);
}
