// Redistribution: the Velresp program and the interface files copied into one folder.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "responses/model/VL_redistfiles.h"
#include "tests/support/testsupport.h"

using vltest::readFile;
using vltest::writeFile;

namespace {

// Checks RedistributeFiles, which copies the program from a server folder and a list of interface
// files into one output folder and reports a TRedistResult holding a status and a name. It also
// checks the helpers CopyRedistFile and RedistNameClash. Each test gets a fresh temporary folder:
// SetUp writes a small shell script as the program with its run bits set and makes an empty output
// folder. page writes an interface file anywhere below the temporary folder, and outputEntries
// lists the output folder, hidden entries included, sorted by name. The tests cover a normal copy
// and a second copy, an empty list, copying onto the source folder directly and through a symbolic
// link, duplicate names, missing files and a copy that fails part-way.
class Redistribution : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    QString server;
    QString output;

    void SetUp() override
    {
        server = tmp.filePath("server");
        output = tmp.filePath("output");
        // Only the output folder is made here; the server folder comes into being when writeFile
        // writes the program into it, as page also relies on for nested paths such as
        // pages/a.html.
        QDir().mkpath(output);
        ASSERT_TRUE(writeFile(server + "/velresp", "#!/bin/sh\necho velresp\n"));
        // The execute bits let the first test check that the copy keeps them while an interface
        // file stays non-executable.
        QFile::setPermissions(server + "/velresp", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                       QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                       QFileDevice::ExeOther);
    }

    QString page(const QString& relative, const QByteArray& bytes = "<html></html>")
    {
        const QString path = tmp.filePath(relative);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; a failed write marks the test failed but still returns the path.
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    QStringList outputEntries() const
    {
        // Hidden and system entries are listed so that a leftover temporary file would show up.
        // QDir::Name compares case-sensitively, which puts B.htm ahead of a.html.
        return QDir(output).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
};

TEST_F(Redistribution, CopiesTheProgramWithItsRunBitAndTheInterfaceFiles)
{
    const QString a = page("pages/a.html", "<p>a</p>");
    const QString b = page("other/B.htm", "<p>b</p>");
    // The two pages come from different folders; only their file names reach the output folder,
    // with their case unchanged.
    const TRedistResult result = RedistributeFiles(server, {a, b}, output);
    EXPECT_EQ(result.status, TRedistResult::Status::Copied);
    // Exactly three entries, so nothing else, such as a temporary file, is left beside the copies.
    EXPECT_EQ(outputEntries(), (QStringList{"B.htm", "a.html", "velresp"}));
    EXPECT_EQ(readFile(output + "/velresp"), "#!/bin/sh\necho velresp\n");
    // The run bits set in SetUp must survive the copy.
    EXPECT_TRUE(QFileInfo(output + "/velresp").isExecutable());
    EXPECT_FALSE(QFileInfo(output + "/a.html").isExecutable());
    EXPECT_EQ(readFile(output + "/B.htm"), "<p>b</p>");

    // A second run replaces the earlier copies without a question.
    page("pages/a.html", "<p>new</p>");
    // The a.html already in the output is no reason to refuse: the status is still Copied and the
    // new bytes replace the old ones.
    EXPECT_EQ(RedistributeFiles(server, {a}, output).status, TRedistResult::Status::Copied);
    EXPECT_EQ(readFile(output + "/a.html"), "<p>new</p>");
}

TEST_F(Redistribution, AnEmptyListCopiesOnlyTheProgram)
{
    // An empty list is a valid request: the program alone is written.
    EXPECT_EQ(RedistributeFiles(server, {}, output).status, TRedistResult::Status::Copied);
    EXPECT_EQ(outputEntries(), QStringList{"velresp"});
}

TEST_F(Redistribution, CopyingOntoItselfKeepsTheSource)
{
    // The output folder is the server's own folder, also reached through a link, and an interface
    // file already lies in it.
    const QString inside = page("server/form.html", "<form></form>");
    // QFile::link makes a symbolic link, so the second pass reaches the server folder under a path
    // that differs as a string.
    ASSERT_TRUE(QFile::link(server, tmp.filePath("link")));
    // In both passes every source is copied onto itself. The checks after each pass require the
    // program and the page to keep their bytes, so the copy must see that source and target are
    // one file.
    for (const QString& folder : {server, tmp.filePath("link")}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(RedistributeFiles(server, {inside}, folder).status, TRedistResult::Status::Copied);
        EXPECT_EQ(readFile(server + "/velresp"), "#!/bin/sh\necho velresp\n");
        EXPECT_EQ(readFile(inside), "<form></form>");
        // Only the two original files may be in the server folder afterwards; the link itself lies
        // outside it, in the temporary folder.
        EXPECT_EQ(QDir(server).entryList(QDir::Files | QDir::Hidden), (QStringList{"form.html", "velresp"}));
    }
    // CopyRedistFile on its own also succeeds for a target that is the source reached through the
    // link.
    EXPECT_TRUE(CopyRedistFile(inside, tmp.filePath("link/form.html")));
    EXPECT_EQ(readFile(inside), "<form></form>");
}

TEST_F(Redistribution, TwoListedFilesOfOneNameAreRefusedBeforeAnythingIsCopied)
{
    const QString first = page("one/form.html");
    const QString second = page("two/form.html");
    // Both pages are named form.html, so the request is refused, and result.name carries the
    // clashing file name rather than a path.
    const TRedistResult result = RedistributeFiles(server, {first, second}, output);
    EXPECT_EQ(result.status, TRedistResult::Status::SameName);
    EXPECT_EQ(result.name, "form.html");
    // The refusal comes before any copy, so not even the program reaches the output folder.
    EXPECT_TRUE(outputEntries().isEmpty());

    // Names compare by their exact case; the program's own name is taken.
    EXPECT_TRUE(RedistNameClash({first}, page("two/Form.html")).isEmpty());
    EXPECT_EQ(RedistNameClash({first}, second), "form.html");
    // The same path listed again is not a clash; only distinct files sharing a name count.
    EXPECT_TRUE(RedistNameClash({first}, first).isEmpty());
    // Even with an empty list the program's own name is taken, so a listed file of that name
    // clashes.
    EXPECT_EQ(RedistNameClash({}, page("three/velresp")), "velresp");
}

TEST_F(Redistribution, MissingFilesNameWhatIsMissing)
{
    const QString a = page("pages/a.html");
    // The server folder does not exist, so the program is missing; result.name is the bare program
    // file name, with an .exe ending, not a path.
    TRedistResult result = RedistributeFiles(tmp.filePath("nowhere"), {a}, output);
    EXPECT_EQ(result.status, TRedistResult::Status::NotFound);
    EXPECT_EQ(result.name, "velresp.exe");
    // The program is checked first, so nothing is copied when it is missing.
    EXPECT_TRUE(outputEntries().isEmpty());

    const QString gone = tmp.filePath("pages/gone.html");
    const QString b = page("pages/b.html");
    // The missing page lies between two present ones; this time result.name is its full path,
    // unlike the bare name given for the program.
    result = RedistributeFiles(server, {a, gone, b}, output);
    EXPECT_EQ(result.status, TRedistResult::Status::NotFound);
    EXPECT_EQ(result.name, gone);
    // What came before stays; what comes after is not copied.
    EXPECT_EQ(outputEntries(), (QStringList{"a.html", "velresp"}));
}

TEST_F(Redistribution, AFailingCopyStopsAndLeavesTheTargetAndNoTemporaryFile)
{
    const QString a = page("pages/a.html");
    const QString b = page("pages/b.html");
    const QString c = page("pages/c.html");
    // A folder that holds something stands where b.html would go.
    ASSERT_TRUE(writeFile(output + "/b.html/keep", "kept"));
    // b.html cannot replace a folder that holds a file, so the run stops with TransferError:
    // a.html is already copied and c.html is never tried.
    const TRedistResult result = RedistributeFiles(server, {a, b, c}, output);
    EXPECT_EQ(result.status, TRedistResult::Status::TransferError);
    // No temporary file is left beside the target.
    EXPECT_EQ(outputEntries(), (QStringList{"a.html", "b.html", "velresp"}));
    EXPECT_EQ(readFile(output + "/b.html/keep"), "kept");
    // When the target's folder does not exist, CopyRedistFile returns false rather than making the
    // folder.
    EXPECT_FALSE(CopyRedistFile(a, tmp.filePath("no-folder/a.html")));
}

} // namespace
