#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace vl {
class ClientDataSet;
} // namespace vl

// The rules of the new-questionnaire wizard that need no window: its question lists, the
// checks of its pages, its default folders and the texts it shows.

// One question as the wizard carries it: identifier, text, description, type letter, answer file.
struct TQuestionEntry
{
    QString indicator;
    QString question;
    QString description;
    QString type;
    QString answerFile;

    bool operator==(const TQuestionEntry&) const = default;
};

// A list of question identifiers with the four lists parallel to it (entry i describes item i);
// it also knows, without regard to case, which identifiers it holds.
class TQuestionList
{
public:
    int count() const { return int(indicators.size()); }
    bool isEmpty() const { return indicators.isEmpty(); }
    TQuestionEntry entry(int index) const;
    // True when an identifier equal to this one apart from letter case is listed.
    bool containsIndicator(const QString& indicator) const;

    void append(const TQuestionEntry& entry);
    void removeAt(int index);
    // Exchanges two entries in all five lists.
    void exchange(int first, int second);
    void clear();

    QStringList indicators;
    QStringList questions;
    QStringList descriptions;
    QStringList types;
    QStringList answerFiles;

private:
    // Case-folded identifiers with how often each is listed.
    QHash<QString, int> m_folded;
};

// Reads a question file into the list through the read-only table: in identifier order, every
// identifier not yet listed (apart from letter case). The table is closed and unbound
// afterwards in every case. False when the file cannot be read; what was read stays listed.
bool LoadQuestionEntries(vl::ClientDataSet& table, const QString& path, TQuestionList& into);

// The question that stands in when a questionnaire would otherwise have none.
TQuestionEntry PlaceholderQuestion();

// The text of the question-properties box, lines separated by line feeds.
QString QuestionPropertiesText(const TQuestionEntry& entry);

// The message refusing a question whose identifier the questionnaire already holds.
QString DuplicateQuestionMessage(const QStringList& indicators);

// The three folders proposed for a questionnaire name: in the per-user data folder,
// "questionnaires/<name>" with "System" and "Sessions" inside it.
struct TWizardFolders
{
    QString core;
    QString system;
    QString sessions;
};
TWizardFolders DefaultQuestionnaireFolders(const QString& name);

// What is wrong with the questionnaire name, in the order the name page checks it.
enum class NameFault
{
    None,
    Empty,              // also blanks only, or a name holding control characters
    ForbiddenCharacter, // . / \ _ > <
    OuterBlanks,        // begins or ends with a blank
    Quoted,             // enclosed in a pair of quotes
    TooLong,            // too long for the file names made of it
    QuestionnaireExists // its ".VL" file is already there
};
// The name's ".VL" file is looked for in the questionnaires folder.
NameFault CheckQuestionnaireName(const QString& name, const QString& folderQuestionnaires);
QString NameFaultMessage(NameFault fault, const QString& name, const QString& folderQuestionnaires);

// What is wrong with the owner page.
enum class OwnerFault
{
    None,
    FirstName,
    LastName
};
OwnerFault CheckOwner(const QString& firstName, const QString& lastName);
QString OwnerFaultMessage(OwnerFault fault);

// What is wrong with a folder of the folders page; the folder's text as the message names it.
enum class FolderFault
{
    None,
    Empty,           // names no folder
    ChangesWhenRead, // the questionnaire file would give it back as another folder
};
FolderFault CheckFolderText(const QString& folder);
QString FolderFaultMessage(FolderFault fault, const QString& folder);

// True when the folder already holds a questionnaire's question table.
bool FolderHoldsQuestionnaire(const QString& folder);
QString CoreFolderTakenMessage(const QString& folder);
