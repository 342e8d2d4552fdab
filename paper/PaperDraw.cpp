// SPDX-License-Identifier: GPL-3.0-or-later
#include "paper/PaperDraw.h"

#include <algorithm>
#include <random>

#include "run/PageBuilder.h"
#include "run/QuestionRotation.h"
#include "system/RandomGenerator.h"

namespace {

// Seeds that differ in one bit, or variants of neighbouring numbers, give unrelated draws.
uint32_t variantSeed(uint32_t seed, int32_t number)
{
    // The standard fixes the algorithm of std::seed_seq, so one seed and number give the same
    // result with every standard library. Printed papers are redrawn through this value when their
    // answers are entered, so a change to the mixing would score them against a different key.
    std::seed_seq sequence{seed, static_cast<uint32_t>(number)};
    uint32_t mixed = 0;
    sequence.generate(&mixed, &mixed + 1);
    return mixed;
}

} // namespace

// Answers[0] is the right variant, so the search is for the value 0: an order of {2, 0, 1} gives
// position 2. An order without it, such as an empty one, gives 0, which is no printed position.
int32_t TPaperQuestion::RightPosition() const
{
    const auto right = std::find(VariantOrder.begin(), VariantOrder.end(), 0);
    return right == VariantOrder.end() ? 0 : static_cast<int32_t>(right - VariantOrder.begin()) + 1;
}

// Checks run in order and the first problem found is returned, so a test with several faults
// reports them one at a time.
std::optional<QString> PaperProblem(const TTest& test, int32_t count)
{
    if (count < 1 || count > MostPaperVariants)
        return QString::fromUtf8("Число вариантов должно быть от 1 до %1, а не %2")
            .arg(MostPaperVariants)
            .arg(count);
    if (QuestionsPerRun(test) == 0)
        return QString::fromUtf8("В тесте нет вопросов для варианта");
    for (size_t pool = 0; pool < test.Pools.size(); ++pool) {
        const TQuestionPool& drawn = test.Pools[pool];
        if (drawn.DrawCount > drawn.QuestionCount)
            return QString::fromUtf8("Раздел %1 не заполняет вариант: в нём %2 вопросов, а в вариант "
                                     "должно войти %3")
                .arg(pool + 1)
                .arg(drawn.QuestionCount)
                .arg(drawn.DrawCount);
    }
    // Every question is checked, not just those one draw would pick, because which questions are
    // asked differs from variant to variant.
    for (size_t question = 0; question < test.Questions.size(); ++question) {
        const size_t variants = test.Questions[question].Answers.size();
        if (variants > static_cast<size_t>(MostVariantsOfAPaperQuestion))
            return QString::fromUtf8("У вопроса №%1 %2 вариантов ответа: на бланке номер варианта — одна "
                                     "цифра, не больше %3")
                .arg(question + 1)
                .arg(variants)
                .arg(MostVariantsOfAPaperQuestion);
    }
    return std::nullopt;
}

TPaperVariant DrawPaperVariant(const TTest& test, const TAdditionalQuestions& additionalQuestions,
                               uint32_t seed, int32_t number, bool qualitative)
{
    TRandomGenerator generator(variantSeed(seed, number));
    const auto draw = [&generator](int32_t n) { return generator.Random(n); };
    // The draw marks questions as asked, so it works on a copy and the caller's test stays as it
    // was for the next variant.
    TTest drawn = test;
    DrawQuestionsOfRun(drawn, draw);
    TPaperVariant variant;
    variant.Number = number;
    for (size_t question = 0; question < drawn.Questions.size(); ++question) {
        if (!drawn.Questions[question].Asked)
            continue;
        // The generator is shared by all steps, so each shuffle depends on the draws before it;
        // reordering these calls changes every paper of a given seed.
        variant.Questions.push_back(TPaperQuestion{
            static_cast<int32_t>(question),
            ShuffleVariants(static_cast<int32_t>(drawn.Questions[question].Answers.size()), draw)});
    }
    // Drawn last, after all the questions and shuffles, so the flag cannot alter them: a paper
    // printed with a qualitative question can be redrawn without one and give the same key.
    if (qualitative && additionalQuestions.Present && !additionalQuestions.Items.empty())
        variant.Qualitative = draw(static_cast<int32_t>(additionalQuestions.Items.size()));
    return variant;
}

std::vector<TPaperVariant> DrawPaperVariants(const TTest& test,
                                             const TAdditionalQuestions& additionalQuestions, uint32_t seed,
                                             int32_t count, bool qualitative)
{
    std::vector<TPaperVariant> variants;
    for (int32_t number = 1; number <= count; ++number)
        variants.push_back(DrawPaperVariant(test, additionalQuestions, seed, number, qualitative));
    return variants;
}
