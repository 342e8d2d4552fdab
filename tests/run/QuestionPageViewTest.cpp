// SPDX-License-Identifier: GPL-3.0-or-later
// Question pages of documents with frames, numbered lists, right-to-left paragraphs and inserted symbols, as
// the test window shows them: built by a real office, read back from the rendered view.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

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

// pictureRect() finds the picture by exact equality with this colour, so nothing else on a page
// may be drawn in it.
const QColor PictureColour(200, 40, 40);

// showQuestion() takes a question from ODF through the office, the loader and the test window. The
// static helpers then read back what the view shows, as paragraphs, text positions or pixels.
class QuestionPageView : public testing::Test
{
protected:
    // The form is missing if a test ended before showQuestion() made it. The timer is stopped so
    // that it does not tick on after the test.
    void TearDown() override
    {
        if (program.TestForm) {
            program.TestForm->TimerTime->SetEnabled(false);
            program.TestForm->hide();
        }
    }

    // The test window showing the first question of a test whose question is `questionXml` (ODF
    // paragraphs), with the variants "Верно" and "Неверно", in a document `fileName` made by the office.
    TWebBrowser& showQuestion(const QString& fileName, const QString& questionXml)
    {
        const QString directory = temporaryDirectory();
        const QString testFile = directory + "/" + fileName;
        // The loader finds the parts by the marker paragraphs: "!!" before the question, "**"
        // before each variant, TestBegin and TestEnd around them all.
        const QString body = odfParagraph("TestBegin") + odfParagraph("!!") + questionXml +
                             odfParagraph("**") + odfParagraph(odfText("Верно")) + odfParagraph("**") +
                             odfParagraph(odfText("Неверно")) + odfParagraph("TestEnd");
        // Any other extension, such as .doc or .docx, is written as a Word document.
        if (fileName.endsWith(".odt"))
            makeOpenDocument(testFile, body);
        else
            makeWordDocument(testFile, body);

        // The shell and the office maker are set before the forms are created; the state's WordApp
        // is used for loading right after that.
        program.Shell = &shell;
        program.MakeWordApp = makesRealOffice(directory + "/office");
        // Kept in a member, because the returned view belongs to a form that has to outlive this
        // call.
        forms = CreateProgramForms(program);
        TRunState& state = program.State;
        state.TestFileName = testFile;
        state.DocumentPassword.clear();
        const TLoadOutcome loaded =
            LoadTestDocument(*state.WordApp, testFile, {}, state.Test, state.AdditionalQuestions);
        // gtest's ASSERT macros need a function that returns void, and this one returns a
        // reference, so its checks are not fatal.
        EXPECT_EQ(loaded.Status, TLoadStatus::Loaded);
        TTestForm& form = *program.TestForm;
        // The answers are queued before BeginTest(), as its modal dialogs hold up the call until
        // somebody answers them.
        ModalAnswers answers(std::chrono::seconds(30));
        answers.expect("Авторизация слушателя", "Введите свою фамилию и инициалы").type("Иванов").click("OK");
        answers.expect("Авторизация слушателя", "Введите номер группы").type("101").click("OK");
        form.BeginTest();
        EXPECT_TRUE(answers.waitUntilAnswered());
        EXPECT_TRUE(form.isVisible());
        return *form.WebBrowser1;
    }

    // Each paragraph of the page as shown: its list label, if any, then its text.
    static QStringList shownParagraphs(const TWebBrowser& view)
    {
        QStringList paragraphs;
        // A list label is not part of the block's text, so it is fetched from the list: "10." and
        // "Пункт десятый" give "10. Пункт десятый".
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            paragraphs << (block.textList() ? block.textList()->itemText(block) + " " : QString()) +
                              block.text().trimmed();
        return paragraphs;
    }

    // Returns the first paragraph that contains the text. If there is none, it records a failure
    // and returns an invalid block, which callers must check before they use its layout.
    static QTextBlock blockWith(const TWebBrowser& view, const QString& text)
    {
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            if (block.text().contains(text))
                return block;
        ADD_FAILURE() << "no paragraph with " << text.toStdString();
        return {};
    }

    // Where the text `text` is drawn in the view's viewport.
    static QRectF textRect(const TWebBrowser& view, const QString& text)
    {
        const QTextBlock block = blockWith(view, text);
        if (!block.isValid())
            return {};
        // The line's coordinates are relative to its block and the block's to the document. Both
        // are added up, and the scroll offsets are taken off to reach the viewport.
        const QPointF origin = view.document()->documentLayout()->blockBoundingRect(block).topLeft();
        const int start = static_cast<int>(block.text().indexOf(text));
        // Only the line that holds the start of the text is measured, so the text should fit on
        // one line.
        const QTextLine line = block.layout()->lineForTextPosition(start);
        const qreal left = line.cursorToX(start);
        const qreal right = line.cursorToX(start + static_cast<int>(text.size()));
        // In right-to-left text the start lies to the right of the end: 500 and 300 must give x =
        // 300 and width 200, not a negative width.
        return QRectF(origin.x() + std::min(left, right), origin.y() + line.y(), std::abs(right - left),
                      line.height())
            .translated(-view.horizontalScrollBar()->value(), -view.verticalScrollBar()->value());
    }

    // The rectangle that the picture's pixels cover in the view's viewport.
    static QRect pictureRect(TWebBrowser& view)
    {
        // Only what the viewport shows is grabbed, so a part of the picture that is scrolled out
        // of view is not counted.
        const QImage shot = view.viewport()->grab().toImage();
        // Starts empty and grows by one pixel at a time. It stays empty if no pixel matches, which
        // the caller checks.
        QRect covered;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == PictureColour)
                    covered |= QRect(x, y, 1, 1);
        return covered;
    }

    // Members are destroyed in reverse order, so the forms go first and the shell, to which the
    // program holds a pointer, goes last.
    RecordingShellOpener shell;
    TProgram program;
    TProgramForms forms;
};

TEST_F(QuestionPageView, APictureInAFrameWithACaptionStandsAboveTheCaptionAndTheVariants)
{
    TWebBrowser& view =
        showQuestion("frame.odt", odfParagraph(odfCaptionedPicture(160, 96, "Рисунок 1: схема опыта") +
                                               odfText("Что показано на схеме?")));
    // Without a floating frame in the page the layout checks below would say nothing about floats,
    // so this is a precondition.
    ASSERT_TRUE(readUtf8(program.State.PagePath).contains("float: left")) << "the office's frame floats";
    const QRect picture = pictureRect(view);
    ASSERT_FALSE(picture.isEmpty());
    // The picture was made 160 by 96; two pixels of difference are allowed for drawing and
    // scaling.
    EXPECT_NEAR(picture.width(), 160, 2);
    EXPECT_NEAR(picture.height(), 96, 2);
    for (const QString text : {"Рисунок 1: схема опыта", "Верно", "Неверно"}) {
        SCOPED_TRACE(text.toStdString());
        const QRectF shown = textRect(view, text);
        EXPECT_FALSE(shown.isEmpty());
        // QRect::bottom() is the last row inside the rectangle: a top of 10 and a height of 96
        // give 105. Text that starts higher would overlap the picture.
        EXPECT_GE(shown.top(), picture.bottom()) << "below the picture, not under it";
    }
    // The question may stand beside the floating picture, so it only has to keep clear of it.
    EXPECT_FALSE(textRect(view, "Что показано на схеме?").intersects(picture));
}

// The two lists get their first number in different ways: one from its list style, the other from
// an explicit start of 12. A paragraph between them keeps them apart.
TEST_F(QuestionPageView, AListThatStartsAtTenOrTwelveIsNumberedFromThere)
{
    TWebBrowser& view = showQuestion(
        "list.doc", odfParagraph(odfText("Что идёт за этими пунктами?")) +
                        odfNumberedList({"Пункт десятый", "Пункт одиннадцатый"}, "NumberedFromTen") +
                        odfParagraph(odfText("и за этими?")) +
                        odfNumberedList({"Пункт двенадцатый"}, "Numbered", 12));
    // Shows that the start number reached the page's HTML, so a wrong label below would come from
    // the view.
    ASSERT_TRUE(readUtf8(program.State.PagePath).contains("<ol start=\"10\">"));
    const QStringList shown = shownParagraphs(view);
    EXPECT_TRUE(shown.contains("10. Пункт десятый")) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains("11. Пункт одиннадцатый")) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains("12. Пункт двенадцатый")) << shown.join('\n').toStdString();
}

TEST_F(QuestionPageView, ARightToLeftParagraphRunsRightToLeftFromTheRightEdge)
{
    TWebBrowser& view = showQuestion("rtl.doc", odfParagraph(odfText("Как переводится фраза?")) +
                                                    odfRightToLeftParagraph("שלום עולם, מה שלומך היום?"));
    const QTextBlock rightToLeft = blockWith(view, "שלום");
    ASSERT_TRUE(rightToLeft.isValid());
    // The direction is read from the laid-out paragraph, while the rectangles below show where the
    // text really stands.
    EXPECT_EQ(rightToLeft.layout()->textOption().textDirection(), Qt::RightToLeft);
    const QRectF hebrew = textRect(view, "שלום עולם, מה שלומך היום?");
    const QRectF russian = textRect(view, "Как переводится фраза?");
    // 16 pixels leave room for the page's margin at either edge.
    EXPECT_GT(hebrew.right(), view.viewport()->width() - 16) << "at the right edge";
    // Text that ran across the whole line would also touch the right edge, so the left end must be
    // clear of the margin too.
    EXPECT_GT(hebrew.left(), russian.left() + 16) << "not at the left edge";
    EXPECT_LT(russian.left(), 16) << "the paragraph before at the left edge";
}

TEST_F(QuestionPageView, SymbolFontCharactersShowAsTheirUnicodeEquivalents)
{
    // Symbol fonts keep their characters in the private use area, at 0xF000 plus the font's own
    // code: U+F061 is code 0x61, which Symbol draws as α.
    TWebBrowser& view = showQuestion(
        "symbols.doc",
        odfParagraph(odfText("Угол ") + odfInFont("Symbol", QString::fromUtf16(u"\uF061")) +
                     odfText(" равен 30") + odfInFont("Symbol", QString::fromUtf16(u"\uF0B0")) +
                     odfText(" ") + odfInFont("Symbol", QString::fromUtf16(u"\uF0B1")) +
                     odfText(" 1, отметка ") + odfInFont("Wingdings", QString::fromUtf16(u"\uF0FC"))));
    // The plain text carries no fonts, so the characters themselves must have been replaced for
    // this to match.
    const QString shown = view.toPlainText();
    EXPECT_TRUE(shown.contains("Угол α равен 30° ± 1, отметка ✓")) << shown.toStdString();
}

// A screen reader reads a formula by its text, in the formula editor's language ("a^2 + b^2 = c^2"),
// whether the document keeps it as the office's formula or as Word's equation, never as "рисунок".
class QuestionPageFormula : public QuestionPageView, public testing::WithParamInterface<const char*>
{
};

TEST_P(QuestionPageFormula, IsReadByItsText)
{
    TWebBrowser& view = showQuestion(
        GetParam(), odfParagraph(odfText("Верно ли, что ") + odfFormula("a^2 + b^2 = c^2") + odfText("?")));
    const QString readable = view.ReadableText();
    // Word's equation comes back from the office with the braces and spaces of its own writing.
    QString formula = readable;
    // "{a}^{2} + {b}^{2}" and "a^2 + b^2" both become "a^2+b^2". The stripping is done on a copy,
    // so a failure prints the text as it was read.
    formula.remove(u'{').remove(u'}').remove(u' ');
    EXPECT_TRUE(formula.contains("a^2+b^2=c^2")) << readable.toStdString();
    EXPECT_FALSE(readable.contains(QString::fromUtf8("рисунок"))) << readable.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, QuestionPageFormula, testing::Values("formula.odt", "formula.docx"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Takes what follows the first dot, so "formula.docx" gives the test
                             // name "docx".
                             return QString::fromLatin1(info.param).section(u'.', 1).toStdString();
                         });

} // namespace
