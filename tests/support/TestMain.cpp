// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testsupport::initTestEnvironment();
    // The program's worker threads run event loops, which need the application object, as in the program.
    testsupport::coreApplication();
    const int result = RUN_ALL_TESTS();
    testsupport::cleanupTestEnvironment();
    return result;
}
