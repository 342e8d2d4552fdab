// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/KindAnswerBox.h"

#include <QCoreApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "model/KindAnswer.h"

namespace {

// Shows a question of one of four kinds on its own page of a stack and reads the learner's answer
// back. ShowQuestion rebuilds the page for the kind and fills in an answer given before; Answer
// collects the controls' state into a TKindAnswer. Answers travel as indexes into the question's
// Answers, never as positions on screen, since variantOrder decides what is shown where. Edits by
// mouse or keyboard reach OnChanged through Changed, which is silent while the page is being
// filled.
QString captionOf(TQuestionKind kind)
{
    switch (kind) {
    case TQuestionKind::MultipleAnswers:
        return QCoreApplication::translate("KindAnswerBox", "Отметьте все верные:");
    case TQuestionKind::TypedAnswer:
        return QCoreApplication::translate("KindAnswerBox", "Впишите ответ:");
    case TQuestionKind::Ordering:
        return QCoreApplication::translate("KindAnswerBox", "Расставьте по порядку:");
    case TQuestionKind::Matching:
        return QCoreApplication::translate("KindAnswerBox", "Сопоставьте:");
    case TQuestionKind::SingleAnswer:
        break;
    }
    return {};
}

// takeAt hands the item over to the caller, so both it and its widget are deleted here. A stretch
// has no widget, and deleting null does nothing.
void clearLayout(QLayout* layout)
{
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(0);
        delete item->widget();
        delete item;
    }
}

} // namespace

TKindAnswerBox::TKindAnswerBox(QWidget* parent)
    : QGroupBox(parent), pages_(new QStackedWidget(this)), checksPage_(new QWidget), pairsPage_(new QWidget),
      typed_(new QLineEdit), order_(new QListWidget),
      answerButton_(new QPushButton(QCoreApplication::translate("KindAnswerBox", "Ответить"), this))
{
    setObjectName("KindAnswerBox");
    checksPage_->setLayout(new QVBoxLayout);
    auto* pairsLayout = new QFormLayout;
    pairsLayout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    pairsPage_->setLayout(pairsLayout);
    auto* pairsScroll = new QScrollArea;
    pairsScroll->setWidgetResizable(true);
    pairsScroll->setWidget(pairsPage_);

    typed_->setObjectName("TypedLine");
    typed_->setAccessibleName(QCoreApplication::translate("KindAnswerBox", "Ответ"));
    auto* typedPage = new QWidget;
    auto* typedLayout = new QVBoxLayout(typedPage);
    typedLayout->addWidget(typed_);
    typedLayout->addStretch();

    order_->setObjectName("OrderList");
    order_->setDragDropMode(QAbstractItemView::InternalMove);
    order_->setDefaultDropAction(Qt::MoveAction);
    order_->setWordWrap(true);
    order_->setAccessibleName(
        QCoreApplication::translate("KindAnswerBox", "Порядок; Ctrl+стрелки переставляют"));
    // Widget scope keeps the shortcut to the moments when the list itself has the focus, so
    // Ctrl+arrows keep their meaning elsewhere.
    auto* up =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), order_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(up, &QShortcut::activated, this, [this] { MoveSelected(-1); });
    auto* down =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), order_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, this, [this] { MoveSelected(1); });
    // Covers dragging. MoveSelected takes an item out and inserts it again, which is not a move to
    // the model, so it calls Changed itself.
    connect(order_->model(), &QAbstractItemModel::rowsMoved, this, [this] { Changed(); });

    // The order of adding gives the page numbers 0 to 3 that ShowQuestion switches to.
    pages_->addWidget(checksPage_);
    pages_->addWidget(typedPage);
    pages_->addWidget(order_);
    pages_->addWidget(pairsScroll);

    answerButton_->setObjectName("ButtonAnswer");
    // Otherwise Enter could press the button in a dialog while the focus is on it or no other
    // button is default.
    answerButton_->setAutoDefault(false);
    connect(answerButton_, &QPushButton::clicked, this, [this] {
        if (OnAnswer)
            OnAnswer();
    });
    connect(typed_, &QLineEdit::textEdited, this, [this] { Changed(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pages_, 1);
    layout->addWidget(answerButton_);
}

// Each index in `variantOrder` must be valid for question.Answers, as at() throws otherwise. For a
// single answer the title is empty and no page is filled or chosen.
void TKindAnswerBox::ShowQuestion(const TQuestion& question, const std::vector<int32_t>& variantOrder,
                                  const TKindAnswer& answer)
{
    filling_ = true;
    kind_ = question.Kind;
    variantOrder_ = variantOrder;
    setTitle(captionOf(kind_));
    clearLayout(checksPage_->layout());
    clearLayout(pairsPage_->layout());
    // The widgets these pointed to were deleted with the layouts' contents just above.
    checks_.clear();
    combos_.clear();
    typed_->clear();
    order_->clear();
    switch (kind_) {
    case TQuestionKind::MultipleAnswers:
        for (size_t position = 0; position < variantOrder.size(); ++position) {
            // The box shows only its number; the text of the variant goes into the accessible
            // name, for screen readers.
            auto* check = new QCheckBox(QString("%1)").arg(position + 1));
            const int32_t variant = variantOrder[position];
            check->setAccessibleName(QString("%1) ").arg(position + 1) +
                                     question.Answers.at(static_cast<size_t>(variant)).Text.simplified());
            // Ticked holds variants, not positions: with variantOrder 2, 0, 1 and variant 0
            // ticked, the second box is the one checked.
            check->setChecked(std::find(answer.Ticked.begin(), answer.Ticked.end(), variant) !=
                              answer.Ticked.end());
            connect(check, &QCheckBox::toggled, this, [this] { Changed(); });
            checksPage_->layout()->addWidget(check);
            checks_.push_back(check);
        }
        static_cast<QVBoxLayout*>(checksPage_->layout())->addStretch();
        pages_->setCurrentIndex(0);
        break;
    case TQuestionKind::TypedAnswer:
        typed_->setText(answer.Typed);
        pages_->setCurrentIndex(1);
        break;
    case TQuestionKind::Ordering: {
        // An earlier order is used only if it has as many entries as there are variants; an empty
        // one, as before the first answer, falls back to variantOrder.
        const std::vector<int32_t>& shown =
            answer.Order.size() == variantOrder.size() ? answer.Order : variantOrder;
        for (int32_t variant : shown) {
            auto* item =
                new QListWidgetItem(question.Answers.at(static_cast<size_t>(variant)).Text.simplified());
            // The variant travels with its item, so Answer can read the order off the rows however
            // they were moved.
            item->setData(Qt::UserRole, variant);
            order_->addItem(item);
        }
        // Gives Ctrl+arrows a row to move from the start.
        order_->setCurrentRow(0);
        pages_->setCurrentIndex(2);
        break;
    }
    case TQuestionKind::Matching: {
        auto* pairs = static_cast<QFormLayout*>(pairsPage_->layout());
        // Left sides stand in the question's own order, while each combo offers the right sides in
        // variantOrder. The data of an entry is the variant whose right side it shows, and -1
        // means nothing picked.
        for (size_t left = 0; left < question.Answers.size(); ++left) {
            const std::optional<TPairSides> sides = SplitPair(question.Answers[left].Text);
            auto* combo = new QComboBox;
            combo->addItem(QString::fromUtf8("—"), -1);
            for (int32_t variant : variantOrder) {
                const std::optional<TPairSides> offered =
                    SplitPair(question.Answers.at(static_cast<size_t>(variant)).Text);
                combo->addItem(offered ? offered->Right : QString(), variant);
            }
            const int32_t picked = left < answer.Pairs.size() ? answer.Pairs[left] : -1;
            // findData gives -1 for a variant not on offer, which max turns into the dash at index
            // 0.
            combo->setCurrentIndex(std::max(0, combo->findData(picked)));
            const QString leftSide = sides ? sides->Left : QString();
            combo->setAccessibleName(leftSide);
            connect(combo, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
            auto* label = new QLabel(leftSide);
            label->setWordWrap(true);
            label->setBuddy(combo);
            pairs->addRow(label, combo);
            combos_.push_back(combo);
        }
        pages_->setCurrentIndex(3);
        break;
    }
    case TQuestionKind::SingleAnswer:
        break;
    }
    filling_ = false;
    // Unlocks the box, which may still be locked from the question before.
    SetAnswering(true);
}

TKindAnswer TKindAnswerBox::Answer() const
{
    TKindAnswer answer;
    switch (kind_) {
    case TQuestionKind::MultipleAnswers:
        // Box and variantOrder_ share positions, so a checked box is turned back into its variant
        // here.
        for (size_t position = 0; position < checks_.size(); ++position)
            if (checks_[position]->isChecked())
                answer.Ticked.push_back(variantOrder_.at(position));
        // Sorted, the same ticks give the same answer whatever order the variants were shown in.
        std::sort(answer.Ticked.begin(), answer.Ticked.end());
        break;
    case TQuestionKind::TypedAnswer:
        answer.Typed = typed_->text();
        break;
    case TQuestionKind::Ordering:
        for (int row = 0; row < order_->count(); ++row)
            answer.Order.push_back(order_->item(row)->data(Qt::UserRole).toInt());
        break;
    case TQuestionKind::Matching:
        // One entry for each left side, in the question's order, with -1 where the dash is still
        // chosen.
        for (const QComboBox* combo : combos_)
            answer.Pairs.push_back(combo->currentData().toInt());
        break;
    case TQuestionKind::SingleAnswer:
        break;
    }
    return answer;
}

// Takes the number printed beside the box, from 1, and returns false if it changed nothing.
bool TKindAnswerBox::ToggleNumber(int number)
{
    if (kind_ != TQuestionKind::MultipleAnswers || !Answering() || number < 1 ||
        number > static_cast<int>(checks_.size()))
        return false;
    QCheckBox* check = checks_[static_cast<size_t>(number - 1)];
    // The toggled signal of the box reports this change, so no call of Changed is needed.
    check->setChecked(!check->isChecked());
    return true;
}

void TKindAnswerBox::SetAnswering(bool answering)
{
    pages_->setEnabled(answering);
    answerButton_->setEnabled(answering);
}

bool TKindAnswerBox::Answering() const
{
    // The button's state is the only record of whether answers are taken; a disabled parent widget
    // also makes this false.
    return answerButton_->isEnabled();
}

void TKindAnswerBox::Changed()
{
    if (!filling_ && OnChanged)
        OnChanged();
}

void TKindAnswerBox::MoveSelected(int step)
{
    const int row = order_->currentRow();
    const int target = row + step;
    // No row selected, or a step past either end, leaves the list as it is.
    if (row < 0 || target < 0 || target >= order_->count() || !Answering())
        return;
    QListWidgetItem* item = order_->takeItem(row);
    order_->insertItem(target, item);
    // The selection follows the item, so repeated presses keep moving the same one.
    order_->setCurrentRow(target);
    Changed();
}
