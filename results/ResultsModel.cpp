// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultsModel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "report/ScoreCheck.h"

// `additions_` gets one slot per folder here and is not resized afterwards, so a row's Folder, an
// index into `folders_`, serves as an index into it too.
TResults::TResults(QStringList folders) : folders_(std::move(folders))
{
    additions_.resize(static_cast<size_t>(folders_.size()));
}

// Rows are only appended, `records_` and `rows_` together, so a row number stays good for the life
// of this object and the page may keep one across batches. An index into `tests_` may shift, since
// a new test sorts them anew.
void TResults::Add(TResultsBatch batch)
{
    for (const TSkippedFile& file : batch.Records.Skipped)
        skippedFiles_.emplace_back(batch.Folder, file);
    skipped_ += static_cast<int>(batch.Records.Skipped.size());
    std::map<std::pair<QString, QString>, size_t> testOf;
    for (size_t t = 0; t < tests_.size(); ++t)
        testOf[tests_[t].Key] = t;
    bool newTest = false;
    QSet<QString> repeatKeys;
    for (size_t i = 0; i < batch.Records.Records.size(); ++i) {
        TRunRecord& record = batch.Records.Records[i];
        if (!record.RunId.isEmpty()) {
            if (runIds_.contains(record.RunId))
                continue;
            // The record is not stored yet: the current size is the row it is about to get.
            runIds_.insert(record.RunId, records_.size());
        }
        TResultRow row;
        row.Folder = batch.Folder;
        if (i < batch.Records.Files.size())
            row.File = batch.Records.Files[i];
        if (i < batch.Marks.size()) {
            row.OwnerAccount = batch.Marks[i].OwnerAccount;
            // The ledger of one folder knows only its own repeats, so its mark is dropped here;
            // markRepeats sets it over all folders.
            for (TRecordMark mark : batch.Marks[i].Marks)
                if (mark != TRecordMark::Repeated)
                    row.Marks.push_back(mark);
        }
        row.NameKey = ResultsMatchKey(record.LearnerName);
        row.GroupKey = ResultsMatchKey(record.GroupNumber);
        const std::pair<QString, QString> key = TestKeyOf(record);
        auto test = testOf.find(key);
        if (test == testOf.end()) {
            test = testOf.emplace(key, tests_.size()).first;
            tests_.push_back({record.TestName, record.TestFile, key, {}});
            newTest = true;
        }
        tests_[test->second].Rows.push_back(records_.size());
        const QString repeatKey = RepeatKeyOf(record);
        byRepeatKey_[repeatKey].push_back(records_.size());
        repeatKeys.insert(repeatKey);
        // Last of the steps that use the record: the move empties it, and the keys above are taken
        // from it.
        records_.push_back(std::move(record));
        rows_.push_back(std::move(row));
    }
    // Sorted only after the loop, because `testOf` holds indices into `tests_` that a sort would
    // make stale.
    if (newTest)
        std::stable_sort(tests_.begin(), tests_.end(),
                         [](const TResultsTest& a, const TResultsTest& b) { return a.Key < b.Key; });
    markRepeats(repeatKeys);
}

void TResults::markRepeats(const QSet<QString>& keys)
{
    // The repeats are the ledger's rule, over every folder's runs at once: one learner's second run may lie
    // in another room's folder. Only the keys a batch touched are judged again.
    for (const QString& key : keys) {
        const std::vector<size_t>& rows = byRepeatKey_[key];
        // Among equals min_element gives the earliest in the list, so on a tie the run read first
        // counts as the first. The list is not empty: Add put a row under each of these keys.
        const size_t first = *std::min_element(rows.begin(), rows.end(), [&](size_t a, size_t b) {
            return RunCameFirst(records_[a], records_[b]);
        });
        for (size_t row : rows) {
            std::vector<TRecordMark>& these = rows_[row].Marks;
            // The old mark goes first, as a later batch can change the verdict. Say run A was read
            // alone and B, judged to have come before it, arrives next: A now gets the mark and B
            // has none. Without the erase a run would also collect the mark twice.
            these.erase(std::remove(these.begin(), these.end(), TRecordMark::Repeated), these.end());
            if (row != first)
                these.push_back(TRecordMark::Repeated);
        }
    }
}

void TResults::SetAdditions(int folder, TTeacherAdditions additions)
{
    if (folder >= 0 && static_cast<size_t>(folder) < additions_.size())
        additions_[static_cast<size_t>(folder)] = std::move(additions);
}

// Changes the copy in memory only; the caller has already written the file. The row must exist and
// its folder be one of `folders_`, as neither is checked here.
void TResults::SetAddition(size_t row, std::optional<TAdditionTenths> tenths)
{
    TTeacherAdditions& additions = additions_[static_cast<size_t>(rows_[row].Folder)];
    if (tenths)
        additions.ByRunId.insert(records_[row].RunId, *tenths);
    else
        additions.ByRunId.remove(records_[row].RunId);
}

std::optional<TAdditionTenths> TResults::Addition(size_t row) const
{
    return additions_[static_cast<size_t>(rows_[row].Folder)].Of(records_[row].RunId);
}

double TResults::Total(size_t row) const
{
    return ScoreWithAddition(records_[row].Score, Addition(row));
}

std::optional<int> TResults::Mark(size_t row) const
{
    if (!ScoreAddsUp(records_[row].Score))
        return std::nullopt;
    return MarkOf(rule_, Total(row));
}

std::vector<size_t> TResults::Filtered(size_t test, const TResultsFilter& filter) const
{
    const QString group = ResultsMatchKey(filter.Group);
    const QString name = ResultsMatchKey(filter.Name);
    std::vector<size_t> rows;
    for (size_t row : tests_[test].Rows) {
        const TRunRecord& record = records_[row];
        if (!group.isEmpty() && rows_[row].GroupKey != group)
            continue;
        if (!name.isEmpty() && !rows_[row].NameKey.contains(name))
            continue;
        const QDate day = record.Started.date();
        // Both days are included: from the 1st to the 3rd keeps runs started on the 1st, the 2nd
        // and the 3rd.
        if ((filter.From.isValid() && day < filter.From) || (filter.To.isValid() && day > filter.To))
            continue;
        rows.push_back(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [&](size_t a, size_t b) { return records_[a].Started > records_[b].Started; });
    return rows;
}

QStringList TResults::Groups(size_t test) const
{
    QHash<QString, QString> byKey;
    for (size_t row : tests_[test].Rows) {
        const QString& key = rows_[row].GroupKey;
        if (!key.isEmpty() && !byKey.contains(key))
            byKey.insert(key, records_[row].GroupNumber);
    }
    // A hash gives its values in no set order, hence the sort.
    QStringList groups = byKey.values();
    std::sort(groups.begin(), groups.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    return groups;
}

TResultsSummary TResults::Summary(const std::vector<size_t>& rows) const
{
    TResultsSummary summary;
    double total = 0.0;
    int scored = 0;
    for (size_t row : rows) {
        ++summary.Runs;
        if (records_[row].End != TRunEnd::Completed)
            continue;
        ++summary.Completed;
        if (const std::optional<int> mark = Mark(row)) {
            total += Total(row);
            ++scored;
            // Mark 2 goes to [0] and mark 5 to [3]; a rule giving a mark outside 2 to 5 would
            // write past the array.
            ++summary.Marks[static_cast<size_t>(*mark - 2)];
        }
    }
    summary.MeanOfCompleted = scored > 0 ? total / scored : std::nan("");
    return summary;
}

TItemAnalysis TResults::Items(size_t test) const
{
    std::vector<const TRunRecord*> runs;
    // Pointers into `records_`, good only until the next Add, which may move the records.
    for (size_t row : tests_[test].Rows)
        runs.push_back(&records_[row]);
    return AnalyseItems(runs);
}

std::vector<size_t> TResults::History(const QString& learnerName, const QString& group) const
{
    const QString name = ResultsMatchKey(learnerName);
    const QString groupKey = ResultsMatchKey(group);
    std::vector<size_t> rows;
    // An empty name finds nothing, rather than the runs that have no name.
    if (name.isEmpty())
        return rows;
    for (size_t row = 0; row < records_.size(); ++row)
        if (rows_[row].NameKey == name && (groupKey.isEmpty() || rows_[row].GroupKey == groupKey))
            rows.push_back(row);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](size_t a, size_t b) { return records_[a].Started < records_[b].Started; });
    return rows;
}

QString ResultsMatchKey(const QString& text)
{
    return LearnerKey(text);
}
