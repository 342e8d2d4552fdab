// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "checker/TestListing.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingWordApplication.h"

namespace {

// Checks how a marker paragraph before a question (MultipleAnswers, TypedAnswer, Ordering,
// Matching) sets that question's kind, and what the listing says of markers it has to skip. Each
// test hands a list of words to a recording application, loads a test from it and lists the
// result. The listing is then looked at as its fields and warnings, as text and as JSON. A word
// carries its trailing space, and "\r" ends a paragraph, so the split of the word lists is part of
// the input.
const QString DocumentName = "/tests/kinds.doc";

// Registers the words, loads the test and lists it, passing the loader's remarks on, since the
// listing takes them as input for its warnings. The status is checked with EXPECT because ASSERT
// cannot be used in a function that returns a value; a failed load is reported and the listing is
// still made.
TTestListing load(RecordingWordApplication& wordApp, const QStringList& words)
{
    wordApp.addDocument(DocumentName, words);
    TTest test;
    TAdditionalQuestions additional;
    const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);
    EXPECT_EQ(outcome.Status, TLoadStatus::Loaded);
    return ListTest(wordApp, DocumentName, "pw", test, additional, outcome.Remarks);
}

// Keeps the order of the words, so the same helper serves for documents and for expected warnings,
// which are compared in order.
QStringList utf8(std::initializer_list<const char*> words)
{
    QStringList list;
    for (const char* word : words)
        list << QString::fromUtf8(word);
    return list;
}

TEST(KindListing, EachQuestionWithItsKindAndRightAnswers)
{
    RecordingWordApplication wordApp;
    // A marker acts on the question that follows it, so "MultipleAnswers 2" after the variants of
    // question 1 belongs to question 2 and leaves question 1 with one right answer. The marker
    // must not be read as more text of variant b either, though it stands right after it.
    const TTestListing listing =
        load(wordApp, utf8({"TestBegin\r", "!! ",           "Простые?\r",   "** ",
                            "a\r",         "** ",           "b\r",          "MultipleAnswers ",
                            "2\r",         "!! ",           "Чётные?\r",    "** ",
                            "2\r",         "** ",           "4\r",          "** ",
                            "5\r",         "TypedAnswer\r", "!! ",          "Столица?\r",
                            "** ",         "Париж\r",       "** ",          "г. Париж\r",
                            "Ordering\r",  "!! ",           "По порядку\r", "** ",
                            "раз\r",       "** ",           "два\r",        "Matching\r",
                            "!! ",         "Пары\r",        "** ",          "a — 1\r",
                            "** ",         "b — 2\r",       "TestEnd"}));

    EXPECT_TRUE(listing.Warnings.isEmpty()) << listing.Warnings.join("\n").toStdString();
    ASSERT_EQ(listing.Questions.size(), 5);
    EXPECT_EQ(listing.Questions[0].Variants, (QStringList{"a", "b"})) << "the marker is in no variant";
    const QString text = ListingAsText(listing);
    // With two right answers of three, the first two variants get the plus sign and the third
    // none. Ordering and matching variants have no plus, as all of them are part of the answer;
    // those two fragments stop at the heading of the right order or pairs, so what follows it is
    // not checked here.
    for (const char* expected : {
             "Вопрос №1\n  Простые?\n  + 1. a   (правильный)\n    2. b\n\n",
             "Вопрос №2 (несколько верных ответов: 2)\n  Чётные?\n  + 1. 2   (правильный)\n  + 2. 4   "
             "(правильный)\n    3. 5\n\n",
             "Вопрос №3 (ответ вписывается)\n  Столица?\n  + 1. Париж   (принимается)\n  + 2. г. Париж   "
             "(принимается)\n\n",
             "Вопрос №4 (расставить по порядку)\n  По порядку\n    1. раз\n    2. два\n  Правильный порядок",
             "Вопрос №5 (сопоставить пары)\n  Пары\n    1. a — 1\n    2. b — 2\n  Правильные пары",
         }) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << text.toStdString();
    }

    const QJsonArray questions =
        QJsonDocument::fromJson(ListingAsJson(listing).toUtf8()).object().value("questions").toArray();
    ASSERT_EQ(questions.size(), 5);
    // The count depends on the kind: 2 of the 3 variants for "multiple", both accepted spellings
    // for "typed", and both variants for "ordering" and "matching".
    const std::pair<const char*, int> kinds[] = {
        {"single", 1}, {"multiple", 2}, {"typed", 2}, {"ordering", 2}, {"matching", 2}};
    for (int q = 0; q < 5; ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(questions[q].toObject().value("kind").toString(), kinds[q].first);
        EXPECT_EQ(questions[q].toObject().value("right_count").toInt(), kinds[q].second);
    }
}

TEST(KindListing, WarnsOfEachMarkerItCannotUse)
{
    RecordingWordApplication wordApp;
    // Each question has a different trouble. Q1 asks for 5 right answers of 2 variants, Q2 has a
    // pair without a dash, and Q3 is to be typed but its first variant has two paragraphs. Q4 has
    // three markers before it, one of them without a number, and the last Ordering has no question
    // after it.
    const TTestListing listing = load(wordApp, utf8({"TestBegin\r",
                                                     "MultipleAnswers ",
                                                     "5\r",
                                                     "!! ",
                                                     "Q1\r",
                                                     "** ",
                                                     "a\r",
                                                     "** ",
                                                     "b\r",
                                                     "Matching\r",
                                                     "!! ",
                                                     "Q2\r",
                                                     "** ",
                                                     "a — 1\r",
                                                     "** ",
                                                     "b2\r",
                                                     "TypedAnswer\r",
                                                     "!! ",
                                                     "Q3\r",
                                                     "** ",
                                                     "a\r",
                                                     "ещё\r",
                                                     "** ",
                                                     "b\r",
                                                     "MultipleAnswers\r",
                                                     "Ordering\r",
                                                     "TypedAnswer\r",
                                                     "!! ",
                                                     "Q4\r",
                                                     "** ",
                                                     "a\r",
                                                     "** ",
                                                     "b\r",
                                                     "Ordering\r",
                                                     "TestEnd"}));

    // The order is not that of the document. Markers that could not be attached come first, with
    // the stray Ordering at the end ahead of the one replaced before Q4; then come the troubles
    // question by question. Q3 gives two warnings, one for the skipped marker and one for the
    // variant of two paragraphs.
    EXPECT_EQ(
        listing.Warnings,
        utf8({"Абзац «MultipleAnswers» пропущен: после MultipleAnswers нужно целое число верных "
              "вариантов больше нуля, например «MultipleAnswers 2»; вопрос после него — с одним верным "
              "вариантом.",
              "Абзац «Ordering» пропущен: вид вопроса задаётся отдельным абзацем между TestBegin и "
              "TestEnd прямо перед вопросом («!!»).",
              "Абзац «Ordering» пропущен: перед тем же вопросом стоит ещё один абзац вида вопроса, и "
              "действует последний.",
              "Абзац «MultipleAnswers 5» перед вопросом №1 пропущен: верных вариантов указано 5, а всего "
              "вариантов меньше. Вопрос — с одним верным вариантом (первым).",
              "Абзац «Matching» перед вопросом №2 пропущен: в варианте 2 нет тире между двумя частями "
              "пары («левое — правое»). Вопрос — с одним верным вариантом (первым).",
              "Абзац «TypedAnswer» перед вопросом №3 пропущен: вариант 1 состоит из нескольких абзацев, а "
              "ответ вписывается одной строкой. Вопрос — с одним верным вариантом (первым).",
              "Вариант 1 вопроса №3 состоит из 2 абзацев: «a», «ещё». Ученик увидит их вместе как один "
              "вариант; если это разные варианты, поставьте «**» перед каждым."}));
    const QJsonArray questions =
        QJsonDocument::fromJson(ListingAsJson(listing).toUtf8()).object().value("questions").toArray();
    // A marker that cannot be used costs no question: all four stay, and the first three fall back
    // to one right variant.
    ASSERT_EQ(questions.size(), 4);
    // Of the three markers before Q4 the last one, TypedAnswer, is in force. It can be, because
    // each variant of Q4 is a single paragraph.
    EXPECT_EQ(questions[3].toObject().value("kind").toString(), "typed");
}

} // namespace
