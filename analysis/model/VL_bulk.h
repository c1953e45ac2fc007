#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Memory for the large arrays of one analysis run (a million records, their sort keys). Fresh
// memory is expensive on first touch, far more in small pages than in huge ones on a virtual
// machine, so these arrays are never zero-filled by us, are touched only where written, and
// blocks of whole huge pages ask for huge pages where the system offers them.
void* BulkAllocate(std::size_t bytes);
void BulkFree(void* memory, std::size_t bytes) noexcept;
// Cuts a block of BulkAllocate into blocks of `piece` bytes (a multiple of the huge page), each to
// be freed on its own with BulkFree(block, piece), and frees what is left over. Where the system
// cannot free part of a block, the whole block is freed and no piece is given.
std::vector<void*> BulkPieces(void* memory, std::size_t bytes, std::size_t piece) noexcept;

// A fixed number of items of a trivially copyable type, left uninitialised.
template <typename T> class TBulkBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TBulkBuffer() = default;
    explicit TBulkBuffer(std::size_t n) : m_size(n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        if (n > 0)
            m_data = static_cast<T*>(BulkAllocate(n * sizeof(T)));
    }
    TBulkBuffer(TBulkBuffer&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
    {
    }
    TBulkBuffer& operator=(TBulkBuffer&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
        }
        return *this;
    }
    TBulkBuffer(const TBulkBuffer&) = delete;
    TBulkBuffer& operator=(const TBulkBuffer&) = delete;
    ~TBulkBuffer() { reset(); }

    void reset() noexcept
    {
        BulkFree(m_data, m_size * sizeof(T));
        m_data = nullptr;
        m_size = 0;
    }
    // The memory, which the caller now owns, and its size in bytes.
    std::pair<void*, std::size_t> release() noexcept
    {
        const std::pair<void*, std::size_t> memory{m_data, m_size * sizeof(T)};
        m_data = nullptr;
        m_size = 0;
        return memory;
    }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

private:
    T* m_data = nullptr;
    std::size_t m_size = 0;
};

// A growing array that never moves its items: it adds blocks of one huge page each, so growing
// copies nothing and touches no memory before it is written. The first block is small, so that a
// small run keeps little memory.
template <typename T> class TChunkedArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr std::size_t ChunkBytes = std::size_t(2) << 20;
    static constexpr std::size_t PerChunk = ChunkBytes / sizeof(T);

    TChunkedArray() = default;
    TChunkedArray(TChunkedArray&& other) noexcept
        : m_chunks(std::move(other.m_chunks)), m_spare(std::move(other.m_spare)),
          m_size(std::exchange(other.m_size, 0)), m_capacity(std::exchange(other.m_capacity, 0))
    {
        other.m_chunks.clear();
        other.m_spare.clear();
    }
    TChunkedArray& operator=(TChunkedArray&& other) noexcept
    {
        if (this != &other) {
            clear();
            m_chunks = std::move(other.m_chunks);
            other.m_chunks.clear();
            m_spare = std::move(other.m_spare);
            other.m_spare.clear();
            m_size = std::exchange(other.m_size, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
        }
        return *this;
    }
    TChunkedArray(const TChunkedArray&) = delete;
    TChunkedArray& operator=(const TChunkedArray&) = delete;
    ~TChunkedArray() { clear(); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T& operator[](std::size_t i) { return m_chunks[i / PerChunk][i % PerChunk]; }
    const T& operator[](std::size_t i) const { return m_chunks[i / PerChunk][i % PerChunk]; }

    void push_back(const T& item)
    {
        if (m_size == m_capacity)
            grow();
        m_chunks[m_size / PerChunk][m_size % PerChunk] = item;
        ++m_size;
    }

    void clear() noexcept
    {
        for (std::size_t c = 0; c < m_chunks.size(); ++c)
            BulkFree(m_chunks[c], chunkBytes());
        for (void* spare : m_spare)
            BulkFree(spare, ChunkBytes);
        m_chunks.clear();
        m_spare.clear();
        m_size = 0;
        m_capacity = 0;
    }

    // Memory that was touched already (a sort's scratch that is done with): the array grows into
    // it before it asks for fresh memory, whose first touch costs far more.
    void reuse(std::pair<void*, std::size_t> memory)
    {
        reuse(BulkPieces(memory.first, memory.second, ChunkBytes));
    }
    // Blocks of one huge page each, as releaseBlocks gives them.
    void reuse(const std::vector<void*>& blocks)
    {
        m_spare.insert(m_spare.end(), blocks.begin(), blocks.end());
    }
    // Empties the array and hands its whole blocks to the caller, who frees or reuses them.
    std::vector<void*> releaseBlocks()
    {
        std::vector<void*> blocks;
        if (chunkBytes() == ChunkBytes)
            blocks.assign(m_chunks.begin(), m_chunks.end());
        else
            for (T* chunk : m_chunks)
                BulkFree(chunk, chunkBytes());
        blocks.insert(blocks.end(), m_spare.begin(), m_spare.end());
        m_chunks.clear();
        m_spare.clear();
        m_size = 0;
        m_capacity = 0;
        return blocks;
    }

    // Calls work(items, count) for each block in order; the fast way to walk the whole array.
    template <typename Work> void forEachBlock(Work work) const
    {
        std::size_t left = m_size;
        for (std::size_t c = 0; c < m_chunks.size() && left > 0; ++c) {
            const std::size_t n = std::min(left, PerChunk);
            work(static_cast<const T*>(m_chunks[c]), n);
            left -= n;
        }
    }

private:
    // A small first block, then whole huge pages.
    static constexpr std::size_t FirstItems = PerChunk / 32 > 0 ? PerChunk / 32 : 1;

    // Only a lone first block can be the small one.
    std::size_t chunkBytes() const
    {
        return m_chunks.size() == 1 && m_capacity == FirstItems ? FirstItems * sizeof(T) : ChunkBytes;
    }

    T* wholeChunk()
    {
        if (m_spare.empty())
            return static_cast<T*>(BulkAllocate(ChunkBytes));
        void* chunk = m_spare.back();
        m_spare.pop_back();
        return static_cast<T*>(chunk);
    }

    void grow()
    {
        if (m_chunks.empty() && !m_spare.empty()) {
            m_chunks.push_back(wholeChunk());
            m_capacity = PerChunk;
            return;
        }
        if (m_chunks.empty()) {
            m_chunks.push_back(static_cast<T*>(BulkAllocate(FirstItems * sizeof(T))));
            m_capacity = FirstItems;
            return;
        }
        if (m_chunks.size() == 1 && m_capacity == FirstItems) {
            // The first block becomes a whole one, keeping its items.
            T* whole = wholeChunk();
            std::memcpy(static_cast<void*>(whole), m_chunks[0], m_size * sizeof(T));
            BulkFree(m_chunks[0], FirstItems * sizeof(T));
            m_chunks[0] = whole;
            m_capacity = PerChunk;
            if (m_size < m_capacity)
                return;
        }
        m_chunks.reserve(m_chunks.size() + 1);
        m_chunks.push_back(wholeChunk());
        m_capacity += PerChunk;
    }

    std::vector<T*> m_chunks;
    std::vector<void*> m_spare;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
