// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A modal message box owned by `owner`, its buttons labelled as a Russian desktop labels them ("OK",
// "Да", "Нет", "Отмена"); Esc and the close box answer No (or the only button). Returns the button chosen.
QMessageBox::StandardButton ShowMessageBox(QWidget* owner, const QString& title, const QString& text,
                                           QMessageBox::Icon icon, QMessageBox::StandardButtons buttons);

// An error shown to the user: titled "Ошибка", the error icon, OK.
void ShowError(QWidget* owner, const QString& text);

// A message to the user: titled "Информация", the information icon, OK.
void ShowInformation(QWidget* owner, const QString& text);

// A question to the user: titled "Подтверждение", the question icon, Yes and No. Only Yes goes on: true
// exactly when Yes was chosen.
bool AskConfirmation(QWidget* owner, const QString& text);
