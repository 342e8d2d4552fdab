// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/RadioGroup.h"

#include <stdexcept>
#include <string>

#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>

#include "toolkit/ErrorGuard.h"

namespace {

// One item, in no QButtonGroup and not auto-exclusive: the group keeps the one selection itself, since for
// the items of a Qt button group Tab stops at one item only and each arrow press selects the item it
// moves to.
class TRadioItem : public QRadioButton
{
public:
    TRadioItem(const QString& text, QWidget* parent) : QRadioButton(text, parent) { setAutoExclusive(false); }

protected:
    // A click on the selected item keeps it selected, as in an exclusive group.
    void nextCheckState() override
    {
        if (!isChecked())
            setChecked(true);
    }

    bool event(QEvent* event) override
    {
        // Space selects the focused item (QAbstractButton's own key) before any shortcut of the window.
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                event->accept();
                return true;
            }
        }
        return QRadioButton::event(event);
    }
};

} // namespace

TRadioGroup::TRadioGroup(QWidget* parent, const QString& name) : QGroupBox(parent)
{
    setObjectName(name);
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
        button->disconnect(this);
        // The list may be refilled from inside an item's own signal.
        button->hide();
        button->deleteLater();
    }
    buttons_.clear();
}

void TRadioGroup::ItemsAdd(const QString& item)
{
    auto* button = new TRadioItem(item, this);
    button->setObjectName(objectName() + "Item" + QString::number(buttons_.size()));
    const int id = static_cast<int>(buttons_.size());
    connect(button, &QAbstractButton::toggled, this,
            [this, id](bool checked) { buttonToggled(id, checked); });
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

void TRadioGroup::SetItemAccessibleName(int index, const QString& name)
{
    checkIndex(index);
    buttons_[index]->setAccessibleName(name);
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index == -1) {
        itemIndex_ = -1;
        for (QRadioButton* button : buttons_)
            button->setChecked(false);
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
    for (QRadioButton* button : buttons_)
        if (button != buttons_[id])
            button->setChecked(false);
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
