// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RangeContent.h"

#include <algorithm>

#include "docserver/WordItems.h"

int32_t ContentInMarkerWord(const QString& markerWord)
{
    qsizetype contentStart = -1;
    for (const QString& marker : {QuestionMarker, VariantMarker}) {
        const qsizetype at = markerWord.indexOf(marker);
        if (at >= 0)
            contentStart = std::max(contentStart, at + marker.size());
    }
    if (contentStart < 0)
        return 0;
    while (contentStart < markerWord.size() && IsWordBlank(markerWord[contentStart]))
        ++contentStart;
    return static_cast<int32_t>(markerWord.size() - contentStart);
}

TContentPositions ContentPositions(TWordApplication& wordApp, int32_t markerWord, int32_t contentInMarkerWord,
                                   int32_t lastWord)
{
    const int32_t end = wordApp.WordsItem(lastWord).End;
    // Content with nothing of the marker word in it is asked where the next word starts: the checker quotes
    // a paragraph from its first word by naming the word before it, which for the document's first
    // paragraph is none.
    const int32_t start = contentInMarkerWord > 0 ? wordApp.WordsItem(markerWord).End - contentInMarkerWord
                                                  : wordApp.WordsItem(markerWord + 1).Start;
    return TContentPositions{start, std::max(start, end)};
}
