// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "app/IntroUnit.h"
#include "app/Program.h"
#include "docserver/DocumentServerWorker.h"
#include "run/KachVoprosFormUnit.h"
#include "report/ReportTemplate.h"
#include "run/TestFormUnit.h"
#include "run/TestRun.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"
#include "tests/support/TestFiles.h"
#include "toolkit/Application.h"
#include "toolkit/Glyphs.h"

using testsupport::readCp1251;

namespace {

using testsupport::ModalAnswers;

// Tests the window of the qualitative question, from its layout to the report it ends in, with
// doubles for the office, the shell opener and the clock. The fixture builds the program's
// windows, offers a test document held as a list of words and fills in a run already under way.
// Most tests then call reachQualitativeQuestion, which passes through the test window, and go on
// by accepting the answer, pressing the next button or closing. Expected dialogs are registered
// before the action that brings them up. Results are read from the recorded office calls, the page
// on show and the report files.
const QString TestFile = QString::fromUtf8("/tests/Физика.doc");
const QString Password = "secret";

// Word n of the fake test document is element n - 1.
const QStringList Words{"TestBegin\r",
                        "!!",
                        QString::fromUtf8("Первый вопрос\r"),
                        "**",
                        QString::fromUtf8("Верно\r"),
                        "**",
                        QString::fromUtf8("Неверно\r"),
                        "!!",
                        QString::fromUtf8("Второй вопрос\r"),
                        "**",
                        QString::fromUtf8("Да\r"),
                        "**",
                        QString::fromUtf8("Нет\r"),
                        "TestEnd\r",
                        "QuestionsBegin\r",
                        "!!",
                        QString::fromUtf8("Что такое ток?\r"),
                        QString::fromUtf8("Опишите.\r"),
                        "**",
                        QString::fromUtf8("Движение зарядов\r"),
                        "QuestionsEnd\r"};

// Where word n starts: the lengths of the words before it.
int32_t startOf(int32_t word)
{
    // Lengths are in UTF-16 units and include the closing \r: word 1 starts at 0, word 2 at 10,
    // word 3 at 12 and word 4 at 26. One past the last word, 22, is allowed and gives the end of
    // the text; a higher number would index outside the list.
    int32_t position = 0;
    for (int32_t i = 0; i < word - 1; ++i)
        position += static_cast<int32_t>(Words[i].size());
    return position;
}

QString selection(int32_t firstWord, int32_t lastWord)
{
    // The range ends where the following word starts, so lastWord is included. Words 17 to 18, the
    // question, give SelectionSetRange(96, 120), and word 20, the model answer, gives
    // SelectionSetRange(122, 139).
    return QString("SelectionSetRange(%1, %2)").arg(startOf(firstWord)).arg(startOf(lastWord + 1));
}

const QString Learner = QString::fromUtf8("Иванов И.И.");
// The learner's name ends in a dot and the file name has only one dot before "htm", not two.
const QString ReportName = QString::fromUtf8("Отчет_Иванов И.И.htm");

// The program wired as its body wires it, with the recording double as the document server, a recording
// shell opener, a seeded generator, a fixed clock and Russian regional settings; a two-question test with
// one qualitative question is loaded, and a learner has answered its questions.
class KachVoprosFormTest : public testing::Test
{
protected:
    KachVoprosFormTest()
    {
        // The doubles are in place before CreateProgramForms, so the windows find them from the
        // start and not the real shell, clock or office.
        program.Shell = &shell;
        program.RegionalSettings = TRegionalSettings(QLocale(QLocale::Russian, QLocale::Russia));
        program.Now = [this] { return now; };
        program.MakeWordApp = [this] {
            auto server = std::make_unique<RecordingWordApplication>();
            server->addDocument(TestFile, Words, Password);
            // Ownership goes to the caller with the returned pointer, so the address is noted
            // first. It is good only while the program keeps that server, and it stays null until
            // the maker has been called.
            wordApp = server.get();
            return server;
        };
        forms = CreateProgramForms(program);
        program.Random.Seed(7);
        form = forms.KachVoprosForm.get();

        TRunState& state = program.State;
        state.TestFileName = TestFile;
        state.DocumentPassword = Password;
        // The numbers count words in the list above. The first question opens with the "!!" of
        // word 2 and its text ends at word 3; its two variants are the pairs 4 to 5 and 6 to 7,
        // each opening with "**". A change to the list has to be carried over here.
        state.Test.Questions = {TQuestion{2, 3, 0, 0, {{4, 5}, {6, 7}}, 1, {}},
                                TQuestion{8, 9, 0, 0, {{10, 11}, {12, 13}}, 1, {}}};
        // Both shown, as in a run that has reached its qualitative question.
        for (TQuestion& question : state.Test.Questions)
            question.Shown = 1;
        // The block spans words 15 to 21. Its question runs from the "!!" at 16 to word 18 and its
        // model answer from the "**" at 19 to word 20, so without the marks the texts are words 17
        // to 18 and word 20.
        state.AdditionalQuestions = TAdditionalQuestions{true, 15, 21, {TAdditionalQuestion{16, 18, 19, 20}}};
        program.Run->SetTestName(QString::fromUtf8("Физика"));
        state.LearnerName = Learner;
        state.GroupNumber = "101";
        state.Points = 3.5f;
        // 187 seconds before the fixed 10:00:00 is 9:56:53, so the time spent reads 0:03:07 for as
        // long as a test leaves the clock alone.
        state.StartTime = now.addSecs(-187);
        // Hidden here, so that a test which later finds this window visible knows that the code
        // under test showed it.
        forms.IntroForm->hide();
        // The process's directory outlives a test: each test starts without reports.
        QDir reports(state.tempDir());
        for (const QString& name : reports.entryList({QString::fromUtf8("Отчет_*")}, QDir::Files))
            reports.remove(name);
    }

    ~KachVoprosFormTest() override
    {
        // A test may end with either timer running. Both are stopped while the windows still
        // exist, since the members are destroyed only after this body.
        form->TimerColor->SetEnabled(false);
        forms.TestForm->TimerTime->SetEnabled(false);
    }

    TRunState& state() { return program.State; }

    // The end of the multiple-choice part as the test window reaches it: the second question was right
    // only after its answer was shown, the clock runs, and the qualitative question comes up.
    void reachQualitativeQuestion()
    {
        for (TQuestion& question : state().Test.Questions)
            question.Answered = 1;
        // The report names the questions not right at the first attempt. With these two states
        // that is question 2 alone, which is what the report tests look for.
        state().Test.Questions[0].AttemptState = asRightAtFirstAttempt;
        state().Test.Questions[1].AttemptState = asAnswerShown;
        // Puts the button back to disabled, as an earlier case in the same test may have left it
        // enabled.
        form->BitBtnNext->setEnabled(false);
        // The clock has to be running here, because the tests check afterwards whether accepting
        // or refusing the answer stopped it.
        forms.TestForm->TimerTime->SetEnabled(true);
        forms.TestForm->show();
        // "Далее" is clicked in a window that has come on screen and taken the keys, as a learner sees it.
        ASSERT_EQ(testsupport::activeWindow(), forms.TestForm.get());
        // This handler takes the run from the last multiple-choice question to the qualitative
        // window. The clock's tick is then called by hand, which fills the time label without
        // waiting for the timer.
        forms.TestForm->BitBtnNextClick(forms.TestForm.get());
        forms.TestForm->TimerTimeTimer(nullptr);
        ASSERT_TRUE(form->isVisible());
        ASSERT_EQ(form->LabelTime->Caption(), "0:03:07");
        // Forgets the calls made for the question's own page, so a test sees only what comes after
        // it. An ASSERT that fails in this helper returns from the helper alone, and the calling
        // test goes on.
        wordApp->clearCalls();
    }

    // Puts the text in directly, without key events; what the keys themselves do is tested with
    // typeText and pressKey.
    void typeAnswer(const QString& text) { form->MemoAnswer->insertPlainText(text); }

    void accept()
    {
        // The reply is registered before the click because the box comes up while the click is
        // handled. The model answer need not be there on return: with the office on its own thread
        // it arrives later.
        ModalAnswers answers;
        answers.expect("Подтверждение", "Принять ответ?").click("Да");
        testsupport::mouseClick(form->BitBtnOK);
    }

    QStringList reportFiles() const
    {
        // Sorted by name, so the list can be compared as a whole.
        return QDir(program.State.tempDir())
            .entryList({QString::fromUtf8("Отчет_*.htm")}, QDir::Files, QDir::Name);
    }

    QString report(const QString& name = ReportName) const
    {
        // The report is stored in code page 1251; read as UTF-8, its Russian text would not match.
        return readCp1251(program.State.tempDir() + name);
    }

    // Members are destroyed from the last to the first, so the windows go before the program they
    // work on, and the program goes before the clock value and the shell opener it refers to. Keep
    // this order when adding a member.
    QDateTime now{QDate(2024, 12, 21), QTime(10, 0)};
    RecordingShellOpener shell;
    RecordingWordApplication* wordApp = nullptr;
    TProgram program;
    TProgramForms forms;
    TKachVoprosForm* form = nullptr;
};

TEST_F(KachVoprosFormTest, CreatedAsDesigned)
{
    EXPECT_EQ(form->objectName(), "KachVoprosForm");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Теоретический вопрос"));
    EXPECT_EQ(form->size(), QSize(740, 570));
    EXPECT_EQ(form->minimumSize(), QSize(510, 370));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Label1->Caption(), QString::fromUtf8("Дайте ответ на теоретический вопрос:"));
    EXPECT_TRUE(form->Label1->font().bold());
    // Drawn at 19 and 13 pixels beside the window's 11: as much larger than the system's font.
    EXPECT_DOUBLE_EQ(form->Label1->font().pointSizeF(), form->font().pointSizeF() * 19 / 11);
    EXPECT_EQ(form->GroupBox1->title(), QString::fromUtf8("Вопрос:"));
    EXPECT_EQ(form->GroupBox2->title(), QString::fromUtf8("Ответ:"));
    // The memo still holds its own name as text, the content it has before a question comes up.
    EXPECT_EQ(form->MemoAnswer->Lines(), QStringList{"MemoAnswer"});
    EXPECT_TRUE(form->MemoAnswer->WordWrap());
    // The hidden memo carries the report's template, so its lines have to be those of the
    // template, unwrapped.
    EXPECT_EQ(form->MemoHTML->Lines(), reportTemplateLines());
    EXPECT_EQ(form->MemoHTML->Lines().size(), 148);
    EXPECT_FALSE(form->MemoHTML->WordWrap());
    EXPECT_TRUE(form->MemoHTML->isHidden());
    EXPECT_EQ(form->BitBtnOK->text(), QString::fromUtf8("Закончить ответ"));
    EXPECT_EQ(form->BitBtnOK->Kind(), TBitBtnKind::Ok);
    EXPECT_TRUE(form->BitBtnOK->isDefault());
    EXPECT_EQ(form->BitBtnOK->size(), QSize(145, 25));
    EXPECT_EQ(form->BitBtnNext->text(), QString::fromUtf8("Далее  "));
    EXPECT_EQ(form->BitBtnNext->size(), QSize(146, 25));
    EXPECT_EQ(form->BitBtnNext->Layout(), TButtonLayout::GlyphRight);
    EXPECT_EQ(form->BitBtnNext->Glyph().toImage(), NextArrowGlyph().toImage());
    EXPECT_TRUE(form->BitBtnNext->font().bold());
    EXPECT_DOUBLE_EQ(form->BitBtnNext->font().pointSizeF(), form->font().pointSizeF() * 13 / 11);
    EXPECT_EQ(form->LabelTime->Caption(), "0:00:00");
    EXPECT_EQ(form->LabelTime->size(), QSize(160, 31));
    EXPECT_EQ(form->TimerColor->Interval(), 250);
    EXPECT_FALSE(form->TimerColor->Enabled());
    // The lookup is by object name and goes through nested children too, so a control that was
    // renamed or left without a parent in this window is reported by name.
    for (const char* name : {"Label1", "GroupBox1", "GroupBox2", "MemoAnswer", "Panel1", "BitBtnOK",
                             "BitBtnNext", "LabelTime", "TimerColor", "MemoHTML", "WebBrowser1"})
        EXPECT_NE(form->findChild<QObject*>(name), nullptr) << name;
}

TEST_F(KachVoprosFormTest, ControlsKeepTheirPlacesAtEverySize)
{
    form->show();
    // The size as created, the smallest allowed and a larger one.
    for (const QSize size : {QSize(740, 570), QSize(510, 370), QSize(1200, 900)}) {
        SCOPED_TRACE(size.width());
        form->resize(size);
        const QRect strip = form->Panel1->geometry();
        // The strip and the answer box keep their heights of 55 and 152 and the heading its 33,
        // and the question box takes the rest. At 740 by 570 the strip starts at 515, the answer
        // box at 363 and the question box is 330 high; at 510 by 370 the question box keeps 130.
        EXPECT_EQ(strip, QRect(0, size.height() - 55, size.width(), 55));
        EXPECT_EQ(form->GroupBox2->geometry(), QRect(0, strip.top() - 152, size.width(), 152));
        EXPECT_EQ(form->Label1->geometry(), QRect(0, 0, size.width(), 33));
        EXPECT_EQ(form->GroupBox1->geometry(), QRect(0, 33, size.width(), strip.top() - 152 - 33));
        EXPECT_EQ(form->BitBtnOK->geometry().left(), 8);
        EXPECT_GT(form->BitBtnNext->geometry().left(), form->BitBtnOK->geometry().right());
        // QRect's right() is the last pixel inside, so a margin of 8 in a width of 740 puts it at
        // 731.
        EXPECT_EQ(form->LabelTime->geometry().right(), size.width() - 1 - 8);
        // The controls' positions are relative to the strip, so they are compared with a rectangle
        // at the origin and not with the strip's place in the window.
        EXPECT_TRUE(QRect(QPoint(), strip.size()).contains(form->LabelTime->geometry()));
        EXPECT_TRUE(QRect(QPoint(), strip.size()).contains(form->BitBtnNext->geometry()));
    }
}

TEST_F(KachVoprosFormTest, NoToAcceptLeavesTheAnswerOpenWithTheCursorInIt)
{
    reachQualitativeQuestion();
    typeAnswer(QString::fromUtf8("Поток"));
    {
        ModalAnswers answers;
        // The parent is checked because it ties the question to this window and not to the test
        // window, which was on screen before.
        answers.expect("Подтверждение", "Принять ответ?")
            .check([&](QWidget* box) { EXPECT_EQ(box->parentWidget(), form); })
            .click("Нет");
        testsupport::mouseClick(form->BitBtnOK);
    }
    EXPECT_FALSE(form->MemoAnswer->isReadOnly());
    EXPECT_EQ(form->MemoAnswer->Text(), QString::fromUtf8("Поток"));
    EXPECT_EQ(form->focusWidget(), form->MemoAnswer);
    EXPECT_TRUE(form->BitBtnOK->isEnabled());
    EXPECT_FALSE(form->BitBtnNext->isEnabled());
    EXPECT_FALSE(form->TimerColor->Enabled());
    // The refused answer still costs time: the clock goes on, and no office call has been made for
    // the model answer.
    EXPECT_TRUE(forms.TestForm->TimerTime->Enabled());
    EXPECT_TRUE(wordApp->calls().isEmpty());
}

TEST_F(KachVoprosFormTest, YesFreezesTheAnswerStopsTheClockAndShowsTheModelAnswer)
{
    reachQualitativeQuestion();
    // Nothing typed: an empty answer is accepted like any other.
    accept();

    EXPECT_TRUE(form->MemoAnswer->isReadOnly());
    EXPECT_FALSE(form->BitBtnOK->isEnabled());
    EXPECT_TRUE(form->BitBtnNext->isEnabled());
    EXPECT_TRUE(form->TimerColor->Enabled());
    EXPECT_FALSE(forms.TestForm->TimerTime->Enabled());

    EXPECT_EQ(
        wordApp->callsNamed({"DocumentsOpenOld", "DocumentsAddOld", "SelectionSetRange", "SelectionTypeText",
                             "ActiveDocumentSaveAs", "ActiveDocumentClose", "SetVisible"}),
        (QStringList{"DocumentsOpenOld(" + TestFile + ", secret)", "DocumentsAddOld()", selection(17, 18),
                     "SelectionTypeText(\r)", selection(20, 20),
                     QString::fromUtf8("SelectionTypeText(\rПравильный ответ:\r)"),
                     "ActiveDocumentSaveAs(" + state().PagePath + ", 8)", "ActiveDocumentClose(false)",
                     "ActiveDocumentClose(false)", "SetVisible(false)"}))
        << "the question's text for the journal was read with the question's page";
    // The order on the page: a blank line, the question's words 17 and 18, the heading and word
    // 20. The marks "!!" and "**" are left out.
    EXPECT_EQ(wordApp->lastSavedContent(),
              QString::fromUtf8("\rЧто такое ток?\rОпишите.\r\rПравильный ответ:\rДвижение зарядов\r"));
    EXPECT_EQ(wordApp->openDocumentCount(), 0);
    EXPECT_EQ(form->WebBrowser1->LocationPath(), state().PagePath);
    EXPECT_TRUE(form->WebBrowser1->toPlainText().contains(QString::fromUtf8("Правильный ответ:")));

    // The clock no longer reaches the window's label.
    now = now.addSecs(60);
    // With the clock 60 seconds on, a label still being updated would read 0:04:07.
    EXPECT_TRUE(testsupport::letTick(*forms.TestForm->TimerTime));
    EXPECT_EQ(form->LabelTime->Caption(), "0:03:07");
}

// With the office on its own thread the model answer comes after the click: "Далее" waits for it, so a
// learner who clicks it or presses Enter meanwhile does not go on without having seen the answer.
TEST_F(KachVoprosFormTest, NextWaitsUntilTheModelAnswerIsShown)
{
    reachQualitativeQuestion();
    auto worker = std::make_unique<TDocumentServerWorker>(*wordApp);
    // Swapped in only after the question has come up, so its page was built by direct calls and
    // only the answer page goes through the worker.
    program.Run->DocumentServer = worker.get();
    // Holds the worker at the save, when the page has been put together but not yet shown. This
    // makes the moment between the click and the model answer last as long as the checks need.
    wordApp->blockOn("ActiveDocumentSaveAs");
    accept();
    ASSERT_TRUE(wordApp->waitUntilBlocked());

    EXPECT_FALSE(form->BitBtnNext->isEnabled());
    EXPECT_FALSE(form->TimerColor->Enabled());
    // Neither the mouse nor Enter may get through while the button is disabled.
    testsupport::mouseClick(form->BitBtnNext);
    testsupport::pressKey(form, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible()) << "the run went on before the model answer came";
    EXPECT_FALSE(form->WebBrowser1->toPlainText().contains(QString::fromUtf8("Правильный ответ:")));

    wordApp->release();
    // Waits for the button, since the worker's result reaches the window some time after the
    // release.
    EXPECT_TRUE(testsupport::waitUntil([&] { return form->BitBtnNext->isEnabled(); }, "\"Далее\" enabled"));
    EXPECT_TRUE(form->WebBrowser1->toPlainText().contains(QString::fromUtf8("Правильный ответ:")));
    EXPECT_TRUE(form->TimerColor->Enabled());
    EXPECT_EQ(form->focusWidget(), form->BitBtnNext);
    EXPECT_TRUE(form->isVisible());
    // The worker works on the recording double by reference, so it is ended here, while the
    // fixture still has the double.
    worker.reset();
}

TEST_F(KachVoprosFormTest, FailedSaveOfTheAnswerPageIsShownAndThePageBuildingGoesOn)
{
    reachQualitativeQuestion();
    // Kept for comparison: after the failed save the window has to show this same page and not an
    // empty one.
    const QString questionPage = form->WebBrowser1->toPlainText();
    wordApp->failOn("ActiveDocumentSaveAs");
    {
        ModalAnswers answers;
        answers.expect("Подтверждение", "Принять ответ?").click("Да");
        // Expected second, after the confirmation: the failure comes only once the answer has been
        // accepted.
        answers.expect("Ошибка", QString::fromUtf8("Не найден один из компонентов LibreOffice Writer"))
            .check([&](QWidget* box) { EXPECT_EQ(box->parentWidget(), form); })
            .click("OK");
        testsupport::mouseClick(form->BitBtnOK);
        answers.waitUntilAnswered();
    }
    // The failure leaves no document open, and the next button is enabled even without a model
    // answer, so the learner can finish the run.
    EXPECT_EQ(wordApp->openDocumentCount(), 0);
    EXPECT_EQ(wordApp->calls().last(), "SetVisible(false)");
    EXPECT_EQ(form->WebBrowser1->toPlainText(), questionPage);
    EXPECT_TRUE(form->BitBtnNext->isEnabled());
}

TEST_F(KachVoprosFormTest, OtherFailureWhileBuildingTheAnswerPageLeavesTheAnswerAccepted)
{
    reachQualitativeQuestion();
    // Unlike the failed save, this error is shown with its own text under the application's title.
    // It strikes while the page is still being put together, so no save follows.
    wordApp->failOn("SelectionPaste", 2, "the office has gone");
    {
        ModalAnswers answers;
        answers.expect("Подтверждение", "Принять ответ?").click("Да");
        answers.expect(TApplication::Instance()->Title(), "the office has gone").click("OK");
        testsupport::mouseClick(form->BitBtnOK);
        answers.waitUntilAnswered();
    }
    EXPECT_TRUE(wordApp->callsNamed({"ActiveDocumentSaveAs"}).isEmpty());
    // The answer counts as accepted before the page is built: it stays locked with the clock
    // stopped, and the failure does not open it again.
    EXPECT_TRUE(form->MemoAnswer->isReadOnly());
    EXPECT_TRUE(form->BitBtnNext->isEnabled());
    EXPECT_TRUE(form->TimerColor->Enabled());
    EXPECT_FALSE(forms.TestForm->TimerTime->Enabled());
}

TEST_F(KachVoprosFormTest, ClosingAsksOnlyBeforeTheAnswerIsAccepted)
{
    const struct
    {
        const char* name;
        bool accepted;
        const char* answer; // to "Прекратить тестирование?"; none when no box is expected
        bool closes;
    } cases[] = {
        {"open answer, No", false, "Нет", false},
        {"open answer, Yes", false, "Да", true},
        {"accepted answer", true, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have closed the window and so brought this one up; hidden again, it
        // can show what the present case does.
        forms.IntroForm->hide();
        reachQualitativeQuestion();
        typeAnswer("a < b & c");
        if (c.accepted)
            accept();
        // A page building that failed half-way leaves documents open.
        wordApp->DocumentsOpenOld(TestFile, Password);
        // Two documents are now open: a close that goes through must bring the count to 0, and a
        // refused one must leave it at 2.
        wordApp->DocumentsAddOld();
        // Counted anew in each case. The two cases that close have the same learner, so the second
        // report needs a file name of its own for the number to rise by one.
        const qsizetype reportsBefore = reportFiles().size();
        const qsizetype openedBefore = shell.opened().size();
        {
            ModalAnswers answers;
            if (c.answer)
                answers.expect("Подтверждение", QString::fromUtf8("Прекратить тестирование?"))
                    .check([&](QWidget* box) { EXPECT_EQ(box->parentWidget(), form); })
                    .click(QString::fromUtf8(c.answer));
            form->close();
            answers.waitUntilAnswered();
        }
        EXPECT_EQ(form->isVisible(), !c.closes);
        EXPECT_EQ(forms.IntroForm->isVisible(), c.closes);
        EXPECT_EQ(reportFiles().size(), reportsBefore + (c.closes ? 1 : 0));
        EXPECT_EQ(shell.opened().size(), openedBefore + (c.closes ? 1 : 0));
        if (!c.closes) {
            EXPECT_EQ(wordApp->openDocumentCount(), 2);
            // The refused close left the window up, so it is hidden by hand before the next case
            // brings up the question again.
            form->hide();
            continue;
        }
        EXPECT_FALSE(form->TimerColor->Enabled());
        EXPECT_EQ(wordApp->openDocumentCount(), 0);
        const QString page = readCp1251(shell.opened().last());
        EXPECT_TRUE(page.contains(QString::fromUtf8("Качественный вопрос: Что такое ток?")))
            << page.toStdString();
        // The signs < and & have to be escaped in the page. The match runs from the heading to the
        // closing tag, so it also shows that the text typed in the earlier cases was cleared.
        EXPECT_TRUE(page.contains(QString::fromUtf8("Ответ: a &lt; b &amp; c</p>")));
        // No new test run.
        EXPECT_FALSE(forms.TestForm->isVisible());
    }
}

TEST_F(KachVoprosFormTest, NextWritesTheReportAndAsksForTheNextLearner)
{
    reachQualitativeQuestion();
    typeAnswer(QString::fromUtf8("Направленное движение\nзарядов"));
    accept();
    {
        // The checks run while the sign-in box is up. By then the window has to be gone, its timer
        // stopped, and the report written and opened, so the report does not depend on what the
        // next person answers.
        ModalAnswers answers;
        answers
            .expect(QString::fromUtf8("Авторизация слушателя"),
                    QString::fromUtf8("Введите свою фамилию и инициалы"))
            .check([&](QWidget*) {
                EXPECT_FALSE(form->isVisible());
                EXPECT_FALSE(form->TimerColor->Enabled());
                EXPECT_EQ(reportFiles(), QStringList{ReportName});
                EXPECT_EQ(shell.opened(), QStringList{state().tempDir() + ReportName});
            })
            .click("Отмена");
        testsupport::mouseClick(form->BitBtnNext);
        answers.waitUntilAnswered();
    }
    EXPECT_TRUE(forms.IntroForm->isVisible());
    // After the answer page, the test document was opened for the next learner's first page, built while
    // they sign in and dropped as the sign-in is cancelled; the journal and the report take the
    // question's text read with the question's page.
    EXPECT_EQ(wordApp->callsNamed({"DocumentsOpenOld"}).size(), 2);

    const QString page = report();
    // The values come from the fixture: 3.5 points with a decimal comma, 187 seconds as 0:03:07
    // and question 2 as the one not right at first. The line break typed as \n comes out as \r\n.
    for (const char* expected : {
             "Тест «Физика»</p>",
             "Фамилия и инициалы: Иванов И.И.</p>",
             "№ группы: 101</p>",
             "Количество баллов: 3,50</p>",
             "Затраченное время: 0:03:07</p>",
             "первого раза: 2 </p>",
             "Качественный вопрос: Что такое ток?\r\nОпишите.\r\n</p>",
             "Ответ: Направленное движение\r\nзарядов</p>",
             " 21.12.2024</span>",
         })
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(page.contains("Date"));
    // If the counts of \n, of \r and of the pair are all equal, each line break is a full \r\n and
    // neither sign stands alone.
    EXPECT_EQ(page.count("\n"), page.count("\r\n"));
    EXPECT_EQ(page.count("\r"), page.count("\r\n"));
}

TEST_F(KachVoprosFormTest, BlinkingAlternatesBlackAndRedAndKeepsItsLastColour)
{
    const QColor black(0, 0, 0);
    const QColor red(255, 0, 0);
    reachQualitativeQuestion();
    accept();
    ASSERT_TRUE(form->TimerColor->Enabled());
    // Stopped, so that only the calls made below change the colour.
    form->TimerColor->SetEnabled(false);

    QColor previous = form->BitBtnNext->FontColor();
    for (int tick = 0; tick < 4; ++tick) {
        SCOPED_TRACE(tick);
        form->TimerColorTimer(nullptr);
        const QColor colour = form->BitBtnNext->FontColor();
        // Compared with the colour before and not with a fixed sequence, since the timer may
        // already have ticked and the first colour can be either.
        EXPECT_EQ(colour, IsBlack(previous) ? red : black);
        previous = colour;
    }

    // Ticking for real.
    form->TimerColor->SetEnabled(true);
    for (int tick = 0; tick < 2; ++tick) {
        SCOPED_TRACE(tick);
        const QColor before = form->BitBtnNext->FontColor();
        ASSERT_TRUE(testsupport::letTick(*form->TimerColor));
        EXPECT_EQ(form->BitBtnNext->FontColor(), IsBlack(before) ? red : black);
    }

    // Closing stops the blinking without setting the colour back, and the next question starts
    // with the colour that was left, be it red or black.
    const QColor last = form->BitBtnNext->FontColor();
    form->close();
    EXPECT_FALSE(form->TimerColor->Enabled());
    EXPECT_TRUE(testsupport::letTick(*form->TimerColor));
    EXPECT_EQ(form->BitBtnNext->FontColor(), last);
    forms.IntroForm->hide();
    reachQualitativeQuestion();
    EXPECT_EQ(form->BitBtnNext->FontColor(), last);
}

// The test window closed during the multiple-choice part of a test with a qualitative block: no
// qualitative question was asked in this run, whatever CurrentQuestion holds and whatever the memo kept.
TEST_F(KachVoprosFormTest, ReportOfARunBrokenOffBeforeItsQualitativeQuestionShowsNoneOfIt)
{
    const struct
    {
        const char* name;
        const char* memo;
        int32_t currentQuestion;
    } cases[] = {
        {"first run, on the second question", "MemoAnswer", 1},
        {"after an earlier learner's answer, on the first question", "ответ прошлого слушателя", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier run, if any, ended through the next button; this run's start disabled it again.
        form->MemoAnswer->SetText(QString::fromUtf8(c.memo));
        // The memo is left as an earlier accepted answer leaves it, locked and with its text still
        // in it, so that the report is tempted to take it up.
        form->MemoAnswer->setReadOnly(true);
        form->BitBtnNext->setEnabled(false);
        state().CurrentQuestion = c.currentQuestion;
        state().Test.Questions[0].AttemptState = asRightAtFirstAttempt;
        // The second question is unfinished and not yet wrong, and still the report has to name it
        // among those not right at the first attempt.
        state().Test.Questions[1].AttemptState = asNotWrongYet;
        // The case's name serves as the learner's, which gives each case a report file of its own.
        state().LearnerName = QString::fromUtf8(c.name);
        forms.TestForm->show();
        wordApp->clearCalls();
        {
            ModalAnswers answers;
            answers.expect("Подтверждение", QString::fromUtf8("Прекратить тестирование?")).click("Да");
            forms.TestForm->close();
            answers.waitUntilAnswered();
        }
        EXPECT_TRUE(forms.IntroForm->isVisible());
        // The report is made without opening the test document or reading words from it.
        EXPECT_TRUE(wordApp->callsNamed({"DocumentsOpenOld", "WordsItem"}).isEmpty());
        ASSERT_FALSE(shell.opened().isEmpty());
        const QString page = readCp1251(shell.opened().last());
        EXPECT_TRUE(page.contains(QString::fromUtf8("первого раза: 2 </p>")));
        EXPECT_FALSE(page.contains(QString::fromUtf8("Качественный вопрос:")));
        EXPECT_FALSE(page.contains(QString::fromUtf8("Ответ:")));
        EXPECT_FALSE(page.contains(QString::fromUtf8(c.memo)));
        EXPECT_FALSE(page.contains(QString::fromUtf8("Что такое ток")));
        // The page then has exactly two empty paragraphs of this style, and no heading for a
        // question or an answer.
        EXPECT_EQ(page.count("<p class=MsoNormal style='text-indent:35.4pt'></p>"), 2);
        forms.IntroForm->hide();
    }
}

TEST_F(KachVoprosFormTest, TheLearnersNameIsChangedOnlyInTheFileName)
{
    const QString longName = QString(200, QChar(0x042F)); // 400 bytes in a file name
    const struct
    {
        QString name;
        QString fileName;
    } cases[] = {
        {QString::fromUtf8("Иванов/И:И."), QString::fromUtf8("Отчет_Иванов_И_И.htm")},
        {longName, QString::fromUtf8("Отчет_") + QString(119, QChar(0x042F)) + ".htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        state().LearnerName = c.name;
        // Called directly, without a question on screen, since only the naming and the name inside
        // the page matter here.
        form->GenerateReport(TRunEnd::BrokenOff);
        ASSERT_FALSE(shell.opened().isEmpty());
        EXPECT_EQ(shell.opened().last(), state().tempDir() + c.fileName);
        EXPECT_LE(c.fileName.toUtf8().size(), 255);
        // Inside the page the name stands in full, with its slash and colon and all 200 letters.
        EXPECT_TRUE(report(c.fileName).contains(QString::fromUtf8("инициалы: ") + c.name + "</p>"));
    }
}

TEST_F(KachVoprosFormTest, FailedReportIsShownAndLeavesTheIntroWindowOnScreen)
{
    // The question's text is read with its page: the report needs no office (TestRunTest), and only a
    // folder that cannot be written fails it.
    const struct
    {
        const char* name;
        bool byNext; // else by closing the window
    } cases[] = {
        {"unwritable, next", true},
        {"unwritable, close", false},
    };
    const QString tempDir = state().TempDir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder has to be good again before the question is reached, because its page is
        // written as well; the case before left the missing one.
        state().TempDir = tempDir;
        forms.IntroForm->hide();
        reachQualitativeQuestion();
        accept();
        // The folder is never created, so writing the report fails. It is set only after the
        // answer page has been built, which leaves the report as the one thing that can fail.
        state().TempDir = testsupport::temporaryDirectory() + "/missing/";
        const qsizetype openedBefore = shell.opened().size();
        {
            ModalAnswers answers;
            // Only the title is given, so the wording of the error is left open.
            answers.expect(TApplication::Instance()->Title()).click("OK");
            if (c.byNext)
                testsupport::mouseClick(form->BitBtnNext);
            else
                form->close();
            answers.waitUntilAnswered();
        }
        // Whichever way the window was left, the failure may not strand the user: the intro window
        // is up, the other two are gone, and no file was handed to the shell.
        EXPECT_TRUE(forms.IntroForm->isVisible());
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(forms.TestForm->isVisible());
        EXPECT_EQ(shell.opened().size(), openedBefore);
    }
}

// The answer is typed as ever, with Enter for a new line; Ctrl+Enter ends it as "Закончить ответ" does, and
// the confirmation takes Enter for "Да" where its focus lands.
TEST_F(KachVoprosFormTest, CtrlEnterEndsTheAnswerInWhichEnterMakesANewLine)
{
    const struct
    {
        const char* key;
        Qt::Key code;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier},
        {"Ctrl+keypad Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        forms.IntroForm->hide();
        reachQualitativeQuestion();
        ASSERT_EQ(testsupport::activeWindow(), form);
        ASSERT_EQ(QApplication::focusWidget(), form->MemoAnswer);
        {
            testsupport::ModalAnswers none; // a box that came would be one nobody expected
            testsupport::typeText(form->MemoAnswer, QString::fromUtf8("Поток"));
            // Both Enter keys are tried, since Qt reports the main one as Key_Return and the
            // keypad's as Key_Enter. The finishing button is the window's default, yet neither key
            // may press it while the answer has the focus.
            testsupport::pressKey(form, Qt::Key_Return);
            testsupport::pressKey(form, Qt::Key_Enter, Qt::KeypadModifier);
            testsupport::typeText(form->MemoAnswer, QString::fromUtf8("зарядов"));
            testsupport::handlePendingEvents();
        }
        // Two Enters give two line breaks, so one empty line stands between the words.
        EXPECT_EQ(form->MemoAnswer->Text(), QString::fromUtf8("Поток\r\n\r\nзарядов"));
        EXPECT_FALSE(form->BitBtnNext->isEnabled());
        {
            ModalAnswers answers;
            answers.expect("Подтверждение", QString::fromUtf8("Принять ответ?"))
                .check([](QWidget* box) {
                    // Enter presses the button with the focus, so this has to be "Да" for the key
                    // below to accept the answer. A failed ASSERT here leaves only this callback.
                    auto* focused = qobject_cast<QAbstractButton*>(box->focusWidget());
                    ASSERT_NE(focused, nullptr);
                    EXPECT_EQ(focused->text(), QString::fromUtf8("Да"));
                })
                .press(Qt::Key_Return);
            testsupport::pressKey(form, k.code, k.modifiers);
            ASSERT_TRUE(answers.waitUntilAnswered());
        }
        EXPECT_TRUE(form->MemoAnswer->isReadOnly());
        EXPECT_FALSE(form->BitBtnOK->isEnabled());
        EXPECT_TRUE(form->BitBtnNext->isEnabled());
        EXPECT_TRUE(form->WebBrowser1->toPlainText().contains(QString::fromUtf8("Правильный ответ:")));
        EXPECT_EQ(testsupport::activeWindow(), form);
        // The focus has moved on from the locked answer, so a plain Enter can now take the learner
        // further.
        EXPECT_EQ(QApplication::focusWidget(), form->BitBtnNext);
        form->hide();
    }
}

TEST_F(KachVoprosFormTest, OnceNextIsEnabledEnterPressesItWhereverTheFocusIs)
{
    const struct
    {
        const char* focus;
        // An empty function means the focus is not touched. The other two put it on a text
        // control, which could keep Enter for itself.
        std::function<QWidget*(TKachVoprosForm&)> control; // none: where accepting the answer left it
    } cases[] = {
        {"where accepting left it", {}},
        {"the answer", [](TKachVoprosForm& f) { return f.MemoAnswer; }},
        {"the model answer page", [](TKachVoprosForm& f) { return f.WebBrowser1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        forms.IntroForm->hide();
        reachQualitativeQuestion();
        accept();
        if (c.control)
            c.control(*form)->setFocus(Qt::MouseFocusReason);
        // Taken after the answer was accepted and before Enter, so the rise by one below belongs
        // to that single key press.
        const qsizetype reports = shell.opened().size();
        {
            ModalAnswers answers;
            answers
                .expect(QString::fromUtf8("Авторизация слушателя"),
                        QString::fromUtf8("Введите свою фамилию и инициалы"))
                .click("Отмена");
            // The key goes to the window with the sign-in reply already registered, as finishing
            // the run brings up the sign-in for the next learner.
            testsupport::pressKey(form, Qt::Key_Return);
            ASSERT_TRUE(answers.waitUntilAnswered());
        }
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(shell.opened().size(), reports + 1);
        EXPECT_TRUE(forms.IntroForm->isVisible());
    }
}

} // namespace
