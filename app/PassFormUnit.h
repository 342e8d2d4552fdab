#pragma once

#include "toolkit/BitBtn.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/RadioGroup.h"

struct TProgram;

// Asks for the test document's password, or for the word that it has none. OK with neither keeps it open
// and says so under the choice; Cancel, Esc and the close box always end it.
class TPassForm : public TForm
{
    Q_OBJECT

public:
    explicit TPassForm(TProgram& program);

    TRadioGroup* RadioGroupPass;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TEdit* EditPass;
    // Why OK did not close the dialog; hidden until it refuses.
    TLabel* LabelEmptyPassword;

    void FormShow();
    void RadioGroupPassClick();
    void FormCloseQuery(bool& canClose);
};
