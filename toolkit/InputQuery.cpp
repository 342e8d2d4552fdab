// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/InputQuery.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "toolkit/Font.h"
#include "toolkit/ModalWindows.h"

// Runs a one-field dialog built on the stack and tells the caller whether the text was accepted.
// Both buttons end exec() through the dialog's accept and reject, and the caller's string is
// written only after acceptance. The widgets are children of the box, so they go with it on
// return.
bool InputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* owner)
{
    QDialog box(owner ? owner : QApplication::activeWindow());
    box.setObjectName("InputQuery");
    box.setWindowTitle(caption);
    // As drawn, wider with a larger font, never wider than the screen.
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    // With 1000 pixels available the cap is 1000 * 9 / 10 = 900, so a large font cannot push the
    // minimum past the screen.
    box.setMinimumWidth(
        std::min(DesignedLength(box.font(), 320), screen->availableGeometry().width() * 9 / 10));

    auto* label = new QLabel(prompt, &box);
    // Otherwise QLabel would guess the format, and a prompt containing tags could be shown as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(value, &box);
    edit->setObjectName("InputQueryEdit");
    edit->selectAll();
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("InputQuery", "Отмена"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    edit->setFocus();

    const TActiveWindowKeeper activeWindow(box.parentWidget());
    if (box.exec() != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}
