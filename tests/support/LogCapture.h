// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QtMessageHandler>

namespace testsupport {

// The diagnostics of the process (qDebug to qCritical, from any thread) while the object lives, as the
// program's log would hold them, for a test that says a failure is logged. One capture at a time.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // The lines captured that contain `text`.
    int count(const QString& text) const;

private:
    QtMessageHandler previous_;
};

} // namespace testsupport
