// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "model/TestModel.h"

// The draw of printed variants: each variant draws its questions as a run does (every question before the
// first pool, so many of each pool, in the test's order) and shuffles each question's variants, from a
// generator seeded by the paper's seed and the variant's number alone, so that variant k of seed S is
// the same paper however many variants are printed with it.

struct TPaperQuestion
{
    int32_t Question = 0; // index into TTest::Questions
    // Element p is the index (into the question's Answers) of the variant printed at position p + 1.
    std::vector<int32_t> VariantOrder;

    // The position, from 1, at which the right variant (Answers[0]) is printed.
    int32_t RightPosition() const;
};

struct TPaperVariant
{
    int32_t Number = 0; // from 1
    std::vector<TPaperQuestion> Questions;
    // Index into TAdditionalQuestions::Items of the qualitative question printed; -1: none.
    int32_t Qualitative = -1;
};

inline constexpr int32_t MostPaperVariants = 500;
// A variant is chosen on the answer sheet by one digit.
inline constexpr int32_t MostVariantsOfAPaperQuestion = 9;

// Why the test cannot be printed as `count` variants, in the teacher's words; nothing when it can.
std::optional<QString> PaperProblem(const TTest& test, int32_t count);

// Variant `number` of seed `seed`; with `qualitative`, one of the qualitative questions is drawn for it
// (when the test has any).
TPaperVariant DrawPaperVariant(const TTest& test, const TAdditionalQuestions& additionalQuestions,
                               uint32_t seed, int32_t number, bool qualitative);
// Variants 1 .. count.
std::vector<TPaperVariant> DrawPaperVariants(const TTest& test,
                                             const TAdditionalQuestions& additionalQuestions, uint32_t seed,
                                             int32_t count, bool qualitative);
