// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ErrorGuard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QtDebug>
#include <QWidget>

#include "toolkit/Application.h"
#include "toolkit/MessageBoxes.h"

namespace {

// Catches what an event handler throws and turns it into a log line and an error box. RunGuarded
// passes a std::exception through ShowException and FailureWords to this function, and gives
// anything else fixed words.
void report(const QString& message)
{
    // Written down as well, so that a failure met while no window can show it still reaches a maintainer.
    qWarning().noquote() << "Failure in an event handler:" << message;
    // An open modal window comes first as owner, since it blocks the others; with no active window
    // either, the box has no owner.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    const TApplication* application = TApplication::Instance();
    const QString title = application ? application->Title() : QApplication::applicationDisplayName();
    ShowMessageBox(owner, title, message, QMessageBox::Critical, QMessageBox::Ok);
}

} // namespace

QString FailureWords(const std::exception& failure)
{
    const TApplication* application = TApplication::Instance();
    return application ? application->FailureText(failure) : QString::fromUtf8(failure.what());
}

void ShowException(const std::exception& failure)
{
    report(FailureWords(failure));
}

bool RunGuarded(const std::function<void()>& handler)
{
    // An empty handler counts as having run to its end, so controls can pass an unset OnClick.
    if (!handler)
        return true;
    try {
        handler();
        return true;
    } catch (const std::exception& failure) {
        ShowException(failure);
    } catch (...) {
        // Something that is not a std::exception has no what() to show.
        report(QCoreApplication::translate("ErrorGuard", "Неизвестная ошибка"));
    }
    return false;
}
