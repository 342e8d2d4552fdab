// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/ChartPictures.h"

#include <vector>

#include <QtGlobal>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/chart2/XChartDocument.hpp>
#include <com/sun/star/chart2/XChartTypeContainer.hpp>
#include <com/sun/star/chart2/XCoordinateSystemContainer.hpp>
#include <com/sun/star/chart2/XDataSeriesContainer.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier2.hpp>
#include <com/sun/star/embed/Aspects.hpp>
#include <com/sun/star/embed/EmbedStates.hpp>
#include <com/sun/star/embed/XEmbeddedObject.hpp>
#include <com/sun/star/embed/XVisualObject.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/GraphicType.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/io/SequenceInputStream.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextEmbeddedObjectsSupplier.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include "docserver/UnoStrings.h"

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

bool isPicture(const uno::Reference<graphic::XGraphic>& picture)
{
    return picture.is() && picture->getType() != graphic::GraphicType::EMPTY;
}

// Whether the chart, as the office read it, holds a series of values to draw. One whose data the office
// could not read draws an empty frame.
bool holdsSeries(const uno::Reference<document::XEmbeddedObjectSupplier2>& chart)
{
    const uno::Reference<chart2::XChartDocument> model(chart->getEmbeddedObject(), uno::UNO_QUERY);
    if (!model.is())
        return false;
    const uno::Reference<chart2::XCoordinateSystemContainer> systems(model->getFirstDiagram(),
                                                                     uno::UNO_QUERY);
    if (!systems.is())
        return false;
    for (const uno::Reference<chart2::XCoordinateSystem>& system : systems->getCoordinateSystems()) {
        const uno::Reference<chart2::XChartTypeContainer> types(system, uno::UNO_QUERY);
        if (!types.is())
            continue;
        for (const uno::Reference<chart2::XChartType>& type : types->getChartTypes()) {
            const uno::Reference<chart2::XDataSeriesContainer> series(type, uno::UNO_QUERY);
            if (series.is() && series->getDataSeries().hasElements())
                return true;
        }
    }
    return false;
}

// The chart drawn now by the office from its own data. The picture a file keeps of a chart is only what
// the program that wrote the file last drew of it, and it may be blank: the office itself writes a blank
// one when it saves a document before it has drawn the chart. Returns no picture when the chart has
// nothing to draw.
uno::Reference<graphic::XGraphic>
drawnPicture(const uno::Reference<uno::XComponentContext>& context,
             const uno::Reference<document::XEmbeddedObjectSupplier2>& chart)
{
    if (!holdsSeries(chart))
        return {};
    const uno::Reference<embed::XEmbeddedObject> object = chart->getExtendedControlOverEmbeddedObject();
    if (!object.is())
        return {};
    // Only a running object draws itself; a loaded one answers with the picture its file kept.
    if (object->getCurrentState() == embed::EmbedStates::LOADED)
        object->changeState(embed::EmbedStates::RUNNING);
    const embed::VisualRepresentation drawing =
        uno::Reference<embed::XVisualObject>(object, uno::UNO_QUERY_THROW)
            ->getPreferredVisualRepresentation(embed::Aspects::MSOLE_CONTENT);
    uno::Sequence<sal_Int8> data;
    if (!(drawing.Data >>= data) || !data.hasElements())
        return {};
    const beans::PropertyValue source[] = {
        property("InputStream", uno::Any(io::SequenceInputStream::createStreamFromSequence(context, data)))};
    return graphic::GraphicProvider::create(context)->queryGraphic(
        uno::Sequence<beans::PropertyValue>(source, 1));
}

// Whether the document was read from one of the office's own formats. The picture such a file keeps of a
// chart is only the office's earlier drawing of it, which may be blank or out of date, so the chart is drawn
// afresh. A Word or RTF file keeps the picture its own program drew, which is what the teacher saw there,
// and that picture is taken as it is.
bool keptPicturesAreTheOfficesOwn(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<frame::XModel> model(document, uno::UNO_QUERY);
    if (!model.is())
        return false;
    for (const beans::PropertyValue& argument : model->getArgs()) {
        if (argument.Name != "FilterName")
            continue;
        OUString filter;
        argument.Value >>= filter;
        return filter.startsWith("writer8") || filter.startsWith("OpenDocument") ||
               filter.startsWith("StarOffice XML");
    }
    return false;
}

std::vector<Chart> charts(const uno::Reference<uno::XComponentContext>& context,
                          const uno::Reference<text::XTextEmbeddedObjectsSupplier>& supplier,
                          bool drawnAfresh)
{
    std::vector<Chart> found;
    // Walked by index: an object of a Word file's footnote may still have no name when its text is read, and
    // one without a name cannot be looked up by it.
    const uno::Reference<container::XIndexAccess> objects(supplier->getEmbeddedObjects(),
                                                          uno::UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < objects->getCount(); ++i) {
        const uno::Reference<beans::XPropertySet> object(objects->getByIndex(i), uno::UNO_QUERY_THROW);
        const uno::Reference<container::XNamed> named(object, uno::UNO_QUERY);
        const OUString name = named.is() ? named->getName() : OUString();
        OUString classId;
        object->getPropertyValue("CLSID") >>= classId;
        if (!classId.equalsIgnoreAsciiCase(ChartClassId))
            continue;
        const uno::Reference<document::XEmbeddedObjectSupplier2> embedded(object, uno::UNO_QUERY_THROW);
        uno::Reference<graphic::XGraphic> picture;
        if (drawnAfresh) {
            picture = drawnPicture(context, embedded);
            if (!isPicture(picture))
                qWarning("The chart \"%s\" has nothing to draw, the picture its file kept is taken",
                         name.toUtf8().getStr());
        }
        // The picture the office keeps of the object, made from the chart when the file stored none.
        if (!isPicture(picture))
            picture = embedded->getReplacementGraphic();
        if (!isPicture(picture)) {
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

int32_t ReplaceChartsByPictures(const uno::Reference<lang::XComponent>& document,
                                const uno::Reference<uno::XComponentContext>& context)
{
    const uno::Reference<text::XTextEmbeddedObjectsSupplier> supplier(document, uno::UNO_QUERY);
    if (!supplier.is())
        return 0;
    // Replaced after the walk: the collection is of the objects as they were.
    const std::vector<Chart> found = charts(context, supplier, keptPicturesAreTheOfficesOwn(document));
    for (const Chart& chart : found)
        ReplaceObjectByPicture(document, chart.content, chart.picture);
    return static_cast<int32_t>(found.size());
}
