// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/Scoring.h"

#include <QCoreApplication>

#include <cmath>

#include "report/ScoreFormat.h"

// Holds the scoring rules of a run: the attempt state and the pick give a rule, its factor and the
// question's cost give a step, and the step gives the texts. The functions keep no state, so
// storing the new attempt state and the new points is left to the caller.
TPickRule PickRule(uint8_t attemptState, bool right)
{
    TPickRule rule;
    switch (attemptState) {
    case asNotWrongYet:
        if (right) {
            rule.NewAttemptState = asRightAtFirstAttempt;
            rule.Factor = RightAtOnceShare;
            rule.Answered = true;
        } else {
            // Factor stays 0 here: a first wrong pick costs nothing by itself.
            rule.OffersRetry = true;
            rule.ShowsAnswer = true;
            rule.NewAttemptState = asAnswerShown;
        }
        break;
    case asRetryingNow:
        rule.NewAttemptState = right ? asRetryingNow : asAnswerShown;
        rule.Factor = right ? RightAfterRetryShare : WrongAfterRetryShare;
        rule.ShowsAnswer = !right;
        rule.Answered = right;
        break;
    // Every other state lands here and is kept, so a question picked wrong again and again takes
    // the same share each time until it is answered right.
    default:
        rule.NewAttemptState = attemptState;
        rule.Factor = right ? RightAfterAnswerShownShare : WrongAfterAnswerShownShare;
        rule.ShowsAnswer = !right;
        rule.Answered = right;
        break;
    }
    return rule;
}

TScoreStep ApplyScoreStep(float points, float questionCost, double factor)
{
    TScoreStep step;
    step.OldPoints = points;
    step.Addition = factor >= 0.0;
    step.Step = std::fabs(factor) * static_cast<double>(questionCost);
    // The sum has no lower bound: 0 points, cost 2 and factor -0.25 give a step of 0.5 and -0.5
    // points.
    const double sum =
        step.Addition ? static_cast<double>(points) + step.Step : static_cast<double>(points) - step.Step;
    step.NewPoints = static_cast<float>(sum);
    return step;
}

QString ScoreCalcText(const TScoreStep& step, QChar decimalSeparator)
{
    // Ends after the equals sign; the new score is formatted separately by ScoreText.
    return FormatScore(step.OldPoints, decimalSeparator) + (step.Addition ? " + " : " - ") +
           FormatScore(step.Step, decimalSeparator) + " = ";
}

QString ScoreText(float points, QChar decimalSeparator)
{
    return FormatScore(points, decimalSeparator);
}

QString ProgressText(int32_t answered, int32_t total)
{
    return QString::number(answered) + QCoreApplication::translate("Scoring", " из ") +
           QString::number(total);
}
