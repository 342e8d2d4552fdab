// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/ErrorTexts.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/Application.h"

// Window tests: the program's application object on the offscreen platform, so no window reaches a
// screen, in a process directory of its own, telling failures in the program's words.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testsupport::initTestEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        TApplication application(argc, argv);
        application.SetFailureText(FailureText);
        testsupport::ModalWatchdog watchdog;
        result = RUN_ALL_TESTS();
    }
    testsupport::cleanupTestEnvironment();
    return result;
}
