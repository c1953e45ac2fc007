// Questionnaire names that would alias another questionnaire: names the questionnaire file gives
// back changed (outer blanks, quotes) or that no file name can hold are refused by the import
// before anything is written, and a questionnaire file whose core folder is another
// questionnaire's is not opened.
#include <filesystem>
#include <QFile>

#include "frame/model/VL_layout.h"
#include "platform/ini/inifile.h"
#include "tests/frame/model/test_vl_export_fixture.h"

using vltest::readFile;
using vltest::writeFile;

namespace {

class QuestionnaireNameAliases : public ExportImportFixture
{
protected:
    // The files of a questionnaire that another one must never touch, with their bytes.
    QMap<QString, QByteArray> filesOf(const QString& questionnaireFile) const
    {
        const vl::IniFile ini(questionnaireFile);
        const TQuestionnaireLayout layout(ini.readString("folders", "folderCoreFiles", ""),
                                          ini.readString("folders", "folderSystemFiles", ""),
                                          ini.readString("folders", "folderSessionsBase", ""));
        QMap<QString, QByteArray> files;
        for (const QString& path : {questionnaireFile, layout.questionTable(), layout.sessionsTable(),
                                    layout.contextFile(), layout.goalFile(), layout.sessionTable("S1")}) {
            EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
            files.insert(path, readFile(path));
        }
        return files;
    }

    QString output(const QString& fileName) const
    {
        return QDir(globalSettings.folderOutputFiles).filePath(fileName);
    }
};

// The case: "survey" imported, then its export saved as "survey .vle" (or " survey.vle",
// " .vle") and imported. Before, that wrote "survey .VL" whose core folder read back as "survey",
// so opening it opened survey's tables and Delete removed them.
TEST_F(QuestionnaireNameAliases, AnExportSavedWithOuterBlanksIsRefusedAndLeavesTheOtherQuestionnaireAlone)
{
    const QString survey = currentQuestionnaire.Import(writeExport("survey.vle", validLines()));
    currentQuestionnaire.Open(survey);
    const QStringList aliases = {"survey .vle", " survey.vle", "survey  .vle", " .vle", "   .vle"};
    for (const QString& alias : aliases)
        ASSERT_EQ(ExportQuestionnaire(currentQuestionnaire, data, output(alias)), ExportResult::Exported);
    currentQuestionnaire.Close();
    const QMap<QString, QByteArray> surveyFiles = filesOf(survey);

    for (const QString& alias : aliases) {
        SCOPED_TRACE(alias.toStdString());
        const QStringList before = tree();
        EXPECT_EQ(codeOf([&] { currentQuestionnaire.Import(output(alias)); }), QE_EXPORT_NAME);
        EXPECT_EQ(tree(), before);
        EXPECT_FALSE(currentQuestionnaire.IsOpen());
    }
    EXPECT_EQ(filesOf(survey), surveyFiles);
    EXPECT_TRUE(boxes.messages().empty());

    currentQuestionnaire.Open(survey);
    EXPECT_EQ(data.cdsTableQuestionnaireSessions->recordCount(), 2);
    EXPECT_EQ(data.cdsTableQuestionnaire->recordCount(), 2);
}

TEST_F(QuestionnaireNameAliases, ImportRefusesNamesThatCannotNameAQuestionnaireBeforeWritingAnything)
{
    // A name of 200 two-byte characters is no file name at all (400 bytes), so no export file can
    // carry it; 125 of them (250 bytes) can, and still pass what the questionnaire's files take.
    const QStringList refused = {"survey ",
                                 " survey",
                                 " ",
                                 "   ",
                                 "\"survey\"",
                                 QString(250, QLatin1Char('a')),
                                 QString(125, QChar(0x00e9))};
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        const QString file = writeExport(name + ".vle", validLines());
        const QStringList before = tree();
        EXPECT_EQ(codeOf([&] { currentQuestionnaire.Import(file); }), QE_EXPORT_NAME);
        EXPECT_EQ(tree(), before);
        QFile::remove(file);
    }
    EXPECT_TRUE(boxes.messages().empty());
}

// A name the rule takes makes every file, and each can be written again beside its temporary
// name: the questionnaire file when it is closed, the export file when it is exported again.
TEST_F(QuestionnaireNameAliases, ImportTakesPlainAndLongestNamesWhoseFilesCanBeRewritten)
{
    const QStringList taken = {"survey", "My Survey", QString(244, QLatin1Char('a')),
                               QString(122, QChar(0x00e9))};
    for (const QString& name : taken) {
        SCOPED_TRACE(name.toStdString());
        const QString path = currentQuestionnaire.Import(writeExport(name + ".vle", validLines()));
        EXPECT_EQ(path, TQuestionnaireLayout::questionnaireFile(globalSettings.folderQuestionnaires, name));
        currentQuestionnaire.Open(path);
        EXPECT_EQ(currentQuestionnaire.GetData().questionnaireName, name);
        EXPECT_EQ(currentQuestionnaire.GetData().folderCoreFiles, importedCore(name));
        for (int time = 0; time < 2; ++time)
            EXPECT_EQ(ExportQuestionnaire(currentQuestionnaire, data, output(ProposedExportFileName(name))),
                      ExportResult::Exported);
        EXPECT_EQ(codeOf([] { currentQuestionnaire.Close(); }), -1);
        EXPECT_EQ(vl::IniFile(path).readString("naming", "questionnaireName", ""), name);
    }
}

// What an import of "survey .vle" wrote before its name was checked: every value with the blank,
// which the questionnaire file gives back without it for the core folder.
TEST_F(QuestionnaireNameAliases, AQuestionnaireFileWhoseCoreFolderIsAnothersIsNotOpened)
{
    const QString survey = currentQuestionnaire.Import(writeExport("survey.vle", validLines()));
    const QString core = importedCore("survey");
    const QString blank = core + " ";
    ASSERT_TRUE(QDir().mkpath(blank + "/System"));
    ASSERT_TRUE(QDir().mkpath(blank + "/Sessions"));
    ASSERT_TRUE(writeFile(blank + "/System/context.vls", "Why we ask\r\n"));
    ASSERT_TRUE(writeFile(blank + "/System/goal.vls", "What we learn\r\n"));
    QByteArray aliasText = readFile(survey);
    aliasText.replace(core.toUtf8(), blank.toUtf8());
    aliasText.replace("questionnaireName=survey", "questionnaireName=survey ");
    const QString alias = QDir(globalSettings.folderQuestionnaires).filePath("survey .VL");
    ASSERT_TRUE(writeFile(alias, aliasText));
    ASSERT_EQ(vl::IniFile(alias).readString("folders", "folderCoreFiles", ""), core);
    // A copy of the questionnaire file elsewhere would open the same tables just as well.
    const QString copy = tmp.filePath("elsewhere/survey.VL");
    ASSERT_TRUE(writeFile(copy, readFile(survey)));

    const QMap<QString, QByteArray> surveyFiles = filesOf(survey);
    for (const QString& path : {alias, copy}) {
        SCOPED_TRACE(path.toStdString());
        const QStringList before = tree();
        EXPECT_EQ(codeOf([&] { currentQuestionnaire.Open(path); }), QE_FILE_OTHERS_FOLDERS);
        EXPECT_FALSE(currentQuestionnaire.IsOpen());
        EXPECT_FALSE(data.cdsTableQuestionnaireSessions->isActive());
        EXPECT_TRUE(data.cdsTableQuestionnaire->fileName().isEmpty());
        EXPECT_FALSE(window.active);
        // Nothing is open, so there is nothing for Delete to remove.
        currentQuestionnaire.Delete();
        EXPECT_EQ(tree(), before);
    }
    EXPECT_EQ(filesOf(survey), surveyFiles);
    EXPECT_TRUE(boxes.messages().empty());

    // The questionnaire itself opens, also through a link to its file, and so does one whose
    // folders lie anywhere without a questionnaire file named after them.
    const QString link = tmp.filePath("link.VL");
    std::filesystem::create_symlink(survey.toStdString(), link.toStdString());
    for (const QString& path : {survey, link}) {
        currentQuestionnaire.Open(path);
        EXPECT_EQ(currentQuestionnaire.GetData().folderCoreFiles, core);
        currentQuestionnaire.Discard();
    }
    currentQuestionnaire.Open(create());
    EXPECT_TRUE(currentQuestionnaire.IsOpen());
}

// The wizard's creation checks its name and folders itself before it closes or writes anything:
// "survey " with its proposed folders would read back as "survey" and survey's folders.
TEST_F(QuestionnaireNameAliases, CreateFromWizardRefusesNamesAndFoldersThatReadBackChanged)
{
    currentQuestionnaire.Open(create("survey"));
    struct Case
    {
        const char* label;
        QString name;
        QString core;
    };
    const Case cases[] = {
        {"trailing blank", "survey ", core("survey ")},
        {"leading blank", " survey", core(" survey")},
        {"blanks only", "   ", core("   ")},
        {"too long", QString(250, QLatin1Char('a')), core("long")},
        {"200 two-byte characters", QString(200, QChar(0x00e9)), core("wide")},
        {"core folder with a trailing blank", "Other", core("survey") + " "},
        {"quoted core folder", "Other", "\"" + core("survey") + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TQuestionnaireWizardData wizard = vltest::sampleWizardData(c.name, core("made"));
        wizard.folderCoreFiles = c.core;
        const QStringList before = tree();
        EXPECT_EQ(codeOf([&] { currentQuestionnaire.CreateFromWizard(wizard); }), QE_FILE_CREATE);
        EXPECT_EQ(tree(), before);
        EXPECT_TRUE(currentQuestionnaire.IsOpen()); // nothing was closed either
    }
    EXPECT_EQ(currentQuestionnaire.GetData().questionnaireName, "survey");
}

} // namespace
