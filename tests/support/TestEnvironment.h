// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QCoreApplication>
#include <QFile>
#include <QString>

namespace testsupport {

// The directory that this test process owns: created before the first test, removed after the last.
// XDG_CACHE_HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR point into it, so nothing a test starts
// writes into the user's home.
QString temporaryDirectory();

// Sets up the process's directory and environment; called by the test mains.
void initTestEnvironment();
void cleanupTestEnvironment();

// Runs `cleanup` in cleanupTestEnvironment, newest first, before the directory goes: for offices shared
// between tests, which must end while the process still runs normally.
void atTestEnvironmentCleanup(std::function<void()> cleanup);

// The process's application object, made on the first call when the test main made none: queued calls and
// timers of windowless tests need one to be delivered by.
QCoreApplication& coreApplication();

// An environment variable set for a scope, and put back as it was.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const QString& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnvironment()
    {
        if (wasSet_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool wasSet_;
    QByteArray before_;
};

} // namespace testsupport
