// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>

#include <QTabWidget>

#include "docserver/DocumentServerWorker.h"
#include "toolkit/Form.h"
#include "toolkit/ShellOpener.h"

class TCheckTestPage;
class TRoomForm;
class TSettingsPage;

// The place of the results of the reports folders in "Результаты". Until the results' own page is built,
// it says where the class table lies and opens it.
QWidget* MakeResultsPage(const QStringList& reportsFolders, TShellOpener& shell, QWidget* parent);
// The group of "Настройки" for the mark's rule.
QWidget* MakeMarkRuleGroup(QWidget* parent);

// The teacher's window "Преподаватель": four pages, "Проверка теста", "Результаты", "Класс" (the room's
// window itself, embedded) and "Настройки", over one reports folder. The office is reached through
// `server` alone, off the window thread.
class TTeacherForm : public TForm
{
    Q_OBJECT

public:
    struct TServices
    {
        QString ReportsFolder;
        TShellOpener& Shell;
        std::shared_ptr<TDocumentServerWorker> Server;
        // The desk's own folder for the pages it builds.
        QString PagesFolder;
        QString LedgerRoot;
        std::chrono::milliseconds RoomInterval = std::chrono::seconds(2);
    };

    explicit TTeacherForm(const TServices& services);
    ~TTeacherForm() override;

    QTabWidget* TabPages;
    TCheckTestPage* CheckTestPage;
    QWidget* ResultsPage;
    TRoomForm* RoomPage;
    TSettingsPage* SettingsPage;
};
