// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "system/CommandLineErrors.h"

namespace {

// Checks the Russian sentence made from a QCommandLineParser that has refused its arguments. Each
// case gets a fresh parser that knows one option with a value and one without, so a single table
// covers unknown options, a missing value and an unwanted one.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(CommandLineErrors, EachOfTheParsersRefusalsInRussian)
{
    const struct
    {
        QStringList arguments;
        const char* text;
    } cases[] = {
        {{"--bogus"}, "Неизвестный параметр --bogus."},
        {{"-x"}, "Неизвестный параметр -x."},
        {{"--bogus", "--other=1"}, "Неизвестные параметры: --bogus, --other."},
        {{"--name"}, "После параметра --name нужно его значение."},
        {{"--flag=1"}, "Параметр --flag не принимает значения."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QCommandLineParser parser;
        parser.addOption(QCommandLineOption(QStringLiteral("name"), QString(), QStringLiteral("N")));
        parser.addOption(QCommandLineOption(QStringLiteral("flag")));
        // parse() skips the first entry as the program's name; without it the case's own first
        // argument would be skipped.
        ASSERT_FALSE(parser.parse(QStringList{"program"} + c.arguments));
        EXPECT_EQ(CommandLineErrorText(parser), u(c.text));
    }
}

} // namespace
