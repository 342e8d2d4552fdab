// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "report/RunRecord.h"

// How each question of one test fared over its recorded runs, for the teacher who mends the test: how many
// got it right at once (the facility index) and whether the strong got it right more often than the weak
// (the discrimination index).
//
// The strong and the weak are the top and the bottom 27 % of the test's completed runs by score, of those
// whose score adds up (ScoreAddsUp): a forged score would put its run in either group. A group has
// round(0.27 × n) places (halves up, at least one) of the n such runs; with fewer than two there are no
// groups. Runs tied on the score at a group's edge share its places left
// equally: each counts in the group with the weight (places left) / (runs tied), so that neither the order
// of the records nor a coin decides who is strong. A question's share right at once in a group is the
// weighted share among the group's runs that were asked it; its discrimination index is the top group's
// share minus the bottom group's, and has no value when either group holds no run asked it.

// Below this many completed runs the figures are rough, and the table says so.
inline constexpr int RoughBelowCompletedRuns = 20;
// Below this many completed runs no question is flagged at all: after a few runs a share of 90 % or an index
// of 0.2 says more about the few learners than about the question. The figures are shown all the same.
inline constexpr int FlagsFromCompletedRuns = 10;
inline constexpr double ExtremeGroupShare = 0.27;

enum class TItemFlag
{
    TooEasy,             // facility above 90 %
    TooHard,             // facility below 30 %
    DoesNotDiscriminate, // discrimination from 0 up to 0.2
    CheckQuestion,       // discrimination below 0: the weak did better, often a wrong first variant
};

struct TItemFigures
{
    int32_t Number = 0; // in the test, from 1
    QString Beginning;  // the question's first words, from the newest record that has them
    int Asked = 0;      // runs that showed it to the learner, however they ended
    int RightAtOnce = 0;
    int RightLater = 0;    // after a retry or after its answer was shown
    int NotFinished = 0;   // shown, and not answered before the run ended
    double Facility = 0.0; // RightAtOnce / Asked
    std::optional<double> Discrimination;
    std::vector<TItemFlag> Flags;
    // Of a TypedAnswer question: the wrong answers typed first most often, with how many typed each,
    // the most frequent first (MostWrongTypedListed at most); the teacher learns from them what to accept or
    // explain. Answers that differ only in case, "ё" and blanks count as one.
    std::vector<std::pair<QString, int>> WrongTyped;
};

inline constexpr size_t MostWrongTypedListed = 5;

// "«Лондон» — 3, «Рим» — 1"; empty without wrong typed answers.
QString WrongTypedText(const TItemFigures& item);

struct TItemAnalysis
{
    int Runs = 0;
    int CompletedRuns = 0;
    // Of the completed runs, the papers entered by the teacher (IsPaperRecord).
    int PaperRuns = 0;
    // Places in each of the top and bottom groups; 0 without groups.
    int GroupPlaces = 0;
    std::vector<TItemFigures> Questions; // by their number in the test

    bool Rough() const { return CompletedRuns < RoughBelowCompletedRuns; }
    bool Flagged() const { return CompletedRuns >= FlagsFromCompletedRuns; }
};

// The runs are those of one test (as the class table groups them).
TItemAnalysis AnalyseItems(const std::vector<const TRunRecord*>& runs);

QString ItemFlagText(TItemFlag flag);
// The flags of a question in plain words, ", " between them; empty without flags.
QString ItemFlagsText(const std::vector<TItemFlag>& flags);
// What the table says about its figures: their count of completed runs, and whether they are rough.
QString ItemAnalysisNote(const TItemAnalysis& analysis);
