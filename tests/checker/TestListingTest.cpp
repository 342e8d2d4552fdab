// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "checker/TestListing.h"
#include "docserver/WordItems.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingWordApplication.h"

namespace {

// Checks the listing a teacher gets of a test document: the texts of questions and variants, the
// warnings, the time limit, the pools of random questions, and the way formulas, raised and
// lowered text and tables are written out. Most tests feed words to a recording application, load
// the test and list it, then compare the fields, the plain text, the JSON or the index page. The
// text helpers and the index page are also tested directly, with values built by hand. Positions
// in the word lists matter, since several warnings name a paragraph or question by its number,
// counted from 1.
const QString DocumentName = "/tests/planets.doc";

// Loads and lists the words under one document name, with the same password given to both steps.
// The remarks of the load must go on to ListTest, as the listing's warnings are drawn from them
// too. A status other than Loaded is reported, but the listing is still returned.
TTestListing load(RecordingWordApplication& wordApp, const QStringList& words)
{
    wordApp.addDocument(DocumentName, words);
    TTest test;
    TAdditionalQuestions additional;
    const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);
    EXPECT_EQ(outcome.Status, TLoadStatus::Loaded);
    return ListTest(wordApp, DocumentName, "pw", test, additional, outcome.Remarks);
}

TEST(TestListing, TextsOfEveryRangeTrimmedWithLineBreaks)
{
    RecordingWordApplication wordApp;
    // The first "!!" and "**" stand alone in their paragraphs, so the text starts in the next one
    // and the break between is trimmed. A break inside the text stays as a line feed: "Сколько
    // будет?" and "Ответьте" become two lines of one question.
    const TTestListing listing = load(wordApp, {"TestBegin\r",
                                                "!!",
                                                "\r",
                                                "Сколько ",
                                                "будет?\r",
                                                "Ответьте\r",
                                                "**",
                                                "\r",
                                                "4\r",
                                                "** ",
                                                "2\r",
                                                "!!** ",
                                                "Меркурий\r",
                                                "** ",
                                                "Венера\r",
                                                "TestEnd\r",
                                                "QuestionsBegin\r",
                                                "!! ",
                                                "Почему?\r",
                                                "** ",
                                                "Потому \"что\"\r",
                                                "QuestionsEnd"});

    ASSERT_EQ(listing.Questions.size(), 2);
    EXPECT_EQ(listing.Questions[0].Text, QString::fromUtf8("Сколько будет?\nОтветьте"));
    EXPECT_EQ(listing.Questions[0].Variants, (QStringList{"4", "2"}));
    EXPECT_EQ(listing.Questions[1].Text, "") << "both markers in one word leave the question text empty";
    EXPECT_EQ(listing.Questions[1].Variants,
              (QStringList{QString::fromUtf8("Меркурий"), QString::fromUtf8("Венера")}));
    ASSERT_EQ(listing.QualitativeQuestions.size(), 1);
    EXPECT_EQ(listing.QualitativeQuestions[0].Answer, QString::fromUtf8("Потому \"что\""));
    EXPECT_EQ(listing.Warnings,
              QStringList{QString::fromUtf8("Вопрос №2 без текста: ученик увидит только варианты ответа.")});
    // Neither the load nor the listing may leave its document open.
    EXPECT_EQ(wordApp.openDocumentCount(), 0);

    // The whole JSON is compared, so the order of the keys, the spacing and the final line feed
    // are fixed here as well. It shows the values used when a setting is missing: null for the
    // time limit, no pools, and all 2 questions asked in each run.
    EXPECT_EQ(
        ListingAsJson(listing),
        QString::fromUtf8(
            "{\"questions\": [{\"number\": 1, \"text\": \"Сколько будет?\\nОтветьте\", \"variants\": [\"4\", "
            "\"2\"], \"kind\": \"single\", \"right_count\": 1}, {\"number\": 2, \"text\": \"\", "
            "\"variants\": "
            "[\"Меркурий\", \"Венера\"], \"kind\": \"single\", \"right_count\": 1}], "
            "\"qualitative\": [{\"question\": \"Почему?\", \"answer\": \"Потому \\\"что\\\"\"}], "
            "\"time_limit_minutes\": null, "
            "\"warnings\": [\"Вопрос №2 без текста: ученик увидит только варианты ответа.\"], "
            "\"pools\": [], \"questions_per_run\": 2}\n"));
    const QString text = ListingAsText(listing);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Вопрос №2\n")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("  + 1. 4   (правильный)\n    2. 2\n")))
        << text.toStdString();
}

TEST(TestListing, WarningsSayWhereTheDocumentGoesWrong)
{
    RecordingWordApplication wordApp;
    // Three mistakes in one document: a variant before the first question, a question with a
    // single variant and a qualitative question without an answer. The first two come out in the
    // opposite order, the dropped question before the stray variant.
    const TTestListing listing =
        load(wordApp, {"TestBegin\r", "** ", "Ничей\r", "!! ", "Первый\r", "** ", "a\r", "** ", "b\r", "!! ",
                       "Одинокий\r", "** ", "c\r", "TestEnd\r", "QuestionsBegin\r", "!! ", "Без ответа\r",
                       "QuestionsEnd"});

    ASSERT_EQ(listing.Warnings.size(), 3);
    EXPECT_EQ(
        listing.Warnings[0],
        QString::fromUtf8("Вопрос «Одинокий» пропущен: вариантов ответа 1, а нужно не меньше двух. Его текст "
                          "вошёл в последний вариант вопроса №1."));
    EXPECT_TRUE(
        listing.Warnings[1].startsWith(QString::fromUtf8("Вариант «Ничей» стоит до первого вопроса")));
    EXPECT_TRUE(
        listing.Warnings[2].startsWith(QString::fromUtf8("Качественный вопрос «Без ответа» пропущен")));
    // A dropped question does not vanish: its paragraphs, markers included, run on into the last
    // variant of question 1, just as the first warning says.
    EXPECT_EQ(listing.Questions[0].Variants[1], QString::fromUtf8("b\n!! Одинокий\n** c"));
}

// The warnings quote a dropped question or a stray variant from right after its marker, as the pages would
// show it: a sign that the word breaking ran on into the marker's word is part of the quote.
TEST(TestListing, WarningsQuoteFromRightAfterTheMarker)
{
    RecordingWordApplication wordApp;
    // The marker and the sign after it share a word here, as in "**−" followed by "1". A quote
    // that began at the next word would lose the minus and name the wrong variant.
    const TTestListing listing =
        load(wordApp, {"TestBegin\r", QString::fromUtf8("**−"), "1\r", "!! ", "Q\r", "** ", "a\r", "** ",
                       "b\r", QString::fromUtf8("!!«"), QString::fromUtf8("Один»\r"), "** ", "c\r",
                       "TestEnd\r", "QuestionsBegin\r", QString::fromUtf8("!!("), QString::fromUtf8("Без "),
                       QString::fromUtf8("ответа)\r"), "QuestionsEnd"});

    ASSERT_EQ(listing.Warnings.size(), 3);
    // The outer quotation marks belong to the warning and the inner ones to the document, which is
    // why they are doubled.
    EXPECT_TRUE(listing.Warnings[0].startsWith(QString::fromUtf8("Вопрос ««Один»» пропущен")))
        << listing.Warnings[0].toStdString();
    EXPECT_TRUE(listing.Warnings[1].startsWith(QString::fromUtf8("Вариант «−1» стоит до первого вопроса")))
        << listing.Warnings[1].toStdString();
    EXPECT_TRUE(
        listing.Warnings[2].startsWith(QString::fromUtf8("Качественный вопрос «(Без ответа)» пропущен")))
        << listing.Warnings[2].toStdString();
    EXPECT_EQ(listing.Questions[0].Variants[1], QString::fromUtf8("b\n!!«Один»\n** c"))
        << "a marker taken into a variant is its text";
}

TEST(TestListing, RecordedChangesReadAsAcceptedAreAWarning)
{
    // The fourth argument of addDocument is the number of recorded changes read as accepted. With
    // 0 there is no warning; with 3 there is one, not three, and its text does not depend on the
    // number.
    const QStringList words{"TestBegin\r", "!! ", "Q\r", "** ", "A\r", "** ", "B\r", "TestEnd"};
    for (const int32_t accepted : {0, 3}) {
        SCOPED_TRACE(accepted);
        RecordingWordApplication wordApp;
        wordApp.addDocument(DocumentName, words, {}, accepted);
        TTest test;
        TAdditionalQuestions additional;
        const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, {}, test, additional);
        const TTestListing listing = ListTest(wordApp, DocumentName, {}, test, additional, outcome.Remarks);
        EXPECT_EQ(listing.Warnings, accepted > 0 ? QStringList{UnacceptedRevisionsWarning} : QStringList{});
    }
}

TEST(TestListing, EachLinkedPictureIsAWarningWithItsNameAndAddress)
{
    RecordingWordApplication wordApp;
    wordApp.addDocument(DocumentName, {"TestBegin\r", "!! ", "Q\r", "** ", "A\r", "** ", "B\r", "TestEnd"});
    wordApp.setLinkedPictures(DocumentName, {{"x.png", "http://example.org/x.png"},
                                             {QString::fromUtf8("схема.png"), "file:///tmp/a/схема.png"}});
    TTest test;
    TAdditionalQuestions additional;
    const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, {}, test, additional);
    const TTestListing listing = ListTest(wordApp, DocumentName, {}, test, additional, outcome.Remarks);
    // The form of arg with two strings fills both places in one pass, so a percent sign in a name
    // or an address is not taken for a place to fill. The pictures are reported in the order they
    // were set.
    EXPECT_EQ(listing.Warnings, (QStringList{LinkedPictureWarning.arg("x.png", "http://example.org/x.png"),
                                             LinkedPictureWarning.arg(QString::fromUtf8("схема.png"),
                                                                      "file:///tmp/a/схема.png")}));
    // The comparison above uses the same constant as the listing and would hold whatever the
    // constant said. This one fixes the wording and which of the two values is the name.
    EXPECT_TRUE(listing.Warnings[0].startsWith(QString::fromUtf8(
        "Рисунок «x.png» связан с внешним адресом «http://example.org/x.png» и не будет показан")))
        << listing.Warnings[0].toStdString();
}

TEST(TestListing, ShowsTheTimeLimitAndWarnsOfOneItCannotRead)
{
    const QStringList test{"TestBegin\r", "!! ", "Q\r", "** ", "A\r", "** ", "B\r", "TestEnd"};
    // Words after the number are allowed, so "20 минут" reads as 20. A limit of 0 or one in words
    // counts as none and is warned of. With one limit before TestBegin and another after it, the
    // 30 before is used and the 20 inside is only reported.
    const struct
    {
        const char* name;
        QStringList before; // the paragraphs before the test
        QStringList inside; // after TestBegin
        int minutes;
        const char* json;
        QStringList warnings;
    } cases[] = {
        {"readable", {"TimeLimit ", "20 ", "минут\r"}, {}, 20, "\"time_limit_minutes\": 20,", {}},
        {"none", {"Физика\r"}, {}, 0, "\"time_limit_minutes\": null,", {}},
        {"zero",
         {"TimeLimit ", "0\r"},
         {},
         0,
         "\"time_limit_minutes\": null,",
         {QString::fromUtf8(
             "Ограничение времени «TimeLimit 0» не прочитано и пропущено: после TimeLimit нужно "
             "целое число минут больше нуля, например «TimeLimit 20».")}},
        {"in words",
         {"TimeLimit ", QString::fromUtf8("двадцать\r")},
         {},
         0,
         "\"time_limit_minutes\": null,",
         {QString::fromUtf8(
             "Ограничение времени «TimeLimit двадцать» не прочитано и пропущено: после TimeLimit "
             "нужно целое число минут больше нуля, например «TimeLimit 20».")}},
        {"inside the test block",
         {"TimeLimit ", "30\r"},
         {"TimeLimit ", "20\r"},
         30,
         "\"time_limit_minutes\": 30,",
         {QString::fromUtf8("Ограничение времени «TimeLimit 20» стоит после TestBegin и пропущено: время на "
                            "тест задаётся абзацем до TestBegin.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWordApplication wordApp;
        // Puts the inner paragraphs between TestBegin and the first question: the first word of
        // the test, then those paragraphs, then the rest.
        const TTestListing listing =
            load(wordApp, c.before + QStringList{test.front()} + c.inside + test.mid(1));
        EXPECT_EQ(listing.TimeLimitMinutes, c.minutes);
        EXPECT_EQ(listing.Warnings, c.warnings);
        // The comma after the number is part of the expected text, so that 20 cannot be found in a
        // longer number such as 200.
        EXPECT_TRUE(ListingAsJson(listing).contains(QString::fromUtf8(c.json)))
            << ListingAsJson(listing).toStdString();
        const QString text = ListingAsText(listing);
        // A set limit must open the text. Without one the line has to be missing altogether,
        // rather than show 0 minutes.
        if (c.minutes > 0)
            EXPECT_TRUE(text.startsWith(QString::fromUtf8("Время на тест: %1 мин.\n\n").arg(c.minutes)))
                << text.toStdString();
        else
            EXPECT_FALSE(text.contains(QString::fromUtf8("Время на тест"))) << text.toStdString();
    }
}

// Questions "Q1".."Qn" of two variants each.
QStringList questions(int from, int to)
{
    QStringList words;
    // Both ends are included, so questions(3, 10) gives eight questions. Each takes three
    // paragraphs, which the paragraph numbers expected in the warnings rely on.
    for (int q = from; q <= to; ++q)
        words << "!! " << QString("Q%1\r").arg(q) << "** "
              << "A\r"
              << "** "
              << "B\r";
    return words;
}

TEST(TestListing, ListsThePoolsAndWhatEachLearnerGets)
{
    RecordingWordApplication wordApp;
    // A pool runs from its marker to the next marker or to TestEnd. The two questions before the
    // first marker are always asked, so each learner gets 2 + 3 + 3 = 8 of the 20. The second
    // marker has a word after its number, which does not stop it from being read.
    const TTestListing listing =
        load(wordApp, QStringList{"TestBegin\r"} + questions(1, 2) + QStringList{"RandomQuestions ", "3\r"} +
                          questions(3, 10) +
                          QStringList{"RandomQuestions ", "3 ", QString::fromUtf8("трудных\r")} +
                          questions(11, 20) + QStringList{"TestEnd"});
    EXPECT_EQ(listing.QuestionsPerRun, 8);
    EXPECT_TRUE(listing.Warnings.isEmpty()) << listing.Warnings.join("\n").toStdString();
    EXPECT_EQ(listing.Questions[1].Variants, (QStringList{"A", "B"})) << "the marker is in no variant";
    const QString text = ListingAsText(listing);
    EXPECT_TRUE(
        text.startsWith(QString::fromUtf8("Вопросы выбираются случайно: каждый слушатель получит 8 вопросов "
                                          "из 20.\n"
                                          "  Всегда задаются: №1–2\n"
                                          "  Раздел 1: 3 из 8 вопросов (№3–10)\n"
                                          "  Раздел 2: 3 из 10 вопросов (№11–20)\n\n")))
        << text.toStdString();
    // The first pool starts at question 3 and has 8, so it covers 3 to 10; the second starts at 11
    // and has 10, so it ends at 20. The check ends at the closing brace and line feed, so nothing
    // may follow questions_per_run.
    EXPECT_TRUE(ListingAsJson(listing).endsWith(
        "\"pools\": [{\"first_question\": 3, \"questions\": 8, \"draw\": 3, \"asked\": 3}, "
        "{\"first_question\": 11, \"questions\": 10, \"draw\": 3, \"asked\": 3}], \"questions_per_run\": "
        "8}\n"))
        << ListingAsJson(listing).toStdString();
    EXPECT_TRUE(ListingAsIndexPage(listing, "t")
                    .contains(QString::fromUtf8("<li>Раздел 2: 3 из 10 вопросов (№11–20)</li>")));
}

TEST(TestListing, WarnsOfPoolsItCannotReadOrFill)
{
    // All rows expect 3 questions in a run, but for two reasons. A pool that asks for 5 of its 2
    // gives both, and with the one before it that makes 1 + 2 = 3. A marker that cannot be read
    // opens no pool, so all three questions are simply asked.
    const struct
    {
        const char* name;
        QStringList marker; // after question 1
        int perRun;
        QStringList warnings;
    } cases[] = {
        {"larger than the pool",
         {"RandomQuestions ", "5\r"},
         3,
         {QString::fromUtf8("В разделе 1 всего 2 вопроса, а выбрать нужно 5: каждый слушатель получит все "
                            "вопросы раздела.")}},
        {"no number",
         {"RandomQuestions\r"},
         3,
         {QString::fromUtf8(
             "Раздел со случайными вопросами «RandomQuestions» не прочитан и пропущен: после "
             "RandomQuestions нужно целое число вопросов больше нуля, например «RandomQuestions 5».")}},
        {"zero",
         {"RandomQuestions ", "0\r"},
         3,
         {QString::fromUtf8(
             "Раздел со случайными вопросами «RandomQuestions 0» не прочитан и пропущен: после "
             "RandomQuestions нужно целое число вопросов больше нуля, например «RandomQuestions 5».")}},
        {"misspelt",
         {"randomquestions ", "2\r"},
         3,
         {QString::fromUtf8(
             "Абзац №5 «randomquestions 2» — похоже на RandomQuestions; маркер пишется латиницей, "
             "слитно, с большими R и Q: RandomQuestions. Этот абзац не открывает раздела "
             "случайных вопросов.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWordApplication wordApp;
        // The marker stands after question 1. For the misspelt one this gives paragraph 5:
        // TestBegin is 1 and the three paragraphs of question 1 are 2 to 4.
        const TTestListing listing = load(wordApp, QStringList{"TestBegin\r"} + questions(1, 1) + c.marker +
                                                       questions(2, 3) + QStringList{"TestEnd"});
        EXPECT_EQ(listing.QuestionsPerRun, c.perRun);
        EXPECT_EQ(listing.Warnings, c.warnings);
    }

    // A pool after the last question, and a marker after TestEnd.
    RecordingWordApplication wordApp;
    // A pool that ends before it has any question still gets its number and is reported as empty.
    // The marker after TestEnd opens no pool, and its warning comes first although it stands later
    // in the document.
    const TTestListing listing =
        load(wordApp, QStringList{"TestBegin\r"} + questions(1, 1) +
                          QStringList{"RandomQuestions ", "2\r", "TestEnd\r", "RandomQuestions ", "1\r"});
    EXPECT_EQ(
        listing.Warnings,
        (QStringList{QString::fromUtf8("Абзац «RandomQuestions 1» пропущен: раздел со случайными вопросами "
                                       "открывается отдельным абзацем «RandomQuestions N» между TestBegin и "
                                       "TestEnd, перед первым вопросом раздела."),
                     QString::fromUtf8("В разделе 1 (RandomQuestions 2) нет ни одного вопроса.")}));
}

TEST(TestListing, WarnsOfQuestionsALearnerCouldNotMakeSenseOf)
{
    RecordingWordApplication wordApp;
    const QString picture{QChar(wordchars::ObjectMark)};
    // Question 1 has the same word in variants 1 and 3 and nothing in variant 2. In question 2 the
    // text and two variants are a lone object mark; those two variants are the same character, yet
    // they must not be reported as equal, since the mark does not tell what the pictures show.
    const TTestListing listing =
        load(wordApp, {"TestBegin\r", "!! ",     "Столица?\r", "** ",   "Париж\r", "** ",   "\r",
                       "** ",         "Париж\r", "!! ",        picture, "\r",      "** ",   picture,
                       "\r",          "** ",     picture,      "\r",    "** ",     "Рим\r", "TestEnd"});

    EXPECT_EQ(listing.Warnings,
              (QStringList{QString::fromUtf8("В вопросе №1 варианты 1 и 3 совпадают: «Париж». Правильный "
                                             "вариант не отличить от неверного."),
                           QString::fromUtf8("Вариант 2 вопроса №1 пуст: ученик увидит только его номер.")}))
        << "a picture is something to see: a question or variant of pictures alone is no warning";
}

// "+ Париж / Лион (правильный)" read as if Лион were the right answer: each paragraph of a variant has a
// line of its own under the variant's first, the mark of the correct one on that first line.
TEST(TestListing, AVariantOfSeveralParagraphsIsListedLineByLineAndWarnedOf)
{
    RecordingWordApplication wordApp;
    const TTestListing listing = load(
        wordApp, {"TestBegin\r", "!! ", "Столица?\r", "** ", "Париж\r", "Лион\r", "** ", "Рим\r", "TestEnd"});

    // Keeps only what comes before the warnings, so that the whole layout of the question can be
    // compared. The second paragraph is indented by seven spaces, the width of "  + 1. ", and so
    // stands right under the first.
    EXPECT_EQ(ListingAsText(listing).section(QString::fromUtf8("Предупреждения"), 0, 0),
              QString::fromUtf8("Вопрос №1\n"
                                "  Столица?\n"
                                "  + 1. Париж   (правильный)\n"
                                "       Лион\n"
                                "    2. Рим\n\n"));
    EXPECT_EQ(listing.Warnings,
              QStringList{QString::fromUtf8(
                  "Вариант 1 вопроса №1 состоит из 2 абзацев: «Париж», «Лион». Ученик увидит их вместе как "
                  "один вариант; если это разные варианты, поставьте «**» перед каждым.")});
}

TEST(TestListing, AParagraphWithALoneMarkSaysWhichQuestionHasFewerVariantsThanItSeems)
{
    RecordingWordApplication wordApp;
    // The paragraphs are numbered from TestBegin as 1, so the lone marks are in 2, 5 and 7. "!
    // Ещё?" opens no question and its two variants pass to question 1, which then has Париж, Рим,
    // Да and Нет: 4 variants, where 5 were meant.
    const TTestListing listing =
        load(wordApp, {"TestBegin\r", "* ", "Ничей\r", "!! ", "Столица?\r", "** ", "Париж\r", "* ", "Лион\r",
                       "** ", "Рим\r", "! ", "Ещё?\r", "** ", "Да\r", "** ", "Нет\r", "TestEnd"});

    // Variants 1 and 2 now consist of two paragraphs each, yet the list has no warning of that
    // kind for them: the one about the lone mark already tells the cause.
    EXPECT_EQ(
        listing.Warnings,
        (QStringList{
            QString::fromUtf8("Абзац №2 «* Ничей» начинается с одной «*», а вариант ответа отмечается двумя "
                              "(«**»): этот абзац не вошёл ни в один вопрос."),
            QString::fromUtf8(
                "Абзац №5 «* Лион» начинается с одной «*», а вариант ответа отмечается двумя "
                "(«**»): этот абзац вошёл в вариант 1 вопроса №1, и у вопроса №1 вариантов 4, а не "
                "5."),
            QString::fromUtf8(
                "Абзац №7 «! Ещё?» начинается с одного «!», а вопрос отмечается двумя («!!»): этот "
                "абзац вошёл в вариант 2 вопроса №1, а варианты после него стали вариантами "
                "вопроса №1.")}));
}

TEST(TestListing, SuperscriptsAndSubscriptsAsUnicodeWhereItHasThem)
{
    // A stretch runs from its first position up to, but not including, its second; true raises it
    // and false lowers it. In "c2 = a12 + a22" the stretch from 1 to 2 is the first "2". A stretch
    // is converted whole or not at all: in "1-й" the hyphen could be raised but the letter could
    // not, so both are written as "^(-й)". Brackets are left out for a single character, as in
    // "A^q". An end beyond the text, 99 in "мм2", is cut to its length.
    const struct
    {
        const char* text;
        std::vector<TScriptStretch> scripts;
        const char* written;
    } cases[] = {
        {"c2 = a12 + a22",
         {{1, 2, true}, {6, 7, false}, {7, 8, true}, {12, 13, false}, {13, 14, true}},
         "c² = a₁² + a₂²"},
        {"H2SO4", {{1, 2, false}, {4, 5, false}}, "H₂SO₄"},
        {"10-3 м", {{2, 4, true}}, "10⁻³ м"},
        {"xn+1", {{1, 4, false}}, "xₙ₊₁"},
        {"Vмакс", {{1, 5, false}}, "V_(макс)"}, // no lowered Cyrillic letters in Unicode
        {"Aq", {{1, 2, true}}, "A^q"},
        {"1-й", {{1, 3, true}}, "1^(-й)"},
        {"plain", {}, "plain"},
        {"xmax", {{1, 4, false}}, "xₘₐₓ"},
        {"мм2", {{2, 99, true}}, "мм²"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScriptedText(QString::fromUtf8(c.text), c.scripts), QString::fromUtf8(c.written));
    }
}

// A formula as a teacher reads it back, in the formula editor's language, and a Word equation's
// braces left out where they hold a single name or number.
TEST(TestListing, FormulaTextReadsAsAFormula)
{
    // Braces go only where the reading stays the same. "{x} ^ {2}" loses them, but "{a + b} over
    // {c + d}" keeps them, as without them only b would be over c. A pair around the whole formula
    // goes too, while escaped braces are characters of the formula and stay. Size commands, "ital"
    // and quotation marks are dropped, and line breaks and runs of spaces become one space. A
    // formula without text is still named, so that its place is not lost.
    const struct
    {
        const char* starMath;
        const char* written;
    } cases[] = {
        {"x^2 + 1", "[формула: x^2 + 1]"},
        {"{x} ^ {2} + 1 = 0", "[формула: x ^ 2 + 1 = 0]"},
        {"{{a} over {b}} + {c}", "[формула: { a over b } + c]"},
        {"{{a} over {b}}", "[формула: a over b]"},
        {"{a} + {b}", "[формула: a + b]"},
        {"{a + b} over {c + d}", "[формула: {a + b} over {c + d}]"},
        {"size 12{x rSup { size 8 2 } +1=0} {}", "[формула: x rSup 2 +1=0]"},
        {"size 12{ ital \"x=\" - 2} {}", "[формула: x= - 2]"},
        {"\"если \" x > 0", "[формула: если x > 0]"},
        {"sqrt{x}", "[формула: sqrt x]"},
        {"{x_1}", "[формула: x_1]"},
        {"\\{x\\}", "[формула: \\{x\\}]"},
        {"a\n  + b ", "[формула: a + b]"},
        {"", "[формула]"},
        {"  ", "[формула]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starMath);
        EXPECT_EQ(FormulaText(QString::fromUtf8(c.starMath)), QString::fromUtf8(c.written));
    }
}

TEST(TestListing, ListedTextWritesFormulasWhereTheyStandAndTablesRowByRow)
{
    using Cell = TSelectionLayout::Cell;
    // The layout holds the formulas, each with the position in the text before which it goes, and
    // then the table cells, each with its start, its end and whether it closes a row. In "Если ,
    // то ." position 5 is the comma and 11 the end of the text, so the second formula is added
    // after the full stop. Formulas at one position keep their order.
    const struct
    {
        const char* name;
        const char* text;
        std::vector<TScriptStretch> scripts;
        TSelectionLayout layout;
        const char* written;
    } cases[] = {
        {"formulas in the line",
         "Если , то .",
         {},
         {{{5, "x = 2"}, {11, "y"}}, {}},
         "Если [формула: x = 2], то .[формула: y]"},
        {"two formulas side by side", "a", {}, {{{0, "x"}, {0, "y"}}, {}}, "[формула: x][формула: y]a"},
        {"a formula among superscripts",
         "x2y2",
         {{1, 2, true}, {3, 4, true}},
         {{{2, "z"}}, {}},
         "x²[формула: z]y²"},
        {"a formula inside a superscript splits it",
         "ab",
         {{0, 2, true}},
         {{{1, "z"}}, {}},
         "ᵃ[формула: z]ᵇ"},
        {"a table of 2 × 2 after a paragraph",
         "q\ra\rb\rc\rd\rz",
         {},
         {{}, {Cell{2, 3, false}, Cell{4, 5, true}, Cell{6, 7, false}, Cell{8, 9, true}}},
         "q\ra | b\rc | d\rz"},
        {"a cell of two paragraphs and an empty one",
         "a\vb\rc\r\r\r",
         {},
         {{}, {Cell{0, 5, false}, Cell{6, 6, false}, Cell{7, 7, true}}},
         "a b c |  | \r"},
        {"a formula and a subscript in a cell",
         "H2O\rc\r",
         {{1, 2, false}},
         {{{5, "x"}}, {Cell{0, 3, false}, Cell{4, 5, true}}},
         "H₂O | c[формула: x]\r"},
        {"a table inside a cell",
         "a\rb\rc\r\r",
         {},
         {{}, {Cell{0, 6, true}, Cell{0, 1, false}, Cell{2, 3, true}, Cell{4, 5, true}}},
         "a | b\rc\r\r"},
        {"object marks left in the text", "a\uFFFCb", {}, {{{1, "x"}}, {}}, "a[формула: x]b"},
        {"offsets beyond the text", "a\r", {}, {{{9, "x"}}, {Cell{0, 1, true}}}, "a\r[формула: x]"},
    };
    // In the 2 × 2 table, "a" is at 2 to 3 and closes no row, so the break at 3 is written as " |
    // "; "b" at 4 to 5 does, so the break at 5 stays. Breaks within a cell become spaces, which
    // keeps a row on one line, but the row ends of a table inside a cell are kept. An empty cell
    // still gets its separator, so the columns can be counted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ListedText(QString::fromUtf8(c.text), c.scripts, c.layout), QString::fromUtf8(c.written));
    }
}

// Variants made of formulas alone are listed by their formulas, in the text, the JSON and the index, and
// are not taken for empty ones.
TEST(TestListing, FormulaVariantsAreListedByTheirText)
{
    RecordingWordApplication wordApp;
    const QString object = QString(QChar(wordchars::ObjectMark));
    // The formulas go to the object marks in the order of the document: the first to the question,
    // the other two to the variants. Without them both variants would be the same lone mark.
    wordApp.setFormulas(DocumentName, {"x^2 - 4 = 0", "x = 2", "x = -2"});
    const TTestListing listing = load(wordApp, {"TestBegin\r", "!! ", "Решите ", object, "\r", "** ", object,
                                                "\r", "** ", object, "\r", "TestEnd"});

    ASSERT_EQ(listing.Questions.size(), 1);
    EXPECT_EQ(listing.Questions[0].Text, QString::fromUtf8("Решите [формула: x^2 - 4 = 0]"));
    EXPECT_EQ(listing.Questions[0].Variants,
              (QStringList{QString::fromUtf8("[формула: x = 2]"), QString::fromUtf8("[формула: x = -2]")}));
    // No warning at all: the variants count neither as empty nor as equal.
    EXPECT_EQ(listing.Warnings, QStringList{});
    EXPECT_TRUE(ListingAsText(listing).contains(
        QString::fromUtf8("  Решите [формула: x^2 - 4 = 0]\n  + 1. [формула: x = 2]   (правильный)\n    2. "
                          "[формула: x = -2]\n")))
        << ListingAsText(listing).toStdString();
    EXPECT_TRUE(ListingAsJson(listing).contains(
        QString::fromUtf8("\"variants\": [\"[формула: x = 2]\", \"[формула: x = -2]\"]")));
    EXPECT_TRUE(ListingAsIndexPage(listing, "t.doc")
                    .contains(QString::fromUtf8("<b>[формула: x = 2]</b> ✔ правильный")));
}

TEST(TestListing, NoQuestionsReasonsSayWhichMarkerIsMissing)
{
    // A marker that is almost right gives two reasons, the missing marker and the paragraph that
    // looks like it. In the third row both markers exist, so the reason is their order, given with
    // their paragraph numbers: TestEnd is 1 and, after three paragraphs of the question, TestBegin
    // is 5.
    const struct
    {
        const char* name;
        QStringList words;
        QStringList reasons;
    } cases[] = {
        {"misspelt begin",
         {"Test ", "Begin\r", "!! ", "q\r", "** ", "a\r", "** ", "b\r", "TestEnd\r"},
         {QString::fromUtf8("Не найден маркер TestBegin — абзац, после которого начинается тест."),
          QString::fromUtf8(
              "Абзац №1 «Test Begin» — похоже на TestBegin; маркер пишется латиницей, слитно, с "
              "большими T и B: TestBegin.")}},
        {"no end",
         {"TestBegin\r", "!! ", "q\r", "** ", "a\r", "** ", "b\r"},
         {QString::fromUtf8("Не найден маркер TestEnd — абзац, которым тест заканчивается.")}},
        {"end first",
         {"TestEnd\r", "!! ", "q\r", "** ", "a\r", "** ", "b\r", "TestBegin\r"},
         {QString::fromUtf8("Маркер TestEnd (абзац №1 «TestEnd») стоит не после маркера TestBegin (абзац №5 "
                            "«TestBegin»): тест — это абзацы между TestBegin и TestEnd.")}},
        {"one variant",
         {"TestBegin\r", "!! ", "q\r", "** ", "a\r", "TestEnd\r"},
         {QString::fromUtf8(
             "Между TestBegin и TestEnd нет ни одного вопроса («!!») хотя бы с двумя вариантами "
             "ответа («**»).")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWordApplication wordApp;
        wordApp.addDocument(DocumentName, c.words);
        TTest test;
        TAdditionalQuestions additional;
        const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);
        ASSERT_EQ(outcome.Status, TLoadStatus::NoQuestions);
        // No listing is made for such a document. The reasons come from the test as far as it was
        // read and from the remarks of the load, so both must be usable after a load that found no
        // questions.
        EXPECT_EQ(NoQuestionsReasons(test, outcome.Remarks), c.reasons);
    }
}

TEST(TestListing, IndexPageShowsTheWarningsFirstThenEveryQuestion)
{
    TTestListing listing;
    // The listing is filled by hand with a number, a text and the variants. The angle brackets and
    // the line break are there on purpose: the first must be escaped on the page, the second must
    // become a line break in HTML.
    listing.Questions = {
        {1, QString::fromUtf8("Столица <Франции>?"), {QString::fromUtf8("Париж\nЛион"), "Рим"}}};
    listing.Warnings = {QString::fromUtf8("Вариант 1 вопроса №1 состоит из 2 абзацев")};
    const QString page = ListingAsIndexPage(listing, QString::fromUtf8("Тест.doc"));

    const qsizetype warning = page.indexOf(QString::fromUtf8("Вариант 1 вопроса №1 состоит из 2 абзацев"));
    const qsizetype question = page.indexOf(QString::fromUtf8("Столица &lt;Франции&gt;?"));
    // indexOf gives -1 for a text it cannot find, so the two comparisons check that both texts are
    // there as well as that the warning comes first.
    EXPECT_GT(warning, 0) << page.toStdString();
    EXPECT_GT(question, warning) << page.toStdString();
    EXPECT_TRUE(
        page.contains(QString::fromUtf8("<li class=\"correct\"><b>Париж<br>\nЛион</b> ✔ правильный</li>")))
        << page.toStdString();
    EXPECT_TRUE(page.contains("<li>" + QString::fromUtf8("Рим") + "</li>"));
    // The links carry the question's number, so question 1 leads to the pages for its question and
    // its answer.
    EXPECT_TRUE(page.contains("href=\"question-1.htm\""));
    EXPECT_TRUE(page.contains("href=\"answer-1.htm\""));
}

} // namespace

namespace {

// The teacher's desk goes from a warning to the question it is about: every kind of warning the listing
// gives, each with the question it names, a section's first question, or none for the whole document.
TEST(TestListing, EachWarningLeadsToItsQuestion)
{
    const QString picture{QChar(wordchars::ObjectMark)};
    RecordingWordApplication wordApp;
    wordApp.setLinkedPictures(DocumentName,
                              {TLinkedPicture{"photo.png", "https://school.example/photo.png"}});
    // Each trouble is placed in a question of its own. The section asks for 5 but has only
    // questions 3 to 5. Question 3 has both markers in one word and so no text, question 4 has a
    // lone "*" that joins its first variant, and question 5 has a first variant of two paragraphs.
    const TTestListing listing = load(wordApp, QStringList{"TestBegin\r"} + questions(1, 2) +
                                                   QStringList{"RandomQuestions ",
                                                               "5\r",
                                                               "!!** ",
                                                               "X\r",
                                                               "** ",
                                                               "Y\r",
                                                               "!! ",
                                                               "Z?\r",
                                                               "** ",
                                                               "A\r",
                                                               "* ",
                                                               "B\r",
                                                               "** ",
                                                               "C\r",
                                                               "!! ",
                                                               "W?\r",
                                                               "** ",
                                                               "A\r",
                                                               "A2\r",
                                                               "** ",
                                                               "D\r",
                                                               "TestEnd"});
    // The keys are fragments of warnings. The one about the section names no question, so it leads
    // to 3, the first question of the section. The picture belongs to the document as a whole, for
    // which the number is 0.
    const std::map<QString, int> expected = {
        {QString::fromUtf8("Вопрос №3 без текста"), 3},
        {QString::fromUtf8("В разделе 1 всего"), 3},
        {QString::fromUtf8("вошёл в вариант 1 вопроса №4"), 4},
        {QString::fromUtf8("Вариант 1 вопроса №5 состоит из 2 абзацев"), 5},
        {QString::fromUtf8("Рисунок «photo.png»"), 0},
    };
    for (const auto& [words, number] : expected) {
        SCOPED_TRACE(words.toStdString());
        const auto warning =
            std::find_if(listing.Warnings.begin(), listing.Warnings.end(),
                         [&wanted = words](const QString& text) { return text.contains(wanted); });
        // Must stop the test here, as the iterator is dereferenced on the next line. The whole
        // list is printed, so a changed wording can be seen at once.
        ASSERT_NE(warning, listing.Warnings.end()) << listing.Warnings.join("\n").toStdString();
        EXPECT_EQ(WarningQuestionNumber(listing, *warning), number);
    }
    // Equal sizes mean that the document gives no warning beyond those looked up above, so one of
    // a new kind would have to be added to the map with its question.
    EXPECT_EQ(listing.Warnings.size(), static_cast<qsizetype>(expected.size()))
        << listing.Warnings.join("\n").toStdString();
    // "Абзац №…" is a paragraph's number, and a question past the test's end is none.
    EXPECT_EQ(WarningQuestionNumber(listing, QString::fromUtf8("Абзац №12 «x» — похоже на TestEnd.")), 0);
    EXPECT_EQ(WarningQuestionNumber(listing, QString::fromUtf8("Вопрос №99 без текста.")), 0);
}

} // namespace
