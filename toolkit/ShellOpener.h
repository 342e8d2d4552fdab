// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// Hands a file, a web address or a "mailto:" address to the desktop's program for it. What that program
// does is not examined. The program holds the real opener; tests put a recording one in its place.
class TShellOpener
{
public:
    virtual ~TShellOpener() = default;
    virtual void Open(const QString& target) = 0;
};

// The desktop's opener (xdg-open behind QDesktopServices).
class TDesktopShellOpener : public TShellOpener
{
public:
    void Open(const QString& target) override;
};

// What the opener is given: an address with a scheme ("https://...", "mailto:...") as it is, anything
// else as a local file, made absolute.
QUrl ShellTargetUrl(const QString& target);
