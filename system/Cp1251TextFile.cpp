// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/Cp1251TextFile.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "system/AtomicFile.h"

namespace {

// Bytes 0x80 to 0xFF; 0x98 holds no character.
constexpr std::array<char16_t, 128> UpperHalf{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// The byte of a code point below 0x10000, or 0 when Windows-1251 has none (U+0000 is handled apart).
uint8_t cp1251Byte(char32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<uint8_t>(codePoint);
    // The reverse of UpperHalf, built on the first call and kept. Its 0x2200 entries reach past
    // the largest code point listed, 0x2122. For example UpperHalf[8] is 0x20AC, so table[0x20AC]
    // becomes 0x88.
    static const auto byCodePoint = [] {
        std::array<uint8_t, 0x2200> table{};
        for (size_t i = 0; i < UpperHalf.size(); ++i) {
            // The slot of byte 0x98 is skipped, or the table would record that byte under U+0000.
            if (UpperHalf[i] != 0)
                table[UpperHalf[i]] = static_cast<uint8_t>(0x80 + i);
        }
        return table;
    }();
    // Entries never filled are 0, which tells the caller there is no such byte; code points past
    // the table need the bounds check.
    return codePoint < byCodePoint.size() ? byCodePoint[codePoint] : 0;
}

std::runtime_error error(const QString& message)
{
    return std::runtime_error(message.toStdString());
}

QString codePointName(char32_t codePoint)
{
    // Pads to at least four hexadecimal digits: 0x98 gives "U+0098", while 0x1F600 keeps all five.
    return QStringLiteral("U+%1").arg(static_cast<uint>(codePoint), 4, 16, QLatin1Char('0')).toUpper();
}

[[noreturn]] void failWrite(const QString& path, const QString& reason)
{
    throw error(
        QString::fromUtf8("Не удалось записать файл «%1»: %2").arg(QDir::toNativeSeparators(path), reason));
}

// An empty list gives empty text, while a list of one empty line gives a single CR LF.
QString crLfLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar unit = line.at(i);
            if (unit != u'\r' && unit != u'\n') {
                text += unit;
                continue;
            }
            text += QStringLiteral("\r\n");
            // CR LF inside a line is one break, so its LF is skipped; without this it would come
            // out as two. LF followed by CR still counts as two.
            if (unit == u'\r' && i + 1 < line.size() && line.at(i + 1) == u'\n')
                ++i;
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

QByteArray encodeForFile(const QString& path, const QString& text, TUnencodable unencodable)
{
    try {
        // encodeCp1251 knows only the character, so its message is caught here and thrown again
        // with the file's name around it.
        return encodeCp1251(text, unencodable);
    } catch (const std::runtime_error& failure) {
        failWrite(path, QString::fromUtf8(failure.what()));
    }
}

} // namespace

QByteArray encodeCp1251(const QString& text, TUnencodable unencodable)
{
    QByteArray bytes;
    // One byte per UTF-16 unit is enough unless character references are written, and then the
    // array grows.
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        char32_t codePoint = unit.unicode();
        bool character = true;
        // A valid pair is joined into one code point and its second half skipped. The result is at
        // least 0x10000, so it always takes the path for unencodable characters below.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, text.at(i + 1));
            ++i;
        } else if (unit.isSurrogate()) {
            character = false;
        }
        if (character && codePoint < 0x10000) {
            const uint8_t byte = cp1251Byte(codePoint);
            // Byte 0 means "no such character" except for U+0000 itself, which is written as a
            // zero byte.
            if (byte != 0 || codePoint == 0) {
                bytes.append(static_cast<char>(byte));
                continue;
            }
        }
        if (unencodable == TUnencodable::Fail) {
            throw error(character
                            ? QString::fromUtf8("знак %1 нельзя записать в кодировке Windows-1251")
                                  .arg(codePointName(codePoint))
                            : QString::fromUtf8("одиночная половина суррогатной пары %1 не является знаком")
                                  .arg(codePointName(codePoint)));
        }
        bytes.append("&#");
        // The number is decimal and a pair gives one reference: U+1F600 becomes "&#128512;".
        bytes.append(QByteArray::number(character ? static_cast<uint>(codePoint) : 0xFFFDu));
        bytes.append(';');
    }
    return bytes;
}

// `start` marks where the current line begins. In "a\r\n\r\nb" the first break yields "a" and
// moves `start` to 3, the second yields an empty line and moves it to 5, and the rest, "b", is
// added after the loop.
QStringList splitCp1251TextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\r' && text.at(i) != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // After a break at the very end `start` equals the size, so no empty line is added; the same
    // holds for empty text.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

void writeCp1251Lines(const QString& path, const QStringList& lines, TUnencodable unencodable)
{
    // The text is encoded before WriteFileReplacing is entered, so a character refused under
    // TUnencodable::Fail throws before any file is touched.
    WriteFileReplacing(path, encodeForFile(path, crLfLines(lines), unencodable));
}

void writeCp1251Text(const QString& path, const QString& text, TUnencodable unencodable)
{
    writeCp1251Lines(path, splitCp1251TextLines(text), unencodable);
}

QByteArray cp1251TextFileContent(const QString& path, const QString& text, TUnencodable unencodable)
{
    // Splitting before joining closes an unfinished last line: "a" and "a\n" both give "a\r\n".
    return encodeForFile(path, crLfLines(splitCp1251TextLines(text)), unencodable);
}

bool writeNewCp1251Text(const QString& path, const QString& text, TUnencodable unencodable,
                        const TFileCalls& calls)
{
    // This early check only spares the encoding, and means that an existing file gives false even
    // when the text could not be encoded. It follows symbolic links, so a dangling one passes here
    // and is caught by WriteNewFile, which also settles a race for the name.
    if (QFileInfo::exists(path))
        return false;
    return WriteNewFile(path, cp1251TextFileContent(path, text, unencodable), calls);
}
