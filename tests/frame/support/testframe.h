#pragma once

#include <functional>
#include <map>
#include <optional>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include "frame/base/VL_frame.h"

namespace vltest {

// A main window as the features see it: records what they ask of it and installs itself as the
// frame for its lifetime, so a feature's test builds no main window.
class TestFrame : public TVeloraFrame
{
public:
    TestFrame() : m_scope(*this) {}

    QWidget* frameWindow() override { return &window; }
    void setHandler(const QString& objectName, std::function<void()> handler) override
    {
        handlers[objectName] = std::move(handler);
    }
    void AddToMRU(const QString& path) override { mru.prepend(path); }
    void ClearMRU() override { mru.clear(); }
    QString memoText(bool context) const override { return context ? contextText : goalText; }
    std::optional<QFont> changedMemoFont(bool context) const override
    {
        return context ? contextFont : goalFont;
    }
    void RefreshQuestionnaireViews() override { ++refreshes; }

    // Runs the handler a feature installed for this name; false when there is none.
    bool trigger(const QString& objectName)
    {
        const auto found = handlers.find(objectName);
        if (found == handlers.end())
            return false;
        found->second();
        return true;
    }

    QWidget window;
    std::map<QString, std::function<void()>> handlers;
    QStringList mru;
    QString contextText;
    QString goalText;
    std::optional<QFont> contextFont;
    std::optional<QFont> goalFont;
    int refreshes = 0;

private:
    ScopedVeloraFrame m_scope;
};

} // namespace vltest
