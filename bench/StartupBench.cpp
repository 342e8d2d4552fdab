// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start: from launch to the intro window on screen (offscreen), which must not wait for the
// office; the median and the worst of several launches, each with a home of its own.

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bench/TableOutput.h"

namespace {

// Odd, so that the median is a launch that took place: 7 / 2 = 3 picks the fourth of the sorted
// times.
constexpr int Launches = 7;
constexpr double TargetMs = 500.0;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString program = QStringLiteral(PROGRAM_PATH);
    std::vector<double> shownMs;
    for (int launch = 0; launch < Launches; ++launch) {
        // Made before the process, so destroyed after it: the folder outlives the program that
        // writes in it.
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Without these the XDG folders fall back to places under HOME, so no launch finds what
        // the user or an earlier launch left.
        for (const char* variable : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            environment.remove(variable);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        // The figure is the one the program prints; the clock here only bounds the wait. The " ms"
        // after the digits keeps a number cut off between two reads from matching.
        const QRegularExpression shown("The intro window is on screen (\\d+) ms");
        QString output;
        double milliseconds = -1;
        while (clock.elapsed() < 20000 && milliseconds < 0) {
            // Short waits, so that the 20-second limit is checked even while nothing is printed.
            process.waitForReadyRead(100);
            // Gathered over the reads, since the line may come in pieces; it is also what a failed
            // launch shows.
            output += QString::fromLocal8Bit(process.readAll());
            if (const QRegularExpressionMatch match = shown.match(output); match.hasMatch())
                milliseconds = match.captured(1).toDouble();
        }
        // Ended as a logout ends it: the office goes with it.
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(5000);
        // Still -1 when no line matched in time: one such launch ends the benchmark with no table.
        if (milliseconds < 0) {
            std::fprintf(stderr, "launch %d: the intro window was not reported on screen:\n%s\n", launch + 1,
                         qUtf8Printable(output));
            return 1;
        }
        shownMs.push_back(milliseconds);
    }
    std::sort(shownMs.begin(), shownMs.end());
    const double median = shownMs[shownMs.size() / 2];
    benchsupport::printRow("| measure | value | target |\n|---|---|---|\n");
    benchsupport::printRow("| launch to intro window on screen, median of %d | %.0f ms | <= %.0f ms: %s |\n",
                           Launches, median, TargetMs, median <= TargetMs ? "met" : "missed");
    benchsupport::printRow("| the same, worst | %.0f ms | - |\n", shownMs.back());
    return 0;
}
