// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/SignIn.h"

#include <QCoreApplication>

#include <algorithm>

#include "report/LearnerText.h"

// Cleans the typed text, then tests it for being empty, for having no letter or digit, and for
// length; the first test that fails sets the refusal. Value is filled even when the answer is
// refused.
TSignInAnswer CheckSignInAnswer(const QString& typed, TSignInField field)
{
    const bool name = field == TSignInField::LearnerName;
    TSignInAnswer answer;
    // Control characters go first, so that spaces they kept away from the edge are trimmed too.
    answer.Value = WithoutControlCharacters(typed).trimmed();
    // Must come before the letter test: none_of is true for an empty text, which would then get
    // the wrong reason.
    if (answer.Value.isEmpty())
        answer.Refusal = name ? QCoreApplication::translate("SignIn", "Фамилия и инициалы не введены.")
                              : QCoreApplication::translate("SignIn", "Номер группы не введен.");
    else if (std::none_of(answer.Value.begin(), answer.Value.end(),
                          [](QChar unit) { return unit.isLetterOrNumber(); }))
        answer.Refusal =
            name
                ? QCoreApplication::translate("SignIn", "В фамилии и инициалах нет ни одной буквы или цифры.")
                : QCoreApplication::translate("SignIn", "В номере группы нет ни одной буквы или цифры.");
    else if (answer.Value.size() > MostNameCharacters)
        answer.Refusal =
            (name ? QCoreApplication::translate("SignIn", "Фамилия и инициалы длиннее %1 знаков.")
                  : QCoreApplication::translate("SignIn", "Номер группы длиннее %1 знаков."))
                .arg(MostNameCharacters);
    return answer;
}
