// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/MarkRuleEditor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "report/ScoreFormat.h"
#include "system/RegionalSettings.h"

namespace {

// Turns three threshold fields into a rule afresh whenever one is needed, so no copy of the rule
// is kept beside the fields. Typing runs entered, which renews the rule's text and enables the
// save button only while the fields make a rule. Both buttons go through SaveMarkRule, after which
// the source line is asked of the settings again rather than assumed. RuleSaved goes out only
// after a save that did not throw.
QString thresholdText(int64_t hundredths)
{
    return FormatScore(static_cast<double>(hundredths) / 100.0, TRegionalSettings().DecimalSeparator());
}

QString sourceText(TSettingSource source)
{
    switch (source) {
    case TSettingSource::UserSettings:
        return QString::fromUtf8(
            "Правило взято из ваших настроек (~/.config/testirovanie/testirovanie.conf).");
    case TSettingSource::SystemSettings:
        return QString::fromUtf8(
            "Правило взято из общих настроек компьютера (/etc/xdg/testirovanie/testirovanie.conf, "
            "их меняет техник с правами root); сохранённое здесь действует для вас.");
    // Leaves the switch for the return below it, so the function ends in a text for a value
    // outside the cases too.
    case TSettingSource::ProgramDefault:
        break;
    }
    return QString::fromUtf8("Действует правило программы: округление до целого, половина вверх.");
}

} // namespace

TMarkRuleEditor::TMarkRuleEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MarkRuleEditor"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Makes one labelled row and returns its field. The form makes the label the field's buddy, so
    // the letter after & in it takes the keyboard to the field.
    const auto field = [&](const char* name, const char* label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        // The limit holds for text set by the program too; a threshold such as "5,40" takes four
        // characters.
        edit->setMaxLength(5);
        form->addRow(QString::fromUtf8(label), edit);
        // textEdited comes from the user's typing and not from setText, so showRule can fill the
        // fields one by one without entered judging a half-changed set.
        connect(edit, &QLineEdit::textEdited, this, &TMarkRuleEditor::entered);
        return edit;
    };
    fiveFrom_ = field("FiveFrom", "«&5» — от:");
    fourFrom_ = field("FourFrom", "«&4» — от:");
    threeFrom_ = field("ThreeFrom", "«&3» — от:");
    layout->addLayout(form);
    ruleText_ = new QLabel(this);
    ruleText_->setObjectName(QStringLiteral("RuleText"));
    ruleText_->setWordWrap(true);
    layout->addWidget(ruleText_);
    source_ = new QLabel(this);
    source_->setObjectName(QStringLiteral("RuleSource"));
    source_->setWordWrap(true);
    layout->addWidget(source_);
    auto* buttons = new QHBoxLayout;
    saveButton_ = new QPushButton(QString::fromUtf8("Со&хранить правило"), this);
    saveButton_->setObjectName(QStringLiteral("SaveRule"));
    defaultButton_ = new QPushButton(QString::fromUtf8("Как в про&грамме"), this);
    defaultButton_->setObjectName(QStringLiteral("ProgramsRule"));
    buttons->addWidget(saveButton_);
    buttons->addWidget(defaultButton_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(saveButton_, &QPushButton::clicked, this, &TMarkRuleEditor::Save);
    connect(defaultButton_, &QPushButton::clicked, this, &TMarkRuleEditor::UseProgramsRule);
    // Has to come after the widgets are made: showRule and entered write to the fields, both
    // labels and the save button.
    showRule(ConfiguredMarkRule());
}

// The rule passed in should be the configured one, because the source line is asked of the
// settings and not of the rule.
void TMarkRuleEditor::showRule(const TMarkRule& rule)
{
    fiveFrom_->setText(thresholdText(rule.FiveFrom));
    fourFrom_->setText(thresholdText(rule.FourFrom));
    threeFrom_->setText(thresholdText(rule.ThreeFrom));
    source_->setText(sourceText(ConfiguredMarkRuleSource()));
    // setText did not run it, so the rule's text and the save button are brought up to date here.
    entered();
}

std::optional<TMarkRule> TMarkRuleEditor::EnteredRule() const
{
    const std::optional<int64_t> five = ThresholdHundredths(fiveFrom_->text());
    const std::optional<int64_t> four = ThresholdHundredths(fourFrom_->text());
    const std::optional<int64_t> three = ThresholdHundredths(threeFrom_->text());
    // One field that cannot be read is enough for no rule at all.
    if (!five || !four || !three)
        return std::nullopt;
    return MarkRuleOf(*five, *four, *three);
}

void TMarkRuleEditor::entered()
{
    const std::optional<TMarkRule> rule = EnteredRule();
    saveButton_->setEnabled(rule.has_value());
    ruleText_->setText(rule ? MarkRuleText(*rule, TRegionalSettings().DecimalSeparator())
                            : QString::fromUtf8("Пороги — баллы с двумя знаками после запятой, от большего к "
                                                "меньшему: «3» выше 2,00, «5» не выше 5,40."));
}

void TMarkRuleEditor::Save()
{
    // Save is public and can be called while the button is disabled, so the fields are tested
    // again; without a rule nothing is written and no signal goes out.
    const std::optional<TMarkRule> rule = EnteredRule();
    if (!rule)
        return;
    try {
        SaveMarkRule(rule);
    } catch (const std::runtime_error& failure) {
        // The fields keep what was entered, so the teacher can try again without typing it anew.
        QMessageBox::warning(this, QString::fromUtf8("Правило не сохранено"),
                             QString::fromUtf8(failure.what()));
        return;
    }
    source_->setText(sourceText(ConfiguredMarkRuleSource()));
    emit RuleSaved(*rule);
}

void TMarkRuleEditor::UseProgramsRule()
{
    try {
        SaveMarkRule(std::nullopt);
    } catch (const std::runtime_error& failure) {
        QMessageBox::warning(this, QString::fromUtf8("Правило не сохранено"),
                             QString::fromUtf8(failure.what()));
        return;
    }
    // Has to follow the save, or the fields and the signal would carry the rule that was just
    // given up.
    const TMarkRule rule = ConfiguredMarkRule();
    showRule(rule);
    emit RuleSaved(rule);
}
