// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

// A document loaded into a frame gets a view, and the office then lays out the whole document in the
// background; the next call waits for that. For a hidden document that is only read, the layout costs more
// than the load itself (two thirds of a second for a test of a thousand questions), so such a document is
// loaded as a model alone and gets its view only when something needs one.

// Loads `url` with the media `properties` as a document model without a frame, the way the office's own
// loader would: the file's type found from its content, the type's filter, the filter's kind of document.
// Returns nothing where the office's loader would (no known type, the filter refusing the file, a password
// wrong or missing: the interaction handler among `properties` tells which); throws a UNO exception when
// the office itself fails.
css::uno::Reference<css::lang::XComponent>
LoadWithoutView(const css::uno::Reference<css::uno::XComponentContext>& context, const rtl::OUString& url,
                const std::vector<css::beans::PropertyValue>& properties);

// Shows `model` in a new frame of `desktop`, hidden unless `visible`, and returns its view's controller.
css::uno::Reference<css::frame::XController>
MakeView(const css::uno::Reference<css::frame::XDesktop2>& desktop,
         const css::uno::Reference<css::frame::XModel>& model, bool visible);
