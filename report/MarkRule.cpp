// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/MarkRule.h"

#include <cmath>

#include <stdexcept>

#include <QRegularExpression>
#include <QSettings>

#include "report/ScoreCheck.h"
#include "report/ScoreFormat.h"

namespace {

// Turns a score into a whole mark by three thresholds counted in hundredths, and keeps those
// thresholds in the program's settings. Text from the settings goes through ThresholdHundredths
// into MarkRuleOf, which refuses thresholds out of order or range; the rule that comes out serves
// MarkOf and MarkRuleText. Reading and saving share the keys below and pick them by position, so
// their order (five, four, three) must match the order of the values in SaveMarkRule and
// ruleOfValues.
const char* const ThresholdKeys[] = {"mark-5", "mark-4", "mark-3"};

QString hundredthsText(int64_t hundredths, QChar decimalSeparator)
{
    return FormatScore(static_cast<double>(hundredths) / 100.0, decimalSeparator);
}

// One threshold that cannot be read refuses all three; their order and limits are left to
// MarkRuleOf.
std::optional<TMarkRule> ruleOfValues(const QString& five, const QString& four, const QString& three)
{
    const std::optional<int64_t> fiveFrom = ThresholdHundredths(five);
    const std::optional<int64_t> fourFrom = ThresholdHundredths(four);
    const std::optional<int64_t> threeFrom = ThresholdHundredths(three);
    if (!fiveFrom || !fourFrom || !threeFrom)
        return std::nullopt;
    return MarkRuleOf(*fiveFrom, *fourFrom, *threeFrom);
}

QString settingText(const QSettings& settings, const char* key)
{
    // A value with a comma reads as a list.
    const QVariant value = settings.value(QString::fromLatin1(key));
    // An unquoted 4,6 comes back as the list "4", "6"; joined with a comma it is "4,6" again,
    // which ThresholdHundredths accepts.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString();
}

} // namespace

std::optional<TMarkRule> MarkRuleOf(int64_t fiveFrom, int64_t fourFrom, int64_t threeFrom)
{
    // Rounded, not cut off: a product with a binary fraction may fall just under the whole number
    // and would lose a hundredth.
    const auto highest = static_cast<int64_t>(std::llround(HighestScoreWithAddition * 100));
    // The comparisons between thresholds are strict so that each mark keeps scores of its own:
    // with 5 and 4 both from 450, no score would give a 4.
    if (!(200 < threeFrom && threeFrom < fourFrom && fourFrom < fiveFrom && fiveFrom <= highest))
        return std::nullopt;
    return TMarkRule{fiveFrom, fourFrom, threeFrom};
}

int MarkOf(const TMarkRule& rule, double scoreWithAddition)
{
    // Compared in hundredths, as the thresholds are, and from the highest down, so the first
    // threshold reached decides: by the default rule 449 misses 450, reaches 350 and gives 4.
    const int64_t hundredths = ScoreHundredths(scoreWithAddition);
    if (hundredths >= rule.FiveFrom)
        return 5;
    if (hundredths >= rule.FourFrom)
        return 4;
    if (hundredths >= rule.ThreeFrom)
        return 3;
    return 2;
}

QString MarkRuleText(const TMarkRule& rule, QChar decimalSeparator)
{
    QString text = QString::fromUtf8("Оценка (по баллам с добавкой преподавателя): 5 — от %1, 4 — от %2, "
                                     "3 — от %3, ниже — 2")
                       .arg(hundredthsText(rule.FiveFrom, decimalSeparator),
                            hundredthsText(rule.FourFrom, decimalSeparator),
                            hundredthsText(rule.ThreeFrom, decimalSeparator));
    // The remark on rounding holds only for 450, 350 and 250, so it depends on the values and not
    // on whether the settings gave them.
    if (rule == TMarkRule{})
        text += QString::fromUtf8("; это округление до целого, половина вверх");
    return text + u'.';
}

TMarkRule ConfiguredMarkRule()
{
    const QSettings settings(QStringLiteral("testirovanie"), QStringLiteral("testirovanie"));
    bool anyGiven = false;
    // One key is enough to count as given. With mark-5 alone the other two read as empty text, no
    // rule comes out and the warning below is logged; with no key at all the default is taken
    // silently.
    for (const char* key : ThresholdKeys)
        anyGiven = anyGiven || settings.contains(QString::fromLatin1(key));
    if (!anyGiven)
        return {};
    const std::optional<TMarkRule> rule =
        ruleOfValues(settingText(settings, ThresholdKeys[0]), settingText(settings, ThresholdKeys[1]),
                     settingText(settings, ThresholdKeys[2]));
    if (!rule) {
        qWarning("The settings' mark thresholds (mark-5, mark-4, mark-3) make no rule; the program's own "
                 "rule gives the marks");
        return {};
    }
    return *rule;
}

TSettingSource ConfiguredMarkRuleSource()
{
    QSettings settings(QStringLiteral("testirovanie"), QStringLiteral("testirovanie"));
    // With fallbacks on, contains() would also find a system-wide key, and that rule would be
    // reported as the user's.
    settings.setFallbacksEnabled(false);
    if (settings.contains(QString::fromLatin1(ThresholdKeys[0])))
        return TSettingSource::UserSettings;
    const QSettings everyone(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("testirovanie"),
                             QStringLiteral("testirovanie"));
    return everyone.contains(QString::fromLatin1(ThresholdKeys[0])) ? TSettingSource::SystemSettings
                                                                    : TSettingSource::ProgramDefault;
}

void SaveMarkRule(const std::optional<TMarkRule>& rule)
{
    QSettings settings(QStringLiteral("testirovanie"), QStringLiteral("testirovanie"));
    // The zeros only fill the array when there is no rule: the loop then removes the keys and does
    // not read the values.
    const int64_t values[] = {rule ? rule->FiveFrom : 0, rule ? rule->FourFrom : 0,
                              rule ? rule->ThreeFrom : 0};
    for (size_t i = 0; i < std::size(ThresholdKeys); ++i) {
        if (rule)
            settings.setValue(QString::fromLatin1(ThresholdKeys[i]), hundredthsText(values[i], u'.'));
        else
            settings.remove(QString::fromLatin1(ThresholdKeys[i]));
    }
    // QSettings may put off writing; sync() forces it now, so that status() can show a failure
    // while the caller can still be told.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error(
            QString::fromUtf8("Не удалось записать настройки в «%1»").arg(settings.fileName()).toStdString());
}

std::optional<int64_t> ThresholdHundredths(const QString& text)
{
    static const QRegularExpression score(QStringLiteral("^\\s*(\\d)(?:[.,](\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch match = score.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // A single digit after the separator means tenths: "4,5" is padded to "50" and gives 450,
    // while "4" gets "00" and gives 400. "4.555" has already failed the pattern and is not
    // rounded.
    const QString fraction = match.captured(2).leftJustified(2, u'0');
    return match.captured(1).toLongLong() * 100 + fraction.toLongLong();
}
