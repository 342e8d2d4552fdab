// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QLocale>
#include <QTabWidget>

#include "docserver/DocumentServerWorker.h"
#include "paper/PaperRecord.h"
#include "report/Run.h"
#include "system/RegionalSettings.h"
#include "toolkit/BitBtn.h"
#include "toolkit/Form.h"
#include "toolkit/ShellOpener.h"

class TCheckTestPage;
class TRoomForm;
class TSettingsPage;

// The page "Результаты" over the reports folders (TResultsPage), its reports opened in the desktop's browser
// through `shell` and its failures told in the program's words.
QWidget* MakeResultsPage(const QStringList& reportsFolders, TShellOpener& shell, QWidget* parent);
// The model answer of `run`'s qualitative question where `page` holds the run's test (the same digest, or
// for a record without one the same name) and the question is among its qualitative ones; empty otherwise.
QString ModelAnswerOnCheckPage(const TRun& run, const TCheckTestPage& page);
// The group of "Настройки" for the mark's rule (TMarkRuleEditor).
QWidget* MakeMarkRuleGroup(QWidget* parent);

// The teacher's window "Преподаватель": four pages, "Проверка теста", "Результаты", "Класс" (the room's
// window itself, embedded) and "Настройки", the room over one reports folder, the results over several. The
// office is reached through `server` alone, off the window thread.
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
        // The folders of "Результаты"; ReportsFolder alone when empty. The teacher's changes to them are
        // kept in the user's settings (WriteDeskFolders).
        QStringList ResultsFolders = {};
    };

    explicit TTeacherForm(const TServices& services);
    ~TTeacherForm() override;

    QTabWidget* TabPages;
    TCheckTestPage* CheckTestPage;
    QWidget* ResultsPage;
    TRoomForm* RoomPage;
    TSettingsPage* SettingsPage;
    // On "Проверка теста": the test read there, printed as variants, and its papers' answers entered.
    TBitBtn* BitBtnPaperVariants;
    TBitBtn* BitBtnPaperAnswers;

private:
    void BitBtnPaperVariantsClick();
    void BitBtnPaperAnswersClick();
    // The test read on "Проверка теста" for paper, or nothing (and the teacher told) before one is read.
    std::optional<TPaperTest> paperTest();

    std::shared_ptr<TDocumentServerWorker> server_;
    QString reportsFolder_;
    TRegionalSettings regionalSettings_{QLocale::system()};
};
