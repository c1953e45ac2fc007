#pragma once

#include <chrono>
#include <csignal>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a piece of code that might hang (an open that waits on a pipe) or read without end (a
// device) in a child process, and gives up on it after a time limit, so that such a fault fails
// its test instead of holding or exhausting the whole suite.

#if defined(__SANITIZE_ADDRESS__)
#define VLTEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLTEST_ADDRESS_SANITIZER 1
#endif
#endif

namespace vltest {

// What `work` returned (a text saying its outcome), or nullopt when it did not end within
// `limit`, crashed, or could not be started. Outside the address sanitizer, which reserves far
// more address space, the child may use 4 GiB at most, so a read without end stops soon.
template <typename Work> std::optional<std::string> outcomeWithin(std::chrono::milliseconds limit, Work work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(channel[0]);
#ifndef VLTEST_ADDRESS_SANITIZER
        const rlimit cap{rlim_t(4) << 30, rlim_t(4) << 30};
        ::setrlimit(RLIMIT_AS, &cap);
#endif
        std::string outcome;
        try {
            outcome = work();
        } catch (const std::exception& e) {
            outcome = std::string("exception: ") + e.what();
        } catch (...) {
            outcome = "unknown exception";
        }
        std::size_t done = 0;
        while (done < outcome.size()) {
            const ssize_t n = ::write(channel[1], outcome.data() + done, outcome.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ::close(channel[0]);
        return std::nullopt;
    }
    std::string outcome;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        outcome.append(buffer, std::size_t(n));
    ::close(channel[0]);
    if (ended != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return outcome;
}

} // namespace vltest
