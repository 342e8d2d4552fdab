// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/DocumentFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QtEndian>

#include "system/ZipArchive.h"

namespace {

// Judges a path by system calls alone, from the cheapest question to the dearest: length, stat,
// type of file, size, opening, and last the first 1024 bytes. The first check that fails decides
// the error. A stat failure is turned from its errno into a kind of its own, and the bytes are
// compared with known signatures. Paths stay raw bytes for the system and are decoded only for the
// error.
QString shown(const QByteArray& nativePath)
{
    return QFile::decodeName(nativePath);
}

// The deepest folder on the way to `nativePath` that this user may not enter, or nothing.
std::optional<QByteArray> folderNotEntered(const QByteArray& nativePath)
{
    // Walks from the top down and stops at the first refusal, since nothing below a closed folder
    // can be reached. The search starts at 1 to pass over a leading slash: "/a/b/c.odt" asks about
    // "/a", then "/a/b", and never about the file itself.
    for (qsizetype slash = nativePath.indexOf('/', 1); slash > 0;
         slash = nativePath.indexOf('/', slash + 1)) {
        const QByteArray folder = nativePath.left(slash);
        if (::access(folder.constData(), X_OK) != 0 && errno == EACCES)
            return folder;
    }
    // A relative path also goes through the current folder, which no slash in it names.
    if (!nativePath.startsWith('/') && ::access(".", X_OK) != 0 && errno == EACCES)
        return QByteArray(".");
    return std::nullopt;
}

TError refusal(TErrorKind kind, const QByteArray& nativePath)
{
    return ErrorOf(kind, shown(nativePath));
}

TError refusal(TErrorKind kind, const QByteArray& nativePath, const QList<qint64>& numbers)
{
    TError error = refusal(kind, nativePath);
    error.Numbers = numbers;
    return error;
}

TError statProblem(const QByteArray& nativePath, int error)
{
    switch (error) {
    case ENOENT:
        return refusal(TErrorKind::DocumentFileMissing, nativePath);
    case EACCES:
        // stat needs the right to enter the folders on the way, not the right to read the file, so
        // the closed folder is looked for first and named in OtherFile. The plain no-access error
        // is left for when none is found.
        if (const std::optional<QByteArray> folder = folderNotEntered(nativePath)) {
            TError refused = refusal(TErrorKind::DocumentFolderNotEntered, nativePath);
            refused.OtherFile = shown(*folder);
            return refused;
        }
        return refusal(TErrorKind::DocumentFileNoAccess, nativePath);
    case ENAMETOOLONG:
        return refusal(TErrorKind::DocumentNameTooLong, nativePath, {NAME_MAX});
    case ENOTDIR:
        return refusal(TErrorKind::DocumentPathThroughFile, nativePath);
    case ELOOP:
        return refusal(TErrorKind::DocumentPathLoops, nativePath);
    default:
        return ErrorOf(TErrorKind::DocumentFileRefused, shown(nativePath),
                       QString::fromLocal8Bit(std::strerror(error)));
    }
}

// A little-endian field of a file's header.
quint32 le32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

std::optional<TForeignFile> ForeignFileKind(const QByteArray& head, const QList<QByteArray>& zipNames)
{
    const struct
    {
        // QByteArrayLiteral keeps the zero bytes inside a mark, so "II*\0" is compared as four
        // bytes; a plain C string would end at the zero.
        QByteArray magic;
        qsizetype at;
        TForeignFile kind;
    } signatures[] = {
        {QByteArrayLiteral("\x89PNG\r\n\x1a\n"), 0, TForeignFile::PngPicture},
        {QByteArrayLiteral("\xff\xd8\xff"), 0, TForeignFile::JpegPicture},
        {QByteArrayLiteral("GIF87a"), 0, TForeignFile::GifPicture},
        {QByteArrayLiteral("GIF89a"), 0, TForeignFile::GifPicture},
        {QByteArrayLiteral("II*\0"), 0, TForeignFile::TiffPicture},
        {QByteArrayLiteral("MM\0*"), 0, TForeignFile::TiffPicture},
        {QByteArrayLiteral("WEBP"), 8, TForeignFile::WebpPicture},
        {QByteArrayLiteral("Rar!\x1a\x07"), 0, TForeignFile::RarArchive},
        {QByteArrayLiteral("7z\xbc\xaf\x27\x1c"), 0, TForeignFile::SevenZipArchive},
        {QByteArrayLiteral("\x1f\x8b"), 0, TForeignFile::GzipArchive},
        {QByteArrayLiteral("BZh"), 0, TForeignFile::Bzip2Archive},
        {QByteArrayLiteral("\xfd"
                           "7zXZ\0"),
         0, TForeignFile::XzArchive},
        {QByteArrayLiteral("ustar"), 257, TForeignFile::TarArchive},
        {QByteArrayLiteral("\x7f"
                           "ELF"),
         0, TForeignFile::Program},
        {QByteArrayLiteral("MZ"), 0, TForeignFile::WindowsProgram},
        {QByteArrayLiteral("#!"), 0, TForeignFile::ShellScript},
    };
    // The office takes a file for a PDF wherever its mark stands in the first kilobyte.
    if (head.left(1024).contains("%PDF-"))
        return TForeignFile::Pdf;
    // mid() past the end gives fewer bytes or none, so a short file cannot match: a head of 100
    // bytes yields an empty array at 257, which differs from "ustar".
    for (const auto& signature : signatures)
        if (head.mid(signature.at, signature.magic.size()) == signature.magic)
            return signature.kind;
    // A bitmap's header says "BM", its size and then four reserved bytes that are zero.
    if (head.size() >= 14 && head.startsWith("BM") && le32(head, 6) == 0)
        return TForeignFile::BmpPicture;
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        // The word processors' own formats are ZIP archives too: an OpenDocument names its type first,
        // an Office Open XML document lists its parts' types.
        // One whose directory cannot be read may be a damaged document, which the office may repair.
        const bool document = zipNames.contains("mimetype") || zipNames.contains("[Content_Types].xml");
        // Without names the archive is let through, which is also what a caller gets who leaves
        // zipNames out. Names such as "a.txt" alone make it foreign; one "mimetype" among them is
        // enough to pass.
        if (!zipNames.isEmpty() && !document)
            return TForeignFile::ZipArchive;
    }
    return std::nullopt;
}

std::optional<TError> DocumentFileProblem(const QByteArray& nativePath, qint64 maxBytes)
{
    // PATH_MAX counts the closing zero byte: where it is 4096, a path of 4095 bytes passes and one
    // of 4096 is refused with the numbers 4095 and 4096, the limit first.
    if (nativePath.size() >= PATH_MAX)
        return refusal(TErrorKind::DocumentPathTooLong, nativePath, {PATH_MAX - 1, nativePath.size()});
    struct stat info = {};
    // stat follows symbolic links, so a link is judged by the file it leads to.
    if (::stat(nativePath.constData(), &info) != 0)
        return statProblem(nativePath, errno);
    if (S_ISDIR(info.st_mode))
        return refusal(TErrorKind::DocumentIsFolder, nativePath);
    // Must come before open(): opening a named pipe for reading would block until something writes
    // to it.
    if (!S_ISREG(info.st_mode))
        return refusal(TErrorKind::DocumentNotAFile, nativePath);
    if (info.st_size == 0)
        return refusal(TErrorKind::DocumentFileEmpty, nativePath);
    if (info.st_size > maxBytes)
        return refusal(TErrorKind::DocumentFileTooLarge, nativePath, {qint64(info.st_size), maxBytes});
    // stat has succeeded by now, so a refusal for lack of rights here is mostly about reading the
    // file itself, and gets a kind of its own.
    const int descriptor = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errno == EACCES ? refusal(TErrorKind::DocumentFileNotPermitted, nativePath)
                               : ErrorOf(TErrorKind::DocumentFileRefused, shown(nativePath),
                                         QString::fromLocal8Bit(std::strerror(errno)));
    QByteArray head(1024, '\0');
    const ssize_t read = ::pread(descriptor, head.data(), head.size(), 0);
    // A failed read gives -1, which becomes an empty head; that matches no signature, and the file
    // is left to the office.
    head.truncate(std::max<ssize_t>(read, 0));
    ::close(descriptor);
    // A directory that cannot be read gives no names.
    const QList<QByteArray> zipNames =
        head.startsWith("PK") ? TZipArchive(nativePath).names() : QList<QByteArray>{};
    if (const std::optional<TForeignFile> kind = ForeignFileKind(head, zipNames))
        return refusal(TErrorKind::DocumentFileForeign, nativePath, {qint64(*kind)});
    return std::nullopt;
}
