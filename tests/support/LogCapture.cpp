// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/LogCapture.h"

#include <mutex>

#include <gtest/gtest.h>

namespace testsupport {
namespace {

// Swaps in a Qt message handler that appends message texts to one process-wide list, which the
// object's methods then read back. The mutex guards the list and the open flag against threads
// that log at the same moment.
std::mutex captureMutex;
QStringList captured;
bool capturing = false;

void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const std::lock_guard lock(captureMutex);
    captured << message;
}

} // namespace

LogCapture::LogCapture()
{
    {
        const std::lock_guard lock(captureMutex);
        if (capturing)
            ADD_FAILURE() << "A second log capture while one is open";
        capturing = true;
        captured.clear();
    }
    previous_ = qInstallMessageHandler(&capture);
}

LogCapture::~LogCapture()
{
    // The earlier handler goes back before the flag drops, so a capture opened next saves that
    // handler and not this one.
    qInstallMessageHandler(previous_);
    const std::lock_guard lock(captureMutex);
    capturing = false;
}

QStringList LogCapture::lines() const
{
    const std::lock_guard lock(captureMutex);
    return captured;
}

int LogCapture::count(const QString& text) const
{
    return static_cast<int>(lines().filter(text).size());
}

} // namespace testsupport
