// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/LinkedPictures.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/awt/XBitmap.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/BitmapMode.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/graphic/GraphicType.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/io/SequenceInputStream.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>

#include "docserver/RtfIncludedPictures.h"
#include "docserver/UnoStrings.h"

using namespace css;
using rtl::OUString;

namespace {

// Where the office keeps the address of a picture (a frame's graphic, a shape's fill) that it was told to
// take from elsewhere; empty for one that the document holds.
QString originOf(const uno::Reference<uno::XInterface>& picture)
{
    // The query gives an empty reference for a null picture or one without properties. The
    // property's presence is tested first because reading an unknown property throws. In each of
    // these cases the result is an empty address, which callers take as "not linked".
    const uno::Reference<beans::XPropertySet> descriptor(picture, uno::UNO_QUERY);
    if (!descriptor.is() || !descriptor->getPropertySetInfo()->hasPropertyByName("OriginURL"))
        return {};
    OUString address;
    descriptor->getPropertyValue("OriginURL") >>= address;
    return toQString(address);
}

// Turns the bytes of a drawing, here the SVG of MissingPictureDrawing, into a graphic that a frame
// or a fill accepts. The sequence holds its own copy of the bytes, so the stream does not depend
// on `drawing` staying alive.
uno::Reference<graphic::XGraphic> pictureOf(const uno::Reference<uno::XComponentContext>& context,
                                            const QByteArray& drawing)
{
    const uno::Sequence<sal_Int8> data(reinterpret_cast<const sal_Int8*>(drawing.constData()),
                                       static_cast<sal_Int32>(drawing.size()));
    const beans::PropertyValue source[] = {
        property("InputStream", uno::Any(io::SequenceInputStream::createStreamFromSequence(context, data)))};
    return graphic::GraphicProvider::create(context)->queryGraphic(
        uno::Sequence<beans::PropertyValue>(source, 1));
}

// The caption carries a name taken from the document. An unescaped "&" or "<" in it would make the
// SVG malformed XML.
QString escapedXml(const QString& text)
{
    return text.toHtmlEscaped();
}

// An attribute's value as the HTML export writes it, its character references read.
QString unescaped(const QString& attribute)
{
    // References are replaced in one pass from left to right, and replaced text is not read again:
    // "&amp;lt;" gives "&lt;", not "<". A name outside this list stays as it is written.
    static const QRegularExpression reference("&(#x[0-9a-fA-F]+|#[0-9]+|amp|quot|lt|gt|apos);");
    QString text;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : reference.globalMatch(attribute)) {
        text += attribute.mid(copied, match.capturedStart() - copied);
        const QString name = match.captured(1);
        // The hexadecimal form has to be tested first, since both forms begin with "#". "#x41" is
        // read from its third character in base 16 and "#65" from its second in base 10, and both
        // give "A".
        if (name.startsWith("#x"))
            text += QChar::fromUcs4(name.mid(2).toUInt(nullptr, 16));
        else if (name.startsWith('#'))
            text += QChar::fromUcs4(name.mid(1).toUInt());
        else
            text += name == "amp"    ? "&"
                    : name == "quot" ? "\""
                    : name == "lt"   ? "<"
                    : name == "gt"   ? ">"
                                     : "'";
        copied = match.capturedEnd();
    }
    // Adds what follows the last reference. Without a reference `copied` is still 0, so the whole
    // attribute comes back unchanged.
    return text + attribute.mid(copied);
}

} // namespace

// A backslash marks a Windows path, which is cut as plain text because QUrl would take "C:" for a
// scheme. Other addresses lose their folders and percent-encoding: "pics/a%20b.png" gives "a
// b.png". An address ending in a slash has no last part, so it is returned whole.
QString LinkedPictureName(const QString& address)
{
    // A Word file links a file on the teacher's computer by its path there: "C:\\Рисунки\\a.png".
    const QString name =
        address.contains('\\') ? address.section('\\', -1) : QUrl(address).fileName(QUrl::FullyDecoded);
    return name.isEmpty() ? address : name;
}

// Works in millimetres throughout: the viewBox has the same numbers as the size, so one drawing
// unit is one millimetre. The caption gets the smaller of two font sizes, one bounded by the
// height and one by the width. For "a.png" in 40 by 10, the untranslated caption has 16
// characters, so the limits are 10 * 0.4 = 4 and 34 / 9.6 = 3.54, and 3.54 is taken.
QByteArray MissingPictureDrawing(const QString& name, double widthMm, double heightMm)
{
    // A frame the document gives no size keeps the office's own size for a picture of unknown size.
    const double width = widthMm > 0 ? widthMm : 40;
    const double height = heightMm > 0 ? heightMm : 10;
    const QString caption = QCoreApplication::translate("LinkedPictures", "[рисунок: %1]").arg(name);
    // A letter of a sans-serif face is about 0.6 of its size wide; a little room is left at the sides.
    const double fontSize = std::min(
        height * 0.4, width * 0.85 / (0.6 * static_cast<double>(std::max<qsizetype>(caption.size(), 1))));
    // The stroke is 2% of the shorter side, 0.2 for 40 by 10. SVG centres a stroke on its outline,
    // so the rectangle starts at half of it, 0.1, and is 39.8 by 9.8; the outer edge of the stroke
    // then meets the drawing's edge without being clipped.
    const double line = std::min(width, height) * 0.02;
    // The caption must be the last argument: each arg() call replaces the lowest marker left in
    // the text, so a picture name holding "%1" would be filled in by a later call. The numbers are
    // written with a decimal point whatever the locale, as SVG needs. The text's y is its
    // baseline, hence the 0.35 of the font size added to bring the letters to mid-height.
    return QString::fromUtf8(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1mm\" height=\"%2mm\" viewBox=\"0 0 %1 "
               "%2\">"
               "<rect x=\"%3\" y=\"%3\" width=\"%4\" height=\"%5\" fill=\"#f2f2f2\" stroke=\"#808080\" "
               "stroke-width=\"%6\"/>"
               "<text x=\"%7\" y=\"%8\" font-family=\"DejaVu Sans\" font-size=\"%9\" text-anchor=\"middle\" "
               "fill=\"#404040\">%10</text></svg>")
        .arg(width)
        .arg(height)
        .arg(line / 2)
        .arg(width - line)
        .arg(height - line)
        .arg(line)
        .arg(width / 2)
        .arg(height / 2 + fontSize * 0.35)
        .arg(fontSize)
        .arg(escapedXml(caption))
        .toUtf8();
}

// Reads the img tags for name and src and resolves each src against the folder. `folder` must
// still exist at the call, because canonicalPath gives an empty string for a folder that does not,
// and the test for the export's own files rests on that path.
std::map<QString, QString> LinkedPictureSources(const QByteArray& html, const QString& folder)
{
    std::map<QString, QString> sources;
    const QString exportFolder = QDir(folder).canonicalPath();
    // The closing slash makes the last part a folder. Without it a relative source would be
    // resolved beside the export folder instead of inside it.
    const QUrl base = QUrl::fromLocalFile(exportFolder + "/");
    static const QRegularExpression tag("<img\\b[^>]*>", QRegularExpression::CaseInsensitiveOption);
    // The leading white space keeps the pattern from matching the tail of a longer attribute name,
    // such as "data-src". The same holds for `name` below.
    static const QRegularExpression source("\\ssrc=\"([^\"]*)\"", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression name("\\sname=\"([^\"]*)\"", QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(html);
    for (const QRegularExpressionMatch& image : tag.globalMatch(text)) {
        const QRegularExpressionMatch src = source.match(image.captured());
        const QRegularExpressionMatch frame = name.match(image.captured());
        // An image without a name could not be matched to a frame afterwards, so it is passed
        // over.
        if (!src.hasMatch() || !frame.hasMatch())
            continue;
        const QUrl address = base.resolved(QUrl(unescaped(src.captured(1)), QUrl::TolerantMode));
        // A file in the export folder or below it was written by the export, so it is no link. The
        // slash on both sides makes whole folder names compare: "/t/linked-pictures-2/" does not
        // start with "/t/linked-pictures/".
        if (address.isLocalFile() &&
            (QFileInfo(address.toLocalFile()).absolutePath() + "/").startsWith(exportFolder + "/"))
            continue;
        // When a name occurs twice, emplace keeps the first address.
        sources.emplace(unescaped(frame.captured(1)), address.toString(QUrl::FullyEncoded));
    }
    return sources;
}

namespace {

// What the office's HTML export gives as the sources of the document's pictures, exported into a folder
// of its own that is gone afterwards.
std::map<QString, QString> exportedPictureSources(const uno::Reference<lang::XComponent>& document,
                                                  const QString& scratchFolder)
{
    // Clears what an earlier run may have left under the same name, so that the folder holds this
    // export alone.
    const QString folder = scratchFolder + "/linked-pictures";
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        throw uno::RuntimeException("cannot make the folder " + toOUString(folder));
    const QString page = folder + "/document.htm";
    const beans::PropertyValue properties[] = {
        property("FilterName", uno::Any(OUString("HTML (StarWriter)"))),
        property("Overwrite", uno::Any(true))};
    QByteArray html;
    // The folder is removed on failure too, and the exception goes on to the caller. A page that
    // cannot be opened is no failure here: `html` stays empty, no sources are found, and the empty
    // frames are left as they are.
    try {
        uno::Reference<frame::XStorable>(document, uno::UNO_QUERY_THROW)
            ->storeToURL(fileUrl(page), uno::Sequence<beans::PropertyValue>(properties, 2));
        QFile file(page);
        if (file.open(QIODevice::ReadOnly))
            html = file.readAll();
    } catch (...) {
        QDir(folder).removeRecursively();
        throw;
    }
    // The sources have to be read before the folder is removed, as LinkedPictureSources looks the
    // folder up on disk.
    std::map<QString, QString> sources = LinkedPictureSources(html, folder);
    QDir(folder).removeRecursively();
    return sources;
}

// Falls back to EMPTY for a null graphic or one that does not tell its type, so linkedFrames
// treats such a frame as empty and looks for its address in the export.
sal_Int8 graphicTypeOf(const uno::Reference<graphic::XGraphic>& picture)
{
    const uno::Reference<beans::XPropertySet> descriptor(picture, uno::UNO_QUERY);
    sal_Int8 type = graphic::GraphicType::EMPTY;
    if (descriptor.is() && descriptor->getPropertySetInfo()->hasPropertyByName("GraphicType"))
        descriptor->getPropertyValue("GraphicType") >>= type;
    return type;
}

std::optional<int> standInOf(const uno::Reference<graphic::XGraphic>& picture)
{
    const uno::Reference<beans::XPropertySet> descriptor(picture, uno::UNO_QUERY);
    awt::Size pixels;
    if (!descriptor.is() || !descriptor->getPropertySetInfo()->hasPropertyByName("SizePixel") ||
        !(descriptor->getPropertyValue("SizePixel") >>= pixels))
        return std::nullopt;
    return RtfStandInIndex(pixels.Width, pixels.Height);
}

// A frame or shape of the document and the address its picture is linked to.
struct LinkedObject
{
    uno::Reference<beans::XPropertySet> object;
    QString address;
};

// The document's picture frames that are linked; see UnlinkPictures.
std::vector<LinkedObject> linkedFrames(const uno::Reference<lang::XComponent>& document,
                                       const std::vector<QString>& standInAddresses,
                                       const QString& scratchFolder)
{
    std::vector<LinkedObject> links;
    const uno::Reference<text::XTextGraphicObjectsSupplier> supplier(document, uno::UNO_QUERY);
    if (!supplier.is())
        return links;
    // Enumerated: a Word file's pictures in footnotes may have no name yet, so a lookup by name fails, and
    // each lookup by index walks every frame of the document, which made the load quadratic in its pictures.
    const uno::Reference<container::XEnumerationAccess> frames(supplier->getGraphicObjects(),
                                                               uno::UNO_QUERY_THROW);
    // Frames with an empty picture and no address of their own. They are gathered with their names
    // first, so that one export serves them all.
    std::vector<std::pair<uno::Reference<beans::XPropertySet>, QString>> empty;
    for (const uno::Reference<container::XEnumeration> each = frames->createEnumeration();
         each->hasMoreElements();) {
        const uno::Reference<beans::XPropertySet> frame(each->nextElement(), uno::UNO_QUERY_THROW);
        const OUString frameName = uno::Reference<container::XNamed>(frame, uno::UNO_QUERY_THROW)->getName();
        uno::Reference<graphic::XGraphic> picture;
        frame->getPropertyValue("Graphic") >>= picture;
        if (QString address = originOf(picture); !address.isEmpty())
            links.push_back({frame, std::move(address)});
        else if (const std::optional<int> standIn = standInOf(picture);
                 standIn && *standIn < static_cast<int>(standInAddresses.size()))
            links.push_back({frame, standInAddresses[static_cast<size_t>(*standIn)]});
        else if (graphicTypeOf(picture) == graphic::GraphicType::EMPTY)
            empty.emplace_back(frame, toQString(frameName));
    }
    // The export writes the whole document, so it is skipped when no frame needs it. Frames are
    // matched to it by name; one whose name the export does not give a source for is not linked
    // and keeps its empty picture.
    if (!empty.empty()) {
        const std::map<QString, QString> sources = exportedPictureSources(document, scratchFolder);
        for (const auto& [frame, name] : empty)
            if (const auto source = sources.find(name); source != sources.end())
                links.push_back({frame, source->second});
    }
    return links;
}

// The document's drawing shapes filled with a linked picture, which the office reads as a page is built.
std::vector<LinkedObject> linkedFills(const uno::Reference<lang::XComponent>& document)
{
    std::vector<LinkedObject> fills;
    const uno::Reference<drawing::XDrawPageSupplier> drawing(document, uno::UNO_QUERY);
    if (!drawing.is())
        return fills;
    const uno::Reference<container::XIndexAccess> shapes(drawing->getDrawPage(), uno::UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < shapes->getCount(); ++i) {
        const uno::Reference<beans::XPropertySet> shape(shapes->getByIndex(i), uno::UNO_QUERY);
        // Shapes without a bitmap fill property are skipped, since reading an unknown property
        // would throw.
        if (!shape.is() || !shape->getPropertySetInfo()->hasPropertyByName("FillBitmap"))
            continue;
        // Starts as NONE, so a shape whose style cannot be read is skipped like one that is not
        // filled with a bitmap.
        drawing::FillStyle fill = drawing::FillStyle_NONE;
        shape->getPropertyValue("FillStyle") >>= fill;
        if (fill != drawing::FillStyle_BITMAP)
            continue;
        uno::Reference<awt::XBitmap> bitmap;
        shape->getPropertyValue("FillBitmap") >>= bitmap;
        if (QString address = originOf(bitmap); !address.isEmpty())
            fills.push_back({shape, std::move(address)});
    }
    return fills;
}

} // namespace

std::vector<TLinkedPicture> UnlinkPictures(const uno::Reference<lang::XComponent>& document,
                                           const uno::Reference<uno::XComponentContext>& context,
                                           const std::vector<QString>& standInAddresses,
                                           const QString& scratchFolder)
{
    std::vector<TLinkedPicture> linked;
    // The office gives sizes in hundredths of a millimetre: 4000 by 1000 becomes 40 by 10 mm. A
    // size of 0 passes through and gets the default of MissingPictureDrawing.
    const auto drawingOf = [&](const TLinkedPicture& picture, const awt::Size& size) {
        return pictureOf(context,
                         MissingPictureDrawing(picture.Name, size.Width / 100.0, size.Height / 100.0));
    };
    // The list is complete before the first frame is changed. Replacing pictures during the search
    // would alter the document under the enumeration and before the export that has to see the
    // links.
    for (const auto& [frame, address] : linkedFrames(document, standInAddresses, scratchFolder)) {
        const TLinkedPicture picture{LinkedPictureName(address), address};
        // Read before the graphic is replaced, as it could not be recovered afterwards. If the
        // frame gives no size it stays 0 by 0, and then the size is not written back.
        awt::Size size;
        frame->getPropertyValue("Size") >>= size;
        frame->setPropertyValue("Graphic", uno::Any(drawingOf(picture, size)));
        // A picture put in a frame may set the frame to its own size.
        if (size.Width > 0 && size.Height > 0)
            frame->setPropertyValue("Size", uno::Any(size));
        linked.push_back(picture);
    }
    for (const auto& [shape, address] : linkedFills(document)) {
        const TLinkedPicture picture{LinkedPictureName(address), address};
        const awt::Size size = uno::Reference<drawing::XShape>(shape, uno::UNO_QUERY_THROW)->getSize();
        // The property takes a bitmap, so the graphic is queried for that interface; a graphic
        // without it makes the call throw.
        shape->setPropertyValue("FillBitmap", uno::Any(uno::Reference<awt::XBitmap>(drawingOf(picture, size),
                                                                                    uno::UNO_QUERY_THROW)));
        // Set whatever mode the file had: a repeating mode would tile the drawing over the shape
        // instead of showing it once at full size.
        shape->setPropertyValue("FillBitmapMode", uno::Any(drawing::BitmapMode_STRETCH));
        linked.push_back(picture);
    }
    return linked;
}
