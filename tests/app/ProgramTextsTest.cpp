// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/ProgramTexts.h"

namespace {

// A teacher who opens the help page learns of the time limit, the checker and where the sample lies.
TEST(HelpPage, CoversTheTimeLimitTheCheckerAndTheSamplesFolder)
{
    const QString page =
        HelpPageLines("/reports", QString::fromUtf8("/usr/share/testirovanie/examples")).join('\n');
    for (const char* piece :
         {"TimeLimit 20", "testirovanie-check ФАЙЛ", "testirovanie-check --pages ПАПКА ФАЙЛ",
          "man testirovanie-check", "лежит в папке /usr/share/testirovanie/examples",
          "записываются в папку\n/reports"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(piece))) << piece;
}

// The help page says where the program's log is, so that whoever looks into a failure finds it; a program
// that knows no log leaves the paragraph out.
TEST(HelpPage, NamesTheProgramsLog)
{
    const QString withLog =
        HelpPageLines("/reports", {}, QString::fromUtf8("/home/у/.local/state/testirovanie/testirovanie.log"))
            .join('\n');
    EXPECT_TRUE(withLog.contains(
        QString::fromUtf8("записываются в журнал /home/у/.local/state/testirovanie/testirovanie.log.")));
    EXPECT_FALSE(HelpPageLines("/reports").join('\n').contains(QString::fromUtf8("журнал")));
}

} // namespace
