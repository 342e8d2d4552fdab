// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "report/ClassTable.h"
#include "report/ItemAnalysis.h"
#include "report/MarkRule.h"
#include "report/RecordMarks.h"
#include "report/TeacherAddition.h"

// The runs of one or several reports folders, as the teacher's desk shows them: grouped by test as the class
// table groups them (its name and content, TestKeyOf), several folders merged (a school's rooms, each its own
// share), each run once wherever it lies and naming its folder, with the marks of each folder's ledger, the
// teacher's additions, and the mark by the teacher's rule. Filled in batches as the folders are read
// (TResultsReader), so that the first rows show while the rest are read.

// One folder's batch of runs, as TResultsReader hands it over.
struct TResultsBatch
{
    int Folder = 0;
    TRecordsOfFolder Records;
    // MarkRecords of Records against the folder's ledger (when it has one), in their order.
    std::vector<TRecordMarks> Marks;
};

struct TResultRow
{
    int Folder = 0;
    TRecordFile File;
    // The marks of the folder's ledger and of the score; "повтор" among every folder's runs.
    std::vector<TRecordMark> Marks;
    QString OwnerAccount;
    // ResultsMatchKey of the learner's name and group, worked out once for the filters.
    QString NameKey;
    QString GroupKey;
};

struct TResultsTest
{
    QString Name;
    QString File; // of its newest run
    std::pair<QString, QString> Key;
    std::vector<size_t> Rows;
};

struct TResultsFilter
{
    QString Group; // empty: every group; else matched as LearnerKey matches names
    QDate From;    // a null date leaves that side open
    QDate To;
    QString Name; // the learner's name as typed, a part of it; matched as LearnerKey matches names
};

struct TResultsSummary
{
    int Runs = 0;
    int Completed = 0;
    // Of the completed runs whose score adds up, with the teacher's additions; NaN without any.
    double MeanOfCompleted = 0.0;
    // The completed runs by mark: [0] the 2s to [3] the 5s.
    std::array<int, 4> Marks = {};
};

class TResults
{
public:
    explicit TResults(QStringList folders);

    // Adds a batch's runs but those of a run already shown (the same run id, from a copy of a share); the
    // repeats are judged again among all.
    void Add(TResultsBatch batch);
    void SetAdditions(int folder, TTeacherAdditions additions);
    // The teacher's addition to the row's run, as it is now kept (WriteTeacherAddition).
    void SetAddition(size_t row, std::optional<TAdditionTenths> tenths);
    void SetRule(const TMarkRule& rule) { rule_ = rule; }

    const QStringList& Folders() const { return folders_; }
    const TMarkRule& Rule() const { return rule_; }
    size_t RowCount() const { return records_.size(); }
    const TRunRecord& Record(size_t row) const { return records_[row]; }
    const TResultRow& Row(size_t row) const { return rows_[row]; }
    const std::vector<TRunRecord>& Records() const { return records_; }

    std::optional<TAdditionTenths> Addition(size_t row) const;
    double Total(size_t row) const;
    // 2 to 5; nothing for a score that does not add up.
    std::optional<int> Mark(size_t row) const;

    // In the order of their names.
    const std::vector<TResultsTest>& Tests() const { return tests_; }
    // The test's rows that pass `filter`, newest first.
    std::vector<size_t> Filtered(size_t test, const TResultsFilter& filter) const;
    // The groups of the test's runs, each once as first written, in alphabetical order.
    QStringList Groups(size_t test) const;
    TResultsSummary Summary(const std::vector<size_t>& rows) const;
    TItemAnalysis Items(size_t test) const;
    // Every run of one learner, across tests and days, oldest first: the name and the group matched without
    // regard to case, "ё"/"е" and spaces; an empty group matches every group.
    std::vector<size_t> History(const QString& learnerName, const QString& group) const;

    // What the reading met: files skipped (each folder's), records in placement.
    int SkippedFiles() const { return skipped_; }
    const std::vector<std::pair<int, TSkippedFile>>& Skipped() const { return skippedFiles_; }

private:
    // Marks "повтор" anew among the runs of the keys (RepeatKeyOf) that got a run.
    void markRepeats(const QSet<QString>& keys);

    QStringList folders_;
    TMarkRule rule_;
    std::vector<TRunRecord> records_;
    std::vector<TResultRow> rows_;
    std::vector<TTeacherAdditions> additions_;
    std::vector<TResultsTest> tests_;
    QHash<QString, size_t> runIds_;
    // The rows of each learner's runs of each test, in the order they came.
    QHash<QString, std::vector<size_t>> byRepeatKey_;
    int skipped_ = 0;
    std::vector<std::pair<int, TSkippedFile>> skippedFiles_;
};

// The text that a filter's name and group compare: LearnerKey.
QString ResultsMatchKey(const QString& text);
