// SPDX-License-Identifier: GPL-3.0-or-later
// Printed variants as the teacher's dialog makes them: 30 variants of a 40-question test with a picture in
// every question, built by the office on its own thread while the dialog shows the progress. Prints the
// time of each build, and the window thread's stalls meanwhile. TESTIROVANIE_BENCH_QUESTIONS (see
// TestSize.h) measures another size of test, TESTIROVANIE_BENCH_PAPERS another number of variants.

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "bench/StallMeter.h"
#include "bench/TableOutput.h"
#include "bench/TestSize.h"
#include "docserver/DocumentServerWorker.h"
#include "model/Loader.h"
#include "model/LoaderSettings.h"
#include "paper/PaperVariantsDialog.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Application.h"

namespace {

// The count comes from a call, so it is worked out before main starts: the environment variable
// has to be set by whoever launches the program.
const int Questions = benchsupport::questionsOfTest(40);
constexpr int Runs = 3;
// Only decides between "met" and "missed" in the table; a build slower than this leaves the exit
// code at 0.
constexpr double TargetSeconds = 30;

using Clock = std::chrono::steady_clock;

int variantsToPrint()
{
    // Qt gives 0 for a variable that is unset or not a number, so these cases, and a zero or
    // negative count, all fall back to 30.
    const int asked = qEnvironmentVariableIntValue("TESTIROVANIE_BENCH_PAPERS");
    return asked > 0 ? asked : 30;
}

// `work` on the office's thread, waited for.
void onTheOffice(TDocumentServerWorker& worker, QObject& context,
                 const std::function<void(TWordApplication&)>& work)
{
    // The callback sets `failed` before `done`, so once the wait sees `done`, the outcome is
    // already in place.
    bool done = false;
    std::exception_ptr failed;
    worker.Post(&context, work, [&](std::exception_ptr failure) {
        failed = failure;
        done = true;
    });
    // Two minutes at most; a timeout becomes an exception, which the catch in main turns into exit
    // code 1.
    if (!testsupport::waitUntil([&] { return done; }, "done", std::chrono::milliseconds(120000)))
        throw std::runtime_error("the office did not answer");
    // An exception thrown by the work comes back as a pointer and is thrown again here, in the
    // caller's thread; a null pointer means that the work succeeded.
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::initTestEnvironment();
    // Qt reads the platform when the application object is built, so this has to come before it. A
    // platform the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString directory = testsupport::temporaryDirectory();
    int result = 0;
    {
        // The enclosing block destroys the application, and before it everything declared in the
        // try, while the temporary directory still stands.
        TApplication application(argc, argv);
        try {
            const QString test = directory + "/paper.odt";
            testsupport::makeOpenDocument(test, testsupport::odfGeneratedTest(Questions, true));
            TDocumentServerWorker worker(testsupport::makesRealOffice(directory + "/office"));
            QObject context;
            TPaperRequest request;
            request.TestFile = test;
            request.Password = TLoaderSettings{}.NoPasswordValue;
            request.TestName = "bench";
            // The load fills the request in place, and waiting for it keeps this thread away from
            // the request meanwhile. The dialogs then all start from a test already loaded, so no
            // build time includes the load.
            onTheOffice(worker, context, [&](TWordApplication& office) {
                office.Connect();
                const TLoadOutcome loaded = LoadTestDocument(office, test, request.Password, request.Test,
                                                             request.AdditionalQuestions);
                if (loaded.Status != TLoadStatus::Loaded)
                    throw std::runtime_error("the test document did not load: " +
                                             ErrorLogText(loaded.ServerError).toStdString());
            });
            const int variants = variantsToPrint();
            benchsupport::printRow(
                "Printed variants: %d variants of a test of %d questions with a picture each\n", variants,
                Questions);
            benchsupport::printRow("%-10s %12s %10s\n", "build", "seconds", "target");
            benchsupport::StallMeter stalls;
            std::vector<double> seconds;
            // One measurement spans the whole loop, so stalls while a dialog is constructed and
            // shown count as well as those during a build.
            stalls.begin("the dialog while the office builds");
            for (int run = 1; run <= Runs; ++run) {
                // A folder for each run, out1 to out3, so that no build finds the files of the one
                // before.
                request.OutputFolder = directory + QStringLiteral("/out%1").arg(run);
                TPaperVariantsDialog dialog(worker, request);
                dialog.SpinBoxCount->setValue(variants);
                // The run's number is the seed, so a repeated benchmark uses the same seeds 1, 2
                // and 3.
                dialog.EditSeed->setText(QString::number(run));
                dialog.show();
                bool ended = false;
                // Connected before the click, so that a build that ends at once is not missed.
                QObject::connect(&dialog, &TPaperVariantsDialog::BuildEnded, [&] { ended = true; });
                const auto start = Clock::now();
                dialog.ButtonBuild->click();
                // Ten minutes, far above the target, so a slow build is still timed and reported
                // as missed.
                if (!testsupport::waitUntil([&] { return ended; }, "ended",
                                            std::chrono::milliseconds(600000)))
                    throw std::runtime_error("the build did not end");
                const double took = std::chrono::duration<double>(Clock::now() - start).count();
                // The signal says only that the build ended; success is read from the label, whose
                // text otherwise becomes the error message. Rewording the label in the dialog
                // means changing this check too.
                if (!dialog.LabelState->text().startsWith(QString::fromUtf8("Готово")))
                    throw std::runtime_error(dialog.LabelState->text().toStdString());
                seconds.push_back(took);
                benchsupport::printRow("%-10d %12.2f %10s\n", run, took,
                                       took <= TargetSeconds ? "met" : "missed");
            }
            stalls.end();
            benchsupport::printRow("median %.2f s (target: under %.0f s)\n\n",
                                   benchsupport::percentile(seconds, 0.5), TargetSeconds);
            stalls.print();
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "bench_paper: %s\n", failure.what());
            // Recorded and not returned, so that the cleanup below still runs.
            result = 1;
        }
    }
    testsupport::cleanupTestEnvironment();
    return result;
}
