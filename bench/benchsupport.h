#pragma once

// What the benchmark programs share: the figures of their own process (resident memory and its
// peak, the machine's load), the median and minimum of a measurement's runs, and one measurement
// run in a fresh process of the program, so that none finds memory or caches an earlier one left.

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace vlbench {

// The program's arguments after its own name.
inline QStringList argumentsOf(int argc, char** argv)
{
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

// ---- the process's figures ------------------------------------------------------------------

// A figure of /proc/self/status in KiB by its key: the resident set (VmRSS) or its peak since the
// last resetPeakResident (VmHWM).
inline long statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':')
            return std::stol(line.substr(length + 1));
    return 0;
}

// Starts a new peak of the resident set, VmHWM (Linux: "5" into clear_refs).
inline void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident set of the process's whole life in KiB, as getrusage counts it; unlike VmHWM
// it cannot be started anew.
inline long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The machine's load average over the last minute.
inline double loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

// Lets the windows shown so far paint, as they have long done when a user clicks.
inline void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// ---- the runs of a measurement --------------------------------------------------------------

// Of an even number of runs the median is the mean of the two middle ones, or the upper of them,
// which the benchmarks of the window have always shown.
enum class EvenMedian
{
    MeanOfTwo,
    Upper,
};

// The median of the values; 0 for none.
inline double median(std::vector<double> values, EvenMedian even = EvenMedian::MeanOfTwo)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n % 2 == 1 || even == EvenMedian::Upper)
        return values[n / 2];
    return (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The smallest of the values; 0 for none.
inline double minimum(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// ---- one measurement in a fresh process -----------------------------------------------------

// This process's environment with the offscreen window system, for a child that shows windows.
inline QProcessEnvironment offscreenEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Whether the child gets the offscreen window system or the environment of this process as it is.
enum class ChildPlatform
{
    Inherited,
    Offscreen,
};

struct ChildRun
{
    bool ok = false; // it ran to its end and exited with 0
    int exitCode = 0;
    QByteArray output; // its standard output
};

// Runs the program with the arguments and waits for it; its error output goes to this process's.
inline ChildRun runChild(const QString& program, const QStringList& arguments, ChildPlatform platform)
{
    QProcess child;
    if (platform == ChildPlatform::Offscreen)
        child.setProcessEnvironment(offscreenEnvironment());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    const bool finished = child.waitForFinished(-1);
    ChildRun run;
    run.exitCode = child.exitCode();
    run.ok = finished && child.exitStatus() == QProcess::NormalExit && run.exitCode == 0;
    run.output = child.readAllStandardOutput();
    return run;
}

} // namespace vlbench
