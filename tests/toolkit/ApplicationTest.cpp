// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/InputQuery.h"

namespace {

class Application : public testing::Test
{
protected:
    void SetUp() override
    {
        application = TApplication::Instance();
        ASSERT_NE(application, nullptr);
        application->SetMainForm(&intro);
        intro.setWindowTitle("Intro");
        other.setWindowTitle("Other");
        // A run that does not end by itself fails rather than hangs.
        QTimer::singleShot(5000, &scope, [this] {
            ADD_FAILURE() << "the program did not end";
            application->Terminate();
        });
    }

    void TearDown() override { application->SetMainForm(nullptr); }

    // Runs `step` `milliseconds` after the step before it has finished, the first once the event loop runs:
    // a box that one step holds open never lets a later step run inside it, however slow the machine.
    void then(int milliseconds, std::function<void()> step)
    {
        steps.emplace_back(milliseconds, std::move(step));
        if (steps.size() == 1)
            schedule(0);
    }

    void schedule(size_t index)
    {
        QTimer::singleShot(steps[index].first, &scope, [this, index] {
            steps[index].second();
            log << QString("%1 %2").arg(intro.isVisible() ? "intro" : "-", other.isVisible() ? "other" : "-");
            if (index + 1 < steps.size())
                schedule(index + 1);
        });
    }

    TApplication* application = nullptr;
    // The test's timers go with it.
    QObject scope;
    TForm intro;
    TForm other;
    QStringList log;
    std::vector<std::pair<int, std::function<void()>>> steps;
};

TEST_F(Application, EndsOnlyWhenTheMainFormCloses)
{
    then(10, [&] {
        intro.hide();
        other.show();
    });
    then(20, [&] { other.close(); });
    // Every window hidden while a box asks something, as during a sign-in.
    then(20, [&] {
        testsupport::ModalAnswers answers;
        answers.expect("Авторизация слушателя").type("Иванов").click("OK");
        QString name;
        EXPECT_TRUE(InputQuery("Авторизация слушателя", "Введите свою фамилию и инициалы", name));
    });
    then(30, [&] { intro.show(); });
    then(20, [&] { intro.close(); });
    then(50, [&] { ADD_FAILURE() << "the program went on after the main form closed"; });

    EXPECT_EQ(application->Run(), 0);
    EXPECT_EQ(log, QStringList({"- other", "- -", "- -", "intro -", "- -"}));
    EXPECT_TRUE(application->Terminated());
}

TEST_F(Application, ARefusedCloseQueryOfTheMainFormKeepsTheProgram)
{
    int queries = 0;
    intro.OnCloseQuery = [&](bool& canClose) { canClose = ++queries > 1; };
    then(10, [&] { intro.close(); });
    then(20, [&] { intro.close(); });
    EXPECT_EQ(application->Run(), 0);
    EXPECT_EQ(log, QStringList({"intro -", "- -"}));
    EXPECT_EQ(queries, 2);
}

TEST_F(Application, AModalWindowOpenWhenTheProgramEndsReturnsCancel)
{
    TModalResult result = TModalResult::None;
    then(10, [&] {
        // The program ends while the window is open.
        QTimer::singleShot(20, &scope, [&] { intro.close(); });
        result = other.ShowModal();
    });
    application->Run();
    EXPECT_EQ(result, TModalResult::Cancel);
    EXPECT_FALSE(other.isVisible());
}

TEST_F(Application, AnEndOutsideTheEventLoopLeavesLaterModalWindowsWorking)
{
    intro.show();
    intro.close();
    EXPECT_TRUE(application->Terminated());

    testsupport::ModalAnswers answers;
    answers.expect("Other").check([&](QWidget*) { other.SetModalResult(TModalResult::Ok); });
    EXPECT_EQ(other.ShowModal(), TModalResult::Ok);
}

} // namespace

namespace {

// Last in this file: the translation stays installed for the process.
TEST(ApplicationTranslations, QtsOwnDialogsSpeakRussian)
{
    TApplication* application = TApplication::Instance();
    ASSERT_NE(application, nullptr);
    ASSERT_TRUE(application->LoadRussianTranslations());
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("Отмена"));
    EXPECT_TRUE(application->LoadRussianTranslations()) << "a second load changes nothing";
}

} // namespace
