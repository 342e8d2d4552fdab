// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QStringList>

#include "model/Loader.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingWordApplication.h"

namespace {

// Checks how LoadTestDocument turns the word list of a document into questions, variants,
// qualitative questions, a time limit and question pools. A layout string is split into word items
// and given to a RecordingWordApplication; the loader reads them, and the word ranges it found are
// written as a short text and compared with the expected one. Other tests look at the remarks on
// what was dropped or misplaced, at the recorded calls, and at failures, where the caller's
// objects must stay as they were. Word and paragraph numbers count from 1, so the number rulers
// above some layouts can be read directly against the expected strings.
const QString DocumentName = "/tests/test.doc";

// Words written as "TestBegin | !! | q | ** | a": one token per word item.
QStringList words(const char* layout)
{
    // The separator takes one blank on each side, so a further blank stays in the token: "Test  |
    // Begin" gives "Test " and "Begin". A "\r" at the end of a token closes its paragraph. An
    // empty layout still gives one empty token.
    QStringList tokens = QString::fromUtf8(layout).split(" | ");
    return tokens;
}

// Writes each question as "first-last:" followed by its variants as "first-last", both ends
// included and the markers counted in. For "TestBegin | !! | q | ** | a | ** | b | TestEnd" that
// is "2-3:4-5,6-7": words 2 and 3 are "!!" and "q", and each variant begins at its "**".
QString describe(const TTest& test)
{
    QStringList questions;
    for (const TQuestion& question : test.Questions) {
        QStringList answers;
        for (const TAnswer& answer : question.Answers)
            answers << QString("%1-%2").arg(answer.FirstWord).arg(answer.LastWord);
        questions
            << QString("%1-%2:%3").arg(question.FirstWord).arg(question.LastWord).arg(answers.join(","));
    }
    return questions.join("; ");
}

// Writes question and answer ranges as "10-11/12-13". A block that isn't present reads "absent",
// which keeps it apart from a present block with no items, whose text would be empty.
QString describe(const TAdditionalQuestions& block)
{
    if (!block.Present)
        return "absent";
    QStringList items;
    for (const TAdditionalQuestion& item : block.Items)
        items << QString("%1-%2/%3-%4")
                     .arg(item.QuestionFirst)
                     .arg(item.QuestionLast)
                     .arg(item.AnswerFirst)
                     .arg(item.AnswerLast);
    return items.join("; ");
}

struct LoadCase
{
    // Becomes part of the test's name, so it has to be unique within the suite and made of
    // characters googletest allows there.
    const char* name;
    const char* layout;
    TLoadStatus status;
    const char* test;       // describe(Test) after a Loaded status
    const char* additional; // describe(AdditionalQuestions) after a Loaded status
};

// Googletest finds this overload by the argument's type and prints the name in its messages
// instead of the bytes of the struct. It has to stay in the namespace of the type to be found.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoaderCases : public testing::TestWithParam<LoadCase>
{
};

TEST_P(LoaderCases, ReadsTheWordListAndClosesTheDocument)
{
    const LoadCase& c = GetParam();
    RecordingWordApplication wordApp;
    wordApp.addDocument(DocumentName, words(c.layout));
    TTest test;
    TAdditionalQuestions additional;

    const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);

    EXPECT_EQ(outcome.Status, c.status);
    // With another status the expected strings in the table are empty and mean nothing, so the
    // objects are not described.
    if (c.status == TLoadStatus::Loaded) {
        EXPECT_EQ(describe(test), c.test);
        EXPECT_EQ(describe(additional), c.additional);
    }
    EXPECT_EQ(wordApp.openDocumentCount(), 0);
    // Comparing the whole list requires exactly one close, also when no question was found, and
    // with false as its argument.
    EXPECT_EQ(wordApp.callsNamed({"ActiveDocumentClose"}), QStringList{"ActiveDocumentClose(false)"});
}

// Markers are matched by containment and exact case. A question needs two variants to be kept, and
// its last variant runs up to the next kept question or the end of the block. With "!!**" as word
// 2 the variant starts on the question's own word, so the question's range is "2-1", which is
// empty. In the qualitative block a second "**" starts no new answer: words 16 to 19 are a single
// one.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LoaderCases,
    testing::Values(
        //                 1           2    3   4    5   6    7   8
        LoadCase{"Simple", "TestBegin | !! | q | ** | a | ** | b | TestEnd", TLoadStatus::Loaded,
                 "2-3:4-5,6-7", "absent"},
        // The later TestBegin wins: the question before it is ignored.
        LoadCase{"TestBeginTwice",
                 "TestBegin | !! | old | ** | a | ** | b | TestBegin | !! | q | ** | a | ** | b | TestEnd",
                 TLoadStatus::Loaded, "9-10:11-12,13-14", "absent"},
        LoadCase{"MarkerInsideALongerWord", "xTestBeginy | !! | q | ** | a | ** | b | TestEnd.",
                 TLoadStatus::Loaded, "2-3:4-5,6-7", "absent"},
        LoadCase{"MarkerInOtherCase", "testbegin | !! | q | ** | a | ** | b | TestEnd",
                 TLoadStatus::NoQuestions, "", ""},
        LoadCase{"TestEndBeforeTestBegin", "TestEnd | !! | q | ** | a | ** | b | TestBegin",
                 TLoadStatus::NoQuestions, "", ""},
        LoadCase{"NoTestEnd", "TestBegin | !! | q | ** | a | ** | b", TLoadStatus::NoQuestions, "", ""},
        LoadCase{"EveryQuestionOneVariant",
                 "TestBegin | !! | q | ** | a | !! | r | ** | b | !! | s | TestEnd", TLoadStatus::NoQuestions,
                 "", ""},
        //                                     1           2    3   4    5   6    7   8    9   10   11  12 13
        //                                     14   15
        LoadCase{"TwoDroppedBeforeAGoodOne",
                 "TestBegin | !! | q | ** | a | !! | r | ** | b | !! | s | ** | c | ** | d | TestEnd",
                 TLoadStatus::Loaded, "10-11:12-13,14-15", "absent"},
        // The first question's last variant takes in the dropped question's marker and words.
        LoadCase{
            "DroppedBetweenKeptOnes",
            "TestBegin | !! | q | ** | a | ** | b | !! | r | ** | c | !! | s | ** | d | ** | e | TestEnd",
            TLoadStatus::Loaded, "2-3:4-5,6-11; 12-13:14-15,16-17", "absent"},
        // A word holding both markers opens the question and at once its correct variant.
        LoadCase{"BothMarkersInOneWord", "TestBegin | !!** | a | ** | b | TestEnd", TLoadStatus::Loaded,
                 "2-1:2-3,4-5", "absent"},
        // A variant before the first question belongs to nothing.
        LoadCase{"StrayVariant", "TestBegin | ** | x | !! | q | ** | a | ** | b | TestEnd",
                 TLoadStatus::Loaded, "4-5:6-7,8-9", "absent"},
        //                                   1           2    3   4    5   6    7   8         9             10
        //                                   11  12   13  14   15  16   17  18
        LoadCase{"QualitativeBlock",
                 "TestBegin | !! | q | ** | a | ** | b | TestEnd | QuestionsBegin | !! | k | ** | m | !! | l "
                 "| ** | n | ** | o | QuestionsEnd",
                 TLoadStatus::Loaded, "2-3:4-5,6-7", "10-11/12-13; 14-15/16-19"},
        LoadCase{
            "QualitativeBlockWithoutQuestion",
            "TestBegin | !! | q | ** | a | ** | b | TestEnd | QuestionsBegin | k | ** | m | QuestionsEnd",
            TLoadStatus::Loaded, "2-3:4-5,6-7", "absent"},
        LoadCase{"QualitativeMarkersReversed",
                 "TestBegin | !! | q | ** | a | ** | b | TestEnd | QuestionsEnd | !! | k | ** | m | "
                 "QuestionsBegin",
                 TLoadStatus::Loaded, "2-3:4-5,6-7", "absent"},
        // A qualitative question with no model answer is dropped; the one before it takes in its words.
        LoadCase{"QualitativeWithoutAnswer",
                 "TestBegin | !! | q | ** | a | ** | b | TestEnd | QuestionsBegin | !! | k | ** | m | !! | l "
                 "| QuestionsEnd",
                 TLoadStatus::Loaded, "2-3:4-5,6-7", "10-11/12-15"},
        LoadCase{"OnlyQualitativeWithoutAnswer",
                 "TestBegin | !! | q | ** | a | ** | b | TestEnd | QuestionsBegin | !! | l | QuestionsEnd",
                 TLoadStatus::Loaded, "2-3:4-5,6-7", "absent"},
        // The qualitative block is found on its own, even inside the test block.
        LoadCase{"QualitativeBlockInsideTestBlock",
                 "TestBegin | !! | q | ** | a | ** | b | QuestionsBegin | !! | k | ** | m | QuestionsEnd | "
                 "TestEnd",
                 TLoadStatus::Loaded, "2-3:4-5,6-13", "9-10/11-12"}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Pins the traffic with the word processor. The layout has eight words, so two readings of each
// make the 16 WordsItem calls expected here; a further pass over the document would show up as a
// higher count.
TEST(Loader, TouchesEveryWordTwiceAndReadsTheCountTwice)
{
    RecordingWordApplication wordApp;
    wordApp.addDocument(DocumentName, words("TestBegin | !! | q | ** | a | ** | b | TestEnd"));
    TTest test;
    TAdditionalQuestions additional;
    LoadTestDocument(wordApp, DocumentName, "pw", test, additional);

    EXPECT_EQ(wordApp.callsNamed({"WordsCount"}).size(), 2);
    EXPECT_EQ(wordApp.callsNamed({"WordsItem"}).size(), 16);
    // The document has to be opened before anything is read from it, with the name and then the
    // password passed on.
    EXPECT_EQ(wordApp.calls().front(), "DocumentsOpenOld(/tests/test.doc, pw)");
}

// One document with a slip of each sort. The "**" at word 2 comes before any question; the
// question at word 10 has a single variant; in the qualitative block the "**" at word 16 has no
// question before it, and the question at word 17 has no answer.
TEST(Loader, RemarksSayWhatWasDroppedAndWhere)
{
    RecordingWordApplication wordApp;
    //                                  1           2    3    4   5    6   7    8   9    10  11   12  13   14
    //                                  15               16   17   18
    wordApp.addDocument(DocumentName, words("TestBegin | ** | x | !! | q | ** | a | ** | b | !! | r | ** | c "
                                            "| TestEnd | QuestionsBegin | ** | !! | k | QuestionsEnd"));
    TTest test;
    TAdditionalQuestions additional;
    const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);

    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded);
    EXPECT_EQ(outcome.Remarks.StrayVariants, std::vector<int32_t>{2});
    // Stops the test here if the count is wrong, since the lines below read element 0.
    ASSERT_EQ(outcome.Remarks.DroppedQuestions.size(), 1u);
    EXPECT_EQ(outcome.Remarks.DroppedQuestions[0].FirstWord, 10);
    EXPECT_EQ(outcome.Remarks.DroppedQuestions[0].VariantCount, 1);
    // Counts from 0 among the kept questions: the first one, whose last variant also takes in
    // words 10 to 13.
    EXPECT_EQ(outcome.Remarks.DroppedQuestions[0].SwallowedBy, 0);
    EXPECT_EQ(outcome.Remarks.StrayModelAnswers, std::vector<int32_t>{16});
    EXPECT_EQ(outcome.Remarks.QualitativeWithoutAnswer, std::vector<int32_t>{17});
    // The block's markers are there, but its only question was dropped, so nothing is left to
    // present.
    EXPECT_FALSE(additional.Present);
}

// Flattens the remarks into strings such as "TestBegin 2 Test Begin": the marker that may have
// been meant, the paragraph's number and its text. Plain strings compare in one step and read well
// in a failure message.
std::vector<std::string> lookAlikes(const TLoadRemarks& remarks)
{
    std::vector<std::string> found;
    for (const auto& lookAlike : remarks.MarkerLookAlikes)
        found.push_back(QString("%1 %2 %3")
                            .arg(lookAlike.Marker)
                            .arg(lookAlike.Paragraph.Number)
                            .arg(lookAlike.Paragraph.Text)
                            .toStdString());
    return found;
}

// A test block that is not found is told apart: which marker is missing, where the markers stand, and which
// paragraphs look like the marker the teacher meant.
TEST(Loader, RemarksSayWhichMarkerIsMissingAndWhatLooksLikeIt)
{
    const struct
    {
        const char* name;
        const char* layout;
        // 0 stands for a marker that was not found, which can't be mistaken for a paragraph, as
        // those count from 1. In "BeginMisspelt" paragraph 2 only resembles TestBegin, so this is
        // 0, while TestEnd is found in paragraph 6.
        int32_t beginParagraph;
        int32_t endParagraph;
        // Look-alikes are found without regard to case or blanks, so "Test  End" and "testend"
        // both qualify. A marker that was found is not listed for its own paragraph: "EndFirst"
        // names only paragraph 6, not 1 or 5.
        std::vector<std::string> lookAlikes;
    } cases[] = {
        {"BeginMisspelt",
         "Физика\r | Test  | Begin\r | !! | q\r | ** | a\r | ** | b\r | TestEnd\r",
         0,
         6,
         {"TestBegin 2 Test Begin"}},
        {"EndInLowerCase",
         "TestBegin\r | !! | q\r | ** | a\r | ** | b\r | testend\r",
         1,
         0,
         {"TestEnd 5 testend"}},
        {"BothMissing",
         "Testbegin\r | !! | q\r | ** | a\r | ** | b\r | Test  | End\r",
         0,
         0,
         {"TestBegin 1 Testbegin", "TestEnd 5 Test End"}},
        {"NothingLikeThem", "!! | q\r | ** | a\r | ** | b\r", 0, 0, {}},
        // The end first: each marker's look-alikes are named, since either may be the slip.
        {"EndFirst",
         "TestEnd\r | !! | q\r | ** | a\r | ** | b\r | TestBegin\r | test  | end\r",
         5,
         1,
         {"TestEnd 6 test end"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWordApplication wordApp;
        wordApp.addDocument(DocumentName, words(c.layout));
        TTest test;
        TAdditionalQuestions additional;
        const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);
        // Each of these slips ends in the same status, so only the remarks can tell them apart.
        EXPECT_EQ(outcome.Status, TLoadStatus::NoQuestions);
        EXPECT_EQ(outcome.Remarks.TestBeginParagraph.Number, c.beginParagraph);
        EXPECT_EQ(outcome.Remarks.TestEndParagraph.Number, c.endParagraph);
        EXPECT_EQ(lookAlikes(outcome.Remarks), c.lookAlikes);
    }
}

// Loads two documents that share a good test block. In the first the opening marker of the
// qualitative block is misspelt and gets a remark; in the second the right marker stands just
// before the same misspelling, and no remark may appear.
TEST(Loader, RemarksNameLookAlikesOfTheQualitativeBlockOnlyWhenItIsNotFound)
{
    // Five paragraphs, which makes the next one number 6. The separator at the end is needed so
    // that the appended text starts a token of its own instead of running into "TestEnd\r".
    const char* const test = "TestBegin\r | !! | q\r | ** | a\r | ** | b\r | TestEnd\r | ";
    RecordingWordApplication wordApp;
    wordApp.addDocument(
        "/tests/misspelt.doc",
        words((std::string(test) + "Questions  | begin\r | !! | k\r | ** | m\r | QuestionsEnd\r").c_str()));
    wordApp.addDocument(
        "/tests/right.doc",
        words((std::string(test) +
               "QuestionsBegin\r | questions  | begin\r | !! | k\r | ** | m\r | QuestionsEnd\r")
                  .c_str()));
    // Both loads use the same objects, so the second one also shows that a block reported as not
    // present is replaced by the one found.
    TTest loaded;
    TAdditionalQuestions additional;
    TLoadOutcome outcome = LoadTestDocument(wordApp, "/tests/misspelt.doc", "pw", loaded, additional);
    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded);
    EXPECT_FALSE(additional.Present);
    EXPECT_EQ(lookAlikes(outcome.Remarks), std::vector<std::string>{"QuestionsBegin 6 Questions begin"});

    outcome = LoadTestDocument(wordApp, "/tests/right.doc", "pw", loaded, additional);
    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded);
    EXPECT_TRUE(additional.Present);
    EXPECT_TRUE(outcome.Remarks.MarkerLookAlikes.empty());
}

// "* Лион" is no variant and "! Вопрос" no question: both are read as the text before them.
TEST(Loader, RemarksNameParagraphsThatBeginWithALoneMark)
{
    RecordingWordApplication wordApp;
    //                                       1            2    3     4    5       6   7      8    9
    wordApp.addDocument(
        DocumentName,
        words("TestBegin\r | !! | q\r | ** | Париж\r | *  | Лион\r | ** | b\r | "
              //                                       10   11         12    13          14    15   16   17 18
              "! | Вопрос?\r | ** | 5 * 3\r | *Рим\r | !! | r\r | ** | c\r | "
              //                                       19     20   21    22
              "** | d\r | **\r | TestEnd\r"));
    TTest test;
    TAdditionalQuestions additional;
    const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);
    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded);
    std::vector<std::string> lone;
    for (const auto& mark : outcome.Remarks.LoneMarks)
        lone.push_back(QString("%1 %2 %3 %4")
                           .arg(mark.Mark)
                           .arg(mark.Word)
                           .arg(mark.Paragraph.Number)
                           .arg(mark.Paragraph.Text)
                           .toStdString());
    EXPECT_EQ(lone, (std::vector<std::string>{"* 6 4 * Лион", "! 10 6 !Вопрос?", "* 14 8 *Рим"}));
}

struct TimeLimitCase
{
    const char* name;
    const char* layout; // followed by one question, TestEnd and `after`
    const char* after;
    // 0 when no limit applies, whether none was written or the one written could not be used; the
    // next two lists tell these apart.
    int32_t minutes;
    // Numbers of the words that hold a TimeLimit without a usable number in its own paragraph.
    std::vector<int32_t> unreadable;
    // Numbers of the words that hold a TimeLimit inside the test block or after it, where it has
    // no effect.
    std::vector<int32_t> misplaced;
};

void PrintTo(const TimeLimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoaderTimeLimits : public testing::TestWithParam<TimeLimitCase>
{
};

// A TimeLimit that cannot be read never keeps a test from loading: it is remarked and ignored.
TEST_P(LoaderTimeLimits, ReadFromTheParagraphsBeforeTheTestBlock)
{
    const TimeLimitCase& c = GetParam();
    RecordingWordApplication wordApp;
    // The question's words are joined to the layout as tokens, so its word numbers shift with the
    // length of the layout. After a lone "TestBegin\r" the question starts at word 2 and TestEnd
    // is word 8.
    QStringList document = words(c.layout) + words("!! | q | ** | a | ** | b | TestEnd\r");
    // Without this test an empty string would add one empty token and move each word after it by
    // one.
    if (*c.after)
        document += words(c.after);
    // A qualitative block closes each document, so the checks at the end can show that a bad
    // TimeLimit harms neither the question nor that block.
    wordApp.addDocument(DocumentName, document + words("QuestionsBegin | !! | k | ** | m | QuestionsEnd"));
    TTest test;
    TAdditionalQuestions additional;

    const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);

    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded);
    EXPECT_EQ(test.TimeLimitMinutes, c.minutes);
    EXPECT_EQ(outcome.Remarks.UnreadableTimeLimits, c.unreadable);
    EXPECT_EQ(outcome.Remarks.MisplacedTimeLimits, c.misplaced);
    EXPECT_EQ(test.Questions.size(), 1u);
    EXPECT_TRUE(additional.Present);
}

// A usable limit is a whole number above zero that fits the range and stands in the marker's
// paragraph. "1 , 5" is refused as a whole and not read as 1, and a number in the next paragraph
// doesn't count. In "LaterUnreadableOneIgnored" the second TimeLimit is word 3, so 20 stays and 3
// is remarked.
INSTANTIATE_TEST_SUITE_P(
    Paragraphs, LoaderTimeLimits,
    testing::Values(
        TimeLimitCase{"Present", "TimeLimit  | 20\r | TestBegin\r", "", 20, {}, {}},
        TimeLimitCase{"Absent", "Физика\r | TestBegin\r", "", 0, {}, {}},
        TimeLimitCase{"WordsAfterTheNumber", "TimeLimit  | 20  | минут | .\r | TestBegin\r", "", 20, {}, {}},
        TimeLimitCase{"InTheTestBeginParagraph", "TimeLimit  | 45  | TestBegin\r", "", 45, {}, {}},
        TimeLimitCase{"Zero", "TimeLimit  | 0\r | TestBegin\r", "", 0, {1}, {}},
        TimeLimitCase{"InWords", "TimeLimit  | двадцать\r | TestBegin\r", "", 0, {1}, {}},
        TimeLimitCase{"Fraction", "TimeLimit  | 1 | , | 5\r | TestBegin\r", "", 0, {1}, {}},
        TimeLimitCase{"TooLarge", "TimeLimit  | 99999999999\r | TestBegin\r", "", 0, {1}, {}},
        TimeLimitCase{"NumberInTheNextParagraph", "TimeLimit\r | 20\r | TestBegin\r", "", 0, {1}, {}},
        TimeLimitCase{"InsideTheTestBlock", "TestBegin\r | TimeLimit  | 20\r", "", 0, {}, {2}},
        // Word 9, after the question and TestEnd.
        TimeLimitCase{"AfterTheTestBlock", "TestBegin\r", "TimeLimit  | 20\r", 0, {}, {9}},
        // A later readable TimeLimit wins, as later markers do; one that cannot be read leaves the one
        // before it standing.
        TimeLimitCase{"LaterOneWins", "TimeLimit  | 20\r | TimeLimit  | 30\r | TestBegin\r", "", 30, {}, {}},
        TimeLimitCase{"LaterUnreadableOneIgnored",
                      "TimeLimit | 20\r | TimeLimit | x\r | TestBegin\r",
                      "",
                      20,
                      {3},
                      {}}),
    [](const testing::TestParamInfo<TimeLimitCase>& info) { return std::string(info.param.name); });

// A wrong password is told apart from the other failures to open, and neither touches the test.
TEST(Loader, OpenFailureLeavesTheTestAsItWas)
{
    const struct
    {
        const char* name;
        QString file;
        TLoadStatus status;
    } cases[] = {
        {"wrong password", DocumentName, TLoadStatus::WrongPassword},
        {"no such file", "/tests/missing.doc", TLoadStatus::OpenFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWordApplication wordApp;
        // This document opens only with "secret", and both cases pass "wrong". The second case
        // also asks for a name that was never added, which has to give OpenFailed and not
        // WrongPassword.
        wordApp.addDocument(DocumentName, words("TestBegin | !! | q | ** | a | ** | b | TestEnd"), "secret");
        TTest test;
        // Three empty questions and a present block mark the objects, so a loader that cleared
        // them before opening the document would be caught.
        test.Questions.resize(3);
        TAdditionalQuestions additional;
        additional.Present = true;

        const TLoadOutcome outcome = LoadTestDocument(wordApp, c.file, "wrong", test, additional);

        EXPECT_EQ(outcome.Status, c.status);
        EXPECT_EQ(test.Questions.size(), 3u);
        EXPECT_TRUE(additional.Present);
        // The failed open is the only call allowed. There is no document to close, and closing one
        // regardless could hit a document that belongs to somebody else.
        EXPECT_EQ(wordApp.calls(), QStringList{"DocumentsOpenOld(" + c.file + ", wrong)"});
    }
}

// The only question has one variant, so the load ends with NoQuestions although a complete
// qualitative block follows. That block must not be handed over on its own.
TEST(Loader, NoQuestionsLeavesTheQualitativeBlockAsItWas)
{
    RecordingWordApplication wordApp;
    wordApp.addDocument(
        DocumentName,
        words("TestBegin | !! | q | ** | a | TestEnd | QuestionsBegin | !! | k | ** | m | QuestionsEnd"));
    TTest test;
    TAdditionalQuestions additional;
    // A value that the loader could not have found here, as the document has fewer than 99 words.
    additional.BeginWord = 99;

    EXPECT_EQ(LoadTestDocument(wordApp, DocumentName, "pw", test, additional).Status,
              TLoadStatus::NoQuestions);
    EXPECT_EQ(additional.BeginWord, 99);
    EXPECT_TRUE(test.Questions.empty());
}

// Names the call that has to fail: the given occurrence of the operation, counted from 1. With
// {"WordsItem", 5} four words are read before the failure.
struct FailureCase
{
    const char* operation;
    int occurrence;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.operation << " #" << c.occurrence;
}

class LoaderServerFailures : public testing::TestWithParam<FailureCase>
{
};

// A failure after the open is reported with the server's message, the document is closed if it can
// be, and nothing half-read reaches the test.
TEST_P(LoaderServerFailures, ReportTheMessageAndHandNothingOver)
{
    RecordingWordApplication wordApp;
    wordApp.addDocument(DocumentName, words("TestBegin | !! | q | ** | a | ** | b | TestEnd"));
    wordApp.failOn(GetParam().operation, GetParam().occurrence, "the office went away");
    TTest test;
    // Marks both objects before the load. Finding 42 and 43 afterwards proves that nothing read
    // before the failure was written into them.
    test.BeginWord = 42;
    TAdditionalQuestions additional;
    additional.BeginWord = 43;

    const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);

    EXPECT_EQ(outcome.Status, TLoadStatus::ServerFailed);
    EXPECT_EQ(outcome.ServerError.SystemText, "the office went away");
    EXPECT_EQ(test.BeginWord, 42);
    EXPECT_EQ(additional.BeginWord, 43);
    EXPECT_EQ(wordApp.openDocumentCount(), 0);
}

// The document has eight words, each read twice. The fifth read therefore falls in the first eight
// and the twelfth in the second eight, which gives a failure both early and late, next to one at
// each of the two counts.
INSTANTIATE_TEST_SUITE_P(Calls, LoaderServerFailures,
                         testing::Values(FailureCase{"WordsCount", 1}, FailureCase{"WordsItem", 5},
                                         FailureCase{"WordsCount", 2}, FailureCase{"WordsItem", 12}),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             // The occurrence is part of the name because each operation appears
                             // twice, and googletest requires different names within a suite.
                             return std::string(info.param.operation) + std::to_string(info.param.occurrence);
                         });

// The whole document is read without trouble here and only the close fails. That still turns the
// result into ServerFailed, and the test stays empty, so the questions may be handed over only
// after the document has been closed.
TEST(Loader, FailedCloseIsReported)
{
    RecordingWordApplication wordApp;
    wordApp.addDocument(DocumentName, words("TestBegin | !! | q | ** | a | ** | b | TestEnd"));
    wordApp.failOn("ActiveDocumentClose", 1, "close failed");
    TTest test;
    TAdditionalQuestions additional;

    const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);

    EXPECT_EQ(outcome.Status, TLoadStatus::ServerFailed);
    EXPECT_EQ(outcome.ServerError.SystemText, "close failed");
    EXPECT_TRUE(test.Questions.empty());
}

} // namespace

namespace {

struct PoolCase
{
    const char* name;
    const char* layout;
    const char* test;  // describe(Test)
    const char* pools; // "marker word:first question+questions/N", "; " between pools
    // The number of questions asked in one run: those outside the pools plus, for each pool, its
    // draw count but no more than the pool holds.
    int32_t perRun;    // QuestionsPerRun
    // Word numbers of pool markers in the right place but without a usable number. They open no
    // pool, yet still end the variant before them.
    std::vector<int32_t> unreadable;
    // Word numbers of markers that stand within a question's paragraph or after TestEnd.
    std::vector<int32_t> misplaced;
};

void PrintTo(const PoolCase& c, std::ostream* os)
{
    *os << c.name;
}

// Writes a pool as "8:1+2/1": the marker is word 8, the pool starts at question 1 counted from 0,
// holds two questions and draws one. The draw count is shown as written in the document, even when
// it is larger than the pool.
QString describePools(const TTest& test)
{
    QStringList pools;
    for (const TQuestionPool& pool : test.Pools)
        pools << QString("%1:%2+%3/%4")
                     .arg(pool.MarkerWord)
                     .arg(pool.FirstQuestion)
                     .arg(pool.QuestionCount)
                     .arg(pool.DrawCount);
    return pools.join("; ");
}

// Three questions of two variants each after "TestBegin\r"; `between` stands after the first question.
// Words: 1 TestBegin, 2-7 the first question, then `between`, then the other two.
const char* const Q1 = "TestBegin\r | !! | q1\r | ** | a\r | ** | b\r";
// Has no separator at its start, since join adds one. TestEnd closes it without a paragraph mark,
// so anything appended comes after the test block.
const char* const Q23 = "!! | q2\r | ** | c\r | ** | d\r | !! | q3\r | ** | e\r | ** | f\r | TestEnd";

class LoaderPools : public testing::TestWithParam<PoolCase>
{
};

// The pool's marker paragraph, and the text after it up to the next question, is never part of the last
// variant before it.
TEST_P(LoaderPools, ReadFromTheRandomQuestionsParagraphsOfTheTestBlock)
{
    const PoolCase& c = GetParam();
    RecordingWordApplication wordApp;
    wordApp.addDocument(DocumentName, words(c.layout));
    TTest test;
    TAdditionalQuestions additional;

    const TLoadOutcome outcome = LoadTestDocument(wordApp, DocumentName, "pw", test, additional);

    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded);
    EXPECT_EQ(describe(test), QString::fromUtf8(c.test));
    EXPECT_EQ(describePools(test), QString::fromUtf8(c.pools));
    // With one question outside and two in the pool, a draw of 1 gives 1 + 1 = 2. A draw of 5 is
    // held to the pool's size and gives 1 + 2 = 3.
    EXPECT_EQ(QuestionsPerRun(test), c.perRun);
    EXPECT_EQ(outcome.Remarks.UnreadablePoolMarkers, c.unreadable);
    EXPECT_EQ(outcome.Remarks.MisplacedPoolMarkers, c.misplaced);
}

// Puts the token separator between the parts. An empty third part is left out together with its
// separator, as it would otherwise add an empty token at the end.
std::string join(const char* a, const char* b, const char* c = "")
{
    std::string joined = std::string(a) + " | " + b;
    return *c ? joined + " | " + c : joined;
}

// Kept alive for the cases' pointers.
const std::string OnePool = join(Q1, "RandomQuestions  | 1\r", Q23);
// The marker is word 8, the number word 9, the teacher's words 10 and the heading 11, so the next
// question starts at 12. Words 8 to 11 belong to no variant.
const std::string WithHeading = join(Q1, "RandomQuestions  | 1  | из трудных\r | Раздел 2\r", Q23);
const std::string Larger = join(Q1, "RandomQuestions  | 5\r", Q23);
// The marker and its paragraph end are a single token here, so the questions after it start at
// word 9 and not at 10 as in the other layouts with a number.
const std::string NoNumber = join(Q1, "RandomQuestions\r", Q23);
const std::string Zero = join(Q1, "RandomQuestions  | 0\r", Q23);
const std::string Fraction = join(Q1, "RandomQuestions  | 1 | , | 5\r", Q23);
// Not a marker because of its case, so words 8 and 9 stay with the last variant, which becomes 6-9
// where a real marker ends it at 7.
const std::string LowerCase = join(Q1, "randomquestions  | 1\r", Q23);
// The first pool opens before the first question, so each question lies in a pool: one question
// after word 2 and two after word 10. A run then asks 1 + 1 = 2.
const std::string TwoPools =
    "TestBegin\r | RandomQuestions  | 1\r | !! | q1\r | ** | a\r | ** | b\r | RandomQuestions  | 1\r | " +
    std::string(Q23);
// The marker is word 4, in the middle of the question's paragraph. It opens no pool and stays part
// of the question, whose range is therefore 2-5.
const std::string InsideAQuestion =
    "TestBegin\r | !! | q1  | RandomQuestions  | 1\r | ** | a\r | ** | b\r | " + std::string(Q23);
// A pool with no question after it. It is still listed, as "8:1+0/2", where 1 is one past the last
// question, so code that uses FirstQuestion has to look at the count first. A run asks just the
// one question outside it.
const std::string Empty = std::string(Q1) + " | RandomQuestions  | 2\r | TestEnd";
// The "\r" that starts the third part becomes word 21, which closes the paragraph of TestEnd. The
// marker is then word 22, at the start of a paragraph but outside the block.
const std::string AfterTestEnd = join(Q1, Q23, "\r | RandomQuestions  | 1\r");

// The expected ranges show where the marker cuts. In "OnePool" the last variant before it ends at
// word 7 although the next question starts at 10, and the same cut is expected for "NoNumber",
// "Zero" and "Fraction", where no pool is opened and all three questions are asked.
INSTANTIATE_TEST_SUITE_P(
    Documents, LoaderPools,
    testing::Values(
        PoolCase{"NoPool",
                 "TestBegin\r | !! | q1\r | ** | a\r | ** | b\r | TestEnd",
                 "2-3:4-5,6-7",
                 "",
                 1,
                 {},
                 {}},
        // Words 8-9 the marker; the questions after it at 10 and 16.
        PoolCase{"OnePool",
                 OnePool.c_str(),
                 "2-3:4-5,6-7; 10-11:12-13,14-15; 16-17:18-19,20-21",
                 "8:1+2/1",
                 2,
                 {},
                 {}},
        // The teacher's words after the number, and a heading paragraph before the pool's first question.
        PoolCase{"HeadingAfterTheMarker",
                 WithHeading.c_str(),
                 "2-3:4-5,6-7; 12-13:14-15,16-17; 18-19:20-21,22-23",
                 "8:1+2/1",
                 2,
                 {},
                 {}},
        PoolCase{"LargerThanThePool",
                 Larger.c_str(),
                 "2-3:4-5,6-7; 10-11:12-13,14-15; 16-17:18-19,20-21",
                 "8:1+2/5",
                 3,
                 {},
                 {}},
        PoolCase{"TwoPoolsNoneAlwaysAsked",
                 TwoPools.c_str(),
                 "4-5:6-7,8-9; 12-13:14-15,16-17; 18-19:20-21,22-23",
                 "2:0+1/1; 10:1+2/1",
                 2,
                 {},
                 {}},
        // A marker that opens no pool still ends the variant before it.
        PoolCase{
            "NoNumber", NoNumber.c_str(), "2-3:4-5,6-7; 9-10:11-12,13-14; 15-16:17-18,19-20", "", 3, {8}, {}},
        PoolCase{"Zero", Zero.c_str(), "2-3:4-5,6-7; 10-11:12-13,14-15; 16-17:18-19,20-21", "", 3, {8}, {}},
        PoolCase{"Fraction",
                 Fraction.c_str(),
                 "2-3:4-5,6-7; 12-13:14-15,16-17; 18-19:20-21,22-23",
                 "",
                 3,
                 {8},
                 {}},
        // Letters are compared exactly, as for TimeLimit: this is the variant's own text.
        PoolCase{"LowerCase",
                 LowerCase.c_str(),
                 "2-3:4-5,6-9; 10-11:12-13,14-15; 16-17:18-19,20-21",
                 "",
                 3,
                 {},
                 {}},
        PoolCase{"InsideAQuestion",
                 InsideAQuestion.c_str(),
                 "2-5:6-7,8-9; 10-11:12-13,14-15; 16-17:18-19,20-21",
                 "",
                 3,
                 {},
                 {4}},
        PoolCase{"EmptyPool", Empty.c_str(), "2-3:4-5,6-7", "8:1+0/2", 1, {}, {}},
        PoolCase{"AfterTestEnd",
                 AfterTestEnd.c_str(),
                 "2-3:4-5,6-7; 8-9:10-11,12-13; 14-15:16-17,18-19",
                 "",
                 3,
                 {},
                 {22}}),
    [](const testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });

// Beginning holds the start of the question's text without its "!!" and paragraph mark, and with
// runs of blanks reduced to one: the two blanks after the first word become a single one.
TEST(Loader, KeepsTheFirstWordsOfEachQuestion)
{
    RecordingWordApplication wordApp;
    // Longer than the 60 characters that are kept, so this question has to come back as 60 letters
    // and an ellipsis, while the short one stays whole and gets none.
    const QString longText = QString(70, u'я');
    wordApp.addDocument(DocumentName,
                        QStringList{"TestBegin\r", "!!", QString::fromUtf8("Сколько  "),
                                    QString::fromUtf8("будет?\r"), "**", "4\r", "**", "5\r", "!!",
                                    longText + "\r", "**", "a\r", "**", "b\r", "TestEnd"});
    TTest test;
    TAdditionalQuestions additional;

    ASSERT_EQ(LoadTestDocument(wordApp, DocumentName, "pw", test, additional).Status, TLoadStatus::Loaded);

    ASSERT_EQ(test.Questions.size(), 2u);
    EXPECT_EQ(test.Questions[0].Beginning, QString::fromUtf8("Сколько будет?"));
    EXPECT_EQ(test.Questions[1].Beginning, QString(60, u'я') + QString::fromUtf8("…"));
}

} // namespace
