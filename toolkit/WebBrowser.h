// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTextBrowser>
#include <QTextFormat>
#include <QUrl>

#include "system/OwnedThread.h"

// The HTML view. It shows local files only: nothing is fetched from the network, nothing is run, and a
// click on a link goes nowhere. Pictures and style sheets are looked up beside the page.
class TWebBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit TWebBrowser(QWidget* parent, const QString& name = {});
    ~TWebBrowser() override;

    // Shows the file at `path` as it is now, its pictures too, also when the path is the one shown
    // before. The text is decoded by the page's meta charset (UTF-8 without one). A file that cannot be
    // read leaves the view empty, and the reason is written to the log.
    void Navigate(const QString& path);
    // Reads the page at `path` ahead, with its pictures, into a document of its own, on a thread of the
    // view's own so that the window goes on meanwhile: a later Navigate to a file of the same bytes in the
    // same folder, its pictures unchanged too, only makes it current. The last page read ahead is the
    // one kept.
    // Preloaded(path) tells, on the window thread, that the reading is done.
    void Preload(const QString& path);
    // The page's text as a screen reader reads it: each picture as its text alternative from the page (the
    // office writes a picture's title there), or "рисунок" when it has none; paragraphs end in line feeds.
    struct TReadableText
    {
        QString text;
        // The document position that each character of the text stands for.
        std::vector<int> positions;
    };
    TReadableText Readable() const;
    QString ReadableText() const { return Readable().text; }
    // The page shown last, as given to Navigate.
    QString LocationPath() const { return path_; }

signals:
    // The page that Preload was given is read (or could not be), and Navigate to it only swaps documents.
    void Preloaded(const QString& path);

public:
    QVariant loadResource(int type, const QUrl& name) override;

    // A page's document, made from `bytes`, with the files its pictures and style sheets came from.
    struct TLoadedPage
    {
        std::unique_ptr<QTextDocument> document;
        QByteArray bytes;
        QUrl folderUrl;
        struct Resource
        {
            QString path;
            qint64 size = -1;
            QDateTime modified;
        };
        std::vector<Resource> resources;
        // The pictures decoded off the window thread, to be made screen pixmaps once it is shown.
        std::vector<QUrl> decodedPictures;
    };

private:
    bool resourcesUnchanged(const TLoadedPage& page) const;
    // The page being read ahead, once read: waited for if its reading is still going on.
    void settlePreload();

    QString path_;
    QUrl pageUrl_;
    std::optional<std::future<std::optional<TLoadedPage>>> preloading_;
    std::optional<TLoadedPage> preloaded_;
    // The readings ahead replaced before they were shown: their documents are dropped once done.
    std::vector<std::future<std::optional<TLoadedPage>>> dropped_;
    // Reads one page ahead at a time.
    TOwnedThread reader_{QStringLiteral("page reader")};
};

// What a picture of a page reads as.
QString PictureAlternative(const QTextImageFormat& picture);

// The text of an HTML page from its bytes: by a byte order mark, else by the charset named in its meta
// element, else as UTF-8.
QString DecodeHtml(const QByteArray& bytes);
