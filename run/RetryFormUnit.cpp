// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/RetryFormUnit.h"

#include <QCoreApplication>

#include "toolkit/Font.h"

TRetryForm::TRetryForm()
{
    setObjectName("RetryForm");
    setWindowTitle(QCoreApplication::translate("RetryForm", "Ошибка"));
    SetClientSize(664, 171);
    SetBorderStyle(TFormBorderStyle::Dialog);
    SetBorderIcons(TBorderIcon::SystemMenu);
    SetPosition(TPosition::ScreenCenter);
    setFont(MakeFont("MS Sans Serif", 11));

    Label1 = new TLabel(this, "Label1");
    Label1->setFont(MakeFont("MS Sans Serif", 16, true));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, 8, 664, 24);
    Label1->SetCaption(
        QCoreApplication::translate("RetryForm", "Вы ответили неверно. Повторить попытку сейчас?"));

    BitBtn1 = new TBitBtn(this, "BitBtn1");
    BitBtn1->SetKind(TBitBtnKind::Yes);
    BitBtn1->setText(QCoreApplication::translate("RetryForm", "Да"));
    BitBtn1->setGeometry(108, 40, 115, 25);

    BitBtn2 = new TBitBtn(this, "BitBtn2");
    BitBtn2->SetKind(TBitBtnKind::Cancel);
    BitBtn2->setText(QCoreApplication::translate("RetryForm", "Нет"));
    BitBtn2->setGeometry(440, 40, 115, 25);
    // Enter means "Да" at every showing, also when the learner went to "Нет" by Tab the time before.
    OnShow = [this] { BitBtn1->setFocus(Qt::ActiveWindowFocusReason); };

    Bevel1 = new TBevel(this, "Bevel1");
    Bevel1->SetShape(TBevelShape::LeftLine);
    Bevel1->setGeometry(331, 36, 2, 127);

    StaticText1 = new TStaticText(this, "StaticText1");
    StaticText1->SetBorderStyle(TStaticBorderStyle::Sunken);
    StaticText1->setGeometry(8, 70, 316, 95);
    StaticText1->SetCaption(QCoreApplication::translate("RetryForm",
                                                        "Повторно ответить на вопрос.\r"
                                                        "\r"
                                                        "При верном ответе прибавится 75% стоимости вопроса; "
                                                        "при неверном - отнимется 25% стоимости вопроса"));

    StaticText2 = new TStaticText(this, "StaticText2");
    StaticText2->SetBorderStyle(TStaticBorderStyle::Sunken);
    StaticText2->setGeometry(340, 70, 316, 95);
    StaticText2->SetCaption(QCoreApplication::translate(
        "RetryForm", "Будет показан правильный ответ.\r"
                     "\r"
                     "Когда данный вопрос повторится снова,\r"
                     "при его правильном ответе прибавится 50% стоимости вопроса,\r"
                     "при неверном - отнимется 50% стоимости вопроса"));
}
