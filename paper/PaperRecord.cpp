// SPDX-License-Identifier: GPL-3.0-or-later
#include "paper/PaperRecord.h"

#include <QSysInfo>

#include "report/ScoreFormat.h"
#include "report/ScoreRules.h"
#include "run/Scoring.h"

// Checks the answers typed from a paper, turns them into a run record and renders that record as
// an HTML report. The key is not stored anywhere here: each of these steps redraws the variant
// from the test, the seed and the variant number, so all three must be those the paper was printed
// from. PaperRunRecord does not repeat the range checks of PaperAnswersProblem, so the answers
// should pass that first. PaperReportText then works from the record alone for the answers and
// score, and from the redrawn variant for the right positions.
std::optional<QString> PaperAnswersProblem(const TPaperTest& test, const TPaperAnswers& answers)
{
    if (answers.LearnerName.trimmed().isEmpty())
        return QString::fromUtf8("Не указаны фамилия и имя");
    if (answers.Variant < 1 || answers.Variant > MostPaperVariants)
        return QString::fromUtf8("Нет варианта %1: номер варианта — от 1 до %2")
            .arg(answers.Variant)
            .arg(MostPaperVariants);
    // Drawn only once the number is known to be in range. The qualitative question is left out,
    // which does not disturb the others because it is drawn after them.
    const TPaperVariant variant =
        DrawPaperVariant(test.Test, test.AdditionalQuestions, test.Seed, answers.Variant, false);
    // One entry is needed per question of the variant, unanswered ones included as 0, since
    // answers are matched to questions by place alone.
    if (answers.Chosen.size() != variant.Questions.size())
        return QString::fromUtf8("В варианте %1 вопросов, а ответов введено %2")
            .arg(variant.Questions.size())
            .arg(answers.Chosen.size());
    // For a question with 4 variants the accepted numbers are 0 to 4, where 0 stands for no
    // answer.
    for (size_t place = 0; place < answers.Chosen.size(); ++place) {
        const auto variants = static_cast<int32_t>(variant.Questions[place].VariantOrder.size());
        if (answers.Chosen[place] < 0 || answers.Chosen[place] > variants)
            return QString::fromUtf8("У вопроса %1 нет варианта %2: их %3")
                .arg(place + 1)
                .arg(answers.Chosen[place])
                .arg(variants);
    }
    return std::nullopt;
}

TRunRecord PaperRunRecord(const TPaperTest& test, const TPaperAnswers& answers, const QDateTime& entered,
                          const QString& runId, const TRegionalSettings& regionalSettings)
{
    const TPaperVariant variant =
        DrawPaperVariant(test.Test, test.AdditionalQuestions, test.Seed, answers.Variant, false);
    TRunRecord record;
    record.TestName = test.Name;
    record.TestFile = test.File;
    // The digest, with the seed, is what later ties this record to its test when the folder's
    // papers are listed.
    record.TestDigest = TestContentDigest(test.Test, test.AdditionalQuestions);
    record.LearnerName = answers.LearnerName.trimmed();
    record.GroupNumber = answers.GroupNumber.trimmed();
    // The cost depends on how many questions the variant has, not on how many the test holds.
    const float cost = QuestionCostFor(static_cast<int32_t>(variant.Questions.size()));
    float points = static_cast<float>(StartingPoints);
    for (size_t place = 0; place < variant.Questions.size(); ++place) {
        const TPaperQuestion& question = variant.Questions[place];
        // Both sides are printed positions counted from 1, not indices into Answers. A place
        // beyond the end of Chosen counts as not right.
        const bool right = place < answers.Chosen.size() && answers.Chosen[place] == question.RightPosition();
        // Each step starts from the points the previous one returned; a question not answered
        // right leaves them unchanged.
        if (right)
            points = ApplyScoreStep(points, cost, RightAtOnceShare).NewPoints;
        // A wrong answer and a missing one get the same outcome here; PaperChosen is what still
        // tells them apart.
        record.Questions.push_back(right ? TQuestionOutcome::RightAtOnce : TQuestionOutcome::NotFinished);
        // Question is an index from 0 while records number from 1, so index 4 is kept as 5.
        record.QuestionNumbers.push_back(question.Question + 1);
        record.QuestionBeginnings.push_back(
            test.Test.Questions.at(static_cast<size_t>(question.Question)).Beginning);
        if (!right)
            record.NotRightAtOnce.push_back(question.Question + 1);
    }
    record.QuestionsInTest = static_cast<int32_t>(test.Test.Questions.size());
    record.Score = ShownScoreValue(points);
    record.ScoreText = ScoreText(points, regionalSettings.DecimalSeparator());
    // Both times are the moment of entry, so the record shows no duration. Started is also the
    // time by which entered papers are sorted and which a correction passes back in.
    record.Started = entered;
    record.Ended = entered;
    record.TimeSpentText = QString::fromUtf8("на бумаге");
    record.Host = QSysInfo::machineHostName();
    record.End = TRunEnd::Completed;
    record.RunId = runId;
    record.PaperVariant = answers.Variant;
    record.PaperSeed = test.Seed;
    record.PaperChosen = answers.Chosen;
    // Pads missing answers with 0 and drops extra ones, so the record always holds one entry per
    // question of the variant.
    record.PaperChosen.resize(variant.Questions.size(), 0);
    return record;
}

// The values are matched by position, so their order must follow the fields of TPaperAnswers.
TPaperAnswers PaperAnswersOf(const TRunRecord& record)
{
    return TPaperAnswers{record.LearnerName, record.GroupNumber, record.PaperVariant, record.PaperChosen};
}

QString PaperReportText(const TPaperTest& test, const TRunRecord& record)
{
    const TPaperVariant variant =
        DrawPaperVariant(test.Test, test.AdditionalQuestions, test.Seed, record.PaperVariant, false);
    QString rows;
    for (size_t place = 0; place < variant.Questions.size(); ++place) {
        // A record with fewer answers than the variant has questions shows the rest as not
        // answered.
        const int32_t chosen = place < record.PaperChosen.size() ? record.PaperChosen[place] : 0;
        const int32_t right = variant.Questions[place].RightPosition();
        rows += QString::fromUtf8("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                    .arg(place + 1)
                    .arg(chosen > 0 ? QString::number(chosen) : QString::fromUtf8("не ответил"))
                    .arg(right)
                    .arg(chosen == right ? QString::fromUtf8("верно") : QString::fromUtf8("неверно"));
    }
    // The names are escaped because they are typed text, while the rows go in as markup. The last
    // arg call fills %3 to %6 in one pass, so a learner's name containing "%5" is not taken for a
    // placeholder. The declared charset has to match the encoding the report is written in.
    return QString::fromUtf8("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                             "charset=windows-1251\"><title>Отчет</title></head><body>\n"
                             "<h1>Тест «%1»: бумажный вариант %2</h1>\n<p>%3, группа %4</p>\n"
                             "<p>Количество баллов: %5</p>\n<table border=\"1\" cellspacing=\"0\" "
                             "cellpadding=\"3\">\n<tr><th>Вопрос</th><th>Ответ</th><th>Правильный</th>"
                             "<th>Итог</th></tr>\n%6</table>\n</body></html>\n")
        .arg(record.TestName.toHtmlEscaped())
        .arg(record.PaperVariant)
        .arg(record.LearnerName.toHtmlEscaped(), record.GroupNumber.toHtmlEscaped(), record.ScoreText, rows);
}
