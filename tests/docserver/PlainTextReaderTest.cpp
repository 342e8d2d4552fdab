// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "docserver/PlainTextReader.h"
#include "docserver/WordItems.h"
#include "tests/support/QtPrinters.h"

namespace {

TEST(PlainTextReaderTest, ParagraphsAndLineBreaksBecomeTheirMarks)
{
    const std::optional<TTextMap> map =
        ReadPlainTextMap(QString::fromUtf8("\uFEFFПервая\nстрока\r\n\r\nтретий\tабзац\r\n").toUtf8());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->characters(), QString::fromUtf8("Первая\vстрока\r\rтретий\tабзац\r"));
    EXPECT_EQ(map->bodyMoves(), std::vector<int32_t>{map->length() - 1});

    const std::optional<TTextMap> empty = ReadPlainTextMap({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->characters(), "\r");
}

// Objects anchored as characters go back where the office counts them: at a paragraph's start, inside it,
// at its end, several in a row.
TEST(PlainTextReaderTest, ObjectsGoBackAsObjectMarksAtTheirOffsets)
{
    const QString object{QChar(wordchars::ObjectMark)};
    // "ab¶" is 0-2, "¶" 3, "cd¶" 4-6.
    const std::optional<TTextMap> map = ReadPlainTextMap("ab\r\n\r\ncd\r\n", {0, 1, 2, 3, 6, 6});
    ASSERT_TRUE(map);
    EXPECT_EQ(map->characters(),
              object + "a" + object + "b" + object + "\r" + object + "\rcd" + object + object + "\r");

    EXPECT_FALSE(ReadPlainTextMap("ab\r\n", {4})) << "an object beyond the text";
    EXPECT_FALSE(ReadPlainTextMap("ab\r\n", {2, 1})) << "objects out of order";
}

// What the export would only write that way from something else than plain paragraphs.
TEST(PlainTextReaderTest, AnExportNotWrittenAsPlainParagraphsIsDeclined)
{
    const char* const exports[] = {
        "the last paragraph unended",
        "a lone carriage return\rinside\r\n",
        "a field's placeholder \x01 left in\r\n",
        "a form field's start \x07 left in\r\n",
        "an object's mark \xEF\xBF\xBC left in\r\n",
    };
    for (const char* exported : exports) {
        SCOPED_TRACE(exported);
        EXPECT_FALSE(ReadPlainTextMap(QByteArray(exported)));
    }
}

} // namespace
