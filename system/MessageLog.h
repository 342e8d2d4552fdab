#pragma once

#include <QString>

// Sends the program's diagnostics (qDebug, qInfo, qWarning, qCritical) to the log file at `path`, appended
// with the time and the process id, so that they are not mixed into what a user reads on the terminal. A
// log grown past a megabyte is kept once as `path`.1 and started anew. Where the log cannot be opened the
// diagnostics stay on standard error. Returns whether they go to the log.
bool RouteMessagesToLog(const QString& path);
