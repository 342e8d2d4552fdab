// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/TextExport.h"

#include <utility>
#include <vector>

#include <QFile>

#include <com/sun/star/frame/XStorable.hpp>

#include "docserver/UnoStrings.h"

using namespace css;

// Stores the held document through a named office filter into a file in the folder, then reads
// that file back whole and removes it, handing the caller the bytes.
TTextExport::TTextExport(const uno::Reference<lang::XComponent>& document, QString folder)
    : document_(document), folder_(std::move(folder))
{
}

// Calls with the same `fileName` share one path, so they must not overlap.
QByteArray TTextExport::operator()(const char* filter, const rtl::OUString& options,
                                   const char* fileName) const
{
    const QString path = folder_ + "/" + fileName;
    const uno::Reference<frame::XStorable> storable(document_, uno::UNO_QUERY_THROW);
    // Overwrite lets the export replace a file already standing at that path.
    std::vector<beans::PropertyValue> properties{
        property("FilterName", uno::Any(rtl::OUString::createFromAscii(filter))),
        property("Overwrite", uno::Any(true))};
    if (!options.isEmpty())
        properties.push_back(property("FilterOptions", uno::Any(options)));
    // storeToURL writes a copy, so the document keeps its own location.
    storable->storeToURL(fileUrl(path), uno::Sequence<beans::PropertyValue>(
                                            properties.data(), static_cast<sal_Int32>(properties.size())));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    file.close();
    file.remove();
    return text;
}
