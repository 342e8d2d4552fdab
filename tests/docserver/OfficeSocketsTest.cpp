// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "docserver/OfficeProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

// A Unix socket bound at `path`; listening when `listening`. The descriptor is returned open.
int boundSocket(const QString& path, bool listening)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // At most one byte less than the field is copied into the zeroed structure, so the path always
    // ends with a null byte.
    std::strncpy(address.sun_path, encoded.constData(), sizeof address.sun_path - 1);
    // Binding creates the socket's file, which stays on the disk after the descriptor is closed.
    // That is how the test makes a stale socket.
    EXPECT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << encoded.constData();
    // A socket that is bound but not yet listening refuses connections just as an abandoned one
    // does, so the two kinds are tried separately.
    if (listening) {
        EXPECT_EQ(::listen(socket, 1), 0);
    }
    return socket;
}

// Offices killed with their group leave their sockets behind; the next office's start or end removes
// those that nobody holds, and nothing else.
TEST(OfficeSockets, OnlyTheSocketsThatNobodyHoldsAreRemoved)
{
    // The name is kept to one letter because a Unix socket's path has to fit into about a hundred
    // bytes.
    const QString directory = testsupport::temporaryDirectory() + "/s";
    ASSERT_TRUE(QDir().mkpath(directory));
    const QString prefix = directory + QStringLiteral("/OSL_PIPE_%1_").arg(::getuid());
    const QString staleSecondStart = prefix + "SingleOfficeIPC_0123456789abcdef";
    const QString staleAccept = prefix + "testirovanie-00c0ffee";
    const QString listening = prefix + "SingleOfficeIPC_fedcba9876543210";
    const QString boundOnly = prefix + "testirovanie-0badcafe";
    const QString otherProgram = prefix + "someone-else";
    const QString notASocket = prefix + "SingleOfficeIPC_plainfile";
    ::close(boundSocket(staleSecondStart, true));
    ::close(boundSocket(staleAccept, false));
    ::close(boundSocket(otherProgram, true));
    // These two descriptors stay open over the first call, so their sockets have a holder.
    const int live = boundSocket(listening, true);
    const int starting = boundSocket(boundOnly, false);
    // A plain file whose name begins like an office socket's: the name alone must not be enough
    // for removal.
    testsupport::writeBytes(notASocket, "");

    EXPECT_EQ(RemoveStaleOfficeSockets(directory), 2);
    EXPECT_FALSE(QFileInfo::exists(staleSecondStart));
    EXPECT_FALSE(QFileInfo::exists(staleAccept));
    EXPECT_TRUE(QFileInfo::exists(listening)) << "an office that runs keeps its socket";
    EXPECT_TRUE(QFileInfo::exists(boundOnly)) << "an office that is starting keeps its socket";
    EXPECT_TRUE(QFileInfo::exists(otherProgram)) << "another program's socket is not the office's";
    EXPECT_TRUE(QFileInfo::exists(notASocket));
    ::close(live);
    ::close(starting);
    // Once their descriptors are closed, the two sockets spared before are stale as well and make
    // up this count. The other program's socket, also without a holder, would have made it three.
    EXPECT_EQ(RemoveStaleOfficeSockets(directory), 2);
}

} // namespace
