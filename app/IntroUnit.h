#pragma once

#include "toolkit/BitBtn.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/Memo.h"
#include "toolkit/OpenDialog.h"

struct TProgram;

// The main window: credits, the start button that loads a test, the help page and the links. Its
// creation connects the document server and prepares the private paths; its closing ends the program.
class TIntroForm : public TForm
{
    Q_OBJECT

public:
    explicit TIntroForm(TProgram& program);

    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TOpenDialog* OpenDialog1;
    TBitBtn* BitBtn3;
    TLabel* StaticTextLink;
    TLabel* StaticTextMail;
    TLabel* StaticTextMyMail;
    TMemo* Memo1;
    TMemo* MemoHelp;

    void BitBtn2Click();
    void FormCreate();
    void BitBtn1Click();
    void FormClose();
    void StaticTextLinkClick();
    void StaticTextMailClick();
    void StaticTextMyMailClick();
    void BitBtn3Click();

private:
    TProgram& program_;
};
