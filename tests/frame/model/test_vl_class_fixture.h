/*
 * Shared setup for the questionnaire tests: a temporary folder, a data module, scripted dialogs
 * and a FakeWindow that records every model call as plain fields and counters. SetUp resets the
 * global settings, points the questionnaires folder into the temporary folder and attaches the
 * window to the shared current questionnaire. TearDown discards whatever is still open, detaches
 * the window and restores the saved settings. Helpers derive each questionnaire's core, System and
 * Sessions folders from its name, so several questionnaires can live side by side.
 */
#pragma once

// A questionnaire made through the model's own create operation in a fresh folder, the data
// module, a scripted dialog seam and a fake main window, shared by the model and action tests.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_exit.h"
#include "frame/model/VL_settings.h"
#include "platform/system/scripteddialogs.h"
#include "tests/frame/questionnaire_sample.h"
#include "tests/support/testsupport.h"

// The main window as the model and the actions see it.
class FakeWindow : public MainWindowPort
{
public:
    QString context;
    QString goal;
    // One empty entry per contact field, so tests can assign by index without going out of range.
    QStringList contacts = emptyContacts();
    int gender = 0; // the window's gender list starts on its first item
    bool active = false;
    QString title = QStringLiteral("Velora");
    int activations = 0;
    int deactivations = 0;
    int ascendingOrders = 0;
    int fontResets = 0;
    QRect geometry{199, 106, 799, 572};
    std::vector<bool> busy;
    int focusedOwnerPanel = 0;
    int focusedHostPanel = 0;
    QStringList renderedMru;
    int mruRenders = 0;
    int serverEnabled = -1;

    static QStringList emptyContacts()
    {
        QStringList list;
        for (int i = 0; i < TQuestionnaireData::ContactFieldCount; ++i)
            list << QString();
        return list;
    }

    QString contextText() const override { return context; }
    void setContextText(const QString& text) override { context = text; }
    QString goalText() const override { return goal; }
    void setGoalText(const QString& text) override { goal = text; }
    QStringList contactTexts() const override
    {
        QStringList list = contacts;
        // The gender entry is not kept in contacts. It is rebuilt from the list position, and -1
        // gives an empty text.
        list[ContactGenderIndex] = gender >= 0 ? genderItems().at(gender) : QString();
        return list;
    }
    void setContactTexts(const QStringList& texts, int genderIndex) override
    {
        contacts = texts;
        // The gender text is dropped and only its position is kept, so contactTexts always derives
        // gender from that position.
        contacts[ContactGenderIndex] = QString();
        gender = genderIndex;
    }
    int genderIndex() const override { return gender; }
    void setQuestionnaireActive(bool on, const QString& windowTitle) override
    {
        active = on;
        title = windowTitle;
        // The tests rely on these counters to prove that a failing close never deactivated the
        // window.
        ++(on ? activations : deactivations);
    }
    void setSessionsSortOrder(bool ascending) override
    {
        // Only requests for ascending order are counted.
        if (ascending)
            ++ascendingOrders;
    }
    void resetChangedMemoFonts() override { ++fontResets; }

    QRect windowGeometry() const override { return geometry; }
    void setWindowGeometry(int top, int left, int width, int height) override
    {
        // The arguments arrive as top, left, width and height, while QRect takes left first.
        geometry = QRect(left, top, width, height);
    }
    // Records every busy on and off in call order.
    void setBusy(bool on) override { busy.push_back(on); }
    void focusContactPanel(bool ownerTab) override { ++(ownerTab ? focusedOwnerPanel : focusedHostPanel); }
    void mruChanged(const TMruList& list) override
    {
        renderedMru = list.entries();
        ++mruRenders;
    }
    // A value of -1 means the model never called this.
    void setServerActionsEnabled(bool enabled) override { serverEnabled = enabled ? 1 : 0; }
};

class QuestionnaireFixture : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    TdataMain data;
    FakeWindow window;
    vl::ScriptedDialogs boxes;
    // Routes the model's dialogs to the scripted boxes for the life of the test.
    vl::ScopedDialogs scoped{boxes};
    // Copied when the fixture is constructed, before SetUp replaces the globals, so TearDown can
    // restore them.
    TGlobalSettings savedSettings = globalSettings;

    void SetUp() override
    {
        globalSettings = TGlobalSettings();
        globalSettings.folderQuestionnaires = tmp.filePath(QStringLiteral("questionnaires"));
        QDir().mkpath(globalSettings.folderQuestionnaires);
        currentQuestionnaire.SetUI(&window);
    }

    void TearDown() override
    {
        if (currentQuestionnaire.IsOpen()) {
            // Discard can throw, for example when a test left a folder at a file path. The error
            // is caught so TearDown always goes on to detach the window and restore the settings.
            try {
                currentQuestionnaire.Discard();
            } catch (const QuestionnaireError&) {
            }
        }
        currentQuestionnaire.SetUI(nullptr);
        globalSettings = savedSettings;
    }

    QString core(const QString& name = QStringLiteral("Survey")) const { return tmp.filePath(name); }
    QString system(const QString& name = QStringLiteral("Survey")) const { return core(name) + "/System"; }
    QString sessions(const QString& name = QStringLiteral("Survey")) const
    {
        return core(name) + "/Sessions";
    }

    // The wizard's data for a questionnaire of two questions; the wizard makes the folders first.
    TQuestionnaireWizardData wizardData(const QString& name = QStringLiteral("Survey"))
    {
        return vltest::sampleWizardData(name, core(name));
    }

    QString create(const QString& name = QStringLiteral("Survey"))
    {
        return currentQuestionnaire.CreateFromWizard(wizardData(name));
    }

    // A session of the open questionnaire, added as the Sessions tab adds one.
    static void addSession(const QString& id)
    {
        vl::ClientDataSet* s = dataMain->cdsTableQuestionnaireSessions;
        // The guard lasts to the end of the function, covering both the append and the post.
        const TdataMain::QuietNewRecords quiet(*dataMain);
        s->append();
        s->fieldByName(QStringLiteral("SessionIndicator"))->setAsString(id);
        s->post();
    }

    // The code an operation throws; -1 when it throws none.
    template <typename Operation> static int codeOf(Operation operation)
    {
        // Only QuestionnaireError is caught, so any other exception type reaches the test and
        // fails it.
        try {
            operation();
        } catch (const QuestionnaireError& error) {
            const int code = error.code();
            return code;
        }
        return -1;
    }
};
