// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/FileEquations.h"

#include <cstring>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include "system/ZipArchive.h"

namespace {

// The body of a Word 2007 document is a few megabytes at most; anything far larger is not read.
constexpr qint64 LargestBody = 256LL * 1024 * 1024;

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

// Nothing is counted in a package that cannot be read whole: a part that does not match its checksum is
// damaged, and what it seems to hold is no count of the equations the office would find.
int32_t equationsInPackage(const QString& path)
{
    TZipArchive package(QFile::encodeName(path));
    if (!package.isOpen())
        return 0;
    int32_t count = 0;
    for (const QByteArray& name : package.names()) {
        if (!isTextPart(name))
            continue;
        const std::optional<QByteArray> part = package.member(name, LargestBody);
        if (!part) {
            qWarning("The equations of %s are not counted: %s", qUtf8Printable(path),
                     qUtf8Printable(package.error()));
            return 0;
        }
        count += equationsInPart(*part);
    }
    return count;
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
        if (std::memcmp(file.constData() + at, wanted.constData(), 64) == 0 &&
            qFromLittleEndian<quint16>(file.constData() + at + 64) == length && file[at + 66] == 2)
            ++count;
    return count;
}

} // namespace

int32_t EquationsInFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray start = file.read(8);
    static const QByteArray ZipStart("PK\x03\x04", 4);
    static const QByteArray CompoundFileStart("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (start.startsWith(ZipStart))
        return equationsInPackage(path);
    if (start.startsWith(CompoundFileStart))
        return equationStreams(start + file.readAll());
    return 0;
}
