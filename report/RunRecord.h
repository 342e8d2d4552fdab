// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "model/RunState.h"
#include "model/TestModel.h"

// What became of one question in a run.
enum class TQuestionOutcome
{
    RightAtOnce,
    RightAfterRetry,       // right after "Да" in the retry dialog
    RightAfterAnswerShown, // the answer was shown, then picked right when the question came back
    NotFinished,
};

// A run's record beside its report, for the class table: what the report shows, as values rather than
// as a page.
struct TRunRecord
{
    QString TestName;
    QString TestFile;
    // TestContentDigest of the test as loaded: copies of one test opened from different places share it.
    // Empty in records written before it was kept.
    QString TestDigest;
    QString LearnerName;
    QString GroupNumber;
    double Score = 0.0;
    QString ScoreText; // as shown: "4,63"
    QString TimeSpentText;
    int64_t TimeSpentSeconds = 0;
    QDateTime Started;
    QDateTime Ended;
    QString Host;
    TRunEnd End = TRunEnd::Completed;
    // Of the questions the run asked (all the test's, or those drawn from its pools), in the test's order.
    std::vector<TQuestionOutcome> Questions;
    // The test's number (from 1) of each of them; 1, 2, ... in records written before they were kept.
    std::vector<int32_t> QuestionNumbers;
    // The first words of each of them; empty texts in records written before they were kept.
    std::vector<QString> QuestionBeginnings;
    // The questions of the test as loaded; Questions.size() in records written before it was kept.
    int32_t QuestionsInTest = 0;
    std::vector<int32_t> NotRightAtOnce; // the test's numbers of the questions asked, from 1
    // The test's numbers of the questions asked that the run never showed: it ended before it reached them.
    // They stay in Questions (not finished) and NotRightAtOnce, as records before it was kept had them, but
    // the learner was never asked them. Empty in those older records, whose questions all count as shown.
    std::vector<int32_t> NotShown;
    bool QualitativeShown = false;
    QString QualitativeQuestion;
    QString Answer;
    QString ReportFile; // the report's file name, in the record's folder
    // The size of that file, so that a report cut short (its writer killed on a share without hard links,
    // or by an older program) is told from a whole one; 0 where it is not known (a journal's record, or one
    // written before it was kept).
    int64_t ReportBytes = 0;
    // Names the run wherever its journal, report and record go, so that no run is reported twice. Empty in
    // records written before it was kept.
    QString RunId;
    // How often the learner left the run's window for another program, and for how long in all (0 in
    // records written before they were kept).
    int32_t FocusLosses = 0;
    int64_t FocusLostSeconds = 0;
    // A paper's answers entered by the teacher, rather than a run on a computer: the printed variant's
    // number (0 for a computer run, and in records written before papers were entered), the seed its
    // variants were drawn from, and the position chosen for each question asked (0: not answered).
    int32_t PaperVariant = 0;
    uint32_t PaperSeed = 0;
    std::vector<int32_t> PaperChosen;
};

inline bool IsPaperRecord(const TRunRecord& record)
{
    return record.PaperVariant > 0;
}

// The test's number (from 1) of the `asked`-th question the record's run asked (from 0).
int32_t TestNumberOfAsked(const TRunRecord& record, size_t asked);
// The run asked only some of the test's questions, drawn from its pools.
bool QuestionsWereDrawn(const TRunRecord& record);
// The learner saw the `asked`-th question the record's run asked (from 0).
bool QuestionWasShown(const TRunRecord& record, size_t asked);

// A new run's id: 128 random bits in hexadecimal.
QString NewRunId();

// Of the questions the run asks, in the test's order.
std::vector<TQuestionOutcome> QuestionOutcomesOf(const TTest& test);
std::vector<int32_t> AskedQuestionNumbersOf(const TTest& test);
std::vector<QString> AskedQuestionBeginningsOf(const TTest& test);

// A digest of the test's content as loaded (its questions with their variants, its qualitative
// questions), the same whatever the order the run put the questions in.
QString TestContentDigest(const TTest& test, const TAdditionalQuestions& additionalQuestions);
std::vector<int32_t> NotRightAtOnceOf(const TTest& test);
std::vector<int32_t> NotShownOf(const TTest& test);

// The largest record file a reader takes: a run of the most questions with their first words fits many times
// over, a forged file of millions of questions, or of a name of millions of characters, does not.
inline constexpr qint64 MostRecordBytes = 4 * 1024 * 1024;
// The most questions a record may say its run asked, and the highest test number of a question.
inline constexpr int32_t MostQuestionsInRecord = 10000;

// UTF-8 JSON, one record per file.
QByteArray RunRecordToJson(const TRunRecord& record);
// The record, or nothing with the reason in `why` for a file that is damaged, of a newer version, not a
// record of this program, or beyond its bounds (more than MostQuestionsInRecord questions, a time that is no
// number of seconds). The names, the group, the computer and the test as the tables show them:
// without control characters (ShownShortText), a name cut to MostNameCharacters.
std::optional<TRunRecord> RunRecordFromJson(const QByteArray& json, QString* why);
// The same as a JSON object, for a file that holds a record among other things (the run journal).
QJsonObject RunRecordToJsonObject(const TRunRecord& record);
std::optional<TRunRecord> RunRecordFromJsonObject(const QJsonObject& object, QString* why);

// "Отчет_Иванов (2).htm" -> "Отчет_Иванов (2).json"
QString RecordFileNameOf(const QString& reportFileName);
