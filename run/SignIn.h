// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the sign-in takes of what a learner typed for a name or a group. The name goes into the report's
// file name, the record, the status file and the teacher's tables, so it must name someone: a blank one, or
// one without a letter or a digit ("..", "---"), is asked again with the reason.

enum class TSignInField
{
    LearnerName,
    GroupNumber,
};

struct TSignInAnswer
{
    // What the learner typed without control characters and bidirectional controls, trimmed.
    QString Value;
    // Why it is asked again; empty when it is taken.
    QString Refusal;

    bool Taken() const { return Refusal.isEmpty(); }
};

TSignInAnswer CheckSignInAnswer(const QString& typed, TSignInField field);
