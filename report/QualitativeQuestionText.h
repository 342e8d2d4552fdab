// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QString>

#include "docserver/WordUnit.h"
#include "model/TestModel.h"

// The item of `questions` at `index`, or nullptr when the test has no qualitative block or `index` names
// none of its items, as after a run broken off before the qualitative question was drawn. Whether the
// item was actually asked only the caller knows.
const TAdditionalQuestion* QualitativeItemAt(const TAdditionalQuestions& questions, int32_t index);

// The plain text of `item`'s question, read from the test document: the document opened again with its
// password, its content from right after the "!!" marker to its last word selected and read (paragraph
// marks as carriage returns), the document closed unsaved and the server hidden. A failed call throws
// DocumentServerError and ends the reading there.
QString ReadQualitativeQuestionText(TWordApplication& wordApp, const QString& fileName,
                                    const QString& password, const TAdditionalQuestion& item);
