// SPDX-License-Identifier: GPL-3.0-or-later
// The loader on tests of 100, 1000 and 3000 questions with 5 variants each, and of 100 and 1000 with a
// picture in every question: the time from starting the
// document server to a loaded test, the load alone, and the memory of the program and of the office; and
// the office's own floor on the same file, measured the same way from a fresh start: the office started
// with a new profile, the file loaded and written as plain text.

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include <QStringList>

#include "bench/OfficeConversion.h"
#include "bench/TableOutput.h"
#include "bench/TimedLoad.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "model/Loader.h"
#include "model/LoaderSettings.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Resident memory of a process in MiB, from /proc.
double residentMiB(int pid)
{
    std::ifstream status("/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return static_cast<double>(std::stoll(line.substr(6))) / 1024.0;
    }
    return 0.0;
}

const char* readingName(TTextReading reading)
{
    switch (reading) {
    case TTextReading::PlainText:
        return "plain text";
    case TTextReading::FlatOdf:
        return "flat ODF";
    case TTextReading::PortionByPortion:
        return "portions";
    }
    return "?";
}

} // namespace

int main()
{
    testsupport::initTestEnvironment();
    benchsupport::printRow("%-10s %-9s %8s %14s %10s %9s %7s %11s %12s %12s\n", "questions", "pictures",
                           "words", "start+load ms", "load ms", "floor ms", "ratio", "read as", "program MiB",
                           "office MiB");
    const struct
    {
        int questions;
        bool pictures;
    } tests[] = {{100, false}, {1000, false}, {3000, false}, {100, true}, {1000, true}};
    for (const auto [questions, pictures] : tests) {
        const QString path =
            testsupport::temporaryDirectory() + QString("/test-%1-%2.doc").arg(questions).arg(pictures);
        testsupport::makeWordDocument(path, testsupport::odfGeneratedTest(questions, pictures));

        TLibreOfficeSettings settings;
        settings.profileParent = testsupport::temporaryDirectory();
        TLibreOfficeWordApplication wordApp(settings);
        const double programBefore = residentMiB(0);
        const benchsupport::TTimedLoad timed = benchsupport::loadTimed(wordApp, path);
        const double load = timed.LoadMs;
        const double total = timed.StartAndLoadMs;
        if (timed.Outcome.Status != TLoadStatus::Loaded ||
            static_cast<int>(timed.Test.Questions.size()) != questions) {
            std::fprintf(stderr, "the test of %d questions did not load\n", questions);
            return 1;
        }
        const double office = residentMiB(wordApp.OfficeProcessId());
        wordApp.DocumentsOpenOld(path, TLoaderSettings{}.NoPasswordValue);
        const int32_t words = wordApp.WordsCount();
        const TTextReading reading = wordApp.ActiveDocumentTextReading();
        wordApp.ActiveDocumentClose(false);
        wordApp.Disconnect();
        // The office's own quitting after that is not counted, as the program's start+load leaves its
        // office running.
        const double floor = benchsupport::officeConversion(path, testsupport::temporaryDirectory(),
                                                            "txt:Text (encoded):UTF8", "txt")
                                 .WrittenMs;
        benchsupport::printRow("%-10d %-9s %8d %14.0f %10.0f %9.0f %7.2f %11s %12.1f %12.1f\n", questions,
                               pictures ? "each" : "none", words, total, load, floor, total / floor,
                               readingName(reading), residentMiB(0) - programBefore, office);
    }
    benchsupport::printRow(
        "target: 1000 questions at most 1.5 times the office's floor without pictures and 1.3 times with a "
        "picture in each, start+load\n");
    testsupport::cleanupTestEnvironment();
    return 0;
}
