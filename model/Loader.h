// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "docserver/WordUnit.h"
#include "model/TestModel.h"

enum class TLoadStatus
{
    Loaded,
    // The document server could not open the document (no such file, no access, not a document).
    OpenFailed,
    // The document is protected, and the password given (or the stand-in for none) did not open it.
    WrongPassword,
    // No test block, or no question with at least two variants.
    NoQuestions,
    // The document opened, but the server failed while it was read or closed.
    ServerFailed,
};

// A paragraph of the test document, to tell the teacher where something is: its number from 1 (the
// paragraphs of table cells counted as well) and the start of its text.
struct TParagraphRef
{
    int32_t Number = 0; // 0: no such paragraph
    QString Text;
};

// What the loader dropped or ignored, so that a teacher can be told where the document goes wrong.
struct TLoadRemarks
{
    struct DroppedQuestion
    {
        int32_t FirstWord = 0;
        int32_t VariantCount = 0;
        // Index in the loaded Questions of the question whose last variant took in the dropped
        // question's words, or -1 when no kept question stands before it.
        int32_t SwallowedBy = -1;
    };
    std::vector<DroppedQuestion> DroppedQuestions;
    // "**" words of the test block before its first "!!": they belong to no question.
    std::vector<int32_t> StrayVariants;
    // "**" words of the qualitative block before its first "!!".
    std::vector<int32_t> StrayModelAnswers;
    // Qualitative questions with no "**" after them (QuestionFirst), dropped.
    std::vector<int32_t> QualitativeWithoutAnswer;
    // Words before TestBegin holding "TimeLimit" without a whole number of minutes above 0 after it in
    // their paragraph: each is ignored.
    std::vector<int32_t> UnreadableTimeLimits;
    // Words from TestBegin on holding "TimeLimit": only a paragraph before the test block sets a limit.
    std::vector<int32_t> MisplacedTimeLimits;
    // Words of the test block holding "RandomQuestions" without a whole number of questions above 0 after
    // it in their paragraph: each is ignored, and its paragraph kept out of the questions all the same.
    std::vector<int32_t> UnreadablePoolMarkers;
    // Words holding "RandomQuestions" outside the test block, or inside a question (its text or a variant
    // other than its last, where a pool cannot begin): each is ignored.
    std::vector<int32_t> MisplacedPoolMarkers;
    // Paragraphs of the test block that look like "RandomQuestions" misspelt ("randomquestions 5",
    // "Random Questions 5"): they open no pool and are read as text of the variant before them.
    struct PoolMarkerLookAlike
    {
        int32_t Word = 0; // the word the paragraph begins with
        TParagraphRef Paragraph;
    };
    std::vector<PoolMarkerLookAlike> PoolMarkerLookAlikes;
    // Words beginning a paragraph of "MultipleAnswers" without a whole number above 0 after it: ignored.
    std::vector<int32_t> UnreadableKindMarkers;
    // Words beginning a kind marker's paragraph that stands where no question follows it: outside the test
    // block, inside a question's text or variant, or after the last question. Each is ignored.
    std::vector<int32_t> MisplacedKindMarkers;
    // Kind markers followed by another before the same question: the later one counts.
    std::vector<int32_t> SupersededKindMarkers;
    // Kind markers read rightly that their question cannot use: it stays a question of one right variant.
    struct UnusableKindMarker
    {
        int32_t Word = 0;
        int32_t Question = 0; // index in the loaded Questions
        TKindMarker Marker;
        TKindCheck Check;
    };
    std::vector<UnusableKindMarker> UnusableKindMarkers;

    // Where the words holding TestBegin and TestEnd stand, when the test block was not found (Number 0
    // for a marker that is missing).
    TParagraphRef TestBeginParagraph;
    TParagraphRef TestEndParagraph;
    // Paragraphs that look like a marker of a block that was not found ("Test Begin", "testend"): of a
    // marker that is missing, or of either marker when the end comes first. The test block's markers are
    // looked for when it was not found, the qualitative block's when it was not.
    struct MarkerLookAlike
    {
        QString Marker;
        TParagraphRef Paragraph;
    };
    std::vector<MarkerLookAlike> MarkerLookAlikes;
    // Paragraphs of the test block that begin with a single "!" or "*", which marks nothing: the paragraph
    // is read as text of the question or variant before it.
    struct LoneMark
    {
        QChar Mark;
        int32_t Word = 0; // the word the paragraph begins with
        TParagraphRef Paragraph;
    };
    std::vector<LoneMark> LoneMarks;
};

struct TLoadOutcome
{
    TLoadStatus Status = TLoadStatus::Loaded;
    // The document server's failure for OpenFailed, WrongPassword and ServerFailed.
    TError ServerError;
    TLoadRemarks Remarks;
};

// Reads one test document into `test` and `additionalQuestions` through the document server and closes it
// again. A paragraph before TestBegin holding "TimeLimit 20" gives the test a limit of 20 minutes; a
// "TimeLimit" that cannot be read never rejects the test, it is only remarked and ignored. A paragraph of
// the test block holding "RandomQuestions 5" opens a pool (TQuestionPool) and ends the last variant of the
// question before it, so that neither it nor a heading after it is ever shown as part of a variant; one
// that cannot be read is remarked and opens no pool. A paragraph beginning with a kind marker
// ("MultipleAnswers 2", "TypedAnswer", "Ordering", "Matching") gives the question after it that kind and,
// like a pool's, ends the last variant before it. On OpenFailed, WrongPassword
// and ServerFailed both records stay as they were; on NoQuestions `test` holds what was read before the
// document was rejected and `additionalQuestions` stays as it was. No test run may start unless the status is
// Loaded.
TLoadOutcome LoadTestDocument(TWordApplication& wordApp, const QString& fileName, const QString& password,
                              TTest& test, TAdditionalQuestions& additionalQuestions);

inline const QString TestBeginMarker = QStringLiteral("TestBegin");
inline const QString TestEndMarker = QStringLiteral("TestEnd");
inline const QString QuestionsBeginMarker = QStringLiteral("QuestionsBegin");
inline const QString QuestionsEndMarker = QStringLiteral("QuestionsEnd");
inline const QString TimeLimitMarker = QStringLiteral("TimeLimit");
inline const QString PoolMarker = QStringLiteral("RandomQuestions");

inline const QString OpenFailedMessage = QString::fromUtf8("Не удалось открыть файл");
inline const QString NoQuestionsMessage =
    QString::fromUtf8("Указанный файл не содержит тестовых вопросов или оформлен неправильно");
