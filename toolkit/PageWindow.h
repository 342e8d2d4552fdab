// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "toolkit/BitBtn.h"
#include "toolkit/Form.h"
#include "toolkit/WebBrowser.h"

// A page of the program's own (a learner's report, the help page, the class table) in the program's own
// page view, for where the desktop has nothing to show it with: a computer without a web browser. Titled
// by the page's title, else by its file's name; resizable, and closed by "Закрыть" or Esc.
class TPageWindow : public TForm
{
    Q_OBJECT

public:
    explicit TPageWindow(QWidget* parent = nullptr);

    // Shows the page at `path` as it is now, and the window with it, on top.
    void ShowPage(const QString& path);

    TWebBrowser* WebBrowser;
    TBitBtn* BitBtnClose;
};
