// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/FileEquations.h"

#include <cstring>
#include <optional>
#include <vector>

#include <zlib.h>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include "system/ZipRecords.h"

namespace {

using namespace zip;

constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;
// The body of a Word 2007 document is a few megabytes at most; anything far larger is not read.
constexpr quint32 LargestBody = 256u * 1024 * 1024;

std::optional<QByteArray> inflated(const QByteArray& compressed, quint32 size)
{
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    z_stream stream = {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || stream.total_out != size)
        return std::nullopt;
    return out;
}

// The members of a zip archive that `wanted` takes by name, found through its central directory; nothing
// where the archive cannot be read or a wanted member cannot be unpacked.
template <class Wanted>
std::optional<std::vector<QByteArray>> zipMembers(const QByteArray& zip, Wanted wanted)
{
    const qsizetype minimum = 22;
    if (zip.size() < minimum)
        return std::nullopt;
    qsizetype end = -1;
    for (qsizetype at = zip.size() - minimum; at >= 0 && at >= zip.size() - minimum - 65535; --at)
        if (u32(zip, at) == EndOfCentralDirectory) {
            end = at;
            break;
        }
    if (end < 0)
        return std::nullopt;
    const quint16 entries = u16(zip, end + 10);
    qsizetype at = u32(zip, end + 16);
    std::vector<QByteArray> members;
    for (quint16 entry = 0; entry < entries; ++entry) {
        if (at + 46 > zip.size() || u32(zip, at) != CentralDirectoryEntry)
            return std::nullopt;
        const quint16 method = u16(zip, at + 10);
        const quint32 compressedSize = u32(zip, at + 20);
        const quint32 size = u32(zip, at + 24);
        const quint16 nameLength = u16(zip, at + 28);
        const quint16 extraLength = u16(zip, at + 30);
        const quint16 commentLength = u16(zip, at + 32);
        const qsizetype local = u32(zip, at + 42);
        if (at + 46 + nameLength > zip.size())
            return std::nullopt;
        if (wanted(zip.mid(at + 46, nameLength))) {
            if (local + 30 > zip.size() || u32(zip, local) != LocalFileHeader || size > LargestBody)
                return std::nullopt;
            const qsizetype data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
            if (data + static_cast<qsizetype>(compressedSize) > zip.size())
                return std::nullopt;
            const QByteArray content = zip.mid(data, compressedSize);
            std::optional<QByteArray> unpacked;
            if (method == Stored)
                unpacked = content;
            else if (method == Deflated)
                unpacked = inflated(content, size);
            if (!unpacked)
                return std::nullopt;
            members.push_back(*unpacked);
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return members;
}

// The parts of a Word 2007 document whose text the office loads as the document's: the body, the footnotes
// and endnotes, the headers and footers. Not the comments, which the office keeps as plain notes, without
// objects.
bool isTextPart(const QByteArray& name)
{
    static const QRegularExpression TextPart(
        "^word/(document|footnotes|endnotes|header\\d*|footer\\d*)\\.xml$");
    return TextPart.match(QString::fromLatin1(name)).hasMatch();
}

// Word's equations, each an m:oMath element (a display equation's m:oMathPara holds them), and old
// equation objects kept in the .docx as OLE objects.
int32_t equationsInPart(const QByteArray& part)
{
    return static_cast<int32_t>(part.count("<m:oMath>") + part.count("<m:oMath ") +
                                part.count("ProgID=\"Equation."));
}

// A compound file's directory entries are 128 bytes, aligned to 128 from the file's start: the name in
// UTF-16 (64 bytes), its length in bytes with the terminating zero, then the entry's type (2: a stream).
int32_t equationStreams(const QByteArray& file)
{
    const QString name = QStringLiteral("Equation Native");
    QByteArray wanted(64, '\0');
    for (qsizetype i = 0; i < name.size(); ++i)
        qToLittleEndian<quint16>(name[i].unicode(), wanted.data() + 2 * i);
    const quint16 length = static_cast<quint16>((name.size() + 1) * 2);
    int32_t count = 0;
    for (qsizetype at = 512; at + 128 <= file.size(); at += 128)
        if (std::memcmp(file.constData() + at, wanted.constData(), 64) == 0 && u16(file, at + 64) == length &&
            file[at + 66] == 2)
            ++count;
    return count;
}

} // namespace

int32_t EquationsInFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray content = file.readAll();
    static const QByteArray ZipStart("PK\x03\x04", 4);
    static const QByteArray CompoundFileStart("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (content.startsWith(ZipStart)) {
        const std::optional<std::vector<QByteArray>> parts = zipMembers(content, isTextPart);
        int32_t count = 0;
        for (const QByteArray& part : parts.value_or(std::vector<QByteArray>()))
            count += equationsInPart(part);
        return count;
    }
    if (content.startsWith(CompoundFileStart))
        return equationStreams(content);
    return 0;
}
