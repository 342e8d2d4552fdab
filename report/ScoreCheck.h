// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

#include "report/RunRecord.h"

// Whether a record's score can be a mark of this program. A run starts at 2 and its questions add up to 3
// points, and the teacher adds up to 0,4: never above 5,4. Below 2 a run does go: each wrong pick after the
// retry or the answer shown takes a share of its question's cost off, so the floor is set where a learner
// would have taken the test's 3 points off ten times over, far below any run's. A record written or edited
// by hand may say anything ("score": 1e308); the tables mark such a score rather than take it as a mark.
inline constexpr double HighestScoreWithAddition = 5.4;
inline constexpr double LowestScoreOfARun = 2.0 - 10 * 3.0;

bool ScoreAddsUp(double score);

// Whether the record's score is one its questions' outcomes can give, within the hundredths a record keeps.
// The outcomes fix the highest score (each question right at once, after the retry or after its answer was
// shown adding its share of the question's cost); a run lands below it only by wrong picks after the retry
// or the answer shown, a quarter of a cost each or more, and only on a question that ended right after its
// answer was shown or was shown and left unanswered. A record whose score was edited ("4,00" made "5,00")
// does not follow from outcomes it kept. The teacher's addition is no part of it: it goes in a column of
// the spreadsheet, never into the record.
bool ScoreFollowsFromOutcomes(const TRunRecord& record);

// Both of the above: a score the tables take as a mark.
bool RecordScoreAddsUp(const TRunRecord& record);

// "не сходится": what the tables write beside a score that does not add up.
QString ScoreDoesNotAddUpText();

// The score as a table shows it: "4,63" (FormatScore); one that does not add up with the mark beside it,
// "7,00 (не сходится)", or the mark alone when the number is too long to be worth showing.
QString ScoreWithMarkText(double score, QChar decimalSeparator);
