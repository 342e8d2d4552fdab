// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

// An X server of a test's own (Xvfb on a free display) and the processes the test starts on it, each
// ended when the session goes, the X server last. The environment is the one each process gets.
struct XSession
{
    QString display;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> processes;

    // Whether Xvfb came up; the reason it did not in `failure`.
    bool startX(QString* failure)
    {
        for (int number = 140; number < 240 && display.isEmpty(); ++number)
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
                !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                display = QStringLiteral(":%1").arg(number);
        if (display.isEmpty()) {
            *failure = QStringLiteral("no free display");
            return false;
        }
        start("Xvfb", {display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists("/tmp/.X11-unix/X" + display.mid(1)) && waited.elapsed() < 10000)
            QThread::msleep(50);
        if (!QFileInfo::exists("/tmp/.X11-unix/X" + display.mid(1))) {
            *failure = QStringLiteral("Xvfb did not start");
            return false;
        }
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        return true;
    }

    QProcess* start(const QString& program, const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(program, arguments);
        process->waitForStarted(5000);
        processes.push_back(std::move(process));
        return processes.back().get();
    }

    ~XSession()
    {
        for (auto it = processes.rbegin(); it != processes.rend(); ++it) {
            QProcess& process = **it;
            if (process.state() == QProcess::NotRunning)
                continue;
            process.terminate();
            if (!process.waitForFinished(3000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
    }
};
