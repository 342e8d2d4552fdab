// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "model/KindAnswer.h"
#include "tests/support/QtPrinters.h"

namespace {

// Checks how answers to the question kinds other than plain choice are judged and written out. The
// first test compares a typed text with one variant. The second builds small questions and judges
// whole answers to them, then feeds the answer from RightKindAnswer back into KindAnswerIsRight,
// so that the two must agree. The last one checks the text that KindAnswerText makes of an answer,
// including answers that are empty or incomplete.
TEST(TypedAnswers, ComparedAsTheTeacherMeantThem)
{
    struct Case
    {
        const char* typed;
        const char* variant;
        char separator; // the regional decimal separator
        bool accepted;
    };
    // Text is compared without regard to case, outer or repeated blanks, or ё against е. A
    // tolerance includes its ends: with "3,5 ± 0,1" the answer 3,6 is 0.1 away and accepted, while
    // 3,61 is 0.11 away and refused. A blank answer is refused even when the variant is blank too.
    const Case cases[] = {
        {"Париж", "Париж", ',', true},
        {"  париж ", "Париж", ',', true},
        {"ПАРИЖ", "Париж", ',', true},
        {"Пётр  Первый", "петр первый", ',', true},
        {"Петр Первый", "Пётр Первый", ',', true},
        {"Пари", "Париж", ',', false},
        {"", "Париж", ',', false},
        {"   ", "", ',', false},
        // Numbers with either separator, whatever the regional one.
        {"3,5", "3,5", ',', true},
        {"3.5", "3,5", ',', true},
        {"3,50", "3,5", ',', true},
        {"3.50", "3.5", '.', true},
        // Neither the regional separator nor the C one.
        {"3,5", "3.5", '.', false},
        {"3,6", "3,5", ',', false},
        {"3,5", "3,5 ± 0,1", ',', true},
        {"3,6", "3,5 ± 0,1", ',', true},
        {"3.4", "3,5±0,1", ',', true},
        {"3,61", "3,5 ± 0,1", ',', false},
        {"-2", "-2", ',', true},
        {"−2", "-2", ',', true},
        {"2", "-2", ',', false},
        {"-2,0", "−2", ',', true},
        // A fraction is text: the same text only.
        {"1/2", "1/2", ',', true},
        {"0,5", "1/2", ',', false},
        {"2/4", "1/2", ',', false},
        // A number run into letters is text.
        {"3,5", "3,5 м", ',', false},
        {"3,5 м", "3,5 м", ',', true},
        {"3,5 м", "3,5", ',', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + c.variant);
        EXPECT_EQ(TypedAnswerAccepted(QString::fromUtf8(c.typed), QString::fromUtf8(c.variant),
                                      QChar::fromLatin1(c.separator)),
                  c.accepted);
    }
}

// Builds a question from its variant texts. The right variants of a multiple-answer question are
// the first rightCount ones, so the order of the arguments matters.
TQuestion question(TQuestionKind kind, std::initializer_list<const char*> variants, int32_t rightCount = 1)
{
    TQuestion made;
    made.Kind = kind;
    made.RightCount = rightCount;
    for (const char* variant : variants) {
        TAnswer answer;
        answer.Text = QString::fromUtf8(variant);
        made.Answers.push_back(answer);
    }
    return made;
}

TEST(KindAnswers, RightOnlyAsAWhole)
{
    const TQuestion multiple = question(TQuestionKind::MultipleAnswers, {"a", "b", "c", "d"}, 2);
    const TQuestion typed = question(TQuestionKind::TypedAnswer, {"Москва", "г. Москва"});
    // The repeated text is deliberate: variants 1 and 2 read the same, so either may take the
    // other's place in the order.
    const TQuestion ordering = question(TQuestionKind::Ordering, {"один", "два", "два", "три"});
    const TQuestion matching = question(TQuestionKind::Matching, {"a — 1", "b — 2", "c — 1"});
    struct Case
    {
        const char* name;
        // A reference to one of the questions above, which therefore have to be declared before
        // the table and outlive it.
        const TQuestion& question;
        // The braces hold, in this order, the chosen variants, the typed text, the order given,
        // and for each left side the variant whose right side was picked. Variants count from 0,
        // and -1 is a left side still open. In matching, {2, 1, 0} is right because variants 0 and
        // 2 share the right side "1".
        TKindAnswer answer;
        bool right;
    };
    const Case cases[] = {
        {"MultipleExactSet", multiple, {{1, 0}, {}, {}, {}}, true},
        {"MultipleOneMissing", multiple, {{0}, {}, {}, {}}, false},
        {"MultipleOneTooMany", multiple, {{0, 1, 2}, {}, {}, {}}, false},
        {"MultipleWrongOne", multiple, {{0, 2}, {}, {}, {}}, false},
        {"MultipleNone", multiple, {}, false},
        {"TypedFirst", typed, {{}, "москва", {}, {}}, true},
        {"TypedSecond", typed, {{}, "Г. Москва", {}, {}}, true},
        {"TypedOther", typed, {{}, "Питер", {}, {}}, false},
        {"OrderingAsWritten", ordering, {{}, {}, {0, 1, 2, 3}, {}}, true},
        // Two variants of the same text stand for each other.
        {"OrderingSameTextsSwapped", ordering, {{}, {}, {0, 2, 1, 3}, {}}, true},
        {"OrderingOther", ordering, {{}, {}, {1, 0, 2, 3}, {}}, false},
        {"OrderingShort", ordering, {{}, {}, {0, 1, 2}, {}}, false},
        {"MatchingOwnSides", matching, {{}, {}, {}, {0, 1, 2}}, true},
        {"MatchingSameRightSide", matching, {{}, {}, {}, {2, 1, 0}}, true},
        {"MatchingWrongPair", matching, {{}, {}, {}, {1, 0, 2}}, false},
        {"MatchingOneLeftOpen", matching, {{}, {}, {}, {0, 1, -1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KindAnswerIsRight(c.question, c.answer, u','), c.right);
    }
    for (const TQuestion* each : {&multiple, &typed, &ordering, &matching}) {
        SCOPED_TRACE(KindName(each->Kind).toStdString());
        // The answer offered as the right one has to pass the judge for each kind, or the two
        // would follow different rules.
        EXPECT_TRUE(KindAnswerIsRight(*each, RightKindAnswer(*each), u','));
    }
}

TEST(KindAnswers, ReadForTheReport)
{
    EXPECT_EQ(
        KindAnswerText(question(TQuestionKind::MultipleAnswers, {"a", "b", "c"}, 2), {{0, 2}, {}, {}, {}}),
        "a; c");
    EXPECT_EQ(KindAnswerText(question(TQuestionKind::TypedAnswer, {"a"}), {{}, " Париж ", {}, {}}), "Париж");
    // A wholly empty answer still gives a text, so the report has no blank place. An open pair is
    // likewise shown with "?" in the last check.
    EXPECT_EQ(KindAnswerText(question(TQuestionKind::TypedAnswer, {"a"}), {}),
              QString::fromUtf8("(нет ответа)"));
    EXPECT_EQ(KindAnswerText(question(TQuestionKind::Ordering, {"a", "b"}), {{}, {}, {1, 0}, {}}),
              QString::fromUtf8("b → a"));
    EXPECT_EQ(KindAnswerText(question(TQuestionKind::Matching, {"a — 1", "b — 2"}), {{}, {}, {}, {1, -1}}),
              QString::fromUtf8("a — 2; b — ?"));
}

} // namespace
