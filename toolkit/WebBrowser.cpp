#include "toolkit/WebBrowser.h"

#include <algorithm>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextDocument>
#include <QtDebug>

#include "toolkit/OfficeHtml.h"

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

TWebBrowser::TLoadedPage TWebBrowser::loadPage(const QString& path, const QByteArray& bytes)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    TLoadedPage page;
    page.document = new QTextDocument(this);
    page.document->setBaseUrl(url);
    page.bytes = bytes;
    page.folderUrl = url.resolved(QUrl(QStringLiteral(".")));
    const QUrl shownUrl = std::exchange(pageUrl_, url);
    loading_ = &page;
    page.document->setHtml(NormalizeOfficeHtml(DecodeHtml(bytes)));
    // Laid out at the view's width now, which loads every picture.
    page.document->setTextWidth(viewport()->width());
    page.document->size();
    loading_ = nullptr;
    pageUrl_ = shownUrl;
    return page;
}

bool TWebBrowser::resourcesUnchanged(const TLoadedPage& page) const
{
    return std::all_of(page.resources.begin(), page.resources.end(),
                       [](const TLoadedPage::Resource& resource) {
                           const QFileInfo now(resource.path);
                           return now.exists() == (resource.size >= 0) &&
                                  (!now.exists() ||
                                   (now.size() == resource.size && now.lastModified() == resource.modified));
                       });
}

void TWebBrowser::Preload(const QString& path)
{
    if (preloaded_)
        delete preloaded_->document;
    preloaded_.reset();
    QFile file(QFileInfo(path).absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    preloaded_ = loadPage(path, file.readAll());
}

void TWebBrowser::Navigate(const QString& path)
{
    path_ = path;
    const QFileInfo page(path);
    pageUrl_ = QUrl::fromLocalFile(page.absoluteFilePath());

    // A new document each time: the old one keeps the page and its pictures cached by address.
    QTextDocument* document = nullptr;
    QFile file(page.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (preloaded_ && preloaded_->bytes == bytes &&
            preloaded_->folderUrl == pageUrl_.resolved(QUrl(QStringLiteral("."))) &&
            resourcesUnchanged(*preloaded_)) {
            document = preloaded_->document;
            document->setBaseUrl(pageUrl_);
            preloaded_.reset();
        } else {
            document = loadPage(path, bytes).document;
        }
    } else {
        qWarning().noquote() << "The HTML view cannot show" << path << ":" << file.errorString();
        document = new QTextDocument(this);
    }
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
    if (loading_)
        loading_->resources.push_back({file.fileName(), -1, {}});
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (loading_) {
        const QFileInfo info(file);
        loading_->resources.back().size = info.size();
        loading_->resources.back().modified = info.lastModified();
    }
    if (type == QTextDocument::StyleSheetResource)
        return DecodeHtml(bytes);
    return bytes;
}
