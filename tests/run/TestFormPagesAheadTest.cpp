// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestFormFixture.h"

// The pages built in the learner's reading time.
namespace {

using namespace testform;

// The next page is built in the learner's reading time; what the learner sees is the same as with the page
// built at the click: the same pages, in the same order, from the same draws of the generator.
TEST_F(TestFormFixture, PagesBuiltAheadAreThePagesBuiltAtTheClickInTheSameOrder)
{
    load(TestDocument(4, 0));
    const auto takeRun = [this](bool readingTime) {
        program.Random.Seed(77);
        beginAnew();
        QStringList pages;
        int clicksWithoutBuilding = 0;
        while (pages.size() < 8) {
            pages << form->GroupBox1->title() + ": " + shownLines(form->WebBrowser1).join(" | ");
            if (pages.size() == 2) {
                // Wrong, and the answer shown: the question comes back after the others.
                ModalAnswers answers;
                answers.expect("Ошибка", RetryQuestion).click("Нет");
                pickWrong();
                EXPECT_TRUE(answers.waitUntilAnswered());
            } else {
                pickRight();
            }
            if (form->Gauge1->Progress() == form->Gauge1->MaxValue())
                break;
            if (readingTime)
                letThePageAheadBeBuilt();
            wordApp->clearCalls();
            clickNext();
            if (wordApp->callsNamed({"ActiveDocumentSaveAs"}).isEmpty())
                ++clicksWithoutBuilding;
        }
        form->TimerColor->SetEnabled(false);
        form->hide();
        return std::make_pair(pages, clicksWithoutBuilding);
    };
    const auto [atTheClick, shownAtOnceThen] = takeRun(false);
    const auto [ahead, shownAtOnce] = takeRun(true);
    EXPECT_EQ(atTheClick.size(), 5) << "four questions, one of them twice";
    EXPECT_EQ(ahead, atTheClick);
    EXPECT_EQ(shownAtOnceThen, 0);
    EXPECT_EQ(shownAtOnce, 4) << "every click showed a page built ahead";
}

// The first page is built while the learner signs in; a sign-in that is cancelled leaves no trace of it,
// not even in the generator's draws.
TEST_F(TestFormFixture, TheFirstPageIsBuiltDuringTheSignInAndACancelledSignInLeavesNoTrace)
{
    const auto firstPage = [this] { return shownLines(form->WebBrowser1).join(" | "); };
    program.Random.Seed(5);
    begin();
    const QString seeded = firstPage();
    form->hide();

    program.Random.Seed(5);
    wordApp->clearCalls();
    {
        ModalAnswers answers;
        answers.expect(SignIn, NamePrompt)
            .check([this](QWidget*) { letThePageAheadBeBuilt(); })
            .click("Отмена");
        form->BeginTest();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_FALSE(wordApp->callsNamed({"ActiveDocumentSaveAs"}).isEmpty()) << "built while the box was open";
    EXPECT_FALSE(QFile::exists(program.State.tempDir() + "next.htm")) << "the page built ahead is gone";
    {
        ModalAnswers answers;
        answers.expect(SignIn, NamePrompt)
            .check([this](QWidget*) { letThePageAheadBeBuilt(); })
            .type("Петров П.П.")
            .click("OK");
        answers.expect(SignIn, GroupPrompt).type("102").click("OK");
        wordApp->clearCalls();
        form->BeginTest();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_EQ(firstPage(), seeded) << "the same draws as without the cancelled sign-in";
    const QStringList calls = wordApp->calls();
    const qsizetype saved = calls.indexOf(QRegularExpression("ActiveDocumentSaveAs.*"));
    ASSERT_GE(saved, 0);
    EXPECT_EQ(calls.mid(saved + 1).filter("ActiveDocumentSaveAs").size(), 0)
        << "one page built, during the sign-in: the start only shows it";
}

// The correct answer is built while the retry dialog asks: "Нет" only shows it, and so does the next wrong
// pick after "Да"; a right pick after "Да" never shows it, and the next question's page takes its place.
TEST_F(TestFormFixture, TheCorrectAnswerPageIsBuiltWhileTheRetryDialogAsks)
{
    const QStringList answerPage{"Вопрос1", "Правильный ответ:", "Истина1"};
    const auto savesSince = [this](qsizetype before) {
        return wordApp->callsNamed({"ActiveDocumentSaveAs"}).size() - before;
    };
    const struct
    {
        const char* how;
        const char* retry;
        const char* secondPick; // after "Да"
    } cases[] = {
        {"Нет", "Нет", nullptr},
        {"Да, then wrong", "Да", "wrong"},
        {"Да, then right", "Да", "right"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        begin();
        wordApp->clearCalls();
        qsizetype savedInTheDialog = -1;
        pickWrongAnswering([&](ModalStep& box) {
            box.check([&](QWidget*) {
                   letThePageAheadBeBuilt(TPageKind::CorrectAnswer);
                   savedInTheDialog = savesSince(0);
               })
                .click(QString::fromUtf8(c.retry));
        });
        EXPECT_EQ(savedInTheDialog, 1) << "built while the dialog asked";
        if (!c.secondPick) {
            EXPECT_EQ(savesSince(savedInTheDialog), 0) << "the answer only showed it";
            EXPECT_EQ(shownLines(form->WebBrowser1), answerPage);
            continue;
        }
        const qsizetype beforePick = savesSince(0);
        if (QString(c.secondPick) == "wrong") {
            pickWrong("б");
            EXPECT_EQ(savesSince(beforePick), 0) << "the wrong pick only showed it";
            EXPECT_EQ(shownLines(form->WebBrowser1), answerPage);
        } else {
            pickRight();
            letThePageAheadBeBuilt();
            EXPECT_EQ(savesSince(beforePick), 1) << "the next question's page, built ahead";
            wordApp->clearCalls();
            clickNext();
            EXPECT_TRUE(wordApp->callsNamed({"ActiveDocumentSaveAs"}).isEmpty());
            EXPECT_EQ(form->GroupBox1->title(), "Вопрос №2");
        }
        form->TimerColor->SetEnabled(false);
        form->hide();
    }

    // A preparation that fails is never seen: the answer is then built at the click, the same page.
    begin();
    wordApp->failOn("ActiveDocumentSaveAs");
    pickWrongAnswering([](ModalStep& box) { box.click("Нет"); });
    EXPECT_EQ(shownLines(form->WebBrowser1), answerPage);
}

TEST_F(TestFormFixture, TheQualitativePageBuiltAheadIsTheOneDrawnAtTheClick)
{
    load(TestDocument(2, 3));
    TKachVoprosForm& qualitative = *program.KachVoprosForm;
    const auto takeRun = [&](bool readingTime) {
        program.Random.Seed(11);
        beginAnew();
        for (int question = 0; question < 2; ++question) {
            pickRight();
            if (readingTime)
                letThePageAheadBeBuilt(question == 0 ? TPageKind::Question : TPageKind::Qualitative);
            wordApp->clearCalls();
            clickNext();
        }
        const bool builtAtTheClick = !wordApp->callsNamed({"ActiveDocumentSaveAs"}).isEmpty();
        const QString page = shownLines(qualitative.WebBrowser1).join(" | ");
        const int32_t drawn = program.State.CurrentQuestion;
        qualitative.TimerColor->SetEnabled(false);
        qualitative.hide();
        return std::make_tuple(page, drawn, builtAtTheClick);
    };
    const auto [pageAtTheClick, drawnAtTheClick, builtThen] = takeRun(false);
    const auto [pageAhead, drawnAhead, builtNow] = takeRun(true);
    EXPECT_TRUE(builtThen);
    EXPECT_FALSE(builtNow) << "the click only showed the page built ahead";
    EXPECT_EQ(drawnAhead, drawnAtTheClick);
    EXPECT_EQ(pageAhead, pageAtTheClick);
}

} // namespace
