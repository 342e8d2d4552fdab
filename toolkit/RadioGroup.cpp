// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/RadioGroup.h"

#include <stdexcept>
#include <string>

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QRadioButton>

#include "toolkit/Contrast.h"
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

    // The style's circle is drawn in a shade of the window's colour that all but vanishes in a dark theme
    // (and is faint in a light one): it gets a ring that reads on the window as a caption does.
    void paintEvent(QPaintEvent* event) override
    {
        QRadioButton::paintEvent(event);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect circle = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        const QColor window = palette().color(group, QPalette::Window);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(isEnabled() ? ReadableOn(palette().color(group, QPalette::Mid), window)
                                        : palette().color(group, QPalette::WindowText),
                            1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(circle).adjusted(1.5, 1.5, -1.5, -1.5));
    }
};

} // namespace

TRadioGroup::TRadioGroup(QWidget* parent, const QString& name)
    : QGroupBox(parent), itemsLayout_(new QGridLayout(this))
{
    setObjectName(name);
    // The classic arrangement: the caption on top, the rest shared evenly by rows that touch, the items a
    // little in from the left.
    itemsLayout_->setContentsMargins(6, 0, 2, 2);
    itemsLayout_->setVerticalSpacing(0);
    itemsLayout_->setHorizontalSpacing(0);
    itemsLayout_->setColumnStretch(1, 1);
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
    for (int row = 0; row < itemsLayout_->rowCount(); ++row)
        itemsLayout_->setRowStretch(row, 0);
    buttons_.clear();
}

void TRadioGroup::ItemsAdd(const QString& item)
{
    auto* button = new TRadioItem(item, this);
    button->setObjectName(objectName() + "Item" + QString::number(buttons_.size()));
    const int id = static_cast<int>(buttons_.size());
    connect(button, &QAbstractButton::toggled, this,
            [this, id](bool checked) { buttonToggled(id, checked); });
    // Items grow with their rows, so that the whole row answers a click.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    itemsLayout_->addWidget(button, id, 0);
    itemsLayout_->setRowStretch(id, 1);
    buttons_.push_back(button);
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

void TRadioGroup::SetItemCompanion(int index, QWidget* companion)
{
    checkIndex(index);
    companion->setParent(this);
    itemsLayout_->addWidget(companion, index, 1, Qt::AlignVCenter);
    companion->show();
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
