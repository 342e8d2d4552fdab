// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ModalWindows.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "toolkit/ErrorGuard.h"
#include "toolkit/Form.h"

namespace {

constexpr std::chrono::milliseconds PollInterval(10);

using Windows = std::vector<QPointer<QWidget>>;

bool stillInItsLoop(const QPointer<QWidget>& window)
{
    if (!window)
        return false;
    if (const auto* form = qobject_cast<const TForm*>(window.data()))
        return form->IsModal();
    // The toolkit's boxes live on the stack of the call that shows them: a box that still exists is still
    // in that call, hidden or not.
    if (qobject_cast<const QDialog*>(window.data()))
        return true;
    return window->isVisible();
}

void addOpenModalWindows(Windows& windows)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isModal() &&
            std::find(windows.begin(), windows.end(), window) == windows.end())
            windows.emplace_back(window);
}

void runOnceGone(QObject* context, Windows windows, std::function<void()> then)
{
    QTimer::singleShot(PollInterval, context,
                       [context, windows = std::move(windows), then = std::move(then)]() mutable {
                           // A box that opened meanwhile (a failure met by the code going on) is the
                           // user's to read: it is waited for, not closed.
                           addOpenModalWindows(windows);
                           if (std::any_of(windows.begin(), windows.end(), stillInItsLoop)) {
                               runOnceGone(context, std::move(windows), std::move(then));
                               return;
                           }
                           RunGuarded(then);
                       });
}

} // namespace

TActiveWindowKeeper::TActiveWindowKeeper(QWidget* owner)
    : window_(owner ? owner->window() : QApplication::activeWindow())
{
}

TActiveWindowKeeper::~TActiveWindowKeeper()
{
    if (window_ && window_->isVisible())
        window_->activateWindow();
}

void CloseModalWindowsThen(QObject* context, std::function<void()> then)
{
    Windows open;
    addOpenModalWindows(open);
    for (const QPointer<QWidget>& window : open) {
        if (!window)
            continue;
        window->close();
        // A message box without an Esc button ignores its close box.
        if (auto* dialog = qobject_cast<QDialog*>(window.data()); dialog && dialog->isVisible())
            dialog->reject();
    }
    runOnceGone(context, std::move(open), std::move(then));
}
