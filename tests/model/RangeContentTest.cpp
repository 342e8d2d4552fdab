// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "docserver/WordItems.h"
#include "model/RangeContent.h"
#include "tests/support/QtPrinters.h"

namespace {

// A marker paragraph split as the word list splits it, and the content that follows its first marker word:
// the marker word's content characters and the words after it.
QString contentAfterMarker(const QString& paragraph)
{
    for (const TWordSpan& word : SplitWordItems(paragraph)) {
        const QString text = paragraph.mid(word.start, word.end - word.start);
        if (text.contains(QuestionMarker) || text.contains(VariantMarker))
            return paragraph.mid(word.end - ContentInMarkerWord(text));
    }
    return "no marker in " + paragraph;
}

TEST(ContentInMarkerWord, ContentStartsRightAfterTheMarkerWhereverTheWordsBreak)
{
    const struct
    {
        const char* paragraph;
        const char* content;
    } cases[] = {
        {"**−2", "−2"},
        {"**-2", "-2"},
        {"**+5", "+5"},
        {"**(a + b)", "(a + b)"},
        {"**«Пушкин»", "«Пушкин»"},
        {"!!«Евгений Онегин» написал", "«Евгений Онегин» написал"},
        {"**4", "4"},
        {"**Лион", "Лион"},
        {"** 4", "4"},
        {"**   −4", "−4"},
        {"**\u00A0−4", "−4"},
        {"**\t−4", "−4"},
        {"**− 4", "− 4"},
        {"x**y", "y"},
        {"(**−1", "−1"},
        {"«**»", "»"},
        {"**−**5", "−**5"},
        {"!!**−7", "−7"},
        {"!!** 7", "7"},
        {"**", ""},
        {"** ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paragraph);
        EXPECT_EQ(contentAfterMarker(QString::fromUtf8(c.paragraph)), QString::fromUtf8(c.content));
    }
    EXPECT_EQ(ContentInMarkerWord("TestBegin"), 0);
}

} // namespace
