// A real browser against Velresp: headless Chromium loads the served form, fills it with ASCII
// and non-ASCII answers and submits it; the response file and the reply page are checked.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

#include "platform/system/fileident.h"
#include "platform/system/scripteddialogs.h"
#include "server/forms/VX_main.h"
#include "tests/server/support/httpclient.h"
#include "tests/server/browser/webdriver.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;

// An interface page laid out as Velora generates it: hidden identification field, an ID/VL pair
// per question (two text answers and a list), and the submit button.
QByteArray interfacePage(int port)
{
    // The identification string is both the name and the value of the hidden field. The same pair
    // must open the response file.
    const QString id = vl::fileIdentification();
    QStringList lines{
        "<HTML>",
        "\t<HEAD>",
        "\t\t<TITLE>Velora Questionnaire Input Form</TITLE>",
        "\t</HEAD>",
        "\t<BODY BGCOLOR=\"#FFFFFF\" ONLOAD=\"javascript:document.veloraForm.VL00001.focus();\">",
        QStringLiteral("\t<FORM NAME=\"veloraForm\" METHOD=\"POST\" ACTION=\"http://127.0.0.1:%1\">")
            .arg(port),
        "\t\t<TABLE WIDTH=\"100%\" CELLPADDING=\"0\" CELLSPACING=\"0\">",
        "\t\t<!--Do not change the following line!-->",
        QStringLiteral("\t\t<INPUT TYPE=\"HIDDEN\" NAME=\"%1\" VALUE=\"%1\">").arg(id)};
    // The question number is zero-padded to five digits, so 1 gives "00001". It names both the
    // hidden ID field carrying the indicator and the VL answer field.
    const auto row = [&](int n, const QString& indicator, const QString& question,
                         const QStringList& answers) {
        const QString number = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
        lines << "\t\t<TR>"
              << "\t\t\t<TD VALIGN=\"TOP\" ALIGN=\"RIGHT\" WIDTH=\"49%\">"
              << "\t\t\t<FONT COLOR=\"#000000\">"
              << "\t\t\t\t" + question << "\t\t\t</FONT>"
              << "\t\t\t</TD>"
              << "\t\t\t<TD VALIGN=\"MIDDLE\" ALIGN=\"CENTER\" WIDTH=\"2%\">&nbsp;</TD>"
              << "\t\t\t<TD VALIGN=\"TOP\" ALIGN=\"LEFT\" WIDTH=\"49%\">"
              << "\t\t\t<!--Do not change the following two lines!-->"
              << QStringLiteral("\t\t\t<INPUT TYPE=\"HIDDEN\" NAME=\"ID%1\" VALUE=\"%2\">")
                     .arg(number, indicator);
        // A question without fixed answers gets a free-text input of up to 200 characters;
        // otherwise it gets a drop-down list.
        if (answers.isEmpty()) {
            lines << QStringLiteral("\t\t\t<INPUT TYPE=\"TEXT\" NAME=\"VL%1\" MAXLENGTH=\"200\" SIZE=\"30\">")
                         .arg(number);
        } else {
            lines << QStringLiteral("\t\t\t<SELECT NAME=\"VL%1\" SIZE=\"1\">").arg(number);
            // Each option's value and shown text are the same, so the chosen text is what gets
            // submitted.
            for (const QString& answer : answers)
                lines << QStringLiteral("\t\t\t\t<OPTION VALUE=\"%1\">%1</OPTION>").arg(answer);
            lines << "\t\t\t</SELECT>";
        }
        lines << "\t\t\t</TD>"
              << "\t\t</TR>";
    };
    row(1, "Q-ONE", "Your comment?", {});
    row(2, "Q-TWO", "Wo wohnen Sie?", {});
    // Non-ASCII option values check that list answers keep their characters through submission.
    row(3, "Q-THREE", "Favourite?", {"Äpfel", "Öl", "Tee"});
    lines
        << "\t\t<TR>"
        << "\t\t\t<TD VALIGN=\"TOP\" ALIGN=\"RIGHT\" WIDTH=\"49%\">"
        << "\t\t\t<INPUT TYPE=\"SUBMIT\" NAME=\"SUBMIT\" VALUE=\"Submit Questionnaire\" CHECKED=\"CHECKED\">"
        << "\t\t\t</TD>"
        << "\t\t\t<TD VALIGN=\"TOP\" ALIGN=\"LEFT\" WIDTH=\"49%\">"
        << "\t\t\t<INPUT TYPE=\"RESET\" NAME=\"resetButton\" VALUE=\"Clear\">"
        << "\t\t\t</TD>"
        << "\t\t</TR>"
        << "\t\t</TABLE>"
        << "\t</FORM>"
        << "\t</BODY>"
        << "</HTML>";
    // Lines are joined with CRLF, a final CRLF is added, and the page is encoded as UTF-8 so the
    // umlauts reach the browser intact.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

TEST(BrowserTest, ChromiumSubmitsTheServedFormIntoAResponseFile)
{
    vxtest::WebDriver browser;
    // With no usable browser the test is skipped instead of failing, and the reason is reported.
    if (const std::optional<QString> why = browser.start())
        GTEST_SKIP() << "Chromium cannot start here: " << why->toStdString();

    // Message boxes the window would show are captured instead. Their count is printed if the
    // server fails to start.
    vl::ScriptedDialogs dialogs;
    const vl::ScopedDialogs scoped(dialogs);
    vltest::TempDir dir;
    // The same free port goes into the form's ACTION and into the server's port field, so the
    // browser posts back to this server.
    const int port = vxtest::freePort();
    const QString form = dir.filePath(QStringLiteral("survey.html"));
    ASSERT_TRUE(vltest::writeFile(form, interfacePage(port)));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));

    vx::TformMain window({QStringLiteral("--no-settings")});
    // The window's fields are found by object name and filled as a user would fill them.
    const auto set = [&](const char* name, const QString& text) {
        window.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
    };
    set("editURL", QStringLiteral("http://127.0.0.1"));
    set("editPortNumber", QString::number(port));
    set("editTimeout", QStringLiteral("2000"));
    set("editInterfaceFile", form);
    set("editOutputFolder", out);
    set("editReply", QStringLiteral("Danke schön!"));
    // With the reply box ticked, the reply page must contain the reply text.
    window.findChild<QCheckBox*>(QStringLiteral("checkboxReply"))->setChecked(true);
    // Starting must leave the server listening before the browser is pointed at it.
    window.RzLabelStartClick();
    ASSERT_TRUE(window.server().isActive()) << dialogs.messages().size();

    ASSERT_TRUE(browser.navigate(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    EXPECT_EQ(browser.title(), QStringLiteral("Velora Questionnaire Input Form"));
    // Each lookup returns the driver's element reference; an empty string means the element was
    // not found.
    const QString first = browser.find(QStringLiteral("input[name=VL00001]"));
    const QString second = browser.find(QStringLiteral("input[name=VL00002]"));
    const QString option = browser.find(QStringLiteral("select[name=VL00003] option[value=\"Öl\"]"));
    const QString submit = browser.find(QStringLiteral("input[name=SUBMIT]"));
    ASSERT_FALSE(first.isEmpty() || second.isEmpty() || option.isEmpty() || submit.isEmpty());
    // '+', '=', '&', '%', ';' and quotes are all characters that form encoding escapes. The file
    // must hold them exactly as typed.
    ASSERT_TRUE(browser.type(first, QStringLiteral("Plain 1+1=2 & 50% off; a \"quote\"")));
    // Umlauts, an en dash and CJK characters check multi-byte UTF-8 answers.
    ASSERT_TRUE(browser.type(second, QStringLiteral("Grüße aus Köln – 日本語")));
    ASSERT_TRUE(browser.click(option));
    ASSERT_TRUE(browser.click(submit));

    // The submit runs asynchronously. The loop polls every 100 ms for up to 20 s until a .vlr file
    // exists and the browser shows the reply page.
    QStringList files;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        files = QDir(out).entryList({QStringLiteral("*.vlr")}, QDir::Files);
        if (!files.isEmpty() && browser.title() == QStringLiteral("Velora Response Server"))
            break;
        std::this_thread::sleep_for(100ms);
    }
    // One submission must produce exactly one response file.
    ASSERT_EQ(files.size(), 1);
    const QString id = vl::fileIdentification();
    // The file holds one name=value line per form field, in form order and ended by CRLF. The
    // values are decoded and stored as UTF-8, and the hidden identification pair and the SUBMIT
    // button are included.
    const QByteArray expected =
        (id + "=" + id +
         "\r\nID00001=Q-ONE\r\nVL00001=Plain 1+1=2 & 50% off; a \"quote\"\r\n"
         "ID00002=Q-TWO\r\nVL00002=Grüße aus Köln – 日本語\r\nID00003=Q-THREE\r\nVL00003=Öl\r\n"
         "SUBMIT=Submit Questionnaire\r\n")
            .toUtf8();
    EXPECT_EQ(vltest::readFile(QDir(out).filePath(files[0])), expected);
    EXPECT_EQ(browser.title(), QStringLiteral("Velora Response Server"));
    EXPECT_TRUE(browser.source().contains(QStringLiteral("Danke schön!"))) << browser.source().toStdString();
    // The reply page carries a back button.
    EXPECT_TRUE(!browser.find(QStringLiteral("input[name=backButton]")).isEmpty());
    window.RzLabelStopClick();
}

} // namespace
