// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestFormFixture.h"

// A learner without a mouse.
namespace {

using namespace testform;

// A learner without a mouse: the focus where a click on the page leaves it, in the HTML view, which takes
// keys for scrolling.
TEST_F(TestFormFixture, TheNumberKeyOfAVariantPicksItAsAClickWould)
{
    // The labels column joins three texts with bars: the score step, the new total and the
    // progress. The score starts at 2,00; a right first pick adds 1,00, giving 3,00, and a right
    // pick after one retry adds 0,75, giving 2,75.
    const struct
    {
        const char* pick;
        std::function<void(TestFormFixture&)> act;
        QString labels;
        uint8_t attemptState;
        bool answerShown;
    } cases[] = {
        {"right", [](TestFormFixture& f) { f.pressRight(); }, "2,00 + 1,00 = |3,00|1 из 3",
         asRightAtFirstAttempt, false},
        {"wrong, then Esc for the answer",
         [](TestFormFixture& f) {
             ModalAnswers answers;
             // The expected box is queued before the key that opens it, since the dialog may hold
             // that call until it is answered. Esc counts as "Нет": the correct answer is shown
             // and the score stays at 2,00.
             answers.expect("Ошибка", RetryQuestion).press(Qt::Key_Escape);
             f.pressWrong();
             ASSERT_TRUE(answers.waitUntilAnswered());
         },
         "2,00 =|2,00|0 из 3", asAnswerShown, true},
        {"wrong, Enter to try again, the crossed-out key, then right",
         [](TestFormFixture& f) {
             // The variants stand in a shuffled order, so the item is found by its text, and the
             // same position then gives both the key to press and the row to check.
             const int crossed = f.positionShowing("Ложь1а");
             {
                 ModalAnswers answers;
                 answers.expect("Ошибка", RetryQuestion)
                     .check([](QWidget* box) {
                         // ASSERT_NE leaves only this lambda, not the test; it keeps the next line
                         // from reading through a null pointer.
                         ASSERT_NE(box->focusWidget(), nullptr);
                         EXPECT_EQ(box->focusWidget()->objectName(), "BitBtn1") << "on \"Да\"";
                     })
                     .press(Qt::Key_Return);
                 f.pressWrong();
                 ASSERT_TRUE(answers.waitUntilAnswered());
             }
             EXPECT_EQ(f.form->RadioGroupVariants->ItemText(crossed), CrossedOut);
             EXPECT_TRUE(f.form->RadioGroupVariants->isEnabled());
             // The crossed-out item's key, as a click on it, only clears the selection.
             f.press(numberKey(crossed));
             // Index -1 means that no item is selected, so the crossed-out variant cannot count as
             // a second wrong pick and the score line stays as it was.
             EXPECT_EQ(f.form->RadioGroupVariants->ItemIndex(), -1);
             EXPECT_EQ(f.labels(), "2,00 =|2,00|0 из 3");
             f.pressRight();
         },
         "2,00 + 0,75 = |2,75|1 из 3", asRetryingNow, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        // All cases share one fixture, so each needs a fresh run, or it would inherit the score
        // and attempt state of the case before.
        beginAnew();
        ASSERT_EQ(testsupport::activeWindow(), form);
        ASSERT_EQ(QApplication::focusWidget(), form->WebBrowser1) << "a run starts on the page";
        c.act(*this);
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, c.attemptState);
        EXPECT_EQ(shownLines(form->WebBrowser1).contains("Правильный ответ:"), c.answerShown);
        // These hold for every case: a right pick and a shown answer both end the choosing and
        // open the way on. What tells them apart is the attempt state and the page, checked above.
        EXPECT_FALSE(form->RadioGroupVariants->isEnabled());
        EXPECT_TRUE(form->BitBtnNext->isEnabled());
        EXPECT_TRUE(form->TimerColor->Enabled());
    }
}

TEST_F(TestFormFixture, KeysThatNameNoVariantAwaitingAPickDoNothing)
{
    const struct
    {
        const char* what;
        bool pickedFirst;
        // The key is a function and not a value because the last case depends on the shuffled
        // order, which is known only once the run has begun.
        std::function<Qt::Key(TestFormFixture&)> key;
    } cases[] = {
        {"a number beyond the variants", false, [](TestFormFixture&) { return Qt::Key_4; }},
        {"9 of three variants", false, [](TestFormFixture&) { return Qt::Key_9; }},
        {"0", false, [](TestFormFixture&) { return Qt::Key_0; }},
        {"a variant's number after the pick", true,
         [](TestFormFixture& f) { return numberKey(f.positionShowing("Ложь1а")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        beginAnew();
        if (c.pickedFirst) {
            pressRight();
            // After a pick the next page is built ahead through the Word server. That work must be
            // over before the calls are cleared below, or its calls would be taken for the key's
            // doing.
            letThePageAheadBeBuilt();
        }
        const QString before = labels();
        const QStringList page = shownLines(form->WebBrowser1);
        wordApp->clearCalls();
        ModalAnswers none; // a box that came would be one nobody expected
        press(c.key(*this));
        // Work that the key may have queued gets its chance to run here; without this the checks
        // below could pass too early.
        testsupport::handlePendingEvents();
        EXPECT_EQ(labels(), before);
        EXPECT_EQ(shownLines(form->WebBrowser1), page);
        EXPECT_TRUE(wordApp->calls().isEmpty());
        // Before the pick the variants are enabled and "Далее" is not; after it the two change
        // places. The ignored key must leave either state as it found it.
        EXPECT_EQ(form->RadioGroupVariants->isEnabled(), !c.pickedFirst);
        EXPECT_EQ(form->BitBtnNext->isEnabled(), c.pickedFirst);
        if (!c.pickedFirst) {
            EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
        }
    }
}

TEST_F(TestFormFixture, EnterAndSpacePressNextOnlyWhenItIsEnabled)
{
    const struct
    {
        const char* key;
        Qt::Key code;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Space", Qt::Key_Space, Qt::NoModifier},
    };
    // Three keys on two focuses, less Space on a variant, make five runs. In each the key is
    // pressed twice: before the pick, when it must do nothing, and after it, when it must bring
    // question 2.
    for (const auto& k : keys)
        for (const char* focus : {"the page", "a variant"}) {
            // A focused variant takes Space for its own pick (below).
            if (k.code == Qt::Key_Space && QString(focus) == "a variant")
                continue;
            SCOPED_TRACE(std::string(k.key) + " with the focus on " + focus);
            beginAnew();
            if (QString(focus) == "a variant")
                form->RadioGroupVariants->ItemButton(positionShowing("Ложь1а"))->setFocus(Qt::TabFocusReason);
            // Cleared once the run has begun, so the building of its first page is not counted
            // against the key.
            wordApp->clearCalls();
            {
                ModalAnswers none; // a variant that took Space would open the retry dialog
                testsupport::pressKey(form, k.code, k.modifiers);
                testsupport::handlePendingEvents();
            }
            EXPECT_EQ(form->GroupBox1->title(), "Вопрос №1");
            EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
            EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
            EXPECT_TRUE(wordApp->calls().isEmpty());

            pressRight();
            testsupport::pressKey(form, k.code, k.modifiers);
            EXPECT_EQ(form->GroupBox1->title(), "Вопрос №2");
            EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
            EXPECT_FALSE(form->BitBtnNext->isEnabled());
            // The score line still tells of question 1: going on changes the question but neither
            // the points nor the progress.
            EXPECT_EQ(labels(), "2,00 + 1,00 = |3,00|1 из 3");
        }
}

// Space picks the focused variant as a click does, and presses "Далее" once the pick has counted; the
// arrows only move the focus between the variants.
TEST_F(TestFormFixture, SpaceOnAFocusedVariantPicksIt)
{
    beginAnew();
    QRadioButton* right = form->RadioGroupVariants->ItemButton(positionShowing("Истина1"));
    QRadioButton* wrong = form->RadioGroupVariants->ItemButton(positionShowing("Ложь1а"));

    wrong->setFocus(Qt::TabFocusReason);
    // The shuffle decides which way to go. With "Истина1" at position 2 and "Ложь1а" at 0 the key
    // is Down, pressed twice; with the places exchanged it is Up.
    const Qt::Key towardsRight =
        positionShowing("Истина1") > positionShowing("Ложь1а") ? Qt::Key_Down : Qt::Key_Up;
    // Three variants need two steps at most. The assertion inside ends the test if an arrow leaves
    // the focus where it was, which would otherwise repeat forever; the null check ends the loop
    // if the focus is lost.
    while (QApplication::focusWidget() != right && QApplication::focusWidget() != nullptr) {
        QWidget* before = QApplication::focusWidget();
        press(towardsRight);
        ASSERT_NE(QApplication::focusWidget(), before) << "the arrows move the focus";
    }
    EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1) << "the arrows pick nothing";
    EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");

    wrong->setFocus(Qt::TabFocusReason);
    {
        ModalAnswers answers;
        answers.expect("Ошибка", RetryQuestion).press(Qt::Key_Return);
        press(Qt::Key_Space);
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    // The retry keeps the order of the variants, so the old text still leads to the position whose
    // item now shows the crossed-out text.
    EXPECT_EQ(form->RadioGroupVariants->ItemText(positionShowing("Ложь1а")), CrossedOut);

    right->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    EXPECT_EQ(labels(), "2,00 + 0,75 = |2,75|1 из 3");
    EXPECT_TRUE(form->BitBtnNext->isEnabled());
    // The same key on the same window now means "Далее", because the pick has counted and the
    // variants no longer take one.
    press(Qt::Key_Space);
    EXPECT_EQ(form->GroupBox1->title(), "Вопрос №2");
}

// Tab runs as the learner reads: the page, each variant in order, then "Далее" once it is enabled.
TEST_F(TestFormFixture, TabRunsThroughThePageTheVariantsAndNext)
{
    beginAnew();
    ASSERT_TRUE(testsupport::waitUntil([this] { return QApplication::focusWidget() == form->WebBrowser1; },
                                       "the focus on the page"));
    // Presses Tab the given number of times and notes the focus after each press. The widget that
    // had the focus at the start is therefore not in the list unless Tab comes round to it again.
    const auto tabStops = [this](int count) {
        QList<QWidget*> stops;
        for (int i = 0; i < count; ++i) {
            press(Qt::Key_Tab);
            stops << QApplication::focusWidget();
        }
        return stops;
    };
    QList<QWidget*> expected;
    for (int position = 0; position < form->RadioGroupVariants->ItemCount(); ++position)
        expected << form->RadioGroupVariants->ItemButton(position);
    // The page closes the ring: from the page, three variants and the page again make four stops,
    // with the disabled "Далее" passed over.
    expected << form->WebBrowser1;
    EXPECT_EQ(tabStops(static_cast<int>(expected.size())), expected) << "\"Далее\" is disabled";

    pressRight();
    ASSERT_TRUE(form->BitBtnNext->isEnabled());
    // The focus goes back to the page by hand, so that the second count starts from the same place
    // as the first.
    QApplication::focusWidget()->clearFocus();
    form->WebBrowser1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabStops(2), QList<QWidget*>({form->BitBtnNext, form->WebBrowser1}))
        << "the variants are disabled once the pick counted";
}

TEST_F(TestFormFixture, ThePageKeepsItsScrollingKeys)
{
    begin();
    QStringList lines;
    for (int line = 1; line <= 300; ++line)
        lines << QString("Строка %1").arg(line);
    // Three hundred lines are put in to overflow the view. The assertion on the scroll bar's
    // maximum guards the rest, as with nothing to scroll the keys could not show any effect.
    form->WebBrowser1->setPlainText(lines.join('\n'));
    QScrollBar* scroll = form->WebBrowser1->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    press(Qt::Key_PageDown);
    const int paged = scroll->value();
    EXPECT_GT(paged, 0);
    press(Qt::Key_Down);
    EXPECT_GT(scroll->value(), paged);
    const int scrolled = scroll->value();
    // A read-only Qt text view would by itself page down on Space. Here the value must stay put,
    // even though "Далее" is still disabled and the key has nothing to press.
    press(Qt::Key_Space);
    EXPECT_EQ(scroll->value(), scrolled) << "Space is the key of \"Далее\"";
    press(Qt::Key_Up);
    EXPECT_LT(scroll->value(), scrolled);
}

// From the sign-in to the next learner's, each step by the keys a learner without a mouse has; the
// report tells the run as the keys made it.
TEST_F(TestFormFixture, AWholeRunTakesTheKeyboardAlone)
{
    load(TestDocument(3, 1));
    TKachVoprosForm& qualitative = *program.KachVoprosForm;
    // This only queues the two answers, name first and group second, in the order the boxes come.
    // They are given later, when something starts a sign-in.
    const auto signInByKeys = [](ModalAnswers& answers, const QString& name, const QString& group) {
        answers.expect(SignIn, NamePrompt).type(name).press(Qt::Key_Return);
        answers.expect(SignIn, GroupPrompt).type(group).press(Qt::Key_Return);
    };
    {
        ModalAnswers answers;
        signInByKeys(answers, "Иванов И.И.", "101");
        form->BeginTest();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(testsupport::activeWindow(), form);

    pressRight();
    press(Qt::Key_Return);
    ASSERT_EQ(form->GroupBox1->title(), "Вопрос №2");
    {
        ModalAnswers answers;
        answers.expect("Ошибка", RetryQuestion).press(Qt::Key_Return);
        pressWrong();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    pressRight();
    press(Qt::Key_Space);
    ASSERT_EQ(form->GroupBox1->title(), "Вопрос №3");
    {
        ModalAnswers answers;
        answers.expect("Ошибка", RetryQuestion).press(Qt::Key_Escape);
        pressWrong();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    press(Qt::Key_Return);
    // A question whose answer was shown is asked again at once under the same number, and a right
    // pick then still earns something.
    ASSERT_EQ(form->GroupBox1->title(), "Вопрос №3") << "the question whose answer was shown comes back";
    pressRight();
    // The whole sum: 2,00 at the start, 1,00 for question 1, 0,75 for question 2 after a retry,
    // which makes 3,75, and 0,50 for question 3 after its answer was shown.
    EXPECT_EQ(labels(), "3,75 + 0,50 = |4,25|3 из 3");
    press(Qt::Key_Return);

    ASSERT_TRUE(qualitative.isVisible());
    EXPECT_EQ(testsupport::activeWindow(), &qualitative);
    EXPECT_EQ(QApplication::focusWidget(), qualitative.MemoAnswer);
    testsupport::typeText(QApplication::focusWidget(), "Поток");
    // In the answer field a plain Enter starts a new line, so it cannot hand the answer in;
    // Ctrl+Enter below does that. The record keeps the break as "\r\n".
    testsupport::pressKey(&qualitative, Qt::Key_Return);
    testsupport::typeText(QApplication::focusWidget(), "зарядов");
    {
        ModalAnswers answers;
        answers.expect(Confirmation, "Принять ответ?")
            .check([](QWidget* box) {
                ASSERT_NE(box->focusWidget(), nullptr);
                EXPECT_EQ(qobject_cast<QAbstractButton*>(box->focusWidget())->text(), "Да");
            })
            .press(Qt::Key_Return);
        testsupport::pressKey(&qualitative, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_TRUE(qualitative.MemoAnswer->isReadOnly());
    EXPECT_TRUE(shownLines(qualitative.WebBrowser1).contains("Правильный ответ:"));
    {
        ModalAnswers answers;
        signInByKeys(answers, "Петров П.П.", "102");
        // Once the answer is accepted and read-only, plain Enter finishes the run and leads
        // straight to the next sign-in, so both sign-in answers must be queued before it.
        testsupport::pressKey(&qualitative, Qt::Key_Return);
        ASSERT_TRUE(answers.waitUntilAnswered());
    }

    // The second learner's run has begun but not ended, so the one report opened belongs to the
    // first.
    ASSERT_EQ(shell.opened().size(), 1);
    const QJsonObject record = recordOf(shell.opened().last());
    EXPECT_EQ(record["ending"].toString(), "completed");
    EXPECT_EQ(record["score_text"].toString(), "4,25");
    EXPECT_EQ(record["learner"].toObject()["name"].toString(), "Иванов И.И.");
    EXPECT_EQ(record["qualitative"].toObject()["answer"].toString(), "Поток\r\nзарядов");

    // The next learner's run takes the keys at once.
    EXPECT_FALSE(qualitative.isVisible());
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(testsupport::activeWindow(), form);
    EXPECT_EQ(QApplication::focusWidget(), form->WebBrowser1);
    EXPECT_EQ(form->GroupBox1->title(), "Вопрос №1");
    // The new run starts from 2,00 again and carries over nothing of the 4,25 before it.
    pressRight();
    EXPECT_EQ(labels(), "2,00 + 1,00 = |3,00|1 из 3");
}

} // namespace
