// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/OfficeProcess.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include "docserver/DocumentServerError.h"
#include "docserver/UnoStrings.h"
#include "system/OwnerMark.h"

extern char** environ;

namespace {

// The offices still running, for the exit and signal handlers: a fixed table, since a signal handler may
// neither lock nor allocate. A slot's profile is written before its group is published.
constexpr size_t MaxGroups = 64;
constexpr pid_t ReservedSlot = -1;
struct LiveOffice
{
    std::atomic<pid_t> group{0};
    std::array<char, 4096> profile{};
    std::array<char, 4096> socket{};
};
std::array<LiveOffice, MaxGroups> liveOffices;

void killLiveGroups()
{
    for (LiveOffice& office : liveOffices) {
        const pid_t id = office.group.load();
        if (id > 0)
            ::kill(-id, SIGKILL);
    }
}

// ---- for the signal handler: async-signal-safe calls only ----

bool beforeDeadline(const timespec& deadline)
{
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec < deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec < deadline.tv_nsec);
}

timespec deadlineIn(int seconds)
{
    timespec deadline = {};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += seconds;
    return deadline;
}

// Reaps `pid`, waiting at most until `deadline`; false if it is still there.
bool reapBefore(pid_t pid, const timespec& deadline)
{
    const timespec pause = {0, 5'000'000};
    for (;;) {
        const pid_t result = ::waitpid(pid, nullptr, WNOHANG);
        if (result == pid || (result < 0 && errno != EINTR))
            return true;
        if (!beforeDeadline(deadline))
            return false;
        ::nanosleep(&pause, nullptr);
    }
}

// rm -rf in a child of its own: walking a directory tree is not possible with async-signal-safe calls.
void removeTree(const char* path)
{
    char rm[] = "rm";
    char force[] = "-rf";
    char endOfOptions[] = "--";
    char* argv[] = {rm, force, endOfOptions, const_cast<char*>(path), nullptr};
    const pid_t child = ::_Fork();
    if (child == 0) {
        ::execve("/bin/rm", argv, environ);
        ::_exit(127);
    }
    if (child > 0 && !reapBefore(child, deadlineIn(5)))
        ::kill(child, SIGKILL);
}

// The offices that the program did not end itself: killed, reaped with a bound, then their profiles
// removed, as at a normal end. For the exit handler and the signal handler alike.
void endLiveOffices()
{
    killLiveGroups();
    const timespec deadline = deadlineIn(2);
    for (LiveOffice& office : liveOffices) {
        const pid_t id = office.group.load();
        if (id <= 0 || !reapBefore(id, deadline))
            continue;
        if (office.profile[0] != '\0')
            removeTree(office.profile.data());
        if (office.socket[0] != '\0')
            ::unlink(office.socket.data());
    }
}

void onExit()
{
    endLiveOffices();
}

constexpr std::array FatalSignals{SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void onFatalSignal(int signal)
{
    const int savedErrno = errno;
    endLiveOffices();
    errno = savedErrno;
    // SA_RESETHAND has put the default action back: raising again ends the program as it would have.
    ::raise(signal);
}

// Hooks in once. A signal that the program handles or ignores itself is left alone: its handler decides,
// and the parent-death signal still ends the office when the program goes.
void installProcessHooks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit(onExit);
        // The bridge writes to the office's pipe: when the office has died, that write must fail and be
        // reported, not end the program with SIGPIPE.
        struct sigaction pipe = {};
        if (sigaction(SIGPIPE, nullptr, &pipe) == 0 && !(pipe.sa_flags & SA_SIGINFO) &&
            pipe.sa_handler == SIG_DFL)
            ::signal(SIGPIPE, SIG_IGN);
        for (int signal : FatalSignals) {
            struct sigaction current = {};
            if (sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
                current.sa_handler != SIG_DFL)
                continue;
            struct sigaction action = {};
            action.sa_handler = onFatalSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESETHAND | SA_NODEFER;
            sigaction(signal, &action, nullptr);
        }
    });
}

// A path too long is left to the next start's clean-up.
void storePath(std::array<char, 4096>& slot, const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const size_t length =
        static_cast<size_t>(encoded.size()) < slot.size() ? static_cast<size_t>(encoded.size()) : 0;
    std::memcpy(slot.data(), encoded.constData(), length);
    slot[length] = '\0';
}

void registerGroup(pid_t group, const QString& profile, const QString& socket)
{
    for (LiveOffice& office : liveOffices) {
        pid_t expected = 0;
        if (!office.group.compare_exchange_strong(expected, ReservedSlot))
            continue;
        storePath(office.profile, profile);
        storePath(office.socket, socket);
        office.group.store(group);
        return;
    }
}

// Only a socket of this user's is removed: the path is the office's, but whatever stands there now is
// checked first.
void removeLeftSocket(const QString& path)
{
    if (path.isEmpty())
        return;
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(encoded.constData(), &info) != 0)
        return;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
        return;
    if (::unlink(encoded.constData()) != 0 && errno != ENOENT)
        qWarning("Cannot remove the office's socket %s: %s", encoded.constData(), std::strerror(errno));
}

// The paths of the Unix sockets that are bound now, by any process of this network namespace: a socket
// file whose path is not among them belongs to nobody. Nothing when the table cannot be read, for then no
// socket can be told to be free.
std::optional<std::set<QByteArray>> boundSocketPaths()
{
    std::set<QByteArray> paths;
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    table.readLine(); // the header
    while (!table.atEnd()) {
        // "Num RefCount Protocol Flags Type St Inode Path"; the path may hold blanks.
        const QByteArray line = table.readLine().trimmed();
        const QList<QByteArray> fields = line.split(' ');
        int seen = 0;
        qsizetype at = 0;
        for (qsizetype i = 0; i < fields.size() && seen < 7; ++i) {
            at += fields[i].size() + 1;
            if (!fields[i].isEmpty())
                ++seen;
        }
        if (seen == 7 && at < line.size())
            paths.insert(line.mid(at).trimmed());
    }
    return paths;
}

void unregisterGroup(pid_t group)
{
    for (LiveOffice& office : liveOffices) {
        pid_t expected = group;
        if (office.group.compare_exchange_strong(expected, 0))
            return;
    }
}

int decodeStatus(const siginfo_t& info)
{
    return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}

// The office turns file addresses into paths in its locale's character set: under a locale that is not
// installed, or one that is not UTF-8, it cannot open a test whose name has Cyrillic letters ("type
// detection failed"). Such an office gets C.UTF-8, which every glibc has; the program's own locale, and a
// working one of the user's, are left as they are.
std::vector<std::string> officeEnvironment()
{
    std::vector<std::string> variables;
    for (char** variable = environ; variable && *variable; ++variable)
        variables.emplace_back(*variable);
    const locale_t users = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    const bool utf8 = users && std::strcmp(::nl_langinfo_l(CODESET, users), "UTF-8") == 0;
    if (users)
        ::freelocale(users);
    if (utf8)
        return variables;
    std::erase_if(variables, [](const std::string& variable) {
        return variable.rfind("LC_ALL=", 0) == 0 || variable.rfind("LC_CTYPE=", 0) == 0;
    });
    variables.emplace_back("LC_ALL=C.UTF-8");
    return variables;
}

} // namespace

TOfficeProcess::~TOfficeProcess()
{
    finish();
}

void TOfficeProcess::start(const QString& program, const QStringList& arguments,
                           const QString& profileDirectory, const QString& pipeSocket)
{
    finish();
    const QFileInfo programInfo(program);
    if (!programInfo.exists())
        throw DocumentServerError(ErrorOf(TErrorKind::OfficeNotInstalled, program));
    if (!programInfo.isExecutable())
        throw DocumentServerError(ErrorOf(TErrorKind::OfficeNotExecutable, program));

    installProcessHooks();

    // Everything the child needs is made before fork: after it only async-signal-safe calls are allowed.
    const std::string path = program.toStdString();
    std::vector<std::string> argumentStrings{path};
    for (const QString& argument : arguments)
        argumentStrings.push_back(argument.toStdString());
    std::vector<char*> argv;
    argv.reserve(argumentStrings.size() + 1);
    for (std::string& argument : argumentStrings)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentStrings = officeEnvironment();
    std::vector<char*> environment;
    environment.reserve(environmentStrings.size() + 1);
    for (std::string& variable : environmentStrings)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    const pid_t parent = ::getpid();
    // Read by setting it, the only way there is; set back at once.
    const mode_t inheritedUmask = ::umask(077);
    ::umask(inheritedUmask);

    const pid_t child = ::fork();
    if (child < 0)
        throw DocumentServerError(
            ErrorOf(TErrorKind::OfficeNotStarted, program, QString::fromLocal8Bit(strerror(errno))));
    if (child == 0) {
        // The umask is the program's own: the profile and the run's directory are private by their own
        // modes, and what the office makes outside them is shared with every user of the computer (its
        // extension cache, made at the first start of all), which an owner-only umask would lock away from
        // them for good. Only writing is kept from the group: the office's sockets in /tmp take its mode,
        // and whoever may write to one may drive the office, macros and all.
        ::setpgid(0, 0);
        ::umask(inheritedUmask | S_IWGRP | S_IWOTH);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int signal : FatalSignals)
            ::signal(signal, SIG_DFL);
        ::signal(SIGPIPE, SIG_DFL);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::close_range(3, ~0U, 0);
        ::execve(path.c_str(), argv.data(), environment.data());
        ::_exit(127);
    }
    // Also from this side, so that the group exists before anyone signals it.
    ::setpgid(child, child);
    {
        std::lock_guard lock(mutex_);
        pid_ = child;
        status_.reset();
        pipeSocket_ = pipeSocket;
    }
    registerGroup(child, profileDirectory, pipeSocket);
}

bool TOfficeProcess::started() const
{
    std::lock_guard lock(mutex_);
    return pid_ > 0;
}

pid_t TOfficeProcess::pid() const
{
    std::lock_guard lock(mutex_);
    return pid_;
}

QString TOfficeProcess::pipeSocket() const
{
    std::lock_guard lock(mutex_);
    return pipeSocket_;
}

bool TOfficeProcess::hasExited()
{
    return exitStatus().has_value();
}

std::optional<int> TOfficeProcess::exitStatus()
{
    std::lock_guard lock(mutex_);
    if (pid_ <= 0 || status_)
        return status_;
    siginfo_t info = {};
    const int result = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    if (result == 0 && info.si_pid == pid_)
        status_ = decodeStatus(info);
    else if (result < 0 && errno == ECHILD)
        status_ = 255; // reaped behind our back
    return status_;
}

bool TOfficeProcess::waitForExit(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::milliseconds(1);
    while (!hasExited()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return true;
}

void TOfficeProcess::killGroup()
{
    std::lock_guard lock(mutex_);
    if (pid_ > 0)
        ::kill(-pid_, SIGKILL);
}

void TOfficeProcess::finish()
{
    pid_t pid;
    {
        std::lock_guard lock(mutex_);
        pid = pid_;
        if (pid <= 0)
            return;
        // The leader is not reaped yet, so the group id cannot have been taken by another process.
        ::kill(-pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    unregisterGroup(pid);
    std::lock_guard lock(mutex_);
    pid_ = 0;
    removeLeftSocket(std::exchange(pipeSocket_, QString()));
    RemoveStaleOfficeSockets();
}

int RemoveStaleOfficeSockets(const QString& directory)
{
    const QString prefix = QStringLiteral("OSL_PIPE_%1_").arg(::getuid());
    const QStringList names = QDir(directory).entryList(
        {prefix + "SingleOfficeIPC_*", prefix + "testirovanie-*"}, QDir::System | QDir::Files | QDir::Hidden);
    if (names.isEmpty())
        return 0;
    const std::optional<std::set<QByteArray>> bound = boundSocketPaths();
    if (!bound) {
        qWarning("The sockets of offices that are gone stay in %s: /proc/net/unix cannot be read",
                 qUtf8Printable(directory));
        return 0;
    }
    int removed = 0;
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(QDir(directory).filePath(name));
        struct stat info = {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid() ||
            bound->count(path) > 0)
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
        else if (errno != ENOENT)
            qWarning("Cannot remove the office's socket %s: %s", path.constData(), std::strerror(errno));
    }
    return removed;
}

// ---- the office's profiles ----------------------------------------------------------------------------

namespace {

const QString ProfileOwnerFile = QStringLiteral("testirovanie-owner");

// Records which process a profile belongs to, so that a later start can tell an abandoned one.
void markProfileOwner(const QString& profile)
{
    QFile owner(QDir(profile).absoluteFilePath(ProfileOwnerFile));
    if (!owner.open(QIODevice::WriteOnly) || owner.write(OwnerMarkText(ThisProgramsMark())) < 0)
        qWarning("Cannot mark the owner of the office profile %s", qUtf8Printable(profile));
}

// The office's settings that differ from its defaults, in the file where it keeps a user's own: a test is
// loaded without fetching what it links to. The office trusts no folder here, so every document counts as
// coming from an untrusted place, and a link of such a document (a picture at a web address or in a file
// elsewhere) is not followed as it loads. A Word 97 file's linked picture is fetched all the same, by the
// file's own reader, so the office is left without its ways onto the network: the content providers of
// web addresses (http, https, WebDAV), FTP and document servers (CMIS) are taken out of the private
// profile, and an address of theirs leads nowhere. Never updating links (Writer's Content/Update/Link)
// stops none of it: linked pictures are taken as the document loads, not updated.
const char OfficeSettings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
    "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
    "<prop oor:name=\"BlockUntrustedRefererLinks\" oor:op=\"fuse\"><value>true</value></prop></item>\n"
    "<item "
    "oor:path=\"/org.openoffice.ucb.Configuration/ContentProviders/Local/SecondaryKeys/Office/ProviderData\">"
    "<node oor:name=\"Provider3\" oor:op=\"remove\"/><node oor:name=\"Provider4\" oor:op=\"remove\"/>"
    "<node oor:name=\"Provider4a\" oor:op=\"remove\"/><node oor:name=\"Provider12\" oor:op=\"remove\"/>"
    "<node oor:name=\"Provider12a\" oor:op=\"remove\"/><node oor:name=\"Provider12b\" oor:op=\"remove\"/>"
    "<node oor:name=\"Provider6\" oor:op=\"remove\"/><node oor:name=\"Provider43\" oor:op=\"remove\"/>"
    "</item>\n"
    "</oor:items>\n";

void writeOfficeSettings(const QString& profile)
{
    const QString folder = QDir(profile).absoluteFilePath(QStringLiteral("user"));
    QFile settings(QDir(folder).absoluteFilePath(QStringLiteral("registrymodifications.xcu")));
    if (!QDir().mkpath(folder) || !settings.open(QIODevice::WriteOnly) ||
        settings.write(OfficeSettings) != static_cast<qint64>(sizeof OfficeSettings - 1) || !settings.flush())
        throw DocumentServerError(
            ErrorOf(TErrorKind::ProfileSettingsNotWritten, profile, settings.errorString()));
}

} // namespace

QString MakeOfficeProfile(const QString& parentOrEmpty)
{
    const QString parent = parentOrEmpty.isEmpty() ? QDir::tempPath() : parentOrEmpty;
    if (!QDir().mkpath(parent))
        throw DocumentServerError(ErrorOf(TErrorKind::ProfileFolderNotMade, parent));
    RemoveAbandonedProfiles(parent);
    QByteArray pattern =
        QFile::encodeName(QDir(parent).absoluteFilePath(QStringLiteral("libreoffice-XXXXXX")));
    if (!mkdtemp(pattern.data()))
        throw DocumentServerError(
            ErrorOf(TErrorKind::ProfileNotMade, parent, QString::fromLocal8Bit(strerror(errno))));
    QString profile = QFile::decodeName(pattern);
    markProfileOwner(profile);
    writeOfficeSettings(profile);
    return profile;
}

void RemoveAbandonedProfiles(const QString& parent)
{
    const QFileInfoList profiles =
        QDir(parent).entryInfoList({QStringLiteral("libreoffice-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    int leftToOthers = 0;
    for (const QFileInfo& profile : profiles) {
        QFile owner(QDir(profile.absoluteFilePath()).absoluteFilePath(ProfileOwnerFile));
        const bool readable = owner.open(QIODevice::ReadOnly);
        const std::optional<TOwnerMark> mark = readable ? ParseOwnerMark(owner.readAll()) : std::nullopt;
        bool abandoned = false;
        if (mark)
            abandoned = IsGoneFromThisComputer(OwnerStateOf(*mark));
        else if (!readable)
            // A profile without its mark may be one that another program is making right now.
            abandoned = profile.lastModified().secsTo(QDateTime::currentDateTime()) > 600;
        if (!abandoned) {
            if (!mark || mark->Host != ThisProgramsMark().Host)
                ++leftToOthers;
            continue;
        }
        if (!QDir(profile.absoluteFilePath()).removeRecursively())
            qWarning("Cannot remove the abandoned office profile %s",
                     qUtf8Printable(profile.absoluteFilePath()));
    }
    if (leftToOthers > 0)
        qInfo("%d office profiles in %s belong to other computers or say not whose they are; they are left",
              leftToOthers, qUtf8Printable(parent));
}

// ---- the office's start ---------------------------------------------------------------------------------

namespace {

// A new profile makes the office exit once with this code so that it is started again.
constexpr int RestartExitCode = 81;

QString randomPipeName()
{
    std::random_device device;
    QString name = QStringLiteral("testirovanie-");
    for (int part = 0; part < 4; ++part)
        name += QString::number(device(), 16).rightJustified(8, QLatin1Char('0'));
    return name;
}

// Where the office makes the socket of a pipe of that name: the runtime's default directory, since the
// program sets no other.
QString pipeSocketPath(const QString& pipe)
{
    return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipe);
}

// The client's own UNO runtime, set up once from the office's bootstrap file rather than from whatever
// the user's environment says.
css::uno::Reference<css::uno::XComponentContext> localContext()
{
    static std::mutex mutex;
    // Never destroyed: offices may still be ended from static destructors after this function's statics.
    static auto* context = new css::uno::Reference<css::uno::XComponentContext>;
    std::lock_guard lock(mutex);
    if (!context->is()) {
        rtl::Bootstrap::set("URE_BOOTSTRAP",
                            "vnd.sun.star.pathname:" LIBREOFFICE_PROGRAM_DIR "/fundamentalrc");
        *context = cppu::defaultBootstrap_InitialComponentContext();
    }
    return *context;
}

} // namespace

std::optional<QString> LockedSharedExtensionCache(const QString& cache)
{
    // The office walks into every folder of the cache when it starts; a folder it may not enter or read
    // ends it with a DeploymentException.
    const QString top = QFileInfo(cache).canonicalFilePath();
    if (top.isEmpty())
        return std::nullopt;
    const auto locked = [](const QString& folder) {
        return ::access(QFile::encodeName(folder).constData(), R_OK | X_OK) != 0 && errno == EACCES;
    };
    if (locked(top))
        return top;
    const QFileInfoList inside =
        QDir(top).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& folder : inside)
        if (locked(folder.absoluteFilePath()))
            return folder.absoluteFilePath();
    return std::nullopt;
}

TError LockedExtensionCacheError(const QString& folder, int exitStatus)
{
    TError error = ErrorOf(TErrorKind::SharedExtensionsClosed, folder);
    error.Numbers = {exitStatus};
    return error;
}

css::uno::Reference<css::uno::XComponentContext>
StartOffice(TOfficeProcess& process, const TLibreOfficeSettings& settings, const QString& profile)
{
    using namespace css;
    const uno::Reference<uno::XComponentContext> local = localContext();
    const QString pipe = randomPipeName();
    const QString accept = QStringLiteral("pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe);
    const QStringList arguments{"--headless",
                                "--invisible",
                                "--nologo",
                                "--norestore",
                                "--nodefault",
                                "--nolockcheck",
                                "-env:UserInstallation=" +
                                    QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                                "--accept=" + accept};
    const uno::Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(local);
    const rtl::OUString url = toOUString("uno:" + accept);

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.startTimeoutMs);
    // What offices of programs that were killed left behind goes before another office adds its own.
    RemoveStaleOfficeSockets();
    process.start(settings.officeProgram, arguments, profile, pipeSocketPath(pipe));
    int restarts = 0;
    uno::Reference<uno::XComponentContext> remote;
    while (!remote.is()) {
        if (const std::optional<int> status = process.exitStatus()) {
            process.finish();
            if (*status == RestartExitCode && restarts++ < 3) {
                process.start(settings.officeProgram, arguments, profile, pipeSocketPath(pipe));
                continue;
            }
            if (const std::optional<QString> cache = LockedSharedExtensionCache())
                throw DocumentServerError(LockedExtensionCacheError(*cache, *status));
            TError exited = ErrorOf(TErrorKind::OfficeExitedAtStart, profile);
            exited.Numbers = {*status};
            throw DocumentServerError(std::move(exited));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            TError timedOut = ErrorOf(TErrorKind::OfficeStartTimedOut);
            timedOut.Milliseconds = settings.startTimeoutMs;
            throw DocumentServerError(std::move(timedOut));
        }
        try {
            remote.set(resolver->resolve(url), uno::UNO_QUERY_THROW);
        } catch (const connection::NoConnectException&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return remote;
}
