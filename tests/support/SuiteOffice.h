// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QString>

#include "docserver/LibreOfficeWordApplication.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport {

// One real office for all the cases of a test suite, started before the first and ended after the last:
// a suite of many documents would otherwise spend most of its time starting offices.
template <class Base = testing::Test> class WithSuiteOffice : public Base
{
protected:
    static void SetUpTestSuite()
    {
        TLibreOfficeSettings settings;
        settings.profileParent = temporaryDirectory() + "/office";
        office = new TLibreOfficeWordApplication(settings);
        office->Connect();
    }
    static void TearDownTestSuite()
    {
        delete office;
        office = nullptr;
    }

    static inline TLibreOfficeWordApplication* office = nullptr;
};

// The program's way to its document server, wired with a real office whose profiles go below
// `profileParent`.
inline std::function<std::unique_ptr<TWordApplication>()> makesRealOffice(const QString& profileParent)
{
    return [profileParent]() -> std::unique_ptr<TWordApplication> {
        TLibreOfficeSettings settings;
        settings.profileParent = profileParent;
        return std::make_unique<TLibreOfficeWordApplication>(settings);
    };
}

} // namespace testsupport
