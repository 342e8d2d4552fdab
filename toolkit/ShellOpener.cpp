// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ShellOpener.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtDebug>

#include "toolkit/ErrorGuard.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/PageWindow.h"

QUrl ShellTargetUrl(const QString& target)
{
    // Two letters at least, so that nothing resembling a drive letter counts as a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(target).hasMatch())
        return QUrl(target, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

bool ShownInOwnPageView(const QString& target)
{
    const QUrl url = ShellTargetUrl(target);
    if (!url.isLocalFile())
        return false;
    const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
    return suffix == QStringLiteral("htm") || suffix == QStringLiteral("html");
}

TDesktopShellOpener::TDesktopShellOpener(const QString& opener) : opener_(opener) {}

TDesktopShellOpener::~TDesktopShellOpener()
{
    // An opener still running (the browser it started has not returned) is ended with the program, and
    // its end is nobody's failure.
    for (QProcess* process : findChildren<QProcess*>())
        process->disconnect(this);
}

void TDesktopShellOpener::Open(const QString& target)
{
    const QUrl url = ShellTargetUrl(target);
    // A local file by its path: xdg-open reads a file address's escapes itself only on some desktops.
    const QString argument = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    auto* process = new QProcess(this);
    process->setProgram(opener_);
    process->setArguments({argument});
    // Nothing may ask the user on a terminal the program does not have.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::finished, this,
            [this, process, target](int exitCode, QProcess::ExitStatus exitStatus) {
                process->deleteLater();
                if (exitStatus == QProcess::NormalExit && exitCode == 0)
                    return;
                qWarning().noquote() << "The desktop could not open" << target << "(" << opener_
                                     << "ended with" << exitCode
                                     << "):" << QString::fromLocal8Bit(process->readAll()).trimmed();
                RunGuarded([&] { ShowItself(target); });
            });
    connect(process, &QProcess::errorOccurred, this, [this, process, target](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        qWarning().noquote() << "The desktop's opener" << opener_ << "did not start for" << target << ":"
                             << process->errorString();
        RunGuarded([&] { ShowItself(target); });
    });
    process->start();
}

void TDesktopShellOpener::ShowItself(const QString& target)
{
    if (ShownInOwnPageView(target) && QFileInfo::exists(ShellTargetUrl(target).toLocalFile())) {
        if (!pageWindow_)
            pageWindow_ = std::make_unique<TPageWindow>();
        pageWindow_->ShowPage(ShellTargetUrl(target).toLocalFile());
    } else {
        const QUrl url = ShellTargetUrl(target);
        const QString shown = url.scheme() == QStringLiteral("mailto") ? url.path() : url.toDisplayString();
        ShowError(nullptr, QCoreApplication::translate(
                               "ShellOpener", "На этом компьютере нет программы, которая открывает «%1». "
                                              "Откройте его сами на компьютере, где она есть.")
                               .arg(shown));
    }
    emit ShownItself(target);
}
