#pragma once

#include "platform/system/errors.h"
#include "tests/server/support/httpclient.h"

namespace vxtest {

// Starts the server on a free port, trying another when one was taken in between; the caller
// asserts that it runs.
template <typename Server> void startOnAFreePort(Server& server)
{
    for (int attempt = 0; attempt < 5 && !server.isActive(); ++attempt) {
        try {
            server.start(freePort());
        } catch (const vl::Error&) {
        }
    }
}

} // namespace vxtest
