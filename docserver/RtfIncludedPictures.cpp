// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/RtfIncludedPictures.h"

#include <array>
#include <cstdint>

#include <QRegularExpression>
#include <QStringDecoder>
#include <QtEndian>

namespace {

// A stand-in is 1 pixel wide and StandInBaseHeight + its index high.
constexpr int StandInBaseHeight = 7919;
// Bounds the heights to 7919 up to 17918, the same range that RtfStandInIndex accepts.
constexpr int MostStandIns = 10000;
// 40 × 10 mm in twips, the size the office gives a picture of unknown size.
constexpr int UnknownWidthTwips = 2268;
constexpr int UnknownHeightTwips = 567;

// Control words are made of ASCII letters only, so the check must not depend on the locale.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A control word at `at` (its backslash): its letters, its number if it has one, and where it ends, the
// space that ends it included.
struct ControlWord
{
    QByteArray word;
    // Empty when the word has no number, which differs from 0: `\b` turns bold on and `\b0` turns
    // it off.
    std::optional<int> number;
    qsizetype end = 0;
};

// For `\picw100 x` this gives the word "picw", the number 100 and an end at the `x`. The caller
// makes sure that a letter follows the backslash where that matters; otherwise the word comes out
// empty.
ControlWord controlWordAt(const QByteArray& rtf, qsizetype at)
{
    ControlWord result;
    qsizetype i = at + 1;
    while (i < rtf.size() && isLetter(rtf[i]))
        ++i;
    result.word = rtf.mid(at + 1, i - at - 1);
    const qsizetype digits = i;
    if (i < rtf.size() && (rtf[i] == '-' || isDigit(rtf[i]))) {
        ++i;
        while (i < rtf.size() && isDigit(rtf[i]))
            ++i;
        bool ok = false;
        const int number = rtf.mid(digits, i - digits).toInt(&ok);
        // A number too large for an int is left out, but `end` still lies past its digits, so they
        // are not read as text.
        if (ok)
            result.number = number;
    }
    // Just one space belongs to the control word; a second one is text.
    if (i < rtf.size() && rtf[i] == ' ')
        ++i;
    result.end = i;
    return result;
}

// Where the group opened at `open` ends, just after its closing brace; the file's end when it never closes.
qsizetype groupEnd(const QByteArray& rtf, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '\\' && i + 1 < rtf.size()) {
            // An escaped `\{`, `\}` or `\\` is text, so both characters are passed over and the
            // depth stays as it is.
            if (!isLetter(rtf[i + 1])) {
                i += 2;
                continue;
            }
            const ControlWord control = controlWordAt(rtf, i);
            i = control.end;
            // Binary data may hold braces.
            if (control.word == "bin" && control.number && *control.number > 0)
                i += *control.number;
            continue;
        }
        // The brace at `open` raises the depth to 1, so it returns to 0 at the matching brace: in
        // `{a{b}c}` the first closing brace brings it to 1 and the second ends the group.
        if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return i + 1;
        ++i;
    }
    return rtf.size();
}

// The group of [from, to) that begins with the control word `word` (after an optional `\*`): its opening
// brace and its end, or nothing.
std::optional<std::pair<qsizetype, qsizetype>> groupOf(const QByteArray& rtf, qsizetype from, qsizetype to,
                                                       const QByteArray& word)
{
    // Groups at any depth are looked at, in the file's order, and the first match wins.
    for (qsizetype i = from; i < to; ++i) {
        if (rtf[i] != '{')
            continue;
        qsizetype at = i + 1;
        if (rtf.mid(at, 2) == "\\*")
            at += 2;
        while (at < to && (rtf[at] == ' ' || rtf[at] == '\r' || rtf[at] == '\n'))
            ++at;
        // The whole word is compared, so a longer one with the same beginning does not match. The
        // end is held to `to`, which keeps the result inside the caller's range.
        if (at < to && rtf[at] == '\\' && controlWordAt(rtf, at).word == word)
            return std::pair{i, std::min(groupEnd(rtf, i), to)};
    }
    return std::nullopt;
}

// The text of [from, to), its control words and braces left out: what a field's instruction says.
QString plainText(const QByteArray& rtf, qsizetype from, qsizetype to, QStringDecoder& decoder)
{
    QString text;
    // Bytes are gathered and decoded together, because in some code pages a character takes two
    // bytes, each written as its own `\'xx`.
    QByteArray bytes;
    const auto flush = [&] {
        text += decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
        bytes.clear();
    };
    int fallbackCharacters = 1;
    for (qsizetype i = from; i < to;) {
        const char c = rtf[i];
        if (c == '\\' && i + 1 < to) {
            const char next = rtf[i + 1];
            if (next == '\'' && i + 3 < to) {
                bool ok = false;
                const int byte = rtf.mid(i + 2, 2).toInt(&ok, 16);
                if (ok)
                    bytes.append(static_cast<char>(byte));
                i += 4;
                continue;
            }
            if (!isLetter(next)) {
                // Of the other control symbols nothing is kept; the mark `\*` thus disappears from
                // the instruction.
                if (next == '\\' || next == '{' || next == '}')
                    bytes.append(next);
                i += 2;
                continue;
            }
            const ControlWord control = controlWordAt(rtf, i);
            i = control.end;
            if (control.word == "uc" && control.number)
                fallbackCharacters = *control.number;
            if (control.word == "u" && control.number) {
                // The bytes gathered so far come before this character and have to be decoded
                // first to keep the order.
                flush();
                // The number is a signed 16-bit one, so codes above 32767 are written negative:
                // -3913 + 65536 = 61623, which is U+F0B7.
                text += QChar(
                    static_cast<char16_t>(*control.number < 0 ? *control.number + 65536 : *control.number));
                // The characters that follow stand in for it in readers without Unicode.
                for (int skipped = 0; skipped < fallbackCharacters && i < to; ++skipped)
                    i += rtf[i] == '\\' && i + 3 < to && rtf[i + 1] == '\'' ? 4 : 1;
            }
            continue;
        }
        // Line breaks in the source of an RTF file only wrap it and are no part of the text.
        if (c != '{' && c != '}' && c != '\r' && c != '\n')
            bytes.append(c);
        ++i;
    }
    flush();
    return text;
}

struct IncludedPicture
{
    QString address;
    bool keptInTheFile = false; // no `\d`
};

// Takes `INCLUDEPICTURE "a.png" \* MERGEFORMAT \d` apart into the address `a.png` and the switches
// after it; the `\d` there makes `keptInTheFile` false. Any other kind of field gives nothing.
std::optional<IncludedPicture> includedPicture(const QString& instruction)
{
    // Group 1 is a quoted address, which may hold blanks and escaped characters, group 2 a bare
    // one up to the next blank, and group 3 the switches.
    static const QRegularExpression field(R"re(^\s*INCLUDEPICTURE\s+(?:"((?:[^"\\]|\\.)*)"|(\S+))(.*)$)re",
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = field.match(instruction);
    if (!match.hasMatch())
        return std::nullopt;
    QString address = match.hasCaptured(1) ? match.captured(1) : match.captured(2);
    // A field's argument doubles each backslash.
    address.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    // Searched for only in what follows the address, since a path may well hold a `\d` of its own.
    static const QRegularExpression notStored(R"(\\d\b)", QRegularExpression::CaseInsensitiveOption);
    return IncludedPicture{address, !notStored.match(match.captured(3)).hasMatch()};
}

quint32 crc32(const QByteArray& data)
{
    // The table for the CRC that PNG uses, built once on the first call.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> result{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            result[n] = c;
        }
        return result;
    }();
    quint32 crc = 0xffffffffu;
    for (const char byte : data)
        crc = table[(crc ^ static_cast<quint8>(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// A chunk is the length, the type, the data and the CRC, with both numbers big-endian. The length
// counts the data alone while the CRC covers the type too: the 13 bytes of a header make a chunk
// of 25.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray body = QByteArray(type, 4) + data;
    QByteArray chunk(4, '\0');
    qToBigEndian(static_cast<quint32>(data.size()), chunk.data());
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    return chunk + crc;
}

// A grey PNG of 1 × `height` pixels.
QByteArray standInPng(int height)
{
    // The width takes bytes 0 to 3 and the height 4 to 7; the zeros that stay behind the sample
    // size also choose the standard compression and filtering, and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian(static_cast<quint32>(1), header.data());
    qToBigEndian(static_cast<quint32>(height), header.data() + 4);
    header[8] = 8; // bits per sample; colour type 0 (grey), the rest 0
    QByteArray rows;
    for (int row = 0; row < height; ++row)
        rows += QByteArray("\x00\xf2", 2); // no filter, light grey
    // qCompress writes the length in front of the zlib stream that PNG wants.
    const QByteArray image = qCompress(rows).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", image) +
           pngChunk("IEND", {});
}

// The picture's size as the field's result gives it (its first \pict), in the same words.
QByteArray sizeOfResult(const QByteArray& rtf, qsizetype from, qsizetype to)
{
    QByteArray size;
    bool width = false;
    bool height = false;
    for (qsizetype i = from; i < to; ++i) {
        // Only letters after the backslash begin a control word; the scan goes on one character at
        // a time through everything else.
        if (rtf[i] != '\\' || i + 1 >= to || !isLetter(rtf[i + 1]))
            continue;
        const ControlWord control = controlWordAt(rtf, i);
        if (!control.number)
            continue;
        if (control.word == "picwgoal" || control.word == "pichgoal" || control.word == "picscalex" ||
            control.word == "picscaley") {
            width = width || control.word == "picwgoal";
            height = height || control.word == "pichgoal";
            size += "\\" + control.word + QByteArray::number(*control.number);
        }
        // The first picture's words are enough: Word writes one for itself and one for older readers.
        if (control.word == "pngblip" || control.word == "jpegblip" || control.word == "wmetafile" ||
            control.word == "emfblip" || control.word == "dibitmap" || control.word == "wbitmap")
            break;
    }
    // One side or a scale alone gives no size, so whatever was gathered is dropped for the
    // default. An empty range ends up here as well.
    if (!width || !height)
        return "\\picwgoal" + QByteArray::number(UnknownWidthTwips) + "\\pichgoal" +
               QByteArray::number(UnknownHeightTwips);
    return size;
}

bool holdsPicture(const QByteArray& rtf, qsizetype from, qsizetype to)
{
    // The search also hits longer words that begin with `\pict`, hence the check of the whole
    // word.
    for (qsizetype i = rtf.indexOf("\\pict", from); i >= 0 && i < to; i = rtf.indexOf("\\pict", i + 1))
        if (controlWordAt(rtf, i).word == "pict")
            return true;
    return false;
}

// The code page that the file declares decides how its `\'xx` bytes read: `\ansicpg1251` asks for
// "windows-1251". Without a declaration, or when Qt has no such codec, the bytes are read as
// Latin-1.
QStringDecoder decoderOf(const QByteArray& rtf)
{
    const qsizetype at = rtf.indexOf("\\ansicpg");
    if (at >= 0) {
        const ControlWord codePage = controlWordAt(rtf, at);
        if (codePage.number) {
            QStringDecoder decoder(("windows-" + QByteArray::number(*codePage.number)).constData());
            if (decoder.isValid())
                return decoder;
        }
    }
    return QStringDecoder(QStringDecoder::Latin1);
}

} // namespace

std::optional<TRtfWithoutIncludedPictures> RtfWithoutIncludedPictures(const QByteArray& rtf)
{
    // A cheap test that spares files without fields, and files that are not RTF, the walk below.
    if (!rtf.startsWith("{\\rtf") || !rtf.contains("fldinst"))
        return std::nullopt;
    QStringDecoder decoder = decoderOf(rtf);
    TRtfWithoutIncludedPictures result;
    bool changed = false;
    qsizetype copied = 0;
    for (qsizetype at = rtf.indexOf("{\\field"); at >= 0; at = rtf.indexOf("{\\field", at + 1)) {
        // A field that begins before `copied` lies inside one already replaced. A field left alone
        // does not move `copied`, so fields nested in it still get their turn.
        if (at < copied || controlWordAt(rtf, at + 1).word != "field")
            continue;
        const qsizetype end = groupEnd(rtf, at);
        const auto instruction = groupOf(rtf, at + 1, end, "fldinst");
        if (!instruction)
            continue;
        const std::optional<IncludedPicture> picture =
            includedPicture(plainText(rtf, instruction->first, instruction->second, decoder));
        if (!picture)
            continue;
        // Searched for only behind the instruction, so that the result of a field nested in the
        // instruction is not taken for this one's.
        const auto fieldResult = groupOf(rtf, instruction->second, end, "fldrslt");
        QByteArray replacement;
        if (fieldResult && picture->keptInTheFile &&
            holdsPicture(rtf, fieldResult->first, fieldResult->second)) {
            // The result's contents in a group of their own, without the word that makes them a result.
            const qsizetype contents = controlWordAt(rtf, rtf.indexOf("\\fldrslt", fieldResult->first)).end;
            // The slice runs to the end of the result's group and so brings its closing brace
            // along; only the opening one is added.
            replacement = "{" + rtf.mid(contents, fieldResult->second - contents);
        } else {
            // One more would get a height that RtfStandInIndex refuses, so such a field stays as
            // it is. Fields with a stored picture further on are still replaced, as they take no
            // index.
            if (static_cast<int>(result.addresses.size()) >= MostStandIns)
                continue;
            const int height = StandInBaseHeight + static_cast<int>(result.addresses.size());
            const QByteArray size = fieldResult ? sizeOfResult(rtf, fieldResult->first, fieldResult->second)
                                                : sizeOfResult(rtf, end, end);
            // The pixel size given here matches the PNG's own, while the size on the page comes
            // from `size`. Picture data in RTF is written as hexadecimal digits.
            replacement = "{\\pict" + size + "\\picw1\\pich" + QByteArray::number(height) + "\\pngblip " +
                          standInPng(height).toHex() + "}";
            result.addresses.push_back(picture->address);
        }
        // First the untouched bytes since the last replacement, then the new group; `copied` moves
        // past the old field so that it is not written again.
        result.rtf += rtf.mid(copied, at - copied) + replacement;
        copied = end;
        changed = true;
    }
    // Replacing a stored picture counts as a change too, so a result may come with no addresses at
    // all.
    if (!changed)
        return std::nullopt;
    result.rtf += rtf.mid(copied);
    return result;
}

// The reverse of the height given above: 1 × 7921 gives 2, while 1 × 17919 or a width of 2 gives
// nothing.
std::optional<int> RtfStandInIndex(int widthPx, int heightPx)
{
    if (widthPx != 1 || heightPx < StandInBaseHeight || heightPx >= StandInBaseHeight + MostStandIns)
        return std::nullopt;
    return heightPx - StandInBaseHeight;
}
