// Serves an interface page with Velresp's server core until SIGINT or SIGTERM, for load
// measurements with wrk (see wrk-compare.sh): velresp_serve_bench PORT INTERFACE OUTPUT-FOLDER
// (VELRESP_NETWORK_THREADS and VELRESP_POST_THREADS set other thread counts than the window's)
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <QString>

#include "server/core/pages.h"
#include "server/core/responseserver.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PORT INTERFACE-FILE OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr); // every server thread inherits the mask

    // VELRESP_NETWORK_THREADS and VELRESP_POST_THREADS try other thread counts than the window's.
    vx::HttpLimits limits;
    if (const char* count = std::getenv("VELRESP_NETWORK_THREADS"))
        limits.networkThreads = std::atoi(count);
    if (const char* count = std::getenv("VELRESP_POST_THREADS"))
        limits.handlerThreads = std::atoi(count);
    vx::ResponseServer server({}, limits);
    server.setOutputFolder(QString::fromLocal8Bit(argv[3]));
    server.setReply(true);
    server.setPages(vx::loadInterfacePage(QString::fromLocal8Bit(argv[2])),
                    vx::loadReplyPage(QStringLiteral("Thank you for your time.")));
    try {
        server.start(std::atoi(argv[1]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("listening on %d\n", server.port());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop(std::chrono::milliseconds(5000));
    return 0;
}
