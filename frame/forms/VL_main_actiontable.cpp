/*
 * Holds the one table that describes every action of the main window, plus two helpers that split
 * a hint into its tool-tip and status-bar parts. mainActionDefinitions builds the rows once, in a
 * function-local static, and hands out the same vector by reference, so all callers see one list
 * in one order. Each row starts with the action's object name and the window member that holds it,
 * taken from the ACTION macro. It goes on with caption, shortcut, hint, availability, picture name
 * and an optional handler. shortHint and longHint are applied to the hint text wherever it is
 * shown.
 */
#include "frame/forms/VL_main_actiontable.h"

#include "frame/forms/VL_main.h"
#include "frame/forms/VL_set.h"

// The action's object name and the window's member that holds it.
#define ACTION(name) #name, &TformMain::name

namespace {
// Short aliases keep each row's availability column readable; On rows stay enabled, Open rows
// follow whether a questionnaire is open, Menu rows are toggled through setServerActionsEnabled.
constexpr auto On = ActionAvailability::On;
constexpr auto Open = ActionAvailability::Open;
constexpr auto Menu = ActionAvailability::Menu;
} // namespace

// Returns the shared table; later code builds, names and wires the actions by walking these rows
// in order, so reordering rows reorders the action list.
const std::vector<MainActionDefinition>& mainActionDefinitions()
{
    // A function-local static is built on the first call only, and C++ makes that first build
    // thread-safe; the captureless lambdas convert to plain function pointers. Some handlers call
    // the window itself (options, help, about, close), the rest go through mainActions(). A
    // nullptr handler is left for a feature to install.
    static const std::vector<MainActionDefinition> specs = {
        {ACTION(actionAppNewQuestionnaire), "New Questionnaire", "", "New Questionnaire|Create a new Questionnaire",
         On, "new", nullptr},
        {ACTION(actionAppOpenQuestionnaire), "Open Questionnaire", "",
         "Open Questionnaire|Open an existing Questionnaire", On, "open", [](TformMain& w) { w.mainActions().actionAppOpenQuestionnaireExecute(); }},
        {ACTION(actionAppMaintainQuestions), "&Questions", "",
         "Maintain Questions|Maintain Questions and Question Files", On, "questions", nullptr},
        {ACTION(actionAppMaintainAnswerFiles), "&Answers", "", "Maintain Answers|Maintain Answer Files", On,
         "answers", nullptr},
        {ACTION(actionAppGlobalOptions), "&Global Options", "", "Global Options|Edit the global options of Velora",
         On, "options", [](TformMain& w) { w.actionAppGlobalOptionsExecute(); }},
        {ACTION(actionAppShowQuestionnairesFolder), "Show &Questionnaires folder", "",
         "Show Questionnaires folder|Show the contents of the folder pointing to the Questionnaires", On,
         "folder", [](TformMain& w) { w.mainActions().actionAppShowQuestionnairesFolderExecute(); }},
        {ACTION(actionAppShowGraphicsFolder), "Show G&raphics folder", "",
         "Show Graphics folder|Show the contents of the folder pointing to the Graphic files", On, "folder", [](TformMain& w) { w.mainActions().actionAppShowGraphicsFolderExecute(); }},
        {ACTION(actionAppShowOutputFolder), "Show &Output folder", "",
         "Show Output folder|Show the contents of the folder pointing to the Output files", On, "folder", [](TformMain& w) { w.mainActions().actionAppShowOutputFolderExecute(); }},
        {ACTION(actionAppStartVelresp), "Velora Response &Server", "",
         "Start the Velora Response Server|Start the Velora Response Server and prepare for receiving "
         "external "
         "Responses",
         Menu, "", [](TformMain& w) { w.mainActions().actionAppStartVelrespExecute(); }},
        {ACTION(actionAppRedistVelresp), "Re&distribute Response Server", "",
         "Redistribute Response Server|Redistribute the Velora Response Server, in order to allow off line "
         "Response Management",
         Menu, "", nullptr},
        {ACTION(actionAppAnalyseQuestionnaire), "Analyse Questionnaire", "",
         "Analyse Questionnaire|Analyse the data within the current Questionnaire", Open, "analyse", nullptr},
        {ACTION(actionAppGraphicOpen), "Open &Graphic", "", "Open Graphic|Open an existing Graphic file", On,
         "graphic", nullptr},
        {ACTION(actionAppGraphicBlockOpen), "Open Graphic &Block", "",
         "Open Graphic Block|Open an existing Graphic Block file", On, "", nullptr},
        {ACTION(actionAppAssembleGraphic), "&Assemble Graphic", "Ctrl+Alt+A",
         "Assemble Graphic|Assemble a Graphic File out of different Graphic Blocks", On, "", nullptr},
        {ACTION(actionAppGraphicEdit), "&Edit Graphic", "Ctrl+Alt+G",
         "Edit Graphic|Edit the definitions of a Graphic File", On, "", nullptr},
        {ACTION(actionAppGraphicBlockEdit), "Edit Graphic Bl&ock", "Ctrl+Alt+B",
         "Edit Graphic Block|Edit the definitions of a Graphic Block File", On, "", nullptr},
        {ACTION(actionAppHelpIndex), "&Help", "F1", "Help Index", On, "help", [](TformMain& w) { w.actionAppHelpIndexExecute(); }},
        {ACTION(actionAppHelpAbout), "A&bout", "", "About Velora|Show additional Information on Velora and Korvane",
         On, "about", [](TformMain& w) { w.actionAppHelpAboutExecute(); }},
        {ACTION(actionFileExit), "E&xit", "Alt+X", "Exit|Quits the application", On, "exit", [](TformMain& w) { w.close(); }},
        {ACTION(actionVLclose), "&Close Questionnaire", "",
         "Close Questionnaire|Close the Questionnaire and shut down the User Interface", Open, "close", [](TformMain& w) { w.mainActions().actionVLcloseExecute(); }},
        {ACTION(actionVLsave), "&Save Questionnaire", "",
         "Save Questionnaire|Save the Questionnaire and retain the User Interface", Open, "save", [](TformMain& w) { w.mainActions().actionVLsaveExecute(); }},
        {ACTION(actionVLignore), "&Ignore Changes", "",
         "Ignore changes|Ignore the changes applied to the currently opened Questionnaire and close the User "
         "Interface",
         Open, "ignore", [](TformMain& w) { w.mainActions().actionVLignoreExecute(); }},
        {ACTION(actionVLdelete), "&Delete Questionnaire", "",
         "Delete Questionnaire|Delete the currently active Questionnaire and remove all associated files",
         Open, "delete", [](TformMain& w) { w.mainActions().actionVLdeleteExecute(); }},
        {ACTION(actionVLimport), "I&mport Questionnaire", "",
         "Import Questionnaire|Import a Questionnaire from a .vle file and open it", On, "import", nullptr},
        {ACTION(actionVLexport), "&Export Questionnaire", "",
         "Export Questionnaire|Export the currently active Questionnaire to a .vle file", Open, "export", nullptr},
        {ACTION(actionVLprintQuestions), "Print Q&uestions", "",
         "Print Questions|Print the Questions belonging to the Questionnaire", Open, "print-questions", nullptr},
        {ACTION(actionVLprintQuestionnaire), "Print &Questionnaire(s)", "",
         "Print Questionnaire|Print one or more Questionnaire Input Forms", Open, "print-questionnaire", nullptr},
        {ACTION(actionVLresponseInterface), "Create Response &Interface", "",
         "Create Response Interface|Create an HTML response interface for the Velora Response Server", Open,
         "response-interface", nullptr},
        {ACTION(actionVLaddAnswers), "Add &Responses", "F11",
         "Add Responses|Add new Answers or Responses to the currently selected Session", Open,
         "add-responses", nullptr},
        {ACTION(actionVLreadAnswers), "R&ead Responses", "Ctrl+F11",
         "Read Responses|Read Responses from a Velora Response Server Interface File (*.vlr) into the "
         "currently "
         "selected Session",
         Open, "read-responses", nullptr},
        {ACTION(actionVLbrowse), "&Browse Responses", "",
         "Browse through Responses|Browse through the Responses of the selected Session", Open, "browse", nullptr},
        {ACTION(actionVLinvestigate), "In&vestigate Responses", "",
         "Investigate the Responses|Investigate the Responses from within this active Questionnaire", Open,
         "investigate", nullptr},
        {ACTION(actionVLshowQuestionnaireFolder), "Show Questionnaire &folder", "",
         "Show Questionnaire folder|Show the contents of the currently active Questionnaire", Open, "folder", [](TformMain& w) { w.mainActions().actionVLshowQuestionnaireFolderExecute(); }},
    };
    // The reference stays valid until program exit because the vector is static.
    return specs;
}

// Tool-tip part of a hint: "Copy |Copy data from the Host tab" gives "Copy " (the trailing space
// is kept), while "Help Index" has no bar and comes back whole.
QString shortHint(const QString& hint)
{
    // Only the first '|' counts, so any later bars stay in the long part.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // An empty hint has no bar and returns empty; "A|" gives "A".
    return bar < 0 ? hint : hint.left(bar);
}

// Status-bar part of a hint; for "Exit|Quits the application" it returns "Quits the application".
QString longHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // mid(bar + 1) skips the bar itself; "A|" gives an empty long part, so the status pane shows
    // nothing for it.
    return bar < 0 ? hint : hint.mid(bar + 1);
}
