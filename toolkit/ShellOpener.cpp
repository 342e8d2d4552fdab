// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ShellOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtDebug>

QUrl ShellTargetUrl(const QString& target)
{
    // Two letters at least, so that nothing resembling a drive letter counts as a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(target).hasMatch())
        return QUrl(target, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

void TDesktopShellOpener::Open(const QString& target)
{
    const QUrl url = ShellTargetUrl(target);
    // The result is not the program's business, but a maintainer may want to know.
    if (!QDesktopServices::openUrl(url))
        qWarning().noquote() << "The desktop could not open" << url.toString();
}
