// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/TeacherDesk.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtDebug>

#include "app/Program.h"
#include "report/Ledger.h"
#include "system/PrivateDirectory.h"
#include "teacher/TeacherFormUnit.h"
#include "toolkit/Application.h"

int RunTeacherDesk(
    TApplication& application, TShellOpener& shell, const QString& reportsFolder,
    const std::function<std::unique_ptr<TWordApplication>(const QString& profileParent)>& makeOffice)
{
    application.SetTitle(QCoreApplication::translate("TeacherDesk", "Тестирование — преподаватель"));
    application.setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("testirovanie-prepodavatel"));
    if (const int removed = RemoveAbandonedProgramDirectories(); removed > 0)
        qInfo("Removed %d directories of programs of this computer that are gone", removed);
    const QString ownFolder = PrepareProgramDirectory();
    int exitCode = 0;
    {
        auto server = std::make_shared<TDocumentServerWorker>(
            [makeOffice, ownFolder] { return makeOffice(ownFolder); });
        TTeacherForm desk({reportsFolder, shell, server, ownFolder, ChosenLedgerRoot()});
        application.SetMainForm(&desk);
        exitCode = application.Run();
    }
    // The office has ended with its thread; its profile and the pages go now.
    RemoveProgramDirectory(ownFolder);
    return exitCode;
}
