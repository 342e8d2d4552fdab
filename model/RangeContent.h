// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QString>

#include "docserver/WordUnit.h"

// The markers that open the ranges of a test: a question and an answer variant (or a model answer).
inline const QString QuestionMarker = QStringLiteral("!!");
inline const QString VariantMarker = QStringLiteral("**");

// How many characters at the end of a marker word belong to the content that follows the marker: all that
// stands after the marker's own characters, the blanks right after it skipped. The word processor's word
// breaking runs a sign on into the marker's word ("**−" of "**−2", "!!«" of "!!«Онегин»"), and that sign
// is the teacher's text; "** " holds none, and a word without a marker none either. A word that holds both
// markers opens a question and its first variant at once, and what follows the later of the two is the
// variant's.
int32_t ContentInMarkerWord(const QString& markerWord);

// The active document's positions [Start, End) of a range's content: the last `contentInMarkerWord`
// characters of `markerWord`, then the words after it up to `lastWord`. A range that ends before it begins
// (a question whose marker word also opens its first variant) gets an empty stretch at its start, never a
// reversed one that would take in the marker.
struct TContentPositions
{
    int32_t Start = 0;
    int32_t End = 0;
};
TContentPositions ContentPositions(TWordApplication& wordApp, int32_t markerWord, int32_t contentInMarkerWord,
                                   int32_t lastWord);
