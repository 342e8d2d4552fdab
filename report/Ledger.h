// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The teacher's ledger of a reports folder. In a drop box each learner owns the record and report the
// learner's program wrote, so a learner can edit them after the run, or drop a record under any name. The
// ledger is the teacher's own copy of each record as a window of the teacher's first saw it, with the time
// it was seen and the file's owner, and a journal of the times a window watched the folder. The tables of
// the teacher's tools hold the folder against it: a record changed since it was seen, and one whose run
// ended while a window watched and that the window did not see then. It proves nothing of a record written
// before a window first saw it: a program that the learner runs keeps no secret from the learner.

// A record as the ledger first saw it.
struct TLedgerCopy
{
    QString FileName; // in the reports folder
    // RecordContentDigest of the bytes seen; the copy on disk keeps the bytes themselves, for the teacher.
    QByteArray ContentDigest;
    QDateTime FirstSeen; // by the teacher's computer's clock
    uint32_t OwnerUid = 0;
    QString OwnerName;
};

// One window's watch over the folder: from its first look to its last.
struct TWatchInterval
{
    QDateTime Start;
    QDateTime LastLook;
};

struct TLedgerContents
{
    std::map<QString, TLedgerCopy> Copies; // by the file's name
    std::vector<TWatchInterval> Watched;
};

// The root of the teacher's ledgers: "ledger" of the program's settings (as "reports" is read), else
// $XDG_DATA_HOME/testirovanie/ledger (~/.local/share/testirovanie/ledger).
QString ChosenLedgerRoot();
// The ledger of `reportsFolder` under `ledgerRoot`: a folder named by a digest of the reports folder's
// canonical path, so that one root keeps the ledgers of several folders apart.
QString LedgerFolderOf(const QString& ledgerRoot, const QString& reportsFolder);

// What `ledgerFolder` holds; nothing, with the reason in Russian in `why`, when it does not exist, cannot be
// read or is not the teacher's alone (another account's, or one that others may write).
std::optional<TLedgerContents> ReadLedger(const QString& ledgerFolder, QString* why);

// Keeps the ledger while a window watches the folder: each look copies the records that appeared since the
// look before and extends the watch.
class TLedger
{
public:
    // Makes the folder (owner-only) and the root above it when missing, and reads what the folder holds.
    // Throws std::runtime_error, with the reason in Russian, when either cannot be made or is not the
    // teacher's alone.
    TLedger(const QString& ledgerFolder, QString reportsFolder);

    // One look at the reports folder, whose listing at `now` gave `recordNames`; `listed` is false when the
    // folder could not be listed (a share gone), which ends the watch: the next look that lists it begins
    // another, since records may appear unseen meanwhile.
    void Look(const QStringList& recordNames, bool listed, const QDateTime& now);

    const TLedgerContents& Contents() const { return contents_; }
    const QString& Folder() const { return folder_; }

private:
    void copy(const QString& recordName, const QDateTime& now);
    void noteWatch(const QDateTime& now);

    QString folder_;
    QString reportsFolder_;
    TLedgerContents contents_;
    // Files of the folder that gave no record (damaged, still being written, a link), by their time and
    // size: looked at again when either changes.
    std::map<QString, std::pair<QDateTime, qint64>> notRecords_;
    // This watch's file and its place in contents_.Watched; empty before its first look.
    QString watchFile_;
    size_t watchIndex_ = 0;
    QDateTime watchWritten_;
};
