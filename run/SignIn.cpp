// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/SignIn.h"

#include <algorithm>

#include "report/LearnerText.h"

TSignInAnswer CheckSignInAnswer(const QString& typed, TSignInField field)
{
    const bool name = field == TSignInField::LearnerName;
    TSignInAnswer answer;
    answer.Value = WithoutControlCharacters(typed).trimmed();
    if (answer.Value.isEmpty())
        answer.Refusal = name ? QString::fromUtf8("Фамилия и инициалы не введены.")
                              : QString::fromUtf8("Номер группы не введен.");
    else if (std::none_of(answer.Value.begin(), answer.Value.end(),
                          [](QChar unit) { return unit.isLetterOrNumber(); }))
        answer.Refusal = name ? QString::fromUtf8("В фамилии и инициалах нет ни одной буквы или цифры.")
                              : QString::fromUtf8("В номере группы нет ни одной буквы или цифры.");
    else if (answer.Value.size() > MostNameCharacters)
        answer.Refusal = (name ? QString::fromUtf8("Фамилия и инициалы длиннее %1 знаков.")
                               : QString::fromUtf8("Номер группы длиннее %1 знаков."))
                             .arg(MostNameCharacters);
    return answer;
}
