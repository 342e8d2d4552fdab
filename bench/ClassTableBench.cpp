// SPDX-License-Identifier: GPL-3.0-or-later
// The class table's rebuild on folders of 100, 1000 and 5000 records on local disk: the rebuild itself (the
// median of three), and how long the thread that asks for it, the window's, is held up by the request
// that hands it to the worker. Each folder once with records of a whole test of 20 questions, and once
// with records of 10 questions drawn from 30, with their first words, as a test with pools leaves them:
// the table of the test's questions is computed from all of them.

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "bench/SampleRecord.h"
#include "bench/TableOutput.h"
#include "bench/Timing.h"
#include "report/ClassTable.h"
#include "report/ClassTableRebuilder.h"
#include "report/ReportFile.h"

using benchsupport::Clock;
using benchsupport::millisecondsSince;

namespace {

// The `number`th learner's 10 questions of 30, a different set for each, and a score that differs.
void drawTenOfThirty(TRunRecord& record, int number)
{
    record.Questions.clear();
    record.QuestionNumbers.clear();
    record.QuestionBeginnings.clear();
    record.NotRightAtOnce.clear();
    for (int32_t question = 1; question <= 30; ++question) {
        if ((question * 7 + number) % 3 != 0 || record.Questions.size() == 10)
            continue;
        const bool right = (question + number) % 4 != 0;
        record.Questions.push_back(right ? TQuestionOutcome::RightAtOnce : TQuestionOutcome::RightAfterRetry);
        record.QuestionNumbers.push_back(question);
        record.QuestionBeginnings.push_back(
            QString::fromUtf8("Какова плотность вещества №%1 при нормальных условиях?").arg(question));
        if (!right)
            record.NotRightAtOnce.push_back(question);
    }
    record.QuestionsInTest = 30;
    record.Score = 2.0 + (number % 31) / 10.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const TRegionalSettings regionalSettings(QLocale(QLocale::Russian, QLocale::Russia));
    benchsupport::printRow("%-8s %-12s %12s %16s\n", "records", "questions", "rebuild ms", "request ms");
    for (const int records : {100, 1000, 5000})
        for (const bool drawn : {false, true}) {
            QTemporaryDir folder;
            for (int number = 1; number <= records; ++number) {
                TRunRecord record = benchsupport::sampleRecord(number);
                if (drawn)
                    drawTenOfThirty(record, number);
                WriteReportAndRecord(folder.path(), record.LearnerName, QStringLiteral("<html></html>"),
                                     record);
            }
            std::vector<double> rebuilds;
            for (int round = 0; round < 3; ++round) {
                const Clock::time_point start = Clock::now();
                RebuildClassTable(folder.path(), regionalSettings);
                rebuilds.push_back(millisecondsSince(start));
            }
            std::sort(rebuilds.begin(), rebuilds.end());
            TClassTableRebuilder worker(regionalSettings);
            const Clock::time_point asked = Clock::now();
            worker.Request(folder.path());
            const double request = millisecondsSince(asked);
            worker.WaitUntilIdle();
            benchsupport::printRow("%-8d %-12s %12.1f %16.3f\n", records, drawn ? "10 of 30" : "20",
                                   rebuilds[1], request);
        }
    return 0;
}
