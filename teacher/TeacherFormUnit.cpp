// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/TeacherFormUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "report/ClassTable.h"
#include "room/RoomFormUnit.h"
#include "teacher/CheckTestPage.h"
#include "teacher/SettingsPage.h"
#include "toolkit/BitBtn.h"

QWidget* MakeResultsPage(const QStringList& reportsFolders, TShellOpener& shell, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("ResultsPagePlaceholder"));
    const QString table = QDir(reportsFolders.value(0)).filePath(ClassTablePageName);
    auto* label = new QLabel(
        QCoreApplication::translate("TeacherForm", "Сводная таблица прохождений: %1").arg(table), page);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* open = new TBitBtn(page, QStringLiteral("BitBtnOpenTable"));
    open->setText(QCoreApplication::translate("TeacherForm", "Открыть сводную таблицу"));
    open->OnClick = [&shell, table, label] {
        if (QFileInfo::exists(table))
            shell.Open(table);
        else
            label->setText(QCoreApplication::translate(
                               "TeacherForm",
                               "Сводной таблицы %1 пока нет: ее строит программа слушателя после "
                               "каждого отчета.")
                               .arg(table));
    };
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addWidget(open, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

QWidget* MakeMarkRuleGroup(QWidget* parent)
{
    auto* group = new QGroupBox(QCoreApplication::translate("TeacherForm", "Оценка"), parent);
    group->setObjectName(QStringLiteral("MarkRuleGroupPlaceholder"));
    auto* layout = new QVBoxLayout(group);
    auto* label = new QLabel(QCoreApplication::translate(
                                 "TeacherForm", "Правило, по которому баллы становятся оценкой от 2 до 5."),
                             group);
    label->setWordWrap(true);
    layout->addWidget(label);
    return group;
}

TTeacherForm::TTeacherForm(const TServices& services)
    : TabPages(new QTabWidget(this)),
      CheckTestPage(new TCheckTestPage(services.Server, services.Shell, services.PagesFolder, TabPages)),
      ResultsPage(MakeResultsPage({services.ReportsFolder}, services.Shell, TabPages)),
      RoomPage(
          new TRoomForm(services.ReportsFolder, services.Shell, services.RoomInterval, services.LedgerRoot)),
      SettingsPage(new TSettingsPage(MakeMarkRuleGroup(nullptr), TabPages))
{
    setObjectName(QStringLiteral("TeacherForm"));
    setWindowTitle(QCoreApplication::translate("TeacherForm", "Преподаватель"));
    resize(1200, 760);
    TabPages->setObjectName(QStringLiteral("TabPages"));
    TabPages->addTab(CheckTestPage, QCoreApplication::translate("TeacherForm", "&Проверка теста"));
    TabPages->addTab(ResultsPage, QCoreApplication::translate("TeacherForm", "&Результаты"));
    // The room's own window, made a page of this one: one view of the room, wherever it is shown.
    TabPages->addTab(RoomPage, QCoreApplication::translate("TeacherForm", "&Класс"));
    TabPages->addTab(SettingsPage, QCoreApplication::translate("TeacherForm", "&Настройки"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabPages);
    // A teacher comes to the desk to check a test, first of all.
    CheckTestPage->BitBtnOpen->setFocus(Qt::OtherFocusReason);
}

TTeacherForm::~TTeacherForm() = default;
