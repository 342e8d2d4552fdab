// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/PageEquations.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QDir>
#include <QFile>
#include <QUrl>

#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XBitmap.hpp>
#include <com/sun/star/awt/XDevice.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier2.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/GraphicType.hpp>
#include <com/sun/star/graphic/XGraphicRenderer.hpp>
#include <com/sun/star/io/SequenceInputStream.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/style/ParagraphAdjust.hpp>
#include <com/sun/star/text/HoriOrientation.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/VertOrientation.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextEmbeddedObjectsSupplier.hpp>

#include "docserver/ChartPictures.h"

using namespace css;
using rtl::OUString;

namespace {

// The office's own formulas (Word's equations become these on load), and Word's equation editor and
// MathType objects that the office keeps as they are.
bool isEquationClass(const OUString& classId)
{
    // Case is ignored since a class id is a hexadecimal number that may be spelled either way; the
    // first literal here mixes both itself. An empty id matches none of the three.
    return classId.equalsIgnoreAsciiCase("078B7ABA-54FC-457F-8551-6147e776a997") ||
           classId.equalsIgnoreAsciiCase("0002CE02-0000-0000-C000-000000000046") ||
           classId.equalsIgnoreAsciiCase("0002CE03-0000-0000-C000-000000000046");
}

// Whether the paragraph that `object` is anchored in holds nothing but objects.
bool aloneInParagraph(const uno::Reference<text::XTextContent>& object)
{
    const uno::Reference<text::XTextRange> anchor = object->getAnchor();
    // The cursor starts out covering just the anchor. The paragraph interface moves it by
    // paragraph without a view being needed.
    const uno::Reference<text::XParagraphCursor> paragraph(anchor->getText()->createTextCursorByRange(anchor),
                                                           uno::UNO_QUERY_THROW);
    // With false the cursor collapses to the paragraph's start, then with true it stretches to the
    // end. Without the first move the selection would begin at the anchor, and words before the
    // equation would go unnoticed.
    paragraph->gotoStartOfParagraph(false);
    paragraph->gotoEndOfParagraph(true);
    // A floating object adds no characters to the string, so a paragraph of one equation and a few
    // blanks trims to nothing, while "where is the average" does not. Two equations sharing a
    // paragraph without words both count as alone.
    return paragraph->getString().trim().isEmpty();
}

// Alignment belongs to the whole paragraph, so a cursor at the anchor is enough to set it and
// nothing has to be selected.
void centreParagraphOf(const uno::Reference<text::XTextContent>& object)
{
    const uno::Reference<text::XTextRange> anchor = object->getAnchor();
    const uno::Reference<beans::XPropertySet> paragraph(anchor->getText()->createTextCursorByRange(anchor),
                                                        uno::UNO_QUERY_THROW);
    paragraph->setPropertyValue("ParaAdjust",
                                uno::Any(static_cast<sal_Int16>(style::ParagraphAdjust_CENTER)));
}

// The document's embedded objects: formulas, charts, other objects.
uno::Reference<container::XIndexAccess> embeddedObjects(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<text::XTextEmbeddedObjectsSupplier> supplier(document, uno::UNO_QUERY);
    // A document that cannot hold embedded objects gives an empty reference instead of an
    // exception. The callers test it in their loop conditions and then do nothing.
    if (!supplier.is())
        return {};
    return uno::Reference<container::XIndexAccess>(supplier->getEmbeddedObjects(), uno::UNO_QUERY_THROW);
}

// The id stays empty when the property holds no string, and the object then counts as no equation.
// The property set itself must not be null.
bool isEquation(const uno::Reference<beans::XPropertySet>& object)
{
    OUString classId;
    object->getPropertyValue("CLSID") >>= classId;
    return isEquationClass(classId);
}

// The formula in the formula editor's own language ("a^2 + b^2 = c^2"), empty for an equation the office
// keeps only as a foreign object.
OUString formulaText(const uno::Reference<beans::XPropertySet>& equation)
{
    const uno::Reference<document::XEmbeddedObjectSupplier> supplier(equation, uno::UNO_QUERY);
    // Querying a null reference gives null again, so the single test of `formula` below covers an
    // object without a supplier, one without a model and a model without properties.
    const uno::Reference<beans::XPropertySet> formula(supplier.is() ? supplier->getEmbeddedObject() : nullptr,
                                                      uno::UNO_QUERY);
    OUString text;
    // Asking for a property that a model lacks throws, so its presence is checked first: models of
    // other kinds have no "Formula".
    if (formula.is() && formula->getPropertySetInfo()->hasPropertyByName("Formula"))
        formula->getPropertyValue("Formula") >>= text;
    return text.trim();
}

// A screen reader reads a picture by the alternative text that the export writes from its title: an
// equation without a title of the teacher's own is titled with its formula, which the picture drawn in its
// place keeps.
void titleWithItsFormula(const uno::Reference<beans::XPropertySet>& equation)
{
    OUString title;
    equation->getPropertyValue("Title") >>= title;
    // A title of blanks alone counts as missing and is replaced by the formula.
    if (!title.trim().isEmpty())
        return;
    const OUString formula = formulaText(equation);
    // With no formula text either, the title is left just as it was.
    if (!formula.isEmpty())
        equation->setPropertyValue("Title", uno::Any(formula));
}

// How many times the screen's resolution an equation is drawn at.
constexpr double Sharpness = 3.0;
// An inch is 2540 hundredths of a millimetre and 96 pixels, so one centimetre (1000) comes to
// about 37.8 pixels, before the factor for sharpness.
constexpr double PixelsPerHundredthMillimetre = 96.0 / 2540.0;

// `name` has to be plain ASCII. The handle -1 says that there is none, so the property is known by
// its name alone.
beans::PropertyValue property(const char* name, const uno::Any& value)
{
    return beans::PropertyValue(OUString::createFromAscii(name), -1, value,
                                beans::PropertyState_DIRECT_VALUE);
}

OUString fileUrl(const QString& path)
{
    // The office takes file URLs, not paths. Fully encoded, a blank in a directory's name becomes
    // %20 and letters outside ASCII become percent escapes too.
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    // Both string classes hold UTF-16, so the code units can be read as they are. OUString copies
    // them, and the result outlives the local `url`.
    return OUString(reinterpret_cast<const sal_Unicode*>(url.utf16()), static_cast<sal_Int32>(url.size()));
}

// `picture` drawn on a bitmap of `width` × `height` pixels, as a PNG graphic.
uno::Reference<graphic::XGraphic> drawn(const uno::Reference<uno::XComponentContext>& context,
                                        const uno::Reference<graphic::XGraphic>& picture, sal_Int32 width,
                                        sal_Int32 height, const QString& pngFile)
{
    const uno::Reference<awt::XDevice> device =
        awt::Toolkit::create(context)->createScreenCompatibleDevice(width, height);
    // Without a device nothing can be drawn; the empty result tells the caller to leave the
    // equation in place.
    if (!device.is())
        return {};
    const uno::Reference<graphic::XGraphicRenderer> renderer(
        context->getServiceManager()->createInstanceWithContext("com.sun.star.graphic.GraphicRendererVCL",
                                                                context),
        uno::UNO_QUERY_THROW);
    const uno::Reference<beans::XPropertySet> settings(renderer, uno::UNO_QUERY_THROW);
    // Device and rectangle are set before render(), which draws with the settings it finds. The
    // rectangle spans the whole device, so the picture is scaled to fill it.
    settings->setPropertyValue("Device", uno::Any(device));
    settings->setPropertyValue("DestinationRect", uno::Any(awt::Rectangle(0, 0, width, height)));
    renderer->render(picture);

    const uno::Reference<graphic::XGraphicProvider> provider = graphic::GraphicProvider::create(context);
    // The drawn pixels are read back from the device as the bytes of a bitmap file and handed over
    // as a stream, from which the provider can load them like an image.
    const beans::PropertyValue bitmap[] = {
        property("InputStream", uno::Any(io::SequenceInputStream::createStreamFromSequence(
                                    context, device->createBitmap(0, 0, width, height)->getDIB())))};
    const uno::Reference<graphic::XGraphic> drawing =
        provider->queryGraphic(uno::Sequence<beans::PropertyValue>(bitmap, 1));
    // Through a PNG file, so that the picture's own data is a PNG, which the export writes unchanged.
    const beans::PropertyValue target[] = {property("URL", uno::Any(fileUrl(pngFile))),
                                           property("MimeType", uno::Any(OUString("image/png")))};
    provider->storeGraphic(drawing, uno::Sequence<beans::PropertyValue>(target, 2));
    const beans::PropertyValue source[] = {property("URL", uno::Any(fileUrl(pngFile)))};
    // Loaded anew from the file rather than returning `drawing`, whose data came from the bitmap.
    // The file goes only after this call has returned.
    uno::Reference<graphic::XGraphic> png =
        provider->queryGraphic(uno::Sequence<beans::PropertyValue>(source, 1));
    QFile::remove(pngFile);
    return png;
}

} // namespace

int32_t EquationCount(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<container::XIndexAccess> objects = embeddedObjects(document);
    int32_t count = 0;
    for (sal_Int32 i = 0; objects.is() && i < objects->getCount(); ++i)
        if (isEquation(uno::Reference<beans::XPropertySet>(objects->getByIndex(i), uno::UNO_QUERY_THROW)))
            ++count;
    return count;
}

void KeepEquationsInTheirLines(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<container::XIndexAccess> objects = embeddedObjects(document);
    for (sal_Int32 i = 0; objects.is() && i < objects->getCount(); ++i) {
        const uno::Reference<beans::XPropertySet> object(objects->getByIndex(i), uno::UNO_QUERY_THROW);
        // Starts as the type that needs no change, so an object whose anchor type cannot be read
        // is passed over.
        text::TextContentAnchorType anchor = text::TextContentAnchorType_AS_CHARACTER;
        object->getPropertyValue("AnchorType") >>= anchor;
        // Only these two anchor types tie a floating object to a paragraph of text. One already in
        // its line needs nothing, and one anchored to a page or a frame has no line to join.
        if (!isEquation(object) || (anchor != text::TextContentAnchorType_AT_CHARACTER &&
                                    anchor != text::TextContentAnchorType_AT_PARAGRAPH))
            continue;
        sal_Int16 horizontal = text::HoriOrientation::NONE;
        object->getPropertyValue("HoriOrient") >>= horizontal;
        const uno::Reference<text::XTextContent> content(object, uno::UNO_QUERY_THROW);
        // Decided while the equation still floats, as its horizontal orientation means nothing
        // once it is a character in the line. Both conditions are needed: centring for an equation
        // that shares its paragraph with words would centre the whole sentence.
        if (horizontal == text::HoriOrientation::CENTER && aloneInParagraph(content))
            centreParagraphOf(content);
        object->setPropertyValue("AnchorType", uno::Any(text::TextContentAnchorType_AS_CHARACTER));
        // Set after the anchor type, because it places the equation relative to the characters of
        // its line, so that its middle lies level with theirs.
        object->setPropertyValue("VertOrient", uno::Any(text::VertOrientation::CHAR_CENTER));
    }
}

void DrawEquationsSharply(const uno::Reference<lang::XComponent>& document,
                          const uno::Reference<uno::XComponentContext>& context,
                          const QString& scratchDirectory)
{
    const uno::Reference<container::XIndexAccess> objects = embeddedObjects(document);
    std::vector<uno::Reference<beans::XPropertySet>> equations;
    for (sal_Int32 i = 0; objects.is() && i < objects->getCount(); ++i) {
        const uno::Reference<beans::XPropertySet> object(objects->getByIndex(i), uno::UNO_QUERY_THROW);
        if (isEquation(object))
            equations.push_back(object);
    }
    // Replaced after the walk: the collection is of the objects as they were.
    for (size_t n = 0; n < equations.size(); ++n) {
        // Comes before the checks that may skip the equation, so that one without a usable picture
        // gets its title as well.
        titleWithItsFormula(equations[n]);
        const uno::Reference<graphic::XGraphic> picture =
            uno::Reference<document::XEmbeddedObjectSupplier2>(equations[n], uno::UNO_QUERY_THROW)
                ->getReplacementGraphic();
        // Stays 0 × 0 if the property gives no size, and the equation is then skipped below.
        awt::Size size;
        equations[n]->getPropertyValue("Size") >>= size;
        // Hundredths of a millimetre to pixels at the raised resolution: 3000 × 1200 becomes 340 ×
        // 136. A length of 2 would round to 0, so the result is held at 1 or more, as a bitmap
        // needs at least one pixel each way.
        const auto pixels = [](sal_Int32 length) {
            return std::max<sal_Int32>(
                1, static_cast<sal_Int32>(std::lround(length * PixelsPerHundredthMillimetre * Sharpness)));
        };
        if (!picture.is() || picture->getType() == graphic::GraphicType::EMPTY || size.Width <= 0 ||
            size.Height <= 0)
            continue;
        const uno::Reference<graphic::XGraphic> sharp =
            drawn(context, picture, pixels(size.Width), pixels(size.Height),
                  QDir(scratchDirectory).absoluteFilePath(QString("equation-%1.png").arg(n)));
        if (sharp.is())
            ReplaceObjectByPicture(
                document, uno::Reference<text::XTextContent>(equations[n], uno::UNO_QUERY_THROW), sharp);
    }
}
