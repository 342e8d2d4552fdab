// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include "app/ErrorTexts.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "docserver/LinkedPictures.h"
#include "model/Loader.h"
#include "model/RunState.h"
#include "run/PageBuilder.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/PagePiece.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SilentServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

using namespace testsupport;

namespace {

TEST(LinkedPictureName, TheLastPartOfTheAddressDecodedOrTheWholeAddress)
{
    const struct
    {
        const char* address;
        const char* name;
    } cases[] = {
        {"http://example.org/pictures/x.png", "x.png"},
        {"http://example.org/x.png?size=2#top", "x.png"},
        {"file:///tmp/%D1%81%D1%85%D0%B5%D0%BC%D0%B0%201.png", "схема 1.png"},
        {"file:///home/teacher/%D0%A0%D0%B8%D1%81%D1%83%D0%BD%D0%BA%D0%B8/a.gif", "a.gif"},
        {"http://example.org/", "http://example.org/"},
        {"C:\\Рисунки\\схема 2.png", "схема 2.png"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.address);
        EXPECT_EQ(LinkedPictureName(QString::fromUtf8(test.address)), QString::fromUtf8(test.name));
    }
}

TEST(LinkedPictureSources, AreTheSourcesOfTheExportsPicturesOutsideItsFolder)
{
    const QString folder = temporaryDirectory() + "/export";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString folderUrl = QUrl::fromLocalFile(QDir(folder).canonicalPath()).toString(QUrl::FullyEncoded);
    const QByteArray html =
        "<p><img src=\"http://127.0.0.1:8080/x.png?a=1&amp;b=2\" name=\"Image1\" align=\"bottom\"/>"
        "<IMG NAME=\"Рисунок &quot;2&quot;\" SRC=\"../elsewhere/%D1%81.png\" width=\"96\">"
        "<img src=\"document_htm_5e42c80301987295.png\" name=\"Image3\"/>"
        "<img src=\"" +
        (folderUrl + "/sub/document_htm_1.gif").toUtf8() +
        "\" name=\"Image4\"/>"
        "<img src=\"file:///home/teacher/a.png\" name=\"Image5\"/><img src=\"nameless.png\"></p>";
    const std::map<QString, QString> expected{
        {"Image1", "http://127.0.0.1:8080/x.png?a=1&b=2"},
        {QString::fromUtf8("Рисунок \"2\""),
         QUrl::fromLocalFile(QFileInfo(QDir(folder).canonicalPath()).absolutePath() + "/elsewhere/")
                 .toString(QUrl::FullyEncoded) +
             "%D1%81.png"},
        {"Image5", "file:///home/teacher/a.png"}};
    EXPECT_EQ(LinkedPictureSources(html, folder), expected);
}

// The office of the test run under strace, which writes down every connection that it and whatever it
// starts make, and every file they open: the settings' office program is a script that starts it so.
class TracedOffice
{
public:
    explicit TracedOffice(const QString& directory)
        : program_(directory + "/traced-office"), trace_(directory + "/office.trace")
    {
        // Appended to, since a new profile has the office started twice.
        writeBytes(program_,
                   QStringLiteral("#!/bin/sh\nexec '%1' -f -qq -A -o '%2' -e trace=connect,open,openat "
                                  "-- '%3' \"$@\"\n")
                       .arg(strace(), trace_, TLibreOfficeSettings().officeProgram)
                       .toUtf8());
        QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static QString strace() { return QStandardPaths::findExecutable(QStringLiteral("strace")); }
    QString program() const { return program_; }
    // The lines of the trace that match `pattern`.
    QStringList calls(const QRegularExpression& pattern) const
    {
        return readUtf8(trace_).split('\n').filter(pattern);
    }
    // Whether the office ran under the trace at all, so that a trace without a connection says something.
    bool traced() const { return !calls(QRegularExpression("soffice|libreoffice")).isEmpty(); }

private:
    QString program_;
    QString trace_;
};

// A test of one question whose text shows a picture linked to `webPicture` and one linked to
// `outsidePicture`, in the format that the file's suffix names.
void makeLinkingTest(const QString& path, const QString& webPicture, const QString& outsidePicture)
{
    makeDocumentAsNamed(
        path,
        odfParagraph("TestBegin") + odfParagraph("!!") +
            odfParagraph(odfText(QString::fromUtf8("Что на рисунке? ")) + odfLinkedPicture(webPicture)) +
            odfParagraph(odfText(QString::fromUtf8("А здесь? ")) + odfLinkedPicture(outsidePicture)) +
            odfParagraph("**") + odfParagraph(odfText(QString::fromUtf8("Круг"))) + odfParagraph("**") +
            odfParagraph(odfText(QString::fromUtf8("Квадрат"))) + odfParagraph("TestEnd"));
}

// The same test in the office's flat XML, written here (a conversion would take the pictures in), with
// drawing shapes in the place of the pictures, each filled with the picture.
void makeLinkingFills(const QString& path, const QString& webPicture, const QString& outsidePicture)
{
    // The picture in the document's styles, the shape's fill in its own.
    const auto image = [](const char* name, const QString& address) {
        return QString("<draw:fill-image draw:name=\"%1Image\" xlink:href=\"%2\" xlink:type=\"simple\" "
                       "xlink:show=\"embed\" xlink:actuate=\"onLoad\"/>")
            .arg(name, address.toHtmlEscaped());
    };
    const auto fill = [](const char* name) {
        return QString("<style:style style:name=\"%1\" style:family=\"graphic\"><style:graphic-properties "
                       "draw:fill=\"bitmap\" draw:fill-image-name=\"%1Image\" style:wrap=\"none\" "
                       "style:vertical-pos=\"top\" style:vertical-rel=\"baseline\"/></style:style>")
            .arg(name);
    };
    const auto paragraph = [](const QString& text, const char* shape = nullptr) {
        return "<text:p>" + text.toHtmlEscaped() +
               (shape ? QString("<draw:rect draw:style-name=\"%1\" text:anchor-type=\"as-char\" "
                                "svg:width=\"3cm\" svg:height=\"1cm\"/>")
                            .arg(shape)
                      : QString()) +
               "</text:p>";
    };
    writeBytes(path, (QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
                              "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                              "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                              "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                              "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
                              "office:version=\"1.2\" "
                              "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:styles>") +
                      image("WebFill", webPicture) + image("OutsideFill", outsidePicture) +
                      "</office:styles><office:automatic-styles>" + fill("WebFill") + fill("OutsideFill") +
                      "</office:automatic-styles><office:body><office:text>" + paragraph("TestBegin") +
                      paragraph("!!") + paragraph(QString::fromUtf8("Что на рисунке? "), "WebFill") +
                      paragraph(QString::fromUtf8("А здесь? "), "OutsideFill") + paragraph("**") +
                      paragraph(QString::fromUtf8("Круг")) + paragraph("**") +
                      paragraph(QString::fromUtf8("Квадрат")) + paragraph("TestEnd") +
                      "</office:text></office:body></office:document>\n")
                         .toUtf8());
}

QByteArray rtfText(const QString& text)
{
    QByteArray rtf;
    for (const QChar c : text)
        rtf += c.unicode() < 128 ? QByteArray(1, static_cast<char>(c.unicode()))
                                 : "\\u" + QByteArray::number(static_cast<int>(c.unicode())) + "?";
    return rtf;
}

// The same test as Word writes it in Rich Text: each picture an INCLUDEPICTURE field whose file keeps no
// copy of it (\d), the web one with an empty result, the other with a result of its size, and no address
// escaped.
void makeLinkingRichText(const QString& path, const QString& webPicture, const QString& outsidePicture)
{
    const auto paragraph = [](const QByteArray& content) { return "\\pard " + content + "\\par\n"; };
    writeBytes(path, "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n" +
                         paragraph("TestBegin") + paragraph("!!") +
                         paragraph(rtfText(QString::fromUtf8("Что на рисунке? ")) +
                                   "{\\field{\\*\\fldinst INCLUDEPICTURE \"" + webPicture.toUtf8() +
                                   "\" \\\\d}{\\fldrslt }}") +
                         paragraph(rtfText(QString::fromUtf8("А здесь? ")) +
                                   "{\\field\\flddirty{\\*\\fldinst { INCLUDEPICTURE  \"" +
                                   outsidePicture.toUtf8() +
                                   "\" \\\\d \\\\* MERGEFORMATINET }}{\\fldrslt {\\pict\\picwgoal1440"
                                   "\\pichgoal720\\pngblip }}}") +
                         paragraph("**") + paragraph(rtfText(QString::fromUtf8("Круг"))) + paragraph("**") +
                         paragraph(rtfText(QString::fromUtf8("Квадрат"))) + paragraph("TestEnd") + "}\n");
}

struct LinkingDocument
{
    const char* name;
    const char* suffix;
    void (*make)(const QString& path, const QString& webPicture, const QString& outsidePicture);
};

void PrintTo(const LinkingDocument& document, std::ostream* out)
{
    *out << document.name;
}

class LinkedPictures : public testing::TestWithParam<LinkingDocument>
{
};

// A test whose pictures are linked, one to a web server that never answers and one to a file elsewhere on
// the computer: the office, run as the program runs it, loads the test and builds its pages without a
// connection and without opening that file; each page shows a drawing of a missing picture in the frame,
// and the server tells which pictures were linked.
TEST_P(LinkedPictures, AreNeitherFetchedNorReadAndShowAsMissingPictures)
{
    if (TracedOffice::strace().isEmpty())
        GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh installs it)";
    const QString directory = temporaryDirectory() + "/linked-" + GetParam().name;
    ASSERT_TRUE(QDir().mkpath(directory + "/elsewhere"));
    const QString outsidePicture = directory + "/elsewhere/" + QString::fromUtf8("схема.png");
    QImage red(32, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(outsidePicture));
    SilentServer server;
    const QString webPicture = server.address("x.png");
    const QString outsideAddress = QUrl::fromLocalFile(outsidePicture).toString(QUrl::FullyEncoded);

    TracedOffice traced(directory);
    TLibreOfficeSettings settings;
    settings.profileParent = directory + "/office";
    settings.officeProgram = traced.program();
    // Fetching from the server holds a call up for 10 to 30 s: a call that long fails the test, never
    // hangs it.
    settings.callTimeoutMs = 20000;
    TLibreOfficeWordApplication office(settings);
    office.Connect();

    TRunState state = pageRunState(office, directory + "/test." + GetParam().suffix, directory + "/page.htm");
    GetParam().make(state.TestFileName, webPicture, outsideAddress);

    const TLoadOutcome outcome =
        LoadTestDocument(office, state.TestFileName, {}, state.Test, state.AdditionalQuestions);
    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorText(outcome.ServerError).toStdString();
    office.DocumentsOpenOld(state.TestFileName, {});
    std::vector<std::pair<QString, QString>> linked;
    // The office writes the address's letters outside ASCII as it pleases.
    const auto decoded = [](const QString& address) { return QUrl(address).toString(QUrl::FullyDecoded); };
    for (const TLinkedPicture& picture : office.ActiveDocumentLinkedPictures())
        linked.emplace_back(picture.Name, decoded(picture.Address));
    office.ActiveDocumentClose(false);
    EXPECT_EQ(linked.size(), 2u);
    for (const auto& expected :
         {std::pair<QString, QString>{"x.png", webPicture},
          std::pair<QString, QString>{QString::fromUtf8("схема.png"), decoded(outsideAddress)}})
        EXPECT_NE(std::find(linked.begin(), linked.end(), expected), linked.end())
            << expected.second.toStdString() << " among " << testing::PrintToString(linked);

    state.CurrentQuestion = 0;
    int32_t draws = 0;
    BuildQuestionPage(
        state, [&draws](int32_t n) { return draws++ % n; }, [] {},
        [](const TError& failure) { ADD_FAILURE() << ErrorText(failure).toStdString(); });
    const QString html = readUtf8(state.PagePath);
    EXPECT_FALSE(html.contains("127.0.0.1")) << html.toStdString();
    EXPECT_FALSE(html.contains("elsewhere")) << html.toStdString();
    int pictures = 0;
    const QRegularExpression source("<img[^>]*src=\"([^\"]+)\"");
    for (const QRegularExpressionMatch& tag : source.globalMatch(html)) {
        ++pictures;
        const QString file =
            QFileInfo(QFileInfo(state.PagePath)
                          .absoluteDir()
                          .absoluteFilePath(QUrl::fromPercentEncoding(tag.captured(1).toUtf8())))
                .canonicalFilePath();
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(directory).canonicalFilePath());
        // The drawing of a missing picture: its frame and its caption on a light ground, not the red file.
        const QImage shown(file);
        ASSERT_FALSE(shown.isNull()) << file.toStdString();
        QSet<QRgb> colours;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                colours.insert(shown.pixel(x, y) & 0xffffff);
        EXPECT_GE(colours.size(), 3) << file.toStdString();
        EXPECT_FALSE(colours.contains(0xff0000)) << file.toStdString();
    }
    EXPECT_EQ(pictures, 2) << html.toStdString();
    office.Disconnect();

    EXPECT_EQ(server.connections(), 0);
    ASSERT_TRUE(traced.traced());
    EXPECT_EQ(traced.calls(QRegularExpression("connect\\(.*AF_INET")), QStringList{});
    // The trace writes the folder's name as it is, the picture's Cyrillic one in octal escapes.
    EXPECT_EQ(traced.calls(QRegularExpression("elsewhere")), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Formats, LinkedPictures,
                         testing::Values(LinkingDocument{"fodt", "fodt", makeLinkingTest},
                                         LinkingDocument{"odt", "odt", makeLinkingTest},
                                         LinkingDocument{"docx", "docx", makeLinkingTest},
                                         LinkingDocument{"doc", "doc", makeLinkingTest},
                                         LinkingDocument{"rtf", "rtf", makeLinkingRichText},
                                         LinkingDocument{"filledShapes", "fodt", makeLinkingFills}),
                         [](const testing::TestParamInfo<LinkingDocument>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
