// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The program's own JSON files (journals, status files) open with their kind and the version of their layout,
// so that a file of another kind, or one written by a later program, is refused with a reason rather than
// read as nonsense.
struct TJsonKind
{
    QString Format;
    int Version = 0;
    // How the refusals name a file of this kind: "run journal", "journal".
    QString Name;
    QString VersionName;
};

// The file's object when it is of `kind` and of its version; otherwise nothing, and `why` (when given) says
// what it is instead.
std::optional<QJsonObject> JsonObjectOfKind(const QByteArray& json, const TJsonKind& kind, QString* why);
