// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/RecordMarks.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include <QStringList>

#include "report/ScoreCheck.h"
#include "system/AccountName.h"

namespace {

// Whether a window watched the folder when the run ended, and long enough after to have seen its record.
bool watchedAtEnd(const TLedgerContents& ledger, const QDateTime& ended)
{
    // A single watch must cover the whole span. If the allowance were 60 seconds, a run ended at
    // 10:00:00 would need a watch begun by then whose last look came at 10:01:00 or later; two
    // watches with a gap between them are not joined.
    return std::any_of(ledger.Watched.begin(), ledger.Watched.end(), [&](const TWatchInterval& watch) {
        return watch.Start <= ended && ended.addSecs(RecordSeenWithinSeconds) <= watch.LastLook;
    });
}

bool seenAtItsEnd(const TLedgerCopy& copy, const QDateTime& ended)
{
    // The distance counts in both directions, so a copy first seen shortly before the stated end,
    // as when two computers' clocks differ, is accepted too.
    return std::llabs(ended.secsTo(copy.FirstSeen)) <= RecordSeenWithinSeconds;
}

// The records that repeat an earlier one of the same learner's name and test: all but the first started.
std::vector<bool> repeats(const std::vector<TRunRecord>& records)
{
    // The groups hold indices, so that the flags come back in the order of `records`, whatever
    // order the sorting gives.
    std::map<QString, std::vector<size_t>> byLearnerAndTest;
    for (size_t i = 0; i < records.size(); ++i)
        byLearnerAndTest[RepeatKeyOf(records[i])].push_back(i);
    std::vector<bool> repeated(records.size(), false);
    for (auto& [key, indices] : byLearnerAndTest) {
        // Stable, so that of runs with equal times the one listed first stays unmarked. Runs
        // started at 10:00, 9:00 and 11:00 sort as indices 1, 0, 2, and the flags become true,
        // false, true.
        std::stable_sort(indices.begin(), indices.end(),
                         [&](size_t a, size_t b) { return RunCameFirst(records[a], records[b]); });
        for (size_t i = 1; i < indices.size(); ++i)
            repeated[indices[i]] = true;
    }
    return repeated;
}

} // namespace

// The result has one entry per record, in the same order, and files[i] must describe records[i]. A
// record past the end of `files` gets no owner and no mark from the ledger, but is still checked
// for repeats and for its score; without a ledger only the two marks that rest on it are left out.
std::vector<TRecordMarks> MarkRecords(const std::vector<TRunRecord>& records,
                                      const std::vector<TRecordFile>& files, const TLedgerContents* ledger,
                                      const TAccountNamer& accountName)
{
    const std::vector<bool> repeated = repeats(records);
    // Account names found so far, so that each owner is looked up once however many files it has.
    std::map<uint32_t, QString> accounts;
    std::vector<TRecordMarks> marks(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const TRunRecord& record = records[i];
        TRecordMarks& these = marks[i];
        if (i < files.size()) {
            const TRecordFile& file = files[i];
            auto account = accounts.find(file.OwnerUid);
            if (account == accounts.end())
                account = accounts
                              .emplace(file.OwnerUid,
                                       accountName ? accountName(file.OwnerUid) : AccountName(file.OwnerUid))
                              .first;
            these.OwnerAccount = account->second;
            if (ledger) {
                const auto copy = ledger->Copies.find(file.Name);
                // A name the ledger lacks is no sign of a change. A different owner is one even
                // when the bytes are the same, since the file itself was then replaced or handed
                // over.
                if (copy != ledger->Copies.end() && (copy->second.ContentDigest != file.ContentDigest ||
                                                     copy->second.OwnerUid != file.OwnerUid))
                    these.Marks.push_back(TRecordMark::ChangedAfterHandIn);
                // A missing or late copy means something only if a window was watching at the
                // run's end, hence the first condition. This mark does not depend on the one
                // above, and a record may get both.
                if (watchedAtEnd(*ledger, record.Ended) &&
                    (copy == ledger->Copies.end() || !seenAtItsEnd(copy->second, record.Ended)))
                    these.Marks.push_back(TRecordMark::NotObserved);
            }
        }
        // The order of these checks is the order in which RecordMarksText lists the marks.
        if (repeated[i])
            these.Marks.push_back(TRecordMark::Repeated);
        if (!RecordScoreAddsUp(record))
            these.Marks.push_back(TRecordMark::DoesNotAddUp);
    }
    return marks;
}

QString RecordMarkText(TRecordMark mark)
{
    switch (mark) {
    case TRecordMark::ChangedAfterHandIn:
        return QString::fromUtf8("изменён после сдачи");
    case TRecordMark::NotObserved:
        return QString::fromUtf8("не наблюдался");
    case TRecordMark::Repeated:
        return QString::fromUtf8("повтор");
    case TRecordMark::DoesNotAddUp:
        return ScoreDoesNotAddUpText();
    }
    return {};
}

QString RecordMarksText(const std::vector<TRecordMark>& marks)
{
    QStringList texts;
    for (TRecordMark mark : marks)
        texts << RecordMarkText(mark);
    return texts.join(QStringLiteral(", "));
}

QString MarkedRecordsText(const std::vector<TRunRecord>& records, const std::vector<TRecordMarks>& marks,
                          const TRegionalSettings& regionalSettings)
{
    QString lines;
    // Stops at the shorter list, so a record without an entry in `marks` is passed over.
    for (size_t i = 0; i < records.size() && i < marks.size(); ++i) {
        if (marks[i].Marks.empty())
            continue;
        const TRunRecord& record = records[i];
        // All values go into one arg() call, which replaces in a single pass: a "%1" inside a
        // learner's or a test's name stays as it is.
        lines += QString::fromUtf8("  %1 (%2), «%3», %4, %5: %6\n")
                     .arg(record.LearnerName, marks[i].OwnerAccount, record.TestName,
                          regionalSettings.FormatShortDateTime(record.Started),
                          ScoreWithMarkText(record.Score, regionalSettings.DecimalSeparator()),
                          RecordMarksText(marks[i].Marks));
    }
    return lines.isEmpty() ? QString::fromUtf8("Записей с отметками нет.\n")
                           : QString::fromUtf8("Записи с отметками:\n") + lines;
}

QString GoneRecordsText(const TLedgerContents& ledger, const std::vector<TRecordFile>& files,
                        const TRegionalSettings& regionalSettings)
{
    // Holds the names of the records given in `files`, so a record the caller could not read
    // counts as gone too, as the heading says.
    std::set<QString> present;
    for (const TRecordFile& file : files)
        present.insert(file.Name);
    QString lines;
    for (const auto& [name, copy] : ledger.Copies)
        if (present.count(name) == 0)
            lines += QString::fromUtf8("  %1 (видена %2, %3)\n")
                         .arg(name, regionalSettings.FormatShortDateTime(copy.FirstSeen), copy.OwnerName);
    // Empty when nothing is gone, unlike MarkedRecordsText, which then says so in a line of its
    // own.
    return lines.isEmpty() ? QString()
                           : QString::fromUtf8("Записи из журнала, которых в папке больше нет или которые не "
                                               "читаются:\n") +
                                 lines;
}

// The digest is part of the key, so runs of two tests that share a name but differ in digest are
// not repeats of each other.
QString RepeatKeyOf(const TRunRecord& record)
{
    // Neither a name's key nor a test's name holds a line feed of its own: the tables drop control
    // characters from both.
    return LearnerKey(record.LearnerName) + u'\n' + record.TestName + u'\n' + record.TestDigest;
}

bool RunCameFirst(const TRunRecord& a, const TRunRecord& b)
{
    // The end decides only between runs with the same start; runs equal in both come neither
    // before the other, as sorting requires.
    return std::tie(a.Started, a.Ended) < std::tie(b.Started, b.Ended);
}

// Spellings that differ in case, spacing or ё against е give one key: "Алёна К" and "алена  к"
// both become "аленак". Lower case comes first, so that a capital Ё is caught by the same
// comparison.
QString LearnerKey(const QString& name)
{
    QString key;
    for (const QChar unit : name.toLower()) {
        if (unit.isSpace())
            continue;
        key += unit == QChar(0x0451) ? QChar(0x0435) : unit;
    }
    return key;
}
