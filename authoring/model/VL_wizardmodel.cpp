/*
 * Holds the wizard's window-free rules. TQuestionList keeps five parallel string lists and a count
 * of case-folded identifiers. LoadQuestionEntries uses that count to skip identifiers already
 * listed while it reads a question file through a table it opens and then closes. Each page check
 * returns its first fault in a fixed order, and a matching message function turns that fault into
 * text.
 */
#include "authoring/model/VL_wizardmodel.h"

#include <QDir>
#include <QFileInfo>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_files.h"
#include "platform/dataset/clientdataset.h"
#include "platform/system/errors.h"
#include "platform/system/paths.h"

namespace {

// A refusal names at most this many identifiers, so adding a large file twice stays readable.
constexpr int kListedDuplicates = 20;

// The same case folding the questionnaire's identifier checks use, so the list's duplicate test
// agrees with them.
QString folded(const QString& indicator)
{
    return indicator.toCaseFolded();
}

// Only C0 controls below 0x20 and DEL count; other Unicode control characters pass.
bool hasControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace

// The index must be valid in all five lists; append, removeAt, exchange and clear change them
// together, keeping their lengths equal.
TQuestionEntry TQuestionList::entry(int index) const
{
    return {indicators.at(index), questions.at(index), descriptions.at(index), types.at(index),
            answerFiles.at(index)};
}

// A hash lookup, so no scan of indicators is needed.
bool TQuestionList::containsIndicator(const QString& indicator) const
{
    return m_folded.contains(folded(indicator));
}

// A count rather than a flag, so removing one of two identifiers that differ only in case leaves
// the other still held.
void TQuestionList::append(const TQuestionEntry& entry)
{
    indicators << entry.indicator;
    questions << entry.question;
    descriptions << entry.description;
    types << entry.type;
    answerFiles << entry.answerFile;
    ++m_folded[folded(entry.indicator)];
}

// The identifier is read at index before the lists shrink; its hash entry goes once its count
// falls to zero.
void TQuestionList::removeAt(int index)
{
    const auto found = m_folded.find(folded(indicators.at(index)));
    if (found != m_folded.end() && --found.value() <= 0)
        m_folded.erase(found);
    indicators.removeAt(index);
    questions.removeAt(index);
    descriptions.removeAt(index);
    types.removeAt(index);
    answerFiles.removeAt(index);
}

// m_folded needs no change, since a swap keeps the same identifiers.
void TQuestionList::exchange(int first, int second)
{
    indicators.swapItemsAt(first, second);
    questions.swapItemsAt(first, second);
    descriptions.swapItemsAt(first, second);
    types.swapItemsAt(first, second);
    answerFiles.swapItemsAt(first, second);
}

void TQuestionList::clear()
{
    indicators.clear();
    questions.clear();
    descriptions.clear();
    types.clear();
    answerFiles.clear();
    m_folded.clear();
}

// Any exception ends the reading with false, and whatever was appended before it stays. The close
// has its own try, so a failed close also gives false, and the file name is cleared in every case.
// Reading under QuestionIndicator_asc gives identifier order, and the containsIndicator test keeps
// the first spelling met, from this file or from one read earlier into the same list.
bool LoadQuestionEntries(vl::ClientDataSet& table, const QString& path, TQuestionList& into)
{
    bool ok = true;
    try {
        table.setFileName(path);
        table.open();
        table.setLogChanges(false);
        table.setIndexName(QStringLiteral("QuestionIndicator_asc"));
        vl::Field& indicator = *table.fieldByName(QStringLiteral("QuestionIndicator"));
        vl::Field& question = *table.fieldByName(QStringLiteral("Question"));
        vl::Field& description = *table.fieldByName(QStringLiteral("QuestionDescription"));
        vl::Field& type = *table.fieldByName(QStringLiteral("QuestionType"));
        vl::Field& answerFile = *table.fieldByName(QStringLiteral("AnswerFile"));
        for (table.first(); !table.eof(); table.next()) {
            const QString id = indicator.asString();
            if (into.containsIndicator(id))
                continue;
            into.append(
                {id, question.asString(), description.asString(), type.asString(), answerFile.asString()});
        }
    } catch (const std::exception&) {
        ok = false;
    }
    try {
        table.close();
    } catch (const std::exception&) {
        ok = false;
    }
    table.setFileName(QString());
    return ok;
}

// Type "C" is one of the three letters QuestionPropertiesText spells out in full; the placeholder
// has no answer file.
TQuestionEntry PlaceholderQuestion()
{
    return {QStringLiteral("Temporary Question"), QStringLiteral("Question Placeholder"),
            QStringLiteral("This is a temporary Question Placeholder. Please remove this Question as soon as "
                           "possible, in order to enter any valid Questions."),
            QStringLiteral("C"), QString()};
}

// The Question Type heading always appears, but its value and blank line appear only for C, D and
// N; any other type runs straight into the Answer File heading. No line feed ends the text.
QString QuestionPropertiesText(const TQuestionEntry& entry)
{
    const QString lf = QStringLiteral("\n");
    QString text = QStringLiteral("QUESTION PROPERTIES:") + lf + lf;
    text += QStringLiteral("Question ID:") + lf + entry.indicator + lf + lf;
    text += QStringLiteral("Question:") + lf + QLatin1Char('"') + entry.question + QLatin1Char('"') + lf + lf;
    text += QStringLiteral("Question Description:") + lf;
    if (entry.description.isEmpty())
        text += QStringLiteral("<No Question Description defined>") + lf + lf;
    else
        text += QLatin1Char('"') + entry.description + QLatin1Char('"') + lf + lf;
    text += QStringLiteral("Question Type:") + lf;
    if (entry.type == QLatin1String("C") || entry.type == QLatin1String("D") ||
        entry.type == QLatin1String("N"))
        text += questionTypeFullText(entry.type) + lf + lf;
    text += QStringLiteral("Answer File:") + lf;
    text += entry.answerFile.isEmpty() ? QStringLiteral("<No Answer File defined>") : entry.answerFile;
    return text;
}

// Exactly one identifier gives the single-question sentence; any other count, zero included, gives
// the list form. For example, 25 identifiers list the first 20 and end with "(and 5 more)".
QString DuplicateQuestionMessage(const QStringList& indicators)
{
    if (indicators.size() == 1)
        return QStringLiteral("The Question '") + indicators.first() +
               QStringLiteral("' is already part of this Questionnaire!");
    QString text =
        QStringLiteral("These Questions are already part of this Questionnaire and were not added:");
    for (int i = 0; i < indicators.size() && i < kListedDuplicates; ++i)
        text += QStringLiteral("\n'") + indicators.at(i) + QLatin1Char('\'');
    if (indicators.size() > kListedDuplicates)
        text += QStringLiteral("\n(and %1 more)").arg(indicators.size() - kListedDuplicates);
    return text;
}

TWizardFolders DefaultQuestionnaireFolders(const QString& name)
{
    const TQuestionnaireLayout layout = TQuestionnaireLayout::proposedFor(name);
    return {layout.coreFolder(), layout.systemFolder(), layout.sessionsFolder()};
}

// Empty text and control characters are caught first, both as Empty, then forbidden characters,
// then the questionnaire-name faults, with NoSingleName also shown as Empty. Only a name that
// passes all of these is looked for on disk.
NameFault CheckQuestionnaireName(const QString& name, const QString& folderQuestionnaires)
{
    if (name.isEmpty() || hasControlCharacters(name))
        return NameFault::Empty;
    if (HasForbiddenFileChars(name))
        return NameFault::ForbiddenCharacter;
    switch (QuestionnaireNameFaultOf(name)) {
    case QuestionnaireNameFault::None:
        break;
    case QuestionnaireNameFault::Empty:
    case QuestionnaireNameFault::NoSingleName:
        return NameFault::Empty;
    case QuestionnaireNameFault::OuterBlanks:
        return NameFault::OuterBlanks;
    case QuestionnaireNameFault::Quoted:
        return NameFault::Quoted;
    case QuestionnaireNameFault::TooLong:
        return NameFault::TooLong;
    }
    if (FileAccessible(TQuestionnaire::NewFilePath(folderQuestionnaires, name)))
        return NameFault::QuestionnaireExists;
    return NameFault::None;
}

// The exists message rebuilds the path, so it needs the same name and folder that were given to
// CheckQuestionnaireName.
QString NameFaultMessage(NameFault fault, const QString& name, const QString& folderQuestionnaires)
{
    switch (fault) {
    case NameFault::None:
        return QString();
    case NameFault::Empty:
        return QStringLiteral("Please enter a valid name for the Questionnaire!");
    case NameFault::ForbiddenCharacter:
        return QStringLiteral("Please do not include '.', '/', '\\', '_', '>', or '<' characters,\n"
                              "as this field will yield a file name!");
    case NameFault::OuterBlanks:
        return QStringLiteral("Please do not begin or end the name with a blank,\n"
                              "as this field will yield a file name!");
    case NameFault::Quoted:
        return QStringLiteral("Please do not enclose the name in quotes,\n"
                              "as this field will yield a file name!");
    case NameFault::TooLong:
        return QStringLiteral("Please enter a shorter name,\n"
                              "as this field will yield a file name!");
    case NameFault::QuestionnaireExists:
        return QStringLiteral("The Questionnaire '") +
               TQuestionnaire::NewFilePath(folderQuestionnaires, name) +
               QStringLiteral("' already exists!\nPlease choose another name for the Questionnaire.");
    }
    return QString();
}

FolderFault CheckFolderText(const QString& folder)
{
    // An empty text would stand for the current folder.
    if (folder.isEmpty())
        return FolderFault::Empty;
    if (!ReadsBackAsWritten(folder))
        return FolderFault::ChangesWhenRead;
    return FolderFault::None;
}

QString FolderFaultMessage(FolderFault fault, const QString& folder)
{
    switch (fault) {
    case FolderFault::None:
        return QString();
    case FolderFault::Empty:
        return QStringLiteral("Please enter a valid directory name!");
    case FolderFault::ChangesWhenRead:
        return QStringLiteral("The folder '") + folder +
               QStringLiteral("' would be read back as another folder!\nPlease do not begin or end it with "
                              "a blank, enclose it in quotes or make it longer than 2047 characters.");
    }
    return QString();
}

// Only emptiness is checked, so a name of blanks passes. When both names are empty, FirstName is
// reported.
OwnerFault CheckOwner(const QString& firstName, const QString& lastName)
{
    if (firstName.isEmpty())
        return OwnerFault::FirstName;
    if (lastName.isEmpty())
        return OwnerFault::LastName;
    return OwnerFault::None;
}

QString OwnerFaultMessage(OwnerFault fault)
{
    switch (fault) {
    case OwnerFault::None:
        return QString();
    case OwnerFault::FirstName:
        return QStringLiteral("Please enter your first name!");
    case OwnerFault::LastName:
        return QStringLiteral("Please enter your last name!");
    }
    return QString();
}

// The layout is built with only the first folder given, just to get the question table's path. An
// empty folder returns false before any file is looked for.
bool FolderHoldsQuestionnaire(const QString& folder)
{
    return !folder.isEmpty() &&
           FileAccessible(TQuestionnaireLayout(folder, QString(), QString()).questionTable());
}

QString CoreFolderTakenMessage(const QString& folder)
{
    return QStringLiteral("The folder '") + folder +
           QStringLiteral(
               "' already holds a Questionnaire!\nPlease choose another folder for the core files.");
}
