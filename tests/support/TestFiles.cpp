// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestFiles.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>

#include "tests/support/WaitUntil.h"

namespace testsupport {

// Reads back files the program wrote and prepares awkward ones (pipes, sparse files) for tests.
// The two text readers decode what readBytes returns, so an unreadable file looks the same as an
// empty one. finishesWithin and releasePipeReaders work as a pair: the second can serve as the
// `release` that frees a reader stuck on a pipe.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT macros leave only this helper; the calling test runs on after a failure.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

QString readCp1251(const QString& path)
{
    QStringDecoder decoder("windows-1251");
    return decoder(readBytes(path));
}

QString readUtf8(const QString& path)
{
    return QString::fromUtf8(readBytes(path));
}

QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        const bool followedByQuote = i + 1 < text.size() && text[i + 1] == u'"';
        // Must come before the toggle below, or a doubled quote would close the field: "a""b"
        // gives a"b.
        if (quoted && character == u'"' && followedByQuote) {
            field += u'"';
            ++i;
        } else if (character == u'"' && (quoted || field.isEmpty())) {
            // A quote opens a field only at its start, so ab"c keeps its quote as text.
            quoted = !quoted;
        } else if (!quoted && character == u';') {
            row << field;
            field.clear();
        } else if (!quoted && character == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += character;
        }
    }
    // Rows are returned even when this fails, without the unfinished last one.
    EXPECT_TRUE(field.isEmpty() && row.isEmpty() && !quoted) << "the last line ends with CR LF";
    return rows;
}

void makePipe(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0) << path.toStdString();
}

void makeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_TRUE(file.resize(size)) << path.toStdString();
}

bool finishesWithin(int timeoutMs, const std::function<void()>& work, const std::function<void()>& release)
{
    // Without the async policy the work could be deferred, never become ready, and keep the loop
    // below going forever.
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready) {
        // Rethrows here whatever `work` threw on its thread.
        done.get();
        return true;
    }
    // Released again and again: a reader may come to the pipe more than once.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        release();
    done.get();
    return false;
}

void releasePipeReaders(const QString& path)
{
    // With O_NONBLOCK the open fails at once when nobody reads the pipe, instead of waiting for a
    // reader.
    const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
}

bool groupGone(int pid, int timeoutMs)
{
    // Signal 0 only probes. Another error, such as EPERM, means the group still exists. `pid` must
    // be above 1, as 0 and -1 address other sets of processes.
    return static_cast<bool>(waitUntil([pid] { return ::kill(-pid, 0) == -1 && errno == ESRCH; },
                                       "the process group gone", std::chrono::milliseconds(timeoutMs)));
}

} // namespace testsupport
