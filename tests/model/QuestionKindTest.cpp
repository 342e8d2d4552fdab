// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QStringList>

#include "model/Loader.h"
#include "model/QuestionKind.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingWordApplication.h"

namespace {

const QString DocumentName = "/tests/test.doc";

QString describeKinds(const TTest& test)
{
    QStringList kinds;
    for (const TQuestion& question : test.Questions) {
        QString kind = KindName(question.Kind);
        if (question.Kind == TQuestionKind::MultipleAnswers)
            kind += QString::number(question.RightCount);
        kinds << QString("%1[%2]").arg(kind).arg(question.Answers.back().Text);
    }
    return kinds.join("; ");
}

QString describeRemarks(const TLoadRemarks& remarks)
{
    QStringList lines;
    auto words = [&lines](const char* what, const std::vector<int32_t>& list) {
        for (int32_t word : list)
            lines << QString("%1@%2").arg(what).arg(word);
    };
    words("unreadable", remarks.UnreadableKindMarkers);
    words("misplaced", remarks.MisplacedKindMarkers);
    words("superseded", remarks.SupersededKindMarkers);
    for (const auto& unusable : remarks.UnusableKindMarkers)
        lines << QString("unusable@%1:q%2:r%3:v%4")
                     .arg(unusable.Word)
                     .arg(unusable.Question)
                     .arg(static_cast<int>(unusable.Check.Reason))
                     .arg(unusable.Check.Variant);
    return lines.join(", ");
}

struct KindCase
{
    const char* name;
    // Words as "TestBegin | !! | q": one token per word item. The second question follows `between`.
    const char* between;
    const char* second; // the second question's variants
    const char* kinds;  // describeKinds: each question's kind and its last variant's text
    const char* remarks;
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoaderKinds : public testing::TestWithParam<KindCase>
{
};

// Words: 1 TestBegin, 2-7 the first question, then `between` from word 8, then the second question.
TEST_P(LoaderKinds, ReadFromTheParagraphBeforeTheQuestion)
{
    const KindCase& c = GetParam();
    const QString layout = QString::fromUtf8("TestBegin\r | !! | q1\r | ** | a\r | ** | b\r | ") +
                           QString::fromUtf8(c.between) + QString::fromUtf8("!! | q2\r | ") +
                           QString::fromUtf8(c.second) + QString::fromUtf8(" | TestEnd");
    RecordingWordApplication wordApp;
    wordApp.addDocument(DocumentName, layout.split(" | "));
    TTest test;
    TAdditionalQuestions additional;

    const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);

    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded);
    EXPECT_EQ(describeKinds(test), QString::fromUtf8(c.kinds));
    EXPECT_EQ(describeRemarks(outcome.Remarks), QString::fromUtf8(c.remarks));
}

const char* const TwoVariants = "** | c\r | ** | d\r";
const char* const ThreeVariants = "** | c\r | ** | d\r | ** | e\r";

INSTANTIATE_TEST_SUITE_P(
    Documents, LoaderKinds,
    testing::Values(
        KindCase{"NoMarker", "", TwoVariants, "single[b]; single[d]", ""},
        // The marker's paragraph ends the variant before it: the learner never sees it.
        KindCase{"Multiple", "MultipleAnswers  | 2\r | ", ThreeVariants, "single[b]; multiple2[e]", ""},
        KindCase{"MultipleWithWords", "MultipleAnswers  | 2  | из  | трёх\r | ", ThreeVariants,
                 "single[b]; multiple2[e]", ""},
        KindCase{"MultipleAllRight", "MultipleAnswers  | 3\r | ", ThreeVariants, "single[b]; multiple3[e]",
                 ""},
        KindCase{"Typed", "TypedAnswer\r | ", TwoVariants, "single[b]; typed[d]", ""},
        KindCase{"TypedWithWords", "TypedAnswer  | — | впишите\r | ", TwoVariants, "single[b]; typed[d]", ""},
        KindCase{"Ordering", "Ordering\r | ", ThreeVariants, "single[b]; ordering[e]", ""},
        KindCase{"Matching", "Matching\r | ", "** | a  | — | 1\r | ** | b  | -  | 2\r",
                 "single[b]; matching[b - 2]", ""},
        // A heading between the marker and the question is never shown either.
        KindCase{"HeadingAfterTheMarker", "Ordering\r | Раздел\r | ", TwoVariants, "single[b]; ordering[d]",
                 ""},
        // A number that is not whole, none, or 0: ignored, the paragraph kept out of the variant all the
        // same.
        KindCase{"MultipleWithoutNumber", "MultipleAnswers\r | ", ThreeVariants, "single[b]; single[e]",
                 "unreadable@8"},
        KindCase{"MultipleZero", "MultipleAnswers  | 0\r | ", ThreeVariants, "single[b]; single[e]",
                 "unreadable@8"},
        KindCase{"MultipleFraction", "MultipleAnswers  | 1 | , | 5\r | ", ThreeVariants,
                 "single[b]; single[e]", "unreadable@8"},
        KindCase{"MultipleLargerThanTheVariants", "MultipleAnswers  | 4\r | ", ThreeVariants,
                 "single[b]; single[e]", "unusable@8:q1:r1:v-1"},
        KindCase{"MatchingWithoutSeparator", "Matching\r | ", "** | a  | — | 1\r | ** | b-2\r",
                 "single[b]; single[b-2]", "unusable@8:q1:r2:v1"},
        KindCase{"TypedOfTwoParagraphs", "TypedAnswer\r | ", "** | c\r | ещё\r | ** | d\r",
                 "single[b]; single[d]", "unusable@8:q1:r3:v0"},
        // The later of two markers counts.
        KindCase{"TwoMarkers", "Ordering\r | TypedAnswer\r | ", TwoVariants, "single[b]; typed[d]",
                 "superseded@8"},
        // Letters compared exactly, a word of its own at the paragraph's start: the variant's own text.
        KindCase{"LowerCase", "ordering\r | ", TwoVariants, "single[b\nordering]; single[d]", ""},
        KindCase{"RunIntoAWord", "Orderings\r | ", TwoVariants, "single[b\nOrderings]; single[d]", ""},
        KindCase{"NotAtTheParagraphStart", "см.  | Ordering\r | ", TwoVariants,
                 "single[b\nсм. Ordering]; single[d]", ""}));

// A marker where no question follows it is ignored: before TestBegin, in a question's text, in a variant
// other than the last, after the last question (where it is still kept out of the variant) and after TestEnd.
TEST(LoaderKindMarkers, WhereNoQuestionFollowsAreIgnored)
{
    RecordingWordApplication wordApp;
    wordApp.addDocument(DocumentName,
                        QString::fromUtf8("Ordering\r | TestBegin\r | !! | q1\r | Ordering\r | ** | "
                                          "a\r | ** | b\r | !! | q2\r | ** | c\r | Matching\r | ** | "
                                          "d\r | TypedAnswer\r | TestEnd\r | Matching")
                            .split(" | "));
    TTest test;
    TAdditionalQuestions additional;

    const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);

    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded);
    EXPECT_EQ(describeKinds(test), "single[b]; single[d]");
    EXPECT_EQ(describeRemarks(outcome.Remarks),
              "misplaced@1, misplaced@5, misplaced@14, misplaced@17, misplaced@19");
}

TEST(QuestionKindNames, ReadBackAndUnknownNamesAreNone)
{
    for (TQuestionKind kind :
         {TQuestionKind::SingleAnswer, TQuestionKind::MultipleAnswers, TQuestionKind::TypedAnswer,
          TQuestionKind::Ordering, TQuestionKind::Matching}) {
        SCOPED_TRACE(KindName(kind).toStdString());
        EXPECT_EQ(KindOfName(KindName(kind)), kind);
    }
    EXPECT_FALSE(KindOfName("essay").has_value());
}

TEST(MatchingPairs, SplitAtTheDashBetweenBlanksOnly)
{
    struct Case
    {
        const char* variant;
        const char* left; // nullptr: no pair
        const char* right;
    };
    const Case cases[] = {
        {"Франция — Париж", "Франция", "Париж"},
        {"Франция—Париж", "Франция", "Париж"},
        {"Франция - Париж", "Франция", "Париж"},
        {"Франция – Париж", "Франция", "Париж"},
        {"северо-запад - NW", "северо-запад", "NW"},
        {"северо-запад", nullptr, nullptr},
        {"Франция — ", nullptr, nullptr},
        {"x - y — z", "x - y", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const std::optional<TPairSides> sides = SplitPair(QString::fromUtf8(c.variant));
        ASSERT_EQ(sides.has_value(), c.left != nullptr);
        if (sides) {
            EXPECT_EQ(sides->Left, QString::fromUtf8(c.left));
            EXPECT_EQ(sides->Right, QString::fromUtf8(c.right));
        }
    }
}

} // namespace
