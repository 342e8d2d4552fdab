// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "checker/TestListing.h"
#include "report/ClassTable.h"
#include "report/Ledger.h"
#include "report/MarkRule.h"
#include "report/TeacherAddition.h"
#include "report/RunRecord.h"
#include "system/AccountName.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/MarkerCases.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SilentServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace {

// Runs the built checker program as a separate process and judges it by its exit code, its two
// output streams and the files it leaves behind. A test usually makes its documents or records
// under the temporary directory through path(), hands the arguments to check(), and reads the
// returned CheckerRun as text, through json(), or by opening the written pages with readPage().
// Tests that need a shell, a kill in mid-run or a namespace start their own process instead. The
// tests share that directory, the environment the checker inherits and the saved mark rule, so a
// changed setting has to be put back before its test can end.
struct CheckerRun
{
    // Stays -1 until a finished run is stored, so a CheckerRun that was declared first and filled
    // later, as in the test of the cheating learners' folder, cannot pass for a success when the
    // filling did not happen.
    int exitCode = -1;
    QString out;
    QString err;
};

// The checker's "still at work" note comes after 5 s; on a loaded machine a test's office can take that
// long, and the note would then stand before the message a test reads. Only the test of the note keeps it.
QProcessEnvironment withoutTheStillWorkingNote(QProcessEnvironment environment)
{
    // A value the caller has set is kept, which is how the test of the note gets its 0 through
    // check(). Otherwise the note is put off by 3600000 ms, an hour, far beyond the 180 s for
    // which check() waits.
    if (!environment.contains("TESTIROVANIE_CHECK_NOTE_MS"))
        environment.insert("TESTIROVANIE_CHECK_NOTE_MS", "3600000");
    return environment;
}

// Starts the checker, waits for its end and returns both streams whole. The default environment is
// read anew at each call, so a variable set in the test process before the call reaches the
// checker. A test that wants another variable passes a changed copy and leaves its own process as
// it was.
CheckerRun check(const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(withoutTheStillWorkingNote(environment));
    // The arguments go to the program as a list, without a shell: spaces and Cyrillic names need
    // no quoting, and a pattern such as *.doc would not be expanded. The test of a name that is
    // not UTF-8 therefore goes through /bin/sh by itself.
    process.start(CHECKER_PROGRAM, arguments);
    // An EXPECT, since ASSERT macros work only in functions that return void. After a timeout or a
    // failed start the failure is recorded and the function still returns what there is, so the
    // caller's own checks run as well and may fail after it.
    EXPECT_TRUE(process.waitForFinished(180000));
    // The two streams are read separately. The tests rely on this: the standard output under
    // --json must parse as it stands, while messages and the still-working note are looked for in
    // err.
    return CheckerRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                      QString::fromUtf8(process.readAllStandardError())};
}

// Declared ahead because the test of variants of several paragraphs reads an index page before the
// place where the function is defined.
QString readPage(const QString& file);

// Reads the log under the test process's own XDG_STATE_HOME, which the checker inherits, so both
// mean the same file. A log that cannot be opened gives an empty string, and a search for an
// expected line then fails as an ordinary check.
QString checkerLog()
{
    QFile log(qEnvironmentVariable("XDG_STATE_HOME") + "/testirovanie/testirovanie-check.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// The general message for exit code 3. The marker test requires err to start with it, so details
// on the markers have to follow it and not come before.
const QString NoQuestionsText =
    QString::fromUtf8("Указанный файл не содержит тестовых вопросов или оформлен неправильно");

// Only joins the names, creating nothing; the name may hold folders, as in "all/index.htm". The
// test of the pages compares the checker's printed path with this string literally, so the same
// spelling must be used for the argument and the expectation.
QString path(const QString& name)
{
    return testsupport::temporaryDirectory() + "/" + name;
}

// Text that is not JSON gives an empty object rather than an error, and lookups in it yield empty
// values. That is why the tests check the exit code, and mostly the size of an array, before they
// look at single entries.
QJsonObject json(const CheckerRun& run)
{
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// The example a teacher finds in the help page: markers on lines of their own and in front of the text,
// and a qualitative block.
const QStringList Example{
    "Физика, 9 класс",
    "TestBegin",
    "!!",
    "Сколько будет 2х2?",
    "**",
    "4",
    "**",
    "2",
    "**",
    "38,65",
    "!! Назовите планету, орбита которой находится ближе всего к Солнцу:",
    "** Меркурий",
    "** Венера",
    "** Земля",
    "TestEnd",
    "QuestionsBegin",
    "!!",
    "Почему небо голубое?",
    "**",
    "Синий свет рассеивается сильнее.",
    "QuestionsEnd",
};

// The example holds one question with its markers on lines of their own and one with the markers
// in front of the text; both must give the same form of listing. The same document is then listed
// for a human reader, where the right answer is marked.
TEST(Checker, ListsTheExampleWithBothMarkerStyles)
{
    testsupport::makeWordDocument(path("example.doc"), Example);
    const CheckerRun run = check({"--json", path("example.doc")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QJsonObject listing = json(run);
    const QJsonArray questions = listing["questions"].toArray();
    // Stops the test here if the count is wrong, since the lines below index both questions.
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0].toObject()["text"].toString(), QString::fromUtf8("Сколько будет 2х2?"));
    // The whole list is compared, so an extra, missing or reordered variant fails. The order is
    // the document's, and the first variant is the right one: "4" stands first here and carries
    // the plus sign in the human listing below.
    EXPECT_EQ(questions[0].toObject()["variants"].toArray().toVariantList(),
              (QVariantList{"4", "2", "38,65"}));
    // Numbers count from 1, so the entry at index 1 has number 2.
    EXPECT_EQ(questions[1].toObject()["number"].toInt(), 2);
    EXPECT_EQ(questions[1].toObject()["text"].toString(),
              QString::fromUtf8("Назовите планету, орбита которой находится ближе всего к Солнцу:"));
    EXPECT_EQ(questions[1].toObject()["variants"].toArray()[0].toString(), QString::fromUtf8("Меркурий"));
    const QJsonArray qualitative = listing["qualitative"].toArray();
    ASSERT_EQ(qualitative.size(), 1);
    EXPECT_EQ(qualitative[0].toObject()["question"].toString(), QString::fromUtf8("Почему небо голубое?"));
    EXPECT_EQ(qualitative[0].toObject()["answer"].toString(),
              QString::fromUtf8("Синий свет рассеивается сильнее."));
    EXPECT_TRUE(listing["warnings"].toArray().isEmpty());

    const CheckerRun human = check({path("example.doc")});
    EXPECT_EQ(human.exitCode, 0);
    // Fixes the layout as well as the words: the question is indented by two spaces, and the right
    // variant has "+" in the column where the others have a blank.
    EXPECT_TRUE(
        human.out.contains(QString::fromUtf8("Вопрос №1\n  Сколько будет 2х2?\n  + 1. 4   (правильный)\n")))
        << human.out.toStdString();
}

// The paragraphs and the expected texts both come from the shared marker cases, so a new case is
// added there and this test follows without a change. Sizes are compared before the loop, which
// indexes the listing by the expected count.
TEST(Checker, ASignRightAfterAMarkerIsListed)
{
    testsupport::makeDocumentAsNamed(path("markers.docx"),
                                     testsupport::odfParagraphs(testsupport::markerCaseParagraphs()));
    const CheckerRun run = check({"--json", path("markers.docx")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QJsonObject listing = json(run);
    const QJsonArray questions = listing["questions"].toArray();
    const std::vector<testsupport::MarkerCaseQuestion> expected = testsupport::markerCaseQuestions();
    ASSERT_EQ(questions.size(), static_cast<qsizetype>(expected.size()));
    for (size_t q = 0; q < expected.size(); ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        const QJsonObject question = questions[static_cast<qsizetype>(q)].toObject();
        EXPECT_EQ(question["text"].toString(), expected[q].Text);
        // Compares the variants as one list of strings, so a variant split in two or joined to its
        // neighbour is noticed even if its text is otherwise right.
        EXPECT_EQ(question["variants"].toVariant().toStringList(), expected[q].Variants);
    }
    const QJsonObject qualitative = listing["qualitative"].toArray()[0].toObject();
    EXPECT_EQ(qualitative["question"].toString(), testsupport::MarkerCaseQualitativeQuestion);
    EXPECT_EQ(qualitative["answer"].toString(), testsupport::MarkerCaseModelAnswer);
}

// One protected document is tried with the right password, a wrong one and none, beside files that
// are missing or damaged and command lines that are incomplete. Without a password the answer is
// the same whether --no-password was given or not: exit code 2 and the advice to use --password,
// with no prompt.
TEST(Checker, PasswordsAndBadFiles)
{
    testsupport::makeWordDocument(path("secret.doc"), Example, "тайна");
    QFile damaged(path("damaged.doc"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Eight given header bytes and then 4096 equal ones: the file has the beginning of a document
    // and nothing usable after it. What an office makes of that can differ, so its row in the
    // table allows two exit codes.
    damaged.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(4096, '\x5a'));
    damaged.close();

    const struct
    {
        QStringList arguments;
        // The code -1 is no code of the checker here but marks a row in which both 2 and 3 pass;
        // the loop below tests for it first and then leaves the message unchecked.
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--password", QString::fromUtf8("тайна"), path("secret.doc")}, 0, ""},
        {{"--password", "wrong", path("secret.doc")}, 2, "Не удалось открыть файл"},
        {{"--no-password", path("secret.doc")}, 2, "документ защищен паролем; укажите --password"},
        {{path("secret.doc")}, 2, "документ защищен паролем; укажите --password"},
        {{path("missing.doc")}, 2, "Не удалось открыть файл"},
        {{"--json", path("damaged.doc")}, -1, ""}, // 2 or 3, whatever the office makes of it
        {{"--password"}, 1, "usage"},
        {{"--password", "a", "--no-password", path("secret.doc")}, 1, "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CheckerRun run = check(c.arguments);
        if (c.exitCode == -1) {
            EXPECT_TRUE(run.exitCode == 2 || run.exitCode == 3) << run.exitCode << run.err.toStdString();
        } else {
            EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        }
    }
}

// A question needs at least two variants. In the first document the sole question has one, so
// nothing is left and the exit code is 3; in the second a good question remains, so the run
// succeeds with a warning.
TEST(Checker, NoQuestionsAndWarnings)
{
    testsupport::makeWordDocument(path("empty.doc"),
                                  QStringList{"TestBegin", "!! Один вариант", "** да", "TestEnd"});
    const CheckerRun empty = check({path("empty.doc")});
    EXPECT_EQ(empty.exitCode, 3);
    EXPECT_TRUE(empty.err.contains(
        QString::fromUtf8("Указанный файл не содержит тестовых вопросов или оформлен неправильно")));

    testsupport::makeWordDocument(path("warnings.doc"), QStringList{"TestBegin", "!! Первый", "** a", "** b",
                                                                    "!! Одинокий", "** c", "TestEnd"});
    const CheckerRun run = check({"--json", path("warnings.doc")});
    ASSERT_EQ(run.exitCode, 0);
    const QJsonObject listing = json(run);
    // The lone question is not dropped silently: its paragraphs fall into the variant before it.
    // The second variant of question 1 thus becomes "b", "!! Одинокий" and "** c", joined by line
    // breaks, and question 1 is the one the warning names.
    EXPECT_EQ(listing["questions"].toArray()[0].toObject()["variants"].toArray()[1].toString(),
              QString::fromUtf8("b\n!! Одинокий\n** c"));
    ASSERT_EQ(listing["warnings"].toArray().size(), 1);
    EXPECT_TRUE(listing["warnings"].toArray()[0].toString().contains(QString::fromUtf8("вопроса №1")));
}

// A teacher who misspelt or left out a marker is told which one, and which paragraph looks like it.
TEST(Checker, AMissingOrMisspeltMarkerIsNamed)
{
    // A sound question of three paragraphs shared by the cases on the start and end markers, so
    // that the marker under test is the one thing wrong. It also fixes the paragraph numbers:
    // after TestBegin as number 1 it takes 2 to 4, and the misspelt "Testend" is number 5.
    const QStringList questions{"!! Столица Франции?", "** Париж", "** Рим"};
    const struct
    {
        const char* name;
        QStringList paragraphs;
        // Pieces that must each occur in err, in no fixed order; the general message is checked
        // separately as the beginning of err.
        QStringList told;
    } cases[] = {
        {"Test Begin",
         QStringList{"Физика", "Test Begin"} + questions + QStringList{"TestEnd"},
         {"Не найден маркер TestBegin", "Абзац №2 «Test Begin» — похоже на TestBegin"}},
        {"testbegin",
         QStringList{"testbegin"} + questions + QStringList{"TestEnd"},
         {"Абзац №1 «testbegin» — похоже на TestBegin"}},
        {"Testend",
         QStringList{"TestBegin"} + questions + QStringList{"Testend"},
         {"Не найден маркер TestEnd", "Абзац №5 «Testend» — похоже на TestEnd"}},
        {"no TestEnd", QStringList{"TestBegin"} + questions, {"Не найден маркер TestEnd"}},
        {"one variant",
         QStringList{"TestBegin", "!! Столица Франции?", "** Париж", "* Рим", "TestEnd"},
         {"Вопрос «Столица Франции?» пропущен: вариантов ответа 1",
          "Абзац №4 «* Рим» начинается с одной «*»"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is written anew for each case. This works because check() has waited for
        // the previous checker to end.
        testsupport::makeWordDocument(path("marker.doc"), c.paragraphs);
        const CheckerRun run = check({path("marker.doc")});
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_TRUE(run.err.startsWith(NoQuestionsText)) << run.err.toStdString();
        for (const QString& told : c.told)
            EXPECT_TRUE(run.err.contains(told)) << told.toStdString() << "\n" << run.err.toStdString();
    }
}

// Two ways in which a paragraph without "**" joins the variant before it: "Лион" as ordinary
// continuation and "* Мюнхен" as a likely slip. Both are reported as warnings within a successful
// run, on standard output and in the index page.
TEST(Checker, VariantsOfSeveralParagraphsAndParagraphsWithALoneMark)
{
    testsupport::makeWordDocument(path("paragraphs.doc"),
                                  QStringList{"TestBegin", "!! Столица Франции?", "** Париж", "Лион",
                                              "** Рим", "!! Столица Германии?", "** Берлин", "* Мюнхен",
                                              "** Бонн", "TestEnd"});
    const CheckerRun run = check({path("paragraphs.doc")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The second paragraph of a variant stands on a line of its own, indented to the column where
    // the variant's text begins, so it cannot be read as a variant with a number.
    EXPECT_TRUE(run.out.contains(QString::fromUtf8("  + 1. Париж   (правильный)\n       Лион\n    2. Рим\n")))
        << run.out.toStdString();
    EXPECT_TRUE(
        run.out.contains(QString::fromUtf8("Вариант 1 вопроса №1 состоит из 2 абзацев: «Париж», «Лион».")))
        << run.out.toStdString();
    // Paragraphs are counted from 1 through the whole document, markers included: TestBegin is 1,
    // the first question takes 2 to 5, "!! Столица Германии?" is 6, "** Берлин" 7 and "* Мюнхен"
    // 8. The marked variants of that question are then two, Берлин and Бонн, where three were
    // meant.
    EXPECT_TRUE(run.out.contains(QString::fromUtf8(
        "Абзац №8 «* Мюнхен» начинается с одной «*», а вариант ответа отмечается двумя («**»): этот абзац "
        "вошёл в вариант 1 вопроса №2, и у вопроса №2 вариантов 2, а не 3.")))
        << run.out.toStdString();

    const CheckerRun pages = check({"--pages", path("paragraphs"), path("paragraphs.doc")});
    ASSERT_EQ(pages.exitCode, 0) << pages.err.toStdString();
    const QString index = readPage(path("paragraphs/index.htm"));
    const qsizetype warning = index.indexOf(QString::fromUtf8("«* Мюнхен» начинается с одной «*»"));
    // Needed before the comparison of places: a text that was not found has the index -1, which is
    // less than any real position and would let the next check pass.
    EXPECT_GT(warning, 0) << index.toStdString();
    EXPECT_LT(warning, index.indexOf(QString::fromUtf8("Столица Франции?"))) << "the warnings come first";
}

// The sample's formulas as a teacher reads them, not "c2 = a12 + a22".
TEST(Checker, SuperscriptsAndSubscriptsOfTheSample)
{
    // SAMPLE_TEST is a path set at build time, so this test reads an existing document and not one
    // it has made. Its expectations have to change together with that document.
    const CheckerRun run = check({"--json", QString::fromUtf8(SAMPLE_TEST)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray questions = json(run)["questions"].toArray();
    ASSERT_EQ(questions.size(), 5);
    // Raised and lowered digits come out as the Unicode characters themselves, so the plain text
    // keeps what the formatting said: "c² = a₁² + a₂²" has an index and a power on one letter.
    EXPECT_EQ(questions[0].toObject()["variants"].toArray().toVariantList(),
              (QVariantList{QString::fromUtf8("c² = a₁² + a₂²"), QString::fromUtf8("c = a₁ + a₂"),
                            QString::fromUtf8("c² = a₁² − a₂²")}));
    EXPECT_EQ(questions[1].toObject()["variants"].toArray()[0].toString(), QString::fromUtf8("H₂SO₄"));
    EXPECT_TRUE(questions[2].toObject()["text"].toString().contains(QString::fromUtf8("(1000 кг/м³)")))
        << questions[2].toObject()["text"].toString().toStdString();

    // A Word document of plain paragraphs, which the server reads another way than the sample.
    using namespace testsupport;
    // This form takes a ready body instead of a list of paragraphs, which the subscripts need. The
    // second variant ends with a subscript, so a lowered digit is tested both between letters and
    // as the last thing in its paragraph.
    makeWordDocument(
        path("water.doc"),
        odfParagraph("TestBegin") + odfParagraph(odfText("!! Формула воды?")) +
            odfParagraph(odfText("** H") + odfSubscript("2") + odfText("O")) +
            odfParagraph(odfText("** H") + odfSubscript("2") + odfText("O") + odfSubscript("2")) +
            odfParagraph("TestEnd"));
    const CheckerRun water = check({"--json", path("water.doc")});
    ASSERT_EQ(water.exitCode, 0) << water.err.toStdString();
    EXPECT_EQ(json(water)["questions"].toArray()[0].toObject()["variants"].toArray().toVariantList(),
              (QVariantList{QString::fromUtf8("H₂O"), QString::fromUtf8("H₂O₂")}));
}

// Help is a successful answer: exit code 0, on standard output, nothing in err, and it needs no
// document even beside another option. A wrong option is the reverse: exit code 1, empty standard
// output, and err names the help option.
TEST(Checker, HelpInRussianOnStandardOutput)
{
    for (const QStringList& arguments :
         {QStringList{"--help"}, QStringList{"-h"}, QStringList{"--json", "--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CheckerRun run = check(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        for (const char* piece :
             {"Запуск:", "--password ПАРОЛЬ", "--pages ПАПКА", "--results ПАПКА", "Код завершения:"})
            EXPECT_TRUE(run.out.contains(QString::fromUtf8(piece))) << piece << "\n" << run.out.toStdString();
    }
    const CheckerRun wrong = check({"--wrong"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.out.isEmpty());
    EXPECT_TRUE(wrong.err.contains("testirovanie-check --help")) << wrong.err.toStdString();
}

// The word items of a real document: "TimeLimit" and its number in a paragraph of their own.
TEST(Checker, ShowsTheTimeLimitAndWarnsOfOneItCannotRead)
{
    // The limit goes in front of the example and so before TestBegin, which is where it counts.
    // The later part of the test puts one inside the test and gives another no number.
    testsupport::makeWordDocument(path("limited.doc"), QStringList{"TimeLimit 20"} + Example);
    const CheckerRun limited = check({"--json", path("limited.doc")});
    ASSERT_EQ(limited.exitCode, 0) << limited.err.toStdString();
    EXPECT_EQ(json(limited)["time_limit_minutes"].toInt(), 20);
    EXPECT_TRUE(json(limited)["warnings"].toArray().isEmpty());
    const CheckerRun human = check({path("limited.doc")});
    EXPECT_TRUE(human.out.startsWith(QString::fromUtf8("Время на тест: 20 мин.\n")))
        << human.out.toStdString();

    // Makes a document with two bad limits: one in words as its first paragraph, and one with a
    // valid number directly after TestBegin. Neither may set the time, and both must be told in
    // the order of the document.
    QStringList unreadable = Example;
    unreadable.insert(unreadable.indexOf("TestBegin") + 1, "TimeLimit 5");
    unreadable.prepend(QString::fromUtf8("TimeLimit двадцать"));
    testsupport::makeWordDocument(path("unreadable.doc"), unreadable);
    const CheckerRun run = check({"--json", path("unreadable.doc")});
    // An unreadable limit is no reason to refuse the test: the run succeeds, the limit is left out
    // and the warnings say why.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The absent limit is null and not 0, so a reader of the JSON cannot take it for a limit of no
    // minutes.
    EXPECT_TRUE(json(run)["time_limit_minutes"].isNull());
    EXPECT_EQ(json(run)["warnings"].toArray().toVariantList(),
              (QVariantList{
                  QString::fromUtf8("Ограничение времени «TimeLimit двадцать» не прочитано и пропущено: "
                                    "после TimeLimit нужно целое число минут больше нуля, например "
                                    "«TimeLimit 20»."),
                  QString::fromUtf8("Ограничение времени «TimeLimit 5» стоит после TestBegin и пропущено: "
                                    "время на тест задаётся абзацем до TestBegin.")}));
}

// Returns the page with every run of spaces and line breaks reduced to one space, so that checks
// do not depend on how the HTML is wrapped. Expected pieces must therefore hold single spaces: a
// line break after "<br>" is matched by "<br> a | b". A page that cannot be opened gives an empty
// string.
QString readPage(const QString& file)
{
    QFile page(file);
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()).simplified() : QString();
}

// What a teacher previews is what a learner will see: the question with its variants in the shown order,
// the correct-answer page, and every page of the test at once.
TEST(Checker, PreviewsThePagesAsLearnersSeeThem)
{
    testsupport::makeWordDocument(path("pages.doc"), Example);
    // Kept in the document's order, so the number n in the checker's reported order means
    // planets[n - 1].
    const QStringList planets{QString::fromUtf8("Меркурий"), QString::fromUtf8("Венера"),
                              QString::fromUtf8("Земля")};

    const CheckerRun page =
        check({"--page", "2", "--out", path("page.htm"), "--seed", "7", path("pages.doc")});
    ASSERT_EQ(page.exitCode, 0) << page.err.toStdString();
    const QString prefix = QString::fromUtf8("Вопрос №2: варианты документа в порядке показа: ");
    ASSERT_TRUE(page.out.startsWith(prefix)) << page.out.toStdString();
    // The order is read from the checker's own output rather than assumed for the seed. If the
    // line ends in "2, 3, 1", the page must show "1) Венера", then "2) Земля", then "3) Меркурий".
    const QStringList order = page.out.mid(prefix.size()).trimmed().split(", ");
    ASSERT_EQ(order.size(), 3);
    const QString html = readPage(path("page.htm"));
    EXPECT_TRUE(html.contains(QString::fromUtf8("ближе всего к Солнцу"))) << html.toStdString();
    // Starting at -1 makes one check do two jobs: a variant that is missing has the index -1 and
    // is not greater than -1, and a variant that is found must still stand after the one before
    // it.
    qsizetype previous = -1;
    for (int position = 0; position < 3; ++position) {
        const qsizetype at =
            html.indexOf(QString("%1) %2").arg(position + 1).arg(planets[order[position].toInt() - 1]));
        EXPECT_GT(at, previous) << "variant " << order[position].toStdString() << " at " << position + 1;
        previous = at;
    }
    // The markers belong to the document's notation, and learners must not see them.
    EXPECT_FALSE(html.contains("**"));
    EXPECT_FALSE(html.contains("!!"));

    const CheckerRun answer = check({"--answer", "1", "--out", path("answer.htm"), path("pages.doc")});
    ASSERT_EQ(answer.exitCode, 0) << answer.err.toStdString();
    const QString answerHtml = readPage(path("answer.htm"));
    EXPECT_TRUE(answerHtml.contains(QString::fromUtf8("Сколько будет 2х2?"))) << answerHtml.toStdString();
    EXPECT_TRUE(answerHtml.contains(QString::fromUtf8("Правильный ответ:")));
    // The variant "38,65" is in the same question as the right answer "4", so its absence shows
    // that the page leaves the wrong variants out.
    EXPECT_FALSE(answerHtml.contains("38,65")) << "only the correct variant";

    // The example has two questions, so 3 is the first number past the end. This counts as a wrong
    // argument, exit code 1, although the document itself was read without trouble.
    const CheckerRun missing = check({"--page", "3", "--out", path("none.htm"), path("pages.doc")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QString::fromUtf8("В тесте нет вопроса №3")))
        << missing.err.toStdString();

    const CheckerRun all = check({"--pages", path("all"), "--seed", "1", path("pages.doc")});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    // On success the output is just the path of the index page, which lets a script open it
    // directly.
    EXPECT_EQ(all.out.trimmed(), path("all/index.htm"));
    const QString index = readPage(path("all/index.htm"));
    // The index shows the test itself, the correct variants marked.
    EXPECT_TRUE(index.contains(QString::fromUtf8("Сколько будет 2х2?"))) << index.toStdString();
    EXPECT_TRUE(index.contains(QString::fromUtf8("<li class=\"correct\"><b>Меркурий</b> ✔ правильный</li>")));
    EXPECT_TRUE(index.contains(QString::fromUtf8("<li>Венера</li>")));
    EXPECT_TRUE(index.contains(QString::fromUtf8("Почему небо голубое?")));
    // Two questions with a question page and an answer page each. Both the link and the file
    // behind it are checked, so a renamed page cannot leave a dead link in the index.
    for (const char* file : {"question-1.htm", "answer-1.htm", "question-2.htm", "answer-2.htm"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(index.contains(QString("href=\"%1\"").arg(file))) << index.toStdString();
        EXPECT_FALSE(readPage(path("all/") + file).isEmpty());
    }
    EXPECT_TRUE(readPage(path("all/question-2.htm")).contains(planets[0]));
}

// Combinations that are refused with the usage text: two kinds of output at once, a single page
// without a place to write it, and a seed for the answer page, which shows one variant and has no
// order to shuffle.
TEST(Checker, PreviewOptionsThatDoNotGoTogether)
{
    const QStringList wrong[] = {
        {"--pages", path("all"), "--json", path("pages.doc")},
        {"--pages", path("all"), "--page", "1", "--out", path("p.htm"), path("pages.doc")},
        {"--page", "1", path("pages.doc")},
        {"--answer", "1", "--out", path("p.htm"), "--seed", "3", path("pages.doc")},
    };
    for (const QStringList& arguments : wrong) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CheckerRun run = check(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith("usage:")) << run.err.toStdString();
    }
}

// A picture and a table stand inside the question, between its text and the marker of the first
// variant. The test shows that the reading goes on behind them: both variants are still found, and
// bold text is listed as plain text.
TEST(Checker, PictureAndTableInsideTheTest)
{
    using namespace testsupport;
    const QString body = odfParagraph("TestBegin") + odfParagraph("!!") +
                         odfParagraph(odfText("Формула воды: H") + odfSubscript("2") + odfText("O ") +
                                      odfInlinePicture() + odfText(" и таблица:")) +
                         odfTable({{"a", "b"}, {"c", "d"}}) + odfParagraph("**") +
                         odfParagraph(odfBold("Верно")) + odfParagraph("**") + odfParagraph("Неверно") +
                         odfParagraph("TestEnd");
    makeWordDocument(path("rich.doc"), body);
    const CheckerRun run = check({"--json", path("rich.doc")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject question = json(run)["questions"].toArray()[0].toObject();
    // Only the beginning is compared, up to the place of the picture; what stands for the picture
    // and the table in the text is left open by this test.
    EXPECT_TRUE(question["text"].toString().startsWith(QString::fromUtf8("Формула воды: H₂O")))
        << run.out.toStdString();
    EXPECT_EQ(question["variants"].toArray().toVariantList(),
              (QVariantList{QString::fromUtf8("Верно"), QString::fromUtf8("Неверно")}));
}

// A teacher is told of each picture that the test links to instead of holding it, and the checker, pages
// and all, makes no connection to the server it names, which would never answer.
TEST(Checker, WarnsOfEachLinkedPictureAndFetchesNone)
{
    using namespace testsupport;
    // Lives through both runs of the checker, since it has to be listening while they work. Its
    // count of connections is read at the end, when both processes have finished and no late
    // request can follow.
    SilentServer server;
    // One link leads to the listening server and one to a file on the disk, so a warning is needed
    // for both kinds of address.
    const QString body =
        odfParagraph("TestBegin") + odfParagraph("!!") +
        odfParagraph(odfText("Что на рисунке? ") + odfLinkedPicture(server.address("x.png")) +
                     odfLinkedPicture("file:///tmp/testirovanie-nowhere/y.png")) +
        odfParagraph("** Круг") + odfParagraph("** Квадрат") + odfParagraph("TestEnd");
    makeOpenDocument(path("linked.odt"), body);
    const QString pages = path("linked-pages");
    const CheckerRun run = check({"--pages", pages, path("linked.odt")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const CheckerRun listed = check({"--json", path("linked.odt")});
    // In the order the office lists them.
    QStringList warnings;
    for (const QJsonValue warning : json(listed)["warnings"].toArray())
        warnings << warning.toString();
    // Sorted because the order in which the office lists pictures is not fixed by the checker's
    // promise; the expected list is written in sorted order, x.png before y.png.
    warnings.sort();
    EXPECT_EQ(warnings,
              (QStringList{LinkedPictureWarning.arg("x.png", server.address("x.png")),
                           LinkedPictureWarning.arg("y.png", "file:///tmp/testirovanie-nowhere/y.png")}))
        << listed.out.toStdString();
    // The address must not reach the learner's page either, since whatever displays that page
    // could fetch the picture by itself.
    EXPECT_FALSE(readPage(pages + "/question-1.htm").contains("127.0.0.1"));
    EXPECT_EQ(server.connections(), 0);
}

// A teacher checks the key of a test of formulas: each formula object reads as its text, the office's own
// and a Word equation alike, at its place after a picture, and a table in the question row by row.
TEST(Checker, FormulasByTheirTextAndTablesRowByRow)
{
    using namespace testsupport;
    // One body is saved in three formats, so the differences in the expected texts come from the
    // formats and not from the content. A picture adds no text: "Решите " and " уравнение " keep
    // their own spaces around it, which gives the two spaces in the expected question.
    const QString body = odfParagraph("TestBegin") +
                         odfParagraph(odfText("!! Решите ") + odfInlinePicture() + odfText(" уравнение ") +
                                      odfFormula("x^2 - 4 = 0") + odfText(", если:")) +
                         odfTable({{"a", "b"}, {"1", "2"}}) +
                         odfParagraph(odfText("** ") + odfFormula("x = 2")) +
                         odfParagraph(odfText("** ") + odfFormula("x = -2")) +
                         odfParagraph(odfText("** нет корней")) + odfParagraph("TestEnd");
    // Each format has its own expected spelling, because a formula is listed in the words the
    // office holds after loading. The power in the question reads "x^2", "x ^ 2" or "x rSup 2";
    // the minus sign and the spaces differ as well.
    const struct
    {
        const char* file;
        const char* question;
        const char* variants[3];
    } cases[] = {
        {"formulas.odt",
         "Решите  уравнение [формула: x^2 - 4 = 0], если:\na | b\n1 | 2",
         {"[формула: x = 2]", "[формула: x = -2]", "нет корней"}},
        // Word's equations, which the office loads as formulas of its own, written back in its language.
        {"formulas.docx",
         "Решите  уравнение [формула: x ^ 2 − 4 = 0], если:\na | b\n1 | 2",
         {"[формула: x = 2]", "[формула: x = − 2]", "нет корней"}},
        // Old equation objects, which the office converts on load, with font sizes it leaves out.
        {"formulas.doc",
         "Решите  уравнение [формула: x rSup 2 - 4=0], если:\na | b\n1 | 2",
         {"[формула: x=2]", "[формула: x= - 2]", "нет корней"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        makeDocumentAsNamed(path(c.file), body);
        const CheckerRun run = check({"--json", path(c.file)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject question = json(run)["questions"].toArray()[0].toObject();
        EXPECT_EQ(question["text"].toString(), QString::fromUtf8(c.question));
        QStringList variants;
        for (const QJsonValue variant : question["variants"].toArray())
            variants << variant.toString();
        EXPECT_EQ(variants, (QStringList{QString::fromUtf8(c.variants[0]), QString::fromUtf8(c.variants[1]),
                                         QString::fromUtf8(c.variants[2])}));
        EXPECT_EQ(json(run)["warnings"].toArray().size(), 0) << run.out.toStdString();
    }

    // Uses formulas.odt as the loop above left it, so this part must stay behind the loop.
    const CheckerRun text = check({path("formulas.odt")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // Further lines of a question, such as table rows, get the same two spaces of indent as its
    // first line, while the cells of a row are parted by " | ".
    EXPECT_TRUE(text.out.contains(
        QString::fromUtf8("  Решите  уравнение [формула: x^2 - 4 = 0], если:\n  a | b\n  1 | 2\n"
                          "  + 1. [формула: x = 2]   (правильный)\n    2. [формула: x = -2]\n")))
        << text.out.toStdString();

    const CheckerRun pages = check({"--pages", path("formulas"), path("formulas.odt")});
    ASSERT_EQ(pages.exitCode, 0) << pages.err.toStdString();
    const QString index = readPage(path("formulas/index.htm"));
    EXPECT_TRUE(index.contains(QString::fromUtf8("[формула: x^2 - 4 = 0], если:<br> a | b<br> 1 | 2")))
        << index.toStdString();
    EXPECT_TRUE(index.contains(QString::fromUtf8("<b>[формула: x = 2]</b> ✔ правильный")))
        << index.toStdString();
}

// A table with vertically merged cells is read; one whose merged cell holds a table, which the office's
// cursor cannot step over, is refused with the table named, so that the teacher knows what to change.
// A table in a merged cell, which the office's cursor cannot cross by a count, is read as well.
TEST(Checker, MergedTablesAndATableInAMergedCellAreRead)
{
    using namespace testsupport;
    // Puts the table between the question's text and its first marker. The two variants are the
    // same for every table, so a reading that stops at the table or loses its place there shows up
    // as a wrong list of variants.
    const auto test = [](const QString& table) {
        return odfParagraph("TestBegin") + odfParagraph("!!") + odfParagraph(odfText("Сколько сторон?")) +
               table + odfParagraph("**") + odfParagraph(odfText("Верно")) + odfParagraph("**") +
               odfParagraph(odfText("Неверно")) + odfParagraph("TestEnd");
    };
    const QString cell = odfParagraph(odfText("ячейка"));
    makeWordDocument(path("merged.docx"), test(odfTableOfCells({{odfParagraph(odfText("объединённая")), cell},
                                                                {QString(), cell}})));
    makeWordDocument(
        path("nested.docx"),
        test(odfTableOfCells(
            {{odfParagraph(odfText("Квадрат")) + odfTable({{"a", "b"}}) + odfParagraph({}), cell},
             {QString(), cell}})));
    for (const char* name : {"merged.docx", "nested.docx"}) {
        SCOPED_TRACE(name);
        const CheckerRun run = check({"--json", path(name)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(json(run)["questions"].toArray()[0].toObject()["variants"].toArray().toVariantList(),
                  (QVariantList{QString::fromUtf8("Верно"), QString::fromUtf8("Неверно")}));
    }

    // A table wider than the flat-ODF reading names its cells is read portion by portion. How the document
    // was read is for the log; the terminal is the teacher's.
    QStringList wideRow;
    // Makes one row of 53 cells holding the numbers 0 to 52.
    for (int column = 0; column < 53; ++column)
        wideRow << QString::number(column);
    makeWordDocument(path("wide.docx"), test(odfTable({wideRow})));
    const CheckerRun wide = check({path("wide.docx")});
    EXPECT_EQ(wide.exitCode, 0) << wide.err.toStdString();
    EXPECT_FALSE(wide.err.contains("portion by portion")) << wide.err.toStdString();
    // Together with the check before it this fixes where the note goes: the log names the document
    // by its path, and the teacher's terminal stays silent about the way of reading.
    EXPECT_TRUE(checkerLog().contains("\"" + path("wide.docx") + "\" is read portion by portion"));
}

// Makes a record whose parts agree with one another: 300 seconds, "0:05:00" and an end 300 seconds
// after the start. The file name follows from the learner's name, so two runs of one learner would
// share a file unless the caller sets another ReportFile, and a RunId is left to the callers that
// need one.
TRunRecord runOf(const QString& test, const QString& learner, double score, TRunEnd end)
{
    TRunRecord record;
    record.TestName = test;
    record.TestFile = "/tests/" + test + ".doc";
    record.LearnerName = learner;
    record.GroupNumber = "101";
    record.Score = score;
    // The score as text has two decimals and a comma, so 4.25 becomes "4,25" and agrees with the
    // number in Score.
    record.ScoreText = QString::number(score, 'f', 2).replace(u'.', u',');
    record.TimeSpentText = "0:05:00";
    record.TimeSpentSeconds = 300;
    record.Started = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    record.Ended = record.Started.addSecs(300);
    record.Host = "class-1";
    record.End = end;
    record.Questions = {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry};
    // Must match the outcomes in the line before: the second question was right only after a
    // retry, and questions are numbered from 1.
    record.NotRightAtOnce = {2};
    record.ReportFile = QString::fromUtf8("Отчет_") + learner + ".htm";
    return record;
}

// Replaces a file that is already there. It returns void so that ASSERT_TRUE can be used; a
// failure leaves just this function, and the calling test goes on with the failure recorded. The
// file is closed on return, so the content is on hand before a checker is started.
void writeFile(const QString& file, const QByteArray& content)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
}

// Reports gathered by hand from the computers of a room, one record among them damaged.
TEST(Checker, RebuildsTheClassTableOfAResultsFolder)
{
    const QString folder = path(QString::fromUtf8("итоги класса"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The three ways a run can end, spread over two tests, so that a test with one completed run
    // and a test with none both appear in the summary.
    const TRunRecord runs[] = {
        runOf(QString::fromUtf8("Химия"), QString::fromUtf8("Иванов И.И."), 5.0, TRunEnd::Completed),
        runOf(QString::fromUtf8("Химия"), QString::fromUtf8("Петрова П.П."), 3.5, TRunEnd::BrokenOff),
        runOf(QString::fromUtf8("Физика"), QString::fromUtf8("Сидоров С.С."), 4.0, TRunEnd::TimeUp),
    };
    for (const TRunRecord& run : runs)
        writeFile(QDir(folder).filePath(RecordFileNameOf(run.ReportFile)), RunRecordToJson(run));
    writeFile(QDir(folder).filePath(QString::fromUtf8("Отчет_Битый.json")), "{ not json");

    // The lines below are compared literally, so the locale is set here rather than taken from the
    // machine that runs the tests.
    QProcessEnvironment russian = QProcessEnvironment::systemEnvironment();
    russian.insert("LC_ALL", "ru_RU.UTF-8");
    const CheckerRun run = check({"--results", folder}, russian);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Only completed runs enter the mean: for «Химия» 5.0 counts and the 3.5 of the broken-off run
    // does not, which gives 5,00. A run ended by the time limit is counted among the broken-off
    // ones, so «Физика» has no mean at all. The damaged file is outside the total of 3 and is
    // named with its reason.
    EXPECT_EQ(
        run.out.split(u'\n').mid(0, 5),
        (QStringList{QString::fromUtf8("Физика (/tests/Физика.doc): прохождений 1, средняя оценка "
                                       "завершённых нет, прервано 1"),
                     QString::fromUtf8("Химия (/tests/Химия.doc): прохождений 2, средняя оценка "
                                       "завершённых 5,00, прервано 1"),
                     QString::fromUtf8("Всего записей: 3, не прочитано: 1"),
                     QString::fromUtf8("Пропущены файлы:"),
                     QString::fromUtf8("  Отчет_Битый.json — повреждена или не запись о тестировании")}));
    // Then each test's questions; after one completed run, with figures and no flags, and the reason.
    EXPECT_TRUE(run.out.contains(QString::fromUtf8("Вопросы теста «Химия» (/tests/Химия.doc). Завершённых "
                                                   "прохождений: 1.")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QString::fromUtf8("Замечаний к вопросам нет, пока завершённых прохождений "
                                                   "меньше 10")))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QString::fromUtf8("Вопросы с замечаниями"))) << run.out.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(ItemTableCsvName)));
    EXPECT_TRUE(readPage(QDir(folder).filePath(QString::fromUtf8("Итоги.htm")))
                    .contains(QString::fromUtf8("Не удалось прочитать записей: 1")));
    QFile csv(QDir(folder).filePath(QString::fromUtf8("Итоги.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll().count("\r\n"), 4) << "a header and three runs";
}

// The teacher's additions and the settings' rule of the mark reach the terminal and the teacher's table.
TEST(Checker, ResultsGiveTheAdditionTheTotalAndTheMarkByTheSettingsRule)
{
    const QString folder = path(QString::fromUtf8("итоги с добавками"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Both learners have the same score, 4,25, and one gets an addition, so a difference in the
    // marks can come only from the addition.
    TRunRecord added =
        runOf(QString::fromUtf8("Химия"), QString::fromUtf8("Иванов И.И."), 4.25, TRunEnd::Completed);
    // The addition is stored under the run's id, not under the learner's name, so both records
    // need ids and the ids must differ.
    added.RunId = "00000000000000000000000000000aaa";
    added.Questions = {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry};
    TRunRecord plain =
        runOf(QString::fromUtf8("Химия"), QString::fromUtf8("Петрова П.П."), 4.25, TRunEnd::Completed);
    plain.RunId = "00000000000000000000000000000bbb";
    plain.Started = plain.Started.addSecs(60);
    for (const TRunRecord& run : {added, plain})
        writeFile(QDir(folder).filePath(RecordFileNameOf(run.ReportFile)), RunRecordToJson(run));
    WriteTeacherAddition(folder, added.RunId, 2);
    // The limits are in hundredths: 440 is shown as 4,40. The addition of 2 is shown as 0,2, so
    // 4,25 becomes 4,45 and passes the limit for a 5, while the plain 4,25 stays between 3,50 and
    // 4,40 and gets a 4.
    SaveMarkRule(MarkRuleOf(440, 350, 250));

    QProcessEnvironment russian = QProcessEnvironment::systemEnvironment();
    russian.insert("LC_ALL", "ru_RU.UTF-8");
    const CheckerRun run = check({"--results", folder}, russian);
    // Taken back before the first ASSERT that follows the run, so that a failed test cannot leave
    // its rule in the settings for the tests after it.
    SaveMarkRule(std::nullopt);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(
        run.out.contains(QString::fromUtf8("Химия (/tests/Химия.doc): «5» — 1, «4» — 1, «3» — 0, «2» — 0\n"
                                           "Оценка (по баллам с добавкой преподавателя): 5 — от 4,40")))
        << run.out.toStdString();
    const QString teachers = readPage(QDir(folder).filePath(TeacherTablePageName));
    EXPECT_TRUE(teachers.contains("<td>4,25</td><td>0,2</td><td>4,45</td><td>5</td>"))
        << teachers.toStdString();
    // Without an addition the cell is left empty rather than filled with zero, and the total
    // equals the score.
    EXPECT_TRUE(teachers.contains("<td>4,25</td><td></td><td>4,25</td><td>4</td>"));
    EXPECT_TRUE(teachers.contains(QString::fromUtf8("5 — от 4,40, 4 — от 3,50, 3 — от 2,50, ниже — 2.")));
}

// What learners who try to cheat leave in the drop box: a link to a pipe under a record's name, a sparse
// file of 40 GB, a record of a name of a million characters and one of the score 1e308. The checker neither
// hangs nor runs out of memory, names what it skipped and why, and keeps the absurd score out of the mean.
TEST(Checker, ResultsOfAFolderWithWhatCheatingLearnersLeave)
{
    const QString folder = path(QString::fromUtf8("ящик класса"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const TRunRecord honest =
        runOf(QString::fromUtf8("Физика"), QString::fromUtf8("Иванов И.И."), 4.0, TRunEnd::Completed);
    writeFile(QDir(folder).filePath(RecordFileNameOf(honest.ReportFile)), RunRecordToJson(honest));
    TRunRecord absurd =
        runOf(QString::fromUtf8("Физика"), QString::fromUtf8("Хитров"), 1e308, TRunEnd::Completed);
    writeFile(QDir(folder).filePath(RecordFileNameOf(absurd.ReportFile)), RunRecordToJson(absurd));
    TRunRecord longName =
        runOf(QString::fromUtf8("Физика"), QString(1000000, QChar(0x042F)), 3.0, TRunEnd::Completed);
    // The name derived by runOf() would carry the million characters into the file name, far more
    // than a file system accepts, so a short one is set and only the learner's name in the content
    // is long.
    longName.ReportFile = QString::fromUtf8("Отчет_Я.htm");
    writeFile(QDir(folder).filePath(QString::fromUtf8("Отчет_Я.json")), RunRecordToJson(longName));
    const QString pipe = path("pipe");
    testsupport::makePipe(pipe);
    // The link has a record's name but leads to the pipe. Opening a pipe for reading blocks until
    // somebody opens it for writing, so a checker that followed the link would wait without end.
    ASSERT_EQ(
        ::symlink(QFile::encodeName(pipe).constData(),
                  QFile::encodeName(QDir(folder).filePath(QString::fromUtf8("Отчет_z.json"))).constData()),
        0);
    testsupport::makeSparseFile(QDir(folder).filePath(QString::fromUtf8("Отчет_огромный.json")),
                                40LL * 1024 * 1024 * 1024);

    QProcessEnvironment russian = QProcessEnvironment::systemEnvironment();
    russian.insert("LC_ALL", "ru_RU.UTF-8");
    CheckerRun run;
    // The checker is given 60 s. The second function opens the way for a checker caught on the
    // pipe, so that a failing test ends instead of hanging, and run can be read after the call.
    EXPECT_TRUE(testsupport::finishesWithin(
        60000,
        [&] {
            run = check({"--results", folder}, russian);
        },
        [&] { testsupport::releasePipeReaders(pipe); }))
        << "the checker waited on the pipe";
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Three records are read, but the mean is made of two: (4,00 + 3,00) / 2 = 3,50, since 1e308
    // is left out of it. The link and the huge file are counted as not read, each with its own
    // reason.
    EXPECT_EQ(
        run.out.split(u'\n').mid(0, 5),
        (QStringList{
            QString::fromUtf8("Физика (/tests/Физика.doc): прохождений 3, средняя оценка завершённых 3,50, "
                              "прервано 0"),
            QString::fromUtf8("Всего записей: 3, не прочитано: 2"), QString::fromUtf8("Пропущены файлы:"),
            QString::fromUtf8("  Отчет_z.json — ссылка, а не файл"),
            QString::fromUtf8("  Отчет_огромный.json — больше 4 МБ")}))
        << run.out.toStdString();
    const QString page = readPage(QDir(folder).filePath(QString::fromUtf8("Итоги.htm")));
    EXPECT_TRUE(page.contains(QString::fromUtf8("<td>не сходится</td>"))) << "no number of 309 digits";
    // The two checks together fix the cut: 100 characters of the name followed by an ellipsis are
    // present, and 101 in a row are not.
    EXPECT_FALSE(page.contains(QString(101, QChar(0x042F))));
    EXPECT_TRUE(page.contains(QString(100, QChar(0x042F)) + QString::fromUtf8("…")));
    EXPECT_TRUE(page.contains(QString::fromUtf8("<li>Отчет_z.json — ссылка, а не файл</li>")));
    // The name alone would take about 2 MB in UTF-8, so a page under 100000 bytes shows that it
    // was not written in full anywhere, hidden parts of the page included.
    EXPECT_LT(QFileInfo(QDir(folder).filePath(QString::fromUtf8("Итоги.htm"))).size(), 100000);
}

// The teacher's terminal holds the folder against the ledger that «Класс» kept: a record edited after the
// window saw it, one that appeared after its run's end while the window watched, and a repeat of one
// learner's name are named with their owners; the teacher's table marks them too, and the class table that
// learners' programs rebuild says nothing of the ledger.
TEST(Checker, ResultsMarkedAgainstTheTeachersLedger)
{
    const QString folder = path(QString::fromUtf8("ящик с журналом"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The ledger lies outside the results folder, so that it is not among the files the checker
    // reads as records.
    const QString ledgerFolder = path("ledger-root") + "/physics";
    // Writes a completed run that starts at the given minute after nine and lasts five minutes,
    // and returns the name of its record for the list given to the ledger. The file is named by
    // the run id, since two of the learners' names are spelt almost alike.
    const auto recordAt = [&](const char* learner, const char* runId, int minute) {
        TRunRecord record =
            runOf(QString::fromUtf8("Физика"), QString::fromUtf8(learner), 4.63, TRunEnd::Completed);
        record.RunId = runId;
        record.Started = QDateTime(QDate(2024, 3, 1), QTime(9, minute));
        record.Ended = record.Started.addSecs(300);
        record.ReportFile = QString::fromUtf8("Отчет_%1.htm").arg(runId);
        writeFile(QDir(folder).filePath(RecordFileNameOf(record.ReportFile)), RunRecordToJson(record));
        return QString::fromUtf8("Отчет_%1.json").arg(runId);
    };
    const auto at = [](int minute, int second = 0) {
        return QDateTime(QDate(2024, 3, 1), QTime(9, minute, second));
    };
    {
        // Plays the window's watch over the class. The list of names grows from look to look, and
        // a new record is seen ten seconds after its run ended: the run from 9:00 to 9:05 is seen
        // at 9:05:10. The block ends the ledger's life before the checker opens the same ledger
        // folder.
        TLedger ledger(ledgerFolder, folder);
        ledger.Look({}, true, at(0));
        QStringList names{recordAt("Иванов И.И.", "a", 0)};
        ledger.Look(names, true, at(5, 10));
        names << recordAt("Сидоров С.С.", "d", 15);
        ledger.Look(names, true, at(20, 10));
        names << recordAt("иванов и. и.", "b", 30);
        ledger.Look(names, true, at(35, 10));
        names << recordAt("Орлов О.О.", "e", 40);
        ledger.Look(names, true, at(45, 10));
        // A last look with nothing new at 9:59. It shows that the window was still watching after
        // 9:40, the end of the run whose record is written below.
        ledger.Look(names, true, at(59));
    }
    // Written after the last look although its run ended at 9:40, while the ledger was watching
    // until 9:59. This is what earns the mark «не наблюдался».
    recordAt("Петров П.П.", "c", 35);
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QString::fromUtf8("Отчет_e.json"))));
    const QString edited = QDir(folder).filePath(QString::fromUtf8("Отчет_a.json"));
    QByteArray content = testsupport::readBytes(edited);
    // Makes sure that the replacement in the next line finds its text; if the record were written
    // in another form, the file would stay unchanged and the later checks would fail for a
    // misleading reason.
    ASSERT_TRUE(content.contains("\"score\": 4.63"));
    // Changes the number alone, leaving the score's text and the outcomes of the questions as they
    // were. The record therefore differs from the ledger's copy and also contradicts itself, which
    // gives two marks.
    testsupport::writeBytes(edited, content.replace("\"score\": 4.63", "\"score\": 5"));

    QProcessEnvironment russian = QProcessEnvironment::systemEnvironment();
    russian.insert("LC_ALL", "ru_RU.UTF-8");
    const CheckerRun run = check({"--results", folder, "--ledger", ledgerFolder}, russian);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The test process has written the records itself, so their owner is its own effective user,
    // whatever account the tests run under.
    const QString account = AccountName(::geteuid());
    // Four copies: the runs a, d, b and e were seen by the looks above, including the one whose
    // file is deleted later. The run c came after the last look and has no copy.
    EXPECT_TRUE(run.out.contains(
        QString::fromUtf8(
            "Журнал записей: %1 (копий записей: 4, наблюдений окна «Класс»: 1)\nЗаписи с отметками:\n")
            .arg(ledgerFolder)))
        << run.out.toStdString();
    // The second row is the same learner as the first in other letters and with another space, so
    // the repeat is found by comparing names without regard to case and spacing.
    const struct
    {
        const char* learner;
        const char* marks;
    } marked[] = {
        {"Иванов И.И.", "изменён после сдачи, не сходится"},
        {"иванов и. и.", "повтор"},
        {"Петров П.П.", "не наблюдался"},
    };
    const QStringList lines = run.out.split(u'\n');
    for (const auto& m : marked) {
        SCOPED_TRACE(m.learner);
        const QString start =
            QString::fromUtf8("  %1 (%2), «Физика», ").arg(QString::fromUtf8(m.learner), account);
        const auto line =
            std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); });
        // Must stop the test if the line is missing, since the next statement reads through the
        // iterator.
        ASSERT_NE(line, lines.end()) << run.out.toStdString();
        EXPECT_TRUE(line->endsWith(QString::fromUtf8(": ") + QString::fromUtf8(m.marks)))
            << line->toStdString();
    }
    EXPECT_FALSE(run.out.contains(QString::fromUtf8("  Сидоров С.С. ("))) << "a record as it was seen";
    // The record removed after the window saw it.
    EXPECT_TRUE(
        run.out.contains(QString::fromUtf8("Записи из журнала, которых в папке больше нет или которые не "
                                           "читаются:\n  Отчет_e.json (видена 01.03.2024 ")))
        << run.out.toStdString();
    // The teacher's table shows accounts and marks, and the class table from the same run shows
    // neither. Learners' programs rebuild the class table, so whatever is added to the teacher's
    // one must not slip into it.
    const QString teachers = readPage(QDir(folder).filePath(TeacherTablePageName));
    EXPECT_TRUE(teachers.contains(QString::fromUtf8("<th>Учетная запись</th>")));
    EXPECT_TRUE(teachers.contains(QString::fromUtf8("<td>не наблюдался</td>")));
    EXPECT_TRUE(teachers.contains(QString::fromUtf8("<td>Петров П.П.</td><td>") + account + "</td>"));
    const QString learners = readPage(QDir(folder).filePath(ClassTablePageName));
    EXPECT_FALSE(learners.contains(QString::fromUtf8("Учетная запись")));
    EXPECT_FALSE(learners.contains(QString::fromUtf8("не наблюдался")));

    // Without a ledger, the repeat and the score that does not add up are marked all the same.
    const CheckerRun unledgered = check({"--results", folder}, russian);
    ASSERT_EQ(unledgered.exitCode, 0) << unledgered.err.toStdString();
    EXPECT_TRUE(
        unledgered.out.contains(QString::fromUtf8("Журнал записей не прочитан (журнала записей нет)")))
        << unledgered.out.toStdString();
    EXPECT_TRUE(unledgered.out.contains(QString::fromUtf8("), «Физика», 01.03.2024")))
        << unledgered.out.toStdString();
    // An edit can be told only against the ledger's copy, so this mark disappears without one. The
    // contradiction inside the record and the repeated name follow from the folder alone and stay.
    EXPECT_FALSE(unledgered.out.contains(QString::fromUtf8(": изменён после сдачи")));
    EXPECT_TRUE(unledgered.out.contains(QString::fromUtf8(": не сходится\n")));
    EXPECT_TRUE(unledgered.out.contains(QString::fromUtf8(": повтор\n")));
}

TEST(Checker, ResultsFolderThatIsNone)
{
    writeFile(path("plain.txt"), "");
    // A path that is missing or is a file gives 5, a fault of the folder. An option without its
    // value or an unknown option gives 1, and the command line is judged first: the last two rows
    // name a file too and still end with 1.
    const struct
    {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{"--results", path("no such folder")}, 5},
        {{"--results", path("plain.txt")}, 5},
        {{"--results"}, 1},
        {{"--results", path("plain.txt"), "--ledger"}, 1},
        {{"--results", path("plain.txt"), "--journal", "x"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CheckerRun run = check(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

// Files that cannot be tests are refused at once, each with its own reason, before an office is started.
TEST(Checker, ABadFileIsRefusedWithItsTrueReason)
{
    // The extension claims a Word document in these files and the content says otherwise; the
    // reason given to the teacher must come from the content.
    writeFile(path("pdf.doc"), "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n1 0 obj\n");
    // The length 16 is given because the bytes contain zeros, at the first of which a plain C
    // string would end.
    writeFile(path("picture.doc"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    writeFile(path("-dash.doc"), "%PDF-1.5\n");
    QFile big(path("big.doc"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The limit itself is still allowed, since the message says "not more than 100 MB"; one byte
    // above it is the smallest refused size, although it is shown rounded as 100,0.
    ASSERT_TRUE(big.resize(100LL * 1024 * 1024 + 1)); // sparse, one byte over the limit
    big.close();
    // The name alone has 4100 letters, so the path is over the limit of 4095 bytes wherever the
    // temporary directory lies.
    const QString longPath = path(QString(4100, u'a') + ".doc");
    const struct
    {
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {{path("pdf.doc")}, "файл не является документом текстового редактора (похоже на PDF)"},
        {{path("picture.doc")}, "файл не является документом текстового редактора (похоже на рисунок PNG)"},
        {{"--", path("-dash.doc")}, "(похоже на PDF)"},
        {{"--json", "--", path("-dash.doc")}, "(похоже на PDF)"},
        {{path("big.doc")}, "файл слишком велик: 100,0 МБ, а тест может занимать не больше 100 МБ"},
        {{path("missing.doc")}, "файл не найден"},
        {{longPath}, "путь к файлу длиннее 4095 байт"},
        {{testsupport::temporaryDirectory()}, "это папка, а не файл"},
    };
    for (const auto& c : cases) {
        // Cut to 200 characters, since one of the cases has a path of more than four thousand.
        SCOPED_TRACE(c.arguments.join(' ').left(200).toStdString());
        const CheckerRun run = check(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QString::fromUtf8("Проверка идёт"))) << "refused at once";
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

// A name unpacked from an archive made with Windows' Russian encoding is not UTF-8: the file still opens, by
// its bytes. The shell passes the name on as it is, which a QString could not.
TEST(Checker, AFileWhoseNameIsNotUtf8Opens)
{
    const QString folder = path("cp1251");
    QDir().mkpath(folder);
    testsupport::makeWordDocument(folder + "/test.doc", Example);
    const QByteArray cp1251Name = "\xd2\xe5\xf1\xf2 \xf4\xe8\xe7\xe8\xea\xe0.doc"; // "Тест физика.doc"
    // Renamed through the C function with raw bytes, because the new name is not valid UTF-8 and
    // would not survive the way through a QString.
    ASSERT_EQ(::rename(QFile::encodeName(folder + "/test.doc").constData(),
                       (QFile::encodeName(folder) + "/" + cp1251Name).constData()),
              0);
    QProcess process;
    process.setWorkingDirectory(folder);
    // The folder holds one document, so the pattern expands to just that name, byte for byte. The
    // checker's path arrives as "$0", and exec puts the checker in the shell's place, so the exit
    // code read below is its own.
    process.start("/bin/sh", {"-c", "exec \"$0\" --json -- *.doc", CHECKER_PROGRAM});
    ASSERT_TRUE(process.waitForFinished(180000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(process.readAllStandardOutput()).object()["questions"].toArray().size(),
              2);
}

// A teacher at a silent terminal is told that the checker is at work; the note comes after 5 s, here at
// once.
TEST(Checker, SaysItIsStillWorking)
{
    testsupport::makeWordDocument(path("patience.doc"), Example);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // check() leaves a value that is already set alone, so this 0 reaches the checker and the note
    // comes at once.
    environment.insert("TESTIROVANIE_CHECK_NOTE_MS", "0");
    const CheckerRun run = check({"--json", path("patience.doc")}, environment);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8("Проверка идёт уже"))) << run.err.toStdString();
    // The note goes to err, and the JSON on the standard output must still parse with both
    // questions in it.
    EXPECT_EQ(json(run)["questions"].toArray().size(), 2) << "the note stays off the output";
}

// Every exit code the help lists is the one the checker ends with.
TEST(Checker, ExitCodesAreTheOnesTheHelpLists)
{
    testsupport::makeWordDocument(path("codes.doc"), Example);
    testsupport::makeWordDocument(path("no-questions.doc"), QStringList{"Просто текст"});
    writeFile(path("a-file"), "x");
    // Has at least one row for each code from 0 to 5. Code 4 is brought about by asking for a
    // folder below a regular file, which cannot be created; code 5 by a results folder that does
    // not exist.
    const struct
    {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{path("codes.doc")}, 0},
        {{"--page", "9", "--out", path("page.htm"), path("codes.doc")}, 1},
        {{"--unknown", path("codes.doc")}, 1},
        {{path("codes.doc"), path("codes.doc")}, 1},
        {{path("missing.doc")}, 2},
        {{path("no-questions.doc")}, 3},
        {{"--pages", path("a-file") + "/pages", path("codes.doc")}, 4},
        {{"--results", path("missing-folder")}, 5},
    };
    const QString help = check({"--help"}).out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(check(c.arguments).exitCode, c.exitCode);
        // Looks for the code as the start of a line in the help: two spaces, the number, two
        // spaces. A digit elsewhere in the text does not count, and a change in the help's layout
        // has to be made here too.
        EXPECT_TRUE(help.contains(QStringLiteral("\n  %1  ").arg(c.exitCode))) << help.toStdString();
    }
}

// Gives the whole text when there is no line break, and an empty string for empty text.
QString firstLine(const QString& text)
{
    return text.section('\n', 0, 0);
}

// Each option's value given as the next argument or after "=", and the parser's refusals in Russian, each
// followed by the usage.
TEST(Checker, CommandLines)
{
    testsupport::makeWordDocument(path("line.doc"), Example);
    testsupport::makeWordDocument(path("line-secret.doc"), Example, "тайна");
    writeFile(path("-line.doc"), "%PDF-1.5\n");
    QDir().mkpath(path("line-results"));
    QDir().mkpath(path("line-ledger"));
    const QString secret = QString::fromUtf8("тайна");
    // Every row gives the same command line twice, with values as separate arguments and with "=".
    // The last row shows that both forms are also refused alike: questions count from 1, so page 0
    // ends with code 1.
    const struct
    {
        QStringList spaced;
        QStringList joined;
        int exitCode;
    } values[] = {
        {{"--password", secret, path("line-secret.doc")},
         {"--password=" + secret, path("line-secret.doc")},
         0},
        {{"--page", "2", "--out", path("line-p.htm"), "--seed", "7", path("line.doc")},
         {"--page=2", "--out=" + path("line-p.htm"), "--seed=7", path("line.doc")},
         0},
        {{"--answer", "1", "--out", path("line-a.htm"), path("line.doc")},
         {"--answer=1", "--out=" + path("line-a.htm"), path("line.doc")},
         0},
        {{"--pages", path("line-pages"), path("line.doc")},
         {"--pages=" + path("line-pages"), path("line.doc")},
         0},
        {{"--results", path("line-results"), "--ledger", path("line-ledger")},
         {"--results=" + path("line-results"), "--ledger=" + path("line-ledger")},
         0},
        {{"--page", "0", "--out", path("line-p.htm"), path("line.doc")},
         {"--page=0", "--out=" + path("line-p.htm"), path("line.doc")},
         1},
    };
    for (const auto& c : values) {
        SCOPED_TRACE(c.spaced.join(' ').toStdString());
        // Both forms write to the same files, the second over the first, so both must cope with
        // output that is already there.
        const CheckerRun spaced = check(c.spaced);
        const CheckerRun joined = check(c.joined);
        EXPECT_EQ(spaced.exitCode, c.exitCode) << spaced.err.toStdString();
        EXPECT_EQ(joined.exitCode, c.exitCode) << joined.err.toStdString();
        // For --page the first line lists the order in which the variants are shown. Both forms
        // carry the seed 7; without it the two orders would be free to differ.
        EXPECT_EQ(firstLine(joined.out), firstLine(spaced.out));
        EXPECT_EQ(firstLine(joined.err), firstLine(spaced.err));
    }

    const struct
    {
        QStringList arguments;
        int exitCode;
        QString firstOut;
        QString firstErr;
    } refusals[] = {
        {{"--version"}, 0, "testirovanie-check " TESTIROVANIE_VERSION, ""},
        {{"--bogus", path("line.doc")}, 1, "", QString::fromUtf8("Неизвестный параметр --bogus.")},
        {{path("line.doc"), "--password"},
         1,
         "",
         QString::fromUtf8("После параметра --password нужно его значение.")},
        {{"--json=yes", path("line.doc")},
         1,
         "",
         QString::fromUtf8("Параметр --json не принимает значения.")},
        {{"--", path("-line.doc")}, 2, "", OpenFailedMessage},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CheckerRun run = check(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(firstLine(run.out), c.firstOut);
        EXPECT_EQ(firstLine(run.err), c.firstErr);
        // A refused command line is followed by the usage, on a line after the message and not as
        // the first one. A file that cannot be opened is no fault of the command line, so code 2
        // is not held to this.
        if (c.exitCode == 1) {
            EXPECT_TRUE(run.err.contains("\nusage: testirovanie-check")) << run.err.toStdString();
        }
    }
}

// A checker killed outright cannot remove its directory; the next one does, and only what belonged to a
// process that is gone.
TEST(Checker, TheDirectoryOfAKilledCheckerIsRemovedByTheNext)
{
    testsupport::makeWordDocument(path("killed.doc"), Example);
    // A runtime folder of the test's own, so that the directories counted below belong to the two
    // checkers started here and not to another one on the machine.
    const QString runtime = path("runtime");
    QDir().mkpath(runtime);
    // Owner-only access is what the XDG convention demands of a runtime directory.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime);
    // Looks afresh at each call, so the same function shows the state before the kill, after it
    // and after the next run.
    const auto runDirectories = [&] {
        return QDir(runtime + "/testirovanie").entryList({"run-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    };

    // Started directly, since check() would wait for the end and there would be nothing left to
    // kill.
    QProcess killed;
    killed.setProcessEnvironment(environment);
    killed.start(CHECKER_PROGRAM, {"--pages", path("killed-pages"), path("killed.doc")});
    ASSERT_TRUE(killed.waitForStarted());
    QStringList left;
    // Killed once its office is starting: its profile is in its directory.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            left = runDirectories();
            return !left.isEmpty() && !QDir(runtime + "/testirovanie/" + left[0])
                                           .entryList({"libreoffice-*"}, QDir::Dirs)
                                           .isEmpty();
        },
        "the checker's office starting"));
    ASSERT_EQ(left.size(), 1);
    // The kill cannot be caught, so the checker has no chance to tidy up. Waiting afterwards also
    // collects the dead process; until then its number would still exist in the system, and its
    // directory could seem to be in use.
    killed.kill();
    killed.waitForFinished();
    ASSERT_EQ(runDirectories(), left) << "left behind";

    // Runs with the same runtime folder, where it finds the leftover. The empty list below demands
    // two things: the old directory is removed, and so is the one this run made for itself.
    const CheckerRun next = check({path("killed.doc")}, environment);
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_EQ(runDirectories(), QStringList{});
}

// A run as root with an owner-only umask made the shared extension cache of the office unreadable to
// everyone else, whose offices then abort. In a user and mount namespace of its own the test puts a fresh,
// empty file system over the cache's folder: the office started with the checker's umask leaves what it
// makes there readable, and a cache locked to this user is named with its fix.
bool namespacesAvailable()
{
    // Tries the two arrangements the cache test needs: a user and mount namespace, and a further
    // user namespace nested in it. If unshare is missing or either attempt is refused, the result
    // is not 0 and the answer is no.
    return QProcess::execute("unshare", {"-r", "-m", "--propagation", "private", "true"}) == 0 &&
           QProcess::execute("unshare", {"-r", "-m", "--propagation", "private", "unshare", "-U", "true"}) ==
               0;
}

// Runs `command` in a namespace of its own with a fresh, empty file system over the folder of the office's
// shared extension cache, after `prepare` has run in that folder.
CheckerRun runInFreshExtensionCache(const QString& prepare, const QStringList& command)
{
    // Follows symbolic links to the real folder and gives an empty string if there is none, in
    // which case the usual system path is taken instead.
    const QString cache =
        QFileInfo(QStringLiteral(LIBREOFFICE_PROGRAM_DIR "/../share/uno_packages/cache")).canonicalFilePath();
    // The parent of the cache is what gets covered, so the cache folder itself is gone inside the
    // namespace; a preparation that needs it has to create it, as the locked case does with mkdir
    // -p.
    const QString folder =
        QFileInfo(cache.isEmpty() ? "/var/spool/libreoffice/uno_packages/cache" : cache).absolutePath();
    QProcess process;
    // In the shell "$0" is the folder and "$@" the command. The steps are joined by &&, so a
    // failed mount or preparation ends the run with its own code and the command is not started on
    // the real cache. A umask set in the preparation still holds for the command, since one shell
    // runs both. Private propagation keeps the mount out of sight of the rest of the system.
    process.start("unshare", QStringList{"-r", "-m", "--propagation", "private", "sh", "-c",
                                         "mount -t tmpfs -o mode=755 tmpfs \"$0\" && cd \"$0\" && " +
                                             prepare + " && cd / && \"$@\"",
                                         folder} +
                                 command);
    EXPECT_TRUE(process.waitForFinished(180000));
    return CheckerRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                      QString::fromUtf8(process.readAllStandardError())};
}

TEST(Checker, ALockedSharedExtensionCacheIsNamedWithItsFix)
{
    // Some systems and containers forbid such namespaces; that says nothing about the checker, so
    // the test is skipped with the reason and not failed.
    if (!namespacesAvailable())
        GTEST_SKIP() << "user and mount namespaces are not available here (unshare -r -m fails), so the "
                        "office's shared extension cache cannot be replaced for the test";
    testsupport::makeWordDocument(path("cache.doc"), Example);
    // The control case: with an empty cache and an ordinary umask the checker works in the
    // namespace, so the failure below is due to the locked folder and not to the surroundings.
    const CheckerRun open = runInFreshExtensionCache("umask 022", {CHECKER_PROGRAM, path("cache.doc")});
    EXPECT_EQ(open.exitCode, 0) << open.err.toStdString();

    // Mode 000 locks the folder to its owner too, once a nested namespace has taken the capabilities away.
    const CheckerRun locked =
        runInFreshExtensionCache("mkdir -p cache/uno_packages && chmod 000 cache/uno_packages",
                                 {"unshare", "-U", CHECKER_PROGRAM, "--", path("cache.doc")});
    EXPECT_EQ(locked.exitCode, 4) << locked.err.toStdString();
    // Worked out in the test process, outside the namespace, where the real folder is visible; the
    // path is the same inside, so the message can be compared with it.
    const QString folder =
        QFileInfo(QStringLiteral(LIBREOFFICE_PROGRAM_DIR "/../share/uno_packages/cache")).canonicalFilePath();
    EXPECT_TRUE(locked.err.contains(
        QString::fromUtf8("общая папка расширений LibreOffice «%1/uno_packages» закрыта").arg(folder)))
        << locked.err.toStdString();
    EXPECT_TRUE(locked.err.contains(QString::fromUtf8("от имени root выполните chmod -R a+rX")))
        << locked.err.toStdString();
}

} // namespace
