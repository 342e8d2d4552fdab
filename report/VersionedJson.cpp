// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/VersionedJson.h"

#include <QJsonDocument>
#include <QJsonParseError>

// Parses the bytes and lets the object through after three checks in turn: it is a JSON object,
// its format is the expected one, and its version is exactly the expected one. The first check
// that fails ends the call with its reason.
std::optional<QJsonObject> JsonObjectOfKind(const QByteArray& json, const TJsonKind& kind, QString* why)
{
    const auto refuse = [why](const QString& reason) -> std::optional<QJsonObject> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (!document.isObject())
        return refuse(QStringLiteral("not a JSON object: ") + error.errorString());
    QJsonObject object = document.object();
    if (object.value("format").toString() != kind.Format)
        return refuse(QStringLiteral("not a ") + kind.Name);
    // A version that is missing or written as text counts as 0.
    if (object.value("version").toInt(0) != kind.Version)
        return refuse(QStringLiteral("%1 version %2, this program reads version %3")
                          .arg(kind.VersionName, object.value("version").toVariant().toString())
                          .arg(kind.Version));
    return object;
}
