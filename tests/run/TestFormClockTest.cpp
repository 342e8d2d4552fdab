// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestFormFixture.h"

// The run clock in both windows, the blinking of "Далее" and the time limit.
namespace {

using namespace testform;

// Drives the run's timers by hand and checks what they change. The tests move the fixture's `now`
// forward and then let the clock tick, so no real time has to pass; the labels, and the end of a
// run under a limit, follow from that tick. Answers to modal boxes are queued before the action
// that opens them, because the box keeps that action from returning. A time limit is set before
// begin, and a run that ends by it must write one report, however many ticks follow.
TEST_F(TestFormFixture, TheClockShowsTheTimeSinceSignInInBothWindowsAlsoWhileABoxIsOpen)
{
    begin();
    EXPECT_TRUE(form->TimerTime->Enabled());
    EXPECT_EQ(form->TimerTime->Interval(), 500);
    now = now.addSecs(5 * 60 + 7);
    letTheClockTick();
    EXPECT_EQ(form->LabelTime->Caption(), "0:05:07");
    EXPECT_EQ(program.KachVoprosForm->LabelTime->Caption(), "0:05:07");

    pickWrongAnswering([this](ModalStep& box) {
        box.check([this](QWidget*) {
               // The tick comes while the box is still open: 0:05:07 and 3600 seconds make
               // 1:05:07.
               now = now.addSecs(3600);
               letTheClockTick();
               EXPECT_EQ(form->LabelTime->Caption(), "1:05:07");
           })
            .click("Нет");
    });

    // A new learner's clock starts again.
    now = now.addSecs(20);
    begin();
    // The 20 seconds before the second sign-in belong to the old run, so the new clock shows these
    // 2 only.
    now = now.addSecs(2);
    letTheClockTick();
    EXPECT_EQ(form->LabelTime->Caption(), "0:00:02");
}

TEST_F(TestFormFixture, TheNextButtonBlinksAfterAScoredPickAndStopsWhenTheNextPageIsBuilt)
{
    begin();
    EXPECT_EQ(form->TimerColor->Interval(), 250);
    // Any colour but black counts as not black.
    form->BitBtnNext->SetFontColor(QColor(30, 30, 30));
    pickRight();
    // The first entry is the colour before any tick. A colour that is not black turns black, and
    // black turns red, so (30, 30, 30) is followed by black, red, black, red.
    QList<QColor> colours{form->BitBtnNext->FontColor()};
    for (int tick = 1; tick < 5; ++tick) {
        ASSERT_TRUE(testsupport::letTick(*form->TimerColor));
        colours << form->BitBtnNext->FontColor();
    }
    EXPECT_EQ(colours, QList<QColor>({QColor(30, 30, 30), QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 0),
                                      QColor(255, 0, 0)}));

    clickNext();
    EXPECT_FALSE(form->TimerColor->Enabled());
    // The button keeps whichever colour the blinking stopped on; a further tick must not change
    // it.
    const QColor kept = form->BitBtnNext->FontColor();
    EXPECT_TRUE(testsupport::letTick(*form->TimerColor));
    EXPECT_EQ(form->BitBtnNext->FontColor(), kept);
}

TEST_F(TestFormFixture, UnderATimeLimitBothClocksShowTheTimeLeftAndTurnRedInTheLastMinute)
{
    program.State.Test.TimeLimitMinutes = 20;
    const QColor usual = form->palette().color(QPalette::WindowText);
    const QColor red(255, 0, 0);
    // Checks both windows' clocks at once, so that neither can lag behind the other in text or
    // colour.
    const auto clocks = [this](const QString& caption, const QColor& colour) {
        for (const TLabel* clock : {form->LabelTime, program.KachVoprosForm->LabelTime}) {
            SCOPED_TRACE(clock->window()->objectName().toStdString());
            EXPECT_EQ(clock->Caption(), caption);
            EXPECT_EQ(clock->FontColor(), colour);
        }
    };
    begin();
    clocks("осталось 0:20:00", usual);
    // 446 seconds gone of 1200 leave 754, which is 0:12:34.
    now = now.addSecs(7 * 60 + 26);
    letTheClockTick();
    clocks("осталось 0:12:34", usual);
    // Another 694 seconds leave exactly 60, and the clock is already red at that value.
    now = now.addSecs(11 * 60 + 34);
    letTheClockTick();
    clocks("осталось 0:01:00", red);
    EXPECT_EQ(program.Run->ElapsedTimeText(), "0:19:00") << "for the report, which tells the time taken";

    // The next learner's clock starts again, in its usual colour.
    begin();
    clocks("осталось 0:20:00", usual);
}

// The clock ticks inside modal loops too: a box open when the time runs out closes, and the run ends
// once, as the limit ends it, with the score so far; then the next learner signs in.
TEST_F(TestFormFixture, WhenTheTimeRunsOutTheRunEndsWithTheBoxTheReportAndTheNextSignIn)
{
    // Each case names the box that is open when the time runs out and the action that opens it. In
    // the last case the failure is armed twice: in afterThePick for the page built ahead, and in
    // act for the page built by the click.
    const struct
    {
        const char* where;
        QString boxTitle; // the box open when the time runs out; none on a plain question page
        QString boxText;
        std::function<void(TestFormFixture&)> act;
        std::function<void(TestFormFixture&)> afterThePick = [](TestFormFixture&) {};
    } cases[] = {
        {"on a question page", {}, {}, [](TestFormFixture& f) { f.passTheLimit(); }},
        {"in the retry dialog", "Ошибка", RetryQuestion,
         [](TestFormFixture& f) {
             f.clickNext();
             f.pickWrong();
         }},
        {"asked whether to stop", Confirmation, StopQuestion, [](TestFormFixture& f) { f.form->close(); }},
        // The page built ahead fails unseen, and the click builds it again as without it.
        {"in the box after a failed page", "Ошибка", SaveFailed,
         [](TestFormFixture& f) {
             f.wordApp->failOn("ActiveDocumentSaveAs");
             f.clickNext();
         },
         [](TestFormFixture& f) { f.wordApp->failOn("ActiveDocumentSaveAs"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // The shell keeps the reports of the earlier cases, so each case counts from here.
        const qsizetype reports = shell.opened().size();
        program.State.Test.TimeLimitMinutes = 1;
        begin();
        pickRight();
        c.afterThePick(*this);
        // The next page is built ahead in the learner's reading time (or fails unseen).
        testsupport::handlePendingEvents();
        // A document left open by a page that broke off.
        wordApp->DocumentsOpenOld(TestFile, Password);
        // Forgets the calls made so far, so that the close looked for below can only come from the
        // end of the run.
        wordApp->clearCalls();

        ModalAnswers answers;
        if (!c.boxTitle.isEmpty())
            answers.expect(c.boxTitle, c.boxText).check([this](QWidget*) { runOutOfTime(); });
        // The order of expectations is the order of the boxes: the one already open, the one
        // saying that time is up, then the next learner's sign-in.
        expectTimeUpBox(answers, form);
        signIn(answers, "Петров П.П.", "102");
        c.act(*this);
        ASSERT_TRUE(answers.waitUntilAnswered());

        ASSERT_EQ(shell.opened().size(), reports + 1);
        const QJsonObject record = recordOf(shell.opened().last());
        expectTimeRanOut(shell.opened().last(), record);
        // One right first pick of three gives 2,00 + 1,00. The wrong pick in the retry case takes
        // nothing, as the time runs out before its dialog is answered.
        EXPECT_EQ(record["score_text"].toString(), "3,00");
        EXPECT_FALSE(record["time_spent"].toString().contains("осталось"))
            << "the report says the time spent, not the time left";
        // The report belongs to the learner whose time ran out, although the state holds the next
        // learner by now.
        EXPECT_EQ(record["learner"].toObject()["name"].toString(), "Иванов И.И.");
        EXPECT_TRUE(wordApp->callsNamed({"ActiveDocumentClose"}).contains("ActiveDocumentClose(false)"));
        EXPECT_FALSE(program.RetryForm->isVisible());
        EXPECT_FALSE(program.IntroForm->isVisible());

        // The next run, with a clock of its own.
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(program.State.LearnerName, "Петров П.П.");
        EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");
        EXPECT_EQ(form->GroupBox1->title(), "Вопрос №1");
        EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
        EXPECT_EQ(program.State.StartTime, now);
        EXPECT_TRUE(form->TimerTime->Enabled());
        EXPECT_EQ(form->LabelTime->Caption(), "осталось 0:01:00");
        // A tick at the new run's start finds a full minute left and must not end anything again.
        letTheClockTick();
        EXPECT_EQ(shell.opened().size(), reports + 1) << "one report only";
    }
}

// Ends a run in two ways before its limit, then lets the limit pass: no report may be added and
// the run may not be marked as stopped.
TEST_F(TestFormFixture, TheClockOfARunThatIsOverNeverRunsOut)
{
    const struct
    {
        const char* how;
        int qualitativeItems;
        std::function<void(TestFormFixture&, ModalAnswers&)> end;
    } cases[] = {
        {"completed", 0,
         [](TestFormFixture& f, ModalAnswers& answers) {
             answers.expect(SignIn, NamePrompt).click("Отмена");
             f.clickNext();
         }},
        {"qualitative window closed", 1,
         [](TestFormFixture& f, ModalAnswers& answers) {
             f.clickNext();
             answers.expect(Confirmation, StopQuestion).click("Да");
             f.program.KachVoprosForm->close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        load(TestDocument(1, c.qualitativeItems));
        program.State.Test.TimeLimitMinutes = 1;
        // Hidden first, so that seeing it again after the end shows that the run brought it back.
        program.IntroForm->hide();
        begin();
        pickRight();
        {
            ModalAnswers answers;
            c.end(*this, answers);
            ASSERT_TRUE(answers.waitUntilAnswered());
        }
        ASSERT_TRUE(program.IntroForm->isVisible());
        // Counted after the run has ended, so a report written by that end is not mistaken for one
        // written by the clock.
        const qsizetype reports = shell.opened().size();
        ModalAnswers none; // a box that came would be one nobody expected
        runOutOfTime();
        EXPECT_FALSE(form->TimerTime->Enabled());
        EXPECT_EQ(shell.opened().size(), reports);
        EXPECT_FALSE(program.State.RunStopped);
    }
}

TEST_F(TestFormFixture, WhenTheTimeRunsOutInTheQualitativeWindowTheAnswerTypedSoFarGoesIntoTheReport)
{
    load(TestDocument(1, 1));
    TKachVoprosForm& qualitative = *program.KachVoprosForm;
    const struct
    {
        const char* where;
        QString boxTitle; // the box open when the time runs out; none while the learner types
        QString boxText;
        std::function<void()> act;
    } cases[] = {
        {"typing", {}, {}, [this] { passTheLimit(); }},
        {"asked to accept", Confirmation, "Принять ответ?",
         [&] { testsupport::mouseClick(qualitative.BitBtnOK); }},
        {"asked whether to stop", Confirmation, StopQuestion, [&] { qualitative.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const qsizetype reports = shell.opened().size();
        program.IntroForm->hide();
        program.State.Test.TimeLimitMinutes = 1;
        begin();
        pickRight();
        // With the only ordinary question answered, the next click leads to the qualitative
        // window.
        clickNext();
        ASSERT_TRUE(qualitative.isVisible());
        qualitative.MemoAnswer->insertPlainText("Поток зарядов");

        ModalAnswers answers;
        if (!c.boxTitle.isEmpty())
            answers.expect(c.boxTitle, c.boxText).check([this](QWidget*) { runOutOfTime(); });
        expectTimeUpBox(answers, &qualitative);
        // The sign-in offered after the report is cancelled, so no new run begins and the program
        // is left at its intro window.
        answers.expect(SignIn, NamePrompt).click("Отмена");
        c.act();
        ASSERT_TRUE(answers.waitUntilAnswered());

        ASSERT_EQ(shell.opened().size(), reports + 1);
        const QJsonObject record = recordOf(shell.opened().last());
        expectTimeRanOut(shell.opened().last(), record);
        EXPECT_EQ(record["qualitative"].toObject()["question"].toString().trimmed(), "Теория1");
        // The text was typed but not accepted, and the report still carries it as it stood when
        // the time ran out.
        EXPECT_EQ(record["qualitative"].toObject()["answer"].toString(), "Поток зарядов");
        EXPECT_FALSE(qualitative.MemoAnswer->isReadOnly()) << "the answer was never accepted";
        EXPECT_FALSE(qualitative.isVisible());
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(program.IntroForm->isVisible());
        EXPECT_FALSE(form->TimerTime->Enabled());
        // One more tick after the end must neither write a second report nor open another box.
        letTheClockTick();
        EXPECT_EQ(shell.opened().size(), reports + 1) << "one report only";
    }
}

} // namespace
