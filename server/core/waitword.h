#pragma once

#include <atomic>
#include <cerrno>
#include <climits>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vx {

// Sleeping on an atomic word and waking its sleepers, straight on the kernel's futex. The
// standard library's atomic wait spins and yields before it sleeps, a handful of system calls
// each time; a POST thread waits twice for every POST, so these go to sleep at once.
static_assert(sizeof(std::atomic<int>) == sizeof(int), "a futex is a plain int");

// Returns once the word no longer holds `value` (or spuriously: callers check again).
inline void waitWhileEquals(std::atomic<int>& word, int value)
{
    while (word.load(std::memory_order_acquire) == value) {
        const long result = ::syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, value,
                                      nullptr, nullptr, 0);
        if (result != 0 && errno != EAGAIN && errno != EINTR)
            return;
    }
}

inline void wakeOne(std::atomic<int>& word)
{
    ::syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

inline void wakeAll(std::atomic<int>& word)
{
    ::syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

} // namespace vx
