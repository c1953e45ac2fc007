// The rules of a session record: the identifier prompt's checks, the required fields, the
// defaults and dates, and the removal of a session's answers from disk.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_layout.h"
#include "responses/model/VL_sessionmodel.h"
#include "tests/support/testsupport.h"

namespace {

// The cases pin the order of the checks: empty first, then more than 20 characters, then a
// forbidden character. The text is checked as typed, without trimming, so " S1 " passes as four
// characters. ':' and '*' are not in the forbidden set. In the fourth case, 'a', '_' and the
// twenty letters 'b' to 'u' make 22 characters, so TooLong is reported even though '_' is also
// present.
TEST(SessionIdentifier, ChecksRunInOrderOnTheTextAsTyped)
{
    // Each row pairs an input text with the fault CheckSessionIdentifier must return for it.
    const struct
    {
        QString text;
        SessionIdFault fault;
    } cases[] = {
        {QString(), SessionIdFault::Empty},
        {QString(20, QLatin1Char('x')), SessionIdFault::None},
        {QString(21, QLatin1Char('x')), SessionIdFault::TooLong},
        // Too long wins over a forbidden character: the length is checked first.
        {QStringLiteral("a_bcdefghijklmnopqrstu"), SessionIdFault::TooLong},
        {QStringLiteral("a_b"), SessionIdFault::ForbiddenCharacter},
        {QStringLiteral("a.b"), SessionIdFault::ForbiddenCharacter},
        {QStringLiteral(".."), SessionIdFault::ForbiddenCharacter},
        {QStringLiteral("a/b"), SessionIdFault::ForbiddenCharacter},
        {QStringLiteral("a\\b"), SessionIdFault::ForbiddenCharacter},
        {QStringLiteral("a>b"), SessionIdFault::ForbiddenCharacter},
        {QStringLiteral("a<b"), SessionIdFault::ForbiddenCharacter},
        {QStringLiteral(" S1 "), SessionIdFault::None},
        {QStringLiteral("a:b*"), SessionIdFault::None},
    };
    // The text is streamed into the failure message, so a failing row names its own input.
    for (const auto& c : cases)
        EXPECT_EQ(CheckSessionIdentifier(c.text), c.fault) << c.text.toStdString();

    // Each fault has a fixed message; the forbidden-character text holds a line break before "as
    // this field".
    EXPECT_EQ(SessionIdFaultMessage(SessionIdFault::Empty), "Please supply a valid ID for this Session!");
    EXPECT_EQ(SessionIdFaultMessage(SessionIdFault::TooLong),
              "Please restrict to a maximum of 20 characters for this field!");
    EXPECT_EQ(SessionIdFaultMessage(SessionIdFault::ForbiddenCharacter),
              "Please do not include '.', '/', '\\', '_', '>', or '<' characters,\nas this field will yield "
              "a file name!");
}

// Fields are checked in the fixed order Questioner, Questionnee, Location, Target, and the first
// empty one is reported. A single blank counts as a value, so there is no trimming here.
TEST(SessionRequiredFields, TheFirstEmptyOneInOrderAndBlanksPass)
{
    EXPECT_EQ(FirstEmptyRequiredField("", "", "", ""), SessionField::Questioner);
    EXPECT_EQ(FirstEmptyRequiredField("A", "", "", ""), SessionField::Questionnee);
    EXPECT_EQ(FirstEmptyRequiredField("A", "B", "", ""), SessionField::Location);
    EXPECT_EQ(FirstEmptyRequiredField("A", "B", "C", ""), SessionField::Target);
    EXPECT_EQ(FirstEmptyRequiredField(" ", " ", " ", " "), SessionField::None);
    // The message quotes the field's shown label, which for Target is "Target Audience" rather
    // than the enum name.
    EXPECT_EQ(RequiredFieldMessage(SessionField::Questioner),
              "Please supply a value for the \"Questioner\" field");
    EXPECT_EQ(RequiredFieldMessage(SessionField::Target),
              "Please supply a value for the \"Target Audience\" field");
}

// DefaultQuestioner always puts one blank between first and last name, so an owner with neither
// name gives " ", not an empty string.
TEST(SessionDefaults, QuestionerJoinsTheOwnersNamesWithOneBlankAlways)
{
    TQuestionnaireOwner owner;
    EXPECT_EQ(DefaultQuestioner(owner), " ");
    owner.firstName = QStringLiteral("Ann");
    owner.lastName = QStringLiteral("Smith");
    EXPECT_EQ(DefaultQuestioner(owner), "Ann Smith");
}

TEST(SessionDefaults, NewRecordGetsItsDefaultsAndTheStatusChangeRuns)
{
    TdataMain data;
    const QDate statusDay(2001, 2, 3);
    int statusChanges = 0;
    // The handler stamps 2001-02-03 as the status date. The test later finds today's date there,
    // which shows that SetNewSessionDefaults writes its status date after the status change has
    // run.
    data.registerSessionsStatusChange([&](vl::Field& field) {
        ++statusChanges;
        SetStatusDate(field.dataSet(), statusDay);
    });
    vl::ClientDataSet& sessions = *data.cdsTableQuestionnaireSessions;
    // The dataset must be created before a record can be appended.
    sessions.createDataSet();
    {
        // The guard is scoped to the append alone; SetNewSessionDefaults runs only after it is
        // released.
        const TdataMain::QuietNewRecords quiet(data);
        sessions.append();
    }
    const QDate today(2010, 5, 6);
    SetNewSessionDefaults(sessions, "S1", "Ann Smith", today);
    // Exactly one status change comes from setting the defaults.
    EXPECT_EQ(statusChanges, 1);
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsSessionIndicator->asString(), "S1");
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsQuestioner->asString(), "Ann Smith");
    // A new session starts at status 0, whose explanation text is "Void".
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsStatus->asInteger(), 0);
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsStatusExplained->asString(), "Void");
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsDateStarted->asDate(), today);
    // The default status date comes after the status, so it is today's date in the end.
    EXPECT_EQ(data.cdsTableQuestionnaireSessionsDateStatus->asDate(), today);
    // A new session has no finish date; the field stays null rather than taking today's date.
    EXPECT_TRUE(data.cdsTableQuestionnaireSessionsDateFinished->isNull());
    // Cancelling drops the unposted record, so nothing is written.
    sessions.cancel();
}

// ParseDateText takes dd/mm/yyyy with one- or two-digit day and month, allows leading blanks in
// them, and needs a four-digit year. Trailing characters, day 0, month 13 and dates that do not
// exist are all refused. 29/02 is accepted in the leap year 2012 but not in 2011.
TEST(SessionDates, DayAndMonthOfOneOrTwoDigitsAndNoImpossibleDate)
{
    EXPECT_EQ(ParseDateText("01/02/2010"), QDate(2010, 2, 1));
    EXPECT_EQ(ParseDateText("1/2/2010"), QDate(2010, 2, 1));
    EXPECT_EQ(ParseDateText(" 1/ 2/2010"), QDate(2010, 2, 1));
    EXPECT_EQ(ParseDateText("29/02/2012"), QDate(2012, 2, 29));
    for (const char* bad :
         {"31/02/2010", "29/02/2011", "01/13/2010", "00/01/2010", "1/2/10", "", "  /  /    ", "1/2/2010x"})
        EXPECT_FALSE(ParseDateText(QString::fromLatin1(bad))) << bad;
    // The empty input mask of blanks and slashes counts as blank, even though it does not parse;
    // any digit in it makes it non-blank.
    EXPECT_TRUE(IsBlankDateText("  /  /    "));
    EXPECT_FALSE(IsBlankDateText("3 /  /    "));
    EXPECT_EQ(InvalidDateMessage("31/02/2010"),
              "'31/02/2010' is not a valid date\nPlease type the date as dd/mm/yyyy.");
}

// Each test gets its own temporary folder. A "Sessions" folder inside it serves as the sessions
// base, and the folder itself serves as the other two layout paths.
class SessionDataRemoval : public ::testing::Test
{
protected:
    vltest::TempDir tmp;
    QString base() const { return tmp.filePath("Sessions"); }
    TQuestionnaireLayout layout() const { return TQuestionnaireLayout(tmp.path(), tmp.path(), base()); }
    // The sessions folder exists before every test, so tests can check that removal never takes
    // the base folder itself.
    void SetUp() override { QDir().mkpath(base()); }
    // Writes a small file, creating its folders, and returns the path for later existence checks.
    QString make(const QString& path) const
    {
        EXPECT_TRUE(vltest::writeFile(path, "data"));
        return path;
    }
};

// A session folder holding only the table is emptied and removed, and true is returned.
TEST_F(SessionDataRemoval, RemovesTheTableAndTheEmptyFolder)
{
    make(base() + "/S1/session.cds");
    EXPECT_TRUE(DeleteSessionData(layout(), "S1"));
    EXPECT_FALSE(QFileInfo::exists(base() + "/S1"));
    EXPECT_TRUE(QFileInfo::exists(base()));
}

// The journal file named after the table is removed along with it, so the folder ends up empty and
// goes too.
TEST_F(SessionDataRemoval, RemovesTheJournalOfAKilledProgramWithTheTable)
{
    make(base() + "/S1/session.cds");
    make(vl::ClientDataSet::journalFileName(base() + "/S1/session.cds"));
    EXPECT_TRUE(DeleteSessionData(layout(), "S1"));
    EXPECT_FALSE(QFileInfo::exists(base() + "/S1"));
}

// A foreign file keeps the folder in place and makes the call return false, yet the table itself
// is still deleted.
TEST_F(SessionDataRemoval, AFolderHoldingOtherFilesKeepsThemAndStays)
{
    make(base() + "/S1/session.cds");
    make(base() + "/S1/notes.txt");
    EXPECT_FALSE(DeleteSessionData(layout(), "S1"));
    EXPECT_FALSE(QFileInfo::exists(base() + "/S1/session.cds"));
    EXPECT_TRUE(QFileInfo::exists(base() + "/S1/notes.txt"));
}

// A session with no folder on disk counts as success.
TEST_F(SessionDataRemoval, AMissingFolderIsNoFailure)
{
    EXPECT_TRUE(DeleteSessionData(layout(), "Never"));
}

TEST_F(SessionDataRemoval, UnsafeIdentifierRemovesNothingOutsideTheRecord)
{
    // What an import or a hand-edited table may hold: each would name a folder other than the
    // session's own if it were joined to the sessions folder.
    const QString outsideTable = make(tmp.filePath("session.cds"));
    // "" and "." would reach this file in the base folder, ".." the file beside it, "a/b" the
    // nested one, and "../x" the one under x.
    const QString sessionsTable = make(base() + "/session.cds");
    const QString nested = make(base() + "/a/b/session.cds");
    const QString up = make(tmp.filePath("x/session.cds"));
    // Every unsafe identifier returns false, including "/" and one holding a line break.
    for (const char* unsafe : {"", ".", "..", "a/b", "../x", "/", "a\nb"})
        EXPECT_FALSE(DeleteSessionData(layout(), QString::fromLatin1(unsafe))) << unsafe;
    for (const QString& kept : {outsideTable, sessionsTable, nested, up})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    // The base folder also survives every one of the calls.
    EXPECT_TRUE(QFileInfo::exists(base()));
}

TEST_F(SessionDataRemoval, LinksAreNeverFollowed)
{
    // A session folder that is a link to a folder elsewhere: nothing there is touched.
    const QString elsewhere = make(tmp.filePath("elsewhere/session.cds"));
    // L1 is a symbolic link to a folder outside the sessions base; removal refuses it and returns
    // false.
    ASSERT_TRUE(QFile::link(tmp.filePath("elsewhere"), base() + "/L1"));
    EXPECT_FALSE(DeleteSessionData(layout(), "L1"));
    EXPECT_TRUE(QFileInfo::exists(elsewhere));

    // A table that is a link: the link goes, the file it points to stays.
    const QString target = make(tmp.filePath("keep.cds"));
    QDir().mkpath(base() + "/S2");
    // Here the table itself is a link: removing it deletes the link only, and the folder can still
    // be removed, so the call returns true.
    ASSERT_TRUE(QFile::link(target, base() + "/S2/session.cds"));
    EXPECT_TRUE(DeleteSessionData(layout(), "S2"));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(base() + "/S2"));
}

} // namespace
