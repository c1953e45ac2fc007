// The report layer's outputs: painting, PDF, text, HTML and CSV exports, printing, the preview
// window and the dialog seam.
#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/gui/reportpreview.h"
#include "platform/report/report.h"
#include "platform/report/reportstandard.h"
#include "platform/system/scripteddialogs.h"
#include "tests/support/reportpages.h"
#include "tests/support/testsupport.h"

namespace {

using vl::Report;
using vl::ReportDocument;

// A two-column key/value report over a few pages with the standard bands.
ReportDocument keyValueDocument(int rows)
{
    // The report title given here becomes the document title, which the HTML export reads back as
    // "<title>Statistics</title>" and the preview as its window title.
    Report report(QStringLiteral("Statistics"));
    vl::StandardPageBands bands;
    bands.title = QStringLiteral("Questionnaire 'Survey'");
    bands.rightLabelName = QStringLiteral("QRLabelSecondReportTitle");
    bands.rightText = QStringLiteral("Session 'S1'");
    QImage logo(40, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    bands.productLogo = logo;
    bands.makerLogo = logo;
    // Adds the shared header and footer bands; the tests below rely on them for the grey frame,
    // both logos, the title, the page number and the print date on every page.
    vl::addStandardPageBands(report, bands);
    // The detail band is laid out once for each record that the need-data callback supplies, at a
    // height of 6.
    vl::ReportBand& detail = report.setDetail(QStringLiteral("QRBandDetails"), 6);
    // Both labels start empty; the need-data callback writes their text before each detail band is
    // laid out.
    vl::ReportElement& key = detail.addLabel(QStringLiteral("QRLabelKey"), QRectF(2, 1, 60, 4.5), QString(),
                                             vl::ReportFont{QStringLiteral("Tahoma"), 10});
    // The key is right-aligned in the box that ends at 62, close to the value starting at 64, so
    // the text export shows each record on one line with the key before the value.
    key.alignment = Qt::AlignRight;
    vl::ReportElement& value = detail.addLabel(QStringLiteral("QRLabelValue"), QRectF(64, 1, 120, 4.5),
                                               QString(), vl::ReportFont{QStringLiteral("Tahoma"), 10});
    // With word wrap and auto-stretch, a value longer than its box makes the band taller instead
    // of being cut off.
    value.wordWrap = true;
    value.autoStretch = true;
    // The record counter is captured by reference. It lives on this function's stack, so the
    // callback is only usable while generate() runs below.
    int row = 0;
    // Returning false ends the data. With rows 3 the calls fill rows 0, 1 and 2, and the fourth
    // call returns false.
    report.setNeedData([&]() {
        if (row >= rows)
            return false;
        key.text = QStringLiteral("Key %1:").arg(row + 1);
        // Only the first record carries quotes, angle brackets and an ampersand, so each export's
        // escaping is checked against one known string.
        value.text =
            row == 0 ? QStringLiteral("say \"hi\", <then> & go") : QStringLiteral("Value %1").arg(row + 1);
        ++row;
        return true;
    });
    // A fixed print time makes the footer text predictable; the PDF test looks for "12/12/2026
    // 09:30:00".
    report.setPrintDateTime(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    return report.generate();
}

// Returns the tool's standard output. It returns an empty string when the process does not finish
// within 30 seconds or exits with a nonzero code, so a caller's contains() checks then fail.
QString runTool(const QString& tool, const QStringList& args)
{
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(ReportOutput, PainterDrawsTheGreyHeaderFrameAndTheLogo)
{
    const ReportDocument doc = keyValueDocument(3);
    // The image has 4 pixels per millimetre over an A4 page of 210 by 297 mm, matching the scale
    // passed to paintReportPage. For example, pixel (400, 60) is mm (100, 15).
    QImage image(210 * 4, 297 * 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block, so it is destroyed and has finished with the image
        // before any pixels are read.
        QPainter painter(&image);
        vl::paintReportPage(painter, doc.pages[0], 4.0);
    }
    // Inside the grey frame below the 10 mm margin, clear of the logos and labels (mm 100, 15).
    EXPECT_EQ(image.pixelColor(400, 60), QColor(0xDD, 0xDD, 0xDD));
    // Inside the product logo (mm 20, 15).
    EXPECT_EQ(image.pixelColor(80, 60), QColor(Qt::red));
    // Above the header, in the margin.
    EXPECT_EQ(image.pixelColor(400, 20), QColor(Qt::white));
    // Under the header, a blank part of the page.
    EXPECT_EQ(image.pixelColor(800, 1000), QColor(Qt::white));
}

TEST(ReportOutput, PdfHasEveryPageAndItsTextReadsBack)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Ninety records give three pages with this layout; the page count is asserted before anything
    // is saved, so the later checks have a known target.
    const ReportDocument doc = keyValueDocument(90);
    ASSERT_EQ(doc.pageCount(), 3);
    vltest::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("stats.pdf"));
    ASSERT_TRUE(vl::saveReportPdf(doc, path));
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3")))) << info.toStdString();
    // 595 by 842 points is the A4 size that pdfinfo reports.
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842"))) << "A4: " << info.toStdString();
    const QString text =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    for (const QString& expected : {QStringLiteral("Questionnaire 'Survey'"), QStringLiteral("Key 1:"),
                                    QStringLiteral("say \"hi\", <then> & go"), QStringLiteral("Value 90"),
                                    QStringLiteral("Page 3"), QStringLiteral("12/12/2026 09:30:00")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

TEST(ReportOutput, WritesToAMissingFolderReportFailure)
{
    vltest::TempDir dir;
    // Both savers must return false when the parent folder does not exist, and the last check
    // shows that neither one creates the folder.
    EXPECT_FALSE(
        vl::saveReportPdf(keyValueDocument(1), dir.filePath(QStringLiteral("missing/folder/x.pdf"))));
    EXPECT_FALSE(
        vl::saveReportText(dir.filePath(QStringLiteral("missing/folder/x.txt")), QStringLiteral("text")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(ReportOutput, TextExportKeepsRowsColumnsAndPages)
{
    const ReportDocument doc = keyValueDocument(90);
    const QString text = vl::reportToText(doc);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Every page brings its header and footer.
    EXPECT_EQ(text.count(QStringLiteral("Questionnaire 'Survey'")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 3")));
    // The key is right-aligned at the value's left: one row a record, key before value.
    int found = 0;
    for (const QString& line : lines) {
        if (line.contains(QStringLiteral("Key 7:"))) {
            // The line is trimmed first because right alignment puts padding in front of the key.
            EXPECT_TRUE(line.trimmed().startsWith(QStringLiteral("Key 7:")));
            EXPECT_TRUE(line.endsWith(QStringLiteral("Value 7")));
            ++found;
        }
    }
    EXPECT_EQ(found, 1);
    // Records keep their order across page breaks.
    EXPECT_LT(text.indexOf(QStringLiteral("Value 89")), text.indexOf(QStringLiteral("Value 90")));
}

TEST(ReportOutput, CsvExportHasOneQuotedRowPerDataBand)
{
    const QString csv = vl::reportToCsv(keyValueDocument(3));
    // Only the detail band's labels become fields; the header and footer bands are left out. Each
    // field is quoted, inner quotes are doubled, the other characters are kept as they are, and
    // every row ends in CRLF.
    EXPECT_EQ(csv, QStringLiteral("\"Key 1:\",\"say \"\"hi\"\", <then> & go\"\r\n"
                                  "\"Key 2:\",\"Value 2\"\r\n"
                                  "\"Key 3:\",\"Value 3\"\r\n"));
}

TEST(ReportOutput, HtmlExportEscapesTextAndCarriesEveryPage)
{
    const QString html = vl::reportToHtml(keyValueDocument(90));
    EXPECT_TRUE(html.contains(QStringLiteral("say &quot;hi&quot;, &lt;then&gt; &amp; go")));
    EXPECT_FALSE(html.contains(QStringLiteral("<then>")));
    // The count of elements with class "page" matches the three pages.
    EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), 3);
    // The logos are embedded as base64 PNG data URIs inside the HTML.
    EXPECT_TRUE(html.contains(QStringLiteral("data:image/png;base64,")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Statistics</title>")));
}

TEST(ReportOutput, PrintingToAPdfPrinterSendsEveryPage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    vltest::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    // A printer that writes PDF output lets pdfinfo count the printed pages without a physical
    // device.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(vl::printReport(keyValueDocument(90), printer));
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3")))) << info.toStdString();
}

TEST(ReportOutput, PreviewNavigatesPagesAndExportsThroughTheSeam)
{
    // While scope lives, the scripted dialogs take the place of the real ones: file dialogs return
    // the answers queued with answerFiles, and message boxes are recorded instead of shown.
    vl::ScriptedDialogs dialogs;
    vl::ScopedDialogs scope(dialogs);
    vltest::TempDir dir;
    vl::ReportPreview preview(keyValueDocument(90));
    EXPECT_EQ(preview.objectName(), QStringLiteral("formReportPreview"));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Statistics"));
    // Looks up a toolbar action by its object name. An unknown name gives null, so the names must
    // match those the preview sets.
    auto action = [&](const char* name) { return preview.findChild<QAction*>(QString::fromLatin1(name)); };
    auto* label = preview.findChild<QLabel*>(QStringLiteral("labelPreviewPage"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Page 1 of 3"));
    // Prior is disabled on the first page and Next on the last, as the later checks show.
    EXPECT_FALSE(action("actionPreviewPrior")->isEnabled());
    action("actionPreviewNext")->trigger();
    EXPECT_EQ(label->text(), QStringLiteral("Page 2 of 3"));
    action("actionPreviewLast")->trigger();
    // currentPage counts from zero while the label counts from one, so Last on three pages gives
    // 2.
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_FALSE(action("actionPreviewNext")->isEnabled());
    action("actionPreviewFirst")->trigger();
    EXPECT_EQ(preview.currentPage(), 0);
    const double zoom = preview.zoom();
    action("actionPreviewZoomIn")->trigger();
    EXPECT_GT(preview.zoom(), zoom);

    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    // Each queued path is what the next save dialog returns, and the export action that follows
    // uses it up.
    dialogs.answerFiles(QStringList{csv});
    action("actionPreviewExportCsv")->trigger();
    EXPECT_TRUE(vltest::readFile(csv).startsWith("\"Key 1:\""));
    const QString text = dir.filePath(QStringLiteral("out.txt"));
    dialogs.answerFiles(QStringList{text});
    action("actionPreviewExportText")->trigger();
    EXPECT_TRUE(vltest::readFile(text).contains("Value 90"));
    dialogs.answerFiles(std::nullopt); // cancelled: nothing written, nothing said
    action("actionPreviewExportHtml")->trigger();
    EXPECT_TRUE(dialogs.messages().empty());

    // A file that cannot be written is an error, never a silent success.
    dialogs.answerFiles(QStringList{dir.filePath(QStringLiteral("no/such/folder/out.pdf"))});
    // The export's target folder is missing, so saving fails and the preview reports it in a
    // message box.
    action("actionPreviewExportPdf")->trigger();
    // Exactly one message is recorded, which also confirms that the cancelled HTML export added
    // none.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral("Velora Error"));
    EXPECT_EQ(dialogs.messages()[0].icon, vl::MessageIcon::Critical);
    // Every queued answer, including the cancelled one, was used by an action.
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST(ReportOutput, ScriptedSeamRecordsPreviewedReports)
{
    vl::ScriptedDialogs dialogs;
    vl::ScopedDialogs scope(dialogs);
    std::vector<ReportDocument> kept;
    // With onPreviewReport set, previewing a laid-out document hands it to this callback and opens
    // no window.
    dialogs.onPreviewReport = [&](const ReportDocument& doc) { kept.push_back(doc); };
    vl::dialogs().previewReport(keyValueDocument(2));
    EXPECT_EQ(dialogs.previewedReports(), 1);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // The seam records each dialog it shows along with its kind.
    EXPECT_EQ(dialogs.shown()[0].kind, vl::ScriptedDialogs::Shown::Kind::Report);
    ASSERT_EQ(kept.size(), 1u);
    // The text in the right header label survives the trip through the seam.
    EXPECT_EQ(kept[0].pages[0].firstItem(QStringLiteral("QRLabelSecondReportTitle"))->text(),
              QStringLiteral("Session 'S1'"));

    Report report(QStringLiteral("Answer File"));
    vl::StandardPageBands bands;
    bands.title = QStringLiteral("Answer File");
    vl::addStandardPageBands(report, bands);
    // A report reaches the preview as pages laid out when they are asked for.
    dialogs.onPreviewReportPages = [&](vl::ReportPages& pages) {
        // wholeDocument reads every page from the pages object into one document, so it can be
        // kept after the callback returns.
        kept.push_back(vltest::wholeDocument(pages));
    };
    // A report that has not been laid out goes to onPreviewReportPages rather than
    // onPreviewReport, yet it is counted as a previewed report in the same way.
    vl::previewReport(report);
    EXPECT_EQ(dialogs.previewedReports(), 2);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].title, QStringLiteral("Answer File"));
    // With only the standard bands and no detail band, the layout has a single page.
    EXPECT_EQ(kept[1].pageCount(), 1);
}

} // namespace
