// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include <QProcess>
#include <QString>

namespace testsupport {

// One folder shared over sshfs as the computers of a room mount it: an sshd of the test's own on
// 127.0.0.1, on a free port, with keys of its own, and one sshfs mount of the folder per computer, each
// with its own cache. Everything lives in `directory` (the sshd in a mount namespace whose /run is a
// folder there, for its privilege separation) and is unmounted and stopped at the end. Needs root,
// sshfs, sshd and /dev/fuse: WhyNot() says what is missing, for the test to skip. `mountOptions` are
// sshfs's own options for every mount ("disable_hardlink" for a share without hard links).
class TSshfsShare
{
public:
    TSshfsShare(const QString& directory, int mounts, const QString& mountOptions = {});
    ~TSshfsShare();

    TSshfsShare(const TSshfsShare&) = delete;
    TSshfsShare& operator=(const TSshfsShare&) = delete;

    // Empty when the share is mounted.
    QString WhyNot() const { return whyNot_; }
    // The folder as the computer `number` (from 0) sees it.
    QString Mount(int number) const;
    // The folder on the server itself.
    QString ServerFolder() const { return server_; }
    // Makes the computer `number`'s mount hang as a share whose server stopped answering does: its sshfs is
    // stopped, and every call on the folder waits, uninterruptibly, until Answer.
    void Hang(int number);
    void Answer(int number);

private:
    bool start(const QString& directory, int mounts, const QString& mountOptions);
    void stop();

    QString whyNot_;
    QString server_;
    std::unique_ptr<QProcess> sshd_;
    std::vector<QString> mountPoints_;
    std::vector<std::unique_ptr<QProcess>> clients_;
};

} // namespace testsupport
