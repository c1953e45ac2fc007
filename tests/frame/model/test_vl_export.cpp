// Questionnaire export and import: the round trip, the import's checks, unsafe names, answer
// files that already exist, and failures that leave nothing behind.
#include <algorithm>
#include <cstring>
#include <optional>
#include <functional>
#include <map>
#include <QRegularExpression>

#include "platform/dataset/datasetfile.h"
#include "platform/ini/inifile.h"
#include "platform/system/textfile.h"
#include "tests/frame/model/test_vl_export_fixture.h"
#include "tests/support/residentmemory.h"

using vltest::readFile;
using vltest::writeFile;

namespace {

// The sample's export file as written before the export was streamed, "<id>" for the file
// identification string.
const char* const kGoldenExport[] = {
    "<id>",
    "S1",
    "Ann Smith",
    "Zoë",
    "Zürich",
    "Erwachsene",
    "Neugier",
    "2",
    "01/02/2010",
    "03/04/2011",
    "",
    "Beschreibung",
    "—",
    "S2",
    "Ann Smith",
    "Cid",
    "Büro",
    "Staff",
    "Work",
    "3",
    "05/06/2012",
    "01/07/2012",
    "09/08/2012",
    "line one line two",
    "",
    "sss<id>sss",
    "Q1",
    "How old are you?",
    "Age",
    "N",
    "farben-ü.txt",
    "Q2",
    "Where do you live?",
    "Town",
    "C",
    "",
    "Q3",
    "Größe? 😀",
    "Maß",
    "D",
    "farben-ü.txt",
    "Q4",
    "Ça va?",
    "",
    "C",
    "",
    "qqq<id>qqq",
    "Warum wir fragen",
    "",
    "Zweite Zeile – ü",
    "",
    "ccc<id>ccc",
    "Ziel 😀",
    "ggg<id>ggg",
    "Änne",
    "B",
    "Smith",
    "1",
    "1 Main St",
    "1000",
    "Springfield",
    "Utopia",
    "555-1",
    "555-2",
    "555-3",
    "ann@a.example",
    "ann@b.example",
    "ann.example",
    "ooo<id>ooo",
    "Acme",
    "Shelbyville",
    "777-1",
    "777-2",
    "777-3",
    "acme@a.example",
    "acme@b.example",
    "acme.example",
    "hhh<id>hhh",
    "S1",
    "0",
    "Q1",
    "Grün 😀",
    "1",
    "Q2",
    "Bern",
    "0",
    "Q2",
    "Zürich",
    "",
    "Q3",
    "ohne",
    "aaa<id>aaa",
    "aaa<id>aaa",
    "farben-ü.txt",
    "Rot",
    "",
    "Grün 😀",
    "",
    "fff<id>fff",
    "farben-ü.txt",
    "Rot",
    "",
    "Grün 😀",
    "",
    "fff<id>fff",
    "fff<id>fff",
    "<id>",
};

// The twelve session fields in the order the export writes them after each identifier.
// openSessions reads them in the same order, so its rows line up with the file's lines.
const QString kSessionFields[] = {"SessionIndicator", "Questioner",   "Questionnee", "Location",
                                  "Target",           "Motivation",   "Status",      "DateStarted",
                                  "DateStatus",       "DateFinished", "Description", "AdditionalRemarks"};

class ExportImport : public ExportImportFixture
{
protected:
    // Full path of the answer file that Q1 and Q3 share, inside the answer-files folder.
    QString colours;

    // The sample questionnaire, open, with four questions (two share an answer file), two
    // sessions (answers for S1 only), texts and contacts with non-ASCII characters.
    void openSample()
    {
        currentQuestionnaire.Open(create());
        colours = QDir(globalSettings.folderAnswerFiles).filePath("farben-ü.txt");
        // The blank middle line is exported as it stands, but the import drops it: the round trip
        // expects "Rot\r\nGrün 😀\r\n".
        ASSERT_TRUE(writeFile(colours, "Rot\r\n\r\nGrün 😀\r\n"));

        // The first question, Q1, is given the answer file, so Q1 and Q3 both name it.
        vl::ClientDataSet& questions = *data.cdsTableQuestionnaire;
        questions.first();
        questions.edit();
        data.cdsTableQuestionnaireAnswerFile->setAsString(colours);
        questions.post();
        questions.appendRecord({"Q3", "Größe? 😀", "Maß", "D", colours});
        questions.appendRecord({"Q4", "Ça va?", "", "C", ""});

        vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
        {
            // Keeps the sessions' new-record hook from running for these code-made records.
            const TdataMain::QuietNewRecords quiet(data);
            // S2 is added before S1. The export still writes S1 first, so its output is ordered by
            // identifier.
            sessions.appendRecord({"S2", "Ann Smith", "Cid", "Büro", "Staff", "Work", 3, QDate(2012, 6, 5),
                                   QDate(2012, 7, 1), QDate(2012, 8, 9), "line one\r\nline two", ""});
            // S1 has no finish date, which the export writes as an empty line.
            sessions.appendRecord({"S1", "Ann Smith", "Zoë", "Zürich", "Erwachsene", "Neugier", 2,
                                   QDate(2010, 2, 1), QDate(2011, 4, 3), QVariant(), "Beschreibung", "—"});
        }

        // Only S1 gets an answer table, in its own session folder; S2 has no folder.
        const QString s1 = sessions_("S1");
        ASSERT_TRUE(QDir().mkpath(s1));
        vl::ClientDataSet& answers = *data.cdsTableQuestionnaireSession;
        answers.setFileName(s1 + "/session.cds");
        answers.createDataSet();
        answers.appendRecord({1, "Q2", "Bern"});
        answers.appendRecord({0, "Q1", "Grün 😀"});
        answers.appendRecord({0, "Q2", "Zürich"});
        // close writes the three answers to the file. Clearing the file name then leaves the
        // shared table closed and unnamed, the state the export tests check it is left in.
        answers.close();
        answers.setFileName(QString());

        // The blank line in the context is written by the export but not kept by the import.
        window.context = "Warum wir fragen\n\nZweite Zeile – ü\n";
        window.goal = "Ziel 😀";
        window.contacts[0] = "Änne";
    }

    QString sessions_(const QString& id) const { return sessions() + "/" + id; }

    // Writes into the output folder and expects success. Each caller then reads or imports the
    // returned path.
    QString exportTo(const QString& fileName)
    {
        const QString path = tmp.filePath("output/" + fileName);
        EXPECT_EQ(ExportQuestionnaire(currentQuestionnaire, data, path), ExportResult::Exported);
        return path;
    }

    // The open questionnaire's sessions by identifier, as texts of their twelve exported fields.
    QList<QStringList> openSessions()
    {
        QList<QStringList> rows;
        vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
        for (sessions.first(); !sessions.eof(); sessions.next()) {
            QStringList row;
            for (const QString& name : kSessionFields)
                row << sessions.fieldByName(name)->asString();
            rows << row;
        }
        return rows;
    }
};

// Export, discard, and import into another data folder keeps every session, question, answer and
// text. Only the changes the file format makes are expected.
TEST_F(ExportImport, RoundTripMovesEveryFieldToAnotherDataFolder)
{
    openSample();
    const QList<QStringList> sessionsBefore = openSessions();
    const QList<QStringList> answersBefore = tableRows(sessions_("S1") + "/session.cds");
    const QStringList contactsBefore = window.contactTexts();
    // The name up to its first dot, "Moved", becomes the questionnaire's name and the name of its
    // .VL file.
    const QString exported = exportTo("Moved.2010.vle");
    currentQuestionnaire.Discard();

    // Points the settings at a second data folder, so the import cannot reuse anything the sample
    // left behind.
    useDataFolder("other");
    // Import only builds the questionnaire and returns its .VL path; it does not open it.
    const QString path = currentQuestionnaire.Import(exported);
    EXPECT_EQ(path, QDir(globalSettings.folderQuestionnaires).filePath("Moved.VL"));
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    currentQuestionnaire.Open(path);
    const TQuestionnaireData& imported = currentQuestionnaire.GetData();
    EXPECT_EQ(imported.questionnaireName, "Moved");
    EXPECT_EQ(imported.folderCoreFiles, importedCore("Moved"));
    EXPECT_EQ(imported.folderSystemFiles, importedCore("Moved") + "/System");
    EXPECT_EQ(imported.folderSessionsBase, importedCore("Moved") + "/Sessions");
    EXPECT_EQ(imported.contextFile, importedCore("Moved") + "/System/context.vls");

    // Sessions field by field; the line break of a single-line value became a blank.
    QList<QStringList> expectedSessions = sessionsBefore;
    // Row 1 is S2 and field 10 its description: its CR LF became a blank in the export.
    expectedSessions[1][10] = "line one line two";
    EXPECT_EQ(openSessions(), expectedSessions);

    // The questions store the file's full path in the new answer-files folder, not the bare name
    // the export wrote.
    const QString movedColours = QDir(globalSettings.folderAnswerFiles).filePath("farben-ü.txt");
    const QList<QStringList> questions = tableRows(importedCore("Moved") + "/questionnaire.cds");
    const QList<QStringList> expectedQuestions = {
        {"Q1", "How old are you?", "Age", "N", movedColours},
        {"Q2", "Where do you live?", "Town", "C", ""},
        {"Q3", "Größe? 😀", "Maß", "D", movedColours},
        {"Q4", "Ça va?", "", "C", ""},
    };
    EXPECT_EQ(questions, expectedQuestions);
    EXPECT_EQ(readFile(movedColours), QString("Rot\r\nGrün 😀\r\n").toUtf8());

    EXPECT_EQ(tableRows(importedCore("Moved") + "/Sessions/S1/session.cds").size(), answersBefore.size());
    vl::ClientDataSet copy;
    copy.setFileName(importedCore("Moved") + "/Sessions/S1/session.cds");
    copy.open();
    QList<QStringList> answersAfter;
    for (copy.first(); !copy.eof(); copy.next())
        answersAfter << QStringList{copy.field(0)->asString(), copy.field(1)->asString(),
                                    copy.field(2)->asString()};
    copy.close();
    // The imported answers come back ordered by question identifier, with same-question answers in
    // file order. From (1,Q2),(0,Q1),(0,Q2) that gives Q1, then Q2 "Bern", then Q2 "Zürich".
    QList<QStringList> sortedBefore = answersBefore;
    std::stable_sort(sortedBefore.begin(), sortedBefore.end(),
                     [](const QStringList& a, const QStringList& b) { return a[1] < b[1]; });
    EXPECT_EQ(answersAfter, sortedBefore);
    // S2 had no answers, so the import made no folder for it.
    EXPECT_FALSE(QFileInfo::exists(importedCore("Moved") + "/Sessions/S2"));

    // The texts keep their lines without the empty ones; owner and host as they were shown.
    EXPECT_EQ(window.context, "Warum wir fragen\nZweite Zeile – ü\n");
    EXPECT_EQ(window.goal, "Ziel 😀\n");
    EXPECT_EQ(window.contactTexts(), contactsBefore);

    // From here on the texts are settled: a further round gives the same file byte for byte.
    const QString second = exportTo("second.vle");
    currentQuestionnaire.Discard();
    currentQuestionnaire.Open(currentQuestionnaire.Import(second));
    const QString third = exportTo("third.vle");
    EXPECT_EQ(readFile(third), readFile(second));
    // The second import found the shared file with the same answers already present and used it,
    // so no "-2" copy exists.
    EXPECT_FALSE(QFileInfo::exists(QDir(globalSettings.folderAnswerFiles).filePath("farben-ü-2.txt")));
}

// The sample with an answer of no grouping, exported: every file written before the export was
// made in one pass from the tables, byte for byte.
TEST_F(ExportImport, ExportWritesTheSameBytesAsEverBefore)
{
    openSample();
    {
        vl::ClientDataSet answers;
        answers.setFileName(sessions_("S1") + "/session.cds");
        answers.open();
        // An answer with a null grouping, which the export writes as an empty line.
        answers.appendRecord({QVariant(), "Q3", "ohne"});
        answers.close();
    }
    const QByteArray written = readFile(exportTo("golden.vle"));
    QByteArray expected;
    for (const char* line : kGoldenExport)
        expected += QByteArray(line).replace("<id>", vl::fileIdentification().toUtf8()) + "\r\n";
    EXPECT_EQ(written, expected);

    // And that file imports.
    currentQuestionnaire.Discard();
    useDataFolder("other");
    const QString path =
        currentQuestionnaire.Import(writeExport("golden.vle", vl::textLines(QString::fromUtf8(expected))));
    // The empty grouping line is stored as 0, and the answers come back ordered by question.
    EXPECT_EQ(tableRows(importedCore("golden") + "/Sessions/S1/session.cds"),
              (QList<QStringList>{
                  {"0", "Q1", "Grün 😀"}, {"1", "Q2", "Bern"}, {"0", "Q2", "Zürich"}, {"0", "Q3", "ohne"}}));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(ExportImport, ExportWritesTheFileLayout)
{
    openSample();
    const QString path = exportTo("layout.vle");
    QString text;
    ASSERT_TRUE(vl::readTextFile(path, text));
    EXPECT_TRUE(text.endsWith(vl::fileIdentification() + "\r\n"));
    // Matches any LF not preceded by CR, or any CR not followed by LF, so no match means every
    // line ends in CR LF.
    EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n|\r[^\n]")));
    const QStringList lines = vl::textLines(text);
    EXPECT_EQ(lines.front(), vl::fileIdentification());
    // Sessions by identifier, the status in decimal and dates as dd/mm/yyyy, an empty date empty.
    EXPECT_EQ(lines.mid(1, 12), (QStringList{"S1", "Ann Smith", "Zoë", "Zürich", "Erwachsene", "Neugier", "2",
                                             "01/02/2010", "03/04/2011", "", "Beschreibung", "—"}));
    EXPECT_EQ(lines.at(13), "S2");
    EXPECT_EQ(lines.at(23), "line one line two");
    EXPECT_EQ(lines.at(25), marker('s'));
    EXPECT_EQ(lines.mid(26, 5), (QStringList{"Q1", "How old are you?", "Age", "N", "farben-ü.txt"}));
    // Unlike the import, the export keeps the context's blank lines, followed by the 'c' marker.
    const qsizetype context = lines.indexOf(marker('q')) + 1;
    EXPECT_EQ(lines.mid(context, 5),
              (QStringList{"Warum wir fragen", "", "Zweite Zeile – ü", "", marker('c')}));
    const qsizetype owner = lines.indexOf(marker('g')) + 1;
    EXPECT_EQ(lines.at(owner), "Änne");
    EXPECT_EQ(lines.at(owner + 3), "1");
    // After the 'h' marker: S1, its answers as grouping, question and answer triples, then two 'a'
    // markers.
    const qsizetype answers = lines.indexOf(marker('h')) + 1;
    EXPECT_EQ(lines.mid(answers, 12), (QStringList{"S1", "0", "Q1", "Grün 😀", "1", "Q2", "Bern", "0", "Q2",
                                                   "Zürich", marker('a'), marker('a')}));
    // The shared answer file once per question that names it, its lines then an empty line.
    const qsizetype files = answers + 12;
    const QStringList block{"farben-ü.txt", "Rot", "", "Grün 😀", "", marker('f')};
    EXPECT_EQ(lines.mid(files, 6), block);
    EXPECT_EQ(lines.mid(files + 6, 6), block);
    EXPECT_EQ(lines.mid(files + 12), (QStringList{marker('f'), vl::fileIdentification()}));
}

// The export puts back the sessions' index and current record and re-enables their controls. It
// leaves the answer table closed and unnamed, and rewrites no session file.
TEST_F(ExportImport, ExportLeavesTheTablesWhereTheyWereAndChangesNothingStored)
{
    openSample();
    vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
    sessions.setIndexName("SessionIndicator_desc");
    sessions.last();
    ASSERT_EQ(data.cdsTableQuestionnaireSessionsSessionIndicator->asString(), "S1");
    const QByteArray answers = readFile(sessions_("S1") + "/session.cds");
    exportTo("x.vle");
    EXPECT_EQ(sessions.indexName(), "SessionIndicator_desc");
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsSessionIndicator->asString(), "S1");
    EXPECT_FALSE(sessions.controlsDisabled());
    EXPECT_FALSE(data.cdsTableQuestionnaireSession->isActive());
    EXPECT_TRUE(data.cdsTableQuestionnaireSession->fileName().isEmpty());
    EXPECT_EQ(readFile(sessions_("S1") + "/session.cds"), answers);
}

// A lone CR or LF in a single-line value, and a CR LF in a contact line, are written as a blank.
// Each value stays on one line and the file imports.
TEST_F(ExportImport, LoneLineBreaksInSingleLineValuesBecomeBlanksSoTheFileImportsAgain)
{
    openSample();
    vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
    sessions.first();
    sessions.edit();
    data.cdsTableQuestionnaireSessionsLocation->setAsString("a\rb");
    data.cdsTableQuestionnaireSessionsQuestionnee->setAsString("c\nd");
    sessions.post();
    vl::ClientDataSet& questions = *data.cdsTableQuestionnaire;
    questions.first();
    questions.edit();
    data.cdsTableQuestionnaireQuestion->setAsString("x\ny");
    questions.post();
    window.contacts[1] = "m\r\nn";

    QString text;
    ASSERT_TRUE(vl::readTextFile(exportTo("breaks.vle"), text));
    const TExportContent content = ParseExport(vl::textLines(text));
    EXPECT_EQ(content.sessions[0][2], "c d");
    EXPECT_EQ(content.sessions[0][3], "a b");
    EXPECT_EQ(content.questions[0][1], "x y");
    EXPECT_EQ(content.owner[1], "m n");
    currentQuestionnaire.Discard();
    EXPECT_NO_THROW(currentQuestionnaire.Import(tmp.filePath("output/breaks.vle")));
}

// A goal with a line equal to the 'g' marker makes the export return GeneralError without creating
// the file.
TEST_F(ExportImport, AValueThatReadsAsAMarkerFailsTheExportWithoutAFile)
{
    openSample();
    window.goal = "before\n" + marker('g') + "\nafter";
    const QString path = tmp.filePath("output/marker.vle");
    EXPECT_EQ(ExportQuestionnaire(currentQuestionnaire, data, path), ExportResult::GeneralError);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A target in a folder that does not exist gives CannotSave.
TEST_F(ExportImport, ExportIntoAMissingFolderCannotBeSaved)
{
    openSample();
    EXPECT_EQ(ExportQuestionnaire(currentQuestionnaire, data, tmp.filePath("nowhere/x.vle")),
              ExportResult::CannotSave);
}

// S2's unreadable answer table leaves only S1's block, and the missing answer file leaves no file
// block. Q1 still names the file.
TEST_F(ExportImport, UnreadableAnswerTablesAndAnswerFilesAreLeftOut)
{
    openSample();
    ASSERT_TRUE(writeFile(sessions_("S2") + "/session.cds", "not a table"));
    ASSERT_TRUE(QFile::remove(colours));
    QString text;
    ASSERT_TRUE(vl::readTextFile(exportTo("partial.vle"), text));
    const TExportContent content = ParseExport(vl::textLines(text));
    ASSERT_EQ(content.answers.size(), 1);
    EXPECT_EQ(content.answers[0].sessionIndicator, "S1");
    EXPECT_TRUE(content.answerFiles.isEmpty());
    EXPECT_EQ(content.questions[0][4], "farben-ü.txt");
}

// One damaged or hostile export file, the code its import fails with, and its message.
struct ImportCheck
{
    const char* fault;
    // Changes a copy of the valid lines into the faulty file.
    std::function<void(QStringList&)> damage;
    int code;
    const char* message;
};

// The message for code 100, which every structural fault and unsafe name gives.
const char* const kInvalid = "This is not a valid Questionnaire export file!";
// The message for code 103: the file is well formed, but a value does not fit its table field.
const char* const kTables = "The databases files could not be created!";

TEST_F(ExportImport, ImportChecksRefuseTheFileAndLeaveNothingBehind)
{
    // Finds a line by its text, reporting a failure if it is absent, and returns it for changing
    // in place.
    auto at = [](QStringList& lines, const QString& text) -> QString& {
        const qsizetype i = lines.indexOf(text);
        EXPECT_GE(i, 0) << text.toStdString();
        return lines[i];
    };
    const QString id = vl::fileIdentification();
    // Code 100 for every fault in the file's shape: wrong first or closing line, a block of the
    // wrong length, a marker changed or out of order, an identifier too long for its field, or an
    // answer block that names no session or repeats one. Code 103 for values the tables refuse.
    const std::vector<ImportCheck> checks = {
        {"first line differs", [&](QStringList& l) { l[0] = id.left(24) + "X"; }, 100, kInvalid},
        {"empty file", [](QStringList& l) { l.clear(); }, 100, kInvalid},
        {"sessions block one line short", [](QStringList& l) { l.removeAt(12); }, 100, kInvalid},
        {"questions block one line long", [&](QStringList& l) { l.insert(l.indexOf(marker('q')), "x"); }, 100,
         kInvalid},
        {"owner block of 13 lines", [&](QStringList& l) { l.removeAt(l.indexOf(marker('o')) - 1); }, 100,
         kInvalid},
        {"host block of 9 lines", [&](QStringList& l) { l.insert(l.indexOf(marker('h')), "x"); }, 100,
         kInvalid},
        {"marker with a trailing blank", [&](QStringList& l) { at(l, marker('c')) += " "; }, 100, kInvalid},
        {"markers out of order",
         [&](QStringList& l) { l.swapItemsAt(l.indexOf(marker('c')), l.indexOf(marker('g'))); }, 100,
         kInvalid},
        {"answer block of 1 + 2 lines", [&](QStringList& l) { l.removeAt(l.indexOf("42")); }, 100, kInvalid},
        {"closing line differs", [&](QStringList& l) { l.last() = "end"; }, 100, kInvalid},
        {"session identifier of 21 characters", [&](QStringList& l) { at(l, "S2") = QString(21, 'S'); }, 100,
         kInvalid},
        {"answer block names no session", [&](QStringList& l) { l[l.indexOf(marker('h')) + 1] = "S9"; }, 100,
         kInvalid},
        {"two answer blocks for one session",
         [&](QStringList& l) {
             // A second block for S1, placed right after the first block's marker.
             insertLines(l, l.indexOf(marker('a')) + 1, {"S1", marker('a')});
         },
         100, kInvalid},
        {"status beyond its field", [&](QStringList& l) { l[7] = "40000"; }, 103, kTables},
        {"impossible date", [&](QStringList& l) { l[8] = "31/02/2010"; }, 103, kTables},
        {"grouping beyond its field", [&](QStringList& l) { l[l.indexOf(marker('h')) + 2] = "99999999999"; },
         103, kTables},
    };
    // Each check starts from the valid lines, and after a refusal the folder tree must match its
    // state before the import.
    for (const ImportCheck& check : checks) {
        SCOPED_TRACE(check.fault);
        QStringList lines = validLines();
        check.damage(lines);
        const QString file = writeExport("survey.vle", lines);
        const QStringList expected = tree();
        EXPECT_EQ(codeOf([&] { currentQuestionnaire.Import(file); }), check.code);
        EXPECT_EQ(QuestionnaireErrorMessage(check.code), check.message);
        EXPECT_EQ(tree(), expected);
        // Even a refused import leaves the sessions table closed and without a file.
        EXPECT_FALSE(data.cdsTableQuestionnaireSessions->isActive());
        EXPECT_TRUE(data.cdsTableQuestionnaireSessions->fileName().isEmpty());
    }
    // Failures are only thrown; no check shows a message box.
    EXPECT_TRUE(boxes.messages().empty());
}

// A name with a path separator, a tab, or equal to "." or "..", or empty, is refused wherever it
// can become a folder or file name.
TEST_F(ExportImport, NamesFromTheFileThatAreNoSingleFileNameAreRefused)
{
    // Session folders, answer-file names and the questions' answer-file names.
    const QStringList unsafe = {"../up", "..", ".", "/etc/passwd", "a/b", "a\\b", "..\\up", "", "a\tb"};
    for (const QString& name : unsafe) {
        SCOPED_TRACE(name.toStdString());
        for (int place = 0; place < 3; ++place) {
            QStringList lines = validLines();
            if (place == 0) {
                // Place 0 changes both S1's identifier and its answer block's identifier, so they
                // still match and only the name is at fault.
                lines[1] = name; // S1
                lines[lines.indexOf(marker('h')) + 1] = name;
            } else if (place == 1) {
                lines[lines.indexOf(marker('a')) + 2] = name; // the answer-file block's name
            } else {
                lines[lines.indexOf(marker('s')) + 5] = name; // Q1's answer file
            }
            // In the two answer-file places, a name that is empty after trimming means no answer
            // file and is allowed, so those cases are skipped.
            if (place != 0 && TrimBlanks(name).isEmpty())
                continue; // an empty answer-file name is no answer file
            const QString file = writeExport("unsafe.vle", lines);
            const QStringList expected = tree();
            EXPECT_EQ(codeOf([&] { currentQuestionnaire.Import(file); }), 100) << place;
            EXPECT_EQ(tree(), expected);
        }
    }
    // None of the "../up" names created anything outside the data folder.
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("up")));
}

// "survey.2010.vle" gives the name "survey". The .VL file holds the name and the owner and host
// values, and the texts are written with CR LF.
TEST_F(ExportImport, ExportFileNameGivesTheQuestionnaireNameUpToItsFirstDot)
{
    const QString path = currentQuestionnaire.Import(writeExport("survey.2010.vle", validLines()));
    EXPECT_EQ(path, QDir(globalSettings.folderQuestionnaires).filePath("survey.VL"));
    EXPECT_TRUE(QFileInfo(importedCore("survey")).isDir());
    const vl::IniFile ini(path);
    EXPECT_EQ(ini.readString("naming", "questionnaireName", ""), "survey");
    EXPECT_EQ(ini.readString("owner", "gender", ""), "Female");
    EXPECT_EQ(ini.readString("host", "baseOrganization", ""), "Acme");
    EXPECT_EQ(readFile(importedCore("survey") + "/System/context.vls"), "Why we ask\r\n");
    EXPECT_EQ(readFile(importedCore("survey") + "/System/goal.vls"), "What we learn\r\n");
}

// An existing folder or .VL file of the questionnaire's name gives code 102. Nothing is written,
// and an existing .VL keeps its bytes.
TEST_F(ExportImport, AnExistingQuestionnaireFolderOrFileRefusesTheImportWithoutWriting)
{
    for (const QString& existing : {QString("survey"), QString("survey.VL")}) {
        SCOPED_TRACE(existing.toStdString());
        const QString path = QDir(globalSettings.folderQuestionnaires).filePath(existing);
        if (existing.endsWith(".VL"))
            ASSERT_TRUE(writeFile(path, "[VELORA]\r\n"));
        else
            ASSERT_TRUE(QDir().mkpath(path));
        const QString file = writeExport("survey.vle", validLines());
        const QStringList expected = tree();
        EXPECT_EQ(codeOf([&] { currentQuestionnaire.Import(file); }), 102);
        EXPECT_EQ(tree(), expected);
        if (existing.endsWith(".VL")) {
            EXPECT_EQ(readFile(path), "[VELORA]\r\n");
            QFile::remove(path);
        } else {
            QDir().rmdir(path);
        }
    }
    // A file that does not exist gives 101.
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Import(tmp.filePath("input/missing.vle")); }), 101);
}

// The export file grows with the data: one far beyond the other text files' limit still imports,
// and one beyond its own is no export file, which no export ever writes.
TEST_F(ExportImport, ExportFilesHaveALimitOfTheirOwnFarAboveOtherTextFiles)
{
    // A line of MaxTextFileBytes blanks in the context is dropped as blank, so a file over the
    // text file limit still imports unchanged in content.
    QStringList lines = validLines();
    // A blank line in the context is left out of it: the file passes the other text files' limit.
    lines.insert(lines.indexOf("Why we ask") + 1, QString(vl::MaxTextFileBytes, QLatin1Char(' ')));
    const QString big = writeExport("big.vle", lines);
    ASSERT_GT(QFileInfo(big).size(), vl::MaxTextFileBytes);
    EXPECT_NO_THROW(currentQuestionnaire.Import(big));

    const QString huge = tmp.filePath("input/huge.vle");
    {
        QFile file(huge);
        // resize fills the file with zero bytes up to one byte past the export limit; a file this
        // large is refused with 100.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(MaxExportFileBytes + 1));
    }
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Import(huge); }), 100);
}

// The imported status date is the one in the file. A session whose file line is empty keeps no
// date, and no prompt appears.
TEST_F(ExportImport, TheFilesStatusDateWinsOverTheStatusChangeEvent)
{
    QStringList lines = validLines();
    const QString path = currentQuestionnaire.Import(writeExport("dates.vle", lines));
    currentQuestionnaire.Open(path);
    const QList<QStringList> sessions = openSessions();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0][6], "2");
    EXPECT_EQ(sessions[0][8], "03/04/2011");
    EXPECT_EQ(sessions[1][6], "1");
    EXPECT_EQ(sessions[1][8], "");         // no status date in the file: none, not today
    EXPECT_TRUE(boxes.messages().empty()); // no session editor, no prompt
}

TEST_F(ExportImport, GenderLinesOtherThanZeroOrOneImportAsNoGender)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "Male"}, {"1", "Female"}, {"-1", ""}, {"x", ""}, {"2", ""}};
    int n = 0;
    for (const auto& [line, gender] : cases) {
        QStringList lines = validLines();
        lines[lines.indexOf(marker('g')) + 4] = line;
        const QString name = "g" + QString::number(n++);
        const vl::IniFile ini(currentQuestionnaire.Import(writeExport(name + ".vle", lines)));
        EXPECT_EQ(ini.readString("owner", "gender", "?"), gender) << line;
    }
}

TEST_F(ExportImport, SessionAndQuestionValuesAreStoredAsTheTablesTakeThem)
{
    QStringList lines = validLines();
    // A status line that is not a number is stored as 0.
    lines[7] = "seven"; // a status that is no number reads as 0
    const qsizetype q2 = lines.indexOf("Q2");
    // Question types keep only their first letter, so "NC" is stored as N.
    lines[q2 + 3] = "NC"; // a type of two letters keeps its first
    const QString path = currentQuestionnaire.Import(writeExport("values.vle", lines));
    const QList<QStringList> sessions = tableRows(importedCore("values") + "/sessions.cds");
    EXPECT_EQ(sessions[0][6], "0");
    EXPECT_EQ(sessions[0][7], "01/02/2010");
    const QList<QStringList> questions = tableRows(importedCore("values") + "/questionnaire.cds");
    EXPECT_EQ(questions[1][3], "N");
    // The file's bare name becomes a full path in the answer-files folder, and the file is written
    // with CR LF.
    EXPECT_EQ(questions[0][4], QDir(globalSettings.folderAnswerFiles).filePath("colours.txt"));
    EXPECT_EQ(readFile(QDir(globalSettings.folderAnswerFiles).filePath("colours.txt")), "Red\r\nGreen\r\n");
    // S2 has no answer block: no folder; S1's holds its two answers.
    EXPECT_FALSE(QFileInfo::exists(importedCore("values") + "/Sessions/S2"));
    EXPECT_EQ(tableRows(importedCore("values") + "/Sessions/S1/session.cds"),
              (QList<QStringList>{{"0", "Q1", "Red"}, {"1", "Q2", "42"}}));
    EXPECT_TRUE(QFileInfo::exists(path));
}

// Every record the import appended told the table's data-aware controls, so the main window's
// grids bound to the questions and sessions refreshed once for each of them.
TEST_F(ExportImport, ImportRefreshedTheBoundControlsOnceForEveryRecord)
{
    // 200 extra questions and 200 answer triples, with groupings 0 to 9 in turn.
    QStringList lines = validLines();
    QStringList questions;
    QStringList answers;
    for (int i = 0; i < 200; ++i) {
        const QString id = "X" + QString::number(i);
        questions << QStringList{id, "Question " + id, "", "C", ""};
        answers << QString::number(i % 10) << id << "Answer " + id;
    }
    insertLines(lines, lines.indexOf(marker('q')), questions);
    // The 'h' marker is followed by S1, so inserting at +2 puts the new triples before S1's
    // existing answers.
    insertLines(lines, lines.indexOf(marker('h')) + 2, answers);

    struct Notices
    {
        int refreshes = 0;
        int rowChanges = 0;
    };
    // Counts each table's layout refreshes and row-change signals by table.
    std::map<vl::ClientDataSet*, Notices> notices;
    for (vl::ClientDataSet* table : {data.cdsTableQuestionnaire, data.cdsTableQuestionnaireSessions,
                                     data.cdsTableQuestionnaireSession}) {
        QObject::connect(table, &vl::ClientDataSet::layoutChanged, table,
                         [&notices, table] { ++notices[table].refreshes; });
        QObject::connect(table, &vl::ClientDataSet::rowsChanged, table,
                         [&notices, table] { ++notices[table].rowChanges; });
    }
    const QString path = currentQuestionnaire.Import(writeExport("bulk.vle", lines));
    EXPECT_TRUE(QFileInfo::exists(path));
    // Each table has the file's 2 records plus the 200 added ones, making 202.
    EXPECT_EQ(tableRows(importedCore("bulk") + "/questionnaire.cds").size(), 202);
    EXPECT_EQ(tableRows(importedCore("bulk") + "/Sessions/S1/session.cds").size(), 202);
    // Every table that signalled was told once as a whole and never row by row.
    for (const auto& [table, seen] : notices) {
        SCOPED_TRACE(table->objectName().toStdString());
        EXPECT_EQ(seen.rowChanges, 0);
        EXPECT_EQ(seen.refreshes, 1) << "one refresh for the table the import wrote";
    }
}

// A block made only of S2's identifier and its marker still creates S2's answer table, with no
// records.
TEST_F(ExportImport, AnAnswerBlockWithOnlyItsIdentifierMakesAnEmptyAnswerTable)
{
    QStringList lines = validLines();
    const qsizetype block = lines.indexOf(marker('h')) + 1;
    insertLines(lines, lines.indexOf(marker('a')) + 1, {"S2", marker('a')});
    ASSERT_EQ(lines[block], "S1");
    currentQuestionnaire.Import(writeExport("empty.vle", lines));
    EXPECT_TRUE(tableRows(importedCore("empty") + "/Sessions/S2/session.cds").isEmpty());
}

// colours.txt and colours-2.txt exist with other content, so the imported file becomes
// colours-3.txt and the two existing files are left untouched.
TEST_F(ExportImport, AnExistingAnswerFileOfOtherContentIsKeptAndTheImportedOneGetsANewName)
{
    const QString answers = globalSettings.folderAnswerFiles;
    ASSERT_TRUE(writeFile(answers + "/colours.txt", "Blue\r\n"));
    ASSERT_TRUE(writeFile(answers + "/colours-2.txt", "Black"));
    currentQuestionnaire.Import(writeExport("first.vle", validLines()));
    EXPECT_EQ(readFile(answers + "/colours.txt"), "Blue\r\n");
    EXPECT_EQ(readFile(answers + "/colours-2.txt"), "Black");
    EXPECT_EQ(readFile(answers + "/colours-3.txt"), "Red\r\nGreen\r\n");
    EXPECT_EQ(tableRows(importedCore("first") + "/questionnaire.cds")[0][4], answers + "/colours-3.txt");

    // The same file imported again finds its answers under the new name and shares it.
    currentQuestionnaire.Import(writeExport("second.vle", validLines()));
    EXPECT_EQ(tableRows(importedCore("second") + "/questionnaire.cds")[0][4], answers + "/colours-3.txt");
    EXPECT_FALSE(QFileInfo::exists(answers + "/colours-4.txt"));
}

// An existing file with the same lines counts as the same answers even with LF breaks and no final
// break. It is shared and left unchanged.
TEST_F(ExportImport, AnExistingAnswerFileWithTheSameAnswersIsShared)
{
    const QString answers = globalSettings.folderAnswerFiles;
    ASSERT_TRUE(writeFile(answers + "/colours.txt", "Red\nGreen"));
    currentQuestionnaire.Import(writeExport("same.vle", validLines()));
    EXPECT_EQ(readFile(answers + "/colours.txt"), "Red\nGreen");
    EXPECT_EQ(tableRows(importedCore("same") + "/questionnaire.cds")[0][4], answers + "/colours.txt");
    EXPECT_EQ(QDir(answers).entryList(QDir::Files), QStringList{"colours.txt"});
}

// Q1, Q3 and Q4 all name colours.txt. The file is written once from its first block, and all three
// store its path.
TEST_F(ExportImport, AnAnswerFileNamedByThreeQuestionsIsWrittenOnce)
{
    QStringList lines = validLines();
    const qsizetype questions = lines.indexOf(marker('q'));
    insertLines(lines, questions,
                {"Q3", "Again?", "", "C", "colours.txt", "Q4", "Once more?", "", "C", "colours.txt"});
    const qsizetype files = lines.lastIndexOf(marker('f'));
    // A later block of the same name counts for nothing, whatever it holds.
    insertLines(lines, files,
                {"colours.txt", "Red", "Green", "", marker('f'), "colours.txt", "Other", "", marker('f')});
    currentQuestionnaire.Import(writeExport("three.vle", lines));
    const QString answers = globalSettings.folderAnswerFiles;
    EXPECT_EQ(QDir(answers).entryList(QDir::Files), QStringList{"colours.txt"});
    EXPECT_EQ(readFile(answers + "/colours.txt"), "Red\r\nGreen\r\n");
    const QList<QStringList> rows = tableRows(importedCore("three") + "/questionnaire.cds");
    EXPECT_EQ(rows[0][4], answers + "/colours.txt");
    EXPECT_EQ(rows[2][4], answers + "/colours.txt");
    EXPECT_EQ(rows[3][4], answers + "/colours.txt");
}

// A plain file stands where the answer folder's parent would be, so creating answer files fails
// with 104. This happens after tables, texts and folders were made, and all of them are removed.
TEST_F(ExportImport, AFailureHalfWayTakesBackEverythingSoARetryWorks)
{
    // The answer files cannot be written: the tables, texts and session folders are made by then.
    ASSERT_TRUE(writeFile(tmp.filePath("blocker"), "a file"));
    globalSettings.folderAnswerFiles = tmp.filePath("blocker/answers");
    const QString file = writeExport("survey.vle", validLines());
    const QStringList before = tree();
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Import(file); }), 104);
    EXPECT_EQ(tree(), before);
    EXPECT_FALSE(data.cdsTableQuestionnaireSession->isActive());
    EXPECT_TRUE(data.cdsTableQuestionnaireSession->fileName().isEmpty());
    EXPECT_TRUE(data.cdsTableQuestionnaire->fileName().isEmpty());

    // With a writable folder the same file imports, which shows the failed attempt left nothing in
    // the way.
    globalSettings.folderAnswerFiles = tmp.filePath("answers");
    const QString path = currentQuestionnaire.Import(file);
    currentQuestionnaire.Open(path);
    EXPECT_EQ(data.cdsTableQuestionnaireSessions->recordCount(), 2);
}

TEST_F(ExportImport, ADuplicateSessionShowsThePostErrorAndTakesBackTheFolders)
{
    QStringList lines = validLines();
    lines[13] = "S1";
    lines[lines.indexOf(marker('h')) + 1] = "S1";
    const QString file = writeExport("dup.vle", lines);
    const QStringList before = tree();
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Import(file); }), 103);
    // The refused post is reported once through the post-error callback, and code 103 is thrown.
    ASSERT_EQ(reportedPostErrors.size(), 1);
    EXPECT_TRUE(reportedPostErrors[0].startsWith(
        "The current Session cannot be posted due to the following error:\n"));
    EXPECT_EQ(tree(), before);
}

// A damaged file is refused while the open questionnaire stays open and its window active.
TEST_F(ExportImport, TheOpenQuestionnaireIsClosedOnlyAfterTheFileWasChecked)
{
    currentQuestionnaire.Open(create());
    QStringList damaged = validLines();
    damaged.removeLast();
    damaged << "end";
    EXPECT_EQ(codeOf([&] { currentQuestionnaire.Import(writeExport("bad.vle", damaged)); }), 100);
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
    EXPECT_TRUE(window.active);

    // Only a valid file closes the open questionnaire. The last-opened setting still names the
    // Survey questionnaire that was open, not the imported one.
    currentQuestionnaire.Import(writeExport("good.vle", validLines()));
    EXPECT_FALSE(currentQuestionnaire.IsOpen());
    EXPECT_EQ(globalSettings.LAST_VL_OPENED,
              TQuestionnaire::NewFilePath(globalSettings.folderQuestionnaires, "Survey"));
}

// Without the closing identification line the import throws ExportTruncated instead of a
// QuestionnaireError code, and still leaves nothing behind.
TEST_F(ExportImport, AFileEndingAfterItsLastMarkerIsNoCodeButAGeneralFailure)
{
    QStringList lines = validLines();
    lines.removeLast();
    const QString file = writeExport("short.vle", lines);
    const QStringList before = tree();
    EXPECT_THROW(currentQuestionnaire.Import(file), ExportTruncated);
    EXPECT_EQ(tree(), before);
}

TEST_F(ExportImport, NonBlankLinesKeepLinesAsTheyStand)
{
    // Lines of only blanks, tabs or control characters are dropped; others are kept unchanged,
    // with their outer blanks. The second argument is the index to start from: with 1, "name" is
    // skipped.
    EXPECT_EQ(NonBlankLines({"a", " ", "\t", "", " b ", "\x01"}, 0), (QStringList{"a", " b "}));
    EXPECT_EQ(NonBlankLines({"name", "x"}, 1), QStringList{"x"});
    EXPECT_EQ(ImportedQuestionnaireName("/x/survey.2010.vle"), "survey");
    // Both path separators are accepted, so a Windows path and a Unix path both give the bare
    // name.
    EXPECT_EQ(ExportFileName("C:\\answers\\yes.txt"), "yes.txt");
    EXPECT_EQ(ExportFileName("/data/answers/yes.txt"), "yes.txt");
    // A memo always gives at least one line, and a trailing break gives an empty last line.
    EXPECT_EQ(ExportMemoLines(""), QStringList{""});
    EXPECT_EQ(ExportMemoLines("a\n"), (QStringList{"a", ""}));
}

// Bytes that test how lines end and decode: whatever pieces the file is read in, the lines are
// those of the whole file's text.
TEST_F(ExportImport, ImportReadsTheLinesOfTheWholeTextInAnyPieces)
{
    QByteArray valid;
    for (const QString& line : validLines())
        valid += line.toUtf8() + "\r\n";
    const QByteArray answers = "S1\r\n";
    const QByteArray markerA = marker('a').toUtf8();
    // Puts extra answer lines just before the first 'a' marker, inside S1's block.
    auto withAnswers = [&](const QByteArray& lines) {
        QByteArray bytes = valid;
        const qsizetype at = bytes.indexOf(markerA);
        return bytes.replace(at, markerA.size(), lines + markerA);
    };
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"as written", valid},
        {"byte-order mark first", "\xEF\xBB\xBF" + valid},
        {"line breaks of every kind", withAnswers("7\rQ1\nRed\r\n8\n\rQ2\r\r")},
        {"byte-order mark opening a line", withAnswers("9\r\n\xEF\xBB\xBFQ1\r\n\xEF\xBB\xBF\r\n")},
        {"broken UTF-8 before a break", withAnswers("1\r\nQ\xE2\x82\r\n\xF0\x9F\x98\n")},
        {"no break after the last line", valid.chopped(2)},
        {"a marker with a trailing blank", withAnswers("1\r\nQ1\r\n" + markerA + " \r\n")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // What the file's whole text gives, line by line.
        std::optional<TExportContent> expected;
        int expectedFault = 0;
        try {
            expected = ParseExport(vl::textLines(QString::fromUtf8(bytes)));
        } catch (const QuestionnaireError& error) {
            expectedFault = error.code();
        }
        // The same bytes are read in pieces of 1, 2, 3 and 7 bytes and 1 MiB. Small pieces split
        // CR LF pairs, byte-order marks and multi-byte characters between reads.
        for (const qint64 piece : {qint64(1), qint64(2), qint64(3), qint64(7), qint64(1) << 20}) {
            SCOPED_TRACE(piece);
            qsizetype at = 0;
            std::optional<TExportContent> read;
            int fault = 0;
            try {
                read = ParseExport(
                    [&](char* data, qint64 max) {
                        // Gives at most the piece size, the caller's room, or what remains; 0 once
                        // the bytes are used up.
                        const qsizetype n = qsizetype(std::min({max, piece, qint64(bytes.size() - at)}));
                        std::memcpy(data, bytes.constData() + at, std::size_t(n));
                        at += n;
                        return qint64(n);
                    },
                    bytes.size());
            } catch (const QuestionnaireError& error) {
                fault = error.code();
            }
            // Every piece size must fail, or succeed, exactly as the whole text does.
            ASSERT_EQ(fault, expectedFault);
            if (!expected)
                continue;
            EXPECT_EQ(read->sessions, expected->sessions);
            EXPECT_EQ(read->context, expected->context);
            ASSERT_EQ(read->answers.size(), expected->answers.size());
            for (qsizetype b = 0; b < read->answers.size(); ++b) {
                const TExportAnswers& got = read->answers[b];
                const TExportAnswers& want = expected->answers[b];
                EXPECT_EQ(got.sessionIndicator, want.sessionIndicator);
                EXPECT_EQ(got.groupings, want.groupings);
                ASSERT_EQ(got.size(), want.size());
                for (std::size_t i = 0; i < got.size(); ++i) {
                    // Answers hold indexes into answerTexts, which may differ between reads, so
                    // the texts they point to are compared.
                    EXPECT_EQ(read->answerTexts[got.questions[i]], expected->answerTexts[want.questions[i]]);
                    EXPECT_EQ(read->answerTexts[got.answers[i]], expected->answerTexts[want.answers[i]]);
                }
            }
        }
    }
    // A line opened by a byte-order mark keeps it as a character, as in the whole text.
    const TExportContent marked = ParseExport(QByteArrayView(cases[3].second));
    EXPECT_EQ(marked.answerTexts[marked.answers[0].questions.back()], QString(QChar(0xFEFF)) + "Q1");
}

// The import's table files are those a table filled record by record writes: both orders kept.
TEST_F(ExportImport, ImportedAnswerTablesKeepBothIndexOrders)
{
    // S1's imported answer table has both indexes, and each order lists its two records.
    currentQuestionnaire.Import(writeExport("orders.vle", validLines()));
    QByteArray bytes;
    ASSERT_TRUE(vl::readFileBytes(importedCore("orders") + "/Sessions/S1/session.cds", bytes));
    vl::datasetfile::TableData table;
    ASSERT_EQ(vl::datasetfile::parse(bytes.constData(), std::size_t(bytes.size()), table),
              vl::datasetfile::ParseResult::Ok);
    ASSERT_EQ(table.indexes.size(), 2u);
    for (const vl::datasetfile::Slots& order : table.orders)
        EXPECT_EQ(order.size(), 2u);
}

// An import stopped through its progress, while it reads or while it makes the questionnaire:
// nothing it made is left, and stopped while reading, the open questionnaire stays open.
TEST_F(ExportImport, AStoppedImportLeavesNothingBehind)
{
    // An S2 block with one answer, so the make phase writes two answer tables.
    QStringList lines = validLines();
    insertLines(lines, lines.indexOf(marker('a')) + 1, {"S2", "4", "Q1", "Blue", marker('a')});
    const QString file = writeExport("stopped.vle", lines);
    const qint64 size = QFileInfo(file).size();

    std::vector<std::pair<qint64, qint64>> told;
    // A full import records every progress call and lets it continue.
    const QString path = currentQuestionnaire.Import(file, [&](qint64 done, qint64 total) {
        told.emplace_back(done, total);
        return true;
    });
    ASSERT_GE(told.size(), 3u);
    for (std::size_t i = 0; i < told.size(); ++i) {
        // The total is twice the file size, and done only grows to reach it. Done below size means
        // the file is still being read.
        EXPECT_EQ(told[i].second, 2 * size);
        EXPECT_LE(told[i].first, told[i].second);
        if (i > 0) {
            EXPECT_GE(told[i].first, told[i - 1].first);
        }
    }
    EXPECT_EQ(told.back().first, told.back().second);
    // Removes what the full import made, so each stopped import starts from the same tree.
    QFile::remove(path);
    QDir(importedCore("stopped")).removeRecursively();
    QDir(globalSettings.folderAnswerFiles).removeRecursively();
    QDir().mkpath(globalSettings.folderAnswerFiles);

    currentQuestionnaire.Open(create());
    // The callback returns false on call number stop, so the import is stopped once at each
    // progress point it reported.
    for (std::size_t stop = 0; stop < told.size(); ++stop) {
        SCOPED_TRACE(stop);
        const QStringList before = tree();
        std::size_t calls = 0;
        EXPECT_THROW(currentQuestionnaire.Import(file,
                                                 [&](qint64 done, qint64) {
                                                     const bool goOn = calls++ < stop;
                                                     // Stopped while still reading, the import has not
                                                     // closed the open questionnaire yet.
                                                     if (!goOn && done < size) {
                                                         EXPECT_TRUE(currentQuestionnaire.IsOpen());
                                                     }
                                                     return goOn;
                                                 }),
                     ExchangeCancelled);
        // The lock file is the open questionnaire's, not content: it is there exactly while the
        // questionnaire the import found open still is.
        const auto content = [](QStringList files) {
            files.removeAll(QStringLiteral("Survey/questionnaire.lock"));
            return files;
        };
        EXPECT_EQ(content(tree()), content(before));
        // Stopped while making the questionnaire, the import had already closed the open one, so
        // the lock is gone exactly then.
        EXPECT_EQ(tree().contains(QStringLiteral("Survey/questionnaire.lock")),
                  currentQuestionnaire.IsOpen());
        EXPECT_FALSE(data.cdsTableQuestionnaireSession->isActive());
        EXPECT_TRUE(data.cdsTableQuestionnaireSession->fileName().isEmpty());
    }
}

// An export stopped through its progress leaves no file, an earlier file of its name as it was,
// and the tables as they were.
TEST_F(ExportImport, AStoppedExportLeavesNoFile)
{
    // A first export with progress that always continues counts the progress calls that each stop
    // below aims at.
    openSample();
    const QString path = tmp.filePath("output/stopped.vle");
    std::size_t calls = 0;
    EXPECT_EQ(ExportQuestionnaire(currentQuestionnaire, data, path,
                                  [&](qint64 done, qint64 total) {
                                      ++calls;
                                      EXPECT_LE(done, total);
                                      return true;
                                  }),
              ExportResult::Exported);
    EXPECT_GE(calls, 2u);
    for (std::size_t stop = 0; stop < calls; ++stop) {
        SCOPED_TRACE(stop);
        QFile::remove(path);
        // Each run returns false on one more call: stop 0 refuses the first call.
        std::size_t made = 0;
        EXPECT_THROW(ExportQuestionnaire(currentQuestionnaire, data, path,
                                         [&](qint64, qint64) { return made++ < stop; }),
                     ExchangeCancelled);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_FALSE(data.cdsTableQuestionnaireSession->isActive());
        EXPECT_TRUE(data.cdsTableQuestionnaireSession->fileName().isEmpty());
        // Even when stopped, the export gives back the shared answer table and the sessions'
        // default index.
        EXPECT_EQ(data.cdsTableQuestionnaireSessions->indexName(), "SessionIndicator_asc");
    }
    // An existing file of the target's name keeps its content when the export is stopped at once.
    ASSERT_TRUE(writeFile(path, "earlier"));
    EXPECT_THROW(ExportQuestionnaire(currentQuestionnaire, data, path, [](qint64, qint64) { return false; }),
                 ExchangeCancelled);
    EXPECT_EQ(readFile(path), "earlier");
}

// After a large questionnaire was imported and closed, the program kept what the C library had
// been given back, hundreds of MB with nothing open. Closing a questionnaire hands what it let
// go of back to the system.
TEST_F(ExportImport, ClosingALargeImportedQuestionnaireGivesItsMemoryBack)
{
#ifdef VLTEST_RESIDENT_MEMORY_UNMEASURED
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
#endif
    // 200,000 answers to two questions, each a text of its own.
    QString file;
    {
        QStringList lines = validLines();
        const qsizetype answers = lines.indexOf(marker('h')) + 1;
        QByteArray bytes;
        for (qsizetype i = 0; i < answers; ++i)
            bytes += lines.at(i).toUtf8() + "\r\n";
        bytes += "S1\r\n";
        // Two answers per grouping, i/2 as the grouping, alternating Q1 and Q2, each with its own
        // text, in one S1 block.
        for (int i = 0; i < 200000; ++i)
            bytes += QByteArray::number(i / 2) + (i % 2 == 0 ? "\r\nQ1\r\n" : "\r\nQ2\r\n") + "Answer " +
                     QByteArray::number(i) + " of a survey that asked many people\r\n";
        bytes += marker('a').toUtf8() + "\r\n";
        // Continues from the last 'a' marker of the valid lines, so the section's closing marker
        // and everything after it follow the block.
        for (qsizetype i = lines.lastIndexOf(marker('a')); i < lines.size(); ++i)
            bytes += lines.at(i).toUtf8() + "\r\n";
        file = tmp.filePath("input/large.vle");
        ASSERT_TRUE(vltest::writeFile(file, bytes));
    }
    const qint64 before = vltest::residentBytes();
    currentQuestionnaire.Open(currentQuestionnaire.Import(file));
    ASSERT_TRUE(currentQuestionnaire.IsOpen());
    currentQuestionnaire.Close();
    const qint64 after = vltest::residentBytes();
    // 12 << 20 is 12,582,912 bytes. Opening and closing the imported questionnaire may leave
    // resident memory at most that much above its level before the import.
    EXPECT_LT(after - before, qint64(12) << 20)
        << "resident before " << before / 1024 / 1024 << " MB, after " << after / 1024 / 1024 << " MB";
    EXPECT_EQ(tableRows(importedCore("large") + "/Sessions/S1/session.cds").size(), 200000);
}

} // namespace
