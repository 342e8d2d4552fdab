// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include <QChar>
#include <QString>

// The whole mark, "Оценка" 2 to 5, that the teacher's tables give beside a run's score: the score with the
// teacher's addition reaches a mark at its threshold. The thresholds are in hundredths, as a score is shown,
// so that 4,50 is 4,50 whatever binary value stands behind it. The program's own rule rounds half up
// (4,55 gives 5, 3,49 gives 3); a school may set its own thresholds in the settings ("mark-5=4.6").
struct TMarkRule
{
    int64_t FiveFrom = 450;
    int64_t FourFrom = 350;
    int64_t ThreeFrom = 250;

    bool operator==(const TMarkRule&) const = default;
};

// The rule of these thresholds, or nothing unless 2 < three < four < five <= 5,4 in hundredths.
std::optional<TMarkRule> MarkRuleOf(int64_t fiveFrom, int64_t fourFrom, int64_t threeFrom);

// 2 to 5.
int MarkOf(const TMarkRule& rule, double scoreWithAddition);

// What every table that gives a mark says under it: "Оценка (по баллам с добавкой преподавателя): 5 — от
// 4,50, 4 — от 3,50, 3 — от 2,50, ниже — 2; это округление до целого, половина вверх."
QString MarkRuleText(const TMarkRule& rule, QChar decimalSeparator);

// The rule of the program's settings: "mark-5", "mark-4" and "mark-3" as "reports" is read (the user's file,
// then the system-wide one), each a score with a point or a comma; the program's own rule where they are
// not all given or do not make a rule (logged).
TMarkRule ConfiguredMarkRule();
// Where ConfiguredMarkRule's values come from: the user's settings, the system-wide ones, or neither.
enum class TSettingSource
{
    ProgramDefault,
    UserSettings,
    SystemSettings,
};
TSettingSource ConfiguredMarkRuleSource();
// Writes the rule into the user's settings file; the program's own rule removes the lines, so that a
// system-wide rule shows through again. Throws std::runtime_error when the file cannot be written.
void SaveMarkRule(const std::optional<TMarkRule>& rule);

// A threshold as the settings and the editor take it: "4,5", "4.50"; nothing for anything else.
std::optional<int64_t> ThresholdHundredths(const QString& text);
