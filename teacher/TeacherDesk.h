// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "docserver/WordUnit.h"
#include "toolkit/ShellOpener.h"

class TApplication;

// The teacher's desk: the window "Преподаватель" until it closes; returns the exit code. "Результаты" reads
// `reportsFolders` (those given on the command line), else those the teacher left there at the last start,
// else the configured reports folder; "Класс" watches the first. The office is made by `makeOffice` (given
// the folder for its profile) on the desk's document-server thread, when a test is first read; the desk's own
// folder, with the pages it built, goes at the end.
int RunTeacherDesk(
    TApplication& application, TShellOpener& shell, const QStringList& reportsFolders,
    const std::function<std::unique_ptr<TWordApplication>(const QString& profileParent)>& makeOffice);
