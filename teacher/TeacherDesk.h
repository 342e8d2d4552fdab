// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "docserver/WordUnit.h"
#include "toolkit/ShellOpener.h"

class TApplication;

// The teacher's desk: the window "Преподаватель" over `reportsFolder` until it closes; returns the exit
// code. The office is made by `makeOffice` (given the folder for its profile) on the desk's document-server
// thread, when a test is first read; the desk's own folder, with the pages it built, goes at the end.
int RunTeacherDesk(
    TApplication& application, TShellOpener& shell, const QString& reportsFolder,
    const std::function<std::unique_ptr<TWordApplication>(const QString& profileParent)>& makeOffice);
