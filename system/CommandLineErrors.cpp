// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/CommandLineErrors.h"

#include <optional>

#include <QCoreApplication>
#include <QStringList>

namespace {

// The option as it was typed: the parser gives its name without the dashes.
QString typedOption(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The argument in the parser's message, when that message is the one made from `pattern`, its own source
// text with "%1" for the argument: taken through the same translation, so that it is recognised with a Qt
// translation installed too.
std::optional<QString> argumentOf(const QString& message, const char* pattern)
{
    const QString translated = QCoreApplication::translate("QCommandLineParser", pattern);
    const qsizetype at = translated.indexOf(QStringLiteral("%1"));
    if (at < 0)
        return std::nullopt;
    const QString before = translated.left(at);
    const QString after = translated.mid(at + 2);
    if (!message.startsWith(before) || !message.endsWith(after) ||
        message.size() < before.size() + after.size())
        return std::nullopt;
    return message.mid(before.size(), message.size() - before.size() - after.size());
}

} // namespace

QString CommandLineErrorText(const QCommandLineParser& parser)
{
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        QStringList typed;
        for (const QString& name : unknown)
            typed << typedOption(name);
        return unknown.size() == 1 ? QString::fromUtf8("Неизвестный параметр %1.").arg(typed.first())
                                   : QString::fromUtf8("Неизвестные параметры: %1.").arg(typed.join(", "));
    }
    QString message = parser.errorText();
    if (const auto option = argumentOf(message, "Missing value after '%1'."))
        return QString::fromUtf8("После параметра %1 нужно его значение.").arg(*option);
    if (const auto option = argumentOf(message, "Unexpected value after '%1'."))
        return QString::fromUtf8("Параметр %1 не принимает значения.").arg(*option);
    // A case the parser may add later: its own words are better than none.
    return message;
}
