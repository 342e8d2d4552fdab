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
#include <QLocale>
#include <QtEndian>

#include "system/ZipArchive.h"

namespace {

QString shown(const QByteArray& nativePath)
{
    return QFile::decodeName(nativePath);
}

// The deepest folder on the way to `nativePath` that this user may not enter, or nothing.
std::optional<QByteArray> folderNotEntered(const QByteArray& nativePath)
{
    for (qsizetype slash = nativePath.indexOf('/', 1); slash > 0;
         slash = nativePath.indexOf('/', slash + 1)) {
        const QByteArray folder = nativePath.left(slash);
        if (::access(folder.constData(), X_OK) != 0 && errno == EACCES)
            return folder;
    }
    if (!nativePath.startsWith('/') && ::access(".", X_OK) != 0 && errno == EACCES)
        return QByteArray(".");
    return std::nullopt;
}

QString statProblem(const QByteArray& nativePath, int error)
{
    switch (error) {
    case ENOENT:
        return QString::fromUtf8("файл не найден");
    case EACCES:
        if (const std::optional<QByteArray> folder = folderNotEntered(nativePath))
            return QString::fromUtf8("нет права входить в папку «%1» (у неё нет разрешения «выполнение» "
                                     "для этого пользователя)")
                .arg(shown(*folder));
        return QString::fromUtf8("нет доступа к файлу");
    case ENAMETOOLONG:
        return QString::fromUtf8("имя файла или одной из его папок длиннее %1 байт, такое имя система не "
                                 "открывает")
            .arg(NAME_MAX);
    case ENOTDIR:
        return QString::fromUtf8("одна из частей пути — файл, а не папка");
    case ELOOP:
        return QString::fromUtf8("путь ведёт по кругу символических ссылок");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// A little-endian field of a file's header.
quint32 le32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

std::optional<QString> ForeignFileKind(const QByteArray& head, const QList<QByteArray>& zipNames)
{
    const struct
    {
        QByteArray magic;
        qsizetype at;
        const char* kind;
    } signatures[] = {
        {QByteArrayLiteral("\x89PNG\r\n\x1a\n"), 0, "рисунок PNG"},
        {QByteArrayLiteral("\xff\xd8\xff"), 0, "рисунок JPEG"},
        {QByteArrayLiteral("GIF87a"), 0, "рисунок GIF"},
        {QByteArrayLiteral("GIF89a"), 0, "рисунок GIF"},
        {QByteArrayLiteral("II*\0"), 0, "рисунок TIFF"},
        {QByteArrayLiteral("MM\0*"), 0, "рисунок TIFF"},
        {QByteArrayLiteral("WEBP"), 8, "рисунок WebP"},
        {QByteArrayLiteral("Rar!\x1a\x07"), 0, "архив RAR"},
        {QByteArrayLiteral("7z\xbc\xaf\x27\x1c"), 0, "архив 7z"},
        {QByteArrayLiteral("\x1f\x8b"), 0, "архив gzip"},
        {QByteArrayLiteral("BZh"), 0, "архив bzip2"},
        {QByteArrayLiteral("\xfd"
                           "7zXZ\0"),
         0, "архив xz"},
        {QByteArrayLiteral("ustar"), 257, "архив tar"},
        {QByteArrayLiteral("\x7f"
                           "ELF"),
         0, "программу"},
        {QByteArrayLiteral("MZ"), 0, "программу Windows"},
        {QByteArrayLiteral("#!"), 0, "сценарий для командной оболочки"},
    };
    // The office takes a file for a PDF wherever its mark stands in the first kilobyte.
    if (head.left(1024).contains("%PDF-"))
        return QString::fromUtf8("PDF");
    for (const auto& signature : signatures)
        if (head.mid(signature.at, signature.magic.size()) == signature.magic)
            return QString::fromUtf8(signature.kind);
    // A bitmap's header says "BM", its size and then four reserved bytes that are zero.
    if (head.size() >= 14 && head.startsWith("BM") && le32(head, 6) == 0)
        return QString::fromUtf8("рисунок BMP");
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        // The word processors' own formats are ZIP archives too: an OpenDocument names its type first,
        // an Office Open XML document lists its parts' types.
        // One whose directory cannot be read may be a damaged document, which the office may repair.
        const bool document = zipNames.contains("mimetype") || zipNames.contains("[Content_Types].xml");
        if (!zipNames.isEmpty() && !document)
            return QString::fromUtf8("архив ZIP");
    }
    return std::nullopt;
}

QString FileSizeText(qint64 bytes)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    constexpr qint64 Megabyte = 1024 * 1024;
    if (bytes >= Megabyte && bytes % Megabyte == 0)
        return QString::fromUtf8("%1 МБ").arg(bytes / Megabyte);
    if (bytes >= Megabyte)
        return QString::fromUtf8("%1 МБ").arg(russian.toString(double(bytes) / Megabyte, 'f', 1));
    if (bytes >= 1024)
        return QString::fromUtf8("%1 КБ").arg(russian.toString((bytes + 1023) / 1024));
    return QString::fromUtf8("%1 байт").arg(bytes);
}

std::optional<QString> DocumentFileProblem(const QByteArray& nativePath, qint64 maxBytes)
{
    if (nativePath.size() >= PATH_MAX)
        return QString::fromUtf8("путь к файлу длиннее %1 байт (%2 байт), такой путь система не открывает; "
                                 "перенесите файл в папку поближе к началу диска")
            .arg(PATH_MAX - 1)
            .arg(nativePath.size());
    struct stat info = {};
    if (::stat(nativePath.constData(), &info) != 0)
        return statProblem(nativePath, errno);
    if (S_ISDIR(info.st_mode))
        return QString::fromUtf8("это папка, а не файл");
    if (!S_ISREG(info.st_mode))
        return QString::fromUtf8("это не файл");
    if (info.st_size == 0)
        return QString::fromUtf8("файл пуст и не является документом");
    if (info.st_size > maxBytes)
        return QString::fromUtf8("файл слишком велик: %1, а тест может занимать не больше %2")
            .arg(FileSizeText(info.st_size), FileSizeText(maxBytes));
    const int descriptor = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errno == EACCES ? QString::fromUtf8("нет права читать файл")
                               : QString::fromLocal8Bit(std::strerror(errno));
    QByteArray head(1024, '\0');
    const ssize_t read = ::pread(descriptor, head.data(), head.size(), 0);
    head.truncate(std::max<ssize_t>(read, 0));
    ::close(descriptor);
    // A directory that cannot be read gives no names.
    const QList<QByteArray> zipNames =
        head.startsWith("PK") ? TZipArchive(nativePath).names() : QList<QByteArray>{};
    if (const std::optional<QString> kind = ForeignFileKind(head, zipNames))
        return QString::fromUtf8("файл не является документом текстового редактора (похоже на %1)")
            .arg(*kind);
    return std::nullopt;
}
