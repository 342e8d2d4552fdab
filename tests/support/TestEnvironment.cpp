// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestEnvironment.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <QDir>
#include <QFile>

namespace testsupport {
namespace {
QString processDirectory;
std::vector<std::function<void()>> cleanups;
} // namespace

QString temporaryDirectory()
{
    return processDirectory;
}

QCoreApplication& coreApplication()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

void initTestEnvironment()
{
    // The program takes its locale from the environment, as the application object does at its start; the
    // tests run in the one the environment names or not at all, never in "C" without a word.
    if (!std::setlocale(LC_ALL, "")) {
        std::fprintf(stderr,
                     "The locale that the environment names (LC_ALL=%s, LANG=%s) is not installed; "
                     "scripts/install-deps.sh makes the tests' locales.\n",
                     std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "",
                     std::getenv("LANG") ? std::getenv("LANG") : "");
        std::exit(1);
    }
    const char* base = std::getenv("TMPDIR");
    QByteArray pattern = QByteArray(base && *base ? base : "/tmp") + "/testirovanie-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create the test directory");
    processDirectory = QString::fromLocal8Bit(pattern);
    for (const char* variable :
         {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = processDirectory + "/" + QString::fromLatin1(variable).toLower();
        QDir().mkpath(path);
        // A runtime directory is owner-only, as the login's own is.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv(variable, path.toLocal8Bit().constData(), 1);
    }
    const QString tmp = processDirectory + "/tmp";
    QDir().mkpath(tmp);
    setenv("TMPDIR", tmp.toLocal8Bit().constData(), 1);
}

void atTestEnvironmentCleanup(std::function<void()> cleanup)
{
    cleanups.push_back(std::move(cleanup));
}

void cleanupTestEnvironment()
{
    while (!cleanups.empty()) {
        const std::function<void()> cleanup = std::move(cleanups.back());
        cleanups.pop_back();
        cleanup();
    }
    if (processDirectory.isEmpty())
        return;
    // By the names' bytes: a test may leave a file whose name is not text in the locale (a Windows-1251 name
    // under UTF-8), which a removal by QString names cannot reach.
    std::error_code failure;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(processDirectory).toStdString()),
                                failure);
    if (failure)
        std::fprintf(stderr, "The test directory %s was not removed: %s\n", qPrintable(processDirectory),
                     failure.message().c_str());
}

} // namespace testsupport
