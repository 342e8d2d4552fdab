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
        // Tests run in parallel may look for a free display at once: a server that finds its display taken
        // ends without saying it is ready (it says so on its standard output when it takes connections), and
        // the next display is tried, so that no two tests share a server the first to end takes away.
        for (int number = 140; number < 240 && display.isEmpty(); ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            QProcess* server = start("Xvfb", {QStringLiteral(":%1").arg(number), "-displayfd", "1", "-screen",
                                              "0", "1024x768x24", "-nolisten", "tcp"});
            QByteArray said;
            QElapsedTimer waited;
            waited.start();
            while (!said.contains('\n') && server->state() == QProcess::Running && waited.elapsed() < 20000) {
                server->waitForReadyRead(100);
                said += server->readAllStandardOutput();
            }
            if (said.trimmed() == QByteArray::number(number))
                display = QStringLiteral(":%1").arg(number);
            else
                *failure = QStringLiteral("Xvfb did not start: ") +
                           QString::fromLocal8Bit(server->readAllStandardError());
        }
        if (display.isEmpty())
            return false;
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
