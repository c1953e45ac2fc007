#pragma once

#include <QString>

#include "tests/support/testsupport.h"

namespace vltest {

// A test of what a killed program leaves on the disk. The test runs itself a second time in a
// child process, which does the work up to the moment of the crash, says so and waits; the
// parent kills it with SIGKILL, so that no close, destructor or clean-up of any kind runs, and
// then checks the files the way the program reads them when it starts again:
//
//     if (vltest::inKilledChild()) {
//         ...work...
//         vltest::waitToBeKilled(note); // never returns
//     }
//     vltest::KilledChild child;
//     const QString note = child.run();
//     ...checks...
//
// The child's temporary folders (and so the fixture's files) lie inside the parent's folder,
// which stays until the KilledChild goes; the note tells the parent where to look.
bool inKilledChild();
[[noreturn]] void waitToBeKilled(const QString& note);

class KilledChild
{
public:
    // Runs the current test in the child, kills it once it waited and returns its note; empty,
    // with a failure added, when the child ended or took too long without reaching the wait.
    QString run();

private:
    TempDir m_dir;
};

} // namespace vltest
