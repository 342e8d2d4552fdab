// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QChar>
#include <QString>

#include "model/TestModel.h"
#include "report/ScoreRules.h"

// What a pick in the variant list leads to, by the question's attempt state before it.
struct TPickRule
{
    // Only the first wrong pick of a question offers the immediate retry; the rest of the rule then
    // applies to "Нет".
    bool OffersRetry = false;
    bool ShowsAnswer = false;
    uint8_t NewAttemptState = 0;
    // Share of the question's cost added (positive) or taken (negative); 0 leaves score and labels alone.
    double Factor = 0.0;
    bool Answered = false;
};

TPickRule PickRule(uint8_t attemptState, bool right);

// The attempt state after "Да" in the retry dialog.
inline constexpr uint8_t AttemptStateAfterRetry = asRetryingNow;

// One score step. The step is the exact product of the factor and the question's cost; the sum is
// formed in double precision and stored as the 32-bit score.
struct TScoreStep
{
    float OldPoints = 0.0f;
    double Step = 0.0; // always positive
    bool Addition = true;
    float NewPoints = 0.0f;
};

TScoreStep ApplyScoreStep(float points, float questionCost, double factor);

// "%1.2f + %1.2f = " or "%1.2f - %1.2f = " of the old score and the exact step.
QString ScoreCalcText(const TScoreStep& step, QChar decimalSeparator);
// "%1.2f" of the stored score.
QString ScoreText(float points, QChar decimalSeparator);
// "n из N".
QString ProgressText(int32_t answered, int32_t total);
