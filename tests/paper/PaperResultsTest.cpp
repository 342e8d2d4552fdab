// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "paper/PaperResults.h"
#include "report/ClassTable.h"
#include "report/ReportFile.h"
#include "report/ScoreCheck.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordedTestDocument.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

// Puts the answers of a paper test through the code that scores, stores, corrects and removes
// them, and checks how such records stand beside computer runs in the class table. The fixture
// gives each test one four-question test, one seed and a folder, and answersOf draws the same
// variant from that seed as the scoring should, so right and wrong answers are worked out instead
// of written down. PaperRunRecord is checked in memory, while EnterPaper, CorrectPaper and
// RemovePaper are judged by their refusals and by the files left in the folder.
const TRegionalSettings Russian{QLocale(QLocale::Russian, QLocale::Russia)};

struct PaperResultsFixture : testing::Test
{
    // Four questions: the lists of four answers, the four outcomes of the computer run and the
    // refusal of a two-answer paper all rest on this number.
    RecordedTestDocument document{4, 0};
    TPaperTest test;
    QString folder;

    PaperResultsFixture()
    {
        test.Name = QString::fromUtf8("Физика");
        test.File = "/tests/physics.doc";
        test.Test = document.test;
        test.Seed = 2027;
        // GoogleTest has set the current test's information by the time it constructs the fixture,
        // so each test gets a folder under its own name and does not see another test's records.
        folder = testsupport::temporaryDirectory() + "/" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir().mkpath(folder);
    }

    // The positions of the right variants of variant `number`, or shifted by one (all wrong).
    std::vector<int32_t> answersOf(int32_t number, bool right) const
    {
        std::vector<int32_t> chosen;
        // Positions count from 1 and each question has three variants, so position % 3 + 1 turns 1
        // into 2, 2 into 3 and 3 into 1: still a variant of the question, but not the right one.
        // The loop's range is a member of the returned temporary, which keeps the whole temporary
        // alive until the loop ends.
        for (const TPaperQuestion& question :
             DrawPaperVariant(test.Test, test.AdditionalQuestions, test.Seed, number, false).Questions)
            chosen.push_back(right ? question.RightPosition() : question.RightPosition() % 3 + 1);
        return chosen;
    }

    TPaperAnswers paper(const char* name, int32_t variant, std::vector<int32_t> chosen) const
    {
        // The group is the same for every paper made here, so two papers can differ in name,
        // variant and answers alone, which is what the check for a repeated paper is tried with.
        return TPaperAnswers{QString::fromUtf8(name), "9A", variant, std::move(chosen)};
    }

    // A computer run's record of the same test beside the papers.
    void writeComputerRun(const QString& learner)
    {
        TRunRecord record;
        record.TestName = test.Name;
        record.TestFile = test.File;
        // The digest is taken from the same test and additional questions as the papers use, so
        // the computer run and the papers fall under one test in the summary and not under two.
        record.TestDigest = TestContentDigest(test.Test, test.AdditionalQuestions);
        record.LearnerName = learner;
        record.GroupNumber = "9A";
        record.Score = 5.0;
        record.ScoreText = "5,00";
        record.Started = record.Ended = QDateTime::currentDateTime();
        record.Questions.assign(4, TQuestionOutcome::RightAtOnce);
        record.QuestionNumbers = {1, 2, 3, 4};
        record.QuestionsInTest = 4;
        // Records that share a run id are counted as one run, so each computer run needs an id of
        // its own.
        record.RunId = NewRunId();
        WriteReportAndRecord(folder + "/", learner, "<html>report</html>", record);
    }
};

TEST_F(PaperResultsFixture, APaperIsScoredAsARunAnsweredAtOnce)
{
    // Starts from the right answers of variant 3 and spoils indexes 1 and 2, which are places 2
    // and 3 on the paper; places 1 and 4 stay right.
    std::vector<int32_t> mixed = answersOf(3, true);
    mixed[1] = 0;                // not answered
    mixed[2] = mixed[2] % 3 + 1; // wrong
    // The wanted scores run evenly from 2.0 with nothing right to 5.0 with all four right: two
    // right of four give 2 + 3 * 2 / 4 = 3.5. A question left at 0 costs the same as a wrong one.
    const struct
    {
        const char* name;
        std::vector<int32_t> chosen;
        double score;
        std::vector<int32_t> notRight; // places on the paper, from 1
    } cases[] = {
        {"all right", answersOf(3, true), 5.0, {}},
        {"all wrong", answersOf(3, false), 2.0, {1, 2, 3, 4}},
        {"none answered", {0, 0, 0, 0}, 2.0, {1, 2, 3, 4}},
        {"two right", mixed, 3.5, {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRunRecord record = PaperRunRecord(test, paper("Иванов", 3, c.chosen),
                                                 QDateTime::currentDateTime(), NewRunId(), Russian);
        EXPECT_DOUBLE_EQ(record.Score, c.score);
        EXPECT_TRUE(ScoreFollowsFromOutcomes(record));
        EXPECT_EQ(record.End, TRunEnd::Completed);
        EXPECT_EQ(record.PaperVariant, 3);
        // The answers are kept as entered, zeros included, so an unanswered question can still be
        // told from a wrong one although neither is RightAtOnce.
        EXPECT_EQ(record.PaperChosen, c.chosen);
        std::vector<int32_t> notRight;
        for (size_t place = 0; place < record.Questions.size(); ++place)
            if (record.Questions[place] != TQuestionOutcome::RightAtOnce)
                notRight.push_back(static_cast<int32_t>(place) + 1);
        EXPECT_EQ(notRight, c.notRight);
    }
}

TEST_F(PaperResultsFixture, ThePaperReadsBackAndAnOlderReaderSeesACompletedRun)
{
    const TRunRecord record = PaperRunRecord(test, paper("Петров", 2, answersOf(2, true)),
                                             QDateTime::currentDateTime(), NewRunId(), Russian);
    const QByteArray json = RunRecordToJson(record);
    QString why;
    const std::optional<TRunRecord> read = RunRecordFromJson(json, &why);
    ASSERT_TRUE(read) << why.toStdString();
    EXPECT_EQ(read->PaperVariant, 2);
    // The seed has to be in the record as well as the variant number, because DrawPaperVariant
    // needs both to draw the same paper again.
    EXPECT_EQ(read->PaperSeed, 2027u);
    EXPECT_EQ(read->PaperChosen, record.PaperChosen);

    // Without the paper's field, as a reader of older versions takes it: a completed run of the same score.
    QJsonObject object = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(object.value("version").toInt(), 1);
    EXPECT_EQ(object.value("ending").toString(), "completed");
    // The field is optional on reading: without it the record must still be accepted, only no
    // longer as a paper.
    object.remove("paper");
    const std::optional<TRunRecord> older = RunRecordFromJson(QJsonDocument(object).toJson(), &why);
    ASSERT_TRUE(older) << why.toStdString();
    EXPECT_FALSE(IsPaperRecord(*older));
    EXPECT_EQ(older->Score, record.Score);

    // A paper's field that does not hold together is a damaged record.
    for (const QJsonObject& damaged :
         {QJsonObject{{"variant", 0}, {"seed", 1}, {"chosen", QJsonArray{1, 1, 1, 1}}},
          QJsonObject{{"variant", 2}, {"seed", 1}, {"chosen", QJsonArray{1, 1}}}}) {
        // Inserting under an existing key replaces its value, so each pass tries one fault: first
        // variant 0, though variants count from 1, then two chosen answers where the record has
        // four outcomes.
        object.insert("paper", damaged);
        EXPECT_FALSE(RunRecordFromJson(QJsonDocument(object).toJson(), &why));
    }
}

TEST_F(PaperResultsFixture, PapersStandBesideComputerRunsInTheClassTableAndItsItemAnalysis)
{
    writeComputerRun(QString::fromUtf8("Сидоров"));
    // All four answers are wrong here and all four of the computer run are right, which gives
    // every question the same figures: asked twice, right at once in one.
    const TPaperEntry entered = EnterPaper(folder, test, paper("Иванов", 2, answersOf(2, false)), Russian);
    ASSERT_TRUE(entered.Refusal.isEmpty()) << entered.Refusal.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(entered.Entered.RecordFile)));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(entered.Entered.Record.ReportFile)));

    // Nothing in this test calls for a rebuild, so finding the page and the CSV here shows that
    // EnterPaper itself brings the class table up to date.
    const QString page = QString::fromUtf8(testsupport::readBytes(QDir(folder).filePath(ClassTablePageName)));
    EXPECT_TRUE(page.contains(QString::fromUtf8("<td>бумажный вариант 2</td>")));
    EXPECT_TRUE(page.contains(QString::fromUtf8("<td>завершено</td>")));
    EXPECT_TRUE(page.contains(QString::fromUtf8("Завершённых прохождений: 2, из них на бумаге: 1.")));
    const QString csv = QString::fromUtf8(testsupport::readBytes(QDir(folder).filePath(ClassTableCsvName)));
    EXPECT_TRUE(csv.contains(QString::fromUtf8("\"бумажный вариант 2\"")));

    const TClassTableSummary summary = SummarizeRuns(ReadRunRecords(folder));
    ASSERT_EQ(summary.Tests.size(), 1u);
    EXPECT_EQ(summary.Tests[0].Completed, 2);
    EXPECT_EQ(summary.Tests[0].Items.PaperRuns, 1);
    // Every question was answered right by the computer run and wrong on the paper.
    for (const TItemFigures& item : summary.Tests[0].Items.Questions) {
        SCOPED_TRACE(item.Number);
        EXPECT_EQ(item.Asked, 2);
        EXPECT_EQ(item.RightAtOnce, 1);
    }
}

TEST_F(PaperResultsFixture, APaperEnteredTwiceIsRefusedAndOneEnteredCanBeCorrectedOrRemoved)
{
    const TPaperAnswers first = paper("Иванов", 1, answersOf(1, false));
    const TPaperEntry entered = EnterPaper(folder, test, first, Russian);
    ASSERT_TRUE(entered.Refusal.isEmpty()) << entered.Refusal.toStdString();

    const TPaperEntry again = EnterPaper(folder, test, first, Russian);
    // The refusal names the record that already holds the paper, so the teacher can find it; name,
    // group, variant and answers all have to agree for a paper to count as entered.
    EXPECT_EQ(again.Refusal,
              QString::fromUtf8("Этот бланк уже введён: Иванов, группа 9A, вариант 1, те же ответы "
                                "(запись «%1»)")
                  .arg(entered.Entered.RecordFile));
    // Another learner's paper of the same variant and answers is a paper of its own.
    EXPECT_TRUE(
        EnterPaper(folder, test, paper("Кузнецов", 1, answersOf(1, false)), Russian).Refusal.isEmpty());
    ASSERT_EQ(EnteredPapers(folder, test).size(), 2u);

    // Corrected: the same record, rescored; and a correction that would repeat the other paper is refused.
    const TPaperEntry corrected = CorrectPaper(folder, entered.Entered.RecordFile, test,
                                               paper("Иванов", 1, answersOf(1, true)), Russian);
    ASSERT_TRUE(corrected.Refusal.isEmpty()) << corrected.Refusal.toStdString();
    std::vector<TEnteredPaper> papers = EnteredPapers(folder, test);
    ASSERT_EQ(papers.size(), 2u);
    // A correction keeps both the file name and the run id, so it replaces the earlier record and
    // does not add a run; the score rises from that of an all-wrong paper to 5.0.
    EXPECT_EQ(papers[0].RecordFile, entered.Entered.RecordFile);
    EXPECT_EQ(papers[0].Record.RunId, entered.Entered.Record.RunId);
    EXPECT_DOUBLE_EQ(papers[0].Record.Score, 5.0);
    EXPECT_FALSE(CorrectPaper(folder, entered.Entered.RecordFile, test,
                              paper("Кузнецов", 1, answersOf(1, false)), Russian)
                     .Refusal.isEmpty());
    // Read after the refused correction, whose all-wrong answers would have scored 2,00: the
    // report still showing 5,00 means that the refusal left it alone. The text sought is plain
    // ASCII, so Latin-1 is enough to find it.
    const QString report =
        QString::fromLatin1(testsupport::readBytes(QDir(folder).filePath(papers[0].Record.ReportFile)));
    EXPECT_TRUE(report.contains("5,00"));

    // An empty optional means that the paper was removed; a refusal would come back as text. The
    // report goes together with the record, as the last check shows.
    EXPECT_EQ(RemovePaper(folder, entered.Entered.RecordFile, Russian), std::nullopt);
    papers = EnteredPapers(folder, test);
    ASSERT_EQ(papers.size(), 1u);
    EXPECT_EQ(papers[0].Record.LearnerName, QString::fromUtf8("Кузнецов"));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(entered.Entered.Record.ReportFile)));
}

TEST_F(PaperResultsFixture, ALearnersComputerRunIsNeverCorrectedNorRemoved)
{
    writeComputerRun(QString::fromUtf8("Сидоров"));
    // The record lies beside its report under the same name with another extension, so its name
    // follows from the learner's.
    const QString record = ReportFileName(QString::fromUtf8("Сидоров")).replace(".htm", ".json");
    const QByteArray before = testsupport::readBytes(QDir(folder).filePath(record));
    const QString refusal =
        QString::fromUtf8("«%1» — запись прохождения теста на компьютере: её нельзя исправить "
                          "или удалить, только бланк")
            .arg(record);
    EXPECT_EQ(RemovePaper(folder, record, Russian), refusal);
    // These answers would be accepted as a paper of variant 1, so the refusal can come only from
    // the kind of record being corrected.
    EXPECT_EQ(CorrectPaper(folder, record, test, paper("Сидоров", 1, answersOf(1, true)), Russian).Refusal,
              refusal);
    EXPECT_EQ(testsupport::readBytes(QDir(folder).filePath(record)), before);
}

TEST_F(PaperResultsFixture, AnswersThatDoNotFitThePaperAreRefused)
{
    // Each case has a single fault, so the message cannot come from another check. A name of one
    // space counts as no name, and answer 4 is refused because the question has three variants.
    const struct
    {
        const char* name;
        TPaperAnswers answers;
        QString says;
    } cases[] = {
        {"no name", TPaperAnswers{" ", "9A", 1, {1, 1, 1, 1}}, QString::fromUtf8("Не указаны фамилия и имя")},
        {"no variant", TPaperAnswers{"Иванов", "9A", 0, {1, 1, 1, 1}},
         QString::fromUtf8("Нет варианта 0: номер варианта — от 1 до 500")},
        {"too few", TPaperAnswers{"Иванов", "9A", 1, {1, 1}},
         QString::fromUtf8("В варианте 4 вопросов, а ответов введено 2")},
        {"beyond the variants", TPaperAnswers{"Иванов", "9A", 1, {1, 4, 1, 1}},
         QString::fromUtf8("У вопроса 2 нет варианта 4: их 3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EnterPaper(folder, test, c.answers, Russian).Refusal, c.says);
    }
    // A refused paper leaves nothing behind: no record, no report and no class table either.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

} // namespace
