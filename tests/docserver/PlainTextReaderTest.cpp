#include <gtest/gtest.h>

#include "docserver/PlainTextReader.h"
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
