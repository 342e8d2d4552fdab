#pragma once

#include "toolkit/BitBtn.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/RadioGroup.h"

struct TProgram;

// Asks for the test document's password, or for the word that it has none.
class TPassForm : public TForm
{
    Q_OBJECT

public:
    explicit TPassForm(TProgram& program);

    TRadioGroup* RadioGroupPass;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TEdit* EditPass;

    void FormShow();
    void RadioGroupPassClick();
    void FormCloseQuery(bool& canClose);
};
