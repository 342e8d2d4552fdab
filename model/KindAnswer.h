// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QChar>
#include <QString>
#include <QStringList>

#include "model/TestModel.h"

// Whether `answer` is the right answer to `question`: exactly the first RightCount variants ticked, a line
// that one of the variants accepts (TypedAnswerAccepted), the variants' texts in the order written, or each
// left side paired with its own right side. Two variants of the same text stand for each other. A
// SingleAnswer question has no answer of this kind and is never right by it.
bool KindAnswerIsRight(const TQuestion& question, const TKindAnswer& answer, QChar decimalSeparator);

// The answer that is right for `question`, for the page of the correct answer and the report.
TKindAnswer RightKindAnswer(const TQuestion& question);

// How a typed line and an accepted answer compare: without regard to case, "ё" read as "е", blanks at the
// ends left out and runs of blanks as one. A variant that is a number ("3,5", "-2", "3,5 ± 0,1"; "1/2" is
// text) accepts any line that reads as that number, with `decimalSeparator` or the C one, within the
// tolerance written after "±".
bool TypedAnswerAccepted(const QString& typed, const QString& variant, QChar decimalSeparator);
// A typed text as that comparison sees it: lower case, "ё" as "е", blanks run together and none at the ends.
QString ComparableTypedText(const QString& text);

// A variant's number and its tolerance, when it is one.
struct TAcceptedNumber
{
    double Value = 0.0;
    double Tolerance = 0.0;
};
std::optional<TAcceptedNumber> ReadAcceptedNumber(const QString& variant, QChar decimalSeparator);

// The answer as the report lists it: the texts ticked, the line typed, the order, the pairs; "(нет ответа)"
// for an answer left empty.
QString KindAnswerText(const TQuestion& question, const TKindAnswer& answer);
