// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QString>

#include "tests/support/QtPrinters.h"
#include "toolkit/OfficeHtml.h"

namespace {

// Compares the HTML that NormalizeOfficeHtml returns with the exact text expected from it. The
// cases sit in a table of input and output pairs that one test walks through; a second test covers
// a page that needs no rewriting, one that ends inside a frame, and empty text. Since whole
// strings are compared, the order of attributes, the white space and the quoting count, not just
// how the page would look. No state passes between the cases, so a new one can go anywhere in the
// table.
struct Case
{
    const char* name;
    // A symbol comes in two forms: inserted, as U+F061, which is 0xF000 plus the code 0x61 of the
    // letter a, or typed, as a plain a in the font Symbol. Both are expected to end as α.
    QString office; // as the office writes it
    // The face of a symbol font goes even where the symbol has no equivalent, as with U+F025 in
    // Wingdings, while other attributes of the tag, such as size, stay.
    QString shown;  // as the view is given it
};

// Lengths come out in pixels at 96 to the inch: 2.08in is 199.68 and becomes 200, 5.08cm is 2in
// and becomes 192, and a picture of 50% in that frame gets 96 and loses its height. A changed
// width or align moves to the end of its tag. List items count on from the last value: with
// letters, start 3 gives c, value 26 gives z and the next item aa. Adjacent literals join with
// nothing between them, so a space has to be written inside one.
const Case Cases[] = {
    {"a picture with its caption in a floating frame becomes a block of the frame's width",
     R"(<p><span id="Frame1" dir="ltr" style="float: left; width: 2.08in; border: none"><p>)"
     R"(<img src="a.png" name="Image1" align="bottom" width="100%" height="auto" border="0"/><br/>)"
     R"(Рисунок 1</p></span>Текст</p>)",
     R"(<p><table border="0" cellspacing="0" cellpadding="0" width="200"><tr><td><p>)"
     R"(<img src="a.png" name="Image1" align="bottom" border="0" width="200"/><br/>)"
     R"(Рисунок 1</p></td></tr></table>Текст</p>)"},
    {"a frame placed absolutely, in centimetres, with a half-wide picture and spans of its own text",
     R"(<div class="sd-abs-pos" style="position: absolute; top: 0in; left: 0in; width: 5.08cm">)"
     R"(<img src="b.gif" width="50%" height="50%"><span style="color: #ff0000">красный</span></div>)",
     R"(<table border="0" cellspacing="0" cellpadding="0" width="192"><tr><td>)"
     R"(<img src="b.gif" width="96"><span style="color: #ff0000">красный</span></td></tr></table>)"},
    {"a frame in a frame",
     R"(<span style="float: right; width: 100px"><span style="float: left; width: 50px">)"
     R"(x</span>y</span>z)",
     R"(<table border="0" cellspacing="0" cellpadding="0" width="100"><tr><td>)"
     R"(<table border="0" cellspacing="0" cellpadding="0" width="50"><tr><td>x</td></tr></table>y)"
     R"(</td></tr></table>z)"},
    {"spans and divisions that do not float stay, pictures outside frames too",
     R"(<div id="Section1"><span style="font-weight: bold; width: 1in">жирный</span>)"
     R"(<img src="c.png" width="100%" height="auto"></div>)",
     R"(<div id="Section1"><span style="font-weight: bold; width: 1in">жирный</span>)"
     R"(<img src="c.png" width="100%" height="auto"></div>)"},
    {"a list that starts at 10 gets its numbers written out",
     "<ol start=\"10\">\n\t<li><p align=\"left\">Пункт\n\tдесятый</p>\n\t<li><p>Пункт "
     "одиннадцатый</p>\n</ol>",
     "<div style=\"margin-left: 40px\">\n\t<p align=\"left\">10. Пункт\n\tдесятый</p>\n\t<p>11. Пункт "
     "одиннадцатый</p>\n</div>"},
    {"letters, Roman numbers, an item's own value and an item without a paragraph",
     R"(<ol type="a" start="3"><li><p>в</p></li><li value="26"><p>z</p></li><li>аа</li></ol>)"
     R"(<ol type="I" start="4"><li>четыре</ol>)",
     R"(<div style="margin-left: 40px"><p>c. в</p><p>z. z</p><p>aa. аа</div>)"
     R"(<div style="margin-left: 40px"><p>IV. четыре</div>)"},
    {"a list nested in a list written out keeps its own numbering, lists from 1 stay",
     R"(<ol start="12"><li><p>двенадцать</p><ol><li><p>один</p></ol><li><p>тринадцать</p></ol>)"
     R"(<ol><li>один</li></ol><ul><li>точка</li></ul><ol start="1"><li>один</li></ol>)",
     R"(<div style="margin-left: 40px"><p>12. двенадцать</p><ol><li><p>один</p></ol><p>13. тринадцать</p></div>)"
     R"(<ol><li>один</li></ol><ul><li>точка</li></ul><ol start="1"><li>один</li></ol>)"},
    {"a right-to-left paragraph aligned at its start is aligned right, at its end left",
     R"(<p dir="rtl" align="left" style="margin: 0">שלום</p><p dir="rtl" align="right">עולם</p>)"
     R"(<p dir="rtl">מה</p><p align="left">Текст</p>)",
     R"(<p dir="rtl" style="margin: 0" align="right">שלום</p><p dir="rtl" align="left">עולם</p>)"
     R"(<p dir="rtl">מה</p><p align="left">Текст</p>)"},
    {"inserted symbols of Symbol and Wingdings become Unicode in the page's font",
     QString::fromUtf16(u"Угол <font face=\"Symbol\">\uF061</font> = 30<font face=\"Symbol, serif\">\uF0B0"
                        u"\uF0B1</font> <font face=\"Wingdings\">\uF0FC\uF0FE</font>"),
     QString::fromUtf16(u"Угол <font>α</font> = 30<font>°±</font> <font>✓☑</font>")},
    {"text typed in the font Symbol, and inside other elements in it",
     R"(<font face="Symbol" size="3">a<b>b</b>p</font><font face="Times New Roman">abc</font>)",
     R"(<font size="3">α<b>β</b>π</font><font face="Times New Roman">abc</font>)"},
    {"a formula centred on its line is centred there, other pictures keep their alignment",
     R"(<p>S <img src="f.png" name="Image1" align="absmiddle" width="41" height="21" border="0"/> и )"
     R"(<img src="p.png" align="left" width="9" height="9"/></p>)",
     R"(<p>S <img src="f.png" name="Image1" width="41" height="21" border="0" align="middle"/> и )"
     R"(<img src="p.png" align="left" width="9" height="9"/></p>)"},
    {"an attribute value holding \">\" is part of its tag",
     R"(<span title="a > b" style="float: left; width: 1in"><img alt="x > y" src="a.png" width="50%" )"
     R"(height="auto"></span><p dir="rtl" title=">" align='left'>א</p>)",
     R"(<table border="0" cellspacing="0" cellpadding="0" width="96"><tr><td>)"
     R"(<img alt="x > y" src="a.png" width="48"></td></tr></table><p dir="rtl" title=">" align="right">א</p>)"},
    {"tags in a comment are no tags: the frame ends after it, what it holds stays as written",
     R"(<div style="float: left; width: 1in"><!-- </div> <img src="c.png" width="50%"> -->x</div>y)"
     R"(<!-- <ol start="3"><li>три</li></ol> <font face="Symbol">a</font> --><font face="Symbol">a</font>)",
     R"(<table border="0" cellspacing="0" cellpadding="0" width="96"><tr><td>)"
     R"(<!-- </div> <img src="c.png" width="50%"> -->x</td></tr></table>y)"
     R"(<!-- <ol start="3"><li>три</li></ol> <font face="Symbol">a</font> --><font>α</font>)"},
    {"a symbol without an equivalent stays as it was",
     QString::fromUtf16(u"<font face=\"Wingdings\">\uF025</font><font face=\"Symbol\">\uF0F0</font>"),
     QString::fromUtf16(u"<font>\uF025</font><font>\uF0F0</font>")},
};

TEST(OfficeHtml, RewritesWhatTheViewWouldRenderOtherwiseThanTheOfficePrints)
{
    for (const Case& c : Cases) {
        // The name goes into the message of a failed comparison, where long HTML strings alone
        // would hardly tell the cases apart. EXPECT_EQ lets the loop go on, so one run reports
        // every case that fails.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NormalizeOfficeHtml(c.office), c.shown);
    }
}

TEST(OfficeHtml, LeavesPagesWithoutSuchThingsAsTheyAre)
{
    // Unquoted attribute values, an aligned paragraph without dir, a table with a border and a
    // list without start all come close to what the cases above rewrite, and none of them may
    // change.
    const QString report =
        "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\">"
        "</head><body><p align=\"center\"><b>Отчет</b></p><table border=1><tr><td>Иванов"
        "</td></tr></table><ol><li>Первый</li></ol></body></html>";
    EXPECT_EQ(NormalizeOfficeHtml(report), report);
    // A frame still open at the end of the text is closed there: the end tags of cell, row and
    // table follow the last character, and 1in gives the width 96.
    EXPECT_EQ(
        NormalizeOfficeHtml("<span style=\"float: left; width: 1in\">не закрыт"),
        "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"96\"><tr><td>не закрыт</td></tr>"
        "</table>");
    EXPECT_EQ(NormalizeOfficeHtml(""), "");
}

} // namespace
