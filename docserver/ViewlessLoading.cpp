// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/ViewlessLoading.h"

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/util/XCloseable.hpp>

using namespace css;
using rtl::OUString;

namespace {

// Scans the whole list without stopping, so the last string value under `name` wins. A missing
// name, or a value that is not a string, leaves the result empty, and LoadWithoutView takes empty
// as "not given".
OUString stringValue(const uno::Sequence<beans::PropertyValue>& properties, const char* name)
{
    OUString value;
    for (const beans::PropertyValue& property : properties)
        if (property.Name.equalsAscii(name))
            property.Value >>= value;
    return value;
}

// A configuration entry (a type's or a filter's) as its list of properties.
uno::Sequence<beans::PropertyValue> entryOf(const uno::Reference<uno::XInterface>& configuration,
                                            const OUString& name)
{
    // Throws a RuntimeException when the service is null or offers no access by name.
    const uno::Reference<container::XNameAccess> entries(configuration, uno::UNO_QUERY_THROW);
    uno::Sequence<beans::PropertyValue> entry;
    // getByName throws for an unknown name; the check turns that case into an empty entry, from
    // which stringValue reads an empty string.
    if (entries->hasByName(name))
        entries->getByName(name) >>= entry;
    return entry;
}

void closeQuietly(const uno::Reference<uno::XInterface>& model)
{
    try {
        // The argument true hands ownership to whoever vetoes the close, which must then close the
        // model itself.
        if (const uno::Reference<util::XCloseable> closeable{model, uno::UNO_QUERY}; closeable.is())
            closeable->close(true);
    } catch (const uno::RuntimeException&) {
        // RuntimeException derives from Exception, so this handler has to come first or the one
        // below would swallow it.
        throw;
    } catch (const uno::Exception&) {
        // What failed to load may refuse to close; it is dropped with its last reference.
    }
}

} // namespace

// Each lookup gives the key of the next: content to type, type to filter, filter to document
// service, service to model. An empty result at any step ends the load with no document.
uno::Reference<lang::XComponent> LoadWithoutView(const uno::Reference<uno::XComponentContext>& context,
                                                 const OUString& url,
                                                 const std::vector<beans::PropertyValue>& properties)
{
    const uno::Reference<lang::XMultiComponentFactory> factory = context->getServiceManager();
    std::vector<beans::PropertyValue> media = properties;
    media.push_back(beans::PropertyValue("URL", -1, uno::Any(url), beans::PropertyState_DIRECT_VALUE));
    uno::Sequence<beans::PropertyValue> descriptor(media.data(), static_cast<sal_Int32>(media.size()));

    const uno::Reference<uno::XInterface> types =
        factory->createInstanceWithContext("com.sun.star.document.TypeDetection", context);
    // The descriptor is passed in and out, and detection may change its entries, so everything
    // below reads the descriptor and not `media`. The argument true allows detection to look into
    // the file's content.
    const OUString type = uno::Reference<document::XTypeDetection>(types, uno::UNO_QUERY_THROW)
                              ->queryTypeByDescriptor(descriptor, true);
    if (type.isEmpty())
        return {};
    // A filter already named in the descriptor goes before the type's preferred one.
    OUString filter = stringValue(descriptor, "FilterName");
    if (filter.isEmpty()) {
        filter = stringValue(entryOf(types, type), "PreferredFilter");
        if (filter.isEmpty())
            return {};
        // realloc keeps the old entries and adds a default one at the end: 3 entries become 4, and
        // index 3 is then filled.
        descriptor.realloc(descriptor.getLength() + 1);
        descriptor.getArray()[descriptor.getLength() - 1] =
            beans::PropertyValue("FilterName", -1, uno::Any(filter), beans::PropertyState_DIRECT_VALUE);
    }
    const OUString service = stringValue(
        entryOf(factory->createInstanceWithContext("com.sun.star.document.FilterFactory", context), filter),
        "DocumentService");
    if (service.isEmpty())
        return {};

    // Creating the document service directly is what keeps a frame and a view from being made.
    const uno::Reference<frame::XLoadable> model(factory->createInstanceWithContext(service, context),
                                                 uno::UNO_QUERY_THROW);
    try {
        model->load(descriptor);
    } catch (const uno::RuntimeException&) {
        // A failure of the office itself goes to the caller; only the other UNO exceptions count
        // as a refused file.
        throw;
    } catch (const uno::Exception&) {
        // A refused file or password: the loader's answer is then no document.
        closeQuietly(model);
        return {};
    }
    return uno::Reference<lang::XComponent>(model, uno::UNO_QUERY_THROW);
}

uno::Reference<frame::XController> MakeView(const uno::Reference<frame::XDesktop2>& desktop,
                                            const uno::Reference<frame::XModel>& model, bool visible)
{
    const beans::PropertyValue arguments[] = {
        beans::PropertyValue("Model", -1, uno::Any(model), beans::PropertyState_DIRECT_VALUE),
        beans::PropertyValue("Hidden", -1, uno::Any(!visible), beans::PropertyState_DIRECT_VALUE)};
    const uno::Reference<frame::XComponentLoader> loader(desktop, uno::UNO_QUERY_THROW);
    // This URL makes the loader show the object given as "Model" instead of reading a file. The
    // result is not needed: the view is fetched from the model below.
    loader->loadComponentFromURL("private:object", "_blank", 0,
                                 uno::Sequence<beans::PropertyValue>(arguments, 2));
    const uno::Reference<frame::XController> controller = model->getCurrentController();
    if (!controller.is())
        throw uno::RuntimeException("the office made no view of the document");
    return controller;
}
