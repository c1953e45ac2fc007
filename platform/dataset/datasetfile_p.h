#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <QtEndian>

// What the writer and the reader of table files share: the magic bytes, the width of a text's
// value numbers and the check sum. Internal to the table file format.
namespace vl::datasetfile {

// "VLCDSET" and a format byte; the version number follows.
inline constexpr char Magic[8] = {'V', 'L', 'C', 'D', 'S', 'E', 'T', '\x1a'};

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

inline std::size_t idWidth(std::uint32_t count)
{
    return count < 0x100 ? 1 : (count < 0x10000 ? 2 : 4);
}

} // namespace vl::datasetfile
