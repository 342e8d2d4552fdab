// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's checker, `testirovanie-check --json`, on tests of 1000, 3000 and 10 000 questions with 5
// variants each, without pictures and with a picture in every question: the whole run, from its start to
// its exit, against the office's own HTML conversion of the same file from a fresh start, measured in the
// same run. Both start an office with a new profile, read the whole document and write it out.
//
// bench_checker [--plain | --pictures] [--checker PROGRAM] [QUESTIONS...] measures only those sizes (10 000
// with pictures takes minutes), with another build of the checker if asked.

#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/OfficeConversion.h"
#include "bench/TableOutput.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/TestEnvironment.h"

namespace {

constexpr double TargetRatio = 1.3;
constexpr int CheckerTimeoutMs = 30 * 60 * 1000;

struct TCheckerRun
{
    double Ms = -1;
    int Questions = -1;
};

// The checker run as a teacher runs it, with a home of its own so that its log stays out of the user's.
TCheckerRun runChecker(const QString& program, const QString& path)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    for (const char* variable : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        environment.remove(variable);
    QProcess checker;
    checker.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    checker.start(program, {"--no-password", "--json", "--", path});
    if (!checker.waitForFinished(CheckerTimeoutMs)) {
        checker.kill();
        checker.waitForFinished();
        return {};
    }
    TCheckerRun run;
    run.Ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (checker.exitStatus() != QProcess::NormalExit || checker.exitCode() != 0) {
        std::fprintf(stderr, "the checker ended with %d: %s\n", checker.exitCode(),
                     checker.readAllStandardError().constData());
        return {};
    }
    const QJsonDocument json = QJsonDocument::fromJson(checker.readAllStandardOutput());
    run.Questions = static_cast<int>(json.object().value("questions").toArray().size());
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::vector<int> sizes;
    std::vector<bool> pictureChoices{false, true};
    QString program = QStringLiteral(CHECKER_PATH);
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        bool number = false;
        const int questions = argument.toInt(&number);
        if (argument == "--checker" && index + 1 < arguments.size()) {
            program = arguments[++index];
        } else if (argument == "--plain") {
            pictureChoices = {false};
        } else if (argument == "--pictures") {
            pictureChoices = {true};
        } else if (number && questions > 0) {
            sizes.push_back(questions);
        } else {
            std::fprintf(stderr,
                         "usage: bench_checker [--plain | --pictures] [--checker PROGRAM] [QUESTIONS...]\n");
            return 1;
        }
    }
    if (sizes.empty())
        sizes = {1000, 3000, 10000};

    testsupport::initTestEnvironment();
    benchsupport::printRow("%-10s %-9s %12s %10s %7s\n", "questions", "pictures", "checker ms", "html ms",
                           "ratio");
    int status = 0;
    for (const bool pictures : pictureChoices) {
        for (const int questions : sizes) {
            const QString path =
                testsupport::temporaryDirectory() +
                QString("/test-%1-%2.doc").arg(questions).arg(pictures ? "pictures" : "plain");
            testsupport::makeWordDocument(path, testsupport::odfGeneratedTest(questions, pictures));
            const double floor =
                benchsupport::officeConversion(path, testsupport::temporaryDirectory(), "html", "html")
                    .EndedMs;
            const TCheckerRun checked = runChecker(program, path);
            if (checked.Questions != questions || floor < 0) {
                std::fprintf(stderr,
                             "the test of %d questions was not checked (%d listed) or not converted\n",
                             questions, checked.Questions);
                status = 1;
                continue;
            }
            benchsupport::printRow("%-10d %-9s %12.0f %10.0f %7.2f\n", questions, pictures ? "each" : "none",
                                   checked.Ms, floor, checked.Ms / floor);
            std::fflush(stdout);
            QFile::remove(path);
        }
    }
    benchsupport::printRow("target: the checker's --json at most %.1f times the office's own HTML conversion "
                           "at every size\n",
                           TargetRatio);
    testsupport::cleanupTestEnvironment();
    return status;
}
