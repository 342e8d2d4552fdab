// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QUrl>

#include "app/ErrorTexts.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "model/Loader.h"
#include "model/RunState.h"
#include "run/PageBuilder.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/PackageMember.h"
#include "tests/support/PagePiece.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"

using namespace testsupport;

namespace {

struct ChartDocument
{
    const char* name;
    const char* suffix;
    // Members of the package put in the place of the ones the office wrote, and what they then hold.
    std::vector<std::pair<const char*, QByteArray (*)()>> replaced = {};
};

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What the office keeps of a chart that it saved before it had drawn it.
QByteArray blankPicture()
{
    QImage blank(302, 189, QImage::Format_RGB32);
    blank.fill(Qt::white);
    return png(blank);
}

// A picture of three bars on an axis, as a program that drew the chart keeps it.
QByteArray barsPicture()
{
    QImage bars(302, 189, QImage::Format_RGB32);
    bars.fill(Qt::white);
    QPainter painter(&bars);
    painter.fillRect(20, 170, 270, 3, Qt::black);
    painter.fillRect(40, 110, 50, 60, Qt::blue);
    painter.fillRect(120, 30, 50, 140, Qt::blue);
    painter.fillRect(200, 70, 50, 100, Qt::blue);
    return png(bars);
}

// A chart whose data the office cannot read: it has nothing to draw, and the picture its file kept is
// what it showed.
QByteArray unreadableChart()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>";
}

// GoogleTest finds this by the type of its argument and uses it in messages; otherwise it would
// print the bytes of the two pointers.
void PrintTo(const ChartDocument& document, std::ostream* out)
{
    *out << document.name;
}

class ChartPictures : public WithSuiteOffice<testing::TestWithParam<ChartDocument>>
{
};

// A chart in the question's text reaches the page as a picture of it, in the file beside the page. In an
// OpenDocument it is drawn from its data whatever picture of it the file keeps, or the kept one when it has
// no data to draw; a Word file's chart comes as the picture the file keeps.
TEST_P(ChartPictures, AChartReachesThePageAsItsPicture)
{
    const ChartDocument& document = GetParam();
    TRunState state = pageRunState(*office, temporaryDirectory() + "/chart." + document.suffix,
                                   temporaryDirectory() + "/test.htm");
    makeDocumentAsNamed(state.TestFileName,
                        odfParagraph("TestBegin") + odfParagraph("!!") +
                            odfParagraph(odfText("Какой столбец выше? ") + odfChart({3, 7, 5})) +
                            odfParagraph("**") + odfParagraph(odfText("Второй")) + odfParagraph("**") +
                            odfParagraph(odfText("Первый")) + odfParagraph("TestEnd"));
    for (const auto& [member, content] : document.replaced)
        replacePackageMember(state.TestFileName, member, content());

    const TLoadOutcome outcome =
        LoadTestDocument(*office, state.TestFileName, {}, state.Test, state.AdditionalQuestions);
    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorText(outcome.ServerError).toStdString();
    state.CurrentQuestion = 0;
    int32_t draws = 0;
    BuildQuestionPage(
        state, [&draws](int32_t n) { return draws++ % n; }, [] {},
        [](const TError& failure) { ADD_FAILURE() << ErrorText(failure).toStdString(); });

    QFile page(state.PagePath);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    const QRegularExpression imageTag("<img[^>]*>");
    const QRegularExpression source("src=\"([^\"]+)\"");
    int pictures = 0;
    for (const QRegularExpressionMatch& tag : imageTag.globalMatch(html)) {
        ++pictures;
        const QRegularExpressionMatch src = source.match(tag.captured(0));
        ASSERT_TRUE(src.hasMatch()) << tag.captured(0).toStdString();
        const QString file = QFileInfo(state.PagePath)
                                 .absoluteDir()
                                 .absoluteFilePath(QUrl::fromPercentEncoding(src.captured(1).toUtf8()));
        const QImage picture(file);
        ASSERT_FALSE(picture.isNull()) << file.toStdString();
        EXPECT_GT(picture.width(), 50) << file.toStdString();
        // The bars, their axes and the page show: no blank rectangle.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 3)
            for (int x = 0; x < picture.width(); x += 3)
                colours.insert(picture.pixel(x, y));
        EXPECT_GE(colours.size(), 3) << file.toStdString();
    }
    EXPECT_EQ(pictures, 1) << html.toStdString();
    QTextDocument shown;
    shown.setHtml(html);
    EXPECT_TRUE(shown.toPlainText().contains(QString::fromUtf8("Какой столбец выше?")))
        << shown.toPlainText().toStdString();
    EXPECT_EQ(office->DocumentsCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Documents, ChartPictures,
                         testing::Values(ChartDocument{"docx", "docx"}, ChartDocument{"doc", "doc"},
                                         ChartDocument{"odt", "odt"},
                                         ChartDocument{"odt_keeping_a_blank_picture",
                                                       "odt",
                                                       {{"ObjectReplacements/Object 1", blankPicture}}},
                                         ChartDocument{"odt_whose_chart_cannot_be_read",
                                                       "odt",
                                                       {{"Object 1/content.xml", unreadableChart},
                                                        {"ObjectReplacements/Object 1", barsPicture}}}),
                         [](const testing::TestParamInfo<ChartDocument>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
