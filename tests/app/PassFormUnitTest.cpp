// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QRadioButton>
#include <QStyle>

#include "app/PassFormUnit.h"
#include "app/Program.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WindowTesting.h"

namespace {

using testsupport::ModalAnswers;
using testsupport::ModalStep;

// Drives the real password dialog through its modal loop and checks when it closes, with which
// result and in what state. A test first queues, in a ModalAnswers, what to do to each box it
// expects, then calls ShowModal, which returns once a queued click or key has closed the dialog.
// Checks inside the steps therefore see the open dialog, and those after the call see what it left
// behind. The ways of closing are data, so one test body runs once for each way of pressing OK or
// of cancelling.
class PassForm : public testing::Test
{
protected:
    // On the item's circle: the rest of its row is no part of the button.
    void chooseNoPassword()
    {
        // Items count from 0, so 1 is "нет пароля" and 0 is "ввести пароль:".
        QRadioButton* item = form.RadioGroupPass->ItemButton(1);
        testsupport::mouseClick(item, QPoint(6, item->height() / 2));
    }

    // The form is built from the program, so the program must be declared first; members are
    // destroyed in reverse, which takes the form away before the program it refers to.
    TProgram program;
    TPassForm form{program};
};

TEST_F(PassForm, FirstShowingSelectsTheFirstItemWithTheFieldEmptyEnabledAndFocused)
{
    EXPECT_EQ(form.windowTitle(), "Контроль доступа");
    EXPECT_EQ(form.RadioGroupPass->title(), "Пароль открытия файла теста");
    EXPECT_EQ(form.RadioGroupPass->Items(), QStringList({"ввести пароль:", "нет пароля"}));

    // Two steps for one showing: keepsOpen tells the first that the dialog stays up after its
    // checks, so the second meets the same box again.
    ModalAnswers answers;
    answers.expect("Контроль доступа")
        .check([&](QWidget* box) {
            EXPECT_EQ(box, &form);
            EXPECT_EQ(form.RadioGroupPass->ItemIndex(), 0);
            EXPECT_TRUE(form.EditPass->text().isEmpty());
            EXPECT_TRUE(form.EditPass->isEnabled());
            // The form's own focusWidget is asked, which does not depend on the window system
            // having made the window active.
            EXPECT_EQ(form.focusWidget(), form.EditPass);
        })
        .keepsOpen()
        .expect("Контроль доступа")
        .type("секрет", "EditPass")
        .check([&](QWidget*) {
            // What is typed never shows: every character is a "#".
            EXPECT_EQ(form.EditPass->echoMode(), QLineEdit::Password);
            // The echo mode says only that the text is masked; which character masks it is the
            // style's decision, so the style is asked with this very field.
            EXPECT_EQ(form.EditPass->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                        form.EditPass),
                      '#');
        })
        .click("OK");
    EXPECT_EQ(form.ShowModal(), TModalResult::Ok);
    // The text outlives the closing, so a caller can read the password after ShowModal has
    // returned.
    EXPECT_EQ(form.EditPass->text(), "секрет");
}

// One way of trying to close the dialog.
struct CloseWay
{
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    std::string name;
    // Only queues the action on the step; it is carried out when the dialog is up.
    std::function<void(ModalStep&)> attempt;
};

// GoogleTest finds this by argument lookup and prints the name; without it a failure would show
// the parameter as raw bytes.
void PrintTo(const CloseWay& way, std::ostream* os)
{
    *os << way.name;
}

const QString EmptyPasswordHint = "Введите пароль или выберите «нет пароля»";

const CloseWay okWays[] = {
    {"OkButton", [](ModalStep& step) { step.click("OK"); }},
    {"EnterKey", [](ModalStep& step) { step.press(Qt::Key_Return); }},
};

// The close box has no button or key to queue, so its way closes the widget from within a check.
const CloseWay cancelWays[] = {
    {"CancelButton", [](ModalStep& step) { step.click("Отмена"); }},
    {"EscKey", [](ModalStep& step) { step.press(Qt::Key_Escape); }},
    {"CloseBox", [](ModalStep& step) { step.check([](QWidget* box) { box->close(); }); }},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside the one PassForm already has.
class PassFormOk : public PassForm, public testing::WithParamInterface<CloseWay>
{
protected:
    // OK refused: the dialog stays, says why under the choice, and the field has the focus again; the
    // step that answers it next is returned.
    ModalStep& expectRefused(ModalAnswers& answers)
    {
        // The first step tries OK and expects the dialog to survive it; the step queued next meets
        // the same box. Its lambda runs long after this function has returned, but it uses only
        // the fixture's form, so nothing it refers to is gone by then.
        GetParam().attempt(answers.expect("Контроль доступа").keepsOpen());
        return answers.expect("Контроль доступа").check([&](QWidget* box) {
            EXPECT_TRUE(box->isVisible()) << "closed with an empty field";
            EXPECT_TRUE(form.LabelNotice->isVisible());
            EXPECT_EQ(form.LabelNotice->text(), EmptyPasswordHint);
            EXPECT_EQ(form.focusWidget(), form.EditPass);
        });
    }
};

TEST_P(PassFormOk, AnEmptyFieldRefusesAndSaysWhyThenNoPasswordCloses)
{
    ModalAnswers answers;
    EXPECT_FALSE(form.LabelNotice->isVisible());
    // Reads from the inside out: the refused OK, then the check that makes the choice, then the
    // second attempt at OK on that same step.
    GetParam().attempt(expectRefused(answers).check([&](QWidget*) {
        chooseNoPassword();
        EXPECT_FALSE(form.EditPass->isEnabled());
        EXPECT_FALSE(form.LabelNotice->isVisible()) << "the choice answers it";
    }));
    EXPECT_EQ(form.ShowModal(), TModalResult::Ok);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.RadioGroupPass->ItemIndex(), 1);
}

TEST_P(PassFormOk, AnEmptyFieldRefusesAndSaysWhyThenOneTypedCharacterCloses)
{
    ModalAnswers answers;
    GetParam().attempt(expectRefused(answers).check([&](QWidget*) {
        testsupport::typeText(form.EditPass, "x");
        EXPECT_FALSE(form.LabelNotice->isVisible()) << "typing answers it";
    }));
    EXPECT_EQ(form.ShowModal(), TModalResult::Ok);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.EditPass->text(), "x");
}

// Gives names such as
// EveryWay/PassFormOk.AnEmptyFieldRefusesAndSaysWhyThenNoPasswordCloses/EnterKey.
INSTANTIATE_TEST_SUITE_P(EveryWay, PassFormOk, testing::ValuesIn(okWays),
                         [](const testing::TestParamInfo<CloseWay>& info) { return info.param.name; });

class PassFormCancel : public PassForm, public testing::WithParamInterface<CloseWay>
{
};

// Nobody is kept in the dialog: with the field empty, typed into, or "нет пароля" chosen, a cancel ends it.
TEST_P(PassFormCancel, AlwaysEndsTheDialogWithCancel)
{
    const std::function<void()> before[] = {
        [] {},
        [this] { form.EditPass->setText("тайна"); },
        [this] { chooseNoPassword(); },
    };
    // The same form is shown three times, so each round also starts from whatever the cancelled
    // one before it left.
    for (size_t i = 0; i < std::size(before); ++i) {
        SCOPED_TRACE(i);
        ModalAnswers answers;
        GetParam().attempt(answers.expect("Контроль доступа").check([&](QWidget*) { before[i](); }));
        EXPECT_EQ(form.ShowModal(), TModalResult::Cancel);
        EXPECT_FALSE(form.isVisible());
        // One box answered means that the cancel was neither refused nor followed by a question.
        EXPECT_EQ(answers.answeredCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, PassFormCancel, testing::ValuesIn(cancelWays),
                         [](const testing::TestParamInfo<CloseWay>& info) { return info.param.name; });

TEST_F(PassForm, NoPasswordAfterTypingDisablesTheFieldAndKeepsTheText)
{
    ModalAnswers answers;
    answers.expect("Контроль доступа")
        .type("тайна", "EditPass")
        .check([&](QWidget*) {
            chooseNoPassword();
            EXPECT_FALSE(form.EditPass->isEnabled());
            EXPECT_EQ(form.EditPass->text(), "тайна");
        })
        .click("OK");
    EXPECT_EQ(form.ShowModal(), TModalResult::Ok);
    // After OK the field may hold text although no password was chosen: the selected item decides,
    // not the text.
    EXPECT_EQ(form.RadioGroupPass->ItemIndex(), 1);
    EXPECT_EQ(form.EditPass->text(), "тайна");
}

// Shown again for a document the answer did not open, the dialog says why under the choice, whole; typing or
// the choice of "нет пароля" answers it, and the next showing says nothing of it.
TEST_F(PassForm, ShownSayingWhyItAsksAgainItSaysSoUntilTheLearnerAnswers)
{
    const QString notices[] = {"Неверный пароль. Попробуйте ещё раз.",
                               "Тест защищён паролем. Введите пароль.", EmptyPasswordHint};
    for (const QString& notice : notices) {
        SCOPED_TRACE(notice.toStdString());
        ModalAnswers answers;
        answers.expect("Контроль доступа", notice)
            .check([&](QWidget*) {
                EXPECT_TRUE(form.LabelNotice->isVisible());
                EXPECT_LE(form.LabelNotice->sizeHint().width(), form.LabelNotice->width()) << "shown whole";
                EXPECT_EQ(form.focusWidget(), form.EditPass);
                chooseNoPassword();
                EXPECT_FALSE(form.LabelNotice->isVisible());
            })
            .click("Отмена");
        EXPECT_EQ(form.ShowModalSaying(notice), TModalResult::Cancel);
    }
    {
        ModalAnswers answers;
        answers.expect("Контроль доступа", "Неверный пароль. Попробуйте ещё раз.")
            .type("тайна", "EditPass")
            .check([&](QWidget*) { EXPECT_FALSE(form.LabelNotice->isVisible()) << "typing answers it"; })
            .click("OK");
        EXPECT_EQ(form.ShowModalSaying("Неверный пароль. Попробуйте ещё раз."), TModalResult::Ok);
    }
    ModalAnswers answers;
    answers.expect("Контроль доступа")
        .check([&](QWidget*) { EXPECT_FALSE(form.LabelNotice->isVisible()); })
        .click("Отмена");
    EXPECT_EQ(form.ShowModal(), TModalResult::Cancel);
}

TEST_F(PassForm, ShownAgainItIsReset)
{
    {
        // A scope for each showing, so that its answers are gone before those for the next are
        // queued.
        ModalAnswers answers;
        answers.expect("Контроль доступа")
            .type("тайна", "EditPass")
            .check([&](QWidget*) { chooseNoPassword(); })
            .click("OK");
        ASSERT_EQ(form.ShowModal(), TModalResult::Ok);
    }
    {
        ModalAnswers answers;
        answers.expect("Контроль доступа")
            .check([&](QWidget*) {
                // The showing before left item 1 selected, the field disabled and "тайна" in it;
                // all of that must be undone.
                EXPECT_EQ(form.RadioGroupPass->ItemIndex(), 0);
                EXPECT_TRUE(form.EditPass->isEnabled());
                EXPECT_TRUE(form.EditPass->text().isEmpty());
                EXPECT_EQ(form.focusWidget(), form.EditPass);
            })
            .keepsOpen()
            .expect("Контроль доступа")
            .type("другой", "EditPass")
            .click("OK");
        ASSERT_EQ(form.ShowModal(), TModalResult::Ok);
    }
    // Item 0 stayed selected from the last showing: the field is emptied and focused all the same.
    ModalAnswers answers;
    answers.expect("Контроль доступа")
        .check([&](QWidget*) {
            EXPECT_EQ(form.RadioGroupPass->ItemIndex(), 0);
            EXPECT_TRUE(form.EditPass->text().isEmpty());
            EXPECT_EQ(form.focusWidget(), form.EditPass);
        })
        .click("Отмена");
    EXPECT_EQ(form.ShowModal(), TModalResult::Cancel);
}

} // namespace
