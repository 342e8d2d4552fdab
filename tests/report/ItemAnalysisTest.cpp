// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>

#include <QString>

#include "report/ItemAnalysis.h"
#include "tests/support/QtPrinters.h"

namespace {

constexpr TQuestionOutcome R = TQuestionOutcome::RightAtOnce;
constexpr TQuestionOutcome T = TQuestionOutcome::RightAfterRetry;
constexpr TQuestionOutcome S = TQuestionOutcome::RightAfterAnswerShown;
constexpr TQuestionOutcome N = TQuestionOutcome::NotFinished;

// `notShown`: the questions of `outcomes` (each not finished) that the run ended before showing.
TRunRecord runOf(double score, TRunEnd end, std::map<int32_t, TQuestionOutcome> outcomes, int32_t inTest = 5,
                 std::vector<int32_t> notShown = {})
{
    TRunRecord run;
    run.TestName = QString::fromUtf8("Физика");
    run.Score = score;
    run.End = end;
    for (const auto& [number, outcome] : outcomes) {
        run.QuestionNumbers.push_back(number);
        run.Questions.push_back(outcome);
        run.QuestionBeginnings.push_back(QString::fromUtf8("Вопрос %1").arg(number));
    }
    run.QuestionsInTest = inTest;
    run.NotShown = std::move(notShown);
    return run;
}

std::vector<const TRunRecord*> pointers(const std::vector<TRunRecord>& runs)
{
    std::vector<const TRunRecord*> result;
    for (const TRunRecord& run : runs)
        result.push_back(&run);
    return result;
}

const TItemFigures& question(const TItemAnalysis& analysis, int32_t number)
{
    for (const TItemFigures& item : analysis.Questions)
        if (item.Number == number)
            return item;
    throw std::logic_error("no such question");
}

constexpr TRunEnd Done = TRunEnd::Completed;

// A class of ten completed runs and one broken off. Questions 1 to 3 are always asked; 4 and 5 come from a
// pool, 4 drawn by the best and the worst run, 5 by a run in the middle only. Ten completed runs give
// groups of round(2.7) = 3 places: the top group is 5.0, 4.8 and the two 4.5 at half a place each; the
// bottom group is the three 3.2, the third place shared by all three alike.
std::vector<TRunRecord> handComputedClass()
{
    return {
        runOf(5.0, Done, {{1, R}, {2, T}, {3, R}, {4, R}}),
        runOf(4.8, Done, {{1, R}, {2, S}, {3, R}}),
        runOf(4.5, Done, {{1, R}, {2, R}, {3, R}}),
        runOf(4.5, Done, {{1, T}, {2, R}, {3, R}}),
        runOf(4.0, Done, {{1, R}, {2, R}, {3, R}, {5, R}}),
        runOf(3.8, Done, {{1, R}, {2, R}, {3, R}}),
        runOf(3.5, Done, {{1, S}, {2, R}, {3, R}}),
        runOf(3.2, Done, {{1, T}, {2, R}, {3, R}}),
        runOf(3.2, Done, {{1, R}, {2, R}, {3, R}}),
        runOf(3.2, Done, {{1, T}, {2, R}, {3, R}, {4, T}}),
        runOf(2.5, TRunEnd::BrokenOff, {{1, N}, {2, N}, {3, R}}),
    };
}

TEST(ItemAnalysis, HandComputedClass)
{
    const std::vector<TRunRecord> runs = handComputedClass();
    const TItemAnalysis analysis = AnalyseItems(pointers(runs));

    EXPECT_EQ(analysis.Runs, 11);
    EXPECT_EQ(analysis.CompletedRuns, 10);
    EXPECT_EQ(analysis.GroupPlaces, 3);
    EXPECT_TRUE(analysis.Rough());
    EXPECT_TRUE(analysis.Flagged());
    ASSERT_EQ(analysis.Questions.size(), 5u);

    // Right at once in 6 of the 11 runs; the top group 2.5 of 3 places, the bottom 1 of 3.
    const TItemFigures& first = question(analysis, 1);
    EXPECT_EQ(first.Asked, 11);
    EXPECT_EQ(first.RightAtOnce, 6);
    EXPECT_EQ(first.RightLater, 4);
    EXPECT_EQ(first.NotFinished, 1);
    EXPECT_NEAR(first.Facility, 6.0 / 11.0, 1e-12);
    ASSERT_TRUE(first.Discrimination);
    EXPECT_NEAR(*first.Discrimination, 2.5 / 3.0 - 1.0 / 3.0, 1e-12);
    EXPECT_TRUE(first.Flags.empty());
    EXPECT_EQ(first.Beginning, QString::fromUtf8("Вопрос 1"));

    // The weak did better: the top group 1 of 3, the bottom 3 of 3.
    const TItemFigures& second = question(analysis, 2);
    EXPECT_EQ(second.RightAtOnce, 8);
    EXPECT_NEAR(*second.Discrimination, 1.0 / 3.0 - 1.0, 1e-12);
    EXPECT_EQ(second.Flags, std::vector<TItemFlag>{TItemFlag::CheckQuestion});

    const TItemFigures& third = question(analysis, 3);
    EXPECT_EQ(third.Facility, 1.0);
    EXPECT_EQ(*third.Discrimination, 0.0);
    EXPECT_EQ(third.Flags, (std::vector<TItemFlag>{TItemFlag::TooEasy, TItemFlag::DoesNotDiscriminate}));

    // Drawn by two runs: the best, right at once, and one of the worst, after a retry. Within the groups
    // only the runs asked it count: 1 of 1 at the top, 0 of 1 at the bottom.
    const TItemFigures& fourth = question(analysis, 4);
    EXPECT_EQ(fourth.Asked, 2);
    EXPECT_EQ(fourth.Facility, 0.5);
    EXPECT_EQ(*fourth.Discrimination, 1.0);
    EXPECT_TRUE(fourth.Flags.empty());

    // Drawn by a run in neither group: no discrimination at all.
    const TItemFigures& fifth = question(analysis, 5);
    EXPECT_EQ(fifth.Asked, 1);
    EXPECT_FALSE(fifth.Discrimination);
    EXPECT_EQ(fifth.Flags, std::vector<TItemFlag>{TItemFlag::TooEasy});
}

// The figures do not depend on the order of the records, ties at the cut included.
TEST(ItemAnalysis, TheOrderOfTheRecordsChangesNothing)
{
    std::vector<TRunRecord> runs = handComputedClass();
    const TItemAnalysis before = AnalyseItems(pointers(runs));
    std::reverse(runs.begin(), runs.end());
    std::swap(runs[1], runs[4]);
    const TItemAnalysis after = AnalyseItems(pointers(runs));
    ASSERT_EQ(after.Questions.size(), before.Questions.size());
    for (size_t i = 0; i < before.Questions.size(); ++i) {
        EXPECT_EQ(after.Questions[i].Facility, before.Questions[i].Facility);
        EXPECT_EQ(after.Questions[i].Discrimination.has_value(),
                  before.Questions[i].Discrimination.has_value());
        if (before.Questions[i].Discrimination) {
            EXPECT_NEAR(*after.Questions[i].Discrimination, *before.Questions[i].Discrimination, 1e-12);
        }
    }
}

// Every run with one score: nobody is stronger than anybody, and no question tells them apart.
TEST(ItemAnalysis, AllTiedDiscriminateNothing)
{
    std::vector<TRunRecord> runs;
    for (int i = 0; i < 12; ++i)
        runs.push_back(runOf(4.0, Done, {{1, i % 2 == 0 ? R : T}}));
    const TItemAnalysis analysis = AnalyseItems(pointers(runs));
    EXPECT_EQ(analysis.GroupPlaces, 3);
    EXPECT_NEAR(*analysis.Questions.at(0).Discrimination, 0.0, 1e-12);
    EXPECT_EQ(analysis.Questions.at(0).Flags, std::vector<TItemFlag>{TItemFlag::DoesNotDiscriminate});
}

struct PlacesCase
{
    int completed;
    int places;
};

// round(0.27 × n), halves up, at least one place; none below two runs.
TEST(ItemAnalysis, GroupPlacesOfTheCut)
{
    for (const PlacesCase c :
         {PlacesCase{0, 0}, PlacesCase{1, 0}, PlacesCase{2, 1}, PlacesCase{5, 1}, PlacesCase{6, 2},
          PlacesCase{10, 3}, PlacesCase{20, 5}, PlacesCase{50, 14}, PlacesCase{100, 27}}) {
        std::vector<TRunRecord> runs;
        for (int i = 0; i < c.completed; ++i)
            runs.push_back(runOf(2.0 + 0.01 * i, Done, {{1, R}}));
        EXPECT_EQ(AnalyseItems(pointers(runs)).GroupPlaces, c.places) << c.completed << " completed runs";
    }
}

// A question counts as asked only in the runs that showed it. Two more runs are broken off after the first
// question, one by the learner and one by the time limit: the questions they never showed (2 and 3, and
// in the second run also 5, drawn from its pool) count nowhere, and question 6, drawn by one of them but
// never shown, gets no line at all.
TEST(ItemAnalysis, QuestionsNeverShownAreNotAsked)
{
    std::vector<TRunRecord> runs = handComputedClass();
    const TItemAnalysis before = AnalyseItems(pointers(runs));
    runs.push_back(runOf(2.2, TRunEnd::BrokenOff, {{1, N}, {2, N}, {3, N}}, 6, {2, 3}));
    runs.push_back(runOf(2.0, TRunEnd::TimeUp, {{1, R}, {2, N}, {3, N}, {5, N}, {6, N}}, 6, {2, 3, 5, 6}));
    const TItemAnalysis analysis = AnalyseItems(pointers(runs));

    EXPECT_EQ(analysis.Runs, 13);
    EXPECT_EQ(analysis.CompletedRuns, 10);
    ASSERT_EQ(analysis.Questions.size(), 5u) << "no line for question 6";
    const TItemFigures& first = question(analysis, 1);
    EXPECT_EQ(first.Asked, 13);
    EXPECT_EQ(first.RightAtOnce, 7);
    EXPECT_EQ(first.NotFinished, 2);
    EXPECT_NEAR(first.Facility, 7.0 / 13.0, 1e-12);
    for (int32_t number : {2, 3, 4, 5}) {
        SCOPED_TRACE(number);
        const TItemFigures& now = question(analysis, number);
        const TItemFigures& then = question(before, number);
        EXPECT_EQ(now.Asked, then.Asked);
        EXPECT_EQ(now.NotFinished, then.NotFinished);
        EXPECT_EQ(now.Facility, then.Facility);
        EXPECT_EQ(now.Discrimination, then.Discrimination);
        EXPECT_EQ(now.Flags, then.Flags);
    }
}

// Below ten completed runs no question is flagged at all, however its figures look: they are shown, and the
// note says why there are no flags. The tenth completed run brings the flags; broken-off runs, however
// many, do not.
TEST(ItemAnalysis, FewCompletedRunsFlagNothing)
{
    struct Case
    {
        int completed;
        int brokenOff;
        bool flagged;
    };
    for (const Case c : {Case{1, 0, false}, Case{2, 0, false}, Case{9, 5, false}, Case{10, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.completed << " completed, " << c.brokenOff << " broken off");
        std::vector<TRunRecord> runs;
        // Question 1 always right at once, question 2 never, question 3 right at once by the weak only.
        for (int i = 0; i < c.completed; ++i)
            runs.push_back(runOf(2.0 + 0.3 * i, Done, {{1, R}, {2, T}, {3, i < c.completed / 2 ? R : T}}));
        for (int i = 0; i < c.brokenOff; ++i)
            runs.push_back(runOf(2.0, TRunEnd::TimeUp, {{1, N}, {2, N}, {3, N}}, 5, {2, 3}));
        const TItemAnalysis analysis = AnalyseItems(pointers(runs));
        EXPECT_EQ(analysis.CompletedRuns, c.completed);
        EXPECT_EQ(analysis.Flagged(), c.flagged);
        const TItemFigures& easy = question(analysis, 1);
        const TItemFigures& hard = question(analysis, 2);
        const TItemFigures& upsideDown = question(analysis, 3);
        EXPECT_EQ(easy.Asked, c.completed + c.brokenOff);
        EXPECT_EQ(easy.NotFinished, c.brokenOff);
        EXPECT_EQ(hard.Asked, c.completed) << "the broken-off runs never showed it";
        EXPECT_EQ(hard.Facility, 0.0);
        if (c.completed >= 2) {
            EXPECT_NEAR(*upsideDown.Discrimination, -1.0, 1e-12) << "the weak right at once, the strong not";
        }
        const QString note = ItemAnalysisNote(analysis);
        if (c.flagged) {
            EXPECT_EQ(hard.Flags,
                      (std::vector<TItemFlag>{TItemFlag::TooHard, TItemFlag::DoesNotDiscriminate}));
            EXPECT_EQ(upsideDown.Flags, std::vector<TItemFlag>{TItemFlag::CheckQuestion});
            EXPECT_FALSE(note.contains(QString::fromUtf8("Замечаний")));
        } else {
            for (const TItemFigures& item : analysis.Questions)
                EXPECT_TRUE(item.Flags.empty()) << "question " << item.Number;
            EXPECT_TRUE(note.contains(
                QString::fromUtf8("Замечаний к вопросам нет, пока завершённых прохождений меньше 10")))
                << note.toStdString();
        }
        EXPECT_TRUE(note.contains(QString::fromUtf8("цифры приблизительные")));
    }
}

// A single completed run has no groups to compare.
TEST(ItemAnalysis, OneRunHasNoDiscrimination)
{
    const std::vector<TRunRecord> runs{runOf(3.0, Done, {{1, R}, {2, S}})};
    const TItemAnalysis analysis = AnalyseItems(pointers(runs));
    EXPECT_EQ(analysis.GroupPlaces, 0);
    EXPECT_FALSE(analysis.Questions.at(0).Discrimination);
    EXPECT_EQ(analysis.Questions.at(1).Facility, 0.0);
}

TEST(ItemAnalysis, FlagsInPlainWords)
{
    EXPECT_EQ(ItemFlagsText({TItemFlag::TooEasy, TItemFlag::DoesNotDiscriminate}),
              QString::fromUtf8("слишком легкий, не различает сильных и слабых"));
    EXPECT_EQ(ItemFlagsText({TItemFlag::TooHard, TItemFlag::CheckQuestion}),
              QString::fromUtf8("слишком трудный, проверьте вопрос"));
    EXPECT_EQ(ItemFlagsText({}), QString());
}

} // namespace

namespace {

// A typed question's first wrong answers counted alike across case, "ё" and blanks, the most frequent
// first; a right first answer and the other kinds' answers are not counted.
TEST(ItemAnalysis, TheWrongAnswersTypedMostOftenWithTheirCounts)
{
    const struct
    {
        TQuestionOutcome outcome;
        const char* firstTyped;
    } typed[] = {
        {T, "Лондон"}, {S, " лондон "}, {N, "Рим"}, {T, "Лёв"}, {T, "лев"}, {T, "ЛЕВ"}, {R, "Париж"}, {N, ""},
    };
    std::vector<TRunRecord> runs;
    for (const auto& each : typed) {
        TRunRecord run = runOf(3.0, Done, {{1, each.outcome}, {2, T}});
        run.Answers = {{TQuestionKind::TypedAnswer, {}, {}, QString::fromUtf8(each.firstTyped)},
                       {TQuestionKind::MultipleAnswers, {}, {}, QString::fromUtf8("a; b")}};
        runs.push_back(run);
    }
    runs.push_back(runOf(3.0, Done, {{1, N}, {2, T}})); // an older record: no answers

    const TItemAnalysis analysis = AnalyseItems(pointers(runs));

    EXPECT_EQ(question(analysis, 1).WrongTyped,
              (std::vector<std::pair<QString, int>>{{QString::fromUtf8("Лёв"), 3},
                                                    {QString::fromUtf8("Лондон"), 2},
                                                    {QString::fromUtf8("Рим"), 1}}));
    EXPECT_EQ(WrongTypedText(question(analysis, 1)), QString::fromUtf8("«Лёв» — 3, «Лондон» — 2, «Рим» — 1"));
    EXPECT_TRUE(question(analysis, 2).WrongTyped.empty());
}

} // namespace
