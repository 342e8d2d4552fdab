#pragma once

#include <QChar>
#include <QString>

// Whether a record's score can be a mark of this program: 2 to 5, and the teacher's addition of up to 0,4
// on top. A record written or edited by hand may say anything ("score": 1e308); the tables mark such a score
// rather than take it as a mark.
inline constexpr double LowestScore = 2.0;
inline constexpr double HighestScoreWithAddition = 5.4;

bool ScoreAddsUp(double score);

// "не сходится": what the tables write beside a score that does not add up.
QString ScoreDoesNotAddUpText();

// The score as a table shows it: "4,63" (FormatScore); one that does not add up with the mark beside it,
// "7,00 (не сходится)", or the mark alone when the number is too long to be worth showing.
QString ScoreWithMarkText(double score, QChar decimalSeparator);
