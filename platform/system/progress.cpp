/*
 * Provides the shared Progress that reports nothing and never asks to stop, and a call that hands
 * freed heap back to the system where glibc is the C library.
 */
#include "platform/system/progress.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vl {

namespace {

class NoProgress : public Progress
{
public:
    void setStage(const QString&) override {}
    bool step(qint64, qint64) override { return true; }
    void setCancellable(bool) override {}
    bool watched() const override { return false; }
};

} // namespace

Progress& noProgress()
{
    static NoProgress none;
    return none;
}

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace vl
