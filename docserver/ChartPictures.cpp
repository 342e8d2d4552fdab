/*
 * Swaps embedded charts of an open text document for still pictures. charts() first collects the
 * chart objects together with their replacement graphics, and only then does
 * ReplaceObjectByPicture() work through that list, building a graphic frame with the chart's
 * placing, inserting it at the chart's anchor and removing the chart. The document is changed in
 * place, and a UNO exception midway leaves the charts already handled replaced.
 */
#include "docserver/ChartPictures.h"

#include <vector>

#include <QtGlobal>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier2.hpp>
#include <com/sun/star/graphic/GraphicType.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextEmbeddedObjectsSupplier.hpp>
#include <com/sun/star/text/XTextRange.hpp>

using namespace css;
using rtl::OUString;

namespace {

// The office's own chart, whatever format it was read from.
const OUString ChartClassId = "12DCAE26-281F-416F-A234-C3086127382E";

// What places a frame and how the text flows round it, which the picture takes over from the chart.
const char* const PlacingProperties[] = {
    "AnchorType",
    "Size",
    "HoriOrient",
    "HoriOrientPosition",
    "HoriOrientRelation",
    "VertOrient",
    "VertOrientPosition",
    "VertOrientRelation",
    "Surround",
    "SurroundContour",
    "LeftMargin",
    "RightMargin",
    "TopMargin",
    "BottomMargin",
    "Opaque",
    "Title",
    "Description",
};

// One replacement still to be made; the references keep the object and its picture reachable after
// the walk over the collection is over.
struct Chart
{
    uno::Reference<text::XTextContent> content;
    uno::Reference<graphic::XGraphic> picture;
};

std::vector<Chart> charts(const uno::Reference<text::XTextEmbeddedObjectsSupplier>& supplier)
{
    std::vector<Chart> found;
    const uno::Reference<container::XNameAccess> objects = supplier->getEmbeddedObjects();
    for (const OUString& name : objects->getElementNames()) {
        const uno::Reference<beans::XPropertySet> object(objects->getByName(name), uno::UNO_QUERY_THROW);
        OUString classId;
        object->getPropertyValue("CLSID") >>= classId;
        // Class ids are hexadecimal, so the case of their letters carries no meaning; embedded
        // objects of other kinds, such as formulas, are passed over.
        if (!classId.equalsIgnoreAsciiCase(ChartClassId))
            continue;
        // The picture the office keeps of the object, made from the chart when the file stored none.
        const uno::Reference<document::XEmbeddedObjectSupplier2> embedded(object, uno::UNO_QUERY_THROW);
        const uno::Reference<graphic::XGraphic> picture = embedded->getReplacementGraphic();
        // A missing graphic and an empty one are treated alike: putting either in would lose the
        // chart and show nothing. Such a chart is not counted in the result.
        if (!picture.is() || picture->getType() == graphic::GraphicType::EMPTY) {
            qWarning("The chart \"%s\" has no picture and stays a chart", name.toUtf8().getStr());
            continue;
        }
        found.push_back({uno::Reference<text::XTextContent>(object, uno::UNO_QUERY_THROW), picture});
    }
    return found;
}

} // namespace

void ReplaceObjectByPicture(const uno::Reference<lang::XComponent>& document,
                            const uno::Reference<text::XTextContent>& object,
                            const uno::Reference<graphic::XGraphic>& picture)
{
    const uno::Reference<lang::XMultiServiceFactory> factory(document, uno::UNO_QUERY_THROW);
    const uno::Reference<beans::XPropertySet> from(object, uno::UNO_QUERY_THROW);
    const uno::Reference<beans::XPropertySet> frame(
        factory->createInstance("com.sun.star.text.TextGraphicObject"), uno::UNO_QUERY_THROW);
    // Setting a property the frame does not have would throw, so each name is checked against the
    // frame first. The chart is not asked: it has to know every name that the frame knows.
    const uno::Reference<beans::XPropertySetInfo> known = frame->getPropertySetInfo();
    for (const char* name : PlacingProperties) {
        const OUString property = OUString::createFromAscii(name);
        if (known->hasPropertyByName(property))
            frame->setPropertyValue(property, from->getPropertyValue(property));
    }
    // The frame is given its placing and its picture before it enters the text, so it is inserted
    // with the right anchor type from the start.
    frame->setPropertyValue("Graphic", uno::Any(picture));
    const uno::Reference<text::XTextRange> anchor = object->getAnchor();
    const uno::Reference<text::XText> text = anchor->getText();
    // The picture goes in while the chart is still there, because the chart's anchor is what tells
    // the place. The final false means that the insertion replaces no text.
    text->insertTextContent(anchor->getStart(),
                            uno::Reference<text::XTextContent>(frame, uno::UNO_QUERY_THROW), false);
    text->removeTextContent(object);
}

int32_t ReplaceChartsByPictures(const uno::Reference<lang::XComponent>& document)
{
    // A plain query, not a throwing one: a document that cannot list embedded objects has no
    // charts to replace, which is no error.
    const uno::Reference<text::XTextEmbeddedObjectsSupplier> supplier(document, uno::UNO_QUERY);
    if (!supplier.is())
        return 0;
    // Replaced after the walk: the collection is of the objects as they were.
    const std::vector<Chart> found = charts(supplier);
    for (const Chart& chart : found)
        ReplaceObjectByPicture(document, chart.content, chart.picture);
    return static_cast<int32_t>(found.size());
}
