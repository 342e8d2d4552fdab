// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/Bevel.h"
#include "toolkit/BitBtn.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/StaticText.h"

// After a first wrong pick: try again at once ("Да" or Enter, modal result Yes) or see the correct answer
// ("Нет", Esc or the close box, modal result Cancel). The dialog has no behaviour of its own.
class TRetryForm : public TForm
{
    Q_OBJECT

public:
    TRetryForm();

    TLabel* Label1;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TBevel* Bevel1;
    TStaticText* StaticText1;
    TStaticText* StaticText2;
};
