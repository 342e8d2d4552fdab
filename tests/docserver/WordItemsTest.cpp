// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QStringList>

#include "docserver/WordItems.h"
#include "tests/support/QtPrinters.h"

namespace {

// Checks how SplitWordItems cuts a text into the items a word processor would count. The helper
// turns each returned span into its substring and checks on the way that the spans are non-empty,
// follow one another without gaps and end at the end of the text. The table test then needs to
// compare only the pieces. A broken span is recorded as a failure but doesn't stop the helper, so
// the pieces are still compared afterwards.
QStringList split(const QString& text)
{
    QStringList items;
    int32_t expectedStart = 0;
    for (const TWordSpan& span : SplitWordItems(text)) {
        EXPECT_EQ(span.start, expectedStart) << "items must cover the text without gaps";
        EXPECT_LT(span.start, span.end);
        items << text.mid(span.start, span.end - span.start);
        expectedStart = span.end;
    }
    EXPECT_EQ(expectedStart, text.size());
    return items;
}

struct Case
{
    const char* name;
    QString text;
    QStringList items;
};

// One-character strings, so that the marks can stand as expected items and also be joined into the
// input texts with +.
const QString Mark = QString(QChar(wordchars::ParagraphMark));
const QString Object = QString(QChar(wordchars::ObjectMark));
const QString Break = QString(QChar(wordchars::LineBreak));

TEST(WordItemsTest, SplitsAsAWordProcessorCounts)
{
    // Blanks belong to the item before them: "a, b.  c\r" gives "a", ", ", "b", ".  ", "c" and the
    // mark, six items. A mark or an object takes no blanks, so the blank after an object is an
    // item of its own, as is a run of blanks that opens a paragraph.
    const Case cases[] = {
        {"empty", "", {}},
        {"marker on a line of its own",
         "!!\rСколько будет 2х2?\r",
         {"!!", Mark, QString::fromUtf8("Сколько "), QString::fromUtf8("будет "), QString::fromUtf8("2х2"),
          "?", Mark}},
        {"marker in front of the text",
         QString::fromUtf8("!! Назовите планету:\r** Меркурий\r"),
         {"!! ", QString::fromUtf8("Назовите "), QString::fromUtf8("планету"), ":", Mark, "** ",
          QString::fromUtf8("Меркурий"), Mark}},
        {"marker glued to the text", "**text\r", {"**", "text", Mark}},
        {"punctuation keeps its blanks", "a, b.  c\r", {"a", ", ", "b", ".  ", "c", Mark}},
        {"tabs and no-break spaces are blanks",
         QString::fromUtf8("a\tb\u00A0c \r"),
         {"a\t", QString::fromUtf8("b\u00A0"), "c ", Mark}},
        {"blanks at the start of a paragraph", "  x\r  \r", {"  ", "x", Mark, "  ", Mark}},
        {"marks stand alone", "\r\r", {Mark, Mark}},
        {"an inline object is an item of its own",
         "a" + Object + "b " + Object + " c",
         {"a", Object, "b ", Object, " ", "c"}},
        {"a line break is an item of its own", "a" + Break + "b", {"a", Break, "b"}},
        {"markers in one run", "!!**x", {"!!**", "x"}},
        {"letters, digits and combining marks",
         QString::fromUtf8("й2x e\u0301 38,65"),
         {QString::fromUtf8("й2x "), QString::fromUtf8("e\u0301 "), "38", ",", "65"}},
        {"a soft hyphen stays inside its word",
         QString::fromUtf8("ab\u00ADcd ef"),
         {QString::fromUtf8("ab\u00ADcd "), "ef"}},
        {"markers inside longer words", "xTestBeginy TestEnd", {"xTestBeginy ", "TestEnd"}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(split(item.text), item.items);
    }
}

} // namespace
