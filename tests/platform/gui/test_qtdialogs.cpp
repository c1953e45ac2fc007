#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <QVBoxLayout>

#include "platform/gui/modal.h"
#include "platform/gui/qtdialogs.h"
#include "platform/gui/reportpreview.h"
#include "platform/report/reportdocument.h"
#include "tests/support/dialogscript.h"
#include "tests/support/testsupport.h"

TEST(QtDialogsFont, SpecToFontAndBackKeepsEveryAttribute)
{
    vl::FontSpec tahoma;
    tahoma.family = QStringLiteral("Tahoma");
    tahoma.pointSize = 10;
    tahoma.color = 0xff000080; // navy
    vl::FontSpec styled;
    styled.family = QStringLiteral("DejaVu Serif");
    styled.pointSize = 14;
    styled.bold = true;
    styled.italic = true;
    styled.underline = true;
    styled.strikeOut = true;
    styled.color = 0xffff0000;
    for (const vl::FontSpec& fontSpec : {tahoma, styled}) {
        SCOPED_TRACE(fontSpec.family.toStdString());
        const QFont font = vl::fontFromSpec(fontSpec);
        EXPECT_EQ(font.family(), fontSpec.family);
        EXPECT_EQ(font.pointSize(), fontSpec.pointSize);
        EXPECT_EQ(font.bold(), fontSpec.bold);
        EXPECT_EQ(font.italic(), fontSpec.italic);
        EXPECT_EQ(font.underline(), fontSpec.underline);
        EXPECT_EQ(font.strikeOut(), fontSpec.strikeOut);
        EXPECT_EQ(vl::specFromFont(font, vl::colorFromSpec(fontSpec)), fontSpec);
    }
}

TEST(QtDialogsFont, PixelSizedFontStillGivesAPointSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    const vl::FontSpec fontSpec = vl::specFromFont(font, QColor(Qt::black));
    EXPECT_GT(fontSpec.pointSize, 0);
    EXPECT_EQ(fontSpec.color, 0xff000000u);
}

TEST(QtDialogsUrl, PathsBecomeLocalFilesAndUrlsStayUrls)
{
    vltest::TempDir dir;
    const QString odd = dir.filePath(QStringLiteral("report:2010.html"));
    ASSERT_TRUE(vltest::writeFile(odd, "x"));

    struct Case
    {
        QString input;
        bool local;
    };
    const Case cases[] = {
        {QStringLiteral("/usr/share/velora/help/index.html"), true},
        {QStringLiteral("help/index.html"), true},
        {QStringLiteral("C:/velora/out.csv"), true}, // one letter before ':' is no scheme
        {odd, true},                                 // an existing file wins over a look-alike scheme
        {QStringLiteral("http://localhost:8080/x"), false},
        {QStringLiteral("mailto:owner@example.org"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const QUrl url = vl::urlForPathOrUrl(c.input);
        EXPECT_EQ(url.isLocalFile(), c.local);
        if (c.local) {
            EXPECT_TRUE(QDir::isAbsolutePath(url.toLocalFile()));
        }
    }
    EXPECT_EQ(vl::urlForPathOrUrl(odd).toLocalFile(), odd);
}

namespace {

// Stand-ins for the desktop's opener: shell scripts that write the arguments they were given to
// a file (whole once it is there), then do what their body says.
class OpenerStandIns
{
public:
    // The path of a new stand-in opener; `body` runs after it wrote down its arguments.
    QString make(const QString& name, const QByteArray& body)
    {
        const QString path = m_dir.filePath(name);
        const QByteArray seenFile = seen().toUtf8();
        EXPECT_TRUE(vltest::writeFile(path, "#!/bin/sh\nprintf '%s' \"$*\" > '" + seenFile + ".part'\nmv '" +
                                                seenFile + ".part' '" + seenFile + "'\n" + body));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString seen() const { return m_dir.filePath(QStringLiteral("seen")); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    vltest::TempDir m_dir;
};

} // namespace

// The desktop's opener found no program for a CSV file, and the output vanished without a word:
// Qt's own opening counts an opener that started as a document opened.
TEST(QtDialogsUrl, AnOpenerThatFindsNoProgramIsAFailedHandOver)
{
    OpenerStandIns openers;
    const QString document = openers.filePath(QStringLiteral("out put.csv"));
    ASSERT_TRUE(vltest::writeFile(document, "a;b"));

    struct Case
    {
        QString opener;
        int failures;
        bool knownAtOnce; // may be: an opener that is not there fails as it starts
    };
    const Case cases[] = {
        {openers.make(QStringLiteral("none"), "exit 3\n"), 1, false},
        {openers.make(QStringLiteral("handed"), "exit 0\n"), 0, false},
        {openers.make(QStringLiteral("crashes"), "kill -SEGV $$\n"), 1, false},
        {openers.filePath(QStringLiteral("missing")), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener.toStdString());
        QFile::remove(openers.seen());
        int failures = 0;
        const bool handedOver = vl::OpenWithDocumentOpener(c.opener, document, [&] { ++failures; });
        EXPECT_TRUE(handedOver || c.knownAtOnce);
        EXPECT_EQ(failures, handedOver ? 0 : 1);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return failures == c.failures && (failures > 0 || QFile::exists(openers.seen())); }, 5000));
        QTest::qWait(100); // a wrong or second verdict would have come by now
        EXPECT_EQ(failures, c.failures);
        if (QFile::exists(openers.seen())) {
            EXPECT_EQ(vltest::readFile(openers.seen()), document.toUtf8()); // one argument, blanks and all
        }
    }

    // Nothing to hand over is said at once, and no opener runs.
    QFile::remove(openers.seen());
    int failures = 0;
    EXPECT_FALSE(vl::OpenWithDocumentOpener(openers.make(QStringLiteral("unused"), "exit 0\n"),
                                            openers.filePath(QStringLiteral("gone.csv")),
                                            [&] { ++failures; }));
    EXPECT_EQ(failures, 1);
    QTest::qWait(50);
    EXPECT_FALSE(QFile::exists(openers.seen()));
}

// Every hand-over waited up to 1.5 s on the window thread for the opener's verdict, so where the
// opener runs the viewer itself each opened document froze Velora that long.
TEST(QtDialogsUrl, AnOpenerThatTakesLongNoLongerFreezesTheWindow)
{
    OpenerStandIns openers;
    const QString document = openers.filePath(QStringLiteral("report.html"));
    ASSERT_TRUE(vltest::writeFile(document, "<html/>"));

    // A viewer the opener runs itself: an opened document, and the window goes on at once.
    int failures = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(vl::OpenWithDocumentOpener(openers.make(QStringLiteral("viewer"), "exec sleep 2\n"), document,
                                           [&] { ++failures; }));
    EXPECT_LT(clock.elapsed(), 500);
    bool ticked = false;
    QObject tickOwner;
    QTimer::singleShot(20, &tickOwner, [&] { ticked = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }, 500)) << "the event loop runs while the viewer does";
    EXPECT_EQ(failures, 0);

    // A slow opener that finds no program: its verdict comes after the call, not in it.
    EXPECT_TRUE(vl::OpenWithDocumentOpener(openers.make(QStringLiteral("slow"), "sleep 0.3\nexit 3\n"),
                                           document, [&] { ++failures; }));
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, 5000));
}

// Waiting for the verdict without a limit told a viewer's bad end, long after the opener had run
// it with the document open, as a document that could not be opened.
TEST(QtDialogsUrl, AViewersBadEndLongAfterTheOpenIsNoFailureToOpen)
{
    OpenerStandIns openers;
    const QString document = openers.filePath(QStringLiteral("report.html"));
    ASSERT_TRUE(vltest::writeFile(document, "<html/>"));
    int failures = 0;
    bool ended = false;
    const QString viewer = openers.make(QStringLiteral("viewer"), "sleep 0.6\ntouch \"$1.ended\"\nexit 3\n");
    EXPECT_TRUE(vl::OpenWithDocumentOpener(
        viewer, document, [&] { ++failures; }, 200));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            ended = QFileInfo::exists(document + QStringLiteral(".ended"));
            return ended;
        },
        5000));
    QTest::qWait(200); // its end reaches the event loop
    EXPECT_EQ(failures, 0);
}

// An address reached the opener decoded: "http://example.org/a%20b" became ".../a b", another
// address than the one asked for.
TEST(QtDialogsUrl, AddressesReachTheOpenerEncoded)
{
    OpenerStandIns openers;
    const QString opener = openers.make(QStringLiteral("opener"), "exit 0\n");
    const QString document = openers.filePath(QStringLiteral("a%20b c.html"));
    ASSERT_TRUE(vltest::writeFile(document, "<html/>"));
    const QString addresses[] = {
        QStringLiteral("http://example.org/a%20b"),
        QStringLiteral("http://example.org/search?q=a%26b%20c#part%201"),
        QStringLiteral("mailto:owner@example.org?subject=Velora%20output"),
        document, // a local file goes as its path, written as it is
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        QFile::remove(openers.seen());
        int failures = 0;
        EXPECT_TRUE(vl::OpenWithDocumentOpener(opener, address, [&] { ++failures; }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(openers.seen()); }, 5000));
        EXPECT_EQ(vltest::readFile(openers.seen()).toStdString(), address.toStdString());
        EXPECT_EQ(failures, 0);
    }
}

TEST(QtDialogsInput, InputPromptIsWideEnoughForItsTitleAndPrompt)
{
    vl::QtDialogs dialogs;
    const QString caption = QStringLiteral("Please enter the name of the new Question File");
    int width = 0;
    int titleWidth = 0;
    const vl::ScopedModalRunner runner([&](QDialog& dialog) {
        dialog.show();
        width = dialog.width();
        titleWidth = QFontMetrics(dialog.font()).horizontalAdvance(dialog.windowTitle());
        static_cast<QInputDialog&>(dialog).setTextValue(QStringLiteral("answered"));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(dialogs.inputText(caption, QStringLiteral("Name:"), QString()), QStringLiteral("answered"));
    EXPECT_GT(width, titleWidth + 100);
}

TEST(QtDialogsMessages, InformationErrorAndQuestionBoxesShowTheirWholeCaption)
{
    vl::QtDialogs dialogs;
    struct Case
    {
        QString caption;
        QString text;
        vl::MessageIcon icon;
        int buttons;
    };
    const Case cases[] = {
        {QStringLiteral("Velora Information"), QStringLiteral("Done."), vl::MessageIcon::Information, vl::Ok},
        {QStringLiteral("Velora Error"), QStringLiteral("No!"), vl::MessageIcon::Critical, vl::Ok},
        {QStringLiteral("Delete the Questionnaire and all of its Sessions"), QStringLiteral("Sure?"),
         vl::MessageIcon::Question, vl::Yes | vl::No | vl::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        int width = 0;
        int needed = -1;
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
                    width = box->width();
                    needed = vltest::widthTitleNeeds(*box);
                    box->done(QMessageBox::Ok);
                }
        });
        vl::MessageRequest request;
        request.caption = c.caption;
        request.text = c.text;
        request.icon = c.icon;
        request.buttons = c.buttons;
        dialogs.message(request);
        EXPECT_GE(width, needed);
    }
}

// Dialogs of each way of sizing: by a layout that fixes the size, by hand, fixed by hand, and by
// a layout that only sets the least size; each shown with a long title and then with a longer one.
TEST(FitToTitle, EveryKindOfDialogIsShownAsWideAsItsTitle)
{
    const auto withLabel = [](QDialog& dialog, QLayout::SizeConstraint constraint) {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("Short"), &dialog));
        layout->setSizeConstraint(constraint);
    };
    QDialog fixedByLayout;
    withLabel(fixedByLayout, QLayout::SetFixedSize);
    QDialog byHand;
    byHand.resize(200, 120);
    QDialog fixedByHand;
    fixedByHand.setFixedSize(200, 120);
    QDialog byLayout;
    withLabel(byLayout, QLayout::SetDefaultConstraint);
    int width = 0;
    int needed = -1;
    const vl::ScopedModalRunner runner([&](QDialog& dialog) {
        dialog.show();
        width = dialog.width();
        needed = vltest::widthTitleNeeds(dialog);
        dialog.hide();
        return int(QDialog::Rejected);
    });
    for (QDialog* dialog : {&fixedByLayout, &byHand, &fixedByHand, &byLayout})
        for (const QString& title :
             {QStringLiteral("Read Responses into Session 'S1' of Questionnaire 'Shop'"),
              QStringLiteral("Read Responses into Session 'Market-Square-Saturday' of "
                             "Questionnaire 'Shop'")}) {
            SCOPED_TRACE(title.toStdString());
            dialog->setWindowTitle(title);
            vl::showModal(*dialog);
            EXPECT_GE(width, needed);
        }
}

TEST(FitToScreen, WindowIsShrunkAndMovedIntoTheAvailableArea)
{
    const QRect screen(0, 0, 1366, 728);
    struct Case
    {
        QRect window;
        QRect fitted;
    };
    for (const Case& c :
         {Case{{40, 40, 900, 720}, {40, 8, 900, 720}}, Case{{100, 100, 400, 300}, {100, 100, 400, 300}},
          Case{{-50, 700, 2000, 900}, {0, 0, 1366, 728}}, Case{{1200, 0, 300, 200}, {1066, 0, 300, 200}}})
        EXPECT_EQ(vl::fittedRect(c.window, screen), c.fitted);
}

TEST(FitToScreen, PrintPreviewFitsTheScreen)
{
    vl::ReportDocument document;
    QSize shown;
    const vl::ScopedModalRunner runner([&](QDialog& dialog) {
        shown = dialog.frameGeometry().size();
        return int(QDialog::Rejected);
    });
    vl::showReportPreview(document);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(shown.width(), available.width());
    EXPECT_LE(shown.height(), available.height());
}

TEST(QtDialogsFiles, FilterEntryNamesItsOneExtension)
{
    EXPECT_EQ(vl::singleFilterSuffix(QStringLiteral("SVG Pictures (*.svg)")), QStringLiteral("svg"));
    EXPECT_EQ(vl::singleFilterSuffix(QStringLiteral("*.bmp")), QStringLiteral("bmp"));
    EXPECT_EQ(vl::singleFilterSuffix(QStringLiteral("Questionnaires (*.VL *.vl)")), QString());
    EXPECT_EQ(vl::singleFilterSuffix(QStringLiteral("All Files (*)")), QString());
    EXPECT_EQ(vl::singleFilterSuffix(QStringLiteral("All Files (*.*)")), QString());
    EXPECT_EQ(vl::singleFilterSuffix(QStringLiteral("Archives (*.tar.gz)")), QString());
}

// The save dialog kept the first type's extension whatever type was chosen: a name typed without
// one under "SVG Pictures" came back as a ".bmp" file, and the caller could not tell the type.
// The dialog runs as a user works it: choose the type in its list, type the name, accept.
TEST(QtDialogsFiles, SaveDialogAddsTheFirstTypesExtensionWhateverTypeIsChosen)
{
    vltest::TempDir dir;
    vl::QtDialogs seam;
    struct Case
    {
        int type;
        QString typed;
        QString expected;
    };
    const QString types = QStringLiteral("Bitmaps (*.bmp);;SVG Pictures (*.svg);;All Files (*)");
    const Case cases[] = {
        {1, QStringLiteral("chart"), QStringLiteral("chart.svg")},
        {0, QStringLiteral("chart"), QStringLiteral("chart.bmp")},
        {2, QStringLiteral("chart"), QStringLiteral("chart.bmp")}, // no single extension: the default
        {1, QStringLiteral("named.png"), QStringLiteral("named.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        bool driven = false;
        vl::ScopedModalRunner runner([&](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files)
                return int(QDialog::Rejected);
            files->show();
            auto* typeList = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* nameEdit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!typeList || !nameEdit)
                return int(QDialog::Rejected);
            driven = true;
            typeList->setCurrentIndex(c.type);
            Q_EMIT typeList->activated(c.type);
            Q_EMIT typeList->textActivated(typeList->itemText(c.type));
            nameEdit->setText(c.typed);
            dialog.accept(); // the file dialog's own accept, as its Save button runs it
            return files->result();
        });
        vl::FileDialogRequest request;
        request.mode = vl::FileDialogRequest::Mode::Save;
        request.caption = QStringLiteral("Save");
        request.folder = dir.path();
        request.filter = types;
        request.defaultSuffix = QStringLiteral("bmp");
        QString chosenType;
        request.selectedFilter = &chosenType;
        const std::optional<QStringList> chosen = seam.chooseFiles(request);
        ASSERT_TRUE(driven) << "the dialog has no type list or name field to work";
        ASSERT_TRUE(chosen.has_value());
        ASSERT_EQ(chosen->size(), 1);
        EXPECT_EQ(QFileInfo(chosen->first()).fileName().toStdString(), c.expected.toStdString());
        EXPECT_EQ(chosenType.toStdString(), types.split(QStringLiteral(";;")).at(c.type).toStdString());
    }
}

// The folder chooser as a user works it: a folder typed in that does not exist yet comes back only
// where it may be named anew, and a chooser for existing folders offers no New Folder.
TEST(QtDialogsFolders, ATypedNewFolderComesBackOnlyWhereItMayBeNamed)
{
    vltest::TempDir dir;
    QDir().mkpath(dir.filePath("there"));
    vl::QtDialogs seam;
    struct Case
    {
        vl::FolderChoice choice;
        QString typed;
        bool taken;
        bool newFolderButton;
    };
    const Case cases[] = {
        {vl::FolderChoice::MayName, QStringLiteral("not-yet"), true, true},
        {vl::FolderChoice::MayName, QStringLiteral("there"), true, true},
        {vl::FolderChoice::Existing, QStringLiteral("there"), true, false},
        {vl::FolderChoice::MayMake, QStringLiteral("there"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " " + std::to_string(int(c.choice)));
        bool driven = false;
        bool newFolderEnabled = false;
        vl::ScopedModalRunner runner([&](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files)
                return int(QDialog::Rejected);
            files->show();
            auto* nameEdit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* newFolder = files->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
            if (!nameEdit || !newFolder)
                return int(QDialog::Rejected);
            driven = true;
            newFolderEnabled = newFolder->isEnabled();
            nameEdit->setText(c.typed);
            dialog.accept(); // the dialog's own accept, as its Choose button runs it
            return files->result();
        });
        const std::optional<QString> chosen =
            seam.chooseFolder(QStringLiteral("Folder"), dir.path(), c.choice);
        ASSERT_TRUE(driven) << "the dialog has no name field or New Folder button to work";
        EXPECT_EQ(newFolderEnabled, c.newFolderButton);
        ASSERT_EQ(chosen.has_value(), c.taken);
        EXPECT_EQ(QDir::cleanPath(*chosen).toStdString(), dir.filePath(c.typed).toStdString());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("not-yet"))); // named, not made
}
