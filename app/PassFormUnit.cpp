// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PassFormUnit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "toolkit/Font.h"

TPassForm::TPassForm(TProgram& /*program*/)
{
    setObjectName(QStringLiteral("PassForm"));
    setWindowTitle(QCoreApplication::translate("PassForm", "Контроль доступа"));
    SetBorderStyle(TFormBorderStyle::Dialog);
    SetBorderIcons(TBorderIcon::SystemMenu);
    SetPosition(TPosition::ScreenCenter);

    // Created in tab order, which Qt's focus chain follows.
    RadioGroupPass = new TRadioGroup(this, QStringLiteral("RadioGroupPass"));
    RadioGroupPass->setTitle(QCoreApplication::translate("PassForm", "Пароль открытия файла теста"));
    RadioGroupPass->SetItems({QCoreApplication::translate("PassForm", "ввести пароль:"),
                              QCoreApplication::translate("PassForm", "нет пароля")});
    RadioGroupPass->OnClick = [this] { RadioGroupPassClick(); };

    BitBtn1 = new TBitBtn(this, QStringLiteral("BitBtn1"));
    BitBtn1->SetKind(TBitBtnKind::Ok);
    BitBtn1->setText(QStringLiteral("OK"));

    BitBtn2 = new TBitBtn(this, QStringLiteral("BitBtn2"));
    BitBtn2->SetKind(TBitBtnKind::Cancel);
    BitBtn2->setText(QCoreApplication::translate("PassForm", "Отмена"));

    // Inside the group's frame, beside the first item.
    EditPass = new TEdit(RadioGroupPass, QStringLiteral("EditPass"));
    EditPass->SetPasswordChar(QChar('#'));
    RadioGroupPass->SetItemCompanion(0, EditPass);
    // The field's label is the item it stands beside.
    EditPass->setAccessibleName(RadioGroupPass->ItemText(0));
    connect(EditPass, &QLineEdit::textEdited, this, [this] { LabelNotice->hide(); });

    LabelNotice = new TLabel(this, QStringLiteral("LabelNotice"));
    LabelNotice->setAlignment(Qt::AlignCenter);
    LabelNotice->SetFontColor(QColor(192, 0, 0));
    LabelNotice->setWordWrap(true);
    // Its line is kept while it is hidden, so that the buttons do not move when it comes.
    QSizePolicy keptWhenHidden = LabelNotice->sizePolicy();
    keptWhenHidden.setRetainSizeWhenHidden(true);
    LabelNotice->setSizePolicy(keptWhenHidden);
    LabelNotice->setMinimumHeight(DesignedLength(font(), 17));
    LabelNotice->hide();

    // As drawn: the choice 273 by 89, the notice's line under it, OK and Cancel side by side in the middle.
    RadioGroupPass->setMinimumSize(DesignedSize(font(), QSize(273, 89)));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    buttons->addStretch();
    for (TBitBtn* button : {BitBtn1, BitBtn2}) {
        button->setMinimumWidth(DesignedLength(font(), 89));
        button->SetDesignedHeight(25);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 15, 5);
    layout->setSpacing(4);
    layout->addWidget(RadioGroupPass, 1);
    layout->addWidget(LabelNotice);
    layout->addSpacing(2);
    layout->addLayout(buttons);
    // Drawn 134 high; the line under the choice that tells why OK did not close needs 20 more.
    SetClientSize(304, 154);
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
    // A longer notice, or one in a larger font, takes more lines: the dialog grows to show it whole.
    SetClientSize(304, 154);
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
