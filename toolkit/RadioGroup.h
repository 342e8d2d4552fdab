// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include <QGroupBox>
#include <QStringList>

class QGridLayout;
class QRadioButton;

// A framed group of radio items, one column, spread evenly over the frame's height, laid out by the group's
// own layout so that the items take the room their font needs. ItemIndex is the
// selected item, -1 for none. OnClick runs whenever an item becomes the selected one, by the user's
// click or by the program's SetItemIndex; clearing the selection (-1) does not run it.
//
// Keys: Tab and Shift+Tab stop at every item in turn; the arrows move the focus between the items without
// selecting one, so that looking round the list never picks; Space selects the focused item, as a click
// does, and the window's shortcuts never take a bare Space from an item.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit TRadioGroup(QWidget* parent, const QString& name = {});

    void SetItems(const QStringList& items);
    QStringList Items() const;
    // Clearing the items clears the selection.
    void ItemsClear();
    void ItemsAdd(const QString& item);
    int ItemCount() const { return static_cast<int>(buttons_.size()); }
    QString ItemText(int index) const;
    // Replaces an item's text; the selection stays.
    void SetItemText(int index, const QString& text);
    // What a screen reader reads for the item in place of its text; empty: its text.
    void SetItemAccessibleName(int index, const QString& name);

    int ItemIndex() const { return itemIndex_; }
    // -1 clears the selection; an index out of range throws std::out_of_range.
    void SetItemIndex(int index);

    // A control that stands beside the item, in a column of its own that takes the width left.
    void SetItemCompanion(int index, QWidget* companion);

    // The item's radio button, for window tests that click it as a user would.
    QRadioButton* ItemButton(int index) const;

    std::function<void()> OnClick;

private:
    void buttonToggled(int id, bool checked);
    void checkIndex(int index) const;

    QGridLayout* itemsLayout_;
    std::vector<QRadioButton*> buttons_;
    int itemIndex_ = -1;
};
