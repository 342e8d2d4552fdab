// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/InteractionHandler.h"

#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>

using namespace css;

// Notes whether the question is about a password, then selects the first continuation that is an
// abort, or failing that the first that is a disapproval. With neither on offer it returns without
// selecting one.
void TInteractionHandler::handle(const uno::Reference<task::XInteractionRequest>& request)
{
    if (!request.is())
        return;
    const uno::Any question = request->getRequest();
    task::PasswordRequest password;
    {
        // Held only while the flag is set: the calls to the continuations below run without the
        // lock.
        std::lock_guard lock(mutex_);
        const rtl::OUString type = question.getValueTypeName();
        // The type's name is looked at as well, so a request that does not extract as a
        // PasswordRequest but carries the word in its type still counts.
        if ((question >>= password) || type.indexOf("PasswordRequest") >= 0)
            passwordRequested_ = true;
    }
    const auto continuations = request->getContinuations();
    for (const auto& continuation : continuations) {
        uno::Reference<task::XInteractionAbort> abort(continuation, uno::UNO_QUERY);
        if (abort.is()) {
            abort->select();
            return;
        }
    }
    for (const auto& continuation : continuations) {
        uno::Reference<task::XInteractionDisapprove> disapprove(continuation, uno::UNO_QUERY);
        if (disapprove.is()) {
            disapprove->select();
            return;
        }
    }
}

void TInteractionHandler::reset()
{
    std::lock_guard lock(mutex_);
    passwordRequested_ = false;
}

bool TInteractionHandler::passwordRequested() const
{
    std::lock_guard lock(mutex_);
    return passwordRequested_;
}
