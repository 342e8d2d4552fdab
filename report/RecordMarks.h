// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "report/Ledger.h"
#include "report/RecordFile.h"
#include "report/RunRecord.h"
#include "system/RegionalSettings.h"

// What the teacher's tables say of a record beside its row, besides the row itself: whether it is the one
// the teacher's ledger saw, whether it repeats a learner's run of the test, whether its score follows from
// its questions, and which account owns its file.

enum class TRecordMark
{
    ChangedAfterHandIn, // "изменён после сдачи": its bytes or its owner differ from the ledger's copy
    NotObserved, // "не наблюдался": its run ended while a window watched, and the window did not see it
    Repeated,     // "повтор": a later record of one learner's name for one test
    DoesNotAddUp, // "не сходится": its score is no mark its outcomes give (RecordScoreAddsUp)
};

struct TRecordMarks
{
    std::vector<TRecordMark> Marks;
    // The account that owns the record's file now ("ivanov"), or its number where this computer knows none.
    QString OwnerAccount;
};

// How long after its run's end a record may first be seen: the window lists the folder at least every 30
// seconds, a share's client may be late to show a new file, and the learners' clocks may be a little off the
// teacher's. A record seen further off its end, by either side, is one the window did not see at its end.
inline constexpr int64_t RecordSeenWithinSeconds = 180;

// The name of an account by its number: AccountName, or one that remembers the names it looked up.
using TAccountNamer = std::function<QString(uint32_t uid)>;

// The marks of each of `records`, read from `files` (the same order, one file each). Without a ledger, only
// repeats, scores that do not add up and owners. Repeats are judged among `records` alone.
std::vector<TRecordMarks> MarkRecords(const std::vector<TRunRecord>& records,
                                      const std::vector<TRecordFile>& files, const TLedgerContents* ledger,
                                      const TAccountNamer& accountName = {});

QString RecordMarkText(TRecordMark mark);
// The marks in plain words, ", " between them; empty without marks.
QString RecordMarksText(const std::vector<TRecordMark>& marks);

// For the teacher's terminal: each record with a mark, a line each, "Иванов И.И. (ivanov), «Физика»,
// 12.03.2024 10:05, 5,00: изменён после сдачи"; or a line that says none has one.
QString MarkedRecordsText(const std::vector<TRunRecord>& records, const std::vector<TRecordMarks>& marks,
                          const TRegionalSettings& regionalSettings);

// For the teacher's terminal: the records the ledger copied that `files` lack (removed, or replaced by
// something that is no record), a line each, "Отчет_Иванов.json (видена 12.03.2024 10:05, ivanov)"; empty
// when there are none.
QString GoneRecordsText(const TLedgerContents& ledger, const std::vector<TRecordFile>& files,
                        const TRegionalSettings& regionalSettings);

// What two runs of one learner of one test share, which a repeat is told by: the learner's name as
// LearnerKey compares it, the test's name and digest.
QString RepeatKeyOf(const TRunRecord& record);
// Of one learner's runs of one test, `a` came first: started, then ended, earlier. The first is no repeat.
bool RunCameFirst(const TRunRecord& a, const TRunRecord& b);

// A learner's name as two records of one learner compare: without regard to case, "ё" or "е", and blanks.
QString LearnerKey(const QString& name);
