// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/ZipArchive.h"

#include <zip.h>

// Reads members of a ZIP archive into memory through one libzip handle, opened read-only by the
// constructor and discarded by the destructor. Listing the names and looking a member up both work
// on the raw name bytes, so a listed name can be passed back as it is to fetch its content. A
// failed open leaves the handle null: the list is then empty, a fetch returns nothing, and the
// reason for the failed open stays readable. A later failed fetch overwrites that text, while a
// successful one does not clear it.
TZipArchive::TZipArchive(const QByteArray& nativePath)
{
    int code = 0;
    archive_ = zip_open(nativePath.constData(), ZIP_RDONLY, &code);
    if (!archive_) {
        zip_error_t failure;
        zip_error_init_with_code(&failure, code);
        error_ = QString::fromLocal8Bit(zip_error_strerror(&failure));
        zip_error_fini(&failure);
    }
}

TZipArchive::~TZipArchive()
{
    if (archive_)
        zip_discard(archive_);
}

bool TZipArchive::isOpen() const
{
    return archive_ != nullptr;
}

QString TZipArchive::error() const
{
    return error_;
}

QList<QByteArray> TZipArchive::names() const
{
    QList<QByteArray> names;
    if (!archive_)
        return names;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t index = 0; index < count; ++index)
        if (const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW))
            names.push_back(QByteArray(name));
    return names;
}

std::optional<QByteArray> TZipArchive::member(const QByteArray& name, qint64 mostBytes)
{
    if (!archive_)
        return std::nullopt;
    const zip_int64_t index = zip_name_locate(archive_, name.constData(), ZIP_FL_ENC_RAW);
    zip_stat_t facts;
    zip_stat_init(&facts);
    if (index < 0 || zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &facts) != 0 ||
        !(facts.valid & ZIP_STAT_SIZE)) {
        error_ = QStringLiteral("%1: no such member").arg(QString::fromLatin1(name));
        return std::nullopt;
    }
    // Tested before the buffer is allocated: with mostBytes at 100, a member declared as 101 bytes
    // is refused without unpacking any of it.
    if (facts.size > static_cast<zip_uint64_t>(mostBytes)) {
        error_ = QStringLiteral("%1: unpacks to %2 bytes, more than %3")
                     .arg(QString::fromLatin1(name))
                     .arg(facts.size)
                     .arg(mostBytes);
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        error_ = QStringLiteral("%1: %2").arg(QString::fromLatin1(name), zip_strerror(archive_));
        return std::nullopt;
    }
    // libzip compares the checksum once the member has been read to its end, so one byte more is asked for
    // than the directory promises: a member longer than it says is refused too.
    QByteArray content(static_cast<qsizetype>(facts.size) + 1, Qt::Uninitialized);
    // For a 10-byte member the buffer holds 11: after 10 bytes the next read asks for one more and
    // gets 0, which ends the loop.
    qsizetype filled = 0;
    zip_int64_t read = 0;
    while ((read = zip_fread(file, content.data() + filled,
                             static_cast<zip_uint64_t>(content.size() - filled))) > 0)
        filled += static_cast<qsizetype>(read);
    // Copied before the close, because the text belongs to the file handle that zip_fclose frees.
    const QString failure = read < 0 ? QString::fromLocal8Bit(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (read < 0 || filled != static_cast<qsizetype>(facts.size)) {
        error_ = QStringLiteral("%1: %2").arg(
            QString::fromLatin1(name),
            read < 0 ? failure : QStringLiteral("its length differs from the directory's"));
        return std::nullopt;
    }
    content.truncate(filled);
    return content;
}
