// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestFormFixture.h"

namespace testform {
namespace {

// The system-wide "fullscreen=true": the run's windows full screen and above the others, and the retry
// dialog above them too.
struct FullScreenFixture : TestFormFixture
{
    void SetUp() override
    {
        program.RunWindowsFullScreen = true;
        TestFormFixture::SetUp();
    }
};

TEST_F(FullScreenFixture, TheRunsWindowsStandFullScreenAboveTheOthers)
{
    begin();
    EXPECT_TRUE(form->windowState().testFlag(Qt::WindowFullScreen));
    for (const QWidget* window : {static_cast<QWidget*>(form), static_cast<QWidget*>(program.KachVoprosForm),
                                  static_cast<QWidget*>(program.RetryForm)})
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            << window->objectName().toStdString();
    EXPECT_TRUE(program.KachVoprosForm->windowState().testFlag(Qt::WindowFullScreen));
}

// Without a title bar Esc asks the window's own close rules, as its close box does: "Нет" keeps the run,
// "Да" breaks it off with its report.
TEST_F(FullScreenFixture, EscAsksTheCloseRulesAsTheCloseBoxWould)
{
    begin();
    {
        ModalAnswers answers;
        answers.expect(Confirmation, StopQuestion).click("Нет");
        press(Qt::Key_Escape);
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(program.Run->InProgress());
    {
        ModalAnswers answers;
        answers.expect(Confirmation, StopQuestion).click("Да");
        press(Qt::Key_Escape);
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(program.Run->InProgress());
    EXPECT_EQ(shell.opened().size(), 1) << "the broken-off run's report";
}

// A window as the program shows it without the setting keeps its title bar, and Esc means nothing there.
TEST_F(TestFormFixture, WithoutTheSettingTheWindowIsNotFullScreenAndEscDoesNothing)
{
    begin();
    EXPECT_FALSE(form->windowState().testFlag(Qt::WindowFullScreen));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    press(Qt::Key_Escape);
    testsupport::handlePendingEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(program.Run->InProgress());
}

} // namespace
} // namespace testform
