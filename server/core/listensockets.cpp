#include "server/core/listensockets.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <arpa/inet.h>
#include <linux/filter.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>

#include "platform/system/errors.h"

namespace vx {

namespace {

// A TCP socket for listening, not yet bound; -1 on failure, with errno.
int newListener()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool bindTo(int fd, int port, in_addr_t address = INADDR_ANY)
{
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(port));
    where.sin_addr.s_addr = htonl(address);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
}

void closeAll(std::vector<int>& fds)
{
    for (const int fd : fds) {
        if (fd >= 0)
            ::close(fd);
    }
    fds.clear();
}

// Opens `first` (bound, alone on its port) to sharing the port and makes a listening socket for
// each of the other `count - 1` threads beside it. The kernel hands each connection to the socket
// a small program picks, at random among the group. False, with nothing made, where the kernel
// will not.
bool shareThePort(int first, int count, std::vector<int>& listeners)
{
    const int on = 1;
    const int port = boundPort(first);
    sock_filter pick[] = {
        {BPF_LD | BPF_W | BPF_ABS, 0, 0, static_cast<std::uint32_t>(SKF_AD_OFF + SKF_AD_RANDOM)},
        {BPF_ALU | BPF_MOD | BPF_K, 0, 0, static_cast<std::uint32_t>(count)},
        {BPF_RET | BPF_A, 0, 0, 0},
    };
    sock_fprog program{static_cast<unsigned short>(std::size(pick)), pick};
    if (port < 0 || ::setsockopt(first, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
        ::listen(first, SOMAXCONN) != 0 ||
        ::setsockopt(first, SOL_SOCKET, SO_ATTACH_REUSEPORT_CBPF, &program, sizeof program) != 0)
        return false;
    std::vector<int> made;
    for (int i = 1; i < count; ++i) {
        const int fd = newListener();
        if (fd >= 0)
            made.push_back(fd);
        if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 || !bindTo(fd, port) ||
            ::listen(fd, SOMAXCONN) != 0) {
            closeAll(made);
            return false;
        }
    }
    made.insert(made.begin(), first);
    listeners = std::move(made);
    return true;
}

// Whether a socket of this user that asks to share the port binds to it on `address`; the
// socket goes again at once.
bool anotherCanBind(int port, in_addr_t address)
{
    const int fd = newListener();
    if (fd < 0)
        return true; // nothing can be told: taken as open
    const int on = 1;
    const bool bound =
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 || bindTo(fd, port, address);
    ::close(fd);
    return bound;
}

// Closes a complete group to newcomers, which the kernel would otherwise let in: another program
// of this user could bind the port on a more specific address (the loopback, the network's
// address) and the kernel would hand it every connection to that address.
//
// A socket may be bound beside a listening one only when both ask to share (SO_REUSEPORT), so the
// option is taken off every socket of the group but the one that listened last: the kernel looks
// a connection up from that one, which hands it on to the group as before. The kernel also keeps
// a note on the port that lets a newcomer through without that check while every socket bound to
// the port asked to share; a socket that does not ask, bound to the port for a moment on IPv6
// only (so that it meets none of ours), clears the note. Whether all that held is then tried:
// a newcomer that asks to share must find the port closed on the loopback and the wildcard.
bool closeToNewcomers(const std::vector<int>& listeners)
{
    const int port = boundPort(listeners.front());
    const int off = 0;
    for (std::size_t i = 0; i + 1 < listeners.size(); ++i) {
        if (::setsockopt(listeners[i], SOL_SOCKET, SO_REUSEPORT, &off, sizeof off) != 0)
            return false;
    }
    const int other = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (other >= 0) {
        const int on = 1;
        sockaddr_in6 where{};
        where.sin6_family = AF_INET6;
        where.sin6_port = htons(static_cast<std::uint16_t>(port));
        where.sin6_addr = in6addr_any;
        if (::setsockopt(other, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) == 0 &&
            ::bind(other, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
            // Not bound, nothing cleared: the trial below tells.
        }
        ::close(other);
    }
    return port >= 0 && !anotherCanBind(port, INADDR_LOOPBACK) && !anotherCanBind(port, INADDR_ANY);
}

[[noreturn]] void failToBind(int port, int error)
{
    throw vl::Error(QStringLiteral("Could not bind socket to port %1: %2")
                        .arg(port)
                        .arg(QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

int boundPort(int fd)
{
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    return ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) == 0 ? ntohs(bound.sin_port) : -1;
}

// The first socket is bound while it is the only one on the port and before it lets others share
// it, so that a port some other socket holds (a second server of this user too) fails the Start.
// A socket a thread lets the threads take connections from queues of their own rather than all
// from one; where the kernel cannot have that without opening the port to others, the threads
// share one socket.
std::vector<int> openListeners(int port, int count)
{
    int first = newListener();
    const auto fail = [&](int error) {
        if (first >= 0)
            ::close(first);
        failToBind(port, error);
    };
    if (first < 0 || !bindTo(first, port))
        fail(errno);
    if (count > 1) {
        std::vector<int> listeners;
        if (shareThePort(first, count, listeners)) {
            if (closeToNewcomers(listeners))
                return listeners;
            first = -1;
        }
        // Bound again, alone: a socket that was ever opened to sharing leaves a mark on the
        // port while it is bound.
        const int bound = boundPort(first >= 0 ? first : listeners.front());
        if (first >= 0)
            ::close(first);
        closeAll(listeners);
        first = bound < 0 ? -1 : newListener();
        if (first < 0 || !bindTo(first, bound))
            fail(bound < 0 ? EADDRINUSE : errno);
    }
    if (::listen(first, SOMAXCONN) != 0)
        fail(errno);
    return {first};
}

} // namespace vx
