#pragma once

#include <QChar>
#include <QString>

// Whether a record's score can be a mark of this program. A run starts at 2 and its questions add up to 3
// points, and the teacher adds up to 0,4: never above 5,4. Below 2 a run does go: each wrong pick after the
// retry or the answer shown takes a share of its question's cost off, so the floor is set where a learner
// would have taken the test's 3 points off ten times over, far below any run's. A record written or edited
// by hand may say anything ("score": 1e308); the tables mark such a score rather than take it as a mark.
inline constexpr double HighestScoreWithAddition = 5.4;
inline constexpr double LowestScoreOfARun = 2.0 - 10 * 3.0;

bool ScoreAddsUp(double score);

// "не сходится": what the tables write beside a score that does not add up.
QString ScoreDoesNotAddUpText();

// The score as a table shows it: "4,63" (FormatScore); one that does not add up with the mark beside it,
// "7,00 (не сходится)", or the mark alone when the number is too long to be worth showing.
QString ScoreWithMarkText(double score, QChar decimalSeparator);
