// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PackageMember.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <zlib.h>

#include <QFile>
#include <QtEndian>

#include "system/ZipRecords.h"

namespace testsupport {
namespace {

using namespace zip;

constexpr qsizetype EndRecordSize = 22;
constexpr qsizetype CentralEntrySize = 46;
// Bit 3: sizes and checksum follow the data instead of standing in the local header.
constexpr quint16 SizesAfterData = 0x0008;

void put16(QByteArray& data, qsizetype at, quint16 value)
{
    qToLittleEndian(value, data.data() + at);
}

void put32(QByteArray& data, qsizetype at, quint32 value)
{
    qToLittleEndian(value, data.data() + at);
}

[[noreturn]] void fail(const QString& path, const char* what)
{
    throw std::runtime_error(path.toStdString() + ": " + what);
}

struct Entry
{
    QByteArray central; // its record in the central directory, name and extra fields included
    QByteArray name;
    quint32 local = 0;
};

} // namespace

void replacePackageMember(const QString& path, const QByteArray& name, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, "cannot be read");
    const QByteArray zip = file.readAll();
    file.close();

    qsizetype end = -1;
    for (qsizetype at = zip.size() - EndRecordSize; at >= 0 && end < 0; --at)
        if (u32(zip, at) == EndOfCentralDirectory)
            end = at;
    if (end < 0)
        fail(path, "is no zip package");
    const quint32 directory = u32(zip, end + 16);
    std::vector<Entry> entries;
    qsizetype at = directory;
    for (quint16 n = u16(zip, end + 10); n > 0; --n) {
        if (at + CentralEntrySize > end || u32(zip, at) != CentralDirectoryEntry)
            fail(path, "has a damaged central directory");
        const qsizetype size = CentralEntrySize + u16(zip, at + 28) + u16(zip, at + 30) + u16(zip, at + 32);
        entries.push_back(
            {zip.mid(at, size), zip.mid(at + CentralEntrySize, u16(zip, at + 28)), u32(zip, at + 42)});
        at += size;
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.local < b.local; });
    if (std::none_of(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.name == name; }))
        fail(path, "holds no such member");

    const auto checksum =
        static_cast<quint32>(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(content.constData()),
                                   static_cast<uInt>(content.size())));
    QByteArray written;
    QByteArray centralDirectory;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        const quint32 next = i + 1 < entries.size() ? entries[i + 1].local : directory;
        const auto local = static_cast<quint32>(written.size());
        if (entry.name == name) {
            QByteArray header(30, '\0');
            put32(header, 0, LocalFileHeader);
            put16(header, 4, 20); // the version needed to extract a stored member
            put32(header, 14, checksum);
            put32(header, 18, static_cast<quint32>(content.size()));
            put32(header, 22, static_cast<quint32>(content.size()));
            put16(header, 26, static_cast<quint16>(name.size()));
            written += header + name + content;
            put16(entry.central, 8, u16(entry.central, 8) & ~SizesAfterData);
            put16(entry.central, 10, 0); // stored
            put32(entry.central, 16, checksum);
            put32(entry.central, 20, static_cast<quint32>(content.size()));
            put32(entry.central, 24, static_cast<quint32>(content.size()));
        } else {
            written += zip.mid(entry.local, next - entry.local);
        }
        put32(entry.central, 42, local);
        centralDirectory += entry.central;
    }
    QByteArray endRecord = zip.mid(end);
    put32(endRecord, 12, static_cast<quint32>(centralDirectory.size()));
    put32(endRecord, 16, static_cast<quint32>(written.size()));
    written += centralDirectory + endRecord;

    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(written) != written.size())
        fail(path, "cannot be written");
}

} // namespace testsupport
