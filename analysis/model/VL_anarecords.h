#pragma once

#include <vector>
#include <QDate>
#include <QString>

#include "analysis/model/VL_bulk.h"

// The records of one analysis run: the session and question each answer belongs to, the raw
// record of one admitted answer and the grouped record of the result.

// A session date as three numbers; all three are 0 for an empty date.
struct TDateTriple
{
    qint32 year = 0;
    quint8 day = 0;
    quint8 month = 0;

    static TDateTriple fromDate(const QDate& date);
    bool operator==(const TDateTriple&) const = default;
};

// The texts of one session record, kept once per run and shared by all of its answers.
struct TVLSessionFields
{
    QString SessionIndicator;
    QString Questioner;
    QString Questionnee;
    QString Location;
    QString Target;
    QString Motivation;
    quint8 Status = 0;
    TDateTriple DateStarted;
    TDateTriple DateStatus;
    TDateTriple DateFinished;
    QString Description;
    QString AdditionalRemarks;
    // Place of SessionIndicator in byte order among the sessions of the run, set by the grouping
    // so that its sorts compare numbers instead of texts.
    quint32 rank = 0;
};

// The texts of one question record, kept once per run and shared by all of its answers.
struct TVLQuestionFields
{
    QString QuestionIndicator;
    QString Question;
    QString QuestionDescription;
    char16_t QuestionType = 0; // first letter of the record's type, 0 when it has none
    // Places in byte order among the questions of the run, set by the grouping: of the
    // identifier, of the text, and of the text followed by the type.
    quint32 idRank = 0;
    quint32 textRank = 0;
    quint32 textTypeRank = 0;
};

// One admitted answer joined with its session and question. The session, the question and the
// answer's text are owned by the engine that gathered the record and live as long as it does, so
// a record is a few pointers, copied without touching any text.
struct TVLRawIntegralRecord
{
    const TVLSessionFields* session = nullptr;
    const TVLQuestionFields* question = nullptr;
    const QString* answer = nullptr; // as stored, or "[BLANK]"
    qint32 Grouping = 0;

    const QString& SessionIndicator() const { return session->SessionIndicator; }
    const QString& Questioner() const { return session->Questioner; }
    const QString& Questionnee() const { return session->Questionnee; }
    const QString& Location() const { return session->Location; }
    const QString& Target() const { return session->Target; }
    const QString& Motivation() const { return session->Motivation; }
    quint8 Status() const { return session->Status; }
    const TDateTriple& DateStarted() const { return session->DateStarted; }
    const TDateTriple& DateStatus() const { return session->DateStatus; }
    const TDateTriple& DateFinished() const { return session->DateFinished; }
    const QString& Description() const { return session->Description; }
    const QString& AdditionalRemarks() const { return session->AdditionalRemarks; }
    const QString& QuestionIndicator() const { return question->QuestionIndicator; }
    const QString& Question() const { return question->Question; }
    const QString& QuestionDescription() const { return question->QuestionDescription; }
    char16_t QuestionType() const { return question->QuestionType; }
    const QString& Answer() const { return *answer; }
    // The decimal integer at the start of the answer (0 when there is none).
    qint64 Value() const;
};

// What the grouped records of one run share: its number of answers, the sum and average of their
// integer values (numeric questions) and its last and first answer in the method's order.
struct TVLRunValues
{
    qint32 TotalCount = 1;
    qint64 Sum = 0;
    qint64 Average = 0;
    const QString* highest = nullptr;
    const QString* lowest = nullptr;
};

// One record of the result: the raw fields followed by the counts and values of its group and run.
// A record that is a run of its own (one answer, no sum) needs no run values.
struct TVLGroupedIntegralRecord : TVLRawIntegralRecord
{
    qint32 Count = 0; // answers in this group
    const TVLRunValues* run = nullptr;

    qint32 TotalCount() const { return run ? run->TotalCount : 1; }
    qint64 Sum() const { return run ? run->Sum : 0; }
    qint64 Average() const { return run ? run->Average : 0; }
    const QString& HighestValue() const { return run ? *run->highest : *answer; }
    const QString& LowestValue() const { return run ? *run->lowest : *answer; }
};

// The record arrays of a run.
using TVLRawRecords = std::vector<TVLRawIntegralRecord, TBulkAllocator<TVLRawIntegralRecord>>;
using TVLGroupedRecords = std::vector<TVLGroupedIntegralRecord, TBulkAllocator<TVLGroupedIntegralRecord>>;

// The answer text recorded for an answer that holds only blanks.
extern const QString BlankAnswerText;

// True when the text holds nothing but blanks and control characters.
bool IsBlankText(QStringView text);
// The decimal integer at the start of the text: leading blanks skipped, an optional sign, then
// digits up to the first other character; 0 without digits. Held to the 64-bit range.
qint64 LeadingInteger(QStringView text);
