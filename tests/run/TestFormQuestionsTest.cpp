// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestFormFixture.h"

// The questions in their order, the score, the retry dialog, the sign-in, the closing and the end of the
// questions, as a learner clicks them.
namespace {

using namespace testform;

// Each pass looks at the window before the pick and again after it: the pick locks the list,
// offers "Далее" and starts TimerColor, and the next page must find all three put back. The last
// pass leaves the click on "Далее" out, so that what the pick does and what the click does at the
// end of the questions are told apart.
TEST_F(TestFormFixture, ThreeQuestionsAnsweredRightComeInOrderAndEndWithTheReportAndTheNextSignIn)
{
    begin();
    QStringList captions;
    // The labels come joined with "|": the step, the new total, the progress. A right first pick
    // adds the full cost of 1,00, so the total runs 2,00, 3,00, 4,00, 5,00, and each step starts
    // from the total of the one before.
    const QStringList expectedLabels{"2,00 + 1,00 = |3,00|1 из 3", "3,00 + 1,00 = |4,00|2 из 3",
                                     "4,00 + 1,00 = |5,00|3 из 3"};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        captions << form->GroupBox1->title();
        EXPECT_EQ(form->RadioGroupVariants->Items(), QStringList({"1 вариант", "2 вариант", "3 вариант"}));
        EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
        EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
        EXPECT_FALSE(form->BitBtnNext->isEnabled());
        EXPECT_FALSE(form->TimerColor->Enabled());
        EXPECT_EQ(form->WebBrowser1->LocationPath(), program.State.PagePath);
        EXPECT_TRUE(shownLines(form->WebBrowser1).contains(QString("Вопрос%1").arg(page + 1)));

        pickRight();
        EXPECT_EQ(labels(), expectedLabels[page]);
        EXPECT_FALSE(form->RadioGroupVariants->isEnabled());
        EXPECT_TRUE(form->BitBtnNext->isEnabled());
        EXPECT_TRUE(form->TimerColor->Enabled());
        EXPECT_EQ(program.State.Test.Questions[page].AttemptState, asRightAtFirstAttempt);
        if (page < 2)
            clickNext();
    }
    EXPECT_EQ(captions, QStringList({"Вопрос №1", "Вопрос №2", "Вопрос №3"}));
    EXPECT_TRUE(shell.opened().isEmpty()) << "the last pick itself does not end the questions";

    // The sign-in of the next learner opens within the click, so its answer has to be laid ready
    // before the click.
    ModalAnswers answers;
    answers.expect(SignIn, NamePrompt).click("Отмена");
    clickNext();
    ASSERT_TRUE(answers.waitUntilAnswered());
    // An assertion that stops the test, since the next line reads the first element.
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_TRUE(shell.opened()[0].contains("Отчет_Иванов И.И.")) << shell.opened()[0].toStdString();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(program.KachVoprosForm->isVisible());
    EXPECT_TRUE(program.IntroForm->isVisible());
}

// The same two points read "2,00" before the pick and "2.00" after it: the start label keeps its
// comma whatever the settings, while the step is formatted by RegionalSettings.
TEST_F(TestFormFixture, ScoreStepsFollowTheRegionalDecimalSeparatorAndTheStartTextsDoNot)
{
    program.RegionalSettings = TRegionalSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    begin();
    EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");
    pickRight();
    EXPECT_EQ(labels(), "2.00 + 1.00 = |3.00|1 из 3");
}

TEST_F(TestFormFixture, AQuestionWhoseAnswerWasShownComesBackAfterTheOthers)
{
    begin();
    pickRight();
    clickNext();
    pickWrongAnswering([](ModalStep& box) { box.click("Нет"); });
    const QStringList page = shownLines(form->WebBrowser1);
    EXPECT_EQ(page, QStringList({"Вопрос2", "Правильный ответ:", "Истина2"}));
    EXPECT_EQ(form->GroupBox1->title(), "Вопрос №2");
    // These are still the labels left by question 1; showing the answer adds nothing and takes
    // nothing away.
    EXPECT_EQ(labels(), "2,00 + 1,00 = |3,00|1 из 3") << "no score step for the answer shown";
    EXPECT_EQ(program.State.Test.Questions[1].AttemptState, asAnswerShown);
    // Answered stays 0, so the question is still owed and comes round again, while AttemptState
    // remembers that its answer was seen.
    EXPECT_EQ(program.State.Test.Questions[1].Answered, 0);
    EXPECT_FALSE(form->RadioGroupVariants->isEnabled());
    EXPECT_TRUE(form->BitBtnNext->isEnabled());
    EXPECT_TRUE(form->TimerColor->Enabled());

    QStringList captions{"Вопрос №1", "Вопрос №2"};
    clickNext();
    captions << form->GroupBox1->title();
    pickRight();
    clickNext();
    captions << form->GroupBox1->title();
    EXPECT_EQ(captions, QStringList({"Вопрос №1", "Вопрос №2", "Вопрос №3", "Вопрос №2"}));
    EXPECT_EQ(form->RadioGroupVariants->Items(), QStringList({"1 вариант", "2 вариант", "3 вариант"}));

    // The right pick now earns half the cost: 2,00 + 1,00 + 1,00 from the first two right answers
    // gives 4,00, and 0,50 makes 4,50. AttemptState keeps asAnswerShown even then; it is Answered
    // that turns to 1.
    pickRight();
    EXPECT_EQ(labels(), "4,00 + 0,50 = |4,50|3 из 3");
    EXPECT_EQ(program.State.Test.Questions[1].AttemptState, asAnswerShown);
    EXPECT_EQ(program.State.Test.Questions[1].Answered, 1);
}

// A question whose answer was shown asks nothing more on a wrong pick: no retry dialog is expected
// in the loop, the loss is booked at once and the answer page comes up again. The total has no
// stop at the starting points of the question: it falls 4,00, 3,50, 3,00 while the progress stays
// at 2 из 3.
TEST_F(TestFormFixture, AReturningQuestionPickedWronglyLosesHalfItsCostEachTime)
{
    begin();
    pickWrongAnswering([](ModalStep& box) { box.click("Нет"); });
    clickNext();
    pickRight();
    clickNext();
    pickRight();
    EXPECT_EQ(labels(), "3,00 + 1,00 = |4,00|2 из 3");
    for (const char* expected : {"4,00 - 0,50 = |3,50|2 из 3", "3,50 - 0,50 = |3,00|2 из 3"}) {
        SCOPED_TRACE(expected);
        clickNext();
        ASSERT_EQ(form->GroupBox1->title(), "Вопрос №1") << "the only one left comes back at once";
        pickWrong("б");
        EXPECT_EQ(labels(), QString::fromUtf8(expected));
        EXPECT_EQ(shownLines(form->WebBrowser1), QStringList({"Вопрос1", "Правильный ответ:", "Истина1"}));
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, asAnswerShown);
    }
    // However often it was missed, the question still earns the same half when it is picked right:
    // 3,00 + 0,50.
    clickNext();
    pickRight();
    EXPECT_EQ(labels(), "3,00 + 0,50 = |3,50|3 из 3");
}

TEST_F(TestFormFixture, YesInTheRetryDialogCrossesTheItemOutAndTheNextPickCountsByTheRetryRule)
{
    // With a cost of 1,00 the retry is worth three quarters when right and costs a quarter when
    // wrong. A right pick leaves the state at asRetryingNow, which is how the question is later
    // known to have needed the retry; a wrong one moves it on to asAnswerShown.
    const struct
    {
        const char* secondPick;
        QString labels;
        uint8_t attemptState;
        bool answerShown;
    } cases[] = {
        {"right", "2,00 + 0,75 = |2,75|1 из 3", asRetryingNow, false},
        {"wrong", "2,00 - 0,25 = |1,75|0 из 3", asAnswerShown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondPick);
        begin();
        // The position is looked up before the pick, because crossing out replaces the text it is
        // found by.
        const int firstWrong = positionShowing("Ложь1а");
        pickWrongAnswering([](ModalStep& box) { box.click("Да"); });
        EXPECT_EQ(form->RadioGroupVariants->ItemText(firstWrong), CrossedOut);
        EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
        // The first wrong pick costs nothing by itself; the score moves only with the pick that
        // follows.
        EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, asRetryingNow);
        EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
        EXPECT_FALSE(form->BitBtnNext->isEnabled());
        EXPECT_FALSE(form->TimerColor->Enabled());

        if (QString(c.secondPick) == "right")
            pickRight(); // no dialog comes: a box nobody expected fails the test
        else
            pickWrong("б");
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, c.attemptState);
        EXPECT_EQ(shownLines(form->WebBrowser1).contains("Правильный ответ:"), c.answerShown);
        EXPECT_EQ(form->RadioGroupVariants->ItemText(firstWrong), CrossedOut);
        EXPECT_FALSE(form->RadioGroupVariants->isEnabled());
        EXPECT_TRUE(form->BitBtnNext->isEnabled());
        EXPECT_TRUE(form->TimerColor->Enabled());
    }
}

TEST_F(TestFormFixture, PickingTheCrossedOutItemOnlyClearsTheSelection)
{
    begin();
    const int crossed = positionShowing("Ложь1а");
    pickWrongAnswering([](ModalStep& box) { box.click("Да"); });
    // The earlier pages and the dialog may have called the office; from here on the record holds
    // just what the pick of the crossed-out item causes, which must be nothing.
    wordApp->clearCalls();
    pick(crossed);
    EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
    // The index and the button are looked at apart: a button left marked would show a choice that
    // the index denies.
    EXPECT_FALSE(form->RadioGroupVariants->ItemButton(crossed)->isChecked());
    EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");
    EXPECT_EQ(program.State.Test.Questions[0].AttemptState, asRetryingNow);
    EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
    EXPECT_FALSE(form->BitBtnNext->isEnabled());
    EXPECT_TRUE(wordApp->calls().isEmpty());
    // It can be picked again, with the same outcome, and the other items still count.
    pick(crossed);
    EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
    pickRight();
    EXPECT_EQ(labels(), "2,00 + 0,75 = |2,75|1 из 3");
}

// Esc and the close box give no explicit answer, yet they must count as "Нет"; otherwise a learner
// could leave the dialog with the wrong pick neither retried nor settled.
TEST_F(TestFormFixture, EveryAnswerToTheRetryDialogButYesShowsTheCorrectAnswer)
{
    const struct
    {
        const char* how;
        std::function<void(ModalStep&)> answer;
    } cases[] = {
        {"Нет", [](ModalStep& box) { box.click("Нет"); }},
        {"Esc", [](ModalStep& box) { box.press(Qt::Key_Escape); }},
        {"close box", [](ModalStep& box) { box.check([](QWidget* dialog) { dialog->close(); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        begin();
        pickWrongAnswering(c.answer);
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, asAnswerShown);
        EXPECT_EQ(shownLines(form->WebBrowser1), QStringList({"Вопрос1", "Правильный ответ:", "Истина1"}));
        EXPECT_FALSE(program.RetryForm->isVisible());
        // The item picked stays selected with its own text; crossing out belongs to "Да" alone.
        EXPECT_FALSE(
            form->RadioGroupVariants->ItemText(form->RadioGroupVariants->ItemIndex()).startsWith('-'));
        EXPECT_TRUE(form->BitBtnNext->isEnabled());
    }
}

// The same close is tried twice on one run. "Нет" must leave everything as it was, down to the
// open document and the running clock; "Да" must stop the clock, close the document, open the
// report and bring the intro window back.
TEST_F(TestFormFixture, ClosingAsksAndOnlyYesEndsTheRun)
{
    begin();
    pickRight();
    // A document left open by a page that broke off.
    wordApp->DocumentsOpenOld(TestFile, Password);
    {
        ModalAnswers answers;
        answers.expect(Confirmation, StopQuestion).click("Нет");
        form->close();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->TimerTime->Enabled());
    EXPECT_EQ(labels(), "2,00 + 1,00 = |3,00|1 из 3");
    EXPECT_EQ(wordApp->openDocumentCount(), 1);
    EXPECT_TRUE(shell.opened().isEmpty());
    EXPECT_FALSE(program.IntroForm->isVisible());

    // Cleared so that the close found in the record below belongs to the "Да".
    wordApp->clearCalls();
    {
        ModalAnswers answers;
        answers.expect(Confirmation, StopQuestion).click("Да");
        form->close();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->TimerTime->Enabled());
    EXPECT_EQ(wordApp->openDocumentCount(), 0);
    EXPECT_TRUE(wordApp->callsNamed({"ActiveDocumentClose"}).contains("ActiveDocumentClose(false)"));
    EXPECT_TRUE(program.IntroForm->isVisible());
    ASSERT_EQ(shell.opened().size(), 1) << "the report of the interrupted run";
}

TEST_F(TestFormFixture, SignInAsksAgainWithTheReasonAndCancelGoesBackToTheIntroWindow)
{
    // When a value is refused the box comes back with the reason on a line above the usual prompt,
    // so the whole text has to match.
    const QString blankName = QString::fromUtf8("Фамилия и инициалы не введены.\n") + NamePrompt;
    const QString blankGroup = QString::fromUtf8("Номер группы не введен.\n") + GroupPrompt;
    const struct
    {
        const char* what;
        std::function<void(ModalAnswers&)> answer;
        bool started;
        QString name;
        QString group;
    } cases[] = {
        {"empty values",
         [&](ModalAnswers& a) {
             a.expect(SignIn, NamePrompt).type("").click("OK");
             a.expect(SignIn, blankName).type("Петров П.П.").click("OK");
             a.expect(SignIn, GroupPrompt).type("").click("OK");
             a.expect(SignIn, blankGroup).type("102").click("OK");
         },
         true, "Петров П.П.", "102"},
        {"blanks, dots and control characters",
         [&](ModalAnswers& a) {
             // Three refusals are passed in turn: blanks count as nothing entered, ".." is
             // something but holds no letter or digit, and the third name is taken after cleaning.
             // Its outer blanks, the control character 0x07 and the direction mark U+202E go,
             // which leaves "Петров П.П.".
             a.expect(SignIn, NamePrompt).type("   ").click("OK");
             a.expect(SignIn, blankName).type("..").click("OK");
             a.expect(SignIn,
                      QString::fromUtf8("В фамилии и инициалах нет ни одной буквы или цифры.\n") + NamePrompt)
                 .type(QString::fromUtf8(" Петров\x07 П.") + QChar(0x202E) + QString::fromUtf8("П. "))
                 .click("OK");
             a.expect(SignIn, GroupPrompt).type(" ").click("OK");
             // The literal is split because a hex escape takes every hex digit that follows:
             // written in one piece, the digits of 102 would become part of the escape.
             a.expect(SignIn, blankGroup)
                 .type("\x1b"
                       "102")
                 .click("OK");
         },
         true, "Петров П.П.", "102"},
        {"cancel at the name",
         [&](ModalAnswers& a) {
             // The name typed into a cancelled box is not kept, so LearnerName ends empty and not
             // as "Прежний".
             a.expect(SignIn, NamePrompt).type("").click("OK");
             a.expect(SignIn, blankName).type("Сидоров").click("Отмена");
         },
         false, "", ""},
        {"cancel at the group",
         [](ModalAnswers& a) {
             // The name was already accepted when the group was cancelled, so it stays, while the
             // group is empty and the old "100" is gone.
             a.expect(SignIn, NamePrompt).type("Сидоров С.С.").click("OK");
             a.expect(SignIn, GroupPrompt).type("103").click("Отмена");
         },
         false, "Сидоров С.С.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What an earlier learner left behind.
        for (TQuestion& question : program.State.Test.Questions) {
            question.Answered = 1;
            question.AttemptState = asAnswerShown;
        }
        program.State.LearnerName = "Прежний";
        program.State.GroupNumber = "100";
        program.State.Points = 4.5f;
        // Both windows are hidden first, so that the one visible afterwards was shown by
        // BeginTest.
        form->hide();
        program.IntroForm->hide();
        program.KachVoprosForm->BitBtnNext->setEnabled(true);

        ModalAnswers answers;
        c.answer(answers);
        form->BeginTest();
        ASSERT_TRUE(answers.waitUntilAnswered());

        EXPECT_EQ(program.State.LearnerName, c.name);
        EXPECT_EQ(program.State.GroupNumber, c.group);
        // Checked before the cancelled cases leave the loop: the earlier learner's answers are
        // wiped even when nobody signs in.
        for (const TQuestion& question : program.State.Test.Questions) {
            EXPECT_EQ(question.Answered, 0);
            EXPECT_EQ(question.AttemptState, asNotWrongYet);
        }
        EXPECT_EQ(form->isVisible(), c.started);
        EXPECT_EQ(program.IntroForm->isVisible(), !c.started);
        if (!c.started)
            continue;
        EXPECT_EQ(form->GroupBox1->title(), "Вопрос №1");
        EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");
        // Exact comparison holds here, as 2 and 1 have exact float values; the cost is the 3
        // points between 2 and 5 shared by three questions.
        EXPECT_EQ(program.State.Points, 2.0f);
        EXPECT_EQ(program.State.QuestionCost, 1.0f);
        EXPECT_EQ(form->Gauge1->MaxValue(), 3);
        EXPECT_EQ(form->Gauge1->Progress(), 0);
        EXPECT_EQ(program.State.StartTime, now);
        EXPECT_TRUE(form->TimerTime->Enabled());
        EXPECT_FALSE(form->TimerColor->Enabled());
        EXPECT_FALSE(form->BitBtnNext->isEnabled());
        EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
        EXPECT_FALSE(program.KachVoprosForm->BitBtnNext->isEnabled());
    }
}

TEST_F(TestFormFixture, AfterTheLastQuestionTheQualitativeWindowAsksADrawnQuestion)
{
    load(TestDocument(3, 2));
    TKachVoprosForm& qualitative = *program.KachVoprosForm;
    // The window is left as an earlier learner would leave it: text typed, memo locked, "OK" off,
    // timer on. Each of these must be undone when the window opens for the next one.
    qualitative.MemoAnswer->SetLines({"ответ прежнего слушателя"});
    qualitative.MemoAnswer->setReadOnly(true);
    qualitative.BitBtnOK->setEnabled(false);
    qualitative.TimerColor->SetEnabled(true);

    begin();
    for (int page = 0; page < 3; ++page) {
        pickRight();
        clickNext();
    }
    EXPECT_FALSE(form->isVisible());
    ASSERT_TRUE(qualitative.isVisible());
    EXPECT_TRUE(qualitative.BitBtnOK->isEnabled());
    EXPECT_FALSE(qualitative.BitBtnNext->isEnabled());
    EXPECT_FALSE(qualitative.TimerColor->Enabled());
    EXPECT_TRUE(qualitative.MemoAnswer->Lines().isEmpty());
    EXPECT_FALSE(qualitative.MemoAnswer->isReadOnly());
    EXPECT_EQ(qualitative.focusWidget(), qualitative.MemoAnswer);
    // CurrentQuestion now counts from 0 among the two qualitative questions, so a draw of 1 must
    // show "Теория2".
    const int32_t drawn = program.State.CurrentQuestion;
    ASSERT_TRUE(drawn == 0 || drawn == 1);
    EXPECT_EQ(qualitative.WebBrowser1->LocationPath(), program.State.PagePath);
    EXPECT_EQ(shownLines(qualitative.WebBrowser1), QStringList({QString("Теория%1").arg(drawn + 1)}));
    EXPECT_TRUE(form->TimerTime->Enabled()) << "the clock runs on";
    EXPECT_TRUE(shell.opened().isEmpty());

    // A failed save of that page is told in the qualitative window.
    qualitative.hide();
    // All three questions are already answered, so going back to the first window and clicking
    // "Далее" again opens the qualitative page once more, this time with its save failing.
    form->show();
    wordApp->failOn("ActiveDocumentSaveAs");
    // Enabled by hand, since no pick comes before this click to do it.
    form->BitBtnNext->setEnabled(true);
    ModalAnswers answers;
    // The parent shows that the box belongs to the window the learner is being taken to, not to
    // the one just left.
    answers.expect("Ошибка", SaveFailed)
        .check([&](QWidget* box) { EXPECT_EQ(box->parentWidget(), &qualitative); })
        .click("OK");
    clickNext();
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_TRUE(qualitative.isVisible());
    // The failed save must not leave the document open.
    EXPECT_EQ(wordApp->openDocumentCount(), 0);
}

// With a single ordinary question, one right pick reaches the draw in every run.
TEST_F(TestFormFixture, EachQualitativeQuestionIsDrawn)
{
    load(TestDocument(1, 3));
    std::map<int32_t, int> drawn;
    // The loop stops once all three have come up. If each is equally likely, 30 runs miss one of
    // them with a chance of about 3 × (2/3)^30, under 2 in 100 000, so a failure points to a
    // question that is never drawn.
    for (int run = 0; run < 30 && drawn.size() < 3; ++run) {
        begin();
        pickRight();
        clickNext();
        ASSERT_TRUE(program.KachVoprosForm->isVisible());
        ++drawn[program.State.CurrentQuestion];
        EXPECT_EQ(shownLines(program.KachVoprosForm->WebBrowser1),
                  QStringList({QString("Теория%1").arg(program.State.CurrentQuestion + 1)}));
        // Hidden again, or the visibility check of the next run would pass on the window left from
        // this one.
        program.KachVoprosForm->hide();
    }
    EXPECT_EQ(drawn.size(), 3u);
}

} // namespace
