// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/MessageLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <mutex>

#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "system/PrivateDirectory.h"

namespace {

// Sends Qt's messages to one log file shared by all threads. RouteMessagesToLog opens the file and
// installs writeToLog as the handler, which from then on appends a line for each message. The
// mutex guards `logFile`, both while a line is written and while the file is exchanged.
std::mutex logMutex;
FILE* logFile = nullptr;

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "message";
}

void writeToLog(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Level and message go in by one arg call, so a "%4" within the message is left as it is.
    const QByteArray line = QStringLiteral("%1 [%2] %3: %4\n")
                                .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs))
                                .arg(::getpid())
                                .arg(QString::fromLatin1(levelName(type)), message)
                                .toUtf8();
    {
        const std::lock_guard lock(logMutex);
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), logFile);
        // Flushed line by line, so that a crash does not lose what stdio still buffers.
        std::fflush(logFile);
    }
    // A fatal message ends the program: the terminal is told too.
    if (type == QtFatalMsg)
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

} // namespace

bool RouteMessagesToLog(const QString& path)
{
    constexpr qint64 MaxLogBytes = 1024 * 1024;
    if (QFileInfo(path).size() > MaxLogBytes) {
        // QFile::rename does not overwrite, so the older copy has to go first.
        QFile::remove(path + ".1");
        QFile::rename(path, path + ".1");
    }
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "ae");
    if (!file)
        return false;
    {
        const std::lock_guard lock(logMutex);
        if (logFile)
            std::fclose(logFile);
        logFile = file;
    }
    // Installed only after `logFile` is set, since writeToLog uses it without a null check.
    qInstallMessageHandler(writeToLog);
    return true;
}

QString StateLogPath(const QString& fileName)
{
    // The name is appended directly, so the folder path must end in a slash.
    const QString folder = StateDirectoryPath();
    return folder.isEmpty() ? QString() : folder + fileName;
}

bool RouteMessagesToStateLog(const QString& fileName)
{
    try {
        const QString path = PrepareStateDirectory() + fileName;
        if (RouteMessagesToLog(path))
            return true;
        std::fprintf(stderr, "The log %s cannot be opened: %s\n", QFile::encodeName(path).constData(),
                     std::strerror(errno));
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "No log: %s\n", failure.what());
    }
    return false;
}
