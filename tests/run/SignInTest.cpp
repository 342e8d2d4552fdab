// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "run/SignIn.h"
#include "tests/support/QtPrinters.h"

namespace {

// Checks how a typed sign-in value is cleaned and when it is refused. Each text goes through
// CheckSignInAnswer with the field it belongs to, and the cleaned value, the refusal and Taken are
// compared with what is expected. The group number is refused in words of its own.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// What learners type, pasted or by accident, and what the sign-in makes of it.
TEST(SignIn, TakesNamesThatNameSomeoneWithoutTheirControlCharacters)
{
    const QString Blank = u("Фамилия и инициалы не введены.");
    const QString NoLetter = u("В фамилии и инициалах нет ни одной буквы или цифры.");
    // Control and bidirectional characters are dropped, but the printable rest of an escape
    // sequence stays: "[31m" outlives its escape. A tab inside becomes a blank, so it still parts
    // the words.
    const struct
    {
        const char* what;
        QString typed;
        QString value;
        QString refusal;
    } cases[] = {
        {"a name", u("Иванов И.И."), u("Иванов И.И."), {}},
        {"blanks around", u("  Иванов И.И. "), u("Иванов И.И."), {}},
        {"a foreign name", u("Müller-Lüdenscheidt J."), u("Müller-Lüdenscheidt J."), {}},
        {"a digit alone", u("7"), u("7"), {}},
        {"empty", {}, {}, Blank},
        {"blanks and a tab", u("  \t "), {}, Blank},
        {"controls alone", QString(QChar(0x07)) + QChar(0x1B) + QChar(0x7F) + QChar(0x00), {}, Blank},
        {"a bidirectional control alone", QString(QChar(0x202E)), {}, Blank},
        {"dots", u(".."), u(".."), NoLetter},
        {"signs", u("-- * --"), u("-- * --"), NoLetter},
        {"bell, escape and delete inside",
         u("Ива") + QChar(0x07) + u("нов") + QChar(0x1B) + u("[31m") + QChar(0x7F) + u(" И."),
         u("Иванов[31m И."),
         {}},
        {"a tab inside", u("Иванов\tИ."), u("Иванов И."), {}},
        {"a name turned around", u("Ivanov ") + QChar(0x202E) + u("gnp.exe"), u("Ivanov gnp.exe"), {}},
        {"isolates", QChar(0x2067) + u("Ли") + QChar(0x2069) + QChar(0x202B), u("Ли"), {}},
        {"the longest", QString(100, u'Я'), QString(100, u'Я'), {}},
        {"too long", QString(101, u'Я'), QString(101, u'Я'), u("Фамилия и инициалы длиннее 100 знаков.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TSignInAnswer answer = CheckSignInAnswer(c.typed, TSignInField::LearnerName);
        // Refusing does not empty the value: the dots and the 101 letters come back whole beside
        // their refusal.
        EXPECT_EQ(answer.Value, c.value);
        EXPECT_EQ(answer.Refusal, c.refusal);
        // An answer is taken exactly when its refusal is empty.
        EXPECT_EQ(answer.Taken(), c.refusal.isEmpty());
    }
}

TEST(SignIn, SaysWhichValueItAsksAgain)
{
    EXPECT_EQ(CheckSignInAnswer(u(" "), TSignInField::GroupNumber).Refusal, u("Номер группы не введен."));
    // A dash is not blank, but it is no letter or digit either, so it gets the second refusal.
    EXPECT_EQ(CheckSignInAnswer(u("—"), TSignInField::GroupNumber).Refusal,
              u("В номере группы нет ни одной буквы или цифры."));
    EXPECT_TRUE(CheckSignInAnswer(u("10-Б"), TSignInField::GroupNumber).Taken());
}

} // namespace
