// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

// What a learner does to answer a question. A question without a marker paragraph is of one right variant,
// as every test written before the other kinds was; the others are chosen by a paragraph right before the
// question's "!!". Every kind keeps the rule of the test: the right variants are written first.
enum class TQuestionKind : uint8_t
{
    SingleAnswer = 0,    // the first variant is right; one is picked
    MultipleAnswers = 1, // "MultipleAnswers N": the first N are right; right is exactly that set ticked
    TypedAnswer = 2,     // "TypedAnswer": every variant is accepted; one line is typed
    Ordering = 3,        // "Ordering": the variants as written are the right order
    Matching = 4,        // "Matching": each variant is "left — right"; the learner pairs them
};

inline const QString MultipleAnswersMarker = QStringLiteral("MultipleAnswers");
inline const QString TypedAnswerMarker = QStringLiteral("TypedAnswer");
inline const QString OrderingMarker = QStringLiteral("Ordering");
inline const QString MatchingMarker = QStringLiteral("Matching");

// The kind's name as the records, the journal and the checker's JSON write it; stable across versions.
QString KindName(TQuestionKind kind);
// The kind of a name KindName wrote; none for a name this version does not know.
std::optional<TQuestionKind> KindOfName(const QString& name);
// The kind as the teacher reads it in the checker's listing ("несколько верных ответов: 2").
QString KindCaption(TQuestionKind kind, int32_t rightCount);

// A learner's answer to a question of a kind other than SingleAnswer (whose answer is the variant picked).
// Variants are named by their index in the document's order, from 0, whatever order the window showed them
// in, so that the answer reads the same in the journal, the record and the report.
struct TKindAnswer
{
    // MultipleAnswers: the variants ticked, ascending.
    std::vector<int32_t> Ticked;
    // TypedAnswer: the line as typed.
    QString Typed;
    // Ordering: the variants in the order the learner put them.
    std::vector<int32_t> Order;
    // Matching: for each left side, in the document's order, the variant whose right side was picked for
    // it; -1 for none yet.
    std::vector<int32_t> Pairs;

    bool operator==(const TKindAnswer& other) const = default;
};

// A kind marker as a paragraph of the test block holds it.
struct TKindMarker
{
    TQuestionKind Kind = TQuestionKind::SingleAnswer;
    // For MultipleAnswers, N as written; 0 when no whole number above 0 follows the marker (the marker is
    // then unreadable and ignored). 1 for the other kinds.
    int32_t RightCount = 1;
};

// The kind marker that `paragraph` (its plain text) begins with, or none. The marker's letters are compared
// exactly and must stand as a word of their own at the start of the paragraph, so that a variant's later
// paragraph beginning "Orderings…" or "Matchingly" is never a marker; the teacher's words may follow
// ("TypedAnswer — впишите слово", "MultipleAnswers 2 из 5").
std::optional<TKindMarker> ReadKindMarker(const QString& paragraph);

// Why a marker read rightly cannot be used for its question, which then stays a question of one right
// variant.
enum class TKindUnusable : uint8_t
{
    None,
    MoreRightThanVariants, // MultipleAnswers N with N above the question's variants
    NoPairSeparator,       // a Matching variant without "—" (or " - ", " – ") between its two sides
    SeveralParagraphs,     // a TypedAnswer variant of more than one paragraph
};

struct TKindCheck
{
    TKindUnusable Reason = TKindUnusable::None;
    int32_t Variant = -1; // the variant (from 0) at fault, for the last two reasons
};

// Whether `marker` can be used for a question whose variants read `variants` (plain text, paragraphs
// separated by "\n").
TKindCheck CheckKind(const TKindMarker& marker, const QStringList& variants);

// The two sides of a Matching variant "left — right", each trimmed; none without a separator or with an
// empty side. The first em dash divides; without one, the first " - " or " – " with blanks on both sides, so
// a hyphenated word ("северо-запад") stays whole.
struct TPairSides
{
    QString Left;
    QString Right;
};
std::optional<TPairSides> SplitPair(const QString& variant);
