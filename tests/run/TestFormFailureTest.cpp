// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestFormFixture.h"

// Pages and reports that cannot be made: the learner always keeps a window and a way on.
namespace {

using namespace testform;

TEST_F(TestFormFixture, AFailedSaveShowsItsMessageAndThePageSequenceGoesOn)
{
    const struct
    {
        const char* page;
        std::function<void(TestFormFixture&)> build;
        QString caption;
    } cases[] = {
        {"question page", [](TestFormFixture& f) { f.clickNext(); }, "Вопрос №2"},
        {"correct-answer page", [](TestFormFixture& f) { f.pickWrong(); }, "Вопрос №1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        begin();
        ModalAnswers answers;
        // A question page comes from Next, which needs a pick first. The correct-answer page comes
        // from a wrong pick, so there the retry dialog has to be queued instead.
        if (QString(c.page) == "question page") {
            pickRight();
        } else {
            answers.expect("Ошибка", "Вы ответили неверно. Повторить попытку сейчас?").click("Нет");
        }
        const QStringList previousPage = shownLines(form->WebBrowser1);
        wordApp->failOn("ActiveDocumentSaveAs");
        // The correct answer is built ahead while the retry dialog asks: that one fails unseen first.
        if (QString(c.page) == "correct-answer page")
            wordApp->failOn("ActiveDocumentSaveAs");
        // Only the calls of the failing builds may be counted below, not those of the pages made
        // by begin().
        wordApp->clearCalls();
        answers.expect("Ошибка", SaveFailed)
            .check([this](QWidget* box) { EXPECT_EQ(box->parentWidget(), form); })
            .click("OK");
        c.build(*this);
        ASSERT_TRUE(answers.waitUntilAnswered());

        // Every page built, the failed ones too, closed both its documents and left the server hidden.
        const QStringList closes = wordApp->callsNamed({"ActiveDocumentClose", "SetVisible"});
        // Without this an empty list would pass, since 0 % 3 is 0 and the loop would have nothing
        // to compare.
        ASSERT_FALSE(closes.isEmpty());
        EXPECT_EQ(closes.size() % 3, 0) << closes.join(" | ").toStdString();
        // Each build leaves three calls: with two builds, calls 0, 1, 3 and 4 are closes and calls
        // 2 and 5 hide the server.
        for (qsizetype call = 0; call < closes.size(); ++call)
            EXPECT_EQ(closes[call], call % 3 == 2 ? "SetVisible(false)" : "ActiveDocumentClose(false)");
        EXPECT_EQ(wordApp->openDocumentCount(), 0);
        EXPECT_EQ(form->WebBrowser1->LocationPath(), program.State.PagePath);
        EXPECT_EQ(shownLines(form->WebBrowser1), previousPage) << "the page file left by the page before";
        // The two cases part here: a failed question page still moves on to question 2, while a
        // failed correct answer stays with question 1.
        EXPECT_EQ(form->GroupBox1->title(), c.caption);
        EXPECT_EQ(form->RadioGroupVariants->ItemCount(), 3);
        if (QString(c.page) == "question page") {
            EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
        } else {
            EXPECT_EQ(program.State.Test.Questions[0].AttemptState, asAnswerShown);
            EXPECT_TRUE(form->BitBtnNext->isEnabled());
        }
    }
}

TEST_F(TestFormFixture, AFailingCorrectAnswerPageLeavesThePickUncounted)
{
    const struct
    {
        const char* when;
        bool retryFirst;
        uint8_t attemptState;
    } cases[] = {
        {"first wrong pick, Нет", false, asNotWrongYet},
        {"wrong pick after Да", true, asRetryingNow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        begin();
        // Built ahead while the retry dialog asks, the page fails unseen; built again at the click, it
        // fails again.
        wordApp->failOn("DocumentsOpenOld", 1, "Не удалось открыть physics.doc");
        wordApp->failOn("DocumentsOpenOld", 1, "Не удалось открыть physics.doc");
        // The first of the two failures is used up behind this dialog and the second is left for
        // the next wrong pick. In the other case a single pick meets both.
        if (c.retryFirst)
            pickWrongAnswering([](ModalStep& box) { box.click("Да"); });
        {
            ModalAnswers answers;
            if (!c.retryFirst)
                answers.expect("Ошибка", "Вы ответили неверно. Повторить попытку сейчас?").click("Нет");
            answers.expect(ProgramTitle, "Не удалось открыть physics.doc").click("OK");
            pickWrong("б");
            ASSERT_TRUE(answers.waitUntilAnswered());
        }
        // The state is what it was before the failed pick, so the next pick is judged as if that
        // one had not been made.
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, c.attemptState);
        EXPECT_EQ(program.State.Points, 2.0f);
        EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");
        // With the selection cleared, a click on the same item counts as a new pick.
        EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
        EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
        EXPECT_FALSE(form->BitBtnNext->isEnabled());
        EXPECT_FALSE(form->TimerColor->Enabled());

        // The learner picks again, the same item too, and this time the answer comes.
        {
            ModalAnswers answers;
            if (!c.retryFirst)
                answers.expect("Ошибка", "Вы ответили неверно. Повторить попытку сейчас?").click("Нет");
            pickWrong("б");
            ASSERT_TRUE(answers.waitUntilAnswered());
        }
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, asAnswerShown);
        // The earlier failure costs nothing extra. A wrong pick while retrying takes 0,25 from
        // 2,00 and leaves 1,75; declining the retry after a first wrong pick takes nothing.
        EXPECT_EQ(labels(), c.retryFirst ? "2,00 - 0,25 = |1,75|0 из 3" : "2,00 =|2,00|0 из 3");
        EXPECT_TRUE(form->BitBtnNext->isEnabled());
    }
}

TEST_F(TestFormFixture, APageThatCannotBeBuiltLeavesTheWindowAndItsNextButtonToTryAgain)
{
    // Built ahead during the sign-in, the page fails unseen; built again at the start, it fails again.
    wordApp->failOn("WordsItem", 1, "Нет слова 3");
    wordApp->failOn("WordsItem", 1, "Нет слова 3");
    {
        ModalAnswers answers;
        signIn(answers);
        // The text given to the failing call has to come through to the learner, in a box under
        // the program's own title.
        answers.expect(ProgramTitle, "Нет слова 3").click("OK");
        // As the intro window's start button runs it.
        RunGuarded([this] { form->BeginTest(); });
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_TRUE(form->isVisible());
    // Next normally waits for a pick, but here no question can be picked from, so it is the
    // learner's way on.
    EXPECT_TRUE(form->BitBtnNext->isEnabled());

    clickNext();
    // The click builds the question that failed, not the one after it.
    EXPECT_EQ(form->GroupBox1->title(), "Вопрос №1");
    EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
    EXPECT_FALSE(form->BitBtnNext->isEnabled());
    pickRight();
    EXPECT_EQ(labels(), "2,00 + 1,00 = |3,00|1 из 3");
}

TEST_F(TestFormFixture, AReportThatCannotBeWrittenAfterTheLastQuestionLeavesTheIntroWindow)
{
    load(TestDocument(1, 0));
    begin();
    pickRight();
    program.State.TempDir = testsupport::temporaryDirectory() + "/missing/";
    ModalAnswers answers;
    answers.expect(ProgramTitle).click("OK");
    clickNext();
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(program.IntroForm->isVisible());
    EXPECT_TRUE(shell.opened().isEmpty());
}

} // namespace
