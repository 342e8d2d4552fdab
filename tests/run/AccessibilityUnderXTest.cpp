// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader reads of the program's windows: their tree on the accessibility bus (AT-SPI), read
// with pyatspi as a screen reader reads it, under an X server, a session bus and an accessibility bus of
// the test's own. Skips, saying so, where Xvfb, D-Bus, at-spi2-core or python3-pyatspi are missing.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "tests/support/QtPrinters.h"
#include "tests/support/XSession.h"

namespace {

const QString BusLauncher = "/usr/libexec/at-spi-bus-launcher";
// The system's own Python, which has Debian's pyatspi.
const QString Python = "/usr/bin/python3";

struct AccessibilityUnderX : testing::Test
{
    XSession session;

    void SetUp() override
    {
        for (const char* program : {"Xvfb", "dbus-daemon"})
            if (QStandardPaths::findExecutable(program).isEmpty())
                GTEST_SKIP() << program << " is missing (scripts/install-deps.sh installs it)";
        if (!QFileInfo(BusLauncher).isExecutable())
            GTEST_SKIP() << "at-spi2-core is missing (scripts/install-deps.sh installs it)";
        if (QProcess::execute(Python, {"-c", "import pyatspi"}) != 0)
            GTEST_SKIP() << "python3-pyatspi is missing (scripts/install-deps.sh installs it)";
        QString failure;
        ASSERT_TRUE(session.startX(&failure)) << failure.toStdString();
        // A session bus of the test's own, which the accessibility bus is found through.
        QProcess* bus = session.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(waitForLine(*bus, 10000));
        const QString address = QString::fromUtf8(bus->readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        session.environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        session.environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        session.environment.insert("NO_AT_BRIDGE", "0");
        session.start(BusLauncher, {"--launch-immediately"});
    }

    static bool waitForLine(QProcess& process, int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (!process.canReadLine() && waited.elapsed() < timeoutMs)
            process.waitForReadyRead(100);
        return process.canReadLine();
    }

    // The probe's tree, a line "role<TAB>name<TAB>value" per object, without the indentation.
    QStringList readTree()
    {
        QProcess reader;
        reader.setProcessEnvironment(session.environment);
        reader.start(Python, {READ_ACCESSIBILITY_TREE, "accessibility_probe"});
        if (!reader.waitForFinished(30000)) {
            reader.kill();
            reader.waitForFinished(3000);
            ADD_FAILURE() << "the tree was not read in 30 s";
            return {};
        }
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        QStringList lines;
        static const QRegularExpression indentation("^ +");
        for (QString line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n'))
            if (!line.trimmed().isEmpty())
                lines << line.remove(indentation);
        return lines;
    }
};

TEST_F(AccessibilityUnderX, EachWindowIsAFrameOrADialogAndEachControlSaysWhatItIs)
{
    QProcess* probe = session.start(ACCESSIBILITY_PROBE, {});
    ASSERT_TRUE(waitForLine(*probe, 20000)) << probe->readAllStandardError().toStdString();
    ASSERT_EQ(QString::fromUtf8(probe->readLine()).trimmed(), "ready");

    const QStringList tree = readTree();
    const QString shown = tree.join('\n');
    for (const QString& expected : {
             QString("frame\tphysics\t"),
             QString("frame\tТеоретический вопрос\t"),
             QString("dialog\tОшибка\t"),
             QString("dialog\tКонтроль доступа\t"),
             QString("push button\tДалее\t"),
             QString("push button\tОтмена\t"),
             QString("password text\tввести пароль:\t"),
             QString("panel\tКоличество баллов: 2,00\t"),
             QString("label\tВремя: 0:00:00\t"),
             QString("progress bar\tПройдено\t0/3"),
             QString("text\tВопрос №1\t"),
         })
        EXPECT_TRUE(tree.contains(expected)) << expected.toStdString() << " in\n" << shown.toStdString();
    // The variants, by their numbers and their texts on the page.
    const QStringList variants = tree.filter(QRegularExpression("^radio button\t\\d\\) "));
    EXPECT_EQ(variants.size(), 3) << shown.toStdString();
    for (const QString& variant : variants)
        EXPECT_TRUE(
            QRegularExpression("^radio button\t\\d\\) (Истина1|Ложь1а|Ложь1б)\t$").match(variant).hasMatch())
            << variant.toStdString();
    // No window is a mere filler, and no caption keeps its trailing blanks.
    for (const QString& line : tree) {
        EXPECT_FALSE(line.section('\t', 1, 1).endsWith(' ')) << line.toStdString();
        EXPECT_FALSE(line.startsWith("check box")) << line.toStdString();
    }

    probe->closeWriteChannel();
    EXPECT_TRUE(probe->waitForFinished(5000));
}

} // namespace
