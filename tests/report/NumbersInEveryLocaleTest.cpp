// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include "checker/TestListing.h"
#include "model/Loader.h"
#include "report/ClassTable.h"
#include "report/RunRecord.h"
#include "report/ScoreFormat.h"
#include "run/Scoring.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TestFiles.h"

// The program's numbers read the same whatever locale the C library was given: the application object
// sets it from the environment, and a Russian one writes a comma where the C library's formatting and
// parsing expect a point. The separator a learner sees comes from the regional settings alone.
using testsupport::parseCsv;
using testsupport::ScopedLocale;

namespace {

// Each entry is one parameter of the suite below. Only the first writes a comma for the decimal
// point; the other two are the controls that must give the same results.
const char* const Locales[] = {"ru_RU.UTF-8", "C.UTF-8", "en_US.UTF-8"};

// Built from explicit locales, so the expected separators depend neither on the machine's regional
// settings nor on the C locale a test puts in force.
const TRegionalSettings Russian(QLocale(QLocale::Russian, QLocale::Russia));
const TRegionalSettings American(QLocale(QLocale::English, QLocale::UnitedStates));

// Scores as a run reaches them: the sums are those of the score box, in its 32-bit score.
float afterSteps(int questions, std::initializer_list<double> factors)
{
    float points = 2.0f;
    // Each step starts from the float the step before returned, so rounding error gathers as it
    // does in a run. With five questions a full step is worth 0.6: factors 1, 0.75, 1 give 2 + 0.6
    // + 0.45 + 0.6 = 3.65.
    for (const double factor : factors)
        points = ApplyScoreStep(points, QuestionCostFor(questions), factor).NewPoints;
    return points;
}

struct ScoreCase
{
    const char* what;
    double value;
    const char* shown; // with the Russian separator
    // The value rounded to two places, as a number; it must agree with the shown text.
    double recorded;
};

// Rounding goes by the stored binary value, halves up. Seven of eight right is 2 + 7 × 0.375 =
// 4.625, held exactly, so it becomes 4.63; 2.675 has no exact double and lies just below the half,
// so it becomes 2.67. The carry row must change the units as well as the decimals, and the 5,03
// row shows that formatting does not cap a score at five.
const ScoreCase Scores[] = {
    {"the start", 2.0, "2,00", 2.0},
    {"one of five right", afterSteps(5, {1.0}), "2,60", 2.6},
    {"a retry, then two right", afterSteps(5, {1.0, 0.75, 1.0}), "3,65", 3.65},
    {"seven of eight right: the half goes up", afterSteps(8, {1, 1, 1, 1, 1, 1, 1}), "4,63", 4.63},
    {"a retry among five", afterSteps(5, {1.0, 0.75, 1.0, 1.0, 1.0}), "4,85", 4.85},
    {"every question right", afterSteps(5, {1, 1, 1, 1, 1}), "5,00", 5.0},
    {"the teacher's addition 0,1", 0.1, "0,10", 0.1},
    {"the teacher's addition 0,4 on 4,63", 4.63 + 0.4, "5,03", 5.03},
    {"a half stored a little below", 2.675, "2,67", 2.67},
    {"a half stored exactly", 2.125, "2,13", 2.13},
    {"a carry into the units", 4.9999995, "5,00", 5.0},
    {"below the start", afterSteps(6, {-0.25}), "1,88", 1.88},
};

class InEveryLocale : public testing::TestWithParam<const char*>
{
protected:
    // Built with the fixture, which GoogleTest makes afresh for each test, so the locale is chosen
    // before the test body starts.
    ScopedLocale locale{GetParam()};
};

TEST_P(InEveryLocale, TheScoreBoxShowsTheRegionalSeparatorOnly)
{
    // Without this stop, a machine lacking the locale would run the body under another one and
    // pass without having tested anything.
    ASSERT_TRUE(locale.isSet());
    for (const ScoreCase& c : Scores) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatScore(c.value, Russian.DecimalSeparator()), QString::fromUtf8(c.shown));
        // Swapping the comma is enough to get the American text, because these scores are too
        // small for a thousands separator.
        EXPECT_EQ(FormatScore(c.value, American.DecimalSeparator()),
                  QString::fromUtf8(c.shown).replace(',', '.'));
        EXPECT_DOUBLE_EQ(ShownScoreValue(c.value), c.recorded);
    }
    const TScoreStep step = ApplyScoreStep(2.0f, QuestionCostFor(5), 1.0);
    EXPECT_EQ(ScoreCalcText(step, Russian.DecimalSeparator()) + ScoreText(step.NewPoints, ','),
              QString::fromUtf8("2,00 + 0,60 = 2,60"));
}

// The record holds the number, with a point; the class table shows it with the regional separator.
TEST_P(InEveryLocale, TheRecordKeepsTheNumberAndTheTableShowsItRegionally)
{
    ASSERT_TRUE(locale.isSet());
    for (const ScoreCase& c : Scores) {
        SCOPED_TRACE(c.what);
        TRunRecord record;
        record.TestName = "Физика";
        record.LearnerName = "Иванов";
        // The rounded value is stored, not the raw one: 4.625 goes into the record as 4.63.
        record.Score = ShownScoreValue(c.value);
        // The text always carries the Russian comma, so the American column below can show a point
        // only if the table formats the number itself.
        record.ScoreText = FormatScore(c.value, Russian.DecimalSeparator());
        record.Started = QDateTime(QDate(2026, 12, 24), QTime(9, 5), Qt::OffsetFromUTC, 3 * 3600);
        record.Ended = record.Started.addSecs(600);
        const QByteArray json = RunRecordToJson(record);
        // The raw JSON text is examined before any parser sees it. The capture ends at a comma, so
        // a score written as 4,63 would be read as 4 and fail the comparison.
        const QString written =
            QRegularExpression("\"score\": ([^,\\n]+)").match(QString::fromUtf8(json)).captured(1);
        bool number = false;
        EXPECT_DOUBLE_EQ(written.toDouble(&number), c.recorded) << json.toStdString();
        EXPECT_TRUE(number) << written.toStdString();
        QString why;
        const std::optional<TRunRecord> read = RunRecordFromJson(json, &why);
        ASSERT_TRUE(read) << why.toStdString();
        EXPECT_DOUBLE_EQ(read->Score, c.recorded);

        TRecordsOfFolder records;
        records.Records = {*read};
        // The column is found by its heading, not its position. QList::value gives an empty string
        // for a missing row or column, so a lost heading fails the comparison instead of crashing.
        const auto markIn = [&](const TRegionalSettings& settings) {
            const QList<QStringList> rows =
                parseCsv(QString::fromUtf8(ClassTableCsv(records, settings).mid(3)));
            return rows.value(1).value(rows.value(0).indexOf(QString::fromUtf8("Баллы")));
        };
        EXPECT_EQ(markIn(Russian), QString::fromUtf8(c.shown));
        EXPECT_EQ(markIn(American), QString::fromUtf8(c.shown).replace(',', '.'));
        EXPECT_TRUE(ClassTablePage(records, Russian).contains("<td>" + QString::fromUtf8(c.shown) + "</td>"));
    }
}

TEST_P(InEveryLocale, TheMeansAndDatesOfTheClassTableFollowTheRegionalSettings)
{
    ASSERT_TRUE(locale.isSet());
    TRecordsOfFolder records;
    // The mean is 10.88 / 3 = 3.6267, shown as 3,63. The records share one test name and file, so
    // they make a single line of the summary.
    for (const double score : {4.63, 3.65, 2.6}) {
        TRunRecord record;
        record.TestName = "Физика";
        record.TestFile = "/tests/Физика.doc";
        record.Score = score;
        record.Started = QDateTime(QDate(2026, 12, 24), QTime(9, 5), Qt::OffsetFromUTC, 3 * 3600);
        records.Records.push_back(record);
    }
    const TClassTableSummary summary = SummarizeRuns(records);
    EXPECT_EQ(ClassTableSummaryText(summary, Russian),
              QString::fromUtf8(
                  "Физика (/tests/Физика.doc): прохождений 3, средняя оценка завершённых 3,63, прервано 0\n"
                  "Всего записей: 3\n"));
    EXPECT_TRUE(ClassTableSummaryText(summary, American).contains(QString::fromUtf8("завершённых 3.63")));
    EXPECT_TRUE(ClassTablePage(records, Russian).contains("<td>24.12.2026 09:05</td>"));
    // The year may have two or four digits, and the match stops before the closing tag because the
    // American time goes on with its AM mark.
    EXPECT_TRUE(ClassTablePage(records, American).contains("<td>12/24/26 9:05") ||
                ClassTablePage(records, American).contains("<td>12/24/2026 9:05"));
}

// Minutes are whole numbers in any locale, and a fraction is never one of them.
TEST_P(InEveryLocale, TimeLimitReadsTheSameAndTheCheckersJsonHasNoLocale)
{
    ASSERT_TRUE(locale.isSet());
    // A fraction gives 0 whether it arrives in separate pieces or as one, and the test still
    // loads. Reading only the leading digits would give 1 instead.
    const struct
    {
        const char* layout;
        int32_t minutes;
    } cases[] = {
        {"TimeLimit  | 20\r | TestBegin\r", 20},
        {"TimeLimit  | 1 | , | 5\r | TestBegin\r", 0},
        {"TimeLimit  | 1.5\r | TestBegin\r", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        RecordingWordApplication wordApp;
        // The second list adds one question with two answers, so that the document loads and the
        // limit is the only thing that differs between cases.
        wordApp.addDocument("/tests/test.doc",
                            QString::fromUtf8(c.layout).split(" | ") +
                                QString::fromUtf8("!! | q | ** | a | ** | b | TestEnd\r").split(" | "));
        TTest test;
        TAdditionalQuestions additional;
        ASSERT_EQ(LoadTestDocument(wordApp, "/tests/test.doc", "pw", test, additional).Status,
                  TLoadStatus::Loaded);
        EXPECT_EQ(test.TimeLimitMinutes, c.minutes);
    }
    TTestListing listing;
    listing.TimeLimitMinutes = 20;
    listing.Questions.push_back({1, "2,5 + 2,5?", {"5", "4,5"}});
    const QJsonObject json = QJsonDocument::fromJson(ListingAsJson(listing).toUtf8()).object();
    // QJsonValue::toInt returns 0 for a string, so 20 also proves that the limit was written as a
    // number. The commas in the question's text must stay as they are.
    EXPECT_EQ(json.value("time_limit_minutes").toInt(), 20);
    EXPECT_EQ(json.value("questions").toArray().at(0).toObject().value("text").toString(), "2,5 + 2,5?");
}

INSTANTIATE_TEST_SUITE_P(Locales, InEveryLocale, testing::ValuesIn(Locales),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique: ru_RU.UTF-8 becomes ru_RU_UTF_8.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
