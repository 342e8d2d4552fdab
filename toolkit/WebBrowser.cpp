// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/WebBrowser.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QStringDecoder>
#include <QtDebug>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QThread>

#include "toolkit/OfficeHtml.h"

QString DecodeHtml(const QByteArray& bytes)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

namespace {

// A picture or style sheet of a page, read from the local file at `url` only; `read`, when given, is told
// which file it was and how it stood.
QVariant ReadLocalResource(int type, const QUrl& url, TWebBrowser::TLoadedPage::Resource* read)
{
    if (!url.isLocalFile())
        return {};
    QFile file(url.toLocalFile());
    if (read)
        read->path = file.fileName();
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (read) {
        const QFileInfo info(file);
        read->size = info.size();
        read->modified = info.lastModified();
    }
    if (type == QTextDocument::StyleSheetResource)
        return DecodeHtml(bytes);
    return bytes;
}

// A page's document that reads its own pictures and style sheets, so that it can be made and laid out on
// any thread. The pictures are decoded as it reads them, in the form the screen draws without converting.
class TPageDocument : public QTextDocument
{
public:
    explicit TPageDocument(TWebBrowser::TLoadedPage& page) : page_(&page) {}

    // The page is made: later reads are not its own.
    void EndReading() { page_ = nullptr; }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        TWebBrowser::TLoadedPage::Resource read;
        QVariant resource = ReadLocalResource(type, baseUrl().resolved(name), page_ ? &read : nullptr);
        if (page_)
            page_->resources.push_back(read);
        if (type == QTextDocument::ImageResource && resource.userType() == QMetaType::QByteArray) {
            QImage picture;
            if (picture.loadFromData(resource.toByteArray())) {
                picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32);
                resource = picture;
                if (page_)
                    page_->decodedPictures.push_back(name);
            }
        }
        // Kept, as the document's own reading keeps what it read.
        if (resource.isValid())
            addResource(type, name, resource);
        return resource;
    }

private:
    TWebBrowser::TLoadedPage* page_;
};

// Reads every picture of the page, which the view would read only when it first draws it, on the window
// thread, since the office gives every picture its size. Each picture larger than the page shows it, as
// the office's sharp formulas are, becomes a picture of the size it is shown at on a screen of
// `pixelRatio`, smoothly scaled as a browser draws it: the view would draw it into that size by dropping
// rows and columns of pixels, which takes the thin strokes of a formula's exponent apart. A picture shown
// at several sizes is kept for the largest. Any thread.
void ReadPicturesAtTheirShownSize(QTextDocument& document, qreal pixelRatio)
{
    QHash<QUrl, QSize> shown;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextImageFormat picture = fragment.fragment().charFormat().toImageFormat();
            if (!picture.isValid())
                continue;
            QSize& size = shown[document.baseUrl().resolved(QUrl(picture.name()))];
            if (picture.hasProperty(QTextFormat::ImageWidth) && picture.hasProperty(QTextFormat::ImageHeight))
                size = size.expandedTo(QSize(static_cast<int>(std::ceil(picture.width() * pixelRatio)),
                                             static_cast<int>(std::ceil(picture.height() * pixelRatio))));
        }
    }
    for (auto size = shown.constBegin(); size != shown.constEnd(); ++size) {
        const QVariant resource = document.resource(QTextDocument::ImageResource, size.key());
        if (size->isEmpty() || resource.userType() != QMetaType::QImage)
            continue;
        const QImage picture = resource.value<QImage>();
        if (picture.width() > size->width() || picture.height() > size->height())
            document.addResource(QTextDocument::ImageResource, size.key(),
                                 picture.scaled(*size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

// The page's document made from `bytes` and laid out at `width`, which reads every picture, each made the
// size it is shown at on a screen of `pixelRatio`. Any thread.
TWebBrowser::TLoadedPage LoadPage(const QString& path, const QByteArray& bytes, int width, qreal pixelRatio)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    TWebBrowser::TLoadedPage page;
    auto document = std::make_unique<TPageDocument>(page);
    document->setBaseUrl(url);
    page.bytes = bytes;
    page.folderUrl = url.resolved(QUrl(QStringLiteral(".")));
    document->setHtml(NormalizeOfficeHtml(DecodeHtml(bytes)));
    document->setTextWidth(width);
    document->size();
    ReadPicturesAtTheirShownSize(*document, pixelRatio);
    document->EndReading();
    page.document = std::move(document);
    return page;
}

// On the window thread: the pictures decoded elsewhere become screen pixmaps once, not at each paint.
void MakeScreenPictures(TWebBrowser::TLoadedPage& page)
{
    for (const QUrl& url : page.decodedPictures) {
        const QVariant picture = page.document->resource(QTextDocument::ImageResource, url);
        if (picture.userType() == QMetaType::QImage)
            page.document->addResource(QTextDocument::ImageResource, url,
                                       QPixmap::fromImage(picture.value<QImage>()));
    }
    page.decodedPictures.clear();
}

} // namespace

TWebBrowser::TWebBrowser(QWidget* parent, const QString& name) : QTextBrowser(parent)
{
    setObjectName(name);
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

TWebBrowser::~TWebBrowser()
{
    // A page still being read is waited for here, at the window's end, so that its document goes with
    // the view; a page is small, and its reading with its pictures decoded ends well within the bound.
    reader_.End(std::chrono::seconds(10), [] { return QStringLiteral("a page read ahead"); });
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
    if (preloading_)
        dropped_.push_back(std::move(*preloading_));
    preloading_.reset();
    preloaded_.reset();
    // Readings replaced earlier that have ended meanwhile give their documents back.
    std::erase_if(dropped_, [](const std::future<std::optional<TLoadedPage>>& reading) {
        return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });

    auto reading = std::make_shared<std::promise<std::optional<TLoadedPage>>>();
    preloading_ = reading->get_future();
    const QString file = QFileInfo(path).absoluteFilePath();
    const int width = viewport()->width();
    const qreal pixelRatio = viewport()->devicePixelRatioF();
    QThread* window = thread();
    reader_.Post([this, reading, path, file, width, pixelRatio, window, answer = reader_.Answerer()] {
        try {
            std::optional<TLoadedPage> page;
            QFile source(file);
            if (source.open(QIODevice::ReadOnly)) {
                page = LoadPage(file, source.readAll(), width, pixelRatio);
                page->document->moveToThread(window);
            }
            reading->set_value(std::move(page));
        } catch (...) {
            reading->set_exception(std::current_exception());
        }
        // The answer comes back to the view's thread, and is dropped once the view's reader has ended, as it
        // does before the view goes.
        answer([this, path] { emit Preloaded(path); });
    });
}

void TWebBrowser::settlePreload()
{
    if (!preloading_)
        return;
    std::future<std::optional<TLoadedPage>> reading = std::move(*preloading_);
    preloading_.reset();
    preloaded_ = reading.get();
}

void TWebBrowser::Navigate(const QString& path)
{
    path_ = path;
    const QFileInfo info(path);
    pageUrl_ = QUrl::fromLocalFile(info.absoluteFilePath());

    // A new document each time: the old one keeps the page and its pictures cached by address.
    std::unique_ptr<QTextDocument> document;
    QFile file(info.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        settlePreload();
        TLoadedPage page;
        if (preloaded_ && preloaded_->bytes == bytes &&
            preloaded_->folderUrl == pageUrl_.resolved(QUrl(QStringLiteral("."))) &&
            resourcesUnchanged(*preloaded_)) {
            page = std::move(*preloaded_);
            preloaded_.reset();
            page.document->setBaseUrl(pageUrl_);
        } else {
            page = LoadPage(path, bytes, viewport()->width(), viewport()->devicePixelRatioF());
        }
        MakeScreenPictures(page);
        document = std::move(page.document);
    } else {
        qWarning().noquote() << "The HTML view cannot show" << path << ":" << file.errorString();
        document = std::make_unique<QTextDocument>();
    }
    // The first document belongs to the editor, which drops it itself; later ones are this view's.
    QTextDocument* previous = QTextBrowser::document();
    QTextDocument* ownPrevious = previous && previous->parent() == this ? previous : nullptr;
    document->setParent(this);
    setDocument(document.release());
    delete ownPrevious;
}

QVariant TWebBrowser::loadResource(int type, const QUrl& name)
{
    return ReadLocalResource(type, pageUrl_.resolved(name), nullptr);
}

QString PictureAlternative(const QTextImageFormat& picture)
{
    for (const int property : {int(QTextFormat::ImageAltText), int(QTextFormat::ImageTitle)}) {
        QString text = picture.stringProperty(property).simplified();
        if (!text.isEmpty())
            return text;
    }
    return QCoreApplication::translate("WebBrowser", "рисунок");
}

TWebBrowser::TReadableText TWebBrowser::Readable() const
{
    TReadableText readable;
    QString& text = readable.text;
    const auto add = [&readable](const QString& words, int position) {
        readable.text += words;
        readable.positions.insert(readable.positions.end(), static_cast<size_t>(words.size()), position);
    };
    // A picture's words stand apart from the words and pictures beside it.
    const auto apart = [&](int position) {
        if (!text.isEmpty() && !text.back().isSpace())
            add(QStringLiteral(" "), position);
    };
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            add(QStringLiteral("\n"), block.position() - 1);
        bool afterPicture = false;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (!piece.isValid())
                continue;
            const QTextCharFormat format = piece.charFormat();
            if (!format.isImageFormat()) {
                if (afterPicture && !piece.text().front().isSpace())
                    apart(piece.position());
                const QString words = piece.text();
                for (qsizetype i = 0; i < words.size(); ++i)
                    add(words.mid(i, 1), piece.position() + static_cast<int>(i));
                afterPicture = false;
                continue;
            }
            // A fragment of pictures holds one object character for each of them.
            const QString alternative = PictureAlternative(format.toImageFormat());
            for (int i = 0; i < piece.length(); ++i) {
                apart(piece.position() + i);
                add(alternative, piece.position() + i);
            }
            afterPicture = true;
        }
    }
    return readable;
}
