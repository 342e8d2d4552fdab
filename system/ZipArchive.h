// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

struct zip;

// A ZIP archive, the container of the word processors' own formats (a Word 2007 document, an OpenDocument),
// read through libzip: ZIP64 archives read as the others do, and a member that does not match its checksum
// is refused, never taken for its content.
class TZipArchive
{
public:
    // Opens the archive at `nativePath` for reading; isOpen() says whether that went, error() why not.
    explicit TZipArchive(const QByteArray& nativePath);
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    bool isOpen() const;
    // Why the archive did not open or the last member was not read, for the log.
    QString error() const;
    // The members' names, their bytes as the central directory keeps them, in its order.
    QList<QByteArray> names() const;
    // The unpacked content of the member named `name`; nothing when there is none, when it unpacks to more
    // than `mostBytes`, or when it cannot be unpacked or its checksum is wrong (error() says which).
    std::optional<QByteArray> member(const QByteArray& name, qint64 mostBytes);

private:
    zip* archive_ = nullptr;
    QString error_;
};
