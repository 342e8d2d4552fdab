#include "toolkit/WebBrowser.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextDocument>
#include <QtDebug>

TWebBrowser::TWebBrowser(QWidget* parent, const QString& name) : QTextBrowser(parent)
{
    setObjectName(name);
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QString DecodeHtml(const QByteArray& bytes)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

void TWebBrowser::Navigate(const QString& path)
{
    path_ = path;
    const QFileInfo page(path);
    pageUrl_ = QUrl::fromLocalFile(page.absoluteFilePath());

    // A new document each time: the old one keeps the page and its pictures cached by address.
    auto* document = new QTextDocument(this);
    document->setBaseUrl(pageUrl_);
    QFile file(page.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly))
        document->setHtml(DecodeHtml(file.readAll()));
    else
        qWarning().noquote() << "The HTML view cannot show" << path << ":" << file.errorString();
    // The first document belongs to the editor, which drops it itself; later ones are this view's.
    QTextDocument* previous = QTextBrowser::document();
    QTextDocument* ownPrevious = previous && previous->parent() == this ? previous : nullptr;
    setDocument(document);
    delete ownPrevious;
}

QVariant TWebBrowser::loadResource(int type, const QUrl& name)
{
    const QUrl resolved = pageUrl_.resolved(name);
    if (!resolved.isLocalFile())
        return {};
    QFile file(resolved.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (type == QTextDocument::StyleSheetResource)
        return DecodeHtml(bytes);
    return bytes;
}
