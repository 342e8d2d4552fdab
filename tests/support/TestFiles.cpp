/*
 * Reads and writes whole files for the tests, splits CSV text into rows and fields, and polls for
 * the end of a process group. Readers build on readBytes(), so a missing file looks the same as an
 * empty one.
 */
#include "tests/support/TestFiles.h"

#include <cerrno>
#include <chrono>
#include <csignal>

#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>
#include <QThread>

namespace testsupport {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT leaves only this function; the calling test goes on with the failure
    // recorded.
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

// One pass with a single quoted state: separators and line ends count only outside quotes. The
// line "a""b";c with its CR LF gives the fields a"b and c.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        const bool followedByQuote = i + 1 < text.size() && text[i + 1] == u'"';
        if (quoted && character == u'"' && followedByQuote) {
            field += u'"';
            // Skips the second quote of the pair, which would otherwise close the field.
            ++i;
        } else if (character == u'"' && (quoted || field.isEmpty())) {
            // A quote opens a field only at its start; later in an unquoted field it is ordinary
            // text.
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
    // Leftovers mean an unfinished row, which is reported but not returned.
    EXPECT_TRUE(field.isEmpty() && row.isEmpty() && !quoted) << "the last line ends with CR LF";
    return rows;
}

bool groupGone(int pid, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Signal 0 only probes. Only ESRCH means that the group is gone; another error, such as EPERM,
    // keeps the wait going.
    while (::kill(-pid, 0) == 0 || errno != ESRCH) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace testsupport
