// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PassFormUnit.h"

#include <QCoreApplication>

#include "toolkit/Font.h"

TPassForm::TPassForm(TProgram& /*program*/)
{
    setObjectName(QStringLiteral("PassForm"));
    setWindowTitle(QCoreApplication::translate("PassForm", "Контроль доступа"));
    setFont(MakeFont(QStringLiteral("MS Sans Serif"), 11));
    SetBorderStyle(TFormBorderStyle::Dialog);
    SetBorderIcons(TBorderIcon::SystemMenu);
    // Designed 134 high; the line under the choice that tells why OK did not close needs 20 more.
    SetClientSize(304, 154);
    SetPosition(TPosition::ScreenCenter);

    // Created in tab order, which Qt's focus chain follows.
    RadioGroupPass = new TRadioGroup(this, QStringLiteral("RadioGroupPass"));
    RadioGroupPass->setGeometry(16, 8, 273, 89);
    RadioGroupPass->setTitle(QCoreApplication::translate("PassForm", "Пароль открытия файла теста"));
    RadioGroupPass->SetItems({QCoreApplication::translate("PassForm", "ввести пароль:"),
                              QCoreApplication::translate("PassForm", "нет пароля")});
    RadioGroupPass->OnClick = [this] { RadioGroupPassClick(); };

    BitBtn1 = new TBitBtn(this, QStringLiteral("BitBtn1"));
    BitBtn1->SetKind(TBitBtnKind::Ok);
    BitBtn1->setText(QStringLiteral("OK"));
    BitBtn1->setGeometry(56, 124, 89, 25);

    BitBtn2 = new TBitBtn(this, QStringLiteral("BitBtn2"));
    BitBtn2->SetKind(TBitBtnKind::Cancel);
    BitBtn2->setText(QCoreApplication::translate("PassForm", "Отмена"));
    BitBtn2->setGeometry(160, 124, 89, 25);

    // A child of the window, not of the group, standing inside the group's frame beside the first item.
    EditPass = new TEdit(this, QStringLiteral("EditPass"));
    EditPass->setGeometry(136, 30, 137, 21);
    EditPass->SetPasswordChar(QChar('#'));
    EditPass->raise();
    // The field's label is the item it stands beside.
    EditPass->setAccessibleName(RadioGroupPass->ItemText(0));
    connect(EditPass, &QLineEdit::textEdited, this, [this] { LabelNotice->hide(); });

    LabelNotice = new TLabel(this, QStringLiteral("LabelNotice"));
    LabelNotice->setAlignment(Qt::AlignCenter);
    LabelNotice->SetFontColor(QColor(192, 0, 0));
    LabelNotice->setGeometry(16, 101, 273, 17);
    LabelNotice->hide();

    OnShow = [this] { FormShow(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

TModalResult TPassForm::ShowModalSaying(const QString& notice)
{
    noticeWhenShown_ = notice;
    const TModalResult result = ShowModal();
    noticeWhenShown_.clear();
    return result;
}

void TPassForm::ShowNotice(const QString& notice)
{
    LabelNotice->SetCaption(notice);
    LabelNotice->show();
}

void TPassForm::FormShow()
{
    EditPass->clear();
    LabelNotice->hide();
    // The group runs its click handler only when the selection changes.
    const bool alreadyFirst = RadioGroupPass->ItemIndex() == 0;
    RadioGroupPass->SetItemIndex(0);
    if (alreadyFirst)
        RadioGroupPassClick();
    if (!noticeWhenShown_.isEmpty())
        ShowNotice(noticeWhenShown_);
}

void TPassForm::RadioGroupPassClick()
{
    EditPass->setEnabled(RadioGroupPass->ItemIndex() == 0);
    if (EditPass->isEnabled())
        EditPass->setFocus();
    else
        LabelNotice->hide();
}

void TPassForm::FormCloseQuery(bool& canClose)
{
    // Whoever cancels wants out, with or without a password: the loader then goes no further.
    if (ModalResult() != TModalResult::Ok)
        return;
    canClose = RadioGroupPass->ItemIndex() == 1 || !EditPass->text().isEmpty();
    if (!canClose) {
        ShowNotice(QCoreApplication::translate("PassForm", "Введите пароль или выберите «нет пароля»"));
        EditPass->setFocus();
    }
}
