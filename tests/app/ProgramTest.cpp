// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include <atomic>
#include <chrono>
#include <thread>
#include <cerrno>
#include <csignal>
#include <memory>

#include <QDir>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include "app/IntroUnit.h"
#include "app/PassFormUnit.h"
#include "app/Program.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "run/KachVoprosFormUnit.h"
#include "run/RetryFormUnit.h"
#include "run/TestFormUnit.h"
#include "model/Loader.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/Application.h"

namespace {

bool processGroupGone(int pid)
{
    return ::kill(-pid, 0) == -1 && errno == ESRCH;
}

// The real office that the program makes on its document server's thread, watched from the test's: its
// process id, once it has one, is the sign that it runs. It is asked for on a thread of the watch's own: the
// office's state is locked for as long as it starts, and the window thread, kept waiting there, would make
// the windows that the launch leaves for its later turns only once the office is there.
struct WatchedOffice
{
    std::atomic<TLibreOfficeWordApplication*> made{nullptr};
    std::atomic<int> processId{0};
    std::atomic<bool> stop{false};
    std::thread watch{[this] {
        while (!stop && processId == 0) {
            if (TLibreOfficeWordApplication* office = made)
                processId = office->OfficeProcessId();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }};

    ~WatchedOffice()
    {
        stop = true;
        watch.join();
    }

    std::function<std::unique_ptr<TWordApplication>()> maker()
    {
        return [this, make = testsupport::makesRealOffice(testsupport::temporaryDirectory() + "/office")] {
            std::unique_ptr<TWordApplication> office = make();
            made = dynamic_cast<TLibreOfficeWordApplication*>(office.get());
            return office;
        };
    }
    int pid() const { return processId; }
    bool connected() const { return pid() > 0; }
};

// A window that the launch has not made yet is not visible either.
QString visibleWindows(const TProgram& program)
{
    QStringList visible;
    for (const QWidget* window :
         std::initializer_list<const QWidget*>{program.IntroForm, program.TestForm, program.RetryForm,
                                               program.KachVoprosForm, program.PassForm})
        if (window && window->isVisible())
            visible << window->objectName();
    return visible.join(' ');
}

// The program body as main runs it, with the real office: only the intro window's closing ends it, and
// then no office process is left.
TEST(Program, EndsWhenTheIntroWindowClosesAndLeavesNoOffice)
{
    TApplication* application = TApplication::Instance();
    ASSERT_NE(application, nullptr);
    RecordingShellOpener shell;
    TProgram program;
    program.Shell = &shell;
    WatchedOffice watched;
    program.MakeWordApp = watched.maker();

    QObject scope;
    QStringList log;
    int officePid = 0;
    // The intro window is on screen before the office has started behind it.
    std::function<void()> whenConnected;
    QTimer::singleShot(0, &scope, [&] {
        if (log.isEmpty())
            log << "before the office: " + visibleWindows(program) +
                       (watched.connected() ? " (connected)" : "");
        if (!watched.connected()) {
            QTimer::singleShot(10, &scope, [&] { whenConnected(); });
            return;
        }
        whenConnected();
    });
    // The other windows are made in the idle turns behind the intro window; on a loaded machine the office
    // may be there first.
    const auto windowsMade = [&program] {
        return program.TestForm && program.RetryForm && program.KachVoprosForm && program.PassForm;
    };
    whenConnected = [&] {
        if (!watched.connected() || !windowsMade()) {
            QTimer::singleShot(10, &scope, [&] { whenConnected(); });
            return;
        }
        officePid = watched.pid();
        log << "shown: " + visibleWindows(program);
        // The icon of the desktop entry on every window, drawn.
        for (const QWidget* window :
             std::initializer_list<const QWidget*>{program.IntroForm, program.TestForm, program.RetryForm,
                                                   program.KachVoprosForm, program.PassForm}) {
            ASSERT_NE(window, nullptr);
            EXPECT_FALSE(window->windowIcon().pixmap(32).isNull()) << window->objectName().toStdString();
        }
        // As while a test runs: the intro window hidden, another window shown and closed.
        program.IntroForm->hide();
        program.RetryForm->show();
        program.RetryForm->close();
        QTimer::singleShot(100, &scope, [&] {
            log << "running: " + visibleWindows(program);
            program.IntroForm->show();
            program.IntroForm->close();
            QTimer::singleShot(500, &scope,
                               [&] { ADD_FAILURE() << "the program went on after the intro window closed"; });
        });
    };
    // A program that does not end fails rather than hangs.
    QTimer::singleShot(120000, &scope, [&] {
        ADD_FAILURE() << "the program did not end";
        application->Terminate();
    });

    EXPECT_EQ(RunProgram(*application, program), 0);
    EXPECT_EQ(application->Title(), "Тестирование");
    EXPECT_EQ(log, QStringList({"before the office: IntroForm", "shown: IntroForm", "running: "}));
    EXPECT_EQ(program.WordApp, nullptr);
    EXPECT_EQ(program.State.WordApp, nullptr);
    // The program's own directory, its pages and the office's profile in it, goes with the program.
    EXPECT_FALSE(program.State.tempDir().isEmpty());
    EXPECT_FALSE(QDir(program.State.tempDir()).exists()) << program.State.tempDir().toStdString();
    ASSERT_GT(officePid, 0);
    EXPECT_TRUE(processGroupGone(officePid)) << "office process " << officePid << " is still there";
    if (!processGroupGone(officePid))
        ::kill(-officePid, SIGKILL);
}

// A test named on the command line, with the real office: the intro window is on screen before anything
// is asked, a file that cannot be read is said before the office has started, and the password is asked
// before it has; the office then starts behind the intro window, and goes with it.
TEST(Program, ATestOnTheCommandLineIsAskedAboutOnceTheIntroWindowIsOnScreen)
{
    TApplication* application = TApplication::Instance();
    const QString readable = testsupport::temporaryDirectory() + "/Тест.doc";
    QFile file(readable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct
    {
        QString file;
        QString title;
        QString text;
        Qt::Key answer;
    } cases[] = {
        {testsupport::temporaryDirectory() + "/Нет такого.doc", "Ошибка", OpenFailedMessage, Qt::Key_Return},
        {readable, "Контроль доступа", {}, Qt::Key_Escape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        RecordingShellOpener shell;
        TProgram program;
        program.Shell = &shell;
        WatchedOffice watched;
        program.MakeWordApp = watched.maker();
        const auto connected = [&watched] { return watched.connected(); };
        testsupport::ModalAnswers answers(std::chrono::seconds(30));
        answers.expect(c.title, c.text)
            .check([&](QWidget* box) {
                EXPECT_TRUE(program.IntroForm->isVisible());
                EXPECT_TRUE(program.IntroForm->windowHandle()->isExposed());
                EXPECT_FALSE(connected()) << "asked before the office has started";
                EXPECT_FALSE(box->windowIcon().pixmap(32).isNull());
            })
            .press(c.answer);
        QObject scope;
        int officePid = 0;
        std::function<void()> closeOnceConnected = [&] {
            if (answers.answeredCount() < 1 || !connected()) {
                QTimer::singleShot(10, &scope, [&] { closeOnceConnected(); });
                return;
            }
            officePid = watched.pid();
            EXPECT_FALSE(program.TestForm->isVisible());
            program.IntroForm->close();
        };
        QTimer::singleShot(0, &scope, [&] { closeOnceConnected(); });
        QTimer::singleShot(120000, &scope, [&] {
            ADD_FAILURE() << "the program did not end";
            application->Terminate();
        });
        EXPECT_EQ(RunProgram(*application, program, c.file), 0);
        EXPECT_EQ(answers.answeredCount(), 1);
        ASSERT_GT(officePid, 0);
        EXPECT_TRUE(processGroupGone(officePid)) << "office process " << officePid << " is still there";
        if (!processGroupGone(officePid))
            ::kill(-officePid, SIGKILL);
    }
}

} // namespace
