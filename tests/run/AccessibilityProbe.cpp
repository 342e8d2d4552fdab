// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows on the X server of the display it is given, for AccessibilityUnderXTest, which
// reads them through the desktop's accessibility bus: the test window with a question on screen, the retry
// box, the qualitative window and the password dialog, each shown as the program shows it. It writes
// "ready" once they are all on screen and ends at the end of its standard input.

#include <cstdio>

#include <unistd.h>

#include <QSocketNotifier>

#include "app/PassFormUnit.h"
#include "app/Program.h"
#include "run/KachVoprosFormUnit.h"
#include "run/RetryFormUnit.h"
#include "run/TestFormUnit.h"
#include "tests/support/WindowlessRun.h"
#include "toolkit/Application.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    WindowlessRun windowless(RecordedTestDocument(3, 1));
    TTestForm testForm(*windowless.run);
    TRetryForm retryForm;
    TKachVoprosForm qualitativeForm(*windowless.run);
    TProgram program;
    TPassForm passForm(program);
    windowless.begin();
    testForm.setWindowTitle(QStringLiteral("physics"));
    testForm.setWindowState(Qt::WindowNoState);
    testForm.resize(640, 560);
    for (QWidget* window :
         std::initializer_list<QWidget*>{&testForm, &qualitativeForm, &retryForm, &passForm})
        window->show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            application.Terminate();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
