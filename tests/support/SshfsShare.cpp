// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/SshfsShare.h"

#include <cerrno>
#include <functional>

#include <signal.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

namespace testsupport {

namespace {

// Builds a private SSH file share on loopback: a server directory, fresh keys, an sshd on a free
// port, and one sshfs process for each mount. start() goes through these steps in order and stops
// at the first failure with the reason in whyNot_; stop() undoes however much was done. Mounts are
// numbered from 0, and mountPoints_ and clients_ share that index. The sshfs processes stay in the
// foreground, so signals sent to them can make a mount hang and answer again.
sockaddr_in loopback(uint16_t port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on now.
uint16_t freePort()
{
    // Binding to port 0 makes the system choose. The socket is closed again so that sshd can bind
    // the same port, and 0 is returned when any step fails.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (listener >= 0)
        ::close(listener);
    return port;
}

// Tries a real connection and drops it at once; a refused one simply means not yet.
bool accepts(uint16_t port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    const bool connected =
        client >= 0 && ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (client >= 0)
        ::close(client);
    return connected;
}

bool isMountPoint(const QString& path)
{
    // The kernel's mount table is read instead of the path itself, because touching a mount whose
    // sshfs is stopped would block the caller.
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    // The blanks on both sides make it match a whole field: " /x/computer-1 " is not found in a
    // line for /x/computer-10.
    const QByteArray wanted = ' ' + QFile::encodeName(QDir::cleanPath(path)) + ' ';
    for (const QByteArray& line : mounts.readAll().split('\n'))
        if (line.contains(wanted) && line.contains("fuse.sshfs"))
            return true;
    return false;
}

// True only for a program that started, ended by itself within 20 seconds and returned 0. Its
// output goes to the test's own.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Asks first and kills after 5 seconds; the second wait collects the killed process.
void end(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

// A failed start is cleaned up at once but does not throw: whyNot_ keeps the reason. The
// destructor's stop() then finds nothing left to do.
TSshfsShare::TSshfsShare(const QString& directory, int mounts, const QString& mountOptions)
{
    if (!start(directory, mounts, mountOptions))
        stop();
}

TSshfsShare::~TSshfsShare()
{
    stop();
}

QString TSshfsShare::Mount(int number) const
{
    return mountPoints_.at(static_cast<size_t>(number));
}

bool TSshfsShare::start(const QString& directory, int mounts, const QString& mountOptions)
{
    const QString sshfs = QStandardPaths::findExecutable(QStringLiteral("sshfs"));
    const QString sshd = QStringLiteral("/usr/sbin/sshd");
    const QString keygen = QStandardPaths::findExecutable(QStringLiteral("ssh-keygen"));
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    // These checks come before anything is created, so a machine that lacks a requirement is left
    // untouched.
    if (::getuid() != 0)
        whyNot_ = QStringLiteral("an sshd of the test's own and FUSE mounts need root");
    else if (sshfs.isEmpty() || keygen.isEmpty() || !QFileInfo(sshd).isExecutable())
        whyNot_ = QStringLiteral("sshfs or openssh-server is not installed");
    else if (unshare.isEmpty() || !QFileInfo::exists(QStringLiteral("/dev/fuse")))
        whyNot_ = QStringLiteral("no /dev/fuse or no unshare");
    if (!whyNot_.isEmpty())
        return false;

    const QString base = QDir::cleanPath(directory) + QStringLiteral("/sshfs");
    // Leftovers of an earlier run must go: ssh-keygen asks before it overwrites a key, and
    // QFile::copy fails when its target exists.
    QDir(base).removeRecursively();
    server_ = base + QStringLiteral("/server");
    const QString runDirectory = base + QStringLiteral("/run");
    QDir().mkpath(server_);
    QDir().mkpath(runDirectory + QStringLiteral("/sshd"));
    // sshd refuses a privilege separation folder that its group or others can write to.
    QFile::setPermissions(runDirectory + QStringLiteral("/sshd"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString hostKey = base + QStringLiteral("/host_key");
    const QString userKey = base + QStringLiteral("/user_key");
    // The empty passphrase lets sshfs use the key without a prompt. The user's public key, copied
    // as it is, serves as the whole authorized_keys file.
    if (!run(keygen, {"-q", "-t", "ed25519", "-N", "", "-f", hostKey}) ||
        !run(keygen, {"-q", "-t", "ed25519", "-N", "", "-f", userKey}) ||
        !QFile::copy(userKey + QStringLiteral(".pub"), base + QStringLiteral("/authorized_keys"))) {
        whyNot_ = QStringLiteral("the keys could not be made");
        return false;
    }
    const uint16_t port = freePort();
    QFile config(base + QStringLiteral("/sshd_config"));
    if (port == 0 || !config.open(QIODevice::WriteOnly)) {
        whyNot_ = QStringLiteral("no free port, or the sshd's settings could not be written");
        return false;
    }
    // Root may log in with a key only, and internal-sftp serves the files from within sshd, with
    // no helper program to find.
    config.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nAuthorizedKeysFile %3\n"
                                "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                                "PermitRootLogin prohibit-password\nStrictModes no\nUsePAM no\n"
                                "PidFile none\nSubsystem sftp internal-sftp\n")
                     .arg(port)
                     .arg(hostKey, base + QStringLiteral("/authorized_keys"))
                     .toUtf8());
    // Closing writes out the buffered text before sshd reads the file.
    config.close();

    // unshare, the shell and sshd replace one another by exec, and -D keeps sshd from forking
    // away, so this QProcess is sshd itself and end() reaches it.
    sshd_ = std::make_unique<QProcess>();
    sshd_->setStandardOutputFile(base + QStringLiteral("/sshd.log"));
    sshd_->setStandardErrorFile(base + QStringLiteral("/sshd.log"), QIODevice::Append);
    // sshd wants its privilege separation folder in /run, which a test may not write: /run is the
    // test's own folder in the sshd's own mount namespace.
    sshd_->start(unshare, {"--mount", "--propagation", "private", "sh", "-c",
                           "mount --bind \"$1\" /run && exec \"$2\" -D -e -f \"$3\"", "sh", runDirectory,
                           sshd, config.fileName()});
    // The wait also ends when sshd exits, for instance on a bad setting, so the state is looked at
    // once more to tell that from an open port.
    if (!sshd_->waitForStarted() ||
        !waitUntil([&] { return accepts(port) || sshd_->state() == QProcess::NotRunning; },
                   "the sshd's port") ||
        sshd_->state() == QProcess::NotRunning) {
        whyNot_ = QStringLiteral("the sshd did not start (see %1/sshd.log)").arg(base);
        return false;
    }

    // Each mount shows the same server directory, as if several computers shared it. With mounts =
    // 2 they are computer-0 and computer-1.
    for (int number = 0; number < mounts; ++number) {
        const QString mountPoint = base + QStringLiteral("/computer-%1").arg(number);
        QDir().mkpath(mountPoint);
        mountPoints_.push_back(mountPoint);
        auto client = std::make_unique<QProcess>();
        client->setStandardOutputFile(base + QStringLiteral("/sshfs-%1.log").arg(number));
        client->setStandardErrorFile(base + QStringLiteral("/sshfs-%1.log").arg(number), QIODevice::Append);
        // BatchMode makes ssh fail where it would ask a question nobody can answer. Extra options
        // join the same list after a comma, so "a=b" ends it as "LogLevel=ERROR,a=b".
        client->start(sshfs, {"-f", "-p", QString::number(port), "-o",
                              "IdentityFile=" + userKey +
                                  ",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes,"
                                  "LogLevel=ERROR" +
                                  (mountOptions.isEmpty() ? QString() : u',' + mountOptions),
                              "root@127.0.0.1:" + server_, mountPoint});
        // The plain pointer stays valid after the move, as clients_ owns the same object. It is
        // stored before the wait so that stop() also ends a client whose mount failed.
        QProcess* started = client.get();
        clients_.push_back(std::move(client));
        if (!started->waitForStarted() ||
            !waitUntil([&] { return isMountPoint(mountPoint) || started->state() == QProcess::NotRunning; },
                       "the sshfs mount") ||
            !isMountPoint(mountPoint)) {
            whyNot_ = QStringLiteral("sshfs did not mount %1 (see its log beside it)").arg(mountPoint);
            return false;
        }
    }
    return true;
}

// A stopped sshfs answers no request from the kernel, so file operations that need it wait until
// Answer(). An unknown number throws std::out_of_range.
void TSshfsShare::Hang(int number)
{
    ::kill(static_cast<pid_t>(clients_.at(static_cast<size_t>(number))->processId()), SIGSTOP);
}

void TSshfsShare::Answer(int number)
{
    ::kill(static_cast<pid_t>(clients_.at(static_cast<size_t>(number))->processId()), SIGCONT);
}

// Works after a partial start and when called twice. The clients go before sshd, so that they are
// unmounted while their server still answers.
void TSshfsShare::stop()
{
    const QString fusermount = !QStandardPaths::findExecutable(QStringLiteral("fusermount3")).isEmpty()
                                   ? QStandardPaths::findExecutable(QStringLiteral("fusermount3"))
                                   : QStandardPaths::findExecutable(QStringLiteral("fusermount"));
    for (size_t number = 0; number < clients_.size(); ++number) {
        // A mount left hanging answers again before it goes.
        if (clients_[number]->state() != QProcess::NotRunning)
            ::kill(static_cast<pid_t>(clients_[number]->processId()), SIGCONT);
        // With -z the mount is detached even while a file on it is open; without it a busy mount
        // would stay.
        if (isMountPoint(mountPoints_[number]) && !fusermount.isEmpty())
            run(fusermount, {"-u", "-z", mountPoints_[number]});
        // Unmounted, sshfs ends by itself.
        if (!clients_[number]->waitForFinished(5000))
            end(*clients_[number]);
    }
    clients_.clear();
    if (sshd_)
        end(*sshd_);
    sshd_.reset();
}

} // namespace testsupport
