// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"
#include "toolkit/Form.h"
#include "toolkit/Memo.h"

namespace {

// Checks how a memo turns text into lines and back. Any of the three line endings is accepted on
// input, while Text gives them back as carriage return plus line feed.
TEST(Memo, LinesAndText)
{
    TForm form;
    TMemo memo(&form, "MemoAnswer");
    EXPECT_TRUE(memo.Lines().isEmpty());
    EXPECT_TRUE(memo.WordWrap());

    memo.SetLines({"MemoAnswer"});
    EXPECT_EQ(memo.Lines(), QStringList({"MemoAnswer"}));
    memo.LinesClear();
    EXPECT_TRUE(memo.Lines().isEmpty());

    const struct
    {
        const char* text;
        QStringList lines;
        const char* joined;
    } cases[] = {
        {"a < b & c", {"a < b & c"}, "a < b & c"},
        {"first\r\nsecond", {"first", "second"}, "first\r\nsecond"},
        {"first\rsecond\nthird", {"first", "second", "third"}, "first\r\nsecond\r\nthird"},
        {"typed\n", {"typed"}, "typed\r\n"},
        {"a\n\nb", {"a", "", "b"}, "a\r\n\r\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        memo.SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(memo.Lines(), c.lines);
        EXPECT_EQ(memo.Text(), QString::fromUtf8(c.joined));
    }
}

TEST(Memo, LinesAddedOneByOne)
{
    TForm form;
    TMemo help(&form, "MemoHelp");
    help.SetWordWrap(false);
    EXPECT_FALSE(help.WordWrap());
    help.LinesAdd("<html>");
    help.LinesAdd("");
    help.LinesAdd("</html>");
    EXPECT_EQ(help.Lines(), QStringList({"<html>", "", "</html>"}));
    // LinesAdd ends every line, the last included, so three lines give three breaks, the middle
    // two adjoining around the empty line.
    EXPECT_EQ(help.Text(), "<html>\r\n\r\n</html>\r\n");
}

} // namespace
