// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ZipPackage.h"

#include <zlib.h>

#include <QtEndian>

namespace testsupport {
namespace {

// Builds a ZIP archive in memory from name and content pairs, storing each content uncompressed.
// One pass over the members grows two buffers side by side, the local headers with their data and
// the central directory, so both describe a member with the same checksum and sizes. The end
// records are then made from the lengths of those buffers, and the three parts are joined. The
// little-endian helpers give each number its exact field width, whatever the host's byte order.
QByteArray le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le64(quint64 value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Fills a 32-bit size or offset field to tell a reader that the real value is in the Zip64 extra
// field or end record.
constexpr quint32 Unknown32 = 0xffffffff;
constexpr quint16 Zip64Field = 0x0001;

} // namespace

QByteArray storedZipPackage(const std::vector<std::pair<QByteArray, QByteArray>>& members,
                            TZipPackageForm form)
{
    const quint16 version = form.Zip64 ? 45 : 20;
    QByteArray local;
    QByteArray central;
    for (size_t i = 0; i < members.size(); ++i) {
        const auto& [name, content] = members[i];
        auto checksum = static_cast<quint32>(crc32(crc32(0, nullptr, 0),
                                                   reinterpret_cast<const Bytef*>(content.constData()),
                                                   static_cast<uInt>(content.size())));
        // Raised before either header is written, so both carry the same wrong value and only the
        // content disagrees with it.
        if (form.WrongChecksum && i == 0)
            ++checksum;
        // Taken before this member is appended, so it is where its local header starts. After a
        // first plain member with a 1-byte name and 5 bytes of content, the second gets 30 + 1 + 5
        // = 36.
        const auto offset = static_cast<quint64>(local.size());
        const auto size = static_cast<quint64>(content.size());
        const QByteArray sizes = form.Zip64
                                     ? le32(Unknown32) + le32(Unknown32)
                                     : le32(static_cast<quint32>(size)) + le32(static_cast<quint32>(size));
        const QByteArray localExtra = form.Zip64 ? le16(Zip64Field) + le16(16) + le64(size) + le64(size) : "";
        // The length counts only the values after it: three of 8 bytes make 24, against 16 for the
        // local header, which has no offset.
        const QByteArray centralExtra =
            form.Zip64 ? le16(Zip64Field) + le16(24) + le64(size) + le64(size) + le64(offset) : "";
        local += "PK\x03\x04" + le16(version) + le16(0) + le16(0) + le16(0) + le16(0x21) + le32(checksum) +
                 sizes + le16(static_cast<quint16>(name.size())) +
                 le16(static_cast<quint16>(localExtra.size())) + name + localExtra + content;
        central += "PK\x01\x02" + le16(version) + le16(version) + le16(0) + le16(0) + le16(0) + le16(0x21) +
                   le32(checksum) + sizes + le16(static_cast<quint16>(name.size())) +
                   le16(static_cast<quint16>(centralExtra.size())) + le16(0) + le16(0) + le16(0) + le32(0) +
                   (form.Zip64 ? le32(Unknown32) : le32(static_cast<quint32>(offset))) + name + centralExtra;
    }
    const auto count = static_cast<quint64>(members.size());
    const auto directoryOffset = static_cast<quint64>(local.size());
    const auto directorySize = static_cast<quint64>(central.size());
    QByteArray tail;
    if (form.Zip64) {
        const quint64 recordOffset = directoryOffset + directorySize;
        // The 44 leaves out the signature and the size field itself: 2 + 2 + 4 + 4 + 4 * 8.
        tail += "PK\x06\x06" + le64(44) + le16(version) + le16(version) + le32(0) + le32(0) + le64(count) +
                le64(count) + le64(directorySize) + le64(directoryOffset);
        tail += "PK\x06\x07" + le32(0) + le64(recordOffset) + le32(1);
        tail += "PK\x05\x06" + le16(0) + le16(0) + le16(0xffff) + le16(0xffff) + le32(Unknown32) +
                le32(Unknown32) + le16(0);
    } else {
        tail += "PK\x05\x06" + le16(0) + le16(0) + le16(static_cast<quint16>(count)) +
                le16(static_cast<quint16>(count)) + le32(static_cast<quint32>(directorySize)) +
                le32(static_cast<quint32>(directoryOffset)) + le16(0);
    }
    // The recorded offsets count from the start of the archive and hold only in this order.
    return local + central + tail;
}

} // namespace testsupport
