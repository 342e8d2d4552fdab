// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include <com/sun/star/script/provider/XScript.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

// Where a body's objects anchored as characters stand in its plain text, worked out inside the office by a
// routine of its own Basic in one call. Asked from here, every object costs a dozen remote calls (listing
// it, placing it in the plain text, finding it with the cursor), and a test with a picture in each of its
// questions would take seconds more to load than the office takes to read it.
//
// The routine walks as PlainTextBodyObjects, PlainTextOffsets and BodyStepsMatch do and comes to the same
// answers; when it cannot run, Unavailable is thrown, and the caller asks those instead.
class TBodyObjectRoutines
{
public:
    struct Unavailable
    {
        QString reason;
    };

    // The routine is put into the office's own Basic libraries when first needed; it lives in the office's
    // private profile and goes with it.
    // UNO's references are copied, never moved: they have no move constructor outside the office itself.
    explicit TBodyObjectRoutines(const css::uno::Reference<css::uno::XComponentContext>& context);

    // PlainTextOffsets for the objects that PlainTextBodyObjects lists, each object found by the cursor
    // where its mark will stand in the map read with these offsets (its offset plus one for each object
    // before it), as BodyStepsMatch finds it. Nothing where the objects are not listed in document order or
    // the cursor does not find one at its mark: the plain text cannot stand for the body. Tables, notes and
    // fields are not looked at: PlainTextCanStandForBody is the caller's. Throws Unavailable.
    std::optional<std::vector<int32_t>>
    placedObjects(const css::uno::Reference<css::text::XTextDocument>& document);

private:
    void install();

    css::uno::Reference<css::uno::XComponentContext> context_;
    css::uno::Reference<css::script::provider::XScript> routine_;
    // Why the routine could not be put in, once it could not: it is not tried again with this office.
    std::optional<QString> installFailure_;
};
