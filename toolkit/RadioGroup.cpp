// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/RadioGroup.h"

#include <stdexcept>
#include <string>

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>

#include "toolkit/ErrorGuard.h"

TRadioGroup::TRadioGroup(QWidget* parent, const QString& name)
    : QGroupBox(parent), group_(new QButtonGroup(this))
{
    setObjectName(name);
    connect(group_, &QButtonGroup::idToggled, this, &TRadioGroup::buttonToggled);
}

void TRadioGroup::SetItems(const QStringList& items)
{
    ItemsClear();
    for (const QString& item : items)
        ItemsAdd(item);
}

QStringList TRadioGroup::Items() const
{
    QStringList items;
    for (const QRadioButton* button : buttons_)
        items << button->text();
    return items;
}

void TRadioGroup::ItemsClear()
{
    itemIndex_ = -1;
    for (QRadioButton* button : buttons_) {
        group_->removeButton(button);
        // The list may be refilled from inside an item's own signal.
        button->hide();
        button->deleteLater();
    }
    buttons_.clear();
}

void TRadioGroup::ItemsAdd(const QString& item)
{
    auto* button = new QRadioButton(item, this);
    button->setObjectName(objectName() + "Item" + QString::number(buttons_.size()));
    group_->addButton(button, static_cast<int>(buttons_.size()));
    buttons_.push_back(button);
    arrangeItems();
    button->show();
}

QString TRadioGroup::ItemText(int index) const
{
    checkIndex(index);
    return buttons_[index]->text();
}

void TRadioGroup::SetItemText(int index, const QString& text)
{
    checkIndex(index);
    buttons_[index]->setText(text);
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index == -1) {
        itemIndex_ = -1;
        // An exclusive group never lets its checked button go.
        group_->setExclusive(false);
        for (QRadioButton* button : buttons_)
            button->setChecked(false);
        group_->setExclusive(true);
        return;
    }
    checkIndex(index);
    buttons_[index]->setChecked(true);
}

QRadioButton* TRadioGroup::ItemButton(int index) const
{
    checkIndex(index);
    return buttons_[index];
}

void TRadioGroup::buttonToggled(int id, bool checked)
{
    if (!checked || id == itemIndex_)
        return;
    itemIndex_ = id;
    RunGuarded(OnClick);
}

void TRadioGroup::checkIndex(int index) const
{
    if (index < 0 || index >= ItemCount())
        throw std::out_of_range("radio group " + objectName().toStdString() + ": no item " +
                                std::to_string(index) + " of " + std::to_string(ItemCount()));
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    arrangeItems();
}

void TRadioGroup::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        arrangeItems();
}

void TRadioGroup::arrangeItems()
{
    if (buttons_.empty())
        return;
    // The classic arrangement: the caption's height on top, the rest shared evenly, 8 pixels in from the
    // left.
    const int textHeight = fontMetrics().height();
    const int count = ItemCount();
    const int available = std::max(height() - textHeight - 5, count);
    const int itemHeight = available / count;
    const int top = textHeight + 1 + (available % count) / 2;
    for (int i = 0; i < count; ++i)
        buttons_[i]->setGeometry(8, top + i * itemHeight, std::max(width() - 10, 1), itemHeight);
}
