// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "model/MarkerLookAlike.h"

namespace {

// Runs LooksLikeMarker over a table of paragraph, marker and expected answer, so that slips in
// case, spacing, spelling, alphabet or keyboard layout are told apart from ordinary text. A row
// expects true only for a near miss of its own marker: the exact marker gives false, and so does
// "TestEnd" compared with "TestBegin". Both strings go through fromUtf8, since many rows hold
// Cyrillic letters.
TEST(MarkerLookAlike, SlipsOfATeacherAndTextThatIsNoMarker)
{
    const struct
    {
        const char* paragraph;
        const char* marker;
        bool looksLike;
    } cases[] = {
        {"Test Begin", "TestBegin", true},
        {"testbegin", "TestBegin", true},
        {"TESTBEGIN", "TestBegin", true},
        {"Test-Begin:", "TestBegin", true},
        {"Testend", "TestEnd", true},
        {"Test End.", "TestEnd", true},
        {"TestBegn", "TestBegin", true},   // a letter missing
        {"TsetBegin", "TestBegin", true},  // two swapped
        {"Тest Вegin", "TestBegin", true}, // Cyrillic Т and В
        {"ЕуыеИупшт", "TestBegin", true},  // typed with the Russian layout on
        {"Test begin — физика, 9 класс", "TestBegin", true},
        {"Questions begin", "QuestionsBegin", true},
        {"TestBegin", "TestBegin", false}, // the marker itself
        {"Физика TestBegin", "TestBegin", false},
        {"TestEnd", "TestBegin", false},
        {"Тестирование", "TestBegin", false},
        {"Testing", "TestEnd", false},
        {"Test", "TestEnd", false},
        {"Сколько будет 2х2?", "TestEnd", false},
        {"", "TestBegin", false},
        {"Это тест: начало после строки Test Begin", "TestBegin", false},
    };
    for (const auto& c : cases) {
        // One loop serves the whole table, so the trace names the row that failed.
        SCOPED_TRACE(std::string(c.paragraph) + " / " + c.marker);
        EXPECT_EQ(LooksLikeMarker(QString::fromUtf8(c.paragraph), QString::fromUtf8(c.marker)), c.looksLike);
    }
}

} // namespace
