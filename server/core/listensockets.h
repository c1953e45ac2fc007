#pragma once

#include <vector>

namespace vx {

// The listening sockets of one Start on all IPv4 interfaces: one for each of `count` network
// threads where the kernel lets them share the port among themselves and with nobody else, else
// one that the threads share. No other socket of any program can be bound to the port, on any
// address, while they are open. Throws vl::Error ("Could not bind socket to port ...") when the
// port cannot be had; port 0 takes a free one.
std::vector<int> openListeners(int port, int count);

// The port a socket is bound to; -1 when it cannot be told.
int boundPort(int fd);

} // namespace vx
