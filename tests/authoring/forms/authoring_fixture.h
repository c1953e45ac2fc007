#pragma once

// The data module, a scripted dialog seam, fresh answer and question folders, and a modal
// runner that shows each dialog, lets the test work it, and hides it when the test left it open.

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "authoring/forms/VL_authoring.h"
#include "platform/gui/modal.h"
#include "authoring/model/VL_questlib.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_pool.h"
#include "platform/report/reportdocument.h"
#include "platform/system/scripteddialogs.h"
#include "tests/frame/support/testframe.h"
#include "tests/support/dialogscript.h"
#include "tests/support/testsupport.h"

class AuthoringFixture : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    TdataMain data;
    vltest::RecordingDialogs boxes;
    vl::ScopedDialogs scoped{boxes};
    TGlobalSettings savedSettings = globalSettings;
    // One step per modal dialog, in the order the dialogs open.
    vltest::ModalScript modals{vltest::ModalScript::LeftOpen::Hide};
    std::deque<std::function<void(QDialog&)>>& modalSteps = modals.steps;
    QStringList& modalNames = modals.names;
    std::vector<vl::ReportDocument> previews;
    vltest::TestFrame frame;

    void SetUp() override
    {
        globalSettings = TGlobalSettings();
        globalSettings.folderAnswerFiles = tmp.filePath(QStringLiteral("answers"));
        globalSettings.folderQuestions = tmp.filePath(QStringLiteral("questions"));
        QDir().mkpath(globalSettings.folderAnswerFiles);
        QDir().mkpath(globalSettings.folderQuestions);
        QuestionSortState() = TQuestionSortState();
        RegisterQuestionEditorHooks(data);
        boxes.onPreviewReport = [this](const vl::ReportDocument& document) { previews.push_back(document); };
    }

    void TearDown() override { globalSettings = savedSettings; }

    QString answers(const QString& name) const
    {
        return globalSettings.folderAnswerFiles + QLatin1Char('/') + name;
    }

    // Message texts shown so far, in order.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& shown : boxes.messages())
            texts << shown.text;
        return texts;
    }

    static void typeInto(QLineEdit* edit, const QString& text) { edit->insert(text); }

    static void leave(QWidget* widget)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(widget, &out);
    }

    // Fills the question table of the data module with a fresh question file.
    void createQuestionFile(const QString& path, int questions)
    {
        vl::ClientDataSet& table = *data.cdsTableQuestions;
        table.setFileName(path);
        table.createDataSet();
        table.setLogChanges(false);
        {
            const TdataMain::QuietNewRecords quiet(data);
            for (int i = 0; i < questions; ++i)
                table.appendRecord({QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("Question number %1").arg(i),
                                    QStringLiteral("Description %1").arg(i), QStringLiteral("N"), QString()});
        }
        table.saveToFile();
        table.close();
        table.setFileName(QString());
    }
};
