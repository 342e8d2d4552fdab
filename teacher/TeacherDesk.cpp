// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/TeacherDesk.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtDebug>

#include "app/Program.h"
#include "report/Ledger.h"
#include "system/PrivateDirectory.h"
#include "report/ReportsFolder.h"
#include "teacher/DeskSettings.h"
#include "teacher/TeacherFormUnit.h"
#include "toolkit/Application.h"

// Runs the teacher's desk from start to end and returns the exit code of the application's run. It
// clears abandoned directories, prepares a folder of its own, settles the reports folders and
// shows the form. The inner block fixes the order of the teardown: the form and this function's
// share of the server are gone before the folder is removed.
int RunTeacherDesk(
    TApplication& application, TShellOpener& shell, const QStringList& reportsFolders,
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
        // Captures by value, so the callable does not refer to this function's variables when it
        // is called on another thread.
        auto server = std::make_shared<TDocumentServerWorker>(
            [makeOffice, ownFolder] { return makeOffice(ownFolder); });
        QStringList folders = reportsFolders.isEmpty() ? ReadDeskFolders() : reportsFolders;
        if (folders.isEmpty())
            folders << ChosenReportsFolder(QString());
        // first() needs a list that is not empty, which the fallback above ensures.
        TTeacherForm desk({folders.first(), shell, server, ownFolder, ChosenLedgerRoot(),
                           std::chrono::seconds(2), folders});
        application.SetMainForm(&desk);
        exitCode = application.Run();
    }
    // The office has ended with its thread; its profile and the pages go now.
    RemoveProgramDirectory(ownFolder);
    return exitCode;
}
