// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTextDocument>

#include "app/ErrorTexts.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "docserver/TableCheck.h"
#include "model/Loader.h"
#include "model/RunState.h"
#include "run/PageBuilder.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/PagePiece.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"

using namespace testsupport;

namespace {

// A two-question test whose first question holds a table with vertically merged cells, saved by the
// office in one of the formats teachers use.
struct MergedTableDocument
{
    // Ends the name of each test run and is what PrintTo writes, so it differs between the entries
    // even where the suffix is the same.
    const char* name;
    const char* suffix;
    // Whether the tall merged cell of the first question's table holds a picture after its word.
    bool picture;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the bytes of the struct.
void PrintTo(const MergedTableDocument& document, std::ostream* out)
{
    *out << document.name;
}

// Three rows of three columns. A null QString stands for a place covered by the cell above it:
// "Слагаемые" reaches down all three rows, "ответ" only two, and "?" is a cell of its own in the
// last row.
QString mergedTable(bool picture)
{
    const QString merged =
        odfParagraph(odfText("Слагаемые") + (picture ? odfInlinePicture(24, 16) : QString()));
    return odfTableOfCells({{merged, odfParagraph(odfText("первое: два")), odfParagraph(odfText("ответ"))},
                            {QString(), odfParagraph(odfText("второе: два")), QString()},
                            {QString(), odfParagraph(odfText("итог")), odfParagraph(odfText("?"))}});
}

// The second question's text holds `secondTable` when it is given.
QString mergedTableTest(bool picture, const QString& secondTable = {})
{
    // "!!" opens a question and "**" an answer. Words follow the table both in its own question
    // and in the next one, so a position miscounted inside the table would show up on either page.
    return odfParagraphs({"TestBegin", "!!", "Сколько будет два плюс два?"}) + mergedTable(picture) +
           odfParagraphs({"После таблицы", "**", "Верно четыре", "**", "Неверно пять", "!!",
                          "Сколько будет три плюс три?"}) +
           secondTable + odfParagraphs({"**", "Шесть", "**", "Семь", "TestEnd"});
}

// The tests share the base's `office`, and each ends by checking that no document is left open in
// it.
class MergedCells : public WithSuiteOffice<testing::TestWithParam<MergedTableDocument>>
{
protected:
    // The page of question `index` as the view shows it, objects left out.
    QString questionPage(TRunState& state, int32_t index)
    {
        // BuildQuestionPage takes the question from the state, counted from 0, so this is set
        // before the call.
        state.CurrentQuestion = index;
        int32_t draws = 0;
        // The counter stands in for chance: each draw gives 0, 1, 2 and so on modulo `n`, which
        // stays below `n` and is the same in every run. The numbered answers that the tests
        // expect, such as "1) Шесть 2) Семь", depend on that.
        BuildQuestionPage(
            state, [&draws](int32_t n) { return draws++ % n; }, [] {},
            [](const TError& failure) { ADD_FAILURE() << ErrorText(failure).toStdString(); });
        QFile page(state.PagePath);
        // An unreadable page gives an empty text, which then fails the checks for the expected
        // words.
        if (!page.open(QIODevice::ReadOnly))
            return {};
        QTextDocument shown;
        shown.setHtml(QString::fromUtf8(page.readAll()));
        // U+FFFC is the character that QTextDocument puts in the place of a picture. It is removed
        // before simplified(), which turns every run of spaces and line breaks into one space, so
        // that words of neighbouring cells and paragraphs compare as one line.
        return shown.toPlainText().remove(QChar(0xFFFC)).simplified();
    }
};

TEST_P(MergedCells, EveryPageShowsItsOwnWords)
{
    const MergedTableDocument& document = GetParam();
    // The suffix of the test's file name chooses the format that makeDocumentAsNamed writes below.
    TRunState state = pageRunState(*office, temporaryDirectory() + "/merged." + document.suffix,
                                   temporaryDirectory() + "/test.htm");
    makeDocumentAsNamed(state.TestFileName, mergedTableTest(document.picture));

    const TLoadOutcome outcome =
        LoadTestDocument(*office, state.TestFileName, {}, state.Test, state.AdditionalQuestions);
    // Without a loaded test there are no questions to build pages from, so the test stops here
    // with the server's error.
    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorText(outcome.ServerError).toStdString();
    ASSERT_EQ(state.Test.Questions.size(), 2u);

    const QString first = questionPage(state, 0);
    // The words before, inside and after the table are all looked for. The numbers "1)" and "2)"
    // are not in the document: the page adds them to the answers.
    for (const char* expected : {"Сколько будет два плюс два?", "Слагаемые", "первое: два", "второе: два",
                                 "итог", "После таблицы", "1) Верно четыре", "2) Неверно пять"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(expected))) << expected << " in " << first.toStdString();
    // Checking the start of the page, not just its content, shows that no words of the first
    // question have slipped into the second.
    const QString second = questionPage(state, 1);
    EXPECT_TRUE(second.startsWith(QString::fromUtf8("Сколько будет три плюс три? 1) Шесть 2) Семь")))
        << second.toStdString();
    for (const QString& page : {first, second}) {
        // The separators stand in paragraphs of their own beside the questions and answers, so a
        // range that is off by a paragraph would bring one of them onto a page.
        EXPECT_FALSE(page.contains("**")) << page.toStdString();
        EXPECT_FALSE(page.contains("!!")) << page.toStdString();
    }
    EXPECT_EQ(office->DocumentsCount(), 0);
}

// The office's cursor never gets past a merged cell that holds a table: counted moves through it go round
// the merged cell's rows for as long as they last. The table is stepped over instead, and both pages show
// their own words, the second one the whole table with the one inside it.
TEST_P(MergedCells, ATableInAMergedCellIsSteppedOverAndThePagesShowTheirWords)
{
    const MergedTableDocument& document = GetParam();
    const QString inner = odfTable({{"внутри", "один"}, {"два", "три"}});
    // The left cell covers both rows and holds a paragraph, the inner table and an empty
    // paragraph, since in Word's formats a cell has to end with a paragraph and not with a table.
    const QString holdingATable =
        odfTableOfCells({{odfParagraph(odfText("Таблица в объединённой ячейке")) + inner + odfParagraph({}),
                          odfParagraph(odfText("справа"))},
                         {QString(), odfParagraph(odfText("ниже"))}});
    TRunState state = pageRunState(*office, temporaryDirectory() + "/stepped-over." + document.suffix,
                                   temporaryDirectory() + "/test.htm");
    makeDocumentAsNamed(state.TestFileName, mergedTableTest(document.picture, holdingATable));

    const TLoadOutcome outcome =
        LoadTestDocument(*office, state.TestFileName, {}, state.Test, state.AdditionalQuestions);
    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorText(outcome.ServerError).toStdString();
    ASSERT_EQ(state.Test.Questions.size(), 2u);
    EXPECT_TRUE(
        questionPage(state, 0).contains(QString::fromUtf8("После таблицы 1) Верно четыре 2) Неверно пять")));
    // The whole page is compared: the merged cell's own text, the inner table row by row, then
    // "справа" and "ниже", each once, and the answers after them.
    EXPECT_EQ(
        questionPage(state, 1),
        QString::fromUtf8("Сколько будет три плюс три? Таблица в объединённой ячейке внутри один два три "
                          "справа ниже 1) Шесть 2) Семь"));
    EXPECT_EQ(office->DocumentsCount(), 0);
}

// The picture is tried in docx alone, as a second run of that format.
INSTANTIATE_TEST_SUITE_P(Documents, MergedCells,
                         testing::Values(MergedTableDocument{"odt", "odt", false},
                                         MergedTableDocument{"docx", "docx", false},
                                         MergedTableDocument{"docx_with_a_picture", "docx", true},
                                         MergedTableDocument{"doc", "doc", false}),
                         [](const testing::TestParamInfo<MergedTableDocument>& info) {
                             // GoogleTest allows only letters, digits and underscores here, hence
                             // the underscores in "docx_with_a_picture".
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// What still cannot be followed is refused with the table named by its number and first words.
TEST(PositionsOffTheCursor, TheMessageNamesTheTableByItsNumberAndFirstWords)
{
    TTextMap map;
    const auto paragraph = [&map](const QString& text) {
        map.beginParagraph();
        map.addText(text);
        map.endParagraph();
    };
    paragraph("TestBegin");
    // Both tables hold the same words, so only the number in the message can tell them apart.
    for (const char* name : {"Table1", "Table2"}) {
        map.beginTable(name);
        map.beginCell("A1");
        paragraph(QString::fromUtf8("Расписание занятий на первую неделю сентября и октября"));
        map.endCell();
        map.endTable();
        paragraph("TestEnd");
    }
    map.finish();
    // Index 1 counts from 0 and becomes №2 in the message. Of the cell's eight words the first
    // five are quoted, followed by an ellipsis.
    EXPECT_EQ(
        ErrorText(PositionsOffTheCursorError(1, map, "test.doc")),
        QString::fromUtf8("Тест «test.doc» не может быть открыт: программа не может точно найти слова в "
                          "таблице №2 (начинается словами «Расписание занятий на первую неделю…»), и "
                          "страницы вопросов показали бы не те слова. Упростите эту таблицу: разъедините "
                          "объединённые ячейки или вынесите из них вложенные таблицы."));
    // With no table to name, the message speaks of the document as a whole and leaves out the
    // advice on simplifying the table.
    EXPECT_EQ(
        ErrorText(PositionsOffTheCursorError(std::nullopt, map, "test.doc")),
        QString::fromUtf8("Тест «test.doc» не может быть открыт: программа не может точно найти слова в "
                          "этом документе, и страницы вопросов показали бы не те слова."));
}

} // namespace
