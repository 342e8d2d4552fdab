#include "app/PassFormUnit.h"

#include "toolkit/Font.h"

TPassForm::TPassForm(TProgram& /*program*/)
{
    setObjectName(QStringLiteral("PassForm"));
    setWindowTitle(QString::fromUtf8("Контроль доступа"));
    setFont(MakeFont(QStringLiteral("MS Sans Serif"), 11));
    SetBorderStyle(TFormBorderStyle::Dialog);
    SetBorderIcons(TBorderIcon::SystemMenu);
    SetClientSize(304, 134);
    SetPosition(TPosition::ScreenCenter);

    // Created in tab order, which Qt's focus chain follows.
    RadioGroupPass = new TRadioGroup(this, QStringLiteral("RadioGroupPass"));
    RadioGroupPass->setGeometry(16, 8, 273, 89);
    RadioGroupPass->setTitle(QString::fromUtf8("Пароль открытия файла теста"));
    RadioGroupPass->SetItems({QString::fromUtf8("ввести пароль:"), QString::fromUtf8("нет пароля")});
    RadioGroupPass->OnClick = [this] { RadioGroupPassClick(); };

    BitBtn1 = new TBitBtn(this, QStringLiteral("BitBtn1"));
    BitBtn1->SetKind(TBitBtnKind::Ok);
    BitBtn1->setText(QStringLiteral("OK"));
    BitBtn1->setGeometry(56, 104, 89, 25);

    BitBtn2 = new TBitBtn(this, QStringLiteral("BitBtn2"));
    BitBtn2->SetKind(TBitBtnKind::Cancel);
    BitBtn2->setText(QStringLiteral("Cancel"));
    BitBtn2->setGeometry(160, 104, 89, 25);

    // A child of the window, not of the group, standing inside the group's frame beside the first item.
    EditPass = new TEdit(this, QStringLiteral("EditPass"));
    EditPass->setGeometry(136, 30, 137, 21);
    EditPass->SetPasswordChar(QChar('#'));
    EditPass->raise();

    OnShow = [this] { FormShow(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

void TPassForm::FormShow()
{
    EditPass->clear();
    // The group runs its click handler only when the selection changes.
    const bool alreadyFirst = RadioGroupPass->ItemIndex() == 0;
    RadioGroupPass->SetItemIndex(0);
    if (alreadyFirst)
        RadioGroupPassClick();
}

void TPassForm::RadioGroupPassClick()
{
    EditPass->setEnabled(RadioGroupPass->ItemIndex() == 0);
    if (EditPass->isEnabled())
        EditPass->setFocus();
}

void TPassForm::FormCloseQuery(bool& canClose)
{
    canClose = RadioGroupPass->ItemIndex() == 1 || !EditPass->text().isEmpty();
}
