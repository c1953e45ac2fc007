#pragma once

// A progress for model tests: it records every stage and step the work tells, counts the steps
// run whole, and asks the work to stop at a given step, as the user's Cancel would.

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/system/progress.h"

namespace vltest {

class RecordingProgress : public vl::Progress
{
public:
    struct Step
    {
        QString stage;
        qint64 done;
        qint64 total;
    };

    // The user presses Cancel at this step (1: the first), or never (0).
    explicit RecordingProgress(int cancelAtStep = 0) : m_cancelAtStep(cancelAtStep) {}

    void setStage(const QString& text) override
    {
        m_stage = text;
        if (stages.isEmpty() || stages.last() != text)
            stages << text;
    }
    bool step(qint64 done, qint64 total) override
    {
        steps.push_back({m_stage, done, total});
        if (m_cancelAtStep > 0 && int(steps.size()) >= m_cancelAtStep && cancellable)
            cancelled = true;
        return !cancelled;
    }
    void setCancellable(bool on) override
    {
        cancellable = on;
        if (!on)
            cancelled = false;
    }
    void runWhole(const std::function<void()>& work) override
    {
        ++wholeSteps;
        work();
    }

    QStringList stages;
    std::vector<Step> steps;
    int wholeSteps = 0;
    bool cancellable = true;
    bool cancelled = false;

private:
    QString m_stage;
    int m_cancelAtStep;
};

} // namespace vltest
