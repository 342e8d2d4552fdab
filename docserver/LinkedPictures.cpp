#include "docserver/LinkedPictures.h"

#include <algorithm>

#include <QUrl>

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/io/SequenceInputStream.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>

#include "docserver/UnoStrings.h"

using namespace css;
using rtl::OUString;

namespace {

// Where the office keeps the address of a picture that it was told to take from elsewhere; empty for one
// that the document holds.
QString linkOf(const uno::Reference<beans::XPropertySet>& frame)
{
    uno::Reference<graphic::XGraphic> picture;
    frame->getPropertyValue("Graphic") >>= picture;
    const uno::Reference<beans::XPropertySet> descriptor(picture, uno::UNO_QUERY);
    if (!descriptor.is() || !descriptor->getPropertySetInfo()->hasPropertyByName("OriginURL"))
        return {};
    OUString address;
    descriptor->getPropertyValue("OriginURL") >>= address;

    return toQString(address);
}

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

QString escapedXml(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

QString LinkedPictureName(const QString& address)
{
    const QString name = QUrl(address).fileName(QUrl::FullyDecoded);
    return name.isEmpty() ? address : name;
}

QByteArray MissingPictureDrawing(const QString& name, double widthMm, double heightMm)
{
    // A frame the document gives no size keeps the office's own size for a picture of unknown size.
    const double width = widthMm > 0 ? widthMm : 40;
    const double height = heightMm > 0 ? heightMm : 10;
    const QString caption = QString::fromUtf8("[рисунок: %1]").arg(name);
    // A letter of a sans-serif face is about 0.6 of its size wide; a little room is left at the sides.
    const double fontSize = std::min(
        height * 0.4, width * 0.85 / (0.6 * static_cast<double>(std::max<qsizetype>(caption.size(), 1))));
    const double line = std::min(width, height) * 0.02;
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

std::vector<TLinkedPicture> UnlinkPictures(const uno::Reference<lang::XComponent>& document,
                                           const uno::Reference<uno::XComponentContext>& context)
{
    std::vector<TLinkedPicture> linked;
    const uno::Reference<text::XTextGraphicObjectsSupplier> supplier(document, uno::UNO_QUERY);
    if (!supplier.is())
        return linked;
    // By index: a Word file's pictures in footnotes may have no name yet, and a lookup by an empty name
    // fails.
    const uno::Reference<container::XIndexAccess> frames(supplier->getGraphicObjects(), uno::UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
        const uno::Reference<beans::XPropertySet> frame(frames->getByIndex(i), uno::UNO_QUERY_THROW);
        const QString address = linkOf(frame);
        if (address.isEmpty())
            continue;
        const TLinkedPicture picture{LinkedPictureName(address), address};
        awt::Size size;
        frame->getPropertyValue("Size") >>= size;
        frame->setPropertyValue(
            "Graphic", uno::Any(pictureOf(context, MissingPictureDrawing(picture.Name, size.Width / 100.0,
                                                                         size.Height / 100.0))));
        // A picture put in a frame may set the frame to its own size.
        if (size.Width > 0 && size.Height > 0)
            frame->setPropertyValue("Size", uno::Any(size));
        linked.push_back(picture);
    }
    return linked;
}
