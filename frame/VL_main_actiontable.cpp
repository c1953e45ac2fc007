/*
 * A fixed table of the main window's actions, one entry per action, with the two hint helpers that
 * split an entry's hint text. Each entry holds, in order, an action's object name, its menu text
 * with an ampersand before the mnemonic letter, a key sequence or an empty string, a hint of the
 * form "short|long", one of three availability values and a last string that some entries leave
 * empty. mainActionDefinitions hands out the one shared table, and a caller passes an entry's hint
 * to shortHint and longHint to get its two parts.
 */
#include "frame/VL_main_actiontable.h"

namespace {
// Short local names for the availability values, so that each table row stays on one or two lines;
// they are visible only in this file.
constexpr auto On = ActionAvailability::On;
constexpr auto Open = ActionAvailability::Open;
constexpr auto Menu = ActionAvailability::Menu;
} // namespace

// Returns a reference to the same table on every call, valid for the rest of the program, so
// callers can keep it without copying.
const std::vector<MainActionDefinition>& mainActionDefinitions()
{
    // A function-local static is built once, on the first call, and C++ makes that first build
    // safe when several threads call at once. Rows stay in the order written here, and a caller
    // that walks the vector sees them in that order.
    static const std::vector<MainActionDefinition> specs = {
        {"actionAppNewQuestionnaire", "New Questionnaire", "", "New Questionnaire|Create a new Questionnaire",
         On, "new"},
        {"actionAppOpenQuestionnaire", "Open Questionnaire", "",
         "Open Questionnaire|Open an existing Questionnaire", On, "open"},
        {"actionAppMaintainQuestions", "&Questions", "",
         "Maintain Questions|Maintain Questions and Question Files", On, "questions"},
        {"actionAppMaintainAnswerFiles", "&Answers", "", "Maintain Answers|Maintain Answer Files", On,
         "answers"},
        {"actionAppGlobalOptions", "&Global Options", "", "Global Options|Edit the global options of Velora",
         On, "options"},
        {"actionAppShowQuestionnairesFolder", "Show &Questionnaires folder", "",
         "Show Questionnaires folder|Show the contents of the folder pointing to the Questionnaires", On,
         "folder"},
        {"actionAppShowGraphicsFolder", "Show G&raphics folder", "",
         "Show Graphics folder|Show the contents of the folder pointing to the Graphic files", On, "folder"},
        {"actionAppShowOutputFolder", "Show &Output folder", "",
         "Show Output folder|Show the contents of the folder pointing to the Output files", On, "folder"},
        {"actionAppStartVelresp", "Velora Response &Server", "",
         "Start the Velora Response Server|Start the Velora Response Server and prepare for receiving "
         "external "
         "Responses",
         Menu, ""},
        {"actionAppRedistVelresp", "Re&distribute Response Server", "",
         "Redistribute Response Server|Redistribute the Velora Response Server, in order to allow off line "
         "Response Management",
         Menu, ""},
        {"actionAppAnalyseQuestionnaire", "Analyse Questionnaire", "",
         "Analyse Questionnaire|Analyse the data within the current Questionnaire", Open, "analyse"},
        {"actionAppGraphicOpen", "Open &Graphic", "", "Open Graphic|Open an existing Graphic file", On,
         "graphic"},
        {"actionAppGraphicBlockOpen", "Open Graphic &Block", "",
         "Open Graphic Block|Open an existing Graphic Block file", On, ""},
        {"actionAppAssembleGraphic", "&Assemble Graphic", "Ctrl+Alt+A",
         "Assemble Graphic|Assemble a Graphic File out of different Graphic Blocks", On, ""},
        {"actionAppGraphicEdit", "&Edit Graphic", "Ctrl+Alt+G",
         "Edit Graphic|Edit the definitions of a Graphic File", On, ""},
        {"actionAppGraphicBlockEdit", "Edit Graphic Bl&ock", "Ctrl+Alt+B",
         "Edit Graphic Block|Edit the definitions of a Graphic Block File", On, ""},
        {"actionAppHelpIndex", "&Help", "F1", "Help Index", On, "help"},
        {"actionAppHelpAbout", "A&bout", "", "About Velora|Show additional Information on Velora and Korvane",
         On, "about"},
        {"actionFileExit", "E&xit", "Alt+X", "Exit|Quits the application", On, "exit"},
        {"actionVLclose", "&Close Questionnaire", "",
         "Close Questionnaire|Close the Questionnaire and shut down the User Interface", Open, "close"},
        {"actionVLsave", "&Save Questionnaire", "",
         "Save Questionnaire|Save the Questionnaire and retain the User Interface", Open, "save"},
        {"actionVLignore", "&Ignore Changes", "",
         "Ignore changes|Ignore the changes applied to the currently opened Questionnaire and close the User "
         "Interface",
         Open, "ignore"},
        {"actionVLdelete", "&Delete Questionnaire", "",
         "Delete Questionnaire|Delete the currently active Questionnaire and remove all associated files",
         Open, "delete"},
        {"actionVLimport", "I&mport Questionnaire", "",
         "Import Questionnaire|Import a Questionnaire from a .vle file and open it", On, "import"},
        {"actionVLexport", "&Export Questionnaire", "",
         "Export Questionnaire|Export the currently active Questionnaire to a .vle file", Open, "export"},
        {"actionVLprintQuestions", "Print Q&uestions", "",
         "Print Questions|Print the Questions belonging to the Questionnaire", Open, "print-questions"},
        {"actionVLprintQuestionnaire", "Print &Questionnaire(s)", "",
         "Print Questionnaire|Print one or more Questionnaire Input Forms", Open, "print-questionnaire"},
        {"actionVLresponseInterface", "Create Response &Interface", "",
         "Create Response Interface|Create an HTML response interface for the Velora Response Server", Open,
         "response-interface"},
        {"actionVLaddAnswers", "Add &Responses", "F11",
         "Add Responses|Add new Answers or Responses to the currently selected Session", Open,
         "add-responses"},
        {"actionVLreadAnswers", "R&ead Responses", "Ctrl+F11",
         "Read Responses|Read Responses from a Velora Response Server Interface File (*.vlr) into the "
         "currently "
         "selected Session",
         Open, "read-responses"},
        {"actionVLbrowse", "&Browse Responses", "",
         "Browse through Responses|Browse through the Responses of the selected Session", Open, "browse"},
        {"actionVLinvestigate", "In&vestigate Responses", "",
         "Investigate the Responses|Investigate the Responses from within this active Questionnaire", Open,
         "investigate"},
        {"actionVLshowQuestionnaireFolder", "Show Questionnaire &folder", "",
         "Show Questionnaire folder|Show the contents of the currently active Questionnaire", Open, "folder"},
    };
    // Returning a const reference keeps any caller from changing the table, and so every other
    // caller sees the same rows.
    return specs;
}

// The text before the first bar of a hint, or the whole hint when it has no bar. For example,
// "Exit|Quits the application" gives "Exit", and "Help Index" is returned as it is.
QString shortHint(const QString& hint)
{
    // Only the first bar counts. For "a|b|c" the bar is at index 1, so the short part is "a" and
    // the long part is "b|c".
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // A hint that starts with a bar gives an empty short part.
    return bar < 0 ? hint : hint.left(bar);
}

// The text after the first bar of a hint, or the whole hint when it has no bar. An entry without a
// bar, such as "Help Index", therefore gets the same text for both parts.
QString longHint(const QString& hint)
{
    // The same search as in shortHint, so that both helpers split at the same bar.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // mid(bar + 1) with a bar at the end of the hint returns an empty string, so "Exit|" gives an
    // empty long part.
    return bar < 0 ? hint : hint.mid(bar + 1);
}
