// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "model/RunState.h"
#include "report/RecordAnswers.h"

// What became of one question in a run.
enum class TQuestionOutcome
{
    RightAtOnce,
    RightAfterRetry,       // right after "Да" in the retry dialog
    RightAfterAnswerShown, // the answer was shown, then picked right when the question came back
    NotFinished,
};

// What one run is: who took which test, the questions it asked and what became of each, its times, its
// score and how it ended, how often the learner left its window, and the qualitative question with the
// answer. The run makes it in one place (TTestRun::RunAsItStands), and every file of the run is this value
// written its own way: the record and the journal (RunRecordToJson, which adds where the report lies), the
// report (ReportValuesOf), the status of a run going (RunStatusOf); the room's rows read it back from the
// status or the record.
struct TRun
{
    // Names the run wherever its journal, report and record go, so that no run is reported twice. Empty in
    // records written before it was kept.
    QString RunId;
    QString LearnerName;
    QString GroupNumber;
    // The computer the run went on.
    QString Host;

    QString TestName;
    QString TestFile;
    // TestContentDigest of the test as loaded: copies of one test opened from different places share it.
    // Empty in records written before it was kept.
    QString TestDigest;

    // Of the questions the run asked (all the test's, or those drawn from its pools), in the test's order.
    std::vector<TQuestionOutcome> Questions;
    // The test's number (from 1) of each of them; 1, 2, ... in records written before they were kept.
    std::vector<int32_t> QuestionNumbers;
    // The first words of each of them; empty texts in records written before they were kept.
    std::vector<QString> QuestionBeginnings;
    // The kind of each of them and the learner's answer (TAskedAnswer); empty in records written before they
    // were kept, whose questions were all of one right variant.
    std::vector<TAskedAnswer> Answers;
    // The questions of the test as loaded; Questions.size() in records written before it was kept.
    int32_t QuestionsInTest = 0;
    std::vector<int32_t> NotRightAtOnce; // the test's numbers of the questions asked, from 1
    // The test's numbers of the questions asked that the run never showed: it ended before it reached them.
    // They stay in Questions (not finished) and NotRightAtOnce, as records before it was kept had them, but
    // the learner was never asked them. Empty in those older records, whose questions all count as shown.
    std::vector<int32_t> NotShown;

    double Score = 0.0;
    QString ScoreText; // as shown: "4,63"
    QDateTime Started;
    // When it ended; of a run still going, the moment the value was made.
    QDateTime Ended;
    QString TimeSpentText;
    int64_t TimeSpentSeconds = 0;
    TRunEnd End = TRunEnd::Completed;

    // How often the learner left the run's window for another program, and for how long in all (0 in
    // records written before they were kept).
    int32_t FocusLosses = 0;
    int64_t FocusLostSeconds = 0;

    bool QualitativeShown = false;
    QString QualitativeQuestion; // the question's plain text, its paragraph marks as carriage returns
    QString Answer;              // as typed, lines separated by CR LF

    // A paper's answers entered by the teacher, rather than a run on a computer: the printed variant's
    // number (0 for a computer run, and in records written before papers were entered), the seed its
    // variants were drawn from, and the position chosen for each question asked (0: not answered).
    int32_t PaperVariant = 0;
    uint32_t PaperSeed = 0;
    std::vector<int32_t> PaperChosen;

    // Where a run going stands, for the room; no record keeps it.
    // The question on screen: its place among the questions the run asks, from 1; 0 before the first page.
    std::optional<int32_t> QuestionShown;
    // Every question answered, the learner is at the qualitative question.
    bool AtQualitativeQuestion = false;
    // When the time limit ends the run; invalid for a run without a limit.
    QDateTime TimeLimitEnds;
    // The run's last action that its journal keeps; invalid where it is its end.
    QDateTime LastAction;
};

inline bool IsPaperRecord(const TRun& run)
{
    return run.PaperVariant > 0;
}

// Of the run's questions.
int32_t AnsweredCount(const TRun& run);
int32_t RightAtOnceCount(const TRun& run);
// The test's number (from 1) of the `asked`-th question the run asked (from 0).
int32_t TestNumberOfAsked(const TRun& run, size_t asked);
// The run asked only some of the test's questions, drawn from its pools.
bool QuestionsWereDrawn(const TRun& run);
// The learner saw the `asked`-th question the run asked (from 0).
bool QuestionWasShown(const TRun& run, size_t asked);
