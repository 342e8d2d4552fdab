#pragma once

#include <gtest/gtest.h>

#include "docserver/LibreOfficeWordApplication.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport {

// One real office for all the cases of a test suite, started before the first and ended after the last:
// a suite of many documents would otherwise spend most of its time starting offices.
template <class Base = testing::Test>
class WithSuiteOffice : public Base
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

} // namespace testsupport
