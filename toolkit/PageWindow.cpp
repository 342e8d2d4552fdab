// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/PageWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Builds a page view above a right-aligned close button and keeps both for every page: ShowPage
// loads a path, takes the caption from what was loaded and brings the window forward.
TPageWindow::TPageWindow(QWidget* parent)
    : TForm(parent), WebBrowser(new TWebBrowser(this, QStringLiteral("WebBrowser"))),
      BitBtnClose(new TBitBtn(this, QStringLiteral("BitBtnClose")))
{
    setObjectName(QStringLiteral("PageWindow"));
    resize(900, 700);
    SetPosition(TPosition::ScreenCenter);
    BitBtnClose->SetKind(TBitBtnKind::Cancel);
    BitBtnClose->setText(QCoreApplication::translate("PageWindow", "Закрыть"));
    BitBtnClose->OnClick = [this] { close(); };

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WebBrowser);
    layout->addLayout(buttons);
}

void TPageWindow::ShowPage(const QString& path)
{
    WebBrowser->Navigate(path);
    // Read after Navigate, so that it is the new page's title; a blank one gives way to the file
    // name, "help.html" for "/tmp/help.html".
    const QString title = WebBrowser->documentTitle().trimmed();
    setWindowTitle(title.isEmpty() ? QFileInfo(path).fileName() : title);
    show();
    raise();
    activateWindow();
    WebBrowser->setFocus(Qt::OtherFocusReason);
}
