// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ScoreCheck.h"

#include <cmath>

#include "report/ScoreRules.h"

#include "report/ScoreFormat.h"

namespace {

// A run's points are summed in single precision: a full mark may come out a hair above 5.
constexpr double Tolerance = 1e-4;
// Beyond this a number is no mark in any sense, and its digits would only fill the cell.
constexpr double LargestShown = 1000.0;

// A record keeps its score in hundredths (ShownScoreValue), and the run sums its steps in single precision,
// each step off by a few units of the float's last place.
constexpr double HundredthsRounding = 0.005;
constexpr double SinglePrecisionStepError = 1e-6;

// A score that does not add up, as the tables show it.
QString markedScoreText(double score, QChar decimalSeparator)
{
    if (std::isfinite(score) && std::fabs(score) < LargestShown)
        return FormatScore(score, decimalSeparator) + QStringLiteral(" (") + ScoreDoesNotAddUpText() + u')';
    return ScoreDoesNotAddUpText();
}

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

bool ScoreFollowsFromOutcomes(const TRunRecord& record)
{
    if (!std::isfinite(record.Score))
        return false;
    if (record.Questions.empty())
        return std::fabs(record.Score - StartingPoints) <= HundredthsRounding + Tolerance;
    const double cost = QuestionCostFor(static_cast<int32_t>(record.Questions.size()));
    double highest = StartingPoints;
    bool pointsMayBeLost = false;
    for (size_t i = 0; i < record.Questions.size(); ++i) {
        switch (record.Questions[i]) {
        case TQuestionOutcome::RightAtOnce:
            highest += RightAtOnceShare * cost;
            break;
        case TQuestionOutcome::RightAfterRetry:
            highest += RightAfterRetryShare * cost;
            break;
        case TQuestionOutcome::RightAfterAnswerShown:
            highest += RightAfterAnswerShownShare * cost;
            pointsMayBeLost = true;
            break;
        case TQuestionOutcome::NotFinished:
            pointsMayBeLost = pointsMayBeLost || QuestionWasShown(record, i);
            break;
        }
    }
    const double tolerance =
        HundredthsRounding + SinglePrecisionStepError * static_cast<double>(record.Questions.size() + 1);
    // Below the highest score only in steps of a quarter of a cost: a wrong pick after the retry takes one,
    // after the answer shown two.
    const double step = -WrongAfterRetryShare * cost;
    const double below = highest - record.Score;
    if (below < -tolerance)
        return false;
    if (!pointsMayBeLost)
        return below <= tolerance;
    const double steps = std::round(below / step);
    return std::fabs(below - std::max(0.0, steps) * step) <= tolerance;
}

bool RecordScoreAddsUp(const TRunRecord& record)
{
    return ScoreAddsUp(record.Score) && ScoreFollowsFromOutcomes(record);
}

QString ScoreWithMarkText(double score, QChar decimalSeparator)
{
    if (ScoreAddsUp(score))
        return FormatScore(score, decimalSeparator);
    return markedScoreText(score, decimalSeparator);
}
