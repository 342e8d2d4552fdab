// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

#include "app/Program.h"
#include "model/Loader.h"
#include "run/TestFormUnit.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

using namespace testsupport;

namespace {

// In document order: the shuffled order holds indexes into this list.
const QStringList VariantTexts{"Вариант альфа", "Вариант бета", "Вариант гамма", "Вариант дельта"};

// The first question page of a real test document, built by a private LibreOffice for the real windows.
TEST(TestFormOffice, TheQuestionPageShowsTheQuestionItsPictureAndTheVariantsNumberedInTheShuffledOrder)
{
    const QString directory = temporaryDirectory();
    const QString testFile = directory + "/picture.doc";
    // The markers shape the document: "!!" stands before a question, "**" before each of its
    // variants, and TestBegin and TestEnd enclose them all. The picture sits inside the question's
    // sentence, with text on both sides.
    QString body = odfParagraph("TestBegin") + odfParagraph("!!") +
                   odfParagraph(odfText("Что изображено на рисунке ") + odfInlinePicture(24, 16) +
                                odfText(" рядом с ") + odfBold("жирным") + odfText(" словом?"));
    for (const QString& variant : VariantTexts)
        body += odfParagraph("**") + odfParagraph(odfText(variant));
    // The second question is there to show that a page takes only its own part of the document.
    body += odfParagraph("!!") + odfParagraph(odfText("Второй вопрос")) + odfParagraph("**") +
            odfParagraph(odfText("Да")) + odfParagraph("**") + odfParagraph(odfText("Нет")) +
            odfParagraph("TestEnd");
    makeWordDocument(testFile, body, "secret");

    // Locals go in reverse order, so the shell outlives the program that holds a pointer to it,
    // and the forms go before the program.
    RecordingShellOpener shell;
    TProgram program;
    program.Shell = &shell;
    program.MakeWordApp = testsupport::makesRealOffice(directory + "/office");
    TProgramForms forms = CreateProgramForms(program);
    // A fixed seed gives the same shuffle every time, so a failure can be repeated.
    program.Random.Seed(11);
    TRunState& state = program.State;
    ASSERT_TRUE(program.WordApp && program.WordApp->IsConnected());
    state.TestFileName = testFile;
    state.DocumentPassword = "secret";
    ASSERT_EQ(
        LoadTestDocument(*state.WordApp, testFile, "secret", state.Test, state.AdditionalQuestions).Status,
        TLoadStatus::Loaded);
    ASSERT_EQ(state.Test.Questions.size(), 2u);
    ASSERT_EQ(state.Test.Questions[0].Answers.size(), 4u);

    TTestForm& form = *program.TestForm;
    {
        // A real office builds the page here, so the wait is given 30 seconds.
        ModalAnswers answers(std::chrono::seconds(30));
        answers.expect("Авторизация слушателя", "Введите свою фамилию и инициалы").type("Иванов").click("OK");
        answers.expect("Авторизация слушателя", "Введите номер группы").type("101").click("OK");
        form.BeginTest();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.GroupBox1->title(), "Вопрос №1");
    // Building the page must leave no document open in the office.
    EXPECT_EQ(state.WordApp->DocumentsCount(), 0);

    const QString shown = form.WebBrowser1->toPlainText();
    EXPECT_TRUE(shown.contains("Что изображено на рисунке")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("словом?"));
    EXPECT_FALSE(shown.contains("!!"));
    EXPECT_FALSE(shown.contains("**"));
    EXPECT_FALSE(shown.contains("Второй вопрос"));

    QStringList numbered;
    // Takes the number and the variant's two words: "2) Вариант бета" gives "2" and "Вариант
    // бета".
    const QRegularExpression variant("(\\d+)\\)\\s*(Вариант \\S+)");
    for (auto match = variant.globalMatch(shown); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        numbered << next.captured(1) + ") " + next.captured(2);
    }
    // With the order 2, 0, 3, 1 the page should read "1) Вариант гамма", "2) Вариант альфа", "3)
    // Вариант дельта", "4) Вариант бета": the numbers follow the place on the page, and the texts
    // follow the shuffle.
    QStringList expected;
    for (size_t position = 0; position < state.VariantOrder.size(); ++position)
        expected << QString::number(position + 1) + ") " + VariantTexts[state.VariantOrder[position]];
    EXPECT_EQ(numbered, expected) << shown.toStdString();
    // The buttons name places and not texts, so they stay the same under any shuffle.
    EXPECT_EQ(form.RadioGroupVariants->Items(),
              QStringList({"1 вариант", "2 вариант", "3 вариант", "4 вариант"}));

    // The picture is a file beside the page, and the view has it.
    const QString html = readUtf8(state.PagePath);
    const QRegularExpressionMatch image = QRegularExpression("<img[^>]*src=\"([^\"]+)\"").match(html);
    ASSERT_TRUE(image.hasMatch()) << html.toStdString();
    // The page names its picture relative to itself, so the path is resolved against the page's
    // directory.
    const QString picture = QFileInfo(state.PagePath).dir().filePath(image.captured(1));
    EXPECT_TRUE(QFileInfo::exists(picture)) << picture.toStdString();
    // The view is asked by the same address as in the page; a null resource would mean that the
    // file exists but the view has no picture for it.
    EXPECT_FALSE(form.WebBrowser1->document()
                     ->resource(QTextDocument::ImageResource, QUrl(image.captured(1)))
                     .isNull());

    // The run is still going on, so its timer is stopped and its window hidden before the forms
    // and the program go out of scope.
    form.TimerTime->SetEnabled(false);
    form.hide();
}

} // namespace
