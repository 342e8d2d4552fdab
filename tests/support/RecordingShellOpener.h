// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "toolkit/ShellOpener.h"

// Records what the program hands to the desktop instead of opening it, so that no test starts a browser.
class RecordingShellOpener : public TShellOpener
{
public:
    void Open(const QString& target) override { opened_ << target; }

    const QStringList& opened() const { return opened_; }

private:
    QStringList opened_;
};
