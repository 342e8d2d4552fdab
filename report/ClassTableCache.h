// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include "report/RunRecord.h"
#include "system/FolderFile.h"
#include "system/RegionalSettings.h"

// What the class table's rebuilds have read of a reports folder's records, kept between rebuilds, so that
// a rebuild reads only the records that are new or changed since and takes the rest from the cache: on a
// share, reading each of twenty thousand records again after every run would take the room's computers
// many seconds each.
//
// A record is taken from the cache only while its file's stamp (size, modification and change times) is
// the one it had when it was read, and only as long as the folder lists it: a record removed drops out at
// the next save. The cache is of this account alone, in its private directory (ClassTableCacheFile), never
// in the reports folder: there every learner could write it, and a row forged in it would outlive every
// rebuild, also in the teacher's own table, where the teacher's ledger compares what each record holds.
// It is written whole as the tables are; one that is missing, damaged, of another folder or of another
// version of the program's cache is ignored, and the next save replaces it.
class TClassTableCache
{
public:
    struct TEntry
    {
        TFolderFileStamp Stamp;
        TRunRecord Record;
        QByteArray ContentDigest; // RecordContentDigest of the bytes read
    };

    // The cache of the records of `folder`, kept in `file`; an empty `file` keeps nothing.
    TClassTableCache(QString file, const QString& folder);

    // What was read of the record `name` of the folder while its file had `stamp`; nothing when it has
    // another one now, or was never read. An entry found counts as seen for the next Save.
    const TEntry* Find(const QString& name, const TFolderFileStamp& stamp);
    // The record `name` as read now. One written in the last RecordInPlacementAgeMs is not kept: a share's
    // times are of whole seconds, and a record replaced within the second it was written keeps its stamp.
    void Keep(const QString& name, TEntry entry);
    // Writes the entries found or kept since the last Save to the file, replacing it, unless it holds just
    // those; the others are left out of it. A cache that cannot be written is no failure of the table: it
    // is logged.
    void Save();

    // The rows the tables made of a record, in UTF-8: the page's (without the teacher's columns) and the
    // CSV's. Kept in memory only, with the record's entry, so that a rebuild after a run writes the rows of
    // the records it did not read again as it wrote them the last time: making twenty thousand rows anew
    // took most of the rebuild.
    struct TRows
    {
        QByteArray Page;
        QByteArray Csv;
        // The teacher's columns the rows were made with (the run's addition, the mark's rule).
        QString TeacherKey;
    };
    // The rows kept for `settings` of the record `name`, while the entry holds the record whose content had
    // `contentDigest`; nothing otherwise. Rows of other settings are forgotten.
    const TRows* RowsOf(const QString& name, const QByteArray& contentDigest,
                        const TRegionalSettings& settings);
    // Keeps the rows of the record `name` made for `settings`, for as long as its entry holds the record
    // whose content had `contentDigest`; nothing for a record the cache does not hold.
    void KeepRows(const QString& name, const QByteArray& contentDigest, const TRegionalSettings& settings,
                  TRows rows);

    // The file's content as Save writes it, and the entries of such content; nothing for content that is
    // damaged, of another folder or of another format. For Save and the tests.
    QByteArray Serialized() const;
    static std::optional<QHash<QString, TEntry>> Deserialized(const QByteArray& content,
                                                              const QString& folder);

private:
    struct TKnown
    {
        TEntry Entry;
        // The entry as the file holds it, so that a save copies what it did not change; empty for an entry
        // kept since the file was read.
        QByteArray Encoded;
        std::optional<TRows> Rows;
    };
    // Forgets the rows made for other settings than `settings`.
    void useRowsOf(const TRegionalSettings& settings);
    static QByteArray encoded(const QString& name, const TEntry& entry);
    static std::optional<QHash<QString, TKnown>> decoded(const QByteArray& content, const QString& folder);

    QString file_;
    QString folder_;
    QHash<QString, TKnown> known_;
    // The names the file holds, and those found or kept since the last save.
    QSet<QString> written_;
    QSet<QString> seen_;
    bool added_ = false;
    // The settings of the rows kept.
    std::optional<TRegionalSettings> rowsSettings_;
};

// The file of this account's private directory that keeps the cache of `folder`'s class table; empty, with
// a line in the log, when there is no private directory.
QString ClassTableCacheFile(const QString& folder);
