// SPDX-License-Identifier: GPL-3.0-or-later
// From the click on "OK" in the password dialog to the sign-in box on screen, in the program's own windows
// with the real office, for tests of 100 and 1000 questions: plain paragraphs, and a picture in every
// question. Then the longest the sign-in box stands still while the first question's page is built behind
// it. Every run has an office of its own, so that nothing is answered from what an earlier run read.
// TESTIROVANIE_BENCH_QUESTIONS (see TestSize.h) measures that size alone.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRadioButton>
#include <QTimer>

#include "bench/TableOutput.h"
#include "bench/TestSize.h"
#include "app/IntroUnit.h"
#include "app/PassFormUnit.h"
#include "app/Program.h"
#include "model/RunState.h"
#include "run/TestFormUnit.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Application.h"

namespace {

constexpr int Runs = 3;
const QString SignInTitle = QString::fromUtf8("Авторизация слушателя");

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Stamps the moment the sign-in box is shown.
class SignInShown : public QObject
{
public:
    QElapsedTimer* clock = nullptr;
    double shownMs = -1;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && shownMs < 0) {
            const auto* widget = qobject_cast<QWidget*>(object);
            if (widget && widget->isWindow() && widget->windowTitle() == SignInTitle)
                shownMs = static_cast<double>(clock->nsecsElapsed()) / 1e6;
        }
        return false;
    }
};

struct RunTimes
{
    double toSignInMs = -1;
    double longestStillMs = -1;
};

RunTimes measureRun(const QString& test, const QString& directory)
{
    RecordingShellOpener shell;
    TProgram program;
    program.Shell = &shell;
    program.MakeWordApp = testsupport::makesRealOffice(directory + "/office");
    // As the program body has it: the office on a thread of its own.
    program.DocumentServer = std::make_unique<TDocumentServerWorker>(program.MakeWordApp);
    TProgramForms forms = CreateProgramForms(program);
    forms.IntroForm->show();
    // The office started behind the window, as before the learner comes.
    if (!testsupport::waitUntil([&] { return program.DocumentServer->Pending() == 0; }, "the office's start",
                                std::chrono::minutes(1)))
        throw std::runtime_error("the office did not start");
    QApplication::processEvents();

    QElapsedTimer clock;
    SignInShown shown;
    shown.clock = &clock;
    qApp->installEventFilter(&shown);
    // Ticks every millisecond in whatever loop runs; a gap between two is the window standing still.
    std::vector<double> ticks;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { ticks.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6); });
    const QString prepared = program.State.tempDir() + "next.htm";
    {
        testsupport::ModalAnswers answers(std::chrono::seconds(120));
        answers.expect(QString::fromUtf8("Контроль доступа"))
            .check([&](QWidget*) {
                QRadioButton* item = program.PassForm->RadioGroupPass->ItemButton(1);
                testsupport::mouseClick(item, QPoint(6, item->height() / 2));
                clock.start();
                ticker.start();
            })
            .click("OK");
        answers.expect(SignInTitle)
            .check([&](QWidget*) {
                // The learner's typing time, until the first page is built behind the box.
                QElapsedTimer waited;
                waited.start();
                while (!QFile::exists(prepared) && waited.elapsed() < 30000)
                    QApplication::processEvents(QEventLoop::AllEvents, 5);
                // The page built last holds the loop up to here: that stillness counts too.
                ticks.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
                ticker.stop();
            })
            .press(Qt::Key_Escape);
        forms.IntroForm->OpenTest(test);
        if (!answers.waitUntilAnswered())
            throw std::runtime_error("the sign-in box did not come");
    }
    qApp->removeEventFilter(&shown);
    RunTimes times;
    times.toSignInMs = shown.shownMs;
    for (size_t t = 1; t < ticks.size(); ++t)
        if (ticks[t] > shown.shownMs)
            times.longestStillMs =
                std::max(times.longestStillMs, ticks[t] - std::max(ticks[t - 1], shown.shownMs));
    forms.IntroForm->close();
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::initTestEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString directory = testsupport::temporaryDirectory();
    int result = 0;
    {
        TApplication application(argc, argv);
        try {
            benchsupport::printRow("From OK in the password dialog to the sign-in box, median of %d runs\n",
                                   Runs);
            benchsupport::printRow("%-10s %-10s %16s %26s\n", "questions", "pictures", "OK to box ms",
                                   "box longest still ms");
            const std::vector<int> sizes = benchsupport::questionsOfTest(0) > 0
                                               ? std::vector<int>{benchsupport::questionsOfTest(0)}
                                               : std::vector<int>{100, 1000};
            for (const bool pictures : {false, true}) {
                for (const int questions : sizes) {
                    const QString test = directory + QString("/test-%1-%2.doc").arg(questions).arg(pictures);
                    testsupport::makeWordDocument(test, testsupport::odfGeneratedTest(questions, pictures));
                    std::vector<double> toSignIn;
                    std::vector<double> still;
                    for (int run = 0; run < Runs; ++run) {
                        const RunTimes times = measureRun(test, directory);
                        if (times.toSignInMs < 0)
                            throw std::runtime_error("the sign-in box was not seen");
                        toSignIn.push_back(times.toSignInMs);
                        still.push_back(times.longestStillMs);
                    }
                    benchsupport::printRow("%-10d %-10s %16.0f %26.0f\n", questions,
                                           pictures ? "each" : "none", median(toSignIn), median(still));
                }
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "benchmark failed: %s\n", error.what());
            result = 1;
        }
    }
    testsupport::cleanupTestEnvironment();
    return result;
}
