// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <set>

#include <QDir>

#include "run/PageBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingWordApplication.h"

namespace {

// The fake office knows the document by this name, so the run state has to use the same one.
const QString DocumentName = "/tests/physics.doc";

// Words 1 to 10; positions are the sums of the lengths before.
const QStringList Words{"TestBegin\r", "!!", "Сколько\r", "**", "4\r", "**", "2\r", "**", "38\r", "TestEnd"};

// A run state over a fake office that records its calls. The document has one question with three
// variants, and the password given to the fake is the one the state holds.
struct PageFixture : testing::Test
{
    RecordingWordApplication wordApp;
    TRunState state;

    PageFixture()
    {
        wordApp.addDocument(DocumentName, Words, "secret");
        state.WordApp = &wordApp;
        state.TestFileName = DocumentName;
        state.DocumentPassword = "secret";
        state.PagePath = QDir::tempPath() + "/test.htm";
        TQuestion question;
        // A range begins at its marker, and the page takes the text after it: word 2 is "!!", so
        // word 3 is copied, positions 12 to 20.
        question.FirstWord = 2;
        question.LastWord = 3;
        // Each pair is a variant's marker word and its last word: {8, 9} is "**" and "38", of
        // which positions 30 to 33 are copied.
        question.Answers = {{4, 5}, {6, 7}, {8, 9}};
        state.Test.Questions = {question};
        state.CurrentQuestion = 0;
    }
};

// A draw that plays back the given numbers.
std::function<int32_t(int32_t)> drawing(std::vector<int32_t> numbers)
{
    // The counter is shared, so copies of the returned function go on through one sequence. A draw
    // beyond the given numbers makes at() throw, which fails the test.
    auto next = std::make_shared<size_t>(0);
    return [numbers, next](int32_t) { return numbers.at((*next)++); };
}

// Pins the whole conversation with the office, since each copy and paste depends on which document
// is active and where its selection stands.
TEST_F(PageFixture, QuestionPageCallsInOrder)
{
    // Stays -1 if the shuffle callback is never called, which the check against 12 would catch.
    int shuffledAt = -1;
    // Variant 0 to position 2, variant 1 draws the taken 2 then 0, variant 2 draws 1.
    BuildQuestionPage(
        state, drawing({2, 2, 0, 1}), [&] { shuffledAt = wordApp.calls().size(); },
        [](const TError&) { FAIL() << "the save does not fail here"; });

    // The index is the position on the page and the value is the variant: variant 0 took position
    // 2, variant 1 position 0 and variant 2 position 1, hence {1, 2, 0}.
    EXPECT_EQ(state.VariantOrder, (std::vector<int32_t>{1, 2, 0}));
    // Once the page is added, the test document is item 2 and the page is item 1, so each piece
    // activates 2 to copy and 1 to paste.
    const QStringList expected{
        "DocumentsOpenOld(/tests/physics.doc, secret)", "DocumentsAddOld()",
        // the question
        "DocumentsItemActivate(2)", "WordsItem(3)", "WordsItem(3)", "SelectionSetRange(12, 20)",
        "SelectionCopy()", "DocumentsItemActivate(1)", "SelectionCollapse(0)", "SelectionTypeText(\r )",
        "SelectionCollapse(0)", "SelectionPaste()",
        // position 1: variant 1 ("2")
        "DocumentsItemActivate(2)", "WordsItem(7)", "WordsItem(7)", "SelectionSetRange(26, 28)",
        "SelectionCopy()", "DocumentsItemActivate(1)", "SelectionInsertAfter(\r 1) )", "SelectionCollapse(0)",
        "SelectionPaste()",
        // position 2: variant 2 ("38")
        "DocumentsItemActivate(2)", "WordsItem(9)", "WordsItem(9)", "SelectionSetRange(30, 33)",
        "SelectionCopy()", "DocumentsItemActivate(1)", "SelectionInsertAfter(\r 2) )", "SelectionCollapse(0)",
        "SelectionPaste()",
        // position 3: variant 0 ("4"), the correct one
        "DocumentsItemActivate(2)", "WordsItem(5)", "WordsItem(5)", "SelectionSetRange(22, 24)",
        "SelectionCopy()", "DocumentsItemActivate(1)", "SelectionInsertAfter(\r 3) )", "SelectionCollapse(0)",
        "SelectionPaste()", "ActiveDocumentSaveAs(" + state.PagePath + ", 8)", "ActiveDocumentClose(false)",
        "ActiveDocumentClose(false)", "SetVisible(false)"};
    EXPECT_EQ(wordApp.calls(), expected);
    // Two calls open the documents and ten copy and paste the question, which makes 12 before the
    // variants are drawn.
    EXPECT_EQ(shuffledAt, 12) << "the shuffle comes after the question is pasted";
    EXPECT_EQ(wordApp.lastSavedContent(), QString::fromUtf8("\r Сколько\r\r 1) 2\r\r 2) 38\r\r 3) 4\r"));
    EXPECT_EQ(wordApp.openDocumentCount(), 0);
}

TEST_F(PageFixture, FailedSaveIsReportedAndTheSequenceGoesOn)
{
    // Only the save fails. It is handed to the callback instead of being thrown, and both
    // documents are closed afterwards.
    wordApp.failOn("ActiveDocumentSaveAs", 1, "disk full");
    QString reported;
    BuildPage(state, CorrectAnswerPagePieces(state.Test.Questions[0]), [&](const TError& failure) {
        reported = failure.SystemText;
        EXPECT_EQ(wordApp.openDocumentCount(), 2) << "the message comes before the closes";
    });
    EXPECT_EQ(reported, "disk full");
    EXPECT_EQ(wordApp.openDocumentCount(), 0);
    EXPECT_EQ(wordApp.calls().back(), "SetVisible(false)");
}

TEST_F(PageFixture, OtherFailuresStopTheSequence)
{
    // The first paste works and the second fails, so the error comes with the page partly filled.
    wordApp.failOn("SelectionPaste", 2, "paste failed");
    EXPECT_THROW(BuildPage(state, CorrectAnswerPagePieces(state.Test.Questions[0]), [](const TError&) {}),
                 DocumentServerError);
    EXPECT_TRUE(wordApp.callsNamed({"ActiveDocumentSaveAs"}).isEmpty());
    // Unlike after a failed save, nothing has been closed when the exception leaves BuildPage: the
    // test document and the page are both still open.
    EXPECT_EQ(wordApp.openDocumentCount(), 2);
}

TEST_F(PageFixture, PagesHoldTheirSeparators)
{
    // The question is words 2 to 3 and the answer words 4 to 9. Only the answer's first marker is
    // left out, so the "**" of words 6 and 8 appear in the expected page.
    const TAdditionalQuestion item{2, 3, 4, 9};
    const struct
    {
        std::vector<TPagePiece> pieces;
        // Paragraph ends and blanks are compared exactly here, as the separators between the
        // pieces are what is tested.
        const char* content;
    } cases[] = {
        {CorrectAnswerPagePieces(state.Test.Questions[0]), "\r Сколько\r\r Правильный ответ:\r 4\r"},
        {QualitativeQuestionPagePieces(item), "\rСколько\r"},
        {QualitativeAnswerPagePieces(item), "\rСколько\r\rПравильный ответ:\r4\r**2\r**38\r"},
    };
    for (const auto& c : cases) {
        BuildPage(state, c.pieces, [](const TError&) {});
        EXPECT_EQ(wordApp.lastSavedContent(), QString::fromUtf8(c.content));
    }
}

// The seed is fixed. 600 shuffles of 6 possible orders give about 100 of each, so a missing order
// means it cannot be reached, not bad luck.
TEST(ShuffleVariants, EveryPermutationIsReachedAndEachIsAPermutation)
{
    std::mt19937 generator(7);
    std::set<std::vector<int32_t>> seen;
    for (int i = 0; i < 600; ++i) {
        // The draw must return a number from 0 to n - 1, as a variant's place is taken from it.
        auto order = ShuffleVariants(
            3, [&](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(generator); });
        // Sorting a copy shows that each index occurs exactly once, while the order itself is kept
        // for the set.
        std::vector<int32_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int32_t>{0, 1, 2}));
        seen.insert(order);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(PageTexts, ListItemsAndCaption)
{
    EXPECT_EQ(VariantItemText(1), QString::fromUtf8("1 вариант"));
    // The caption takes an index from 0 and shows it from 1, while the variant text above takes
    // the number as shown.
    EXPECT_EQ(QuestionCaption(0), QString::fromUtf8("Вопрос №1"));
}

// The text of a page is split back into its variants. The numbers are looked for at the end of the
// page, so a question with numbered lines of its own is not taken for variants.
TEST(PageBuilder, SpokenVariantsAreTheNumberedParagraphsThatEndThePage)
{
    const struct
    {
        const char* page;
        QString text;
        // The result has this many entries whatever the page holds: with a count of 2 and only "1)
        // да" on the page, the second entry is the bare "2)".
        int count;
        QStringList spoken;
    } cases[] = {
        {"plain", "Чему равно 2 + 2?\n 1) 4\n 2) 38,65\n 3) 5", 3, {"1) 4", "2) 38,65", "3) 5"}},
        {"a question that numbers its own lines",
         "Что верно?\n1) Земля круглая\n2) Вода мокрая\n 1) только 1\n 2) только 2",
         2,
         {"1) только 1", "2) только 2"}},
        {"a variant of two paragraphs",
         "Вопрос\n 1) первая строка\nвторая  строка\n 2) другой",
         2,
         {"1) первая строка вторая строка", "2) другой"}},
        {"paragraph separators",
         QString("Вопрос") + QChar::ParagraphSeparator + " 1) да" + QChar::ParagraphSeparator + " 2) нет",
         2,
         {"1) да", "2) нет"}},
        {"a number the page lacks", "Вопрос\n 1) да", 2, {"1) да", "2)"}},
        {"an empty variant", "Вопрос\n 1) \n 2) нет", 2, {"1)", "2) нет"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(SpokenVariants(c.text, c.count), c.spoken);
    }
}

} // namespace
