// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/BitBtn.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/RadioGroup.h"

struct TProgram;

// Asks for the test document's password, or for the word that it has none. OK with neither keeps it open
// and says so under the choice; Cancel, Esc and the close box always end it. Shown again for a document that
// the answer did not open, it says why under the choice.
class TPassForm : public TForm
{
    Q_OBJECT

public:
    explicit TPassForm(TProgram& program);

    TRadioGroup* RadioGroupPass;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TEdit* EditPass;
    // Why OK did not close the dialog, or why it is shown again; hidden otherwise, and once the learner
    // types or changes the choice.
    TLabel* LabelNotice;

    // Shown as always, with `notice` under the choice (none when empty).
    TModalResult ShowModalSaying(const QString& notice);

    void FormShow();
    void RadioGroupPassClick();
    void FormCloseQuery(bool& canClose);

private:
    void ShowNotice(const QString& notice);

    QString noticeWhenShown_;
};
