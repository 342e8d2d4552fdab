// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include <QDateTime>
#include <QString>

#include "docserver/WordUnit.h"
#include "model/TestModel.h"

// How a test run ended, for its report's record.
enum class TRunEnd
{
    Completed,
    BrokenOff, // the learner closed the test window or the qualitative question window
    TimeUp,    // broken off by the test's time limit
};

// The state of the loaded test and of the test run on screen. The program keeps one instance for its
// whole life (wired at start-up); the logic that reads and writes it takes it as an argument, so that it
// runs in tests without windows.
struct TRunState
{
    // The office for the calls made on the window thread (the loader's, and the run's without a document
    // server's thread); the program owns it.
    TWordApplication* WordApp = nullptr;
    // The program's private directory for pages and reports, ending with "/".
    QString TempDir;
    QString TestFileName;
    QString DocumentPassword;
    TTest Test;
    TAdditionalQuestions AdditionalQuestions;
    QString LearnerName;
    QString GroupNumber;
    float Points = 0.0f;
    float QuestionCost = 0.0f;
    int32_t CurrentQuestion = 0;
    std::vector<int32_t> VariantOrder;
    QString PagePath;
    QDateTime StartTime;
    // The run was stopped from outside the learner's hands (its time limit ran out, or the program is
    // ending at a logout): it is ending, and the learner's clicks no longer count.
    bool RunStopped = false;

    QString tempDir() const { return TempDir; }
};
