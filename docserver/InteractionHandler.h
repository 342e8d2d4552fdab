// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

// Answers every question the office asks while it loads a document, at once and always with "abort", so
// that nothing ever waits for a person. It remembers whether a password was asked, to say why a document
// did not open.
class TInteractionHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler>
{
public:
    void SAL_CALL handle(const css::uno::Reference<css::task::XInteractionRequest>& request) override;

    void reset();
    bool passwordRequested() const;

private:
    mutable std::mutex mutex_;
    bool passwordRequested_ = false;
};
