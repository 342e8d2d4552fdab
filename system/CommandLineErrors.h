// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QString>

// What was wrong with a command line that the parser refused, in Russian: the parser's own texts are
// English, and both programs speak to a Russian teacher.
QString CommandLineErrorText(const QCommandLineParser& parser);
