// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reading back what the program wrote, for the tests' checks.
namespace testsupport {

// The file's bytes, or nothing when it cannot be read.
QByteArray readBytes(const QString& path);
// Writes `bytes` as the file's whole content; a failure fails the test.
void writeBytes(const QString& path, const QByteArray& bytes);
// A page or report in Windows-1251, as the program writes them.
QString readCp1251(const QString& path);
QString readUtf8(const QString& path);

// RFC 4180 with ";" between fields, as a spreadsheet reads it: a quoted field may hold ";", line breaks
// and doubled quotes; every line, the last one too, ends with CR LF (a failure of the test otherwise).
QList<QStringList> parseCsv(const QString& text);

// What a learner may leave in a shared folder under a record's or a status's name: a named pipe, and a file
// of `size` bytes that takes no room on disk. Each fails the test when it cannot be made.
void makePipe(const QString& path);
void makeSparseFile(const QString& path, qint64 size);
// Runs `work` on a thread of its own and waits for it `timeoutMs` at most. When it has not finished by then,
// `release` is called (a writer that opens and closes the pipe a reader waits on) and the work waited for,
// so that a test that finds a reader hanging fails instead of hanging itself; returns whether it finished
// in time.
bool finishesWithin(int timeoutMs, const std::function<void()>& work, const std::function<void()>& release);
// Lets whoever waits to read the pipe `path` go on, at end of file.
void releasePipeReaders(const QString& path);

// Waits until no process of the group led by `pid` is left.
bool groupGone(int pid, int timeoutMs = 30000);

} // namespace testsupport
