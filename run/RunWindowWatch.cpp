// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/RunWindowWatch.h"

#include <QGuiApplication>

#include "run/TestRun.h"
#include "toolkit/Form.h"

// Turns the application's focus changes into calls on the run, and sets the window flags and state
// that keep a form on top.
void WatchLeavingTheWindow(TForm& form, TTestRun& run)
{
    // `form` as context ends the connection with it; `run` is held by reference and must live as
    // long.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &form,
                     [&form, &run](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             run.WindowReturned();
                         else if (form.isVisible())
                             run.WindowLeft();
                     });
}

void KeepAboveOthers(TForm& form)
{
    // Qt hides a visible window when its flags change, so this belongs before the form is shown.
    form.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void ShowFullScreenAboveOthers(TForm& form)
{
    KeepAboveOthers(form);
    form.setWindowState(Qt::WindowFullScreen);
    // Without a title bar the close box is gone; Esc takes its place.
    form.AddShortcut({QKeySequence(Qt::Key_Escape)}, [&form] { form.close(); });
}
