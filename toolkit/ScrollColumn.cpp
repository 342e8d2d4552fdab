// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ScrollColumn.h"

#include <algorithm>

#include <QEvent>
#include <QScrollBar>

// Wraps a column in a scroll area of fixed width: the column's own minimum plus the vertical
// scroll bar while that is shown. Questions about height are passed on to the column, and the
// bar's show and hide events make the layout ask for the width again.
TScrollColumn::TScrollColumn(QWidget* parent, QWidget* column, const QString& name) : QScrollArea(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setWidget(column);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Tab runs through the column's controls, not through the column.
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->installEventFilter(this);
}

int TScrollColumn::columnWidth() const
{
    const QWidget* column = widget();
    const int own = column ? std::max(column->minimumWidth(), column->minimumSizeHint().width()) : 0;
    // A column needing 200 pixels with a 14-pixel bar asks for 214, and for 200 once the bar
    // hides.
    return own + (verticalScrollBar()->isVisibleTo(this) ? verticalScrollBar()->sizeHint().width() : 0);
}

QSize TScrollColumn::sizeHint() const
{
    return QSize(columnWidth(), widget() ? widget()->sizeHint().height() : 0);
}

QSize TScrollColumn::minimumSizeHint() const
{
    // Short enough for any window: what does not fit is scrolled to.
    return QSize(columnWidth(), fontMetrics().height() * 3);
}

bool TScrollColumn::hasHeightForWidth() const
{
    return widget() && widget()->hasHeightForWidth();
}

int TScrollColumn::heightForWidth(int width) const
{
    return widget() ? widget()->heightForWidth(width) : -1;
}

bool TScrollColumn::eventFilter(QObject* watched, QEvent* event)
{
    // Layouts cache size hints: without this call a bar that appears would cut off the column's
    // right edge, with no horizontal bar to reach it.
    if (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
