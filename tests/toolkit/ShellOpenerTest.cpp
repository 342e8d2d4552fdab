// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>

#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingShellOpener.h"
#include "toolkit/ShellOpener.h"

namespace {

TEST(ShellOpener, AddressesStayFilesBecomeFileUrls)
{
    EXPECT_EQ(ShellTargetUrl("mailto:author@example.org").scheme(), "mailto");
    EXPECT_EQ(ShellTargetUrl("mailto:author@example.org").path(), "author@example.org");
    EXPECT_EQ(ShellTargetUrl("https://example.org/article?id=1").toString(),
              "https://example.org/article?id=1");

    const QUrl report = ShellTargetUrl("/home/learner/.cache/testirovanie/Отчет_Иванов И.И..htm");
    EXPECT_TRUE(report.isLocalFile());
    EXPECT_EQ(report.toLocalFile(), "/home/learner/.cache/testirovanie/Отчет_Иванов И.И..htm");

    const QUrl relative = ShellTargetUrl("help.htm");
    EXPECT_EQ(relative.toLocalFile(), QDir::current().absoluteFilePath("help.htm"));
    // A colon in a name does not make a scheme of one letter.
    EXPECT_TRUE(ShellTargetUrl("C:report.htm").isLocalFile());
}

TEST(ShellOpener, TheRecordingOneOnlyRecords)
{
    RecordingShellOpener opener;
    TShellOpener& shell = opener;
    shell.Open("mailto:author@example.org");
    shell.Open("/tmp/help.htm");
    EXPECT_EQ(opener.opened(), QStringList({"mailto:author@example.org", "/tmp/help.htm"}));
}

} // namespace
