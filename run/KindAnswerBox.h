// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include <QGroupBox>

#include "model/TestModel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// Where the learner answers a question of another kind than SingleAnswer, in place of the variant list:
// check boxes numbered as the page numbers the variants ("1)" …), for MultipleAnswers; a line to type in,
// for TypedAnswer; the variants as a list to put in order by dragging or by Ctrl+Up and Ctrl+Down on the
// selected one, for Ordering; and a list of the left sides, each with the right sides to pick from, for
// Matching. "Ответить" sends the answer. Variants are named in the answer by their index in the document, as
// TKindAnswer says, whatever order the box shows them in.
class TKindAnswerBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit TKindAnswerBox(QWidget* parent);

    // The question's controls, in `variantOrder` (element p is the variant shown at position p), holding
    // `answer` (the learner's last answer, or an empty one for a question met afresh).
    void ShowQuestion(const TQuestion& question, const std::vector<int32_t>& variantOrder,
                      const TKindAnswer& answer);
    // The answer as the controls hold it now.
    TKindAnswer Answer() const;
    TQuestionKind Kind() const { return kind_; }
    // The key of the check box numbered `number` (from 1) toggles it; false when the box has none.
    bool ToggleNumber(int number);
    // Whether the learner may change and send the answer.
    void SetAnswering(bool answering);
    bool Answering() const;

    QPushButton* ButtonAnswer() const { return answerButton_; }
    QLineEdit* TypedLine() const { return typed_; }
    QListWidget* OrderList() const { return order_; }
    const std::vector<QCheckBox*>& CheckBoxes() const { return checks_; }
    const std::vector<QComboBox*>& PairCombos() const { return combos_; }

    // "Ответить" pressed.
    std::function<void()> OnAnswer;
    // The learner changed the answer.
    std::function<void()> OnChanged;

private:
    void Changed();
    void MoveSelected(int step);

    TQuestionKind kind_ = TQuestionKind::SingleAnswer;
    std::vector<int32_t> variantOrder_;
    QStackedWidget* pages_;
    QWidget* checksPage_;
    QWidget* pairsPage_;
    QLineEdit* typed_;
    QListWidget* order_;
    QPushButton* answerButton_;
    std::vector<QCheckBox*> checks_;
    std::vector<QComboBox*> combos_;
    bool filling_ = false;
};
