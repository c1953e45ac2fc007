// Reading response files: the line parser, each check of a file, the collection rules, grouping
// numbers, folder order, cutting to the field widths, appending with rollback and marking.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "frame/model/VL_data.h"
#include "platform/system/errors.h"
#include "platform/system/fileident.h"
#include "responses/model/VL_responsereader.h"
#include "tests/support/testsupport.h"

namespace {

// Tests the response reader. parseResponseLine splits one line into kind, number and text.
// TResponseReader reads response files that begin with the identification line from
// vl::fileIdentification, turns identifier and answer lines into TResponseRecord entries with a
// grouping number, and keeps both the files read and per-file spans, so keepFirstFiles can cut a
// partial read back. A bad file throws TResponseFileError naming its path. Later tests cover
// folder order, appending records to the session table with rollback, and renaming files once they
// are read; kId holds the identification text once for building first lines.
const QString kId = vl::fileIdentification();

// A response file's bytes: the identification line, the given lines, each ended by CR LF.
QByteArray responseBytes(const QStringList& lines)
{
    // The identification text stands on both sides of the equals sign, and every line, the first
    // included, ends in CR LF.
    QString text = kId + "=" + kId + "\r\n";
    for (const QString& line : lines)
        text += line + "\r\n";
    // The bytes are UTF-8, which the non-ASCII test reads back unchanged.
    return text.toUtf8();
}

TEST(ResponseLineParser, Cases)
{
    const struct
    {
        const char* line;
        bool valid;
        bool blank;
        TResponseLineKind kind;
        int number;
        const char* text;
    } cases[] = {
        {"ID00001=Q1", true, false, TResponseLineKind::Identifier, 1, "Q1"},
        {"VL00001=Yes", true, false, TResponseLineKind::Answer, 1, "Yes"},
        {"VL00002=", true, true, TResponseLineKind::Answer, 2, ""},
        {"VL12345=a=b&c", true, false, TResponseLineKind::Answer, 12345, "a=b&c"},
        {"IX00003=Q3", true, false, TResponseLineKind::Identifier, 3,
         "Q3"}, // the second character is not read
        {"ID -7xx=Q", true, false, TResponseLineKind::Identifier, -7, "Q"},
        {"ID000001=Q1", true, false, TResponseLineKind::Identifier, 1,
         "=Q1"}, // six digits reach into the value
        {"ID00000=Q1", false, true, TResponseLineKind::None, 0, ""},
        {"IDabcde=Q1", false, true, TResponseLineKind::None, 0, ""},
        {"XD00001=Q1", false, true, TResponseLineKind::None, 0, ""},
        {"id00001=Q1", false, true, TResponseLineKind::None, 0, ""},
        {"X", false, true, TResponseLineKind::None, 0, ""},
        {"", false, true, TResponseLineKind::None, 0, ""},
        {"ID0001=", false, true, TResponseLineKind::None, 0, ""},
        {"ID99999999999=Q", false, true, TResponseLineKind::None, 0, ""},
    };
    for (const auto& c : cases) {
        const TResponseLine parsed = parseResponseLine(QString::fromUtf8(c.line));
        EXPECT_EQ(parsed.valid, c.valid) << c.line;
        EXPECT_EQ(parsed.blank, c.blank) << c.line;
        EXPECT_EQ(parsed.kind, c.kind) << c.line;
        EXPECT_EQ(parsed.number, c.number) << c.line;
        EXPECT_EQ(parsed.text, QString::fromUtf8(c.text)) << c.line;
    }
}

TEST(ResponseLineParser, ValueIsCutTo203CharactersAtACharacterBoundary)
{
    // One emoji is a surrogate pair of two UTF-16 units, so 300 of them make 600 units.
    const QString emoji = QStringLiteral("😀");
    QString value;
    for (int i = 0; i < 300; ++i)
        value += emoji;
    const TResponseLine parsed = parseResponseLine("VL00001=" + value);
    ASSERT_TRUE(parsed.valid);
    // The cut keeps kResponseLineTextWidth whole characters, which is twice that many units here.
    // It never splits a pair, so the text still ends with a complete emoji.
    EXPECT_EQ(parsed.text.size(), 2 * kResponseLineTextWidth);
    EXPECT_TRUE(parsed.text.endsWith(emoji));
}

class ResponseReaderTest : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    // A start level of -1 gives the first file grouping 0 whether or not the level increases,
    // which is why these tests expect 0.
    TResponseReader reader{-1};

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = tmp.filePath(name);
        EXPECT_TRUE(vltest::writeFile(path, bytes));
        return path;
    }
    QString response(const QString& name, const QStringList& lines)
    {
        return file(name, responseBytes(lines));
    }
    // The path named by the failure of a read; empty when it did not fail.
    QString failureOf(const QString& path)
    {
        try {
            reader.readResponseFile(path);
        } catch (const TResponseFileError& error) {
            return error.path();
        }
        return QString();
    }
};

TEST_F(ResponseReaderTest, OneFileWithBlanksIncludedAndExcluded)
{
    const QString path = response(
        "a.vlr", {"ID00001=Q1", "VL00001=Yes", "ID00002=Q2", "VL00002=", "SUBMIT=Submit Questionnaire"});
    reader.readResponseFile(path);
    // An identifier line opens a record and the next answer line fills it. Q2's empty answer is
    // kept as an empty string, and the submit line ends the read without becoming a record.
    EXPECT_EQ(reader.collectedRecords, (std::vector<TResponseRecord>{{0, "Q1", "Yes"}, {0, "Q2", ""}}));
    EXPECT_EQ(reader.filesRead, QStringList{path});

    TResponseReader withoutBlanks(-1);
    // With includeBlanks off, records whose answer is empty are left out.
    withoutBlanks.includeBlanks = false;
    withoutBlanks.readResponseFile(path);
    EXPECT_EQ(withoutBlanks.collectedRecords, (std::vector<TResponseRecord>{{0, "Q1", "Yes"}}));
}

TEST_F(ResponseReaderTest, IdentifierWithoutAnswerAndStrayAnswer)
{
    const QString path = response(
        "a.vlr", {"VL00009=stray", "ID00001=Q1", "ID00002=Q2", "VL00002=No", "ID00003=Q3", "SUBMIT=x"});
    reader.readResponseFile(path);
    EXPECT_EQ(reader.collectedRecords,
              (std::vector<TResponseRecord>{{0, "Q1", ""}, {0, "Q2", "No"}, {0, "Q3", ""}}));

    TResponseReader withoutBlanks(-1);
    withoutBlanks.includeBlanks = false;
    withoutBlanks.readResponseFile(path);
    // Without blanks, the two unanswered identifiers drop out as well.
    EXPECT_EQ(withoutBlanks.collectedRecords, (std::vector<TResponseRecord>{{0, "Q2", "No"}}));
}

TEST_F(ResponseReaderTest, LinesAreTrimmedAndReadingEndsAtTheSubmitLine)
{
    // Each line is trimmed before parsing, so the answer keeps the blanks after its equals sign
    // but loses those at the end. submitted=1 still ends the read although it is lower case and
    // longer, and the lines after it, even the X that would fail the file, are never parsed.
    const QString path = response("a.vlr", {"  ID00001=Q1  ", "\tVL00001=  spaced  ", "submitted=1",
                                            "garbage that is never read", "X"});
    reader.readResponseFile(path);
    EXPECT_EQ(reader.collectedRecords, (std::vector<TResponseRecord>{{0, "Q1", "  spaced"}}));
}

TEST_F(ResponseReaderTest, FirstLineNeedsOnlyTheIdentificationAtItsStart)
{
    // The first line is the identification followed directly by other text with no equals sign; it
    // is accepted because only its start is compared.
    const QString path = file("a.vlr", (kId + "anything\r\nID00001=Q1\r\nVL00001=x\r\nSUBMIT=\r\n").toUtf8());
    reader.readResponseFile(path);
    EXPECT_EQ(reader.collectedRecords.size(), 1u);
}

TEST_F(ResponseReaderTest, EachInvalidFileFailsNamingItsPath)
{
    QString wrongId = kId;
    // The fourth character is switched between A and B, so it differs from kId whatever it was.
    wrongId[3] = wrongId[3] == 'A' ? 'B' : 'A';
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty.vlr", QByteArray()},
        {"bad-first-line.vlr", QByteArray("Hello=World\r\nID00001=Q1\r\nVL00001=x\r\nSUBMIT=x\r\n")},
        {"short-first-line.vlr", kId.left(10).toUtf8() + "\r\nSUBMIT=x\r\n"},
        {"wrong-identification.vlr", (wrongId + "=" + wrongId + "\r\nSUBMIT=x\r\n").toUtf8()},
        {"blank-first-line.vlr", QByteArray("\r\n") + responseBytes({"SUBMIT=x"})},
        {"number-zero.vlr", responseBytes({"ID00000=Q1", "VL00001=Yes", "SUBMIT=x"})},
        {"short-line.vlr", responseBytes({"ID00001=Q1", "X", "SUBMIT=x"})},
        {"empty-line.vlr", responseBytes({"ID00001=Q1", "", "VL00001=Yes", "SUBMIT=x"})},
    };
    // Every case must throw with its own path: empty file, wrong first line, one too short, a
    // wrong identification, a blank first line, record number zero, a line too short to parse, and
    // an empty line in the body.
    for (const auto& c : cases) {
        const QString path = file(c.name, c.bytes);
        EXPECT_EQ(failureOf(path), path) << c.name;
        // The user message is the path followed by a fixed sentence.
        EXPECT_EQ(invalidResponseFileMessage(path), path + " is not a valid Velora Interface File!");
    }
    // A failed file adds neither records nor itself to filesRead, even when lines before the fault
    // were good.
    EXPECT_TRUE(reader.collectedRecords.empty());
    EXPECT_TRUE(reader.filesRead.isEmpty());

    const QString missing = tmp.filePath("missing.vlr");
    // A missing file and a folder with the response ending both fail the same way, naming the
    // path.
    EXPECT_EQ(failureOf(missing), missing);
    const QString folder = tmp.filePath("folder.vlr");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(failureOf(folder), folder);
}

// A file ends at its submit line or at its last line: one without a submit line, one whose answer
// lines come before any identifier, and one of the identification line alone are all valid.
TEST_F(ResponseReaderTest, FileWithoutASubmitLineWasRefused)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        std::vector<TResponseRecord> withBlanks;
        std::vector<TResponseRecord> withoutBlanks;
    } cases[] = {
        {"no-submit.vlr",
         responseBytes({"ID00001=Q1", "VL00001=Yes", "ID00002=Q2"}),
         {{0, "Q1", "Yes"}, {0, "Q2", ""}},
         {{0, "Q1", "Yes"}}},
        {"answers-first.vlr",
         responseBytes({"VL00001=stray", "VL00002=", "ID00003=Q3", "VL00003=No"}),
         {{0, "Q3", "No"}},
         {{0, "Q3", "No"}}},
        {"answers-only.vlr", responseBytes({"VL00001=stray", "VL00002=again"}), {}, {}},
        {"identification-only.vlr", responseBytes({}), {}, {}},
        {"identification-only-no-break.vlr", kId.toUtf8() + "=" + kId.toUtf8(), {}, {}},
    };
    // Each file is read twice, with and without blanks, each time by a fresh reader, so no records
    // carry over between passes.
    for (const auto& c : cases) {
        const QString path = file(c.name, c.bytes);
        for (const bool blanks : {true, false}) {
            TResponseReader r(-1);
            r.includeBlanks = blanks;
            r.readResponseFile(path);
            EXPECT_EQ(r.collectedRecords, blanks ? c.withBlanks : c.withoutBlanks) << c.name << blanks;
            EXPECT_EQ(r.filesRead, QStringList{path}) << c.name;
        }
    }
    // A wrong identification line still fails the file, with a submit line or without one.
    QString wrongId = kId;
    // This time the first character is switched between A and B.
    wrongId[0] = wrongId[0] == 'A' ? 'B' : 'A';
    const QString wrong = file("wrong.vlr", (wrongId + "=" + wrongId + "\r\n").toUtf8());
    EXPECT_EQ(failureOf(wrong), wrong);
    // A line the parser refuses fails the file also where no submit line follows.
    const QString bad = file("bad.vlr", responseBytes({"ID00001=Q1", "X"}));
    EXPECT_EQ(failureOf(bad), bad);
}

TEST_F(ResponseReaderTest, ValuesLongerThanTheirFieldsAreCutAtACharacterBoundary)
{
    // Going by the expected results, the identifier field holds 20 characters, so 25 are cut to
    // 20.
    const QString longId = QString(25, 'I');
    QString longAnswer = QString(199, 'a') + QStringLiteral("😀tail");
    const QString path = response("a.vlr", {"ID00001=" + longId, "VL00001=" + longAnswer, "SUBMIT=x"});
    reader.readResponseFile(path);
    ASSERT_EQ(reader.collectedRecords.size(), 1u);
    EXPECT_EQ(reader.collectedRecords[0].QuestionIndicator, QString(20, 'I'));
    // 199 letters plus the emoji make 200 characters but 201 UTF-16 units. The cut counts
    // characters, so the emoji stays whole and only "tail" is dropped.
    EXPECT_EQ(reader.collectedRecords[0].Answer, QString(199, 'a') + QStringLiteral("😀"));
}

TEST_F(ResponseReaderTest, GroupingNumbersPerFile)
{
    QStringList files;
    for (const char* name : {"1.vlr", "2.vlr", "3.vlr"})
        files << response(name, {"ID00001=Q1", "VL00001=a", "SUBMIT=x"});
    // Reads all three one-record files with a given start level and increase flag, then returns
    // each record's grouping; the reader's groupingLevel must end at the last file's number.
    const auto groupings = [&](qint64 start, bool increase) {
        TResponseReader r(start);
        r.increaseGroupingLevel = increase;
        for (const QString& f : files)
            r.readResponseFile(f);
        std::vector<qint64> result;
        for (const TResponseRecord& record : r.collectedRecords)
            result.push_back(record.Grouping);
        EXPECT_EQ(r.groupingLevel, result.back());
        return result;
    };
    // With the increase on, each file takes the next number above the start, so 4 gives 5, 6 and
    // 7.
    EXPECT_EQ(groupings(4, true), (std::vector<qint64>{5, 6, 7}));
    // With the increase off, every file keeps the start number.
    EXPECT_EQ(groupings(4, false), (std::vector<qint64>{4, 4, 4}));
    // A start of -1 is raised to 0 in both modes; only with the increase do later files count up
    // from there.
    EXPECT_EQ(groupings(-1, false), (std::vector<qint64>{0, 0, 0}));
    EXPECT_EQ(groupings(-1, true), (std::vector<qint64>{0, 1, 2}));
}

// A read stopped part-way stands as if the files after the stop had never been read: the files
// before it keep all their records, and the grouping number is that of the last file kept.
TEST_F(ResponseReaderTest, AReadStoppedPartWayKeepsItsFirstFilesWhole)
{
    const QString one = response("1.vlr", {"ID00001=Q1", "VL00001=a", "ID00002=Q2", "VL00002=b"});
    const QString empty = response("2.vlr", {});
    const QString three = response("3.vlr", {"ID00001=Q1", "VL00001=c"});
    reader.groupingLevel = 4;
    // clear resets what was read. As the later checks show, it also takes groupingLevel 4 as the
    // start that keepFirstFiles(0) returns to.
    reader.clear();
    for (const QString& path : {one, empty, three})
        reader.readResponseFile(path);
    // Each span pairs the record count so far with that file's grouping: 2 records at 5, the empty
    // file adds none but still takes 6, then 3 at 7.
    EXPECT_EQ(reader.fileSpans, (std::vector<TResponseFileSpan>{{2, 5}, {2, 6}, {3, 7}}));

    // The reader is copied before being cut back, so the original stays whole for the comparison
    // below.
    TResponseReader stopped = reader;
    stopped.keepFirstFiles(2);
    EXPECT_EQ(stopped.filesRead, (QStringList{one, empty}));
    EXPECT_EQ(stopped.collectedRecords, (std::vector<TResponseRecord>{{5, "Q1", "a"}, {5, "Q2", "b"}}));
    // Keeping two files keeps their two records and the level of the empty second file, 6.
    EXPECT_EQ(stopped.groupingLevel, 6);

    stopped.keepFirstFiles(0);
    EXPECT_TRUE(stopped.filesRead.isEmpty());
    EXPECT_TRUE(stopped.collectedRecords.empty());
    EXPECT_EQ(stopped.groupingLevel, 4) << "the number the read started from";

    TResponseReader whole = reader;
    // Keeping all three files changes nothing.
    whole.keepFirstFiles(3);
    EXPECT_EQ(whole.collectedRecords, reader.collectedRecords);
    EXPECT_EQ(whole.groupingLevel, 7);
}

TEST_F(ResponseReaderTest, FolderIsReadInNameOrderMatchingAnyCaseAndSkippingFolders)
{
    const QString folder = tmp.filePath("in");
    // A folder named with the response ending must be skipped; the garbage file inside it would
    // fail the read if it were reached.
    ASSERT_TRUE(QDir().mkpath(folder + "/sub.vlr"));
    const auto put = [&](const char* name, const char* answer) {
        EXPECT_TRUE(vltest::writeFile(
            folder + "/" + name,
            responseBytes({"ID00001=Q1", QStringLiteral("VL00001=") + answer, "SUBMIT=x"})));
    };
    put("20240101-120000002.vlr", "second");
    put("20240101-120000001.VLR", "first");
    put("20240101-120000003_1.Vlr", "third");
    put(".hidden.vlr", "hidden");
    put("other.txt", "not read");
    put("done.vlr.DONE", "not read");
    ASSERT_TRUE(vltest::writeFile(folder + "/sub.vlr/inner.vlr", "garbage"));

    // The ending matches in any case, hidden files count, other endings and the .DONE file are
    // left out, and names are sorted so the leading dot puts the hidden file first.
    EXPECT_EQ(responseFilesOfFolder(folder),
              (QStringList{folder + "/.hidden.vlr", folder + "/20240101-120000001.VLR",
                           folder + "/20240101-120000002.vlr", folder + "/20240101-120000003_1.Vlr"}));
    // The folder is read in that same order, so the answers come back in name order, not in the
    // order the files were written.
    reader.readResponseFolder(folder);
    QStringList answers;
    for (const TResponseRecord& record : reader.collectedRecords)
        answers << record.Answer;
    EXPECT_EQ(answers, (QStringList{"hidden", "first", "second", "third"}));
    EXPECT_EQ(reader.filesRead.size(), 4);
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(responseFilesOfFolder(tmp.filePath("missing")).isEmpty());
}

TEST_F(ResponseReaderTest, AFolderWithOneBadFileFailsOnIt)
{
    const QString folder = tmp.filePath("in");
    ASSERT_TRUE(vltest::writeFile(folder + "/a.vlr", responseBytes({"ID00001=Q1", "VL00001=a", "SUBMIT=x"})));
    ASSERT_TRUE(vltest::writeFile(folder + "/b.vlr", responseBytes({"ID00001=Q1", "bad", "SUBMIT=x"})));
    ASSERT_TRUE(vltest::writeFile(folder + "/c.vlr", responseBytes({"ID00001=Q1", "VL00001=c", "SUBMIT=x"})));
    try {
        // a.vlr reads cleanly, then b.vlr fails and the folder read throws its error.
        reader.readResponseFolder(folder);
        FAIL() << "a bad file must fail the folder";
    } catch (const TResponseFileError& error) {
        EXPECT_EQ(error.path(), folder + "/b.vlr");
    }
}

TEST_F(ResponseReaderTest, NonAsciiAnswersArriveUnchanged)
{
    const QString path =
        response("a.vlr", {"ID00001=Straße", "VL00001=Grüße aus Köln – 日本語 \"q\" <b> & x", "SUBMIT=x"});
    reader.readResponseFile(path);
    EXPECT_EQ(reader.collectedRecords,
              (std::vector<TResponseRecord>{{0, "Straße", "Grüße aus Köln – 日本語 \"q\" <b> & x"}}));
}

class ResponseAppendTest : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    TdataMain data;
    // The reference to the data module's session table is bound once per fixture.
    vl::ClientDataSet& table = *data.cdsTableQuestionnaireSession;

    void SetUp() override
    {
        // An in-memory table with change logging off. contents switches to natural order to read
        // every record, then restores QuestionIndicator_asc, the index the helpers under test
        // leave in place.
        table.createDataSet();
        table.setLogChanges(false);
    }
    std::vector<TResponseRecord> contents()
    {
        std::vector<TResponseRecord> records;
        table.setIndexName(QString());
        for (table.first(); !table.eof(); table.next())
            records.push_back({data.cdsTableQuestionnaireSessionGrouping->asInteger(),
                               data.cdsTableQuestionnaireSessionQuestionIndicator->asString(),
                               data.cdsTableQuestionnaireSessionAnswer->asString()});
        table.setIndexName("QuestionIndicator_asc");
        return records;
    }
};

TEST_F(ResponseAppendTest, HighestGroupingLevelOfTheSession)
{
    // An empty table gives -1, the start from which the first file read gets grouping 0.
    EXPECT_EQ(readingStartGroupingLevel(table), -1);
    table.appendRecord({7, "B", "x"});
    table.appendRecord({3, "A", "x"});
    table.appendRecord({7, "A", "x"});
    // The repeated 7 changes nothing; afterwards the index is restored and the cursor is on the
    // first record.
    EXPECT_EQ(readingStartGroupingLevel(table), 7);
    EXPECT_EQ(table.indexName(), "QuestionIndicator_asc");
    EXPECT_EQ(table.recNo(), 1);
}

TEST_F(ResponseAppendTest, AppendsInOrderThroughTheBeforePostEvent)
{
    table.appendRecord({1, "OLD", "kept"});
    int appended = 0;
    // The callback runs once per appended record; a line break in an answer becomes one blank.
    appendResponseRecords(table, {{2, "Q1", "line\r\nbreak"}, {2, "Q2", ""}}, [&] { ++appended; });
    EXPECT_EQ(appended, 2);
    // New records follow the existing one in the order given.
    EXPECT_EQ(contents(),
              (std::vector<TResponseRecord>{{1, "OLD", "kept"}, {2, "Q1", "line break"}, {2, "Q2", ""}}));
}

TEST_F(ResponseAppendTest, AFailedAppendRemovesWhatThisReadAppended)
{
    table.appendRecord({1, "OLD", "kept"});
    const auto original = table.beforePost;
    int posts = 0;
    // Wraps the table's own beforePost so that the third post throws while the first two go
    // through unchanged.
    table.beforePost = [&](vl::ClientDataSet& t) {
        if (++posts == 3)
            throw vl::DatabaseError("disk on fire");
        original(t);
    };
    std::vector<TResponseRecord> records{{2, "Q1", "a"}, {2, "Q2", "b"}, {2, "Q3", "c"}, {2, "Q4", "d"}};
    // Before the exception leaves, the two records this call appended are removed again, while the
    // record that was there before stays.
    EXPECT_THROW(appendResponseRecords(table, records), vl::DatabaseError);
    table.beforePost = original;
    // No insert is left open.
    EXPECT_EQ(table.state(), vl::ClientDataSet::State::Browse);
    EXPECT_EQ(contents(), (std::vector<TResponseRecord>{{1, "OLD", "kept"}}));
}

TEST_F(ResponseAppendTest, AppendedRecordsCanBeTakenBackAsAWhole)
{
    table.appendRecord({1, "ZZ", "kept"});
    // The return value is the number of records appended.
    EXPECT_EQ(appendResponseRecords(table, {{2, "A", "a"}, {2, "B", "b"}, {3, "A", "c"}}), 3);
    EXPECT_EQ(table.indexName(), "QuestionIndicator_asc");
    EXPECT_EQ(data.cdsTableQuestionnaireSessionQuestionIndicator->asString(), "A") << "on the first record";
    // ZZ sorts after A and B in the index yet stays, so removeAppendedRecords takes back the last
    // three records by their order of appending, not by the index.
    removeAppendedRecords(table, 3);
    EXPECT_EQ(contents(), (std::vector<TResponseRecord>{{1, "ZZ", "kept"}}));
    EXPECT_EQ(table.indexName(), "QuestionIndicator_asc");
}

// Every appended answer told the table's data-aware controls, so a grid bound to the answers
// refreshed once for each of them; and so did each record a failed read took back.
TEST_F(ResponseAppendTest, AppendingAReadRefreshedTheBoundControlsOncePerAnswer)
{
    int refreshes = 0;
    int rowChanges = 0;
    // Counts the table's two signals: a layout refresh and a row change.
    QObject::connect(&table, &vl::ClientDataSet::layoutChanged, &table, [&] { ++refreshes; });
    QObject::connect(&table, &vl::ClientDataSet::rowsChanged, &table, [&] { ++rowChanges; });
    std::vector<TResponseRecord> records;
    for (int i = 0; i < 500; ++i)
        records.push_back({i / 5, "Q" + QString::number(i % 5), "answer"});

    EXPECT_EQ(appendResponseRecords(table, records), 500);
    EXPECT_EQ(rowChanges, 0);
    // The whole append raises no row signal and a single layout refresh.
    EXPECT_EQ(refreshes, 1);

    refreshes = 0;
    removeAppendedRecords(table, 500);
    EXPECT_EQ(rowChanges, 0);
    EXPECT_EQ(refreshes, 1);

    refreshes = 0;
    const auto original = table.beforePost;
    int posts = 0;
    table.beforePost = [&](vl::ClientDataSet& t) {
        // The 300th post fails, after 299 records went in.
        if (++posts == 300)
            throw vl::DatabaseError("disk on fire");
        original(t);
    };
    EXPECT_THROW(appendResponseRecords(table, records), vl::DatabaseError);
    table.beforePost = original;
    EXPECT_EQ(rowChanges, 0);
    EXPECT_EQ(refreshes, 1) << "once, also when the append failed";
    // The rollback takes back all 299 records.
    EXPECT_TRUE(contents().empty());
    // The controls are enabled again after the failure.
    EXPECT_FALSE(table.controlsDisabled());
}

TEST_F(ResponseAppendTest, GroupingBeyondTheFieldRangeFailsAndRollsBack)
{
    // The second record's grouping, two to the 31st, is beyond the field's range, so the append
    // throws and the first record, already posted, is removed as well.
    EXPECT_THROW(appendResponseRecords(table, {{5, "Q1", "a"}, {qint64(1) << 31, "Q2", "b"}}),
                 vl::DatabaseError);
    EXPECT_TRUE(contents().empty());
}

TEST(ResponseMarking, RenamesEachFileAndNamesTheOnesItCannot)
{
    vltest::TempDir tmp;
    const QString a = tmp.filePath("a.vlr");
    const QString b = tmp.filePath("b.vlr");
    const QString gone = tmp.filePath("gone.vlr");
    ASSERT_TRUE(vltest::writeFile(a, "A"));
    ASSERT_TRUE(vltest::writeFile(b, "B"));
    ASSERT_TRUE(vltest::writeFile(b + ".DONE", "earlier"));
    // markResponseFilesDone adds .DONE to each name and returns the paths it could not rename, in
    // input order. b is not renamed because b.DONE exists, and gone does not exist at all.
    EXPECT_EQ(markResponseFilesDone({a, b, gone}), (QStringList{b, gone}));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(vltest::readFile(a + ".DONE"), "A");
    // The existing b.DONE is not overwritten.
    EXPECT_EQ(vltest::readFile(b + ".DONE"), "earlier");
    // b stays in place with its contents.
    EXPECT_EQ(vltest::readFile(b), "B");
}

} // namespace
