// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "tests/support/WaitUntil.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/PageWindow.h"
#include "toolkit/ShellOpener.h"

namespace {

// Checks how a target is turned into a URL, and who shows it: the desktop's opener or, if that
// fails for a local page, the program's own page window. TDesktopShellOpener is given the name of
// the opener to run, so the tests put in ones that fail, are absent or succeed. Its outcome
// arrives later, through events, so those tests wait before they look at the page window.
TEST(ShellOpener, AddressesStayFilesBecomeFileUrls)
{
    EXPECT_EQ(ShellTargetUrl("mailto:author@example.org").scheme(), "mailto");
    EXPECT_EQ(ShellTargetUrl("mailto:author@example.org").path(), "author@example.org");
    EXPECT_EQ(ShellTargetUrl("https://example.org/article?id=1").toString(),
              "https://example.org/article?id=1");

    const QUrl report = ShellTargetUrl("/home/learner/.cache/testirovanie/Отчет_Иванов И.И..htm");
    EXPECT_TRUE(report.isLocalFile());
    EXPECT_EQ(report.toLocalFile(), "/home/learner/.cache/testirovanie/Отчет_Иванов И.И..htm");

    // A relative name is taken from the current folder of the process.
    const QUrl relative = ShellTargetUrl("help.htm");
    EXPECT_EQ(relative.toLocalFile(), QDir::current().absoluteFilePath("help.htm"));
    // A colon in a name does not make a scheme of one letter.
    EXPECT_TRUE(ShellTargetUrl("C:report.htm").isLocalFile());
}

TEST(ShellOpener, TheRecordingOneOnlyRecords)
{
    RecordingShellOpener opener;
    // The calls go through the base type, as a caller that knows only TShellOpener would make
    // them.
    TShellOpener& shell = opener;
    shell.Open("mailto:author@example.org");
    shell.Open("/tmp/help.htm");
    EXPECT_EQ(opener.opened(), QStringList({"mailto:author@example.org", "/tmp/help.htm"}));
}

// A page the program writes, and a desktop that has no program for it: xdg-open with no handler for
// text/html anywhere it looks (no mimeapps entry, no applications, no browser named by $BROWSER), or no
// opener at all. The page opens in the program's own page view.
TEST(ShellOpener, WhereTheDesktopHasNoProgramForAPageTheProgramShowsItItself)
{
    const QString folder = testsupport::temporaryDirectory() + "/no-browser";
    for (const char* sub : {"data", "data-home", "config", "config-dirs"})
        QDir().mkpath(folder + "/" + sub);
    const QString page = folder + QString::fromUtf8("/Отчет_Иванов.htm");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QString::fromUtf8("<html><head><meta charset=\"utf-8\"><title>Отчет о тестировании</title></head>"
                          "<body><p>Количество баллов: 4,55</p></body></html>")
            .toUtf8());
    // The page must be on disk before Open, since it is read from there by its path.
    file.close();
    // These objects need names: a temporary would end with its own statement, while the opener's
    // process takes its environment only when Open starts it below.
    const testsupport::ScopedEnvironment dataDirs("XDG_DATA_DIRS", folder + "/data");
    const testsupport::ScopedEnvironment dataHome("XDG_DATA_HOME", folder + "/data-home");
    const testsupport::ScopedEnvironment configHome("XDG_CONFIG_HOME", folder + "/config");
    const testsupport::ScopedEnvironment configDirs("XDG_CONFIG_DIRS", folder + "/config-dirs");
    // xdg-open chooses a desktop's own opener by this variable and others like it, so the session
    // in which the tests run must not show through.
    const testsupport::ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", "");
    const testsupport::ScopedEnvironment session("DESKTOP_SESSION", "");
    // Never a real browser, whatever the computer running the tests has.
    const testsupport::ScopedEnvironment browser("BROWSER", folder + "/no-such-browser");

    // The two turns fail differently: the first opener can start but finds nothing to show the
    // page with, the second cannot be started at all.
    for (const QString& opener : {QStringLiteral("xdg-open"), folder + "/no-such-opener"}) {
        SCOPED_TRACE(opener.toStdString());
        TDesktopShellOpener shell(opener);
        bool shownItself = false;
        // The flag is set only if the signal names this very page, so a signal for another target
        // would end in a timeout.
        QObject::connect(&shell, &TDesktopShellOpener::ShownItself, &shell,
                         [&](const QString& target) { shownItself = target == page; });
        shell.Open(page);
        // The bound is 20 seconds, as xdg-open is a script that may try many programs before it
        // gives up.
        ASSERT_TRUE(testsupport::waitUntil([&] { return shownItself; }, "until shownItself",
                                           std::chrono::milliseconds(20000)));
        ASSERT_NE(shell.PageWindow(), nullptr);
        EXPECT_TRUE(shell.PageWindow()->isVisible());
        EXPECT_EQ(shell.PageWindow()->windowTitle(), QString::fromUtf8("Отчет о тестировании"));
        EXPECT_TRUE(shell.PageWindow()->WebBrowser->toPlainText().contains(
            QString::fromUtf8("Количество баллов: 4,55")));
        EXPECT_EQ(shell.PageWindow()->WebBrowser->LocationPath(), page);
        // Closing only hides the window; the pointer is still used on the next line.
        testsupport::mouseClick(shell.PageWindow()->BitBtnClose);
        EXPECT_FALSE(shell.PageWindow()->isVisible());
    }
}

TEST(ShellOpener, WhereTheDesktopOpensThePageTheProgramShowsNothingItself)
{
    // The command true ignores its arguments and exits with 0, which stands for a desktop that
    // opened the page. The page itself need not exist.
    TDesktopShellOpener shell(QStringLiteral("true"));
    bool shownItself = false;
    QObject::connect(&shell, &TDesktopShellOpener::ShownItself, &shell, [&] { shownItself = true; });
    shell.Open(testsupport::temporaryDirectory() + "/help.htm");
    // The running opener is a QProcess child of shell, gone once its result has been handled.
    // Checked earlier, a missing signal would prove nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return shell.findChildren<QProcess*>().isEmpty(); },
                                       "until shell.findChildren<QProcess*>().isEmpty()"));
    EXPECT_FALSE(shownItself);
    // The page window is not created until it is needed, so the pointer is still null.
    EXPECT_EQ(shell.PageWindow(), nullptr);
}

TEST(ShellOpener, OnlyALocalPageIsForTheProgramsOwnView)
{
    EXPECT_TRUE(ShownInOwnPageView("/tmp/Итоги.htm"));
    // The ending is compared without regard to case; the web address below ends in .htm too, but
    // is not local.
    EXPECT_TRUE(ShownInOwnPageView("/tmp/help.HTML"));
    EXPECT_FALSE(ShownInOwnPageView("/tmp/test.odt"));
    EXPECT_FALSE(ShownInOwnPageView("https://school.example/method.htm"));
    EXPECT_FALSE(ShownInOwnPageView("mailto:author@school.example"));
}

} // namespace
