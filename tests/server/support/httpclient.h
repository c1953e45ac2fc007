#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vxtest {

// A free TCP port on 127.0.0.1 at the moment of the call.
int freePort();

// What a server sent on one connection.
struct Exchange
{
    bool connected = false;
    std::string received; // every byte up to the server's close (or the time limit)
    bool closedByServer = false;
};

// Connects to 127.0.0.1:port, sends the bytes (optionally half-closing afterwards), and reads
// until the server closes or the time limit passes.
Exchange roundTrip(int port, const std::string& request,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(5000), bool halfClose = false);

// As roundTrip, but sends the parts one by one with a pause between them, as a slow client does.
Exchange roundTripInParts(int port, const std::vector<std::string>& parts, std::chrono::milliseconds pause,
                          std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

// A whole request with Connection: close and, for a body, its Content-Length.
std::string request(const std::string& method, const std::string& target, const std::string& body = {},
                    const std::string& extraHeaders = {});

// The body of an HTTP answer (after the blank line); empty when there is none.
std::string bodyOf(const std::string& answer);
// The status line and headers of an HTTP answer, blank line included.
std::string headOf(const std::string& answer);

} // namespace vxtest
