#pragma once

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

// Waits until no process of the group led by `pid` is left.
bool groupGone(int pid, int timeoutMs = 10000);

} // namespace testsupport
