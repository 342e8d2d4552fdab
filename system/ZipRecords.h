// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fixed records of a ZIP archive, the container of the word processors' own formats (a Word 2007
// document, an OpenDocument): their signatures and their little-endian fields, read where they stand.

#include <QByteArray>
#include <QtEndian>

namespace zip {

constexpr quint32 EndOfCentralDirectory = 0x06054b50;
constexpr quint32 CentralDirectoryEntry = 0x02014b50;
constexpr quint32 LocalFileHeader = 0x04034b50;

inline quint16 u16(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

inline quint32 u32(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

} // namespace zip
