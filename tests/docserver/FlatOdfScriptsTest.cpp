/*
 * Feeds small flat OpenDocument texts to ReadFlatOdfScripts and checks which stretches of
 * characters it reports as raised or lowered. flatOdf wraps styles and a body into a complete
 * document, the test passes the characters the document is expected to have, and describe turns
 * the result into a short text for comparison. Positions count from 0 over all characters,
 * including the mark that ends each paragraph.
 */
#include <gtest/gtest.h>

#include <optional>

#include <QStringList>

#include "docserver/FlatOdfReader.h"

namespace {

// The arguments are pasted in as raw XML, so they must be well formed and use the office, style
// and text prefixes declared here.
QByteArray flatOdf(const char* automaticStyles, const char* styles, const char* body)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">
<office:styles>)") +
           styles + "</office:styles><office:automatic-styles>" + automaticStyles +
           "</office:automatic-styles><office:body><office:text>" + body +
           "</office:text></office:body></office:document>";
}

// Writes a stretch as start, end (not included) and ^ for raised or _ for lowered. In "c2 = a1"
// the raised 2 is "1-2^" and the lowered 1 is "6-7_". No result at all is "none", which differs
// from the empty text of an empty list.
QString describe(const std::optional<std::vector<TScriptStretch>>& scripts)
{
    if (!scripts)
        return "none";
    QStringList stretches;
    for (const TScriptStretch& stretch : *scripts)
        stretches << QString("%1-%2%3").arg(stretch.Start).arg(stretch.End).arg(stretch.Raised ? "^" : "_");
    return stretches.join(' ');
}

// "Bold" has no position of its own: it is raised only through its parent "Raised", which stands
// in the other group of styles. "Flat" sets 0%, which puts text back on the line inside a raised
// span.
const char* const Styles =
    R"(<style:style style:name="Sup" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>)"
    R"(<style:style style:name="Sub" style:family="text"><style:text-properties style:text-position="-33% 58%"/></style:style>)"
    R"(<style:style style:name="Flat" style:family="text"><style:text-properties style:text-position="0% 100%"/></style:style>)"
    R"(<style:style style:name="Bold" style:family="text" style:parent-style-name="Raised"><style:text-properties/></style:style>)"
    R"(<style:style style:name="Up" style:family="paragraph"><style:text-properties style:text-position="33% 58%"/></style:style>)";
const char* const NamedStyles =
    R"(<style:style style:name="Raised" style:family="text"><style:text-properties style:text-position="super"/></style:style>)";

TEST(FlatOdfScripts, PositionsOfRaisedAndLoweredText)
{
    // The last case passes "abc" for a body that holds "ab": positions would not fit, so no result
    // is expected. Where two raised spans touch, one stretch is expected, not two.
    const struct
    {
        const char* name;
        const char* body;
        const char* characters;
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
        EXPECT_EQ(describe(ReadFlatOdfScripts(flatOdf(Styles, NamedStyles, c.body),
                                              QString::fromUtf8(c.characters))),
                  c.scripts);
    }
}

} // namespace
