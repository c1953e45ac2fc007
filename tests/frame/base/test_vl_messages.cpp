/*
 * Tests the message-box helpers and the report-title prompts by sending every dialog to a scripted
 * seam, which is installed for the scope of each test. Each test queues its answers, calls the
 * helpers, then reads back what the seam recorded: caption, text, icon, buttons, default button
 * and beep. The last two tests check the data module's wiring. A record it refuses to post ends in
 * one error box, and the journal-damage reporter it installs on ClientDataSet raises one warning.
 */
#include <gtest/gtest.h>

#include <optional>

#include "frame/base/VL_messages.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "platform/system/scripteddialogs.h"

TEST(VLMessages, BoxesHaveTheirCaptionIconButtonsAndBeep)
{
    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scope(seam);
    // Answers are used in call order: No for the three-way question, Yes for the two-way one, then
    // Ok for each of the two notices.
    seam.answerMessage(vl::No);
    seam.answerMessage(vl::Yes);
    seam.answerMessage(vl::Ok);
    seam.answerMessage(vl::Ok);

    EXPECT_EQ(AskYesNoCancel(QStringLiteral("Save?\nNow"), QStringLiteral("Quit Velora")), vl::No);
    EXPECT_TRUE(AskYesNo(QStringLiteral("Sure?"), QStringLiteral("Delete"), false));
    // ShowError gives false here, even though its box was answered Ok.
    EXPECT_FALSE(ShowError(QStringLiteral("Broken")));
    EXPECT_EQ(ShowInformation(QStringLiteral("Done")), vl::Ok);

    const auto shown = seam.messages();
    ASSERT_EQ(shown.size(), 4u);
    // Question boxes do not beep, while the error and information boxes do. AskYesNo with a false
    // last argument makes No its default button.
    struct
    {
        const char* caption;
        const char* text;
        vl::MessageIcon icon;
        int buttons;
        vl::MessageButton def;
        bool beep;
    } expected[] = {
        {"Quit Velora", "Save?\nNow", vl::MessageIcon::Question, vl::Yes | vl::No | vl::Cancel, vl::Yes,
         false},
        {"Delete", "Sure?", vl::MessageIcon::Question, vl::Yes | vl::No, vl::No, false},
        {"Velora Error", "Broken", vl::MessageIcon::Critical, vl::Ok, vl::Ok, true},
        {"Velora Information", "Done", vl::MessageIcon::Information, vl::Ok, vl::Ok, true},
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].caption, QString::fromUtf8(expected[i].caption)) << i;
        EXPECT_EQ(shown[i].text, QString::fromUtf8(expected[i].text)) << i;
        EXPECT_EQ(shown[i].icon, expected[i].icon) << i;
        EXPECT_EQ(shown[i].buttons, expected[i].buttons) << i;
        EXPECT_EQ(shown[i].defaultButton, expected[i].def) << i;
        EXPECT_EQ(shown[i].beep, expected[i].beep) << i;
    }
    // The beep count is 2, one for each of the two boxes whose expected beep is true.
    EXPECT_EQ(seam.beeps(), 2);
}

TEST(VLMessages, AnswersMapToResults)
{
    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scope(seam);
    // Enter on a box answers its default button (the scripted seam does so when unscripted).
    EXPECT_FALSE(AskYesNo(QStringLiteral("?"), QStringLiteral("c"), false));
    EXPECT_TRUE(AskYesNo(QStringLiteral("?"), QStringLiteral("c"), true));
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("?"), QStringLiteral("c")), vl::Yes);
    // A box closed without a button counts as Cancel.
    seam.answerMessage(vl::NoButton);
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("?"), QStringLiteral("c")), vl::Cancel);
    seam.answerMessage(vl::Cancel);
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("?"), QStringLiteral("c")), vl::Cancel);
    seam.answerMessage(vl::NoButton);
    // A box closed without a button gives false even when Yes is the default.
    EXPECT_FALSE(AskYesNo(QStringLiteral("?"), QStringLiteral("c"), true));
}

TEST(VLReportTitle, EmptyTitleIsRefusedUntilGivenOrCancelled)
{
    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scope(seam);
    // Each empty answer is refused with an error box and the prompt is shown again, so the third
    // answer is the one accepted.
    seam.answerInput(QString());
    seam.answerInput(QString());
    seam.answerInput(QStringLiteral("Sales 2010"));
    QString title = QStringLiteral("Question List");
    EXPECT_TRUE(AskReportTitle(title));
    EXPECT_EQ(title, QStringLiteral("Sales 2010"));

    const auto& shown = seam.shown();
    // Three prompts and two refusals make five dialogs: prompts at 0, 2 and 4, and errors at 1 and
    // 3.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Change the title of the Report"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Please enter a Report Title:"));
    EXPECT_EQ(shown[1].caption, QStringLiteral("Velora Error"));
    EXPECT_EQ(shown[1].text, QStringLiteral("Please enter a Title for this Report!"));
    EXPECT_EQ(shown[3].text, QStringLiteral("Please enter a Title for this Report!"));

    // A missing answer stands for a cancelled prompt: AskReportTitle returns false and the title
    // keeps its last value.
    seam.answerInput(std::nullopt);
    EXPECT_FALSE(AskReportTitle(title));
    EXPECT_EQ(title, QStringLiteral("Sales 2010"));
}

TEST(VLReportTitle, TheTitleIsAskedForOnlyWhenTheSettingsSaySo)
{
    // With promptReportTitle off, ConfirmReportTitle succeeds without showing anything and the
    // scripted answer is never used. A cancelled prompt fails and leaves the title as it was.
    struct
    {
        const char* name;
        bool prompt;
        std::optional<QString> typed;
        bool made;
        const char* title;
        size_t shown;
    } cases[] = {
        {"switch off", false, QStringLiteral("Sales 2010"), true, "Question List", 0},
        {"title typed", true, QStringLiteral("Sales 2010"), true, "Sales 2010", 1},
        {"prompt cancelled", true, std::nullopt, false, "Question List", 1},
    };
    for (const auto& c : cases) {
        // A fresh seam for each case makes shown() count only that case's dialogs.
        vl::ScriptedDialogs seam;
        vl::ScopedDialogs scope(seam);
        seam.answerInput(c.typed);
        TGlobalSettings settings;
        settings.promptReportTitle = c.prompt;
        QString title = QStringLiteral("Question List");
        EXPECT_EQ(ConfirmReportTitle(settings, title), c.made) << c.name;
        EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.name;
        ASSERT_EQ(seam.shown().size(), c.shown) << c.name;
        if (c.shown > 0) {
            EXPECT_EQ(seam.shown()[0].text, QStringLiteral("Please enter a Report Title:")) << c.name;
        }
    }
}

TEST(VLMessages, ARecordTheDataModuleRefusesToPostIsShownInTheErrorBox)
{
    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scope(seam);
    TdataMain data;
    const TdataMain::QuietNewRecords quiet(data);
    ConnectDataModuleMessages(data);
    vl::ClientDataSet& questions = *data.cdsTableQuestions;
    questions.createDataSet();
    // The record appended next reuses "Q1", the indicator of the record above, and posting it
    // throws. The error box wraps the refused post's message in quotes.
    questions.appendRecord({QStringLiteral("Q1"), QStringLiteral("first")});
    questions.append();
    data.cdsTableQuestionsQuestionIndicator->setAsString(QStringLiteral("Q1"));
    EXPECT_ANY_THROW(questions.post());

    const auto shown = seam.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Velora Error");
    EXPECT_EQ(shown[0].icon, vl::MessageIcon::Critical);
    EXPECT_TRUE(shown[0].text.startsWith(
        QStringLiteral("The current Question cannot be posted due to the following error:\n\"")));
    EXPECT_TRUE(shown[0].text.endsWith(QLatin1Char('"')));
    // Cancel drops the record that failed to post.
    questions.cancel();
}

TEST(VLMessages, AJournalThatCannotBeReadBackWholeIsShownInOneWarning)
{
    const QString table = QStringLiteral("/q/Sessions/S1/session.cds");
    const QString journal = table + QStringLiteral(".journal");
    const QString kept = journal + QStringLiteral(".damaged-20240105-093000");
    const QString head =
        QStringLiteral("The journal of the table file \"/q/Sessions/S1/session.cds\" is damaged.\n");
    const QString keptLine =
        QStringLiteral("\nThe damaged journal has been kept as \"%1\"; Velora does not read it again.")
            .arg(kept);
    struct Case
    {
        vl::JournalDamage damage;
        QString text;
    };
    // The damage fields run table, journal, kept copy, keep error, unread changes and applied
    // changes. In case 1, 6 unread and 4 applied give two plural lines. In case 2, 1 unread gives
    // the singular form, and 0 applied drops the applied line. In case 3, there is no kept copy,
    // so the error "Is a directory" is named together with the journal's own path. Zero unread
    // reads "No whole change", and 1 applied reads "The accepted change".
    const Case cases[] = {
        {{table, journal, kept, QString(), 6, 4},
         head +
             "At least 6 accepted changes in it could not be read back.\nThe 4 accepted changes before the "
             "damage have been applied." +
             keptLine},
        {{table, journal, kept, QString(), 1, 0},
         head + "At least 1 accepted change in it could not be read back." + keptLine},
        {{table, journal, QString(), QStringLiteral("Is a directory"), 0, 1},
         head + "No whole change could be found in it after the damage.\nThe accepted change before the "
                "damage has "
                "been applied.\nIt could not be kept aside (Is a directory), so the table has not been "
                "opened; the "
                "damaged journal is still \"/q/Sessions/S1/session.cds.journal\"."},
    };
    for (const Case& c : cases) {
        vl::ScriptedDialogs seam;
        vl::ScopedDialogs scope(seam);
        ReportJournalDamage(c.damage);
        const auto shown = seam.messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Velora Warning");
        EXPECT_EQ(shown[0].icon, vl::MessageIcon::Warning);
        EXPECT_EQ(shown[0].buttons, int(vl::Ok));
        EXPECT_TRUE(shown[0].beep);
        EXPECT_EQ(shown[0].text, c.text);
    }
}

TEST(VLMessages, TheDataModulesWiringTellsOfDamagedJournals)
{
    vl::ScriptedDialogs seam;
    vl::ScopedDialogs scope(seam);
    TdataMain data;
    // setJournalDamageReporter returns the reporter it replaces. Clearing it first, then restoring
    // `before`, hands back exactly what ConnectDataModuleMessages installed, and keeps that global
    // hook from reaching other tests.
    const vl::JournalDamageReporter before = vl::ClientDataSet::setJournalDamageReporter(nullptr);
    ConnectDataModuleMessages(data);
    const vl::JournalDamageReporter installed = vl::ClientDataSet::setJournalDamageReporter(before);
    ASSERT_TRUE(installed);
    // The installed reporter is called directly with 2 unread changes, and it must show one
    // warning through the seam.
    installed({QStringLiteral("t.cds"), QStringLiteral("t.cds.journal"),
               QStringLiteral("t.cds.journal.damaged-x"), QString(), 2, 0});
    ASSERT_EQ(seam.messages().size(), 1u);
    EXPECT_EQ(seam.messages()[0].caption, "Velora Warning");
}
