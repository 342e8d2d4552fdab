// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/RetryFormUnit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "toolkit/Font.h"
#include "toolkit/ScrollColumn.h"

TRetryForm::TRetryForm()
{
    setObjectName("RetryForm");
    setWindowTitle(QCoreApplication::translate("RetryForm", "Ошибка"));
    SetBorderStyle(TFormBorderStyle::Dialog);
    SetBorderIcons(TBorderIcon::SystemMenu);
    SetPosition(TPosition::ScreenCenter);

    Label1 = new TLabel(this, "Label1");
    Label1->setFont(FontLike(font(), 16, true));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->SetCaption(
        QCoreApplication::translate("RetryForm", "Вы ответили неверно. Повторить попытку сейчас?"));

    BitBtn1 = new TBitBtn(this, "BitBtn1");
    BitBtn1->SetKind(TBitBtnKind::Yes);
    BitBtn1->setText(QCoreApplication::translate("RetryForm", "Да"));

    BitBtn2 = new TBitBtn(this, "BitBtn2");
    BitBtn2->SetKind(TBitBtnKind::Cancel);
    BitBtn2->setText(QCoreApplication::translate("RetryForm", "Нет"));
    // Enter means "Да" at every showing, also when the learner went to "Нет" by Tab the time before.
    OnShow = [this] { BitBtn1->setFocus(Qt::ActiveWindowFocusReason); };

    Bevel1 = new TBevel(this, "Bevel1");
    Bevel1->SetShape(TBevelShape::LeftLine);
    Bevel1->setFixedWidth(2);

    StaticText1 = new TStaticText(this, "StaticText1");
    StaticText1->SetBorderStyle(TStaticBorderStyle::Sunken);
    StaticText1->SetCaption(QCoreApplication::translate("RetryForm",
                                                        "Повторно ответить на вопрос.\r"
                                                        "\r"
                                                        "При верном ответе прибавится 75% стоимости вопроса; "
                                                        "при неверном - отнимется 25% стоимости вопроса"));

    StaticText2 = new TStaticText(this, "StaticText2");
    StaticText2->SetBorderStyle(TStaticBorderStyle::Sunken);
    StaticText2->SetCaption(QCoreApplication::translate(
        "RetryForm", "Будет показан правильный ответ.\r"
                     "\r"
                     "Когда данный вопрос повторится снова,\r"
                     "при его правильном ответе прибавится 50% стоимости вопроса,\r"
                     "при неверном - отнимется 50% стоимости вопроса"));

    // As drawn: the question across the top; under it two halves, each a button over what it leads to,
    // with a line between them.
    const auto half = [this](TBitBtn* button, TStaticText* text) {
        button->setMinimumWidth(DesignedLength(font(), 115));
        button->SetDesignedHeight(25);
        auto* column = new QVBoxLayout;
        column->setSpacing(5);
        column->addWidget(button, 0, Qt::AlignHCenter);
        column->addWidget(text, 1);
        return column;
    };
    // On a screen too short for the texts they scroll, under the question.
    auto* halvesPart = new QWidget(this);
    auto* halves = new QHBoxLayout(halvesPart);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(7);
    halves->addLayout(half(BitBtn1, StaticText1), 1);
    halves->addWidget(Bevel1);
    halves->addLayout(half(BitBtn2, StaticText2), 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 6);
    layout->setSpacing(8);
    layout->addWidget(Label1);
    auto* scrolled = new TScrollColumn(this, halvesPart, "ScrollHalves");
    scrolled->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(scrolled, 1);
    // The texts wrap: drawn 316 by 95 each, narrower with their lines wrapped on a small screen.
    SetClientSize(664, 171);
}
