// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

namespace {

// Checks that masking changes only what an edit displays, never the text it holds, and that the
// mask can be switched off and replaced.
TEST(Edit, APasswordShowsAHashForEveryCharacter)
{
    TForm form;
    auto* edit = new TEdit(&form, "EditPass");
    edit->SetPasswordChar('#');
    form.show();
    edit->setFocus();
    edit->insert("пароль 1");
    // Eight characters, the space included, give eight hashes.
    EXPECT_EQ(edit->displayText(), "########");
    EXPECT_EQ(edit->text(), "пароль 1");
    testsupport::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->displayText(), "#######");

    // A null character ends the masking.
    edit->SetPasswordChar(QChar());
    EXPECT_EQ(edit->displayText(), "пароль ");
    edit->SetPasswordChar('*');
    EXPECT_EQ(edit->displayText(), "*******");
}

} // namespace
