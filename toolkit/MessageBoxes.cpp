// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/MessageBoxes.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

#include "toolkit/ModalWindows.h"

namespace {

// Builds a message box, runs it modally and turns the clicked button into the function's result.
// The error, information and confirmation helpers all pass through that one function with a fixed
// title, icon and button set. Captions, default and escape buttons and the minimum width are set
// before the box runs, and the owner's window is reactivated afterwards.
QString plainLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

// A window manager cuts a title that is wider than its window ("Подт… ение"): the box is made at least as
// wide as its title, with room for the title bar's icon and buttons. QMessageBox sizes itself when shown,
// so the width goes in as a spacer of its layout.
void keepTitleWhole(QMessageBox& box, const QString& title)
{
    constexpr int TitleBarRoom = 140;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    // Measured in bold so that the estimate errs on the wide side: a title 200 pixels wide asks
    // for 340.
    const int width = QFontMetrics(titleFont).horizontalAdvance(title) + TitleBarRoom;
    // The spacer takes a new row below the last and spans every column, so its width bears on the
    // whole grid; the layout then owns it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QMessageBox::StandardButton ShowMessageBox(QWidget* owner, const QString& title, const QString& text,
                                           QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, plainLines(text), buttons, owner);
    // Without this Qt guesses the format, and text that looks like markup would be rendered
    // instead of shown as written.
    box.setTextFormat(Qt::PlainText);
    const struct
    {
        QMessageBox::StandardButton button;
        const char* caption;
    } captions[] = {{QMessageBox::Ok, "OK"},
                    {QMessageBox::Yes, QT_TRANSLATE_NOOP("MessageBoxes", "Да")},
                    {QMessageBox::No, QT_TRANSLATE_NOOP("MessageBoxes", "Нет")},
                    {QMessageBox::Cancel, QT_TRANSLATE_NOOP("MessageBoxes", "Отмена")}};
    // A button that was not asked for comes back null and is skipped.
    for (const auto& caption : captions)
        if (QAbstractButton* button = box.button(caption.button))
            button->setText(QCoreApplication::translate("MessageBoxes", caption.caption));
    for (QMessageBox::StandardButton first : {QMessageBox::Yes, QMessageBox::Ok})
        if (box.button(first)) {
            box.setDefaultButton(first);
            break;
        }
    // The first one present wins: Yes with No escapes to No, a lone OK to OK.
    for (QMessageBox::StandardButton escape : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
        if (box.button(escape)) {
            box.setEscapeButton(escape);
            break;
        }
    keepTitleWhole(box, title);
    // Declared after the box, so it is destroyed first, once exec() has returned.
    const TActiveWindowKeeper activeWindow(owner);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
}

void ShowError(QWidget* owner, const QString& text)
{
    ShowMessageBox(owner, QCoreApplication::translate("MessageBoxes", "Ошибка"), text, QMessageBox::Critical,
                   QMessageBox::Ok);
}

void ShowInformation(QWidget* owner, const QString& text)
{
    ShowMessageBox(owner, QCoreApplication::translate("MessageBoxes", "Информация"), text,
                   QMessageBox::Information, QMessageBox::Ok);
}

bool AskConfirmation(QWidget* owner, const QString& text)
{
    // Any other result, NoButton included, counts as a refusal.
    return ShowMessageBox(owner, QCoreApplication::translate("MessageBoxes", "Подтверждение"), text,
                          QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
