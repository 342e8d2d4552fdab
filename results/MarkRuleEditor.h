// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "report/MarkRule.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Edits the rule of the mark in the user's settings: the lowest score with the addition that gives a 5, a 4
// and a 3, with where the rule now comes from, and the rule's text as the tables will say it. "Сохранить
// правило" writes the user's settings (RuleSaved follows); "Как в программе" goes back to the program's own
// rule, or to the system-wide one where a technician set it.
class TMarkRuleEditor : public QWidget
{
    Q_OBJECT

public:
    explicit TMarkRuleEditor(QWidget* parent = nullptr);

    // The rule the fields make now; nothing when they make none.
    std::optional<TMarkRule> EnteredRule() const;
    void Save();
    void UseProgramsRule();

signals:
    void RuleSaved(const TMarkRule& rule);

private:
    void showRule(const TMarkRule& rule);
    void entered();

    QLineEdit* fiveFrom_ = nullptr;
    QLineEdit* fourFrom_ = nullptr;
    QLineEdit* threeFrom_ = nullptr;
    QLabel* ruleText_ = nullptr;
    QLabel* source_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
};
