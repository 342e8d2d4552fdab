// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>

#include "model/KindAnswer.h"
#include "run/TestRun.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WindowlessRun.h"

namespace {

// One question of three variants, of `kind`, answered right or wrong as the learner of each kind would.
struct KindRun : WindowlessRun
{
    TQuestionKind kind;
    // A wrong pick after a retry takes the other wrong variant: the first is crossed out.
    int wrongs = 0;

    // The recorded question is rewritten in the run's own state, so this has to be done before
    // begin() is called.
    explicit KindRun(TQuestionKind questionKind)
        : WindowlessRun(RecordedTestDocument(1, 0)), kind(questionKind)
    {
        TQuestion& question = state.Test.Questions.at(0);
        question.Kind = kind;
        // With 2, variants 0 and 1 are right together; otherwise one variant is.
        question.RightCount = kind == TQuestionKind::MultipleAnswers ? 2 : 1;
        // Three texts for a loop that goes by the question's own answers, so the recorded question
        // may not have more than three. Each is written as a pair, and also serves as a typed
        // answer.
        const char* const texts[] = {"Франция — Париж", "Италия — Рим", "Испания — Мадрид"};
        for (size_t v = 0; v < question.Answers.size(); ++v)
            question.Answers[v].Text = QString::fromUtf8(texts[v]);
    }

    // Fills the one part of the answer that the kind uses and leaves the others empty. The tests
    // also compare its result with the LastAnswer the run stored.
    TKindAnswer answerOf(bool right) const
    {
        switch (kind) {
        case TQuestionKind::MultipleAnswers:
            // The wrong set {0, 2} has as many variants as the right one and shares variant 0 with
            // it, so neither the count nor a partial match is enough.
            return right ? TKindAnswer{{0, 1}, {}, {}, {}} : TKindAnswer{{0, 2}, {}, {}, {}};
        case TQuestionKind::TypedAnswer:
            // The right text is variant 1 in lower case with a space at each end, so it counts
            // only if case and outer spaces are disregarded.
            return {{}, right ? QString::fromUtf8(" италия — рим ") : QString::fromUtf8("Лондон"), {}, {}};
        case TQuestionKind::Ordering:
            return {{}, {}, right ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{1, 0, 2}, {}};
        case TQuestionKind::Matching:
            // The wrong answer keeps the first pair and swaps the other two: one right pair
            // doesn't make the answer right.
            return {{}, {}, {}, right ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{0, 2, 1}};
        // A single answer is given through Pick in answer(), so it has nothing to build here.
        case TQuestionKind::SingleAnswer:
            break;
        }
        return {};
    }

    TTestRun::TPickOutcome answer(bool right, bool retry)
    {
        const auto askRetry = [retry] { return retry; };
        // The right pick is variant 0. Wrong picks alternate, as wrongs grows only when one is
        // made: 1 + 0 % 2 gives variant 1, the next 1 + 1 % 2 gives variant 2, then 1 again.
        const TTestRun::TPickResult result =
            kind == TQuestionKind::SingleAnswer
                ? run->Pick(positionOf(right ? 0 : 1 + wrongs++ % 2), askRetry)
                : run->Answer(answerOf(right), askRetry);
        // The run settles before the caller looks at its state; the outcome was already taken
        // above.
        settle();
        return result.Outcome;
    }

    const TQuestion& question() const { return state.Test.Questions.at(0); }
};

struct Step
{
    bool right;
    bool retry; // the retry dialog's answer, should it ask
    TTestRun::TPickOutcome outcome;
};

struct Scenario
{
    const char* name;
    std::vector<Step> steps;
    // Both this and `answered` are checked once, after the last step.
    uint8_t attemptState;
    bool answered;
};

using Outcome = TTestRun::TPickOutcome;

// The attempt state and `answered` are separate: a right answer after a retry still ends in
// asRetryingNow, and one given after the answer was shown ends in asAnswerShown, yet both count as
// answered.
const Scenario Scenarios[] = {
    {"RightAtOnce", {{true, false, Outcome::Counted}}, asRightAtFirstAttempt, true},
    {"WrongRetriedThenRight",
     {{false, true, Outcome::Retrying}, {true, false, Outcome::Counted}},
     asRetryingNow,
     true},
    {"WrongRetriedThenWrong",
     {{false, true, Outcome::Retrying}, {false, false, Outcome::AnswerComing}},
     asAnswerShown,
     false},
    {"WrongAnswerShown", {{false, false, Outcome::AnswerComing}}, asAnswerShown, false},
    // The question met again after its answer was shown.
    {"AnswerShownThenRight",
     {{false, false, Outcome::AnswerComing}, {true, false, Outcome::Counted}},
     asAnswerShown,
     true},
    {"AnswerShownThenWrong",
     {{false, false, Outcome::AnswerComing}, {false, false, Outcome::AnswerComing}},
     asAnswerShown,
     false},
};

class KindScoring : public testing::TestWithParam<TQuestionKind>
{
};

// Every kind goes the way a pick of one variant goes: the same outcomes, attempt states, score and its sum.
TEST_P(KindScoring, AsAPickOfOneVariantThroughRetryAndTheAnswerShown)
{
    for (const Scenario& scenario : Scenarios) {
        SCOPED_TRACE(scenario.name);
        // Both runs are new for each scenario, so no score or attempt state carries over.
        KindRun single(TQuestionKind::SingleAnswer);
        KindRun kinded(GetParam());
        for (KindRun* each : {&single, &kinded}) {
            each->begin();
            for (const Step& step : scenario.steps) {
                // True only between an AnswerComing step and the next one. In AnswerShownThenRight
                // it is skipped before the first step and entered before the second; after a retry
                // the state differs, so the question is simply answered again.
                if (each->question().AttemptState == asAnswerShown && !each->run->PickAwaited()) {
                    // "Далее" after the answer's page: the question comes again.
                    each->run->NextTaken();
                    each->run->ShowNextQuestion();
                    each->settle();
                }
                EXPECT_EQ(each->answer(step.right, step.retry), step.outcome);
            }
            EXPECT_EQ(each->question().AttemptState, scenario.attemptState);
            EXPECT_EQ(each->question().Answered != 0, scenario.answered);
        }
        // The texts are compared with those of the single-answer run instead of fixed strings, so
        // a change to the scoring that affects both alike doesn't break this test.
        EXPECT_EQ(kinded.run->PointsText(), single.run->PointsText());
        EXPECT_EQ(kinded.run->CalcText(), single.run->CalcText());
        EXPECT_EQ(kinded.run->ProgressText(), single.run->ProgressText());
        EXPECT_TRUE(kinded.failuresTold.isEmpty()) << kinded.failuresTold.join("\n").toStdString();
    }
}

// "Да" keeps the wrong answer, for the learner to change it.
TEST_P(KindScoring, ARetryKeepsTheAnswerGiven)
{
    KindRun kinded(GetParam());
    kinded.begin();
    // Stops here on failure, since the checks below make sense only while the question is being
    // retried.
    ASSERT_EQ(kinded.answer(false, true), Outcome::Retrying);
    EXPECT_EQ(kinded.question().LastAnswer, kinded.answerOf(false));
    EXPECT_TRUE(kinded.run->PickAwaited());
    // The second answer must replace the kept one, not be added to it.
    ASSERT_EQ(kinded.answer(true, false), Outcome::Counted);
    EXPECT_EQ(kinded.question().LastAnswer, kinded.answerOf(true));
}

// SingleAnswer is left out because it is the run the others are compared with.
INSTANTIATE_TEST_SUITE_P(Kinds, KindScoring,
                         testing::Values(TQuestionKind::MultipleAnswers, TQuestionKind::TypedAnswer,
                                         TQuestionKind::Ordering, TQuestionKind::Matching),
                         [](const testing::TestParamInfo<TQuestionKind>& info) {
                             // GoogleTest builds test names from this, so each kind's name must be
                             // unique and made of letters, digits and underscores.
                             return KindName(info.param).toStdString();
                         });

// An answer not yet sent is in the journal, so that the report of a run killed meanwhile holds it; the
// record of the run keeps the answer each question had last.
TEST(KindScoringJournal, KeepsTheAnswerBeingGivenAndTheRecordTheLastOne)
{
    KindRun typed(TQuestionKind::TypedAnswer);
    typed.journal = TRunJournal(typed.directory.path());
    typed.begin();
    // Only a draft: the text is unfinished and Answer has not been called.
    typed.run->SetDraftAnswer({{}, QString::fromUtf8("Мадр"), {}, {}});
    typed.settle();
    QFile journal(typed.journal.Path());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    QString why;
    const std::optional<TRunJournalEntry> kept = RunJournalFromJson(journal.readAll(), &why);
    ASSERT_TRUE(kept) << why.toStdString();
    // Guards the indexing below.
    ASSERT_EQ(kept->Record.Answers.size(), 1u);
    EXPECT_EQ(kept->Record.Answers[0].Kind, TQuestionKind::TypedAnswer);
    EXPECT_EQ(kept->Record.Answers[0].Answer.Typed, QString::fromUtf8("Мадр"));
    EXPECT_TRUE(kept->Record.Answers[0].FirstText.isEmpty()) << "not sent yet";

    // Wrong, with the retry refused, so this text is the last one given and must take the draft's
    // place in the record.
    typed.run->Answer({{}, QString::fromUtf8("Лондон"), {}, {}}, [] { return false; });
    typed.settle();
    const TRun run = typed.run->RunAsItStands(TRunEnd::BrokenOff);
    ASSERT_EQ(run.Answers.size(), 1u);
    EXPECT_EQ(run.Answers[0].Text, QString::fromUtf8("Лондон"));
}

TEST(KindScoringOfOneVariant, AnAnswerOfAnotherKindIsIgnored)
{
    KindRun single(TQuestionKind::SingleAnswer);
    single.begin();
    // Variant 0 would be right as a pick, yet it is ignored when it comes through Answer, and the
    // attempt state below must stay untouched.
    EXPECT_EQ(single.run->Answer({{0}, {}, {}, {}}, [] { return false; }).Outcome, Outcome::Ignored);
    EXPECT_EQ(single.question().AttemptState, asNotWrongYet);
}

} // namespace
