// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QString>

namespace testsupport {

// A web server of the test's own on 127.0.0.1 that takes every connection and never answers, as a server
// that hangs does: whatever follows a link to it waits until it gives up. The connections are taken by the
// system as they come, so nothing of the test has to run meanwhile; all is closed with the object.
class SilentServer
{
public:
    SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    ~SilentServer();

    // "http://127.0.0.1:PORT/" + `path`.
    QString address(const QString& path) const;
    // How many connections have been made to it so far; they stay open and unanswered.
    int connections();

private:
    int listening_ = -1;
    int port_ = 0;
    std::vector<int> taken_;
};

} // namespace testsupport
