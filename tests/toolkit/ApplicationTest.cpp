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

    // Runs `step` once the event loop runs.
    void at(int milliseconds, std::function<void()> step)
    {
        QTimer::singleShot(milliseconds, &scope, [this, step] {
            step();
            log << QString("%1 %2").arg(intro.isVisible() ? "intro" : "-", other.isVisible() ? "other" : "-");
        });
    }

    TApplication* application = nullptr;
    // The test's timers go with it.
    QObject scope;
    TForm intro;
    TForm other;
    QStringList log;
};

TEST_F(Application, EndsOnlyWhenTheMainFormCloses)
{
    at(10, [&] {
        intro.hide();
        other.show();
    });
    at(30, [&] { other.close(); });
    // Every window hidden while a box asks something, as during a sign-in.
    at(50, [&] {
        testsupport::ModalAnswers answers;
        answers.expect("Авторизация слушателя").type("Иванов").click("OK");
        QString name;
        EXPECT_TRUE(InputQuery("Авторизация слушателя", "Введите свою фамилию и инициалы", name));
    });
    at(80, [&] { intro.show(); });
    at(100, [&] { intro.close(); });
    at(150, [&] { ADD_FAILURE() << "the program went on after the main form closed"; });

    EXPECT_EQ(application->Run(), 0);
    EXPECT_EQ(log, QStringList({"- other", "- -", "- -", "intro -", "- -"}));
    EXPECT_TRUE(application->Terminated());
}

TEST_F(Application, ARefusedCloseQueryOfTheMainFormKeepsTheProgram)
{
    int queries = 0;
    intro.OnCloseQuery = [&](bool& canClose) { canClose = ++queries > 1; };
    at(10, [&] { intro.close(); });
    at(30, [&] { intro.close(); });
    EXPECT_EQ(application->Run(), 0);
    EXPECT_EQ(log, QStringList({"intro -", "- -"}));
    EXPECT_EQ(queries, 2);
}

TEST_F(Application, AModalWindowOpenWhenTheProgramEndsReturnsCancel)
{
    TModalResult result = TModalResult::None;
    at(10, [&] { result = other.ShowModal(); });
    QTimer::singleShot(30, &scope, [&] { intro.close(); });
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
