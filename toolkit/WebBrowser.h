#pragma once

#include <QString>
#include <QTextBrowser>
#include <QUrl>

// The HTML view. It shows local files only: nothing is fetched from the network, nothing is run, and a
// click on a link goes nowhere. Pictures and style sheets are looked up beside the page.
class TWebBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit TWebBrowser(QWidget* parent, const QString& name = {});

    // Shows the file at `path` as it is now, its pictures too, also when the path is the one shown
    // before. The text is decoded by the page's meta charset (UTF-8 without one). A file that cannot be
    // read leaves the view empty, and the reason is written to the log.
    void Navigate(const QString& path);
    // The page shown last, as given to Navigate.
    QString LocationPath() const { return path_; }

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString path_;
    QUrl pageUrl_;
};

// The text of an HTML page from its bytes: by a byte order mark, else by the charset named in its meta
// element, else as UTF-8.
QString DecodeHtml(const QByteArray& bytes);
