// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "paper/PaperRecord.h"
#include "report/RunRecord.h"
#include "system/RegionalSettings.h"

// Papers entered into a reports folder, each a record (and a report) of its own beside the computer runs,
// so that the class table and its item analysis take both.

struct TEnteredPaper
{
    QString RecordFile; // in the folder
    TRunRecord Record;
};

// The papers of the folder, of the test `test` names (by its content) and its seed: oldest first.
std::vector<TEnteredPaper> EnteredPapers(const QString& folder, const TPaperTest& test);

struct TPaperEntry
{
    // Empty when the paper went in; else why it did not, in the teacher's words.
    QString Refusal;
    TEnteredPaper Entered;
};

// Enters a paper: its record and report written into the folder, the class table rebuilt. A paper already
// there (the same variant, learner and answers) is refused. Throws std::runtime_error when the folder
// cannot be written.
TPaperEntry EnterPaper(const QString& folder, const TPaperTest& test, const TPaperAnswers& answers,
                       const TRegionalSettings& regionalSettings);

// Replaces the answers of the paper entered as `recordFile`; refused for a file that holds no paper
// (a learner's run on a computer is never changed) and for answers that would repeat another paper.
TPaperEntry CorrectPaper(const QString& folder, const QString& recordFile, const TPaperTest& test,
                         const TPaperAnswers& answers, const TRegionalSettings& regionalSettings);

// Removes the paper entered as `recordFile` with its report; refused (the reason returned) for a file that
// holds no paper.
std::optional<QString> RemovePaper(const QString& folder, const QString& recordFile,
                                   const TRegionalSettings& regionalSettings);
