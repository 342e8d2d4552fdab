// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ItemAnalysis.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "model/KindAnswer.h"
#include "report/ScoreCheck.h"

namespace {

// Turns the recorded runs of one test into figures and flags for each question, and words them in
// Russian for the table. AnalyseItems first counts outcomes over the runs, then weighs the
// completed runs whose scores add up into a top and a bottom group, and last derives the shares,
// the index and the flags. Maps keyed by the question's number in the test join these passes: the
// first decides which questions are listed, and the later ones add to its entries. The runs must
// come newest first, since a question's first words and the spelling of a wrong answer are taken
// from the first run that has them.
constexpr double TooEasyAbove = 0.9;
constexpr double TooHardBelow = 0.3;
constexpr double DiscriminatesFrom = 0.2;

// A run's weight in the top or the bottom group: 1 inside it, a share at its edge, 0 outside.
using TWeights = std::vector<double>;

// `before` orders the runs that the group takes first before the others.
TWeights groupWeights(const std::vector<const TRunRecord*>& completed, int places,
                      const std::function<bool(double, double)>& before)
{
    // `places` must lie between 1 and the number of runs, as the edge is read at places - 1. The
    // weights come back in the order of `completed`, not sorted, and add up to `places`.
    std::vector<double> scores;
    scores.reserve(completed.size());
    for (const TRunRecord* run : completed)
        scores.push_back(run->Score);
    std::vector<double> sorted = scores;
    std::sort(sorted.begin(), sorted.end(), before);
    // The score in the group's last place. It is copied from the scores themselves, so the exact
    // comparisons below find at least one tied run and the division by `tied` never meets zero.
    const double edge = sorted[static_cast<size_t>(places - 1)];
    const auto inside =
        std::count_if(scores.begin(), scores.end(), [&](double s) { return before(s, edge); });
    const auto tied = std::count(scores.begin(), scores.end(), edge);
    // With scores 9, 8, 8, 8, 5, 4 and two places at the top, the edge is 8: one run is inside and
    // three are tied, so each of the three weighs (2 - 1) / 3.
    const double edgeWeight = static_cast<double>(places - inside) / static_cast<double>(tied);
    TWeights weights;
    for (double score : scores)
        weights.push_back(before(score, edge) ? 1.0 : score == edge ? edgeWeight : 0.0);
    return weights;
}

// The weighted runs of a group that were asked a question, and those of them right at once.
struct TGroupTally
{
    // Sums of weights, not counts of runs: a run at the edge adds a fraction.
    double Asked = 0.0;
    double Right = 0.0;

    std::optional<double> share() const
    {
        // Nobody in the group was asked the question. That gives no value, since 0 would read as
        // everybody wrong.
        if (Asked <= 0.0)
            return std::nullopt;
        return Right / Asked;
    }
};

void tally(const TRunRecord& run, double weight, std::map<int32_t, TGroupTally>& tallies)
{
    if (weight <= 0.0)
        return;
    for (size_t i = 0; i < run.Questions.size(); ++i) {
        if (!QuestionWasShown(run, i))
            continue;
        // Keyed by the number in the test, not by the position in this run, so that different runs
        // add to the same question's entry.
        TGroupTally& question = tallies[TestNumberOfAsked(run, i)];
        question.Asked += weight;
        if (run.Questions[i] == TQuestionOutcome::RightAtOnce)
            question.Right += weight;
    }
}

// The wrong first answers of each TypedAnswer question, counted as the comparison of typed answers sees them
// alike; each spelled as it was typed first in the newest run.
void countWrongTyped(const std::vector<const TRunRecord*>& runs, std::map<int32_t, TItemFigures>& figures)
{
    struct Tally
    {
        QString Shown;
        int Count = 0;
    };
    std::map<int32_t, std::map<QString, Tally>> tallies;
    for (const TRunRecord* run : runs)
        for (size_t i = 0; i < run->Questions.size() && i < run->Answers.size(); ++i) {
            // A wrong first answer counts even when a later one was right or the run ended early.
            const TAskedAnswer& asked = run->Answers[i];
            if (asked.Kind != TQuestionKind::TypedAnswer || asked.FirstText.isEmpty() ||
                run->Questions[i] == TQuestionOutcome::RightAtOnce)
                continue;
            Tally& tally = tallies[TestNumberOfAsked(*run, i)][ComparableTypedText(asked.FirstText)];
            if (tally.Count++ == 0)
                tally.Shown = asked.FirstText.simplified();
        }
    for (auto& [number, answers] : tallies) {
        const auto item = figures.find(number);
        if (item == figures.end())
            continue;
        std::vector<std::pair<QString, int>> listed;
        for (const auto& [key, tally] : answers)
            listed.emplace_back(tally.Shown, tally.Count);
        // Equal counts keep the order of the map's keys, the comparable texts, so which answers
        // survive the cut below does not depend on the order of the runs.
        std::stable_sort(listed.begin(), listed.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        if (listed.size() > MostWrongTypedListed)
            listed.resize(MostWrongTypedListed);
        item->second.WrongTyped = std::move(listed);
    }
}

} // namespace

QString WrongTypedText(const TItemFigures& item)
{
    QStringList parts;
    for (const auto& [answer, count] : item.WrongTyped)
        parts << QString::fromUtf8("«%1» — %2").arg(answer).arg(count);
    return parts.join(", ");
}

TItemAnalysis AnalyseItems(const std::vector<const TRunRecord*>& runs)
{
    TItemAnalysis analysis;
    analysis.Runs = static_cast<int>(runs.size());
    std::map<int32_t, TItemFigures> figures;
    std::vector<const TRunRecord*> completed;
    // The completed runs ranked into the strong and the weak: a score that does not add up ranks nobody.
    std::vector<const TRunRecord*> ranked;
    for (const TRunRecord* run : runs) {
        if (run->End == TRunEnd::Completed) {
            completed.push_back(run);
            if (IsPaperRecord(*run))
                ++analysis.PaperRuns;
            if (ScoreAddsUp(run->Score))
                ranked.push_back(run);
        }
        for (size_t i = 0; i < run->Questions.size(); ++i) {
            // A run ended before it showed the question never asked it.
            if (!QuestionWasShown(*run, i))
                continue;
            // Entries are made here alone, and each is counted at once, so Asked is at least 1
            // when Facility divides by it. The later passes look entries up with find() to keep
            // that true.
            TItemFigures& item = figures[TestNumberOfAsked(*run, i)];
            ++item.Asked;
            switch (run->Questions[i]) {
            case TQuestionOutcome::RightAtOnce:
                ++item.RightAtOnce;
                break;
            case TQuestionOutcome::RightAfterRetry:
            case TQuestionOutcome::RightAfterAnswerShown:
                ++item.RightLater;
                break;
            case TQuestionOutcome::NotFinished:
                ++item.NotFinished;
                break;
            }
        }
    }
    // Includes runs whose score does not add up: they count towards the thresholds for rough
    // figures and flags, though not towards the groups.
    analysis.CompletedRuns = static_cast<int>(completed.size());
    // Adding 0.5 before floor rounds halves up: 10 ranked runs give 2.7 + 0.5, so 3 places, and 2
    // runs give 0.54 + 0.5, so 1.
    if (ranked.size() >= 2)
        analysis.GroupPlaces = std::max(
            1, static_cast<int>(std::floor(ExtremeGroupShare * static_cast<double>(ranked.size()) + 0.5)));
    std::map<int32_t, TGroupTally> strong;
    std::map<int32_t, TGroupTally> weak;
    if (analysis.GroupPlaces > 0) {
        const TWeights top = groupWeights(ranked, analysis.GroupPlaces, std::greater<double>());
        const TWeights bottom = groupWeights(ranked, analysis.GroupPlaces, std::less<double>());
        // The weights run parallel to `ranked`. A run can count in both groups: when ten runs all
        // tie, each weighs 3/10 at the top and at the bottom, and every index comes out as 0.
        for (size_t r = 0; r < ranked.size(); ++r) {
            tally(*ranked[r], top[r], strong);
            tally(*ranked[r], bottom[r], weak);
        }
    }

    // The newest record that has a question's first words names it: the runs come newest first, and a
    // record of an older version has none. A run that never showed the question may still name it, but
    // gives the table no line of its own.
    for (const TRunRecord* run : runs)
        for (size_t i = 0; i < run->Questions.size() && i < run->QuestionBeginnings.size(); ++i) {
            const auto item = figures.find(TestNumberOfAsked(*run, i));
            if (item != figures.end() && item->second.Beginning.isEmpty())
                item->second.Beginning = run->QuestionBeginnings[i];
        }

    // Must come before the loop below, which copies each finished item into the result.
    countWrongTyped(runs, figures);
    for (auto& [number, item] : figures) {
        item.Number = number;
        item.Facility = static_cast<double>(item.RightAtOnce) / static_cast<double>(item.Asked);
        // Indexing adds an empty tally for a question that the group was not asked, or when there
        // are no groups; its share has no value, and so the index stays unset.
        const std::optional<double> strongShare = strong[number].share();
        const std::optional<double> weakShare = weak[number].share();
        if (strongShare && weakShare)
            item.Discrimination = *strongShare - *weakShare;
        // The threshold looks at the completed runs of the whole test, not at how many were asked
        // this question.
        if (!analysis.Flagged()) {
            analysis.Questions.push_back(item);
            continue;
        }
        // Both limits are strict: 9 right of 10 is not too easy, and 3 of 10 is not too hard.
        if (item.Facility > TooEasyAbove)
            item.Flags.push_back(TItemFlag::TooEasy);
        if (item.Facility < TooHardBelow)
            item.Flags.push_back(TItemFlag::TooHard);
        // Without an index neither flag applies. Shares of 0.5 and 0.4 give about 0.1, which does
        // not discriminate; 0.4 and 0.5 give a negative index, which asks for a check. Either may
        // stand beside a facility flag.
        if (item.Discrimination) {
            if (*item.Discrimination < 0.0)
                item.Flags.push_back(TItemFlag::CheckQuestion);
            else if (*item.Discrimination < DiscriminatesFrom)
                item.Flags.push_back(TItemFlag::DoesNotDiscriminate);
        }
        analysis.Questions.push_back(item);
    }
    return analysis;
}

QString ItemFlagText(TItemFlag flag)
{
    switch (flag) {
    case TItemFlag::TooEasy:
        return QString::fromUtf8("слишком легкий");
    case TItemFlag::TooHard:
        return QString::fromUtf8("слишком трудный");
    case TItemFlag::DoesNotDiscriminate:
        return QString::fromUtf8("не различает сильных и слабых");
    case TItemFlag::CheckQuestion:
        return QString::fromUtf8("проверьте вопрос");
    }
    // Reached only by a value outside the enumerators; having no default case lets the compiler
    // warn when a new flag has no text.
    return {};
}

QString ItemFlagsText(const std::vector<TItemFlag>& flags)
{
    QStringList texts;
    for (TItemFlag flag : flags)
        texts << ItemFlagText(flag);
    return texts.join(QStringLiteral(", "));
}

QString ItemAnalysisNote(const TItemAnalysis& analysis)
{
    QString note = QString::fromUtf8("Завершённых прохождений: %1.").arg(analysis.CompletedRuns);
    if (analysis.PaperRuns > 0)
        note = QString::fromUtf8("Завершённых прохождений: %1, из них на бумаге: %2.")
                   .arg(analysis.CompletedRuns)
                   .arg(analysis.PaperRuns);
    // The two remarks add up, as the limit for flags is below the one for rough figures: 7
    // completed runs get both, 12 only this one, 20 neither.
    if (analysis.Rough())
        note +=
            QString::fromUtf8(" Их меньше %1, поэтому цифры приблизительные.").arg(RoughBelowCompletedRuns);
    if (!analysis.Flagged())
        note += QString::fromUtf8(" Замечаний к вопросам нет, пока завершённых прохождений меньше %1: "
                                  "по нескольким прохождениям они были бы случайны.")
                    .arg(FlagsFromCompletedRuns);
    return note;
}
