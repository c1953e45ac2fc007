// An HTML output opened in a real browser: headless Chromium shows the respondents' answers as
// text, whatever markup they hold. Skips where Chromium cannot start.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QPushButton>
#include <QUrl>

#include "analysis/forms/VL_vlana.h"
#include "platform/system/scripteddialogs.h"
#include "platform/system/tempfiles.h"
#include "tests/analysis/analysisfixture.h"
#include "tests/analysis/forms/analysecontrols.h"
#include "tests/frame/support/testcontext.h"
#include "tests/frame/support/testframe.h"
#include "tests/server/browser/webdriver.h"

namespace {

TEST(OutputBrowserTest, ChromiumShowsHostileAnswersAsText)
{
    vxtest::WebDriver browser;
    // start() gives back a reason only when the browser cannot be launched; an empty optional
    // means the driver is ready and the test goes on.
    if (const std::optional<QString> why = browser.start())
        GTEST_SKIP() << "Chromium cannot start here: " << why->toStdString();

    // The seam routes the program's dialogs and file opens through boxes while it lives, which is
    // how the path of the written HTML file is read back below.
    vl::ScriptedDialogs boxes;
    const vl::ScopedDialogs seam(boxes);
    TdataMain data;
    vltest::AnalysisData disk(data);
    // Each answer tests its own escaping case: a script element, an event-handler attribute, an
    // embedded quote and comma, non-ASCII text with an ampersand, and closing table tags that
    // would end the output's table early.
    const QStringList answers = {"<script>document.title='owned'</script>",
                                 "<img src=x onerror=\"alert(1)\">", "a\",\"b",
                                 "Z\u00fcrich & K\u00f6ln \u2713", "</TD></TR></TABLE><h1>big</h1>"};
    std::vector<vltest::AnswerRow> rows;
    for (int i = 0; i < answers.size(); ++i)
        rows.push_back({i, "Q1", answers[i]});
    // The question text and, below, the questionnaire name also carry markup characters, so the
    // heading and question cells are checked as well.
    disk.question("Q1", "C", "Say \"<b>\" & more");
    disk.session("S1", rows);
    disk.write();
    vltest::TestFrame frame;
    TformVLanalyse dialog(nullptr, vltest::programContext(frame, data));
    const vltest::AnalyseControls ui(dialog);
    dialog.questionnaireLayout = disk.layout;
    dialog.questionnaireName = "Shop & <Co>";
    ui.ComboBoxOutputDestination->setCurrentIndex(TformVLanalyse::DestinationHtml);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would emit it.
    Q_EMIT ui.ComboBoxOutputDestination->activated(TformVLanalyse::DestinationHtml);
    ui.RzBitBtnExecute->click();
    // Execute must have opened exactly one file, the HTML output.
    ASSERT_EQ(boxes.openedUrls().size(), 1);
    const QString path = boxes.openedUrls().front();

    ASSERT_TRUE(browser.navigate(QUrl::fromLocalFile(path).toString()));
    EXPECT_EQ(browser.title(), "Velora Output");
    // Had any answer been parsed as a tag, its text would be missing from the body text checked
    // here.
    const QString shown = browser.text(browser.find("body"));
    for (const QString& answer : answers)
        EXPECT_TRUE(shown.contains(answer)) << answer.toStdString() << "\nin\n" << shown.toStdString();
    EXPECT_TRUE(shown.contains("Questionnaire \"Shop & <Co>\""));
    EXPECT_TRUE(shown.contains("Say \"<b>\" & more"));
    // None of it became markup.
    for (const char* element : {"script", "img", "h1"})
        EXPECT_TRUE(browser.find(QLatin1String(element)).isEmpty()) << element;
    // The table must still be there: the output's own markup stays markup, and only the inserted
    // texts were escaped.
    EXPECT_FALSE(browser.find("table").isEmpty());
    // Deletes the temporary files listed for removal at exit, so the HTML file does not outlive
    // the test.
    vl::removeFilesListedForExit();
}

} // namespace
