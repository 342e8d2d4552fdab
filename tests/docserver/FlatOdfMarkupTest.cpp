// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include <QStringList>

#include "docserver/FlatOdfReader.h"

namespace {

// Feeds small flat OpenDocument texts to ReadFlatOdfMarkup, together with the characters the
// document is known to have, and checks where raised and lowered text and formulas are placed
// among those characters. The wrapper here adds the root element and the two style sections round
// a body; the describe helpers turn the result into one short string per case. Body and characters
// must tell the same text: where they differ, no markup is expected at all, which the helpers show
// as "none", unlike the empty string for markup that holds nothing.
QByteArray flatOdf(const char* automaticStyles, const char* styles, const char* body)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:math="http://www.w3.org/1998/Math/MathML">
<office:styles>)") +
           styles + "</office:styles><office:automatic-styles>" + automaticStyles +
           "</office:automatic-styles><office:body><office:text>" + body +
           "</office:text></office:body></office:document>";
}

// Start counts from 0 and End is the position after the last character, so "1-2^" is the single
// character at position 1, raised; "_" marks a lowered one.
QString describeScripts(const std::optional<TFlatOdfMarkup>& markup)
{
    if (!markup)
        return "none";
    QStringList stretches;
    for (const TScriptStretch& stretch : markup->Scripts)
        stretches << QString("%1-%2%3").arg(stretch.Start).arg(stretch.End).arg(stretch.Raised ? "^" : "_");
    return stretches.join(' ');
}

// Automatic styles that give the position as a word, a positive, a negative or a zero percentage.
// Bold states no position of its own and names Raised as its parent, so its text is raised only if
// the reader follows that link.
const char* const Styles =
    R"(<style:style style:name="Sup" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>)"
    R"(<style:style style:name="Sub" style:family="text"><style:text-properties style:text-position="-33% 58%"/></style:style>)"
    R"(<style:style style:name="Flat" style:family="text"><style:text-properties style:text-position="0% 100%"/></style:style>)"
    R"(<style:style style:name="Bold" style:family="text" style:parent-style-name="Raised"><style:text-properties/></style:style>)"
    R"(<style:style style:name="Up" style:family="paragraph"><style:text-properties style:text-position="33% 58%"/></style:style>)";
// Kept apart because it goes into office:styles: the parent of an automatic style has to be found
// in the other section.
const char* const NamedStyles =
    R"(<style:style style:name="Raised" style:family="text"><style:text-properties style:text-position="super"/></style:style>)";

TEST(FlatOdfScripts, PositionsOfRaisedAndLoweredText)
{
    const struct
    {
        const char* name;
        const char* body;
        // A paragraph ends in one "\r" that takes a position. In "x\rH2O\r" x is 0, the mark 1 and
        // H 2, so the lowered digit is expected at 3-4.
        const char* characters;
        // Stretches of the same kind that touch are expected as one, "0-2^", even from two spans
        // with different styles; a span back on the line splits its surroundings into "0-1^ 2-3^".
        const char* scripts;
    } cases[] = {
        {"spans",
         R"(<text:p>c<text:span text:style-name="Sup">2</text:span> = a<text:span text:style-name="Sub">1</text:span></text:p>)",
         "c2 = a1\r", "1-2^ 6-7_"},
        {"second paragraph",
         R"(<text:p>x</text:p><text:p>H<text:span text:style-name="Sub">2</text:span>O</text:p>)", "x\rH2O\r",
         "3-4_"},
        {"inner span on the line again",
         R"(<text:p><text:span text:style-name="Sup">a<text:span text:style-name="Flat">b</text:span>c</text:span></text:p>)",
         "abc\r", "0-1^ 2-3^"},
        {"through the named style it is based on",
         R"(<text:p>x<text:span text:style-name="Bold">n</text:span></text:p>)", "xn\r", "1-2^"},
        {"paragraph style", R"(<text:p text:style-name="Up">ab</text:p>)", "ab\r", "0-2^"},
        {"neighbours run together",
         R"(<text:p><text:span text:style-name="Sup">1</text:span><text:span text:style-name="Raised">0</text:span></text:p>)",
         "10\r", "0-2^"},
        {"other characters than the document's", R"(<text:p>ab</text:p>)", "abc\r", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeScripts(ReadFlatOdfMarkup(flatOdf(Styles, NamedStyles, c.body),
                                                    QString::fromUtf8(c.characters))),
                  c.scripts);
    }
}

// Writes a formula as its position, a colon and its text, so one that was found without a text
// still shows, as "0:".
QString describeFormulas(const std::optional<TFlatOdfMarkup>& markup)
{
    if (!markup)
        return "none";
    QStringList formulas;
    for (const TFlatOdfMarkup::Formula& formula : markup->Formulas)
        formulas << QString("%1:%2").arg(formula.Position).arg(formula.StarMath);
    return formulas.join(' ');
}

// As the office's export writes a formula object: inline MathML, its own text in an annotation.
QByteArray formulaFrame(const char* anchor, const char* starMath)
{
    // The text goes into the XML as it is, so the caller must escape it: "a &lt; b" is passed in
    // and "a < b" expected back.
    return QByteArray("<draw:frame text:anchor-type=\"") + anchor +
           "\"><draw:object><math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><semantics>"
           "<mrow><msup><mi>x</mi><mn>2</mn></msup></mrow><annotation encoding=\"StarMath 5.0\">" +
           starMath + "</annotation></semantics></math></draw:object><draw:image/></draw:frame>";
}

TEST(FlatOdfMarkup, FormulasAnchoredAsCharactersWithTheirText)
{
    // A formula anchored as a character takes one position: "a " fills 0 and 1, the first formula
    // is 2, " b" fills 3 and 4, the second formula is 5.
    const QByteArray inLine = "<text:p>a " + formulaFrame("as-char", "x^2 + 1") + " b" +
                              formulaFrame("as-char", "a &lt; b") + "</text:p>";
    // The table prefix is declared on the table itself because the root element from flatOdf does
    // not declare it. The formula stands at 2, after "q" and its mark.
    const QByteArray inCell =
        "<text:p>q</text:p><table:table table:name=\"T\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><table:table-row>"
        "<table:table-cell><text:p>" +
        formulaFrame("as-char", "y") +
        "</text:p></table:table-cell></table:table-row>"
        "</table:table>";
    // Anchored to the paragraph, the frame takes no position among the characters, "cd\r", and its
    // formula is not listed.
    const QByteArray floating = "<text:p>c" + formulaFrame("paragraph", "z") + "d</text:p>";
    // MathML without the annotation: the formula keeps its place in the list, with an empty text.
    const QByteArray withoutText =
        "<text:p><draw:frame text:anchor-type=\"as-char\"><draw:object><math "
        "xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math></draw:object></draw:frame></text:p>";
    // Both frames take a position as a character, yet neither holds MathML, so the characters must
    // match while the list of formulas stays empty.
    const QByteArray picture =
        "<text:p><draw:frame text:anchor-type=\"as-char\"><draw:image/></draw:frame>"
        "<draw:frame text:anchor-type=\"as-char\"><draw:object-ole/></draw:frame></text:p>";
    const struct
    {
        const char* name;
        QByteArray body;
        QString characters;
        const char* formulas;
    } cases[] = {
        {"in the line", inLine, QString::fromUtf8("a \uFFFC b\uFFFC\r"), "2:x^2 + 1 5:a < b"},
        {"in a table cell", inCell, QString::fromUtf8("q\r\uFFFC\r"), "2:y"},
        {"floating: no position", floating, "cd\r", ""},
        {"a formula without its text", withoutText, QString::fromUtf8("\uFFFC\r"), "0:"},
        {"a picture and another object", picture, QString::fromUtf8("\uFFFC\uFFFC\r"), ""},
        {"other characters than the document's", inLine, "a b\r", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeFormulas(ReadFlatOdfMarkup(flatOdf("", "", c.body.constData()), c.characters)),
                  c.formulas);
    }
}

} // namespace
