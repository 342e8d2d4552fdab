// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "report/QualitativeQuestionText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingWordApplication.h"

namespace {

// Reads one qualitative question's text out of a document through RecordingWordApplication, and
// looks a question up by its index. The expected call lists pin down which words are asked for,
// which range is selected and how the document is closed, so a changed order of calls fails here
// even when the text comes out right. Word numbers count from 1, selection positions count
// characters from 0.
const QString DocumentName = "/tests/physics.doc";

// Words 1 to 12; positions are the sums of the lengths before.
const QStringList Words{"QuestionsBegin\r",
                        "!!",
                        QString::fromUtf8("Что "),
                        QString::fromUtf8("такое "),
                        QString::fromUtf8("ток?\r"),
                        QString::fromUtf8("Опишите.\r"),
                        "**",
                        QString::fromUtf8("Движение\r"),
                        "!!",
                        QString::fromUtf8("Закон\r"),
                        "**",
                        "QuestionsEnd"};

// In First, word 2 is the "!!" before the question, 6 the question's last word, 7 the "**" and 8
// the last word after it. Second ends with 11 twice, as no word stands between its "**" and
// QuestionsEnd.
const TAdditionalQuestion First{2, 6, 7, 8};
const TAdditionalQuestion Second{9, 10, 11, 11};

struct QualitativeTextFixture : testing::Test
{
    RecordingWordApplication wordApp;

    QualitativeTextFixture() { wordApp.addDocument(DocumentName, Words, "secret"); }
};

TEST_F(QualitativeTextFixture, QuestionReadWithoutItsMarkerInTheGivenOrder)
{
    EXPECT_EQ(ReadQualitativeQuestionText(wordApp, DocumentName, "secret", First),
              QString::fromUtf8("Что такое ток?\rОпишите.\r"));
    // The end is looked up before the start: word 6 begins at 32 and has 9 characters, so it ends
    // at 41; word 3 begins at 15 + 2 = 17, just past the marker.
    EXPECT_EQ(wordApp.calls(), (QStringList{"DocumentsOpenOld(/tests/physics.doc, secret)", "WordsItem(6)",
                                            "WordsItem(3)", "SelectionSetRange(17, 41)", "SelectionText()",
                                            "ActiveDocumentClose(false)", "SetVisible(false)"}));
    EXPECT_EQ(wordApp.openDocumentCount(), 0);
}

TEST_F(QualitativeTextFixture, OneWordQuestion)
{
    EXPECT_EQ(ReadQualitativeQuestionText(wordApp, DocumentName, "secret", Second),
              QString::fromUtf8("Закон\r"));
    // Word 10 is both the first and the last word, and is still asked for twice.
    EXPECT_EQ(wordApp.callsNamed({"WordsItem", "SelectionSetRange"}),
              (QStringList{"WordsItem(10)", "WordsItem(10)", "SelectionSetRange(54, 60)"}));
}

TEST_F(QualitativeTextFixture, FailedCallEndsTheReadingThere)
{
    struct Case
    {
        const char* operation;
        qsizetype callsMade;
    };
    // The failing call is counted too: SelectionSetRange comes 4th, after the opening and two
    // WordsItem calls. Nothing is called after a failure, not even ActiveDocumentClose.
    const Case cases[] = {
        {"DocumentsOpenOld", 1}, {"WordsItem", 2},           {"SelectionSetRange", 4},
        {"SelectionText", 5},    {"ActiveDocumentClose", 6}, {"SetVisible", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        RecordingWordApplication failing;
        failing.addDocument(DocumentName, Words, "secret");
        failing.failOn(c.operation, 1, "the office has gone");
        try {
            ReadQualitativeQuestionText(failing, DocumentName, "secret", First);
            ADD_FAILURE() << "no error";
        } catch (const DocumentServerError& error) {
            EXPECT_EQ(error.Error().SystemText, "the office has gone");
        }
        EXPECT_EQ(failing.calls().size(), c.callsMade);
    }
}

TEST_F(QualitativeTextFixture, WrongPasswordOrWordOutOfRangeThrows)
{
    EXPECT_THROW(ReadQualitativeQuestionText(wordApp, DocumentName, "other", First), DocumentServerError);
    EXPECT_EQ(wordApp.openDocumentCount(), 0);
    EXPECT_THROW(
        ReadQualitativeQuestionText(wordApp, DocumentName, "secret", TAdditionalQuestion{2, 40, 41, 42}),
        DocumentServerError);
    // Word 40 lies past the document's 12, and the error has to come before any text is read.
    EXPECT_EQ(wordApp.callsNamed({"SelectionText"}), QStringList());
}

TEST(QualitativeQuestionText, MarkerWordHoldingBothMarkersGivesAnEmptyQuestion)
{
    RecordingWordApplication wordApp;
    wordApp.addDocument(DocumentName,
                        {"QuestionsBegin\r", "!!**", QString::fromUtf8("Ответ\r"), "QuestionsEnd"});
    // As the loader records it: the question ends on the word before its marker.
    EXPECT_EQ(ReadQualitativeQuestionText(wordApp, DocumentName, {}, TAdditionalQuestion{2, 1, 2, 3}),
              QString());
    // Word 3 starts at 15 + 4 = 19 but word 1 ends at 15, so the end is raised to the start.
    EXPECT_EQ(wordApp.callsNamed({"SelectionSetRange"}), QStringList{"SelectionSetRange(19, 19)"});
}

TEST(QualitativeItemAt, OnlyItemsOfAPresentBlock)
{
    TAdditionalQuestions questions;
    questions.Present = true;
    questions.Items = {First, Second};
    EXPECT_EQ(QualitativeItemAt(questions, 0), &questions.Items[0]);
    EXPECT_EQ(QualitativeItemAt(questions, 1), &questions.Items[1]);
    for (int32_t index : {-1, 2, 7}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(QualitativeItemAt(questions, index), nullptr);
    }
    // The items stay in the list, so Present alone makes the result null.
    questions.Present = false;
    EXPECT_EQ(QualitativeItemAt(questions, 0), nullptr);
}

} // namespace
