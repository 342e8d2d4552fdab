// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

// The file a record was read from, as its reader found it: what the teacher's ledger holds the record
// against.
struct TRecordFile
{
    QString Name; // in its folder
    uint32_t OwnerUid = 0;
    QByteArray ContentDigest; // RecordContentDigest of the bytes read
};

inline QByteArray RecordContentDigest(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256);
}
