// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QJsonArray>
#include <QString>

#include "model/QuestionKind.h"
#include "model/TestModel.h"

// The kind of one question a run asked and the learner's last answer to it, as a record keeps it: what the
// report lists as answered wrong and item analysis counts, readable without the test.
struct TAskedAnswer
{
    TQuestionKind Kind = TQuestionKind::SingleAnswer;
    // The answer itself; empty for SingleAnswer, whose pick is not kept.
    TKindAnswer Answer;
    // As the report reads it (KindAnswerText); empty for SingleAnswer or no answer yet.
    QString Text;
    // The first answer sent, as the report reads it; empty before one was sent.
    QString FirstText;

    bool operator==(const TAskedAnswer& other) const = default;
};

// Of each question the run asks, in the test's order.
std::vector<TAskedAnswer> AskedAnswersOf(const TTest& test);

// The record's "answers": one object per question asked, {"kind": "typed", "typed": "…", "text": "…",
// "first_text": "…"} (with "ticked", "order" or "pairs" for the other kinds). An older record has none, and
// all its questions read as SingleAnswer; an older program reading a newer record passes the field over.
QJsonArray AskedAnswersToJson(const std::vector<TAskedAnswer>& answers);
// None when `json` does not hold one answer per question (`questions`), or names a kind this program does
// not know: the answers are left out then, as of an older record, never the record refused for them.
std::vector<TAskedAnswer> AskedAnswersFromJson(const QJsonArray& json, size_t questions);
