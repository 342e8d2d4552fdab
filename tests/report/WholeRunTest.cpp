// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/WholeProgram.h"

#include <QJsonArray>

#include "report/ClassTable.h"

// Whole test runs in one process, as learners make them, with the real LibreOffice.

namespace {

using namespace wholeprogram;

// How the report template begins each of its paragraphs.
const QString Indented = QStringLiteral("<p class=MsoNormal style='text-indent:35.4pt'>");

// Drives all three ways through a question and then the qualitative window: right at once, wrong
// and retried, wrong with the answer shown. It ends by comparing the written report with what the
// windows displayed, so the score has to be read while the test window is still in use.
TEST_F(WholeRunTest, TestWithAQualitativeBlock)
{
    const QString path =
        makeTest(QString::fromUtf8("Химия.doc"), testDocument(ThreeQuestions, QualitativeBlock));
    startTest(path, QString::fromUtf8("Петров П.П."), "202");

    ASSERT_EQ(test->GroupBox1->title(), QString::fromUtf8("Вопрос №1"));
    pick(true);
    next();
    ASSERT_EQ(test->GroupBox1->title(), QString::fromUtf8("Вопрос №2"));
    // A wrong pick followed by a retry leaves question 2 unfinished, so the right pick after it is
    // what allows moving on. The question still counts as not right the first time and appears in
    // the report's "2, 3".
    pickWrongThenRetry();
    pick(true);
    next();
    ASSERT_EQ(test->GroupBox1->title(), QString::fromUtf8("Вопрос №3"));
    pickWrongAndSeeTheAnswer();
    EXPECT_TRUE(test->WebBrowser1->toPlainText().contains(QString::fromUtf8("Правильный ответ:")));
    next();
    // A question whose answer was shown is asked again at the end. Question 3 is already the last,
    // so moving on brings up the same title instead of ending the run.
    ASSERT_EQ(test->GroupBox1->title(), QString::fromUtf8("Вопрос №3"));
    pick(true);
    const QString score = test->LabelBalls->Caption();
    // One digit, a decimal comma and two digits: the exact text is kept and looked for in the
    // report, so the window and the page must format the score alike.
    EXPECT_TRUE(QRegularExpression("^\\d,\\d\\d$").match(score).hasMatch()) << score.toStdString();
    next();

    ASSERT_TRUE(qualitative->isVisible());
    EXPECT_FALSE(test->isVisible());
    // The question holds "<" and "&". Reading them back from the plain text shows that they were
    // escaped in the page and not taken as markup.
    EXPECT_TRUE(qualitative->WebBrowser1->toPlainText().contains(QString::fromUtf8("Что значит x < y & z?")));
    EXPECT_EQ(qualitative->focusWidget(), qualitative->MemoAnswer);
    spend(65);
    EXPECT_EQ(qualitative->LabelTime->Caption(), "0:01:05");
    // The typed characters test the report's encoding: "<" and "&" need HTML escapes, and "≈" has
    // no place in code page 1251, so it must come out as the numeric reference &#8776;.
    typeKeys(qualitative->MemoAnswer, QString::fromUtf8("a < b & c ≈ d"));
    EXPECT_EQ(qualitative->MemoAnswer->Text(), QString::fromUtf8("a < b & c ≈ d"));
    {
        // The reply is queued before the click, because the confirmation box is modal and has to
        // be answered while the click is still being handled.
        ModalAnswers answers(Patience);
        answers.expect(Confirmation, QString::fromUtf8("Принять ответ?")).click(QString::fromUtf8("Да"));
        testsupport::mouseClick(qualitative->BitBtnOK);
        answers.waitUntilAnswered();
    }
    const QString answerPage = qualitative->WebBrowser1->toPlainText();
    EXPECT_TRUE(answerPage.contains(QString::fromUtf8("Правильный ответ:"))) << answerPage.toStdString();
    EXPECT_TRUE(answerPage.contains(QString::fromUtf8("x меньше y, и есть z")));
    // Accepting the answer stops the clock: another 60 seconds leave the label at 0:01:05, and the
    // report must give that same time.
    spend(60);
    EXPECT_EQ(qualitative->LabelTime->Caption(), "0:01:05");

    {
        ModalAnswers answers(Patience);
        // The check runs while the next sign-in box is open, which pins the order: by then the
        // qualitative window is hidden and the report is already on disk. Cancelling the box leads
        // back to the intro window.
        answers.expect(SignIn, NamePrompt)
            .check([&](QWidget*) {
                EXPECT_FALSE(qualitative->isVisible());
                // The learner's name ends in a dot, and the file name has just one dot before
                // "htm", not two.
                EXPECT_EQ(reportFiles(), QStringList{QString::fromUtf8("Отчет_Петров П.П.htm")});
            })
            .click("Отмена");
        testsupport::mouseClick(qualitative->BitBtnNext);
        answers.waitUntilAnswered();
    }
    EXPECT_TRUE(intro->isVisible());
    // This has to be an ASSERT, since the lines below call first(), which must not be used on an
    // empty list.
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_EQ(shell.opened().first(), program.State.tempDir() + QString::fromUtf8("Отчет_Петров П.П.htm"));
    // No document may stay open in the word processor once the run is over.
    EXPECT_EQ(program.State.WordApp->DocumentsCount(), 0);

    const QString page = readCp1251(shell.opened().first());
    expectHolds(page,
                {QString::fromUtf8("Тест «Химия»</p>"), QString::fromUtf8("инициалы: Петров П.П.</p>"),
                 QString::fromUtf8("группы: 202</p>"), QString::fromUtf8("баллов: ") + score + "</p>",
                 QString::fromUtf8("время: 0:01:05</p>"), QString::fromUtf8("первого раза: 2, 3 </p>"),
                 QString::fromUtf8("Качественный вопрос: Что значит x &lt; y &amp; z?"),
                 QString::fromUtf8("Ответ: a &lt; b &amp; c &#8776; d</p>"), " " + today() + "</span>"});
    EXPECT_FALSE(page.contains("Date"));
}

TEST_F(WholeRunTest, TestWithoutAQualitativeBlockReportsAtOnce)
{
    // The first seven lines of the list make two complete questions, so the second "next" ends the
    // run, and with no qualitative block the report follows at once.
    const QString path = makeTest(QString::fromUtf8("Физика.doc"), testDocument(ThreeQuestions.mid(0, 7)));
    startTest(path, QString::fromUtf8("Кузнецова А.Б."), "101");
    pick(true);
    next();
    pick(true);
    const QString score = test->LabelBalls->Caption();
    // The time passes after the last question was answered but before moving on. The report still
    // counts it as 0:00:08, so the clock runs until the run is finished, not until the last pick.
    spend(8);
    {
        ModalAnswers answers(Patience);
        // When the next sign-in appears the report must already have been opened, and the
        // qualitative window must not have been shown in between.
        answers.expect(SignIn, NamePrompt)
            .check([&](QWidget*) {
                EXPECT_FALSE(test->isVisible());
                EXPECT_FALSE(qualitative->isVisible());
                EXPECT_EQ(shell.opened().size(), 1);
            })
            .click("Отмена");
        next();
        answers.waitUntilAnswered();
    }
    EXPECT_TRUE(intro->isVisible());
    const QString page = reportOf(QString::fromUtf8("Кузнецова А.Б."));
    // The score is checked twice: against the label, so that window and page agree, and against
    // 5,00. Marks start at 2 and the questions share 3 points, so two right answers give 2 + 1,50
    // + 1,50.
    expectHolds(page, {QString::fromUtf8("Тест «Физика»</p>"), QString::fromUtf8("баллов: ") + score + "</p>",
                       QString::fromUtf8("баллов: 5,00</p>"), QString::fromUtf8("время: 0:00:08</p>"),
                       QString::fromUtf8("первого раза: на все - с первого раза </p>")});
    EXPECT_FALSE(page.contains(QString::fromUtf8("Качественный вопрос:")));
    EXPECT_FALSE(page.contains(QString::fromUtf8("Ответ:")));
    // Exactly two indented paragraphs stay without text in this page. Counting them pins the
    // layout, which the searches for words above would not notice changing.
    EXPECT_EQ(page.count("<p class=MsoNormal style='text-indent:35.4pt'></p>"), 2);
}

TEST_F(WholeRunTest, RunBrokenOffInTheTestWindow)
{
    // A line with "!!" starts a question and the "**" lines after it are its answers, with the
    // right one first here. The fourth question makes each one worth 3 / 4 = 0,75 points.
    const QStringList fourQuestions =
        ThreeQuestions + QStringList{QString::fromUtf8("!! Сколько дней в неделе?"),
                                     QString::fromUtf8("** 7"), QString::fromUtf8("** 5")};
    const QString path =
        makeTest(QString::fromUtf8("Смесь.doc"), testDocument(fourQuestions, QualitativeBlock));
    startTest(path, QString::fromUtf8("Орлов О.О."), "404");
    pick(true);
    next();
    pick(true);
    const QString score = test->LabelBalls->Caption();
    // Two of four questions right: 2 + 2 * 0,75 = 3,50.
    EXPECT_EQ(score, "3,50");
    spend(30);
    {
        ModalAnswers answers(Patience);
        answers.expect(Confirmation, QString::fromUtf8("Прекратить тестирование?"))
            .click(QString::fromUtf8("Да"));
        // Closing the test window asks for confirmation first, and the call to close() returns
        // only through that box, so its answer is queued above.
        test->close();
        answers.waitUntilAnswered();
    }
    // A run broken off ends at the intro window: no sign-in box is expected here, unlike after a
    // completed run. The qualitative block is skipped as well, although this test has one.
    EXPECT_TRUE(intro->isVisible());
    EXPECT_FALSE(test->isVisible());
    EXPECT_FALSE(qualitative->isVisible());
    EXPECT_EQ(program.State.WordApp->DocumentsCount(), 0);
    ASSERT_EQ(shell.opened().size(), 1);
    const QString page = readCp1251(shell.opened().first());
    // The learner closed the test before "Далее" showed question 3: questions 3 and 4 were never asked.
    expectHolds(page, {QString::fromUtf8("баллов: 3,50</p>\r\n\r\n") + Indented +
                           QString::fromUtf8("Тестирование прервано</p>"),
                       QString::fromUtf8("время: 0:00:30</p>"),
                       QString::fromUtf8("первого раза: на все показанные - с первого раза </p>\r\n\r\n") +
                           Indented + QString::fromUtf8("Вопросы, не показанные слушателю: 3, 4</p>")});
    // The record lies beside the report under the same name with another extension.
    // QString::replace changes the string it is called on, so it works on a copy of the path.
    const QJsonObject record = readJsonObject(QString(shell.opened().first()).replace(".htm", ".json"));
    EXPECT_EQ(record["ending"].toString(), "broken_off");
    EXPECT_EQ(record["not_shown"].toArray(), (QJsonArray{3, 4}));
    // The record counts questions never asked as not right at once, so 3 and 4 stand in both
    // arrays. The page words it differently: all questions that were shown were right the first
    // time.
    EXPECT_EQ(record["not_right_at_once"].toArray(), (QJsonArray{3, 4})) << "as older versions wrote it";
    EXPECT_FALSE(page.contains(QString::fromUtf8("Качественный вопрос:")));
    EXPECT_FALSE(page.contains(QString::fromUtf8("Ответ:")));
    EXPECT_FALSE(page.contains(QString::fromUtf8("x &lt; y")));
}

TEST_F(WholeRunTest, RunThatReachesItsTimeLimitEndsWithTheBoxTheReportAndTheNextSignIn)
{
    // The TimeLimit line stands before the questions and counts minutes: 1 makes the label start
    // at 0:01:00 and count down, so after 20 seconds it reads 0:00:40.
    const QString path = makeTest(QString::fromUtf8("На время.doc"),
                                  QStringList{QString::fromUtf8("Контрольная на время"), "TimeLimit 1"} +
                                      testDocument(ThreeQuestions));
    startTest(path, QString::fromUtf8("Быстрова Б.Б."), "505");
    EXPECT_EQ(test->LabelTime->Caption(), QString::fromUtf8("осталось 0:01:00"));
    pick(true);
    spend(20);
    EXPECT_EQ(test->LabelTime->Caption(), QString::fromUtf8("осталось 0:00:40"));
    {
        ModalAnswers answers(Patience);
        // Both replies are queued before time moves on, in the order the boxes must come: first
        // the notice that time is up, then the next sign-in. Time running out therefore offers the
        // next learner a turn, which breaking off does not.
        answers.expect(QString::fromUtf8("Информация"), QString::fromUtf8("Время тестирования истекло"))
            .click("OK");
        answers.expect(SignIn, NamePrompt)
            .check([&](QWidget*) {
                EXPECT_FALSE(test->isVisible());
                EXPECT_EQ(program.State.WordApp->DocumentsCount(), 0);
            })
            .click("Отмена");
        // 20 + 45 = 65 seconds passes the limit of 60, so the run ends inside this call with no
        // click from the learner.
        spend(45);
        answers.waitUntilAnswered();
    }
    EXPECT_TRUE(intro->isVisible());
    ASSERT_EQ(shell.opened().size(), 1);
    const QString page = readCp1251(shell.opened().first());
    // One of three questions right gives 2 + 1 = 3,00. The time is matched only up to "0:01:0",
    // which allows an end noticed up to nine seconds after the limit.
    expectHolds(page, {QString::fromUtf8("баллов: 3,00</p>\r\n\r\n") + Indented +
                           QString::fromUtf8("Время тестирования истекло</p>"),
                       QString::fromUtf8("время: 0:01:0"),
                       QString::fromUtf8("первого раза: на все показанные - с первого раза </p>\r\n\r\n") +
                           Indented + QString::fromUtf8("Вопросы, не показанные слушателю: 2, 3</p>")});
    // The two early endings have their own words in the page and their own values in the record,
    // and must not be mixed up.
    EXPECT_FALSE(page.contains(QString::fromUtf8("Тестирование прервано")));
    const QJsonObject record = readJsonObject(QString(shell.opened().first()).replace(".htm", ".json"));
    EXPECT_EQ(record["not_shown"].toArray(), (QJsonArray{2, 3}));
    EXPECT_EQ(record["ending"].toString(), "time_up");
    EXPECT_EQ(record["score_text"].toString(), "3,00");
}

TEST_F(WholeRunTest, TwoLearnersWithTheSameNameGetTwoReports)
{
    // Three lines from index 4 make a single question, so one right pick and one "next" finish a
    // run.
    const QString path = makeTest(QString::fromUtf8("Кратко.doc"), testDocument(ThreeQuestions.mid(4, 3)));
    const QString name = QString::fromUtf8("Сидоров С.С.");
    startTest(path, name, "303");
    pick(true);
    {
        ModalAnswers answers(Patience);
        // The second learner signs in from the box that follows the first run, in the same
        // program, so the test window must be ready for a new run straight away.
        expectSignIn(answers, name, "304");
        next();
        answers.waitUntilAnswered();
    }
    ASSERT_TRUE(test->isVisible());
    pick(true);
    {
        ModalAnswers answers(Patience);
        answers.expect(SignIn, NamePrompt).click("Отмена");
        next();
        answers.waitUntilAnswered();
    }
    // The second report gets " (2)" before its extension instead of replacing the first. It comes
    // first in the list because a space sorts before a dot.
    EXPECT_EQ(reportFiles(), (QStringList{QString::fromUtf8("Отчет_Сидоров С.С (2).htm"),
                                          QString::fromUtf8("Отчет_Сидоров С.С.htm")}));
    ASSERT_EQ(shell.opened().size(), 2);
    EXPECT_NE(shell.opened()[0], shell.opened()[1]);
    // The first report is read only after the second was written, so finding group 303 in it shows
    // that it was not overwritten.
    EXPECT_TRUE(readCp1251(shell.opened()[0]).contains(QString::fromUtf8("группы: 303</p>")));
    EXPECT_TRUE(readCp1251(shell.opened()[1]).contains(QString::fromUtf8("группы: 304</p>")));
}

TEST_F(WholeRunTest, ReportsFolderReceivesTheReportItsRecordAndTheClassTable)
{
    // The folder is not created here, so the program has to make it before it can write the
    // report.
    const QString folder = testsupport::temporaryDirectory() + QString::fromUtf8("/Отчеты класса");
    program.ReportsFolder = folder;
    const QString path = makeTest(QString::fromUtf8("Химия.doc"), testDocument(ThreeQuestions));
    const QString learner = QString::fromUtf8("Петров П.П.");
    startTest(path, learner, "202");
    pick(true);
    next();
    pickWrongThenRetry();
    pick(true);
    next();
    pickWrongAndSeeTheAnswer();
    next();
    pick(true);
    spend(42);
    {
        ModalAnswers answers(Patience);
        finishRun(answers);
    }

    const QString reportName = QString::fromUtf8("Отчет_Петров П.П.htm");
    EXPECT_EQ(reportsIn(folder), (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                                              reportName, QString::fromUtf8("Отчет_Петров П.П.json")}));
    // With a reports folder set, nothing may be left in the program's own directory, and the file
    // opened for the learner is the one in the folder.
    EXPECT_EQ(reportsIn(program.State.tempDir()), QStringList{});
    EXPECT_EQ(shell.opened(), QStringList{QDir(folder).filePath(reportName)});

    const QString shownScore = scoreShownIn(readCp1251(QDir(folder).filePath(reportName)));
    EXPECT_TRUE(QRegularExpression("^\\d,\\d\\d$").match(shownScore).hasMatch()) << shownScore.toStdString();
    const QJsonObject record =
        readJsonObject(QDir(folder).filePath(QString::fromUtf8("Отчет_Петров П.П.json")));
    EXPECT_EQ(record["test"].toObject()["name"].toString(), QString::fromUtf8("Химия"));
    EXPECT_EQ(record["test"].toObject()["file"].toString(), path);
    EXPECT_EQ(record["learner"].toObject()["name"].toString(), learner);
    EXPECT_EQ(record["learner"].toObject()["group"].toString(), "202");
    EXPECT_EQ(record["score_text"].toString(), shownScore);
    EXPECT_EQ(record["time_spent"].toString(), "0:00:42");
    EXPECT_EQ(record["ending"].toString(), "completed");
    // One outcome for each question in test order, matching the three ways of answering above.
    // Only the first was right at once, which gives the numbers 2 and 3 in the next check.
    EXPECT_EQ(record["questions"].toArray().toVariantList(),
              (QVariantList{"right_at_once", "right_after_retry", "right_after_answer_shown"}));
    EXPECT_EQ(record["not_right_at_once"].toArray().toVariantList(), (QVariantList{2, 3}));
    EXPECT_EQ(record["report"].toString(), reportName);

    const QString table = readUtf8(QDir(folder).filePath(QString::fromUtf8("Итоги.htm")));
    EXPECT_TRUE(table.contains("<td>" + learner + "</td>")) << table.toStdString();
    // The link is percent-encoded because the file name holds Cyrillic letters and a space.
    // Decoded, it is the bare name without a folder, so the table still finds the reports if the
    // whole folder is moved.
    const QRegularExpressionMatch link = QRegularExpression("href=\"([^\"]*)\"").match(table);
    ASSERT_TRUE(link.hasMatch()) << table.toStdString();
    EXPECT_EQ(QUrl::fromPercentEncoding(link.captured(1).toUtf8()), reportName);
}

// A computer set up as every school computer here is: the C library's locale is Russian, with its decimal
// comma, as the application object leaves it. Seven of eight questions right is 4,625, a half that goes up.
TEST_F(WholeRunTest, ARussianComputerShowsAndRecordsTheScoresThatAnyOtherDoes)
{
    const testsupport::ScopedLocale russian("ru_RU.UTF-8");
    // Where the Russian locale is not installed the test has to stop here, or it would go on under
    // another locale and prove nothing.
    ASSERT_TRUE(russian.isSet());
    const QString folder = testsupport::temporaryDirectory() + QString::fromUtf8("/Русский компьютер");
    program.ReportsFolder = folder;
    QStringList eightQuestions;
    for (int question = 1; question <= 8; ++question)
        eightQuestions << QString::fromUtf8("!! Сколько будет %1 + 1?").arg(question)
                       << "** " + QString::number(question + 1) << "** " + QString::number(question + 2);
    const QString path = makeTest(QString::fromUtf8("Счет.doc"), testDocument(eightQuestions));
    const QString learner = QString::fromUtf8("Смирнова А.А.");
    startTest(path, learner, "305");

    pick(true);
    // Each of eight questions is worth 3 / 8 = 0,375, shown as 0,38, and 2,375 is shown as 2,38.
    EXPECT_EQ(test->LabelCalc->Caption(), QString::fromUtf8("2,00 + 0,38 = "));
    EXPECT_EQ(test->LabelBalls->Caption(), "2,38");
    for (int question = 2; question <= 7; ++question) {
        next();
        pick(true);
    }
    // Rounding is for display only: six exact shares give 2 + 2,25 = 4,25, while six rounded ones
    // would give 4,28. The seventh makes 4,625, which must show as 4,63; rounding halves to the
    // even digit would give 4,62.
    EXPECT_EQ(test->LabelCalc->Caption(), QString::fromUtf8("4,25 + 0,38 = "));
    EXPECT_EQ(test->LabelBalls->Caption(), "4,63");
    // Question 8 is shown but not answered before the window is closed, so the score stays at
    // seven of eight.
    next();
    {
        ModalAnswers answers(Patience);
        answers.expect(Confirmation, QString::fromUtf8("Прекратить тестирование?"))
            .click(QString::fromUtf8("Да"));
        test->close();
        answers.waitUntilAnswered();
    }

    const QString reportName = QString::fromUtf8("Отчет_Смирнова А.А.htm");
    EXPECT_TRUE(
        readCp1251(QDir(folder).filePath(reportName)).contains(QString::fromUtf8("Количество баллов: 4,63")));
    const QJsonObject record =
        readJsonObject(QDir(folder).filePath(QString::fromUtf8("Отчет_Смирнова А.А.json")));
    // The record stores the rounded mark, not 4.625. As a JSON number it needs a decimal point
    // even under this locale, while the text beside it keeps the comma.
    EXPECT_EQ(record["score"].toDouble(), 4.63);
    EXPECT_EQ(record["score_text"].toString(), "4,63");
    // Dropping the first character removes the byte order mark, which would otherwise become part
    // of the first column's name.
    const QList<QStringList> rows =
        parseCsv(readUtf8(QDir(folder).filePath(QString::fromUtf8("Итоги.csv"))).mid(1));
    ASSERT_EQ(rows.size(), 2);
    // The column is found by its heading. If the heading were absent, value() would return an
    // empty string and the comparison would fail without reading outside the row.
    EXPECT_EQ(rows[1].value(rows[0].indexOf(QString::fromUtf8("Баллы"))), "4,63");
    const QString table = readUtf8(QDir(folder).filePath(QString::fromUtf8("Итоги.htm")));
    EXPECT_TRUE(table.contains("<td>4,63</td>")) << table.toStdString();
    // The run was broken off at its last question: its mark stands in its row, not in the mean.
    EXPECT_TRUE(table.contains(QString::fromUtf8("средняя оценка завершённых: нет, прервано: 1")));
}

// Two computers of a room, one after the other, with one learner's name and one shared folder, where a
// damaged record lies already.
TEST_F(WholeRunTest, TwoProgramsShareOneReportsFolder)
{
    const QString folder = testsupport::temporaryDirectory() + QString::fromUtf8("/Общая папка");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The file is named like a real record, so the class table has to try to read it, count it as
    // unreadable and still list the others.
    QFile damaged(QDir(folder).filePath(QString::fromUtf8("Отчет_Битый.json")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{ not json");
    damaged.close();
    program.ReportsFolder = folder;
    const QString path = makeTest(QString::fromUtf8("Кратко.doc"), testDocument(ThreeQuestions.mid(0, 7)));
    // A name that a spreadsheet file must quote.
    const QString learner = QString::fromUtf8("Лебедев \"Ли\"; Л.Л.");

    startTest(path, learner, "501");
    pick(true);
    next();
    pick(true);
    {
        ModalAnswers answers(Patience);
        finishRun(answers);
    }
    // The reports folder is not set again after this, yet the second run must write to the same
    // one, so the new program has to start with that setting.
    startAnotherProgram();
    startTest(path, learner, "502");
    // The second learner makes a mistake on purpose: the two scores then differ, and a row
    // carrying the other run's score would be noticed.
    pickWrongThenRetry();
    pick(true);
    next();
    pick(true);
    {
        ModalAnswers answers(Patience);
        finishRun(answers);
    }

    // In the file name the quotation marks become underscores, the semicolon stays and the final
    // dot is dropped. The class table must still show the name as it was typed.
    const QString first = QString::fromUtf8("Отчет_Лебедев _Ли_; Л.Л");
    EXPECT_EQ(reportsIn(folder), (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                                              QString::fromUtf8("Отчет_Битый.json"), first + " (2).htm",
                                              first + " (2).json", first + ".htm", first + ".json"}));
    EXPECT_EQ(
        readJsonObject(QDir(folder).filePath(first + " (2).json"))["learner"].toObject()["group"].toString(),
        "502");
    EXPECT_TRUE(readUtf8(QDir(folder).filePath(QString::fromUtf8("Итоги.htm")))
                    .contains(QString::fromUtf8("Не удалось прочитать записей: 1")));

    QFile csv(QDir(folder).filePath(QString::fromUtf8("Итоги.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // The file must begin with the UTF-8 byte order mark, by which spreadsheet programs recognise
    // the encoding. Here it is three bytes, so mid(3) skips it before decoding.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
    // A heading and two runs: the damaged record gets no row of its own.
    ASSERT_EQ(rows.size(), 3);
    const QStringList& header = rows[0];
    const qsizetype nameColumn = header.indexOf(QString::fromUtf8("Фамилия и инициалы"));
    const qsizetype groupColumn = header.indexOf(QString::fromUtf8("Группа"));
    const qsizetype scoreColumn = header.indexOf(QString::fromUtf8("Баллы"));
    const qsizetype reportColumn = header.indexOf(QString::fromUtf8("Отчет"));
    // indexOf gives -1 for a heading that is not there, and the rows are indexed with these
    // numbers below, so the test must stop here in that case.
    ASSERT_TRUE(nameColumn >= 0 && groupColumn >= 0 && scoreColumn >= 0 && reportColumn >= 0)
        << header.join(u'|').toStdString();
    QStringList groups;
    for (const QStringList& row : rows.mid(1)) {
        SCOPED_TRACE(row.join(u'|').toStdString());
        // A quotation mark or semicolon left unescaped in the name could split the row into the
        // wrong number of fields, so the count is checked before any field is used.
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[nameColumn], learner);
        // Each row is compared with the report it names itself, which shows that group, score and
        // file belong to the same run.
        const QString report = readCp1251(QDir(folder).filePath(row[reportColumn]));
        ASSERT_FALSE(report.isEmpty());
        EXPECT_TRUE(report.contains(QString::fromUtf8("группы: ") + row[groupColumn] + "</p>"));
        EXPECT_EQ(row[scoreColumn], scoreShownIn(report));
        EXPECT_TRUE(QRegularExpression("^\\d,\\d\\d$").match(row[scoreColumn]).hasMatch());
        groups << row[groupColumn];
    }
    // Sorting makes the check independent of the order in which the table lists the runs.
    groups.sort();
    EXPECT_EQ(groups, (QStringList{"501", "502"}));
    EXPECT_NE(rows[1][scoreColumn], rows[2][scoreColumn]);
}

TEST_F(WholeRunTest, UnwritableReportsFolderLeavesTheReportInThePrivateDirectory)
{
    // Below a regular file no folder can be made, even by root.
    const QString file = testsupport::temporaryDirectory() + QString::fromUtf8("/не папка");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString folder = file + QString::fromUtf8("/Отчеты");
    program.ReportsFolder = folder;
    const QString path = makeTest(QString::fromUtf8("Один.doc"), testDocument(ThreeQuestions.mid(4, 3)));
    startTest(path, QString::fromUtf8("Зайцев З.З."), "707");
    pick(true);
    // The expected place is the private directory, whose path already ends in a separator, so the
    // name is simply appended.
    const QString fallback = PreparePrivateDirectory() + QString::fromUtf8("Отчет_Зайцев З.З.htm");
    {
        ModalAnswers answers(Patience);
        // The error box comes before the boxes that end the run, so its reply is queued ahead of
        // finishRun. It must name both the folder that failed and the full path where the report
        // was saved instead.
        answers.expect(QString::fromUtf8("Ошибка"))
            .check([&](QWidget* box) {
                const QString text = qobject_cast<QMessageBox*>(box)->text();
                EXPECT_TRUE(text.contains(QString::fromUtf8("«") + folder + QString::fromUtf8("»")))
                    << text.toStdString();
                EXPECT_TRUE(text.contains(QString::fromUtf8("Отчет сохранен в «") + fallback))
                    << text.toStdString();
            })
            .click("OK");
        finishRun(answers);
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(shell.opened(), QStringList{fallback});
    EXPECT_EQ(scoreShownIn(readCp1251(fallback)), "5,00");
    // The record moves to the private directory together with the report, so the results of the
    // run are not lost with the folder.
    const QJsonObject record =
        readJsonObject(PreparePrivateDirectory() + QString::fromUtf8("Отчет_Зайцев З.З.json"));
    EXPECT_EQ(record["learner"].toObject()["group"].toString(), "707");
}

// The journal holds the run on screen as its report would show it now, never the document's password,
// and goes once the report is written.
TEST_F(WholeRunTest, JournalHoldsTheRunOnScreenWithoutThePasswordUntilItsReport)
{
    const QString password = "Kq7-zP3xW";
    const QString path =
        makeTest(QString::fromUtf8("Закрытый.doc"), testDocument(ThreeQuestions.mid(0, 7)), password);
    const QString journals = PrepareStateDirectory();
    const QString learner = QString::fromUtf8("Соколов С.С.");
    startTest(path, learner, "909", password);
    // The journal is there as soon as the test has started, before any answer, and it is the only
    // one in the directory.
    EXPECT_EQ(journalsIn(journals), QStringList{QFileInfo(program.Journal.Path()).fileName()});
    pickWrongThenRetry();
    pick(true);
    const QString score = test->LabelBalls->Caption();

    // The raw bytes are searched, not the parsed entry, so the password would be found anywhere in
    // the file, even in a field that the parser ignores.
    const QByteArray bytes = readBytes(program.Journal.Path());
    EXPECT_FALSE(bytes.contains(password.toUtf8()));
    QString why;
    const std::optional<TRunJournalEntry> journal = RunJournalFromJson(bytes, &why);
    ASSERT_TRUE(journal) << why.toStdString();
    // The journal names the process that owns it, which is this one, since the program runs inside
    // the test.
    EXPECT_EQ(journal->Owner.Pid, ::getpid());
    EXPECT_EQ(journal->Record.LearnerName, learner);
    EXPECT_EQ(journal->Record.GroupNumber, "909");
    EXPECT_EQ(journal->Record.ScoreText, score);
    // Question 2 has not been asked yet but already has its place as not finished, and therefore
    // counts among those not right at once.
    EXPECT_EQ(journal->Record.Questions, (std::vector<TQuestionOutcome>{TQuestionOutcome::RightAfterRetry,
                                                                        TQuestionOutcome::NotFinished}));
    EXPECT_EQ(journal->Record.NotRightAtOnce, (std::vector<int32_t>{1, 2}));

    next();
    pick(true);
    {
        ModalAnswers answers(Patience);
        finishRun(answers);
    }
    EXPECT_EQ(journalsIn(journals), QStringList{});
    EXPECT_FALSE(scoreShownIn(reportOf(learner)).isEmpty());
}

} // namespace

// A test whose first question is always asked and whose other five make a pool of which each learner gets
// two: the learner is asked three questions ("0 из 3"), never sees the pool's marker, and the report and
// the class table name the questions by their numbers in the teacher's document.
TEST_F(WholeRunTest, ARunOfQuestionsDrawnFromAPoolIsReportedByTheirNumbersInTheTest)
{
    const QString folder = testsupport::temporaryDirectory() + QString::fromUtf8("/Разделы");
    program.ReportsFolder = folder;
    // The marker line splits the test: the question before it is always asked, and two are drawn
    // from the five after it.
    QStringList questions{QString::fromUtf8("!! Сколько будет 1 + 1?"), "** 2", "** 3",
                          QString::fromUtf8("RandomQuestions 2 из пяти")};
    // Each text contains its own number in the document, so the page itself tells which question
    // was drawn.
    for (int question = 2; question <= 6; ++question)
        questions << QString::fromUtf8("!! Сколько будет %1 + 1?").arg(question)
                  << "** " + QString::number(question + 1) << "** " + QString::number(question + 2);
    const QString path = makeTest(QString::fromUtf8("Разделы.doc"), testDocument(questions));
    const QString learner = QString::fromUtf8("Орлова О.О.");
    startTest(path, learner, "404");

    std::vector<int32_t> shown;
    const auto seen = [&] {
        // CurrentQuestion counts from zero over the whole document, not over the questions drawn,
        // so adding one gives the number that the title must show.
        shown.push_back(program.State.CurrentQuestion + 1);
        EXPECT_EQ(test->GroupBox1->title(), QString::fromUtf8("Вопрос №%1").arg(shown.back()));
        const QString page = pageTextOnDisk(program.State.PagePath);
        EXPECT_FALSE(page.contains("RandomQuestions")) << page.toStdString();
        EXPECT_TRUE(page.contains(QString::fromUtf8("Сколько будет %1 + 1?").arg(shown.back())))
            << page.toStdString();
    };
    seen();
    EXPECT_EQ(test->LabelProgress->Caption(), QString::fromUtf8("0 из 3"));
    pickWrongAndSeeTheAnswer();
    // Three steps follow the first question: the two drawn ones, and then question 1 again because
    // its answer was shown.
    for (int i = 0; i < 3; ++i) {
        next();
        seen();
        pick(true);
    }
    {
        ModalAnswers answers(Patience);
        finishRun(answers);
    }

    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[3], 1) << "the question whose answer was shown comes back last";
    // The draw is random, so only what holds for each draw is checked: both numbers lie between 2
    // and 6, and the strict comparison also rules out the same question twice.
    EXPECT_GE(shown[1], 2);
    EXPECT_LT(shown[1], shown[2]) << "the drawn questions come in the test's order";
    EXPECT_LE(shown[2], 6);
    const QString report = readCp1251(QDir(folder).filePath(QString::fromUtf8("Отчет_Орлова О.О.htm")));
    EXPECT_TRUE(report.contains(QString::fromUtf8("первого раза: 1 (номера вопросов в тесте) </p>")))
        << report.toStdString();
    // Three questions are asked, so each is worth 1 point. The two drawn ones, right at once,
    // bring the mark to 4, and question 1, right only after its answer was shown, adds 0,50.
    EXPECT_TRUE(report.contains(QString::fromUtf8("баллов: 4,50</p>"))) << "a third of the points a question";
    const QJsonObject record =
        readJsonObject(QDir(folder).filePath(QString::fromUtf8("Отчет_Орлова О.О.json")));
    // Question 1 was shown twice but is listed once. The list gives numbers in the document, while
    // the count below it covers all six questions, drawn or not.
    EXPECT_EQ(record["question_numbers"].toArray(), (QJsonArray{1, shown[1], shown[2]}));
    EXPECT_EQ(record["questions_in_test"].toInt(), 6);
    const QString table = readUtf8(QDir(folder).filePath(QString::fromUtf8("Итоги.htm")));
    EXPECT_TRUE(table.contains(QString::fromUtf8("<td>Сколько будет %1 + 1?</td>").arg(shown[2])))
        << table.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(ItemTableCsvName)));
}
