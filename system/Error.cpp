// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/Error.h"

#include <QStringList>

// Builds failures as values, adds context to them on their way up and turns them into log text. A
// failure starts with its kind, may gain the call it came from and may be wrapped as the cause of
// another. TFailure carries one through a throw, and ErrorOfException takes it out again with its
// facts intact.
TError ErrorOf(TErrorKind kind, const QString& file, const QString& systemText)
{
    TError error;
    error.Kind = kind;
    error.File = file;
    error.SystemText = systemText;
    return error;
}

TError ErrorInCall(TError error, TErrorCall call, const QString& file)
{
    error.Call = call;
    // Without a new file, the one the error already names stays.
    if (!file.isEmpty())
        error.File = file;
    return error;
}

TError ErrorCausedBy(TErrorKind kind, const TError& cause)
{
    TError error;
    error.Kind = kind;
    error.Cause = std::make_shared<const TError>(cause);
    return error;
}

QString ErrorLogText(const TError& error)
{
    // Kinds and calls are logged by enumerator position, so inserting one shifts the later
    // numbers: NoDocumentServer during Connect gives "kind 2, call 1".
    QStringList facts{QStringLiteral("kind %1").arg(static_cast<int>(error.Kind))};
    if (error.Call != TErrorCall::None)
        facts << QStringLiteral("call %1").arg(static_cast<int>(error.Call));
    if (error.Step != TErrorCall::None)
        facts << QStringLiteral("step %1").arg(static_cast<int>(error.Step));
    if (!error.File.isEmpty())
        facts << QStringLiteral("file \"%1\"").arg(error.File);
    if (!error.OtherFile.isEmpty())
        facts << QStringLiteral("other file \"%1\"").arg(error.OtherFile);
    for (const qint64 number : error.Numbers)
        facts << QString::number(number);
    if (error.Milliseconds != 0)
        facts << QStringLiteral("%1 ms").arg(error.Milliseconds);
    if (!error.Quote.isEmpty())
        facts << QStringLiteral("quote \"%1\"").arg(error.Quote);
    if (!error.SystemText.isEmpty())
        facts << error.SystemText;
    QString text = facts.join(QStringLiteral(", "));
    if (error.Cause)
        text += QStringLiteral(" (after: %1)").arg(ErrorLogText(*error.Cause));
    return text;
}

// The base is initialised first, so the text is made before `error` is moved from.
TFailure::TFailure(TError error)
    : std::runtime_error(ErrorLogText(error).toStdString()), error_(std::move(error))
{
}

TError ErrorOfException(const std::exception& failure)
{
    if (const auto* own = dynamic_cast<const TFailure*>(&failure))
        return own->Error();
    return ErrorOf(TErrorKind::Unexpected, {}, QString::fromUtf8(failure.what()));
}
