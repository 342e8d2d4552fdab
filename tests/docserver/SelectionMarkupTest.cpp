// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "docserver/LibreOfficeWordApplication.h"
#include "model/LoaderSettings.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"

using namespace testsupport;

namespace {

// Raised and lowered text and formulas, however a document gets them, reach a selection's read-outs: the
// server reads them from an export only when the document's styles and objects say it may hold some.
struct MarkupCase
{
    // Also the first half of the generated test name, so names must stay distinct once every other
    // character has become an underscore.
    const char* name;
    QString styles; // named styles
    QString body;
    const char* scripts; // "start-end^" or "start-end_" of each stretch, in the selection's text
    // How many formulas the layout of the whole selection must report.
    int formulas;
};

void PrintTo(const MarkupCase& item, std::ostream* out)
{
    *out << item.name;
}

// This style raises text with the keyword super, the next one with a percentage; both must read
// back as raised.
const QString RaisedCharacters = QStringLiteral(
    R"(<style:style style:name="Raised" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>)");
const QString RaisedParagraphs = QStringLiteral(
    R"(<style:style style:name="Up" style:family="paragraph"><style:text-properties style:text-position="33% 58%"/></style:style>)");

// Ends are exclusive: in "H2O" the lowered 2 fills position 1, hence "1-2_", and the raised
// paragraph "ab" gives "0-2^" without its mark. The last case defines both styles but applies
// neither, so a style's mere presence must yield no stretch.
const MarkupCase Cases[] = {
    {"direct formatting", {}, odfParagraph(odfText("H") + odfSubscript("2") + odfText("O")), "1-2_", 0},
    {"a character style", RaisedCharacters,
     odfParagraph(odfText("x") + R"(<text:span text:style-name="Raised">2</text:span>)"), "1-2^", 0},
    {"a paragraph style", RaisedParagraphs, R"(<text:p text:style-name="Up">ab</text:p>)", "0-2^", 0},
    {"a formula", {}, odfParagraph(odfText("x ") + odfFormula("x = 2")), "", 1},
    {"neither, the styles unused", RaisedCharacters + RaisedParagraphs, odfParagraph(odfText("H2O")), "", 0},
};

class SelectionMarkup : public WithSuiteOffice<testing::TestWithParam<std::tuple<MarkupCase, const char*>>>
{
};

TEST_P(SelectionMarkup, ScriptsAndFormulasReachTheSelection)
{
    const auto& [item, suffix] = GetParam();
    const QString path = temporaryDirectory() + "/markup." + suffix;
    makeDocumentWithStyles(path, item.styles, item.body);
    office->DocumentsOpenOld(path, TLoaderSettings{}.NoPasswordValue);
    // The word numbered WordsCount() is the last one, so the selection runs from the text's start
    // to its end.
    office->SelectionSetRange(0, office->WordsItem(office->WordsCount()).End);
    // Joined in the order reported, so a stretch too many or out of order fails too; no stretches
    // give the empty string.
    QStringList scripts;
    for (const TScriptStretch& stretch : office->SelectionScripts())
        scripts << QString("%1-%2%3").arg(stretch.Start).arg(stretch.End).arg(stretch.Raised ? '^' : '_');
    EXPECT_EQ(scripts.join(' '), QString::fromUtf8(item.scripts));
    EXPECT_EQ(static_cast<int>(office->SelectionLayout().Formulas.size()), item.formulas);
    // The checks above are EXPECTs, so a mismatch still reaches this close.
    office->ActiveDocumentClose(false);
}

INSTANTIATE_TEST_SUITE_P(Documents, SelectionMarkup,
                         testing::Combine(testing::ValuesIn(Cases), testing::Values("odt", "docx", "doc")),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).name;
                             // GoogleTest accepts only letters, digits and underscores here: "a
                             // formula" in odt becomes "a_formula_odt". The cast matters because
                             // isalnum is undefined for negative values.
                             for (char& character : name)
                                 if (!std::isalnum(static_cast<unsigned char>(character)))
                                     character = '_';
                             return name + "_" + std::get<1>(info.param);
                         });

} // namespace
