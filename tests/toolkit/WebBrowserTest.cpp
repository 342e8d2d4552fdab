// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <QTextDocument>
#include <QThread>

#include <functional>

#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/Form.h"
#include "toolkit/WebBrowser.h"

namespace {

// Exercises the HTML view on real files: the fixture tests write pages and pictures into a
// temporary directory, call Navigate, often after Preload, and then check the view's plain text,
// the pixels grabbed from it or the path it reports. The page path is shared and rewritten between
// navigations, so content kept from an earlier reading shows up as a wrong text or colour. Each
// change must be on disk before the call that reads it. The last test needs no files: it sets HTML
// directly and compares the readable text with what the accessibility interface gives.
class WebBrowser : public testing::Test
{
protected:
    void SetUp() override
    {
        directory = testsupport::temporaryDirectory() + "/pages";
        QDir().mkpath(directory);
        page = directory + "/test.htm";
        browser->setGeometry(0, 0, 300, 200);
        form.show();
    }

    // Truncation matters because tests rewrite one path with pages of different lengths, and the
    // tail of a longer page must not survive. The file is closed when the helper returns, so the
    // bytes are there for the next Navigate. A failed open ends this helper, not the test that
    // called it.
    void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The format has no alpha and PNG is lossless, so the exact colour given here can be searched
    // for later.
    void writePicture(const QString& path, const QColor& colour)
    {
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(path, "PNG"));
    }

    // One pixel of exactly this colour is enough, so a test must look for a colour that the text
    // and background do not have.
    bool shows(const QColor& colour)
    {
        const QImage shot = browser->grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == colour)
                    return true;
        return false;
    }

    TForm form;
    // The form is the parent and deletes the view, so the fixture has no teardown; the form must
    // stay declared first, since this initializer takes its address.
    TWebBrowser* browser = new TWebBrowser(&form, "WebBrowser1");
    QString directory;
    QString page;
};

TEST_F(WebBrowser, ShowsTheFileAsItIsNowAtTheSamePath)
{
    writePicture(directory + "/test_htm_1.png", QColor(255, 0, 0));
    write(page, "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
                "<body><p>Первый вопрос</p><img src=\"test_htm_1.png\"></body></html>");
    browser->Navigate(page);
    EXPECT_TRUE(browser->toPlainText().contains("Первый вопрос"));
    EXPECT_TRUE(shows(QColor(255, 0, 0)));

    // The picture keeps its name and changes only its colour, so a picture remembered by name
    // would still be red.
    writePicture(directory + "/test_htm_1.png", QColor(0, 0, 255));
    write(page, "<html><body><p>Второй вопрос</p><img src=\"test_htm_1.png\"></body></html>");
    browser->Navigate(page);
    EXPECT_FALSE(browser->toPlainText().contains("Первый"));
    EXPECT_TRUE(browser->toPlainText().contains("Второй вопрос"));
    EXPECT_TRUE(shows(QColor(0, 0, 255)));
    EXPECT_FALSE(shows(QColor(255, 0, 0)));
    EXPECT_EQ(browser->LocationPath(), page);
}

// A page read ahead is what Navigate shows of a file of the same bytes, moved into place as the program
// moves a page built ahead; a file or a picture changed since is shown as it is now.
TEST_F(WebBrowser, APageReadAheadIsShownOnlyWhileItsFileAndPicturesAreAsRead)
{
    const QString ahead = directory + "/next.htm";
    const QByteArray html = "<html><body><p>Следующий вопрос</p><img src=\"next_htm_1.png\"></body></html>";
    const struct
    {
        const char* name;
        // Runs once the page has been moved into place, so it may write to the final path.
        std::function<void()> change; // between the reading ahead and the showing
        QString text;
        QColor colour;
    } cases[] = {
        {"unchanged", [] {}, "Следующий вопрос", QColor(0, 160, 0)},
        {"another text",
         [this] { write(page, "<html><body><p>Другой</p><img src=\"next_htm_1.png\"></body></html>"); },
         "Другой", QColor(0, 160, 0)},
        {"another picture",
         [this] {
             // Puts time between the two writes of the picture, so that their file times can
             // differ although name and dimensions are the same.
             QThread::msleep(10);
             writePicture(directory + "/next_htm_1.png", QColor(160, 0, 160));
         },
         "Следующий вопрос", QColor(160, 0, 160)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a known page, whose text later proves that Preload did not change
        // what is shown.
        write(page, "<html><body><p>Текущий</p></body></html>");
        browser->Navigate(page);
        // Written again for each case, as a case may leave another colour under this name.
        writePicture(directory + "/next_htm_1.png", QColor(0, 160, 0));
        write(ahead, html);
        browser->Preload(ahead);
        EXPECT_TRUE(browser->toPlainText().contains("Текущий")) << "reading ahead leaves the page shown";
        // QFile::rename does not overwrite an existing file, so the old page has to go first.
        QFile::remove(page);
        ASSERT_TRUE(QFile::rename(ahead, page));
        c.change();
        browser->Navigate(page);
        EXPECT_TRUE(browser->toPlainText().contains(c.text)) << browser->toPlainText().toStdString();
        EXPECT_TRUE(shows(c.colour));
        EXPECT_EQ(browser->LocationPath(), page);
    }
}

// Pages are read ahead on the view's own thread: a page read ahead and replaced before it was shown, or one
// still being read when the view goes, is dropped with nothing left behind.
TEST_F(WebBrowser, PagesReadAheadAndReplacedOrLeftWithTheViewAreDropped)
{
    for (int number = 1; number <= 3; ++number) {
        // The blue value is 40 times the number, giving 40, 80 and 120, so the colour tells which
        // page's picture is shown.
        writePicture(QString("%1/ahead%2_htm_1.png").arg(directory).arg(number), QColor(0, 0, 40 * number));
        write(QString("%1/ahead%2.htm").arg(directory).arg(number),
              QString("<html><body><p>Страница %1</p><img src=\"ahead%1_htm_1.png\"></body></html>")
                  .arg(number)
                  .toUtf8());
    }
    // No events are processed between these calls, so the first two pages are replaced before they
    // are shown.
    browser->Preload(directory + "/ahead1.htm");
    browser->Preload(directory + "/ahead2.htm");
    browser->Preload(directory + "/ahead3.htm");
    browser->Navigate(directory + "/ahead3.htm");
    EXPECT_TRUE(browser->toPlainText().contains("Страница 3"));
    EXPECT_TRUE(shows(QColor(0, 0, 120)));
    browser->Navigate(directory + "/ahead1.htm");
    EXPECT_TRUE(browser->toPlainText().contains("Страница 1")) << "a page replaced is read anew";

    // Deleted straight after the request, with no event processed between, to cover a view that
    // goes while it still has a page ahead.
    auto* leaving = new TWebBrowser(&form, "Leaving");
    leaving->Preload(directory + "/ahead2.htm");
    delete leaving;
    // Counted on the surviving view, which has had three pages read ahead and two shown; a
    // document not dropped would raise the count.
    EXPECT_EQ(browser->findChildren<QTextDocument*>(Qt::FindDirectChildrenOnly).size(), 1)
        << "only the page shown is kept";
}

// The office draws its formulas at three times the size the page gives them; a browser scales such a
// picture smoothly, and so does the view, whether it reads the page ahead or not: dropping pixels would
// take a thin stroke, as an exponent has, away or leave it whole by chance.
TEST_F(WebBrowser, APictureLargerThanThePageShowsItIsScaledSmoothlyToThatSize)
{
    // Every third column is black, so at a third of the size each pixel covers one black and two
    // white columns: (0 + 255 + 255) / 3 = 170, within the grey range counted below. Picking
    // single pixels would give pure black or white instead.
    QImage strokes(90, 30, QImage::Format_RGB32);
    strokes.fill(Qt::white);
    for (int x = 0; x < strokes.width(); x += 3)
        for (int y = 0; y < strokes.height(); ++y)
            strokes.setPixelColor(x, y, Qt::black);
    ASSERT_TRUE(strokes.save(directory + "/test_htm_2.png", "PNG"));
    // The page has no text, whose dark pixels would be counted as black.
    write(page, "<html><body><p><img src=\"test_htm_2.png\" align=\"absmiddle\" width=\"30\" height=\"10\">"
                "</p></body></html>");
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "read ahead" : "read when shown");
        if (ahead)
            browser->Preload(page);
        browser->Navigate(page);
        // The viewport is grabbed without the frame around it, which could add grey or black
        // pixels of its own.
        const QImage shot = browser->viewport()->grab().toImage();
        int grey = 0;
        int black = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const int value = qGray(shot.pixel(x, y));
                grey += value > 100 && value < 230;
                black += value < 40;
            }
        // The picture is shown as 30 by 10, or 300 pixels; the limit of 250 leaves room for edges
        // that blend differently.
        EXPECT_GT(grey, 250) << "the strokes blend, as a third of each three pixels";
        EXPECT_EQ(black, 0);
    }
}

TEST_F(WebBrowser, DecodesByTheMetaCharset)
{
    QStringEncoder windows1251("windows-1251");
    // Whether Qt knows this encoding depends on how it was built; without it the bytes below would
    // mean nothing.
    ASSERT_TRUE(windows1251.isValid());
    const QString report =
        "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\">"
        "</head><body><p>Отчет о тестировании слушателя</p></body></html>";
    // These bytes hold one byte for each Cyrillic letter, so reading them as UTF-8 would not give
    // the expected text.
    write(page, windows1251.encode(report));
    browser->Navigate(page);
    EXPECT_TRUE(browser->toPlainText().contains("Отчет о тестировании слушателя"));

    // The literal is UTF-8 and the page names no charset, so this covers the reading used when
    // nothing is declared.
    write(page, "<html><body><p>Без кодировки: ответ</p></body></html>");
    browser->Navigate(page);
    EXPECT_TRUE(browser->toPlainText().contains("Без кодировки: ответ"));
}

TEST_F(WebBrowser, NothingComesFromTheNetwork)
{
    // Asks the loader directly, where an invalid QVariant means that no resource was supplied.
    EXPECT_FALSE(
        browser->loadResource(QTextDocument::ImageResource, QUrl("http://127.0.0.1:1/x.png")).isValid());
    write(page, "<html><body><p>Страница</p><img src=\"https://example.org/x.png\"></body></html>");
    browser->Navigate(page);
    EXPECT_TRUE(browser->toPlainText().contains("Страница"));
    EXPECT_FALSE(browser->openLinks());
    EXPECT_FALSE(browser->openExternalLinks());
}

TEST_F(WebBrowser, AMissingFileLeavesTheViewEmpty)
{
    write(page, "<html><body><p>Старая страница</p></body></html>");
    // A page is shown first, so the empty text proves that the old one was cleared.
    browser->Navigate(page);
    browser->Navigate(directory + "/missing.htm");
    EXPECT_TRUE(browser->toPlainText().isEmpty());
}

// A picture reads as its text alternative from the page, its description before its title, and as
// "рисунок" without one.
TEST(WebBrowserText, APictureReadsAsItsTextAlternative)
{
    TForm form;
    // Declared after the form, so it is destroyed first and leaves its parent's children before
    // the form deletes them.
    TWebBrowser view(&form, "WebBrowser1");
    // Covers both attributes, the title alone and neither; the double blank in the first
    // description is expected back as one.
    view.setHtml(
        "<p>Что изображено <img src=\"a.png\" alt=\"Схема  цепи\" title=\"Рисунок 1\"> на рисунке?</p>"
        "<p>1) <img src=\"b.png\" title=\"Резистор\"></p><p>2) <img src=\"c.png\"><img src=\"c.png\"></p>");
    EXPECT_EQ(view.ReadableText(), "Что изображено Схема цепи на рисунке?\n1) Резистор\n2) рисунок рисунок");
    EXPECT_FALSE(view.ReadableText().contains(QChar::ObjectReplacementCharacter));

    // A screen reader gets that text, its offsets mapped to the view's caret and back.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(spoken, nullptr);
    QAccessibleTextInterface* text = spoken->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), view.ReadableText());
    // The two counts differ after a picture: it takes one position in the document but ten
    // characters as "Схема цепи", so this text starts at offset 26 and at position 17.
    const int after = static_cast<int>(view.ReadableText().indexOf("на рисунке"));
    text->setCursorPosition(after);
    EXPECT_EQ(view.textCursor().position(), static_cast<int>(view.toPlainText().indexOf("на рисунке")));
    EXPECT_EQ(text->cursorPosition(), after);
    text->setSelection(0, 0, after);
    EXPECT_EQ(view.textCursor().selectedText(), view.toPlainText().left(view.textCursor().position()));
    EXPECT_TRUE(spoken->state().readOnly);
}

} // namespace
