#include "report/ScoreCheck.h"

#include <cmath>

#include "report/ScoreFormat.h"

namespace {

// A run's points are summed in single precision: a full mark may come out a hair above 5.
constexpr double Tolerance = 1e-4;
// Beyond this a number is no mark in any sense, and its digits would only fill the cell.
constexpr double LargestShown = 1000.0;

} // namespace

bool ScoreAddsUp(double score)
{
    return std::isfinite(score) && score >= LowestScoreOfARun - Tolerance &&
           score <= HighestScoreWithAddition + Tolerance;
}

QString ScoreDoesNotAddUpText()
{
    return QString::fromUtf8("не сходится");
}

QString ScoreWithMarkText(double score, QChar decimalSeparator)
{
    if (ScoreAddsUp(score))
        return FormatScore(score, decimalSeparator);
    if (std::isfinite(score) && std::fabs(score) < LargestShown)
        return FormatScore(score, decimalSeparator) + QStringLiteral(" (") + ScoreDoesNotAddUpText() + u')';
    return ScoreDoesNotAddUpText();
}
