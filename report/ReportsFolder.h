// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "report/ClassTableRebuilder.h"
#include "report/ReportFile.h"
#include "system/Error.h"
#include "system/RegionalSettings.h"

// The folder that reports, their records and the class table go to: one the teacher can find and share.

// The desktop's documents folder, as `xdg-user-dir DOCUMENTS` gives it, + "/Тестирование": Qt reads the
// same ~/.config/user-dirs.dirs, which xdg-user-dirs fills in the user's language (~/Документы), and takes
// ~/Documents where nothing names a documents folder.
QString DefaultReportsFolder();

// `fromCommandLine` when it is given; else "reports" of the program's settings (the user's
// ~/.config/testirovanie/testirovanie.conf, then the system-wide /etc/xdg/testirovanie/testirovanie.conf,
// through which one setting reaches every computer of a room); else the default.
QString ChosenReportsFolder(const QString& fromCommandLine);

// The folder that a line `key=DIR` of those settings names ("~/" and a relative path start from the home);
// empty without such a line.
QString ConfiguredFolder(const QString& key);

// Creates the folder when it is missing. Throws TFailure with the reason when it cannot, and
// when the folder is no longer the one RememberReportsFolder saw: a share unmounted under the program
// leaves its bare mount-point, which would take the reports and hide them once the share is back. A folder
// seen for the first time here is remembered.
void PrepareReportsFolder(const QString& folder);

// Remembers which folder stands at `folder` now (its device, its inode and its file system's type), when
// one does: a share remounted is the same folder again (the same inode on a file system of the same type),
// even on a new device number.
void RememberReportsFolder(const QString& folder);

// Where a report goes: the chosen folder, or the program's own directory for a program wired without one;
// and, should that fail, the user's private folder, made owner-only here (empty when even that cannot be
// made, the reason logged).
struct TReportsPlace
{
    QString Folder;
    QString Fallback;
};
TReportsPlace ReportsPlace(const QString& chosenFolder, const QString& programDirectory);

struct TDeliveredReport
{
    TWrittenReport Written;
    // Why the report could not go to the chosen folder and went to the fallback folder; none when it did.
    std::optional<TError> FallbackReason;
    // Why the class table could not be rebuilt; none when it was.
    std::optional<TError> ClassTableFailure;
};

// Writes the report and its record into `folder`, or, when that folder cannot be created or written, into
// `fallbackFolder` (nothing is lost: the outbox, delivered later) unless that is empty; then rebuilds the
// class table of the folder written to, here or, given `worker`, on the worker's thread (which delivers
// the outbox first when the report reached the folder). Throws std::runtime_error only when the report
// cannot be written anywhere.
TDeliveredReport DeliverReport(const QString& folder, const QString& fallbackFolder,
                               const QString& learnerName, const QString& reportText,
                               const TRunRecord& record, const TRegionalSettings& regionalSettings,
                               TClassTableRebuilder* worker = nullptr);
