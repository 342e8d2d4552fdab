// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ReportViewDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "toolkit/ShellOpener.h"
#include "toolkit/WebBrowser.h"

// Shows a report file in an embedded page view, from which it can be printed or handed to the
// desktop. One dialog can serve many reports: closing it only hides it, and each ShowReport loads
// its path into the same view. Printing and the browser button take what the view holds when they
// are pressed, so the dialog keeps no path of its own.
TReportViewDialog::TReportViewDialog(QWidget* parent, std::function<TShellOpener&()> shell)
    : QDialog(parent), shell_(std::move(shell))
{
    setObjectName(QStringLiteral("ReportDialog"));
    resize(800, 600);
    auto* layout = new QVBoxLayout(this);
    view_ = new TWebBrowser(this, QStringLiteral("ReportView"));
    layout->addWidget(view_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* print = buttons->addButton(QString::fromUtf8("&Печать…"), QDialogButtonBox::ActionRole);
    print->setObjectName(QStringLiteral("PrintReport"));
    auto* browser =
        buttons->addButton(QString::fromUtf8("Открыть в &браузере"), QDialogButtonBox::ActionRole);
    browser->setObjectName(QStringLiteral("OpenInBrowser"));
    layout->addWidget(buttons);
    // The Close button has the reject role, so this connection is what makes it work.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    connect(print, &QPushButton::clicked, this, &TReportViewDialog::printClicked);
    connect(browser, &QPushButton::clicked, this, [this] { shell_().Open(view_->LocationPath()); });
}

void TReportViewDialog::ShowReport(const QString& path, const QString& learnerName)
{
    setWindowTitle(QString::fromUtf8("Отчет: %1").arg(learnerName));
    if (!QFileInfo::exists(path))
        QMessageBox::warning(
            this, QString::fromUtf8("Отчет"),
            QString::fromUtf8("Файла отчета «%1» нет в папке.").arg(QDir::toNativeSeparators(path)));
    // Reached for a missing file too, once the warning has been closed.
    view_->Navigate(path);
    show();
    // show changes nothing for a dialog that is already open, perhaps behind another window; raise
    // brings it to the front.
    raise();
}

void TReportViewDialog::Print(QPrinter& printer) const
{
    view_->document()->print(&printer);
}

void TReportViewDialog::printClicked()
{
    // The print dialog puts the user's choices into this printer, so the same object has to go on
    // to Print. A cancelled dialog prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QString::fromUtf8("Печать отчета"));
    if (dialog.exec() == QDialog::Accepted)
        Print(printer);
}
