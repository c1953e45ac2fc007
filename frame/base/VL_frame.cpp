/*
 * Keeps one process-wide pointer to the installed frame. SetVeloraFrame replaces it outright,
 * while ScopedVeloraFrame saves the old pointer and restores it, so nested scopes must end in
 * reverse order.
 */
#include "frame/base/VL_frame.h"

#include <stdexcept>

namespace {
TVeloraFrame* installedFrame = nullptr;
}

TVeloraFrame& veloraFrame()
{
    if (installedFrame == nullptr)
        throw std::logic_error("No main window is installed for the features of Velora.");
    return *installedFrame;
}

bool hasVeloraFrame()
{
    return installedFrame != nullptr;
}

void SetVeloraFrame(TVeloraFrame* frame)
{
    installedFrame = frame;
}

ScopedVeloraFrame::ScopedVeloraFrame(TVeloraFrame& frame) : m_previous(installedFrame)
{
    installedFrame = &frame;
}

ScopedVeloraFrame::~ScopedVeloraFrame()
{
    installedFrame = m_previous;
}
