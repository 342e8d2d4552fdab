// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "paper/PaperDraw.h"
#include "tests/support/QtPrinters.h"

namespace {

// Questions 0, 1 always; a pool of 2 from questions 2..5; a pool of 1 from questions 6..8; each with
// `variants` variants (question 4 with six); three qualitative questions.
struct PooledTest
{
    TTest test;
    TAdditionalQuestions qualitative;

    PooledTest()
    {
        // The running counter gives each range its own words: question 0 takes words 1 and 2, its
        // answers 3-4, 5-6 and 7-8, and question 1 begins at 9.
        int32_t word = 1;
        for (int q = 0; q < 9; ++q) {
            TQuestion question;
            question.FirstWord = word++;
            question.LastWord = word++;
            for (int v = 0; v < (q == 4 ? 6 : 3); ++v)
                question.Answers.push_back(TAnswer{word++, word++, 0});
            test.Questions.push_back(question);
        }
        // The last three numbers of a pool are its first question, its size and its DrawCount, so
        // a variant has 2 + 2 + 1 = 5 questions.
        test.Pools = {TQuestionPool{100, 2, 4, 2}, TQuestionPool{101, 6, 3, 1}};
        qualitative.Present = true;
        for (int k = 0; k < 3; ++k)
            qualitative.Items.push_back(TAdditionalQuestion{word++, word++, word++, word++, 0, 0});
    }
};

std::vector<int32_t> questionsOf(const TPaperVariant& variant)
{
    std::vector<int32_t> questions;
    for (const TPaperQuestion& question : variant.Questions)
        questions.push_back(question.Question);
    return questions;
}

// Compares the content and leaves Number out, so that neighbouring variants can be found equal.
// The sizes are compared first because the loop indexes both lists by the same i.
bool sameVariant(const TPaperVariant& a, const TPaperVariant& b)
{
    if (a.Qualitative != b.Qualitative || a.Questions.size() != b.Questions.size())
        return false;
    for (size_t i = 0; i < a.Questions.size(); ++i)
        if (a.Questions[i].Question != b.Questions[i].Question ||
            a.Questions[i].VariantOrder != b.Questions[i].VariantOrder)
            return false;
    return true;
}

TEST(PaperDrawTest, VariantKOfASeedIsTheSamePaperHoweverManyArePrinted)
{
    const PooledTest pooled;
    const std::vector<TPaperVariant> few = DrawPaperVariants(pooled.test, pooled.qualitative, 77, 3, true);
    const std::vector<TPaperVariant> many = DrawPaperVariants(pooled.test, pooled.qualitative, 77, 30, true);
    for (size_t k = 0; k < few.size(); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(few[k].Number, static_cast<int32_t>(k) + 1);
        EXPECT_TRUE(sameVariant(few[k], many[k]));
        // A variant drawn alone by its number, counted from 1, must equal the one at index k of a
        // series.
        EXPECT_TRUE(
            sameVariant(few[k], DrawPaperVariant(pooled.test, pooled.qualitative, 77, int32_t(k) + 1, true)));
    }
    // Another seed, and the neighbouring variants, are other papers.
    const std::vector<TPaperVariant> other = DrawPaperVariants(pooled.test, pooled.qualitative, 78, 30, true);
    int differentFromOtherSeed = 0;
    int differentFromNeighbour = 0;
    for (size_t k = 0; k < many.size(); ++k) {
        differentFromOtherSeed += sameVariant(many[k], other[k]) ? 0 : 1;
        if (k > 0)
            differentFromNeighbour += sameVariant(many[k], many[k - 1]) ? 0 : 1;
    }
    // There are 30 pairs against the other seed and 29 neighbours; the limit leaves room for a few
    // papers that are equal by chance.
    EXPECT_GT(differentFromOtherSeed, 25);
    EXPECT_GT(differentFromNeighbour, 25);
}

TEST(PaperDrawTest, EachVariantDrawsItsPoolsInTheTestsOrderAndShufflesEveryQuestion)
{
    const PooledTest pooled;
    std::set<std::vector<int32_t>> drawnSets;
    std::set<std::vector<int32_t>> sixOrders;
    std::set<int32_t> qualitativeDrawn;
    for (const TPaperVariant& variant : DrawPaperVariants(pooled.test, pooled.qualitative, 5, 60, true)) {
        SCOPED_TRACE(variant.Number);
        const std::vector<int32_t> questions = questionsOf(variant);
        ASSERT_EQ(questions.size(), 5u);
        // The pools cover rising ranges of questions, so the test's order means rising numbers. It
        // also lets the check of the first pool look at just the lower end of one question and the
        // upper end of the other.
        EXPECT_TRUE(std::is_sorted(questions.begin(), questions.end()));
        EXPECT_EQ(questions[0], 0);
        EXPECT_EQ(questions[1], 1);
        EXPECT_TRUE(questions[2] >= 2 && questions[3] <= 5);
        EXPECT_TRUE(questions[4] >= 6 && questions[4] <= 8);
        for (const TPaperQuestion& question : variant.Questions) {
            std::vector<int32_t> sorted = question.VariantOrder;
            std::sort(sorted.begin(), sorted.end());
            // Sorted, the order must be 0, 1 and so on up to the number of answers less one, so no
            // answer is lost or printed twice.
            std::vector<int32_t> all(pooled.test.Questions[size_t(question.Question)].Answers.size());
            for (size_t i = 0; i < all.size(); ++i)
                all[i] = static_cast<int32_t>(i);
            EXPECT_EQ(sorted, all);
            // VariantOrder lists answer indices by place on the paper, and index 0 is the right
            // answer. With the order {2, 0, 1} RightPosition() is 2 and at(1) is 0.
            EXPECT_EQ(question.VariantOrder.at(size_t(question.RightPosition() - 1)), 0);
            if (question.Question == 4)
                sixOrders.insert(question.VariantOrder);
        }
        ASSERT_GE(variant.Qualitative, 0);
        ASSERT_LT(variant.Qualitative, 3);
        qualitativeDrawn.insert(variant.Qualitative);
        drawnSets.insert(questions);
    }
    // Six pairs from the first pool times three questions from the second make 18 possible sets;
    // more than five of them show that the draw varies.
    EXPECT_GT(drawnSets.size(), 5u);
    EXPECT_GT(sixOrders.size(), 3u);
    EXPECT_EQ(qualitativeDrawn.size(), 3u);
}

TEST(PaperDrawTest, NoQualitativeQuestionUnlessAskedAndPresent)
{
    const PooledTest pooled;
    // -1 stands for no qualitative question, be it not asked for or, as in the next line, not
    // there in the test.
    EXPECT_EQ(DrawPaperVariant(pooled.test, pooled.qualitative, 1, 1, false).Qualitative, -1);
    EXPECT_EQ(DrawPaperVariant(pooled.test, TAdditionalQuestions{}, 1, 1, true).Qualitative, -1);
}

TEST(PaperDrawTest, TellsWhatKeepsATestFromPaper)
{
    const PooledTest pooled;
    TTest overdrawn = pooled.test;
    // The second pool has three questions, so four cannot be drawn from it. The messages count
    // from 1: Pools[1] is section 2 and Questions[3] is №4.
    overdrawn.Pools[1].DrawCount = 4;
    TTest tooManyVariants = pooled.test;
    tooManyVariants.Questions[3].Answers.resize(10);
    const struct
    {
        const char* name;
        // A reference, so the cases share the tests above; the TTest{} of the last case lives as
        // long as the array.
        const TTest& test;
        int32_t count;
        const char* says; // empty: no problem
    } cases[] = {
        {"thirty", pooled.test, 30, ""},
        {"five hundred", pooled.test, 500, ""},
        {"none", pooled.test, 0, "Число вариантов должно быть от 1 до 500, а не 0"},
        {"too many", pooled.test, 501, "Число вариантов должно быть от 1 до 500, а не 501"},
        {"pool short", overdrawn, 3,
         "Раздел 2 не заполняет вариант: в нём 3 вопросов, а в вариант должно войти 4"},
        {"ten variants", tooManyVariants, 3, "У вопроса №4 10 вариантов ответа"},
        {"empty", TTest{}, 3, "В тесте нет вопросов для варианта"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> problem = PaperProblem(c.test, c.count);
        // The text after << is worked out when the expectation fails, so problem is not
        // dereferenced while it is empty.
        if (*c.says == '\0')
            EXPECT_FALSE(problem.has_value()) << problem->toStdString();
        else
            EXPECT_TRUE(problem && problem->startsWith(QString::fromUtf8(c.says)))
                << problem.value_or("").toStdString();
    }
}

} // namespace
