#pragma once

// What the form tests of the features stand on: a fresh folder, the data module, a scripted
// dialog seam that keeps every previewed report, the settings put back after the test, a modal
// runner worked step by step, and the test frame.

#include <deque>
#include <functional>
#include <vector>
#include <gtest/gtest.h>
#include <QDialog>
#include <QStringList>

#include "frame/base/VL_messages.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/report/reportdocument.h"
#include "platform/system/scripteddialogs.h"
#include "tests/frame/support/testframe.h"
#include "tests/support/dialogscript.h"
#include "tests/support/reportpages.h"
#include "tests/support/testsupport.h"

namespace vltest {

class FormFixture : public ::testing::Test
{
protected:
    // What becomes of a dialog a modal step left open.
    explicit FormFixture(ModalScript::LeftOpen leftOpen) : modals(leftOpen) {}

    TempDir tmp;
    TdataMain data;
    RecordingDialogs boxes;
    vl::ScopedDialogs scoped{boxes};
    TGlobalSettings savedSettings = globalSettings;
    // One step per modal dialog, in the order the dialogs open.
    ModalScript modals;
    std::deque<std::function<void(QDialog&)>>& modalSteps = modals.steps;
    QStringList& modalNames = modals.names;
    std::vector<vl::ReportDocument> previews;
    TestFrame frame;

    // The test starts from default settings, with the data module's messages shown as the
    // program shows them.
    void SetUp() override
    {
        globalSettings = TGlobalSettings();
        ConnectDataModuleMessages(data);
        boxes.onPreviewReport = [this](const vl::ReportDocument& document) { previews.push_back(document); };
        boxes.onPreviewReportPages = [this](vl::ReportPages& pages) {
            previews.push_back(vltest::wholeDocument(pages));
        };
    }

    void TearDown() override { globalSettings = savedSettings; }

    // Message texts shown so far, in order.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& shown : boxes.messages())
            texts << shown.text;
        return texts;
    }
};

} // namespace vltest
