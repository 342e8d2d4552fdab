// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "model/TestModel.h"
#include "run/PageBuilder.h"

// The variants a question's page shows after its text, for each kind: every variant at its shuffled position
// ("1) ..."), as a question of one right variant shows them, for MultipleAnswers and Ordering; none for a
// TypedAnswer, whose variants are the accepted answers, nor for Matching, whose pairs would give the answer
// away (the window lists the two sides itself).
std::vector<TPagePiece> KindVariantPieces(const TQuestion& question,
                                          const std::vector<int32_t>& variantOrder);

// What the correct answer's page shows after the question, copied from the document: the right variants
// of MultipleAnswers, the accepted answers of TypedAnswer, the variants in the right order, or the pairs
// as written.
std::vector<TPagePiece> KindCorrectAnswerPieces(const TQuestion& question);

// The caption of the right answer on its page, by the kind.
QString CorrectAnswerCaption(const TQuestion& question);
