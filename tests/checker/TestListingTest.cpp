#include <gtest/gtest.h>

#include "checker/TestListing.h"
#include "docserver/WordItems.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingWordApplication.h"

namespace {

const QString DocumentName = "/tests/planets.doc";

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
    EXPECT_EQ(wordApp.openDocumentCount(), 0);

    EXPECT_EQ(
        ListingAsJson(listing),
        QString::fromUtf8(
            "{\"questions\": [{\"number\": 1, \"text\": \"Сколько будет?\\nОтветьте\", \"variants\": [\"4\", "
            "\"2\"]}, {\"number\": 2, \"text\": \"\", \"variants\": [\"Меркурий\", \"Венера\"]}], "
            "\"qualitative\": [{\"question\": \"Почему?\", \"answer\": \"Потому \\\"что\\\"\"}], "
            "\"time_limit_minutes\": null, "
            "\"warnings\": [\"Вопрос №2 без текста: ученик увидит только варианты ответа.\"]}\n"));
    const QString text = ListingAsText(listing);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Вопрос №2\n")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("  + 4   (правильный)\n    2\n")));
}

TEST(TestListing, WarningsSayWhereTheDocumentGoesWrong)
{
    RecordingWordApplication wordApp;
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
    EXPECT_EQ(listing.Questions[0].Variants[1], QString::fromUtf8("b\n!! Одинокий\n** c"));
}

TEST(TestListing, RecordedChangesReadAsAcceptedAreAWarning)
{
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

TEST(TestListing, ShowsTheTimeLimitAndWarnsOfOneItCannotRead)
{
    const QStringList test{"TestBegin\r", "!! ", "Q\r", "** ", "A\r", "** ", "B\r", "TestEnd"};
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
        const TTestListing listing =
            load(wordApp, c.before + QStringList{test.front()} + c.inside + test.mid(1));
        EXPECT_EQ(listing.TimeLimitMinutes, c.minutes);
        EXPECT_EQ(listing.Warnings, c.warnings);
        EXPECT_TRUE(ListingAsJson(listing).contains(QString::fromUtf8(c.json)))
            << ListingAsJson(listing).toStdString();
        const QString text = ListingAsText(listing);
        if (c.minutes > 0)
            EXPECT_TRUE(text.startsWith(QString::fromUtf8("Время на тест: %1 мин.\n\n").arg(c.minutes)))
                << text.toStdString();
        else
            EXPECT_FALSE(text.contains(QString::fromUtf8("Время на тест"))) << text.toStdString();
    }
}

TEST(TestListing, WarnsOfQuestionsALearnerCouldNotMakeSenseOf)
{
    RecordingWordApplication wordApp;
    const QString picture(QChar(wordchars::ObjectMark));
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

} // namespace
