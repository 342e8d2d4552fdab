// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/RtfIncludedPictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

namespace {

// Names code page 1251, by which the escaped bytes in the addresses below are read.
const QByteArray Head = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n";

// Puts `body` into a single paragraph. The tests compare a copy's start and end with exactly this
// frame, so a change here has to be made there too.
QByteArray document(const QByteArray& body)
{
    return Head + "\\pard " + body + "\\par\n}\n";
}

// The stand-ins' pictures in `rtf`, decoded: their pixel sizes and their sizes on the page.
struct StandIn
{
    QSize pixels;
    // The control words between \pict and \pngblip just as written, scaling and pixel size
    // included.
    QByteArray goal;
};

std::vector<StandIn> standInsOf(const QByteArray& rtf)
{
    std::vector<StandIn> found;
    // Matches only pictures written as lowercase hex right after their size words; binary ones, or
    // those with other words in between, are passed over.
    static const QRegularExpression picture(R"(\{\\pict((?:\\pic\w+-?\d+)*)\\pngblip ([0-9a-f]+)\})");
    for (const QRegularExpressionMatch& match : picture.globalMatch(QString::fromLatin1(rtf))) {
        const QImage image = QImage::fromData(QByteArray::fromHex(match.captured(2).toLatin1()), "PNG");
        found.push_back({image.size(), match.captured(1).toLatin1()});
    }
    return found;
}

// The answer is no value at all, not an unchanged copy. The third text has the field's name but
// neither an RTF header nor a field around it, and the last is empty.
TEST(RtfWithoutIncludedPictures, LeavesAFileWithoutIncludedPicturesToTheOffice)
{
    for (const QByteArray& rtf :
         {document("TestBegin"),
          document("{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt example}}"),
          QByteArray("INCLUDEPICTURE \"http://example.org/x.png\" \\d"), QByteArray()}) {
        SCOPED_TRACE(rtf.constData());
        EXPECT_FALSE(RtfWithoutIncludedPictures(rtf).has_value());
    }
}

TEST(RtfWithoutIncludedPictures, PutsAStandInOfItsSizeInThePlaceOfEachLinkedPicture)
{
    // Sizes are in twips, 1440 to the inch. A field whose result holds a picture hands on that
    // picture's goal size and scaling; one with an empty result gets 2268 by 567, about 4 by 1 cm.
    const struct
    {
        const char* name;
        // Backslashes are doubled by C++, by RTF and by the field's own text. Eight in the path
        // here are four in the file, two in the instruction and one in the address.
        QByteArray field;
        const char* address;
        QByteArray goal;
    } cases[] = {
        {"not kept, no result",
         "{\\field{\\*\\fldinst INCLUDEPICTURE \"http://example.org/x.png\" \\\\d}{\\fldrslt }}",
         "http://example.org/x.png", "\\picwgoal2268\\pichgoal567"},
        {"Word's own, split into runs, its result's size",
         "{\\field\\flddirty{\\*\\fldinst {\\rtlch\\fcs1 \\af0 \\insrsid1  INCLUDEPICTURE  "
         "\"file:///tmp/a.png\" \\\\d \\\\* MERGEFORMATINET }}{\\fldrslt {\\*\\shppict{\\pict\\picscalex50"
         "\\picscaley50\\picw10\\pich10\\picwgoal1440\\pichgoal720\\pngblip 89}}}}",
         "file:///tmp/a.png", "\\picscalex50\\picscaley50\\picwgoal1440\\pichgoal720"},
        {"kept, but the file has no copy",
         "{\\field{\\*\\fldinst INCLUDEPICTURE \"http://example.org/y.gif\"}{\\fldrslt }}",
         "http://example.org/y.gif", "\\picwgoal2268\\pichgoal567"},
        {"a Windows path, its backslashes doubled",
         "{\\field{\\*\\fldinst INCLUDEPICTURE \"C:\\\\\\\\pics\\\\\\\\a b.png\" \\\\d}{\\fldrslt }}",
         "C:\\pics\\a b.png", "\\picwgoal2268\\pichgoal567"},
        {"unquoted", "{\\field{\\*\\fldinst INCLUDEPICTURE http://example.org/z.png \\\\d}{\\fldrslt }}",
         "http://example.org/z.png", "\\picwgoal2268\\pichgoal567"},
        {"letters in the code page and in Unicode",
         "{\\field{\\*\\fldinst INCLUDEPICTURE \"file:///home/\\'f1\\'f5\\'e5\\u1084\\'3f\\u1072?.png\" "
         "\\\\d}"
         "{\\fldrslt }}",
         "file:///home/схема.png", "\\picwgoal2268\\pichgoal567"},
        {"binary data with braces in the result",
         "{\\field{\\*\\fldinst INCLUDEPICTURE \"http://example.org/b.png\" \\\\d}{\\fldrslt "
         "{\\pict\\picwgoal100"
         "\\pichgoal200\\pngblip\\bin3 }{}}}}",
         "http://example.org/b.png", "\\picwgoal100\\pichgoal200"},
    };
    // In the binary case the three bytes after \bin3 are data, though they are braces. Counted as
    // groups, they would end the field at the wrong place, and the check of the copy's end would
    // fail.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<TRtfWithoutIncludedPictures> copy =
            RtfWithoutIncludedPictures(document("before " + test.field + " after"));
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->addresses, std::vector<QString>{QString::fromUtf8(test.address)});
        EXPECT_FALSE(copy->rtf.contains("INCLUDEPICTURE")) << copy->rtf.constData();
        EXPECT_FALSE(copy->rtf.contains("\\field")) << copy->rtf.constData();
        EXPECT_TRUE(copy->rtf.startsWith(Head + "\\pard before {\\pict")) << copy->rtf.constData();
        EXPECT_TRUE(copy->rtf.endsWith("} after\\par\n}\n")) << copy->rtf.constData();
        const std::vector<StandIn> standIns = standInsOf(copy->rtf);
        ASSERT_EQ(standIns.size(), 1u) << copy->rtf.constData();
        EXPECT_EQ(standIns[0].goal, test.goal + "\\picw1\\pich7919");
        EXPECT_EQ(RtfStandInIndex(standIns[0].pixels.width(), standIns[0].pixels.height()), 0);
    }
}

// The second picture's field lies inside an IF field. Only the inner one gives way, and the PAGE
// field between them stays as it was.
TEST(RtfWithoutIncludedPictures, NumbersTheStandInsAndKeepsTheRestOfTheFile)
{
    const QByteArray rtf = document(
        "{\\b bold} {\\field{\\*\\fldinst INCLUDEPICTURE \"http://example.org/1.png\" \\\\d}{\\fldrslt }}"
        " {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} "
        "{\\field{\\*\\fldinst IF 1 = 1 \"{\\field{\\*\\fldinst INCLUDEPICTURE \"http://example.org/2.png\" "
        "\\\\d}{\\fldrslt }}\"}{\\fldrslt }} \\'e0\\{\\}");
    const std::optional<TRtfWithoutIncludedPictures> copy = RtfWithoutIncludedPictures(rtf);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->addresses,
              (std::vector<QString>{"http://example.org/1.png", "http://example.org/2.png"}));
    const std::vector<StandIn> standIns = standInsOf(copy->rtf);
    ASSERT_EQ(standIns.size(), 2u) << copy->rtf.constData();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(RtfStandInIndex(standIns[i].pixels.width(), standIns[i].pixels.height()), i);
    EXPECT_TRUE(copy->rtf.contains("{\\b bold} {\\pict")) << copy->rtf.constData();
    EXPECT_TRUE(copy->rtf.contains("{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}")) << copy->rtf.constData();
    EXPECT_TRUE(copy->rtf.contains("{\\field{\\*\\fldinst IF 1 = 1 \"{\\pict")) << copy->rtf.constData();
    // The escaped braces are text, not groups, and have to come through unchanged.
    EXPECT_TRUE(copy->rtf.endsWith("\\'e0\\{\\}\\par\n}\n")) << copy->rtf.constData();
}

// Word keeps the picture in the field's result unless told \d: the office then shows that copy, and the
// file elsewhere is no longer asked for.
TEST(RtfWithoutIncludedPictures, KeepsThePictureThatTheFileHoldsWithoutTheField)
{
    // There is a copy although no address is left, since the field itself had to go. An empty list
    // therefore does not mean that the file was left alone.
    const std::optional<TRtfWithoutIncludedPictures> copy = RtfWithoutIncludedPictures(
        document("a {\\field{\\*\\fldinst INCLUDEPICTURE \"file:///tmp/a.png\" \\\\* MERGEFORMAT}"
                 "{\\fldrslt {\\pict\\picwgoal100\\pichgoal100\\pngblip 89504e47}}} b"));
    ASSERT_TRUE(copy.has_value());
    EXPECT_TRUE(copy->addresses.empty());
    // The result keeps its own braces around the picture's, so the groups still balance.
    EXPECT_EQ(copy->rtf, document("a {{\\pict\\picwgoal100\\pichgoal100\\pngblip 89504e47}} b"));
}

TEST(RtfStandInIndex, IsNoneForPicturesOfOtherSizes)
{
    for (const QSize size : {QSize(1, 1), QSize(2, 7919), QSize(1, 7918), QSize(1, 17919), QSize(0, 0)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        EXPECT_FALSE(RtfStandInIndex(size.width(), size.height()).has_value());
    }
    // The height above 7919 is the number: 7961 gives 42.
    EXPECT_EQ(RtfStandInIndex(1, 7919 + 42), 42);
}

} // namespace
