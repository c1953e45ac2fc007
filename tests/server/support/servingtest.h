#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include <QDir>
#include <QString>
#include <QStringList>

#include "server/core/pages.h"
#include "server/core/responseserver.h"
#include "tests/server/support/serverstart.h"
#include "tests/support/testsupport.h"

namespace vxtest {

// The interface page and the reply the serving tests publish.
inline const std::string kInterface = "<HTML><BODY><FORM METHOD=\"POST\"></FORM></BODY></HTML>\r\n";
inline const QString kThanks = QStringLiteral("Thank you for your time.");

// A response server on a free loopback port, writing its response files into a folder of the
// test's own, stopped at the test's end.
class ServingTest : public ::testing::Test
{
protected:
    void startServer(vx::HttpLimits limits = {}, std::shared_ptr<vx::ResponseFileWriter> writer = {})
    {
        server = std::make_unique<vx::ResponseServer>(vx::ResponseHandler::ClockFunction{}, limits,
                                                      std::move(writer));
        server->setOutputFolder(out.path());
        server->setReply(true);
        server->setPages(kInterface, vx::replyPage(kThanks));
        startOnAFreePort(*server);
        ASSERT_TRUE(server->isActive());
        port = server->port();
    }
    void TearDown() override
    {
        if (server)
            server->stop(std::chrono::milliseconds(2000));
    }
    QStringList responseFiles() const
    {
        return QDir(out.path()).entryList({QStringLiteral("*.vlr")}, QDir::Files, QDir::Name);
    }

    vltest::TempDir out;
    std::unique_ptr<vx::ResponseServer> server;
    int port = 0;
};

} // namespace vxtest
