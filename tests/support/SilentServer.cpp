// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/SilentServer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// Listens on a loopback port that the system picks, since the address asks for port 0 and
// getsockname then reads back the real one. Clients connect through the listen queue without any
// accept; connections() later takes them from it and keeps their descriptors open until the
// destructor.
SilentServer::SilentServer()
{
    listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listening_ < 0 || ::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening_, 64) != 0 ||
        ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Read before close(), which may change errno.
        const std::string reason = std::strerror(errno);
        if (listening_ >= 0)
            ::close(listening_);
        throw std::runtime_error("the silent server cannot listen on 127.0.0.1: " + reason);
    }
    port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer()
{
    for (int connection : taken_)
        ::close(connection);
    ::close(listening_);
}

QString SilentServer::address(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(path);
}

int SilentServer::connections()
{
    // The listening socket is non-blocking, so accept4 fails once the queue is empty and ends the
    // loop. The count covers earlier calls too.
    for (int connection; (connection = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
        taken_.push_back(connection);
    return static_cast<int>(taken_.size());
}

} // namespace testsupport
