// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QUrl>

class TPageWindow;

// Hands a file, a web address or a "mailto:" address to the desktop's program for it. What that program
// does is not examined. The program holds the real opener; tests put a recording one in its place.
class TShellOpener
{
public:
    virtual ~TShellOpener() = default;
    virtual void Open(const QString& target) = 0;
};

// The desktop's opener, xdg-open, which hands the target to the program the desktop chose for its kind.
// Where it fails (no program for web pages on a computer without a browser, no mail program), nothing is
// silently not shown: a local page (a report, the help page, the class table) opens in the program's own
// page view, and anything else is told in a box with its address. Whatever xdg-open said goes to the log.
class TDesktopShellOpener : public QObject, public TShellOpener
{
    Q_OBJECT

public:
    // `opener`: the desktop's program that opens a file or an address, given it as its one argument.
    explicit TDesktopShellOpener(const QString& opener = QStringLiteral("xdg-open"));
    ~TDesktopShellOpener() override;

    void Open(const QString& target) override;

    // The program's own page view, made when the desktop first failed to show a page.
    TPageWindow* PageWindow() const { return pageWindow_.get(); }

signals:
    // The desktop could not open `target`: the program has shown it itself, or said why not.
    void ShownItself(const QString& target);

private:
    void ShowItself(const QString& target);

    QString opener_;
    std::unique_ptr<TPageWindow> pageWindow_;
};

// Whether the program's own page view shows `target`: a local HTML page.
bool ShownInOwnPageView(const QString& target);

// What the opener is given: an address with a scheme ("https://...", "mailto:...") as it is, anything
// else as a local file, made absolute.
QUrl ShellTargetUrl(const QString& target);
