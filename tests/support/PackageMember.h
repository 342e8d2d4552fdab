// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Puts `content` in the place of the member `name` of the zip package at `path` (an OpenDocument or a Word
// 2007 file), stored as it is; the other members keep their packed bytes. Throws std::runtime_error when the
// file is no zip package or holds no such member.
void replacePackageMember(const QString& path, const QByteArray& name, const QByteArray& content);

} // namespace testsupport
