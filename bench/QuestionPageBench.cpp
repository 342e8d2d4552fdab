// SPDX-License-Identifier: GPL-3.0-or-later
// The question page as the test window builds it, from the click on "Далее" to the page on screen, on a
// test of 200 questions with a picture in every one, against its floor on the same document: open, new
// document, save, two closes, no copies. TESTIROVANIE_BENCH_QUESTIONS (see TestSize.h) measures another size.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QStringList>

#include "bench/TableOutput.h"
#include "bench/TestSize.h"
#include "app/Program.h"
#include "model/Loader.h"
#include "run/TestRun.h"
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

const int Questions = benchsupport::questionsOfTest(200);
constexpr int Variants = 5;
// The first 3 of the 63 rounds run in full, but their page, floor and opening times are left out
// of the results.
constexpr int WarmUpRuns = 3;
constexpr int Runs = 60;

using Clock = std::chrono::steady_clock;

// Interpolates between the two nearest ranks. With 60 values, a share of 0.95 gives rank 0.95 * 59
// = 56.05: the value at index 56 plus 0.05 of the step to index 57. A share of 0.5 gives 29.5,
// halfway between the two middle values. The vector is taken by value, so sorting leaves the
// caller's order alone. It must not be empty, because size() - 1 would wrap around, and the share
// must lie between 0 and 1.
double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const double rank = share * static_cast<double>(values.size() - 1);
    const auto below = static_cast<size_t>(std::floor(rank));
    // At a share of 1 the lower index is already the last one; the cap keeps the upper index
    // inside the vector.
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (rank - static_cast<double>(below)) * (values[above] - values[below]);
}

// Runs the action once, in the calling thread, on a clock that changes of the system time do not
// move. An exception from the action passes through, and no time is returned.
double millisecondsOf(const std::function<void()>& action)
{
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Marks up the test as paragraphs: "!!" before a question, "**" before each variant, between
// TestBegin and TestEnd. Each question mixes plain text, a small inline picture and bold text. At
// the default size this is 1 + 200 * (2 + 5 * 2) + 1 = 2402 paragraphs.
QString testBody()
{
    using namespace testsupport;
    QString body = odfParagraph("TestBegin");
    for (int q = 1; q <= Questions; ++q) {
        body += odfParagraph("!!") +
                odfParagraph(odfText(QString::fromUtf8("Вопрос %1: что показано на рисунке ").arg(q)) +
                             odfInlinePicture(48, 32) + odfText(QString::fromUtf8(" и почему ")) +
                             odfBold(QString::fromUtf8("именно так")) + odfText("?"));
        for (int v = 1; v <= Variants; ++v)
            body += odfParagraph("**") +
                    odfParagraph(odfText(QString::fromUtf8("Вариант %1 ответа на вопрос %2").arg(v).arg(q)));
    }
    return body + odfParagraph("TestEnd");
}

// Gives the condition one minute. The same text is handed to the wait and thrown on a timeout, so
// the message on stderr tells which step hung.
void waitFor(const std::function<bool()>& done, const char* failure)
{
    if (!testsupport::waitUntil(done, failure, std::chrono::minutes(1)))
        throw std::runtime_error(failure);
}

// `work` on the office's thread, waited for: the benchmark's own calls to the office.
void onTheOffice(TProgram& program, const std::function<void(TWordApplication&)>& work)
{
    // Both are written by the callback through references, `failed` first, so that the wait cannot
    // end before the failure is stored.
    bool done = false;
    std::exception_ptr failed;
    QObject context;
    program.DocumentServer->Post(&context, work, [&](std::exception_ptr failure) {
        failed = failure;
        done = true;
    });
    // Returning only after the work is done lets it write to the caller's locals by reference, as
    // the load and the floor timings do.
    waitFor([&] { return done; }, "the office did not answer");
    if (failed)
        std::rethrow_exception(failed);
}

// The scored pick that enables the next button: the right variant, as a learner would find it.
void pickRight(TTestForm& form, const TRunState& state)
{
    // VariantOrder holds, for each button, the number of the variant shown there, and number 0 is
    // the right one. With the order 3, 0, 4, 1, 2 the zero is found at position 1, so the second
    // button is clicked. The order must contain a 0.
    const auto right = std::find(state.VariantOrder.begin(), state.VariantOrder.end(), 0);
    testsupport::mouseClick(
        form.RadioGroupVariants->ItemButton(static_cast<int>(right - state.VariantOrder.begin())));
    // Checked with no wait, so the scoring has to be finished by the time mouseClick returns.
    if (!form.BitBtnNext->isEnabled())
        throw std::runtime_error("the pick was not scored");
}

// The proportional set size of this process, in megabytes: its private pages and its share of those it
// shares, as a room of programs on one machine counts them; -1 where the kernel does not tell.
double ownPssMegabytes()
{
    // The kernel's summary over all mappings gives the figure in kB, as "Pss: 204800 kB", which
    // becomes 200.0 here. The colon in the prefix keeps out lines such as "Pss_Anon:".
    QFile rollup("/proc/self/smaps_rollup");
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::initTestEnvironment();
    // Has to come before the application is built, as Qt picks its platform there; a platform set
    // by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString directory = testsupport::temporaryDirectory();
    int result = 0;
    {
        // The block ends the life of the application, the program and its office before the
        // temporary directory is cleaned up.
        TApplication application(argc, argv);
        try {
            const QString test = directory + "/test200.doc";
            // The document gets a password, so each opening below, by the loader and by the floor,
            // has to pass the same one.
            testsupport::makeWordDocument(test, testBody(), "secret");

            // Declared before the program, which keeps a pointer to it, so that it is destroyed
            // after the program.
            RecordingShellOpener shell;
            TProgram program;
            program.Shell = &shell;
            program.MakeWordApp = testsupport::makesRealOffice(directory + "/office");
            // As the program body has it: the office on a thread of its own, asked through it here too, and
            // the journal written on a thread of its own.
            program.DocumentServer = std::make_unique<TDocumentServerWorker>(program.MakeWordApp);
            program.JournalWriter = std::make_shared<TWriterThread>("The run's journal and report");
            TProgramForms forms = CreateProgramForms(program);
            // A reference into the program, so the load below fills the very test that the window
            // runs.
            TRunState& state = program.State;
            state.TestFileName = test;
            state.DocumentPassword = "secret";
            TLoadOutcome loaded;
            onTheOffice(program, [&](TWordApplication& wordApp) {
                loaded = LoadTestDocument(wordApp, test, "secret", state.Test, state.AdditionalQuestions);
            });
            // The number of questions is checked as well, so that a test read only in part is not
            // measured as a full one.
            if (loaded.Status != TLoadStatus::Loaded ||
                static_cast<int>(state.Test.Questions.size()) != Questions)
                throw std::runtime_error("the test document did not load");
            // Counts the pages built ahead. The loop looks only at whether the count has grown, so
            // pages prepared while the run starts do no harm.
            int prepared = 0;
            QObject::connect(program.Run, &TTestRun::PagePrepared, [&] { ++prepared; });

            TTestForm& form = *program.TestForm;
            {
                // The answers are queued before BeginTest, because the dialogs come up inside it
                // and the window must be visible as soon as it returns. Both dialogs have the same
                // title, so the order of the two lines matters. The scope ends the answering
                // before any page is timed.
                testsupport::ModalAnswers answers(std::chrono::seconds(60));
                answers.expect(QString::fromUtf8("Авторизация слушателя")).type("Bench").click("OK");
                answers.expect(QString::fromUtf8("Авторизация слушателя")).type("1").click("OK");
                form.BeginTest();
                if (!form.isVisible())
                    throw std::runtime_error("the test run did not start");
            }
            // Enabled variants are the sign that a page is in place; the loop below relies on the
            // same sign.
            waitFor([&] { return form.RadioGroupVariants->isEnabled(); }, "the first page did not come");

            std::vector<double> pages;
            std::vector<double> floors;
            std::vector<double> openings;
            std::vector<double> preparations;
            // Each round moves on by one page and needs the next one built ahead, so 63 rounds
            // need a test of at least 64 questions.
            for (int run = 0; run < WarmUpRuns + Runs; ++run) {
                // Interleaved, so that whatever else the machine does weighs on both alike.
                double floor = 0;
                double opening = 0;
                onTheOffice(program, [&](TWordApplication& wordApp) {
                    // Timed inside the posted work, so the way to the office's thread and back is
                    // not in the floor. Adding a document leaves two open, hence the two closes.
                    floor = millisecondsOf([&] {
                        wordApp.DocumentsOpenOld(test, "secret");
                        wordApp.DocumentsAddOld();
                        wordApp.ActiveDocumentSaveAs(directory + "/floor.htm", wdFormatHTML);
                        wordApp.ActiveDocumentClose(false);
                        wordApp.ActiveDocumentClose(false);
                    });
                    // A second, separate opening of the same document, not a part cut out of the
                    // floor's time.
                    opening = millisecondsOf([&] {
                        wordApp.DocumentsOpenOld(test, "secret");
                        wordApp.ActiveDocumentClose(false);
                    });
                });
                // Taken before the pick, since the page may be ready before the wait begins; a
                // later reading could already include it, and the wait would then look for one
                // page too many.
                const int preparedBefore = prepared;
                // The learner's reading time, in which the office builds the next page ahead.
                preparations.push_back(millisecondsOf([&] {
                    // Waiting here until the page is ready means that the click timed next
                    // measures showing a prepared page, not building it.
                    pickRight(form, state);
                    waitFor([&] { return prepared > preparedBefore; }, "no page was built ahead");
                }));
                const int32_t before = state.CurrentQuestion;
                const double page = millisecondsOf([&] {
                    testsupport::mouseClick(form.BitBtnNext);
                    waitFor(
                        [&] {
                            // Both parts are needed: the variants of the old page are still
                            // enabled after the pick, so without the change of question the wait
                            // could end at once.
                            return state.CurrentQuestion != before && form.RadioGroupVariants->isEnabled();
                        },
                        "the click showed no page");
                    // Painted, too.
                    QApplication::processEvents();
                });
                // Asked again because the events processed above may have run handlers that
                // changed the state after the wait ended.
                if (state.CurrentQuestion == before || !form.RadioGroupVariants->isEnabled())
                    throw std::runtime_error("the click built no page");
                if (run >= WarmUpRuns) {
                    floors.push_back(floor);
                    pages.push_back(page);
                    openings.push_back(opening);
                }
            }
            // The journal is written after every pick, in the learner's time between two clicks.
            // The window thread only hands the record over; its writer writes and flushes it.
            std::vector<double> journals;
            std::vector<double> journalsOnDisk;
            for (int run = 0; run < Runs; ++run)
                journalsOnDisk.push_back(millisecondsOf([&] {
                    // The inner clock stops when WriteJournal returns, the outer one when the
                    // record is written, so the second figure contains the first. Waiting in every
                    // round also keeps records from piling up and slowing the later ones.
                    journals.push_back(millisecondsOf([&] { program.Run->WriteJournal(); }));
                    program.Journal.WaitUntilWritten();
                }));
            program.Journal.Remove();
            // Read while the window is still shown and the program's objects are alive, so that
            // their memory is in the figure.
            const double pss = ownPssMegabytes();
            form.TimerTime->SetEnabled(false);
            form.hide();

            const double pageMedian = percentile(pages, 0.5);
            const double floorMedian = percentile(floors, 0.5);
            benchsupport::printRow(
                "Question page of the test window, test of %d questions x %d variants, a picture in "
                "each question\n",
                Questions, Variants);
            benchsupport::printRow("%-40s %10s %10s %6s\n", "measure", "median ms", "p95 ms", "runs");
            benchsupport::printRow("%-40s %10.1f %10.1f %6zu\n", "click on the next button to page shown",
                                   pageMedian, percentile(pages, 0.95), pages.size());
            benchsupport::printRow("%-40s %10.1f %10.1f %6zu\n", "floor (open, add, save, two closes)",
                                   floorMedian, percentile(floors, 0.95), floors.size());
            benchsupport::printRow("%-40s %10.1f %10.1f %6zu\n", "  of it: opening the document (+ close)",
                                   percentile(openings, 0.5), percentile(openings, 0.95), openings.size());
            benchsupport::printRow("%-40s %10.1f %10.1f %6zu\n", "  pick to next page built ahead",
                                   percentile(preparations, 0.5), percentile(preparations, 0.95),
                                   preparations.size());
            benchsupport::printRow("%-40s %10.1f %10.1f %6zu\n", "writing the run's journal (window)",
                                   percentile(journals, 0.5), percentile(journals, 0.95), journals.size());
            benchsupport::printRow("%-40s %10.1f %10.1f %6zu\n", "  until it is on disk, flushed",
                                   percentile(journalsOnDisk, 0.5), percentile(journalsOnDisk, 0.95),
                                   journalsOnDisk.size());
            // Below 1, the page appears faster than the office's bare steps: 10 ms against a floor
            // of 200 ms gives 0.05. The time spent building ahead is not in it; it has its own
            // row.
            benchsupport::printRow("%-40s %10.2f\n", "ratio page / floor (medians)",
                                   pageMedian / floorMedian);
            benchsupport::printRow("%-40s %10.1f\n", "the program's memory, its view in, PSS MB", pss);
            // The targets are only reported: a missed one leaves the exit code at 0. The journal
            // is judged by the window thread's share, not by the time until it is on disk, and a
            // memory figure of -1 counts as missed.
            benchsupport::printRow(
                "targets: page median <= 16 ms (%s), page p95 <= 33 ms (%s), journal p95 <= 5 ms (%s), "
                "memory <= 250 MB PSS (%s)\n",
                pageMedian <= 16 ? "met" : "missed", percentile(pages, 0.95) <= 33 ? "met" : "missed",
                percentile(journals, 0.95) <= 5 ? "met" : "missed",
                pss >= 0 && pss <= 250 ? "met" : "missed");
        } catch (const std::exception& error) {
            std::fprintf(stderr, "benchmark failed: %s\n", error.what());
            // Any failure above ends up here, and the result is kept for the end so that the
            // cleanup still runs.
            result = 1;
        }
    }
    testsupport::cleanupTestEnvironment();
    return result;
}
