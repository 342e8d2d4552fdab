// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <com/sun/star/lang/XComponent.hpp>
#include <rtl/ustring.hxx>

// A document's whole text written in one export by one of the office's filters, into a folder that only
// this program reads (the office's profile), and read back. The faster ways of reading a document's
// characters follow such an export instead of asking the office position by position.
class TTextExport
{
public:
    TTextExport(const css::uno::Reference<css::lang::XComponent>& document, QString folder);

    // The export by `filter` with `options` (none when empty), through the file `fileName` in the folder;
    // empty when the file cannot be read back. Throws a UNO exception when the office fails.
    QByteArray operator()(const char* filter, const rtl::OUString& options, const char* fileName) const;

private:
    css::uno::Reference<css::lang::XComponent> document_;
    QString folder_;
};
