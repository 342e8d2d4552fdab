// SPDX-License-Identifier: GPL-3.0-or-later
// The test window of a run under way, on the X server of the display it is given, for
// FocusLossUnderXTest: it answers the lines that test writes to its standard input. With "--other" it is
// another program's window instead.

#include <cstdio>
#include <string>

#include <unistd.h>

#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>

#include "report/ReportText.h"
#include "run/TestFormUnit.h"
#include "tests/support/WindowlessRun.h"
#include "toolkit/Application.h"

// Shows either a plain window with a title of its own or the test window of a run, and for the
// latter answers one-line commands from standard input with one line each on standard output.
// Input is gathered in a buffer by a socket notifier, cut into lines and handled inside the event
// loop, so windows keep working between commands. End of input ends the program.
int main(int argc, char** argv)
{
    const bool other = argc > 1 && std::string(argv[1]) == "--other";
    TApplication application(argc, argv);
    if (other) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("other-window"));
        window.resize(320, 200);
        window.show();
        return application.exec();
    }

    WindowlessRun windowless(RecordedTestDocument(3, 0));
    // The run reads the real time, the same clock the status reply passes to Seconds, so time away
    // is measured against one clock.
    windowless.clock = [] { return QDateTime::currentDateTime(); };
    TTestForm form(*windowless.run);
    windowless.begin();
    form.setWindowTitle(QStringLiteral("probe-test-window"));
    form.setWindowState(Qt::WindowNoState);
    form.resize(640, 560);
    form.show();
    // Turns null by itself once the box has been deleted, which happens on closing.
    QPointer<QMessageBox> box;

    const auto answer = [](const QString& line) {
        std::printf("%s\n", qUtf8Printable(line));
        // Standard output to a pipe is buffered, so without the flush the reader would wait for
        // its answer.
        std::fflush(stdout);
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            application.Terminate();
            return;
        }
        // A read may bring part of a line or several: "status\nbo" answers one command and keeps
        // "bo" until "x\n" arrives.
        pending.append(buffer, static_cast<size_t>(count));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            const TFocusLossTally& tally = windowless.run->FocusLosses();
            if (command == "status") {
                answer(QStringLiteral("losses=%1 away=%2 seconds=%3")
                           .arg(tally.Count())
                           .arg(tally.Away() ? 1 : 0)
                           .arg(tally.Seconds(QDateTime::currentDateTime())));
            } else if (command == "box") {
                box = new QMessageBox(QMessageBox::Information, QStringLiteral("own-box"),
                                      QStringLiteral("A box of the program's own"), QMessageBox::Ok, &form);
                box->setAttribute(Qt::WA_DeleteOnClose);
                // Shown without a nested loop, so the next command can still be read while the box
                // is up.
                box->show();
                box->activateWindow();
                answer(QStringLiteral("shown"));
            } else if (command == "closebox") {
                // Null if no box was opened or it is already gone; the reply is sent all the same.
                if (box)
                    box->close();
                form.activateWindow();
                answer(QStringLiteral("closed"));
            } else if (command == "line") {
                // Goes through the run value, not the tally, so the text is made from the numbers
                // a record would carry.
                const TRun run = windowless.run->RunAsItStands(TRunEnd::BrokenOff);
                answer(FocusLossText(run.FocusLosses, run.FocusLostSeconds));
            } else if (command == "quit") {
                answer(QStringLiteral("bye"));
                application.Terminate();
            }
        }
    });
    answer(QStringLiteral("ready"));
    return application.exec();
}
