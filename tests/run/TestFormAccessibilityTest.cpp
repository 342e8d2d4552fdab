// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleValueInterface>
#include <QRadioButton>

#include "app/IntroUnit.h"
#include "app/PassFormUnit.h"
#include "run/KachVoprosFormUnit.h"
#include "run/RetryFormUnit.h"
#include "tests/support/TestFormFixture.h"

// What a screen reader reads of the program's windows: Qt's accessible interfaces, which the platform's
// accessibility bridge hands on as they are.
namespace {

using namespace testform;

// Checks the names, roles and values that the windows and their controls offer to a screen reader.
// The tests fetch a control's interface through Qt and compare its text with the caption or with
// the state of the run. The first test goes through the windows as they stand; the second begins a
// run and picks answers, so that score, clock and progress have something to say. A missing
// interface is recorded as a failure here, but the null pointer is still returned, so callers
// check it before use.
QAccessibleInterface* accessible(QObject* object)
{
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(interface, nullptr) << object->objectName().toStdString();
    return interface;
}

// Gives an empty name when there is no interface, so a comparison fails instead of crashing the
// test.
QString spokenName(QObject* object)
{
    QAccessibleInterface* interface = accessible(object);
    return interface ? interface->text(QAccessible::Name) : QString();
}

TEST_F(TestFormFixture, EveryWindowIsAFrameOrADialogWithItsCaption)
{
    const struct
    {
        TForm* window;
        QAccessible::Role role;
    } windows[] = {
        {program.IntroForm, QAccessible::Window},      {program.PassForm, QAccessible::Dialog},
        {program.TestForm, QAccessible::Window},       {program.RetryForm, QAccessible::Dialog},
        {program.KachVoprosForm, QAccessible::Window},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window->objectName().toStdString());
        QAccessibleInterface* interface = accessible(w.window);
        // Stops here on null, because the checks below dereference the interface.
        ASSERT_NE(interface, nullptr);
        EXPECT_EQ(interface->role(), w.role);
        EXPECT_EQ(interface->text(QAccessible::Name), w.window->windowTitle());
        EXPECT_FALSE(interface->text(QAccessible::Name).isEmpty());
        // Each button by its caption, without the blanks that keep it off its glyph.
        for (TBitBtn* button : w.window->findChildren<TBitBtn*>()) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_EQ(accessible(button)->role(), QAccessible::Button);
            EXPECT_EQ(spokenName(button), button->text().trimmed());
        }
    }
    EXPECT_EQ(spokenName(program.TestForm->BitBtnNext), "Далее");
    EXPECT_EQ(spokenName(program.PassForm->BitBtn2), "Отмена");
    EXPECT_EQ(spokenName(program.PassForm->EditPass), "ввести пароль:");
    EXPECT_EQ(spokenName(program.KachVoprosForm->MemoAnswer), "Ответ:");
}

TEST_F(TestFormFixture, TheVariantsScoreClockAndProgressAreReadWithTheirMeaning)
{
    begin();
    TRadioGroup* variants = form->RadioGroupVariants;
    for (int position = 0; position < variants->ItemCount(); ++position) {
        const QString name = spokenName(variants->ItemButton(position));
        EXPECT_TRUE(name.startsWith(QString::number(position + 1) + ") ")) << name.toStdString();
        // The number, the bracket and the blank, as in "1) ", already take three characters, so a
        // longer name must hold some text of the variant.
        EXPECT_GT(name.size(), 3) << "the variant's text follows its number";
    }
    EXPECT_EQ(spokenName(variants->ItemButton(positionShowing("Истина1"))),
              QString::number(positionShowing("Истина1") + 1) + ") Истина1");
    EXPECT_EQ(spokenName(form->WebBrowser1), "Вопрос №1");
    QAccessibleInterface* page = accessible(form->WebBrowser1);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->textInterface(), nullptr);
    const QString pageText = page->textInterface()->text(0, page->textInterface()->characterCount());
    EXPECT_EQ(pageText, form->WebBrowser1->ReadableText());
    EXPECT_TRUE(pageText.contains("Истина1")) << pageText.toStdString();

    // The position is looked up before the wrong pick, since afterwards the name spoken there is
    // "вычеркнут" and no longer the variant's text.
    const int crossed = positionShowing("Ложь1а");
    {
        ModalAnswers answers;
        // The answer is arranged before the pick, because the modal box holds up the code that
        // opens it.
        answers.expect("Ошибка", RetryQuestion).click("Да");
        pickWrong();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_EQ(spokenName(variants->ItemButton(crossed)), "вычеркнут");
    pickRight();

    // One question of three costs 1,00 and a right pick after a retry earns 0,75 of it, so 2,00
    // becomes 2,75. The group box and the label inside it are both read with the meaning of the
    // number.
    EXPECT_EQ(spokenName(form->GroupBox3), "Количество баллов: 2,75");
    EXPECT_EQ(spokenName(form->LabelBalls), "Количество баллов: 2,75");
    EXPECT_EQ(spokenName(form->LabelCalc), "Расчёт: 2,00 + 0,75 =");
    EXPECT_EQ(spokenName(form->LabelProgress), "Пройдено: 1 из 3");

    // 307 seconds are 5 minutes and 7 seconds; the label takes them up at the next tick.
    now = now.addSecs(307);
    letTheClockTick();
    EXPECT_EQ(spokenName(form->LabelTime), "Время: 0:05:07");

    QAccessibleInterface* gauge = accessible(form->Gauge1);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->role(), QAccessible::ProgressBar);
    EXPECT_EQ(gauge->text(QAccessible::Name), "Пройдено");
    // The text gives the share, 1 of 3 as 33%, while the value interface below gives the plain
    // count and its maximum.
    EXPECT_EQ(gauge->text(QAccessible::Value), "33%");
    EXPECT_EQ(gauge->text(QAccessible::Description), "1 из 3");
    ASSERT_NE(gauge->valueInterface(), nullptr);
    EXPECT_EQ(gauge->valueInterface()->currentValue().toInt(), 1);
    EXPECT_EQ(gauge->valueInterface()->maximumValue().toInt(), 3);
}

} // namespace
