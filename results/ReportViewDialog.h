// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QDialog>

class QPrinter;
class TShellOpener;
class TWebBrowser;

// A learner's report in the program's own page view, with "Печать…" through the system's print dialog and
// "Открыть в браузере", which hands the report to the desktop's opener.
class TReportViewDialog : public QDialog
{
    Q_OBJECT

public:
    // `shell` gives the opener when "Открыть в браузере" is pressed.
    TReportViewDialog(QWidget* parent, std::function<TShellOpener&()> shell);

    // Shows the report at `path`; a file that is not there is said in a box.
    void ShowReport(const QString& path, const QString& learnerName);
    void Print(QPrinter& printer) const;
    TWebBrowser* View() const { return view_; }

private:
    void printClicked();

    std::function<TShellOpener&()> shell_;
    TWebBrowser* view_ = nullptr;
};
