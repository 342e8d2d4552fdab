// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Sends the program's diagnostics (qDebug, qInfo, qWarning, qCritical) to the log file at `path`, appended
// with the time and the process id, so that they are not mixed into what a user reads on the terminal. A
// log grown past a megabyte is kept once as `path`.1 and started anew. Where the log cannot be opened the
// diagnostics stay on standard error. Returns whether they go to the log.
bool RouteMessagesToLog(const QString& path);

// The log of one of the package's programs, `fileName` in the user's state directory
// ($XDG_STATE_HOME/testirovanie/, by default ~/.local/state/testirovanie/), where RouteMessagesToStateLog
// sends its diagnostics; empty when the user has no home.
QString StateLogPath(const QString& fileName);

// RouteMessagesToLog into StateLogPath(fileName), the state directory made first, for a program whose
// standard error nobody reads (a desktop launch throws it away; a teacher's terminal is for the teacher's
// messages). Where the log cannot be written, the diagnostics stay on standard error, the first of them
// saying why. Returns whether they go to the log.
bool RouteMessagesToStateLog(const QString& fileName);
