// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the program on screens of four sizes, at three scale factors and in the system font at
// three sizes, in the light and the dark palette: nothing cut, nothing off its window, no window off its
// screen, and every text and radio circle readable. Each case is a probe process of its own, since the
// scale factor and the screen are fixed when the application starts.

#include <tuple>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSize>
#include <QStringList>

#include "tests/support/TestEnvironment.h"

namespace {

struct ProbeReport
{
    bool finished = false;
    QMap<QString, QSize> windows;
    QStringList faults;
    QString errors;
};

ProbeReport runProbe(QSize screen, const QString& scale, int points, const QString& palette)
{
    const QString config =
        QDir(testsupport::temporaryDirectory())
            .filePath(QStringLiteral("screen-%1x%2.json").arg(screen.width()).arg(screen.height()));
    QFile file(config);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(
        QStringLiteral("{\"screens\": [{\"name\": \"probe\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": "
                       "%2, \"logicalDpi\": 96, \"dpr\": 1}]}")
            .arg(screen.width())
            .arg(screen.height())
            .toUtf8());
    file.close();

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    environment.remove(QStringLiteral("QT_FONT_DPI"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(WINDOW_LAYOUT_PROBE), {QString::number(points), palette});
    ProbeReport report;
    if (!probe.waitForFinished(60000)) {
        probe.kill();
        probe.waitForFinished();
        return report;
    }
    report.errors = QString::fromUtf8(probe.readAllStandardError());
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QLatin1String("fault ")))
            report.faults << line.mid(6);
        else if (line.startsWith(QLatin1String("window "))) {
            const QStringList parts = line.split(u' ');
            const QStringList size = parts.value(2).split(u'x');
            report.windows[parts.value(1)] = QSize(size.value(0).toInt(), size.value(1).toInt());
        } else if (line == QLatin1String("done"))
            report.finished = probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }
    return report;
}

const QStringList EveryWindow = {"IntroForm", "TestForm",  "KachVoprosForm", "RoomForm",
                                 "PassForm",  "RetryForm", "InputQuery",     "MessageBox"};

using Setting = std::tuple<QSize, const char*, int, const char*>;

class WindowLayout : public testing::TestWithParam<Setting>
{
};

TEST_P(WindowLayout, EveryWindowShowsItsTextsWholeOnTheScreen)
{
    const auto& [screen, scale, points, palette] = GetParam();
    const ProbeReport report = runProbe(screen, scale, points, palette);
    ASSERT_TRUE(report.finished) << report.errors.toStdString();
    QStringList expected = EveryWindow;
    expected.sort();
    EXPECT_EQ(QStringList(report.windows.keys()), expected);
    EXPECT_EQ(report.faults, QStringList());
}

std::string settingName(const testing::TestParamInfo<Setting>& info)
{
    const auto& [screen, scale, points, palette] = info.param;
    return QStringLiteral("%1x%2_scale%3_%4pt_%5")
        .arg(screen.width())
        .arg(screen.height())
        .arg(QString::fromLatin1(scale).replace(u'.', u'_'))
        .arg(points)
        .arg(QString::fromLatin1(palette))
        .toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowLayout,
                         testing::Combine(testing::Values(QSize(1024, 768), QSize(1366, 768),
                                                          QSize(1920, 1080), QSize(2560, 1600)),
                                          testing::Values("1", "1.5", "2"), testing::Values(8, 11, 16),
                                          testing::Values("light", "dark")),
                         settingName);

// The windows take the room their font needs: in a larger font on a screen with room for it, every window
// but the maximized ones is larger than in the smallest font, in which the intro window is as drawn.
TEST(WindowLayoutFont, WindowsGrowWithTheSystemFont)
{
    const ProbeReport small = runProbe(QSize(2560, 1600), "1", 8, "light");
    const ProbeReport large = runProbe(QSize(2560, 1600), "1", 16, "light");
    ASSERT_TRUE(small.finished && large.finished);
    EXPECT_EQ(small.windows.value("IntroForm"), QSize(441, 221)) << "as drawn";
    for (const char* name : {"IntroForm", "KachVoprosForm", "PassForm", "RetryForm", "InputQuery"}) {
        SCOPED_TRACE(name);
        const QSize before = small.windows.value(name);
        const QSize after = large.windows.value(name);
        EXPECT_GT(after.width(), before.width());
        EXPECT_GT(after.height(), before.height());
    }
}

} // namespace
