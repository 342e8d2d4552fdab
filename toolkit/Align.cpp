// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Align.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace {

// Lays out the aligned and anchored children of one parent; lives as the parent's child.
class ChildArranger : public QObject
{
public:
    explicit ChildArranger(QWidget* parent) : QObject(parent), parent_(parent)
    {
        // The class has no Q_OBJECT of its own, so of() finds the arranger by this name; the two
        // strings must stay equal.
        setObjectName("ChildArranger");
        parent->installEventFilter(this);
    }

    // Keeps one arranger for each parent, so that all its children are laid out from the same
    // lists.
    static ChildArranger* of(QWidget* parent)
    {
        if (auto* existing = parent->findChild<ChildArranger*>("ChildArranger", Qt::FindDirectChildrenOnly))
            return existing;
        return new ChildArranger(parent);
    }

    // A control is in at most one list, so an earlier alignment or anchoring is dropped first.
    // None only removes it and leaves its geometry alone. Aligning again puts it behind the others
    // of its kind.
    void align(QWidget* control, TAlign align)
    {
        forget(control);
        if (align != TAlign::None) {
            aligned_.push_back({control, align});
            control->installEventFilter(this);
        }
        arrange();
    }

    // The distances are taken from the geometry at this moment, so parent and control must already
    // have their intended sizes. In a parent 200 wide, a control at 150 and 40 wide has a right
    // distance of 199 - 189 = 10; anchored right only, it moves to 250 when the parent grows to
    // 300.
    void anchor(QWidget* control, TAnchors anchors)
    {
        forget(control);
        const QRect area = parent_->rect();
        const QRect place = control->geometry();
        anchored_.push_back({control, anchors,
                             QMargins(place.left(), place.top(), area.right() - place.right(),
                                      area.bottom() - place.bottom())});
        arrange();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::LayoutRequest:
            // A child's own layout request is ignored; the parent's is followed.
            if (watched == parent_ || event->type() != QEvent::LayoutRequest)
                arrange();
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Aligned
    {
        // Becomes null when the control is deleted, and arrange() skips such an entry.
        QPointer<QWidget> control;
        TAlign align;
    };
    struct Anchored
    {
        QPointer<QWidget> control;
        TAnchors anchors;
        QMargins distances;
    };

    void forget(QWidget* control)
    {
        std::erase_if(aligned_, [&](const Aligned& item) { return item.control == control; });
        std::erase_if(anchored_, [&](const Anchored& item) { return item.control == control; });
    }

    void arrange()
    {
        // setGeometry() below can send a resize event to a watched child, which comes back here
        // through eventFilter().
        if (arranging_)
            return;
        arranging_ = true;
        QRect area = parent_->contentsRect();
        // The kind decides the order before the order of calls does: top and bottom take the full
        // width, left and right the height that remains, client the rest. In 100 by 100, a top of
        // 20 and a left of 30 leave the client 70 by 80 at (30, 20).
        for (TAlign kind : {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right, TAlign::Client})
            for (const Aligned& item : aligned_) {
                QWidget* control = item.control;
                // Tests whether the control would show once its parent does, so the layout works
                // before the window is shown and a hidden control takes no space.
                if (!control || item.align != kind || !control->isVisibleTo(parent_))
                    continue;
                const int height = control->height();
                const int width = control->width();
                switch (kind) {
                case TAlign::Top:
                    control->setGeometry(area.left(), area.top(), area.width(), height);
                    area.setTop(area.top() + height);
                    break;
                case TAlign::Bottom:
                    // QRect::bottom() is the last row inside, hence the 1: with rows 0 to 99 and a
                    // height of 20 the control starts at 80, and the area then ends at 79.
                    control->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
                    area.setBottom(area.bottom() - height);
                    break;
                case TAlign::Left:
                    control->setGeometry(area.left(), area.top(), width, area.height());
                    area.setLeft(area.left() + width);
                    break;
                case TAlign::Right:
                    control->setGeometry(area.right() + 1 - width, area.top(), width, area.height());
                    area.setRight(area.right() - width);
                    break;
                case TAlign::Client:
                    // The area can turn negative when the edges take more than there is. It is not
                    // reduced here, so several client controls share one rectangle.
                    control->setGeometry(area.left(), area.top(), std::max(area.width(), 0),
                                         std::max(area.height(), 0));
                    break;
                case TAlign::None:
                    break;
                }
            }
        // Anchors are measured from the full rectangle, as in anchor(), not from the contents area
        // used above.
        const QRect whole = parent_->rect();
        for (const Anchored& item : anchored_) {
            QWidget* control = item.control;
            if (!control)
                continue;
            QRect place = control->geometry();
            const QMargins& d = item.distances;
            if (item.anchors.testFlag(TAnchor::Right)) {
                // Anchored on both sides, the control stretches from its present left edge; on the
                // right alone it keeps its width and moves.
                if (item.anchors.testFlag(TAnchor::Left))
                    place.setWidth(std::max(whole.width() - d.left() - d.right(), 0));
                else
                    place.moveRight(whole.right() - d.right());
            }
            if (item.anchors.testFlag(TAnchor::Bottom)) {
                if (item.anchors.testFlag(TAnchor::Top))
                    place.setHeight(std::max(whole.height() - d.top() - d.bottom(), 0));
                else
                    place.moveBottom(whole.bottom() - d.bottom());
            }
            control->setGeometry(place);
        }
        arranging_ = false;
    }

    // A plain pointer is enough, as the arranger is this widget's child and is deleted with it.
    QWidget* parent_;
    std::vector<Aligned> aligned_;
    std::vector<Anchored> anchored_;
    bool arranging_ = false;
};

// A window is refused even when it has a parent, since its geometry is not relative to that
// parent.
QWidget* parentOf(QWidget* control)
{
    if (!control || !control->parentWidget() || control->isWindow())
        throw std::invalid_argument("only a control inside a window can be aligned or anchored");
    return control->parentWidget();
}

} // namespace

void SetAlign(QWidget* control, TAlign align)
{
    ChildArranger::of(parentOf(control))->align(control, align);
}

void SetAnchors(QWidget* control, TAnchors anchors)
{
    ChildArranger::of(parentOf(control))->anchor(control, anchors);
}
