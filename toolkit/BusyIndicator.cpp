// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/BusyIndicator.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "toolkit/Application.h"

// Shows that work is going on: Begin sets the busy cursor and starts a single-shot timer, whose
// timeout calls ShowBox, and End undoes both. The flag active_ pairs each override cursor with one
// restore.
TBusyIndicator::TBusyIndicator(QWidget* owner) : QObject(owner), owner_(owner)
{
    boxDelay_.setSingleShot(true);
    boxDelay_.setInterval(BoxDelayMs);
    connect(&boxDelay_, &QTimer::timeout, this, [this] { ShowBox(); });
}

TBusyIndicator::~TBusyIndicator()
{
    // The override cursor belongs to the whole application and the box to another window, so
    // neither would go away with this object.
    End();
}

void TBusyIndicator::Begin(const QString& documentName, std::function<void()> onCancel)
{
    // A second Begin without an End would stack another override cursor, which a single End could
    // not take off again.
    End();
    active_ = true;
    documentName_ = documentName;
    onCancel_ = std::move(onCancel);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    boxDelay_.start();
}

void TBusyIndicator::End()
{
    // Without this test an extra End would restore a cursor that this object never set.
    if (!active_)
        return;
    active_ = false;
    // Stops a box still waiting for its delay from appearing after the work is over.
    boxDelay_.stop();
    onCancel_ = nullptr;
    QApplication::restoreOverrideCursor();
    if (box_) {
        box_->hide();
        // Deletion is put off because End may be running inside the click of this box's own cancel
        // button.
        box_->deleteLater();
    }
}

void TBusyIndicator::ShowBox()
{
    // A hidden or destroyed owner gives way to the active window; if there is none either, the box
    // has no parent.
    QWidget* over = owner_ && owner_->isVisible() ? owner_.data() : QApplication::activeWindow();
    auto* box = new QDialog(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    box->setObjectName(QStringLiteral("WaitBox"));
    // A box that is closed early deletes itself and box_ becomes null, so End skips it; the cursor
    // stays until End.
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (TApplication* application = TApplication::Instance())
        box->setWindowTitle(application->Title());
    auto* layout = new QVBoxLayout(box);
    auto* text = new QLabel(WaitBoxText, box);
    text->setObjectName(QStringLiteral("WaitText"));
    layout->addWidget(text);
    if (!documentName_.isEmpty()) {
        auto* name = new QLabel(documentName_, box);
        name->setObjectName(QStringLiteral("WaitDocument"));
        layout->addWidget(name);
    }
    if (onCancel_) {
        auto* cancel = new QPushButton(WaitBoxCancel, box);
        cancel->setObjectName(QStringLiteral("ButtonCancel"));
        layout->addWidget(cancel, 0, Qt::AlignHCenter);
        connect(cancel, &QPushButton::clicked, this, [this] {
            // Copied first because End clears onCancel_. Calling it after End lets the callback
            // begin new work on this indicator.
            const std::function<void()> onCancel = onCancel_;
            End();
            if (onCancel)
                onCancel();
        });
    }
    // The box shows that the program works; it is no dialog to answer, so the window under it keeps the
    // keys, and closing it gives nothing up.
    box->setAttribute(Qt::WA_ShowWithoutActivating, !onCancel_);
    // Wide enough for the program's title in the window manager's title bar.
    box->setMinimumWidth(280);
    box_ = box;
    box->show();
}
