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

} // namespace
