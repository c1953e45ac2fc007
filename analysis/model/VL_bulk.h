#pragma once

#include <cstddef>
#include <new>

// Large arrays of one analysis run (a million records, their sort keys) are allocated in huge
// pages where the system offers them: in small pages the first touch of their memory costs tens of
// thousands of page faults per run, more than the work itself on a virtual machine.
void* BulkAllocate(std::size_t bytes);
void BulkFree(void* memory, std::size_t bytes);

template <typename T> struct TBulkAllocator
{
    using value_type = T;

    TBulkAllocator() = default;
    template <typename U> TBulkAllocator(const TBulkAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(BulkAllocate(n * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t n) noexcept { BulkFree(memory, n * sizeof(T)); }

    template <typename U> bool operator==(const TBulkAllocator<U>&) const noexcept { return true; }
};
