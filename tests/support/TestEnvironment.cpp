#include "tests/support/TestEnvironment.h"

#include <cstdlib>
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

void initTestEnvironment()
{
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
    if (!processDirectory.isEmpty())
        QDir(processDirectory).removeRecursively();
}

} // namespace testsupport
