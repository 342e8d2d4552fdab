#include "toolkit/MessageBoxes.h"

#include <QAbstractButton>

namespace {

QString plainLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

} // namespace

QMessageBox::StandardButton ShowMessageBox(QWidget* owner, const QString& title, const QString& text,
                                           QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, plainLines(text), buttons, owner);
    box.setTextFormat(Qt::PlainText);
    const struct
    {
        QMessageBox::StandardButton button;
        const char* caption;
    } captions[] = {{QMessageBox::Ok, "OK"},
                    {QMessageBox::Yes, "Да"},
                    {QMessageBox::No, "Нет"},
                    {QMessageBox::Cancel, "Отмена"}};
    for (const auto& caption : captions)
        if (QAbstractButton* button = box.button(caption.button))
            button->setText(QString::fromUtf8(caption.caption));
    for (QMessageBox::StandardButton first : {QMessageBox::Yes, QMessageBox::Ok})
        if (box.button(first)) {
            box.setDefaultButton(first);
            break;
        }
    for (QMessageBox::StandardButton escape : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
        if (box.button(escape)) {
            box.setEscapeButton(escape);
            break;
        }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
}

void ShowError(QWidget* owner, const QString& text)
{
    ShowMessageBox(owner, QString::fromUtf8("Ошибка"), text, QMessageBox::Critical, QMessageBox::Ok);
}

bool AskConfirmation(QWidget* owner, const QString& text)
{
    return ShowMessageBox(owner, QString::fromUtf8("Подтверждение"), text, QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
