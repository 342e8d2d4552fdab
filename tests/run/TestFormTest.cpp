/*
 * Drives the real windows through whole runs while a recording office, a recording shell and a
 * hand-moved clock stand in for the outside. SetUp creates the forms and loads a document, begin
 * signs a learner in, and the pick and press helpers find a variant by its text because the order
 * is shuffled. ModalAnswers scripts the boxes and must be filled before the action that opens
 * them. Results are read from captions, run state, recorded office calls and reports. The
 * program's clock changes only when now is moved, and the windows notice at the next timer tick.
 */
#include <gtest/gtest.h>

#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>

#include "app/IntroUnit.h"
#include "app/Program.h"
#include "run/KachVoprosFormUnit.h"
#include "run/RetryFormUnit.h"
#include "run/TestFormUnit.h"
#include "run/TestRun.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordedTestDocument.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Application.h"
#include "system/Cp1251TextFile.h"
#include "toolkit/ErrorGuard.h"

using testsupport::ModalAnswers;
using testsupport::ModalStep;

namespace {

// The key under which load registers the document's words with the recording office; tests that
// leave a document open use the same key and password.
const QString TestFile = "/tests/physics.doc";
const QString Password = "secret";
const QString SignIn = "Авторизация слушателя";
const QString NamePrompt = "Введите свою фамилию и инициалы";
const QString GroupPrompt = "Введите номер группы";
const QString Confirmation = "Подтверждение";
const QString StopQuestion = "Прекратить тестирование?";
const QString SaveFailed = "Не найден один из компонентов LibreOffice Writer";
const QString ProgramTitle = "Тестирование";
// What a variant's item reads once "Да" has withdrawn it. The leading dash is enough to tell it
// from an ordinary item such as "1 вариант".
const QString CrossedOut = "- - - - - - - -";
const QString TimeUp = "Время тестирования истекло";
const QString RetryQuestion = "Вы ответили неверно. Повторить попытку сейчас?";

using TestDocument = RecordedTestDocument;

// The lines of what an HTML view shows.
QStringList shownLines(const TWebBrowser* view)
{
    QStringList lines;
    // Besides line feeds, U+2028 and U+2029 count as breaks, the Unicode separators for lines and
    // paragraphs. Blank lines are dropped and margins trimmed, so tests compare a page as a plain
    // list such as "Вопрос1", "Правильный ответ:", "Истина1" whatever its layout.
    for (const QString& line : view->toPlainText().split(QRegularExpression("[\\n\\x{2028}\\x{2029}]")))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

// Members are destroyed in reverse order of declaration, so forms goes before program, and program
// before the shell it points to. Keep that order when adding members. The fixture is built anew
// for each test, so no run state passes from one test to another.
struct TestFormFixture : testing::Test
{
    RecordingShellOpener shell;
    TProgram program;
    // Borrowed, not owned: the unique_ptr goes to the program. It is null until the factory set in
    // SetUp has run, and load uses it right after the forms are created.
    RecordingWordApplication* wordApp = nullptr;
    TProgramForms forms;
    // Stands still until a test or helper adds seconds to it, so the times in captions and reports
    // can be compared exactly.
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0));
    TTestForm* form = nullptr;

    // The order counts. Shell, locale, clock and office factory are in place before the forms are
    // created; the generator is seeded after that; load comes last because it needs wordApp and
    // program.Run. A test that wants another document simply calls load again.
    void SetUp() override
    {
        TApplication::Instance()->SetTitle(ProgramTitle);
        program.Shell = &shell;
        program.RegionalSettings = TRegionalSettings(QLocale(QLocale::Russian, QLocale::Russia));
        // Captures the fixture and not the value, so moving now later is seen at the program's
        // next look at the clock.
        program.Now = [this] { return now; };
        program.MakeWordApp = [this] {
            auto recording = std::make_unique<RecordingWordApplication>();
            // The pointer is kept before ownership leaves with the return. If the program asked
            // for a second office, wordApp would follow the newest one.
            wordApp = recording.get();
            return recording;
        };
        forms = CreateProgramForms(program);
        // The intro window seeds from the clock when it is created.
        program.Random.Seed(20240301);
        form = program.TestForm;
        load(TestDocument(3, 0));
    }

    void TearDown() override
    {
        // The timers stop before the windows go, so no tick reaches a window being put away. The
        // windows are hidden and not closed, because closing a run asks whether to stop, and no
        // answer would be waiting for that box.
        form->TimerTime->SetEnabled(false);
        form->TimerColor->SetEnabled(false);
        for (TForm* window : {static_cast<TForm*>(program.IntroForm), static_cast<TForm*>(form),
                              static_cast<TForm*>(program.KachVoprosForm)})
            window->hide();
    }

    // What the intro window's start button leaves behind for BeginTest.
    void load(const TestDocument& document)
    {
        wordApp->addDocument(TestFile, document.words, Password);
        program.State.TestFileName = TestFile;
        program.State.DocumentPassword = Password;
        // Replaces the whole test, its time limit included. A test that needs a limit therefore
        // sets TimeLimitMinutes after load, and the shuffled or answered state of an earlier
        // document does not survive.
        program.State.Test = document.test;
        program.State.AdditionalQuestions = document.qualitative;
        program.Run->SetTestName("physics");
    }

    // Static, so that lambdas without a capture in the case tables can call it. It only queues the
    // two answers, name first and group second, in the order the prompts come; the caller still
    // has to start the run.
    static void signIn(ModalAnswers& answers, const QString& name = "Иванов И.И.",
                       const QString& group = "101")
    {
        answers.expect(SignIn, NamePrompt).type(name).click("OK");
        answers.expect(SignIn, GroupPrompt).type(group).click("OK");
    }

    // The boxes open inside BeginTest, so their answers are queued first. A failed ASSERT here
    // leaves begin and not the calling test, which goes on with its next line.
    void begin()
    {
        ModalAnswers answers;
        signIn(answers);
        form->BeginTest();
        ASSERT_TRUE(answers.waitUntilAnswered());
        ASSERT_TRUE(form->isVisible());
    }

    // As the program starts every run but the first: after the test window has hidden.
    void beginAnew()
    {
        // Hiding first makes the window appear again as for a new run. The keyboard tests start
        // this way and then check that the window is active and the focus lies on the page.
        form->hide();
        begin();
    }

    // The list position (from 0) of the variant whose text on the page starts with `text`.
    int positionShowing(const QString& text) const
    {
        // Takes the number printed before the text: the line "2) Истина1" gives position 1. If no
        // line fits, a failure is recorded and 0 returned, since ASSERT cannot be used in a
        // function with a result; the caller then goes on with the first item.
        const QRegularExpression numbered("^\\s*(\\d+)\\) (.*)$");
        for (const QString& line : shownLines(form->WebBrowser1)) {
            const QRegularExpressionMatch match = numbered.match(line);
            if (match.hasMatch() && match.captured(2).startsWith(text))
                return match.captured(1).toInt() - 1;
        }
        ADD_FAILURE() << "the page shows no variant " << text.toStdString();
        return 0;
    }

    // The number of the question on screen, from its caption.
    int questionNumber() const { return form->GroupBox1->title().section("№", 1).toInt(); }

    // Clicks the radio button itself and does not set the index, so the pick runs through the same
    // handling as a learner's click, including any box it opens. Such a box has to be answered
    // from a queue filled beforehand.
    void pick(int position) { testsupport::mouseClick(form->RadioGroupVariants->ItemButton(position)); }
    // The right variant carries the number of its question, so on "Вопрос №2" this looks for
    // "Истина2". Reading the number from the caption keeps it correct for questions that return
    // out of turn.
    void pickRight() { pick(positionShowing(QString("Истина%1").arg(questionNumber()))); }
    // The letter chooses among a question's wrong variants: on question 1, "а" looks for "Ложь1а".
    // It has to be the Cyrillic letter, as a Latin one finds nothing. Tests use "б" once "а" has
    // been crossed out.
    void pickWrong(const char* which = "а")
    {
        pick(positionShowing(QString("Ложь%1%2").arg(questionNumber()).arg(QString::fromUtf8(which))));
    }
    // Qt gives a disabled button no click, so Next has an effect only after a pick, or after a
    // page that could not be built, has enabled it.
    void clickNext() { testsupport::mouseClick(form->BitBtnNext); }

    void press(Qt::Key key) { testsupport::pressKey(form, key); }
    // The number key of the variant at list position `position` (from 0).
    static Qt::Key numberKey(int position) { return Qt::Key(Qt::Key_1 + position); }
    // Finds the position on the page and presses its digit: position 0 is the key 1, position 2
    // the key 3. Qt's digit keys have consecutive codes, so this covers up to nine variants.
    void pressRight() { press(numberKey(positionShowing(QString("Истина%1").arg(questionNumber())))); }
    void pressWrong(const char* which = "а")
    {
        press(numberKey(
            positionShowing(QString("Ложь%1%2").arg(questionNumber()).arg(QString::fromUtf8(which)))));
    }

    // A wrong first pick answered in the retry dialog by `answer`.
    void pickWrongAnswering(const std::function<void(ModalStep&)>& answer, const char* which = "а")
    {
        // The dialog opens inside pickWrong, so the expectation is queued first and the pick made
        // after it. The caller's function decides how the box ends: by a button, a key or closing
        // it. With "Да" the variant named by the letter is crossed out.
        ModalAnswers answers;
        answer(answers.expect("Ошибка", "Вы ответили неверно. Повторить попытку сейчас?"));
        pickWrong(which);
        ASSERT_TRUE(answers.waitUntilAnswered());
    }

    QString labels() const
    {
        // Joins calculation, score and progress, so one comparison covers all three. After a right
        // first pick out of three it reads "2,00 + 1,00 = |3,00|1 из 3"; before any pick it reads
        // "2,00 =|2,00|0 из 3".
        return form->LabelCalc->Caption() + "|" + form->LabelBalls->Caption() + "|" +
               form->LabelProgress->Caption();
    }

    // Past a limit of one minute.
    void passTheLimit()
    {
        // Remembers how many office calls there were when the limit passed; expectTimeUpBox looks
        // only at later ones. Clearing the calls after this point would make the index wrong, so
        // tests clear them before.
        callsBeforeTimeUp = wordApp->calls().size();
        // One second beyond the limit. Nothing happens here yet: the window notices at its next
        // tick, once the event loop runs.
        now = now.addSecs(61);
    }
    // ... and the clock ticks, inside whatever box is open.
    void runOutOfTime()
    {
        passTheLimit();
        // Longer than the clock's interval of 500 ms, so at least one tick falls inside the wait,
        // also when called from within an open box.
        testsupport::processEventsFor(700);
    }
    qsizetype callsBeforeTimeUp = 0;

    // The records of the reports written so far.
    QStringList writtenRecords() const
    {
        // Used for its size: the directory can hold records of earlier runs, so tests compare the
        // count before and after and do not expect one file.
        return QDir(program.State.tempDir()).entryList({"Отчет_*.json"}, QDir::Files, QDir::Time);
    }

    // The end of a run at its limit, in `window`: the report written, then the box, which the learner
    // reads for a while, and the report opened only after it.
    void expectTimeUpBox(ModalAnswers& answers, QWidget* window)
    {
        // The two counts are captured when the answer is queued, not when the box opens, so this
        // has to be called before the run ends. Inside the box one more record must exist while
        // the number of opened reports is still the old one. The window is compared as the box's
        // parent, which tells whether the question or the qualitative window was in use.
        answers.expect("Информация", TimeUp)
            .check([this, window, reports = shell.opened().size(),
                    records = writtenRecords().size()](QWidget* box) {
                EXPECT_EQ(box->parentWidget(), window);
                EXPECT_EQ(qobject_cast<QMessageBox*>(box)->icon(), QMessageBox::Information);
                EXPECT_EQ(wordApp->openDocumentCount(), 0) << "closed as in a run broken off";
                EXPECT_EQ(writtenRecords().size(), records + 1) << "the report is written before the box";
                EXPECT_EQ(shell.opened().size(), reports);
                EXPECT_TRUE(wordApp->calls().mid(callsBeforeTimeUp).filter("SaveAs").isEmpty())
                    << "no page is built once the time is up";
                // Lets 50 seconds go by while the box is read. The report must still give 60
                // seconds, and the next run must start from this later time.
                now = now.addSecs(50);
            })
            .click("OK");
    }

    // What the report of a run that its limit of one minute ended says of the time.
    static void expectTimeRanOut(const QString& reportPath, const QJsonObject& record)
    {
        // The clock stood at 61 seconds when the limit was noticed, yet the record must say 60:
        // the time is cut at the limit, and neither the late tick nor the open box is added.
        EXPECT_EQ(record["ending"].toString(), "time_up");
        EXPECT_EQ(record["time_spent"].toString(), "0:01:00") << "the time until the limit";
        EXPECT_EQ(record["time_spent_seconds"].toInt(), 60) << "not the time the box stood open";
        QFile report(reportPath);
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        // The report is searched as raw bytes, so the phrase is first encoded in code page 1251,
        // the encoding in which it is looked for; a search for UTF-8 text would not match.
        EXPECT_TRUE(
            report.readAll().contains(encodeCp1251("Время тестирования истекло", TUnencodable::Fail)));
    }

    // The record written beside a report.
    static QJsonObject recordOf(const QString& reportPath)
    {
        // The record has the report's name with .json in place of the final .htm; the anchor keeps
        // an earlier ".htm" in a learner's name untouched. EXPECT is used because the function
        // returns a value. A file that does not open gives an empty object, so later field checks
        // fail as well.
        QFile record(QString(reportPath).replace(QRegularExpression("\\.htm$"), ".json"));
        EXPECT_TRUE(record.open(QIODevice::ReadOnly)) << record.fileName().toStdString();
        return QJsonDocument::fromJson(record.readAll()).object();
    }
};

// Each right first pick adds a full question cost of 1.00: 2.00, 3.00, 4.00, 5.00. The last page's
// Next is clicked only after the loop, with the next sign-in already scripted, because that click
// finishes the run.
TEST_F(TestFormFixture, ThreeQuestionsAnsweredRightComeInOrderAndEndWithTheReportAndTheNextSignIn)
{
    begin();
    QStringList captions;
    const QStringList expectedLabels{"2,00 + 1,00 = |3,00|1 из 3", "3,00 + 1,00 = |4,00|2 из 3",
                                     "4,00 + 1,00 = |5,00|3 из 3"};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        captions << form->GroupBox1->title();
        EXPECT_EQ(form->RadioGroupVariants->Items(), QStringList({"1 вариант", "2 вариант", "3 вариант"}));
        // These states belong to a page waiting for its pick. On the second and third page they
        // prove that the previous pick was undone, since each pick leaves the list disabled, Next
        // enabled and the blinking on.
        EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
        EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
        EXPECT_FALSE(form->BitBtnNext->isEnabled());
        EXPECT_FALSE(form->TimerColor->Enabled());
        EXPECT_EQ(form->WebBrowser1->LocationPath(), program.State.PagePath);
        EXPECT_TRUE(shownLines(form->WebBrowser1).contains(QString("Вопрос%1").arg(page + 1)));

        pickRight();
        EXPECT_EQ(labels(), expectedLabels[page]);
        EXPECT_FALSE(form->RadioGroupVariants->isEnabled());
        EXPECT_TRUE(form->BitBtnNext->isEnabled());
        EXPECT_TRUE(form->TimerColor->Enabled());
        EXPECT_EQ(program.State.Test.Questions[page].AttemptState, asRightAtFirstAttempt);
        if (page < 2)
            clickNext();
    }
    EXPECT_EQ(captions, QStringList({"Вопрос №1", "Вопрос №2", "Вопрос №3"}));
    EXPECT_TRUE(shell.opened().isEmpty()) << "the last pick itself does not end the questions";

    ModalAnswers answers;
    // The next learner declines, so the test ends with the intro window in view and no second run
    // on screen.
    answers.expect(SignIn, NamePrompt).click("Cancel");
    clickNext();
    ASSERT_TRUE(answers.waitUntilAnswered());
    ASSERT_EQ(shell.opened().size(), 1);
    // The report's name contains the learner's name as typed at the sign-in, so it belongs to the
    // run that ended and not to the learner now asked.
    EXPECT_TRUE(shell.opened()[0].contains("Отчет_Иванов И.И.")) << shell.opened()[0].toStdString();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(program.KachVoprosForm->isVisible());
    EXPECT_TRUE(program.IntroForm->isVisible());
}

TEST_F(TestFormFixture, ScoreStepsFollowTheRegionalDecimalSeparatorAndTheStartTextsDoNot)
{
    // The document and the opening text do not change with the locale. The first caption keeps the
    // comma of "2,00"; the step computed at the pick uses the point.
    program.RegionalSettings = TRegionalSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    begin();
    EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");
    pickRight();
    EXPECT_EQ(labels(), "2.00 + 1.00 = |3.00|1 из 3");
}

TEST_F(TestFormFixture, AQuestionWhoseAnswerWasShownComesBackAfterTheOthers)
{
    begin();
    pickRight();
    clickNext();
    // Giving up on question 2 leaves it owed at no cost. AttemptState records that the answer was
    // shown, which later halves the value of a right pick.
    pickWrongAnswering([](ModalStep& box) { box.click("Нет"); });
    const QStringList page = shownLines(form->WebBrowser1);
    EXPECT_EQ(page, QStringList({"Вопрос2", "Правильный ответ:", "Истина2"}));
    EXPECT_EQ(form->GroupBox1->title(), "Вопрос №2");
    EXPECT_EQ(labels(), "2,00 + 1,00 = |3,00|1 из 3") << "no score step for the answer shown";
    EXPECT_EQ(program.State.Test.Questions[1].AttemptState, asAnswerShown);
    EXPECT_EQ(program.State.Test.Questions[1].Answered, 0);
    EXPECT_FALSE(form->RadioGroupVariants->isEnabled());
    EXPECT_TRUE(form->BitBtnNext->isEnabled());
    EXPECT_TRUE(form->TimerColor->Enabled());

    QStringList captions{"Вопрос №1", "Вопрос №2"};
    clickNext();
    captions << form->GroupBox1->title();
    pickRight();
    clickNext();
    captions << form->GroupBox1->title();
    // The owed question waits until question 3 has been asked and keeps its own number in the
    // caption, so the number is its place in the test and not a count of pages seen.
    EXPECT_EQ(captions, QStringList({"Вопрос №1", "Вопрос №2", "Вопрос №3", "Вопрос №2"}));
    EXPECT_EQ(form->RadioGroupVariants->Items(), QStringList({"1 вариант", "2 вариант", "3 вариант"}));

    pickRight();
    EXPECT_EQ(labels(), "4,00 + 0,50 = |4,50|3 из 3");
    // A right pick on its return sets Answered but keeps the attempt state, so the record that the
    // answer had been shown is not lost.
    EXPECT_EQ(program.State.Test.Questions[1].AttemptState, asAnswerShown);
    EXPECT_EQ(program.State.Test.Questions[1].Answered, 1);
}

TEST_F(TestFormFixture, AReturningQuestionPickedWronglyLosesHalfItsCostEachTime)
{
    begin();
    pickWrongAnswering([](ModalStep& box) { box.click("Нет"); });
    clickNext();
    pickRight();
    clickNext();
    pickRight();
    EXPECT_EQ(labels(), "3,00 + 1,00 = |4,00|2 из 3");
    // After 2.00 + 1.00 + 1.00 only question 1 is owed. Each wrong pick on its return takes half
    // the cost, 4.00 to 3.50 to 3.00, and leaves it owed, so the loop could go on for ever. The
    // right pick after the loop adds 0.50.
    for (const char* expected : {"4,00 - 0,50 = |3,50|2 из 3", "3,50 - 0,50 = |3,00|2 из 3"}) {
        SCOPED_TRACE(expected);
        clickNext();
        ASSERT_EQ(form->GroupBox1->title(), "Вопрос №1") << "the only one left comes back at once";
        pickWrong("б");
        EXPECT_EQ(labels(), QString::fromUtf8(expected));
        EXPECT_EQ(shownLines(form->WebBrowser1), QStringList({"Вопрос1", "Правильный ответ:", "Истина1"}));
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, asAnswerShown);
    }
    clickNext();
    pickRight();
    EXPECT_EQ(labels(), "3,00 + 0,50 = |3,50|3 из 3");
}

TEST_F(TestFormFixture, YesInTheRetryDialogCrossesTheItemOutAndTheNextPickCountsByTheRetryRule)
{
    // One row for each outcome of the second attempt. Right gives 0.75 of the cost and finishes
    // the question; wrong takes 0.25, shows the answer and leaves the question to return. The
    // attempt state stays asRetryingNow after a right retry, so it also tells how the point was
    // earned.
    const struct
    {
        const char* secondPick;
        QString labels;
        uint8_t attemptState;
        bool answerShown;
    } cases[] = {
        {"right", "2,00 + 0,75 = |2,75|1 из 3", asRetryingNow, false},
        {"wrong", "2,00 - 0,25 = |1,75|0 из 3", asAnswerShown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondPick);
        begin();
        // Read before the pick, while the page lists the variants. The position is needed later
        // for the item that now reads as dashes.
        const int firstWrong = positionShowing("Ложь1а");
        pickWrongAnswering([](ModalStep& box) { box.click("Да"); });
        EXPECT_EQ(form->RadioGroupVariants->ItemText(firstWrong), CrossedOut);
        // After "Да" the page waits for a pick as if new, except for the crossed-out item: nothing
        // is selected, Next is disabled and no score step has been made.
        EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
        EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, asRetryingNow);
        EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
        EXPECT_FALSE(form->BitBtnNext->isEnabled());
        EXPECT_FALSE(form->TimerColor->Enabled());

        if (QString(c.secondPick) == "right")
            pickRight(); // no dialog comes: a box nobody expected fails the test
        else
            pickWrong("б");
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, c.attemptState);
        EXPECT_EQ(shownLines(form->WebBrowser1).contains("Правильный ответ:"), c.answerShown);
        // The item stays crossed out after the second pick too, so the list keeps showing which
        // variant was tried first.
        EXPECT_EQ(form->RadioGroupVariants->ItemText(firstWrong), CrossedOut);
        EXPECT_FALSE(form->RadioGroupVariants->isEnabled());
        EXPECT_TRUE(form->BitBtnNext->isEnabled());
        EXPECT_TRUE(form->TimerColor->Enabled());
    }
}

TEST_F(TestFormFixture, PickingTheCrossedOutItemOnlyClearsTheSelection)
{
    begin();
    const int crossed = positionShowing("Ложь1а");
    pickWrongAnswering([](ModalStep& box) { box.click("Да"); });
    // From here on the recorder has to stay empty: picking a withdrawn item is refused in the
    // window and needs no page from the office.
    wordApp->clearCalls();
    pick(crossed);
    EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
    // The index and the button are checked separately, because a list that forgot its index could
    // still draw the button as checked.
    EXPECT_FALSE(form->RadioGroupVariants->ItemButton(crossed)->isChecked());
    EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");
    EXPECT_EQ(program.State.Test.Questions[0].AttemptState, asRetryingNow);
    EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
    EXPECT_FALSE(form->BitBtnNext->isEnabled());
    EXPECT_TRUE(wordApp->calls().isEmpty());
    // It can be picked again, with the same outcome, and the other items still count.
    pick(crossed);
    EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
    pickRight();
    EXPECT_EQ(labels(), "2,00 + 0,75 = |2,75|1 из 3");
}

TEST_F(TestFormFixture, EveryAnswerToTheRetryDialogButYesShowsTheCorrectAnswer)
{
    // The table holds the ways out of the dialog other than "Да". Escape and the close box press
    // no button, so they must fall back to showing the answer and not to a free second attempt.
    const struct
    {
        const char* how;
        std::function<void(ModalStep&)> answer;
    } cases[] = {
        {"Нет", [](ModalStep& box) { box.click("Нет"); }},
        {"Esc", [](ModalStep& box) { box.press(Qt::Key_Escape); }},
        {"close box", [](ModalStep& box) { box.check([](QWidget* dialog) { dialog->close(); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        begin();
        pickWrongAnswering(c.answer);
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, asAnswerShown);
        EXPECT_EQ(shownLines(form->WebBrowser1), QStringList({"Вопрос1", "Правильный ответ:", "Истина1"}));
        EXPECT_FALSE(program.RetryForm->isVisible());
        EXPECT_FALSE(
            form->RadioGroupVariants->ItemText(form->RadioGroupVariants->ItemIndex()).startsWith('-'));
        EXPECT_TRUE(form->BitBtnNext->isEnabled());
    }
}

TEST_F(TestFormFixture, ClosingAsksAndOnlyYesEndsTheRun)
{
    // One point is scored first, so a run lost or restarted by the question would show in the
    // labels.
    begin();
    pickRight();
    // A document left open by a page that broke off.
    wordApp->DocumentsOpenOld(TestFile, Password);
    {
        ModalAnswers answers;
        answers.expect(Confirmation, StopQuestion).click("Нет");
        form->close();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->TimerTime->Enabled());
    EXPECT_EQ(labels(), "2,00 + 1,00 = |3,00|1 из 3");
    // While the run goes on, the stray document is left alone; it is closed only when the run
    // ends, as the count of 0 further down shows.
    EXPECT_EQ(wordApp->openDocumentCount(), 1);
    EXPECT_TRUE(shell.opened().isEmpty());
    EXPECT_FALSE(program.IntroForm->isVisible());

    wordApp->clearCalls();
    {
        ModalAnswers answers;
        answers.expect(Confirmation, StopQuestion).click("Да");
        form->close();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->TimerTime->Enabled());
    EXPECT_EQ(wordApp->openDocumentCount(), 0);
    // Closed with false, so ending the run does not save the document.
    EXPECT_TRUE(wordApp->callsNamed({"ActiveDocumentClose"}).contains("ActiveDocumentClose(false)"));
    EXPECT_TRUE(program.IntroForm->isVisible());
    ASSERT_EQ(shell.opened().size(), 1) << "the report of the interrupted run";
}

TEST_F(TestFormFixture, TheClockShowsTheTimeSinceSignInInBothWindowsAlsoWhileABoxIsOpen)
{
    begin();
    EXPECT_TRUE(form->TimerTime->Enabled());
    EXPECT_EQ(form->TimerTime->Interval(), 500);
    // Five minutes and seven seconds, hence "0:05:07". Moving now is not enough: the caption
    // changes when the 500 ms timer fires, so the event loop is run for 700 ms.
    now = now.addSecs(5 * 60 + 7);
    testsupport::processEventsFor(700);
    EXPECT_EQ(form->LabelTime->Caption(), "0:05:07");
    EXPECT_EQ(program.KachVoprosForm->LabelTime->Caption(), "0:05:07");

    pickWrongAnswering([this](ModalStep& box) {
        box.check([this](QWidget*) {
               // The hour passes while the retry dialog is open. The timer goes on in the dialog's
               // own event loop, so the caption reaches 1:05:07 before the box is answered.
               now = now.addSecs(3600);
               testsupport::processEventsFor(700);
               EXPECT_EQ(form->LabelTime->Caption(), "1:05:07");
           })
            .click("Нет");
    });

    // A new learner's clock starts again.
    now = now.addSecs(20);
    begin();
    // The start time is taken at the new sign-in, so the 20 seconds before it and the first
    // learner's hour do not count, and two seconds later the caption is "0:00:02".
    now = now.addSecs(2);
    testsupport::processEventsFor(700);
    EXPECT_EQ(form->LabelTime->Caption(), "0:00:02");
}

TEST_F(TestFormFixture, TheNextButtonBlinksAfterAScoredPickAndStopsWhenTheNextPageIsBuilt)
{
    begin();
    EXPECT_EQ(form->TimerColor->Interval(), 250);
    // Any colour but black counts as not black.
    form->BitBtnNext->SetFontColor(QColor(30, 30, 30));
    pickRight();
    // Holds the colour at the moment of the pick and then each change seen. Looking every 10 ms is
    // far finer than the 250 ms blink, so no step is missed.
    QList<QColor> colours{form->BitBtnNext->FontColor()};
    QElapsedTimer watching;
    watching.start();
    // Four changes take about a second. The limit of five seconds keeps a button that does not
    // blink from hanging the test; the list is then too short and the comparison fails.
    while (colours.size() < 5 && watching.elapsed() < 5000) {
        testsupport::processEventsFor(10);
        if (form->BitBtnNext->FontColor() != colours.back())
            colours << form->BitBtnNext->FontColor();
    }
    // The first tick turns the odd starting colour to black, the next one turns black to red, and
    // from there the two alternate.
    EXPECT_EQ(colours, QList<QColor>({QColor(30, 30, 30), QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 0),
                                      QColor(255, 0, 0)}));

    clickNext();
    EXPECT_FALSE(form->TimerColor->Enabled());
    const QColor kept = form->BitBtnNext->FontColor();
    testsupport::processEventsFor(600);
    EXPECT_EQ(form->BitBtnNext->FontColor(), kept);
}

TEST_F(TestFormFixture, SignInAsksAgainOnAnEmptyValueTakesBlanksAndCancelGoesBackToTheIntroWindow)
{
    // Each row scripts one way through the two prompts and says what must remain. Empty input is
    // asked for again; blanks pass unchanged. Text typed before Cancel is thrown away, but a name
    // confirmed before the group was cancelled stays in the state.
    const struct
    {
        const char* what;
        std::function<void(ModalAnswers&)> answer;
        bool started;
        QString name;
        QString group;
    } cases[] = {
        {"empty values",
         [](ModalAnswers& a) {
             a.expect(SignIn, NamePrompt).type("").click("OK");
             a.expect(SignIn, NamePrompt).type("Петров П.П.").click("OK");
             a.expect(SignIn, GroupPrompt).type("").click("OK");
             a.expect(SignIn, GroupPrompt).type("102").click("OK");
         },
         true, "Петров П.П.", "102"},
        {"blanks", [](ModalAnswers& a) { signIn(a, "   ", " "); }, true, "   ", " "},
        {"cancel at the name",
         [](ModalAnswers& a) {
             a.expect(SignIn, NamePrompt).type("").click("OK");
             a.expect(SignIn, NamePrompt).type("Сидоров").click("Cancel");
         },
         false, "", ""},
        {"cancel at the group",
         [](ModalAnswers& a) {
             a.expect(SignIn, NamePrompt).type("Сидоров С.С.").click("OK");
             a.expect(SignIn, GroupPrompt).type("103").click("Cancel");
         },
         false, "Сидоров С.С.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What an earlier learner left behind.
        for (TQuestion& question : program.State.Test.Questions) {
            // The old values differ from those of a fresh run in each field checked below, so an
            // assignment that did not happen would be noticed.
            question.Answered = 1;
            question.AttemptState = asAnswerShown;
        }
        program.State.LearnerName = "Прежний";
        program.State.GroupNumber = "100";
        program.State.Points = 4.5f;
        // Both windows start hidden, so the one visible afterwards was shown by this sign-in: the
        // test window if it went through, the intro window if it was cancelled.
        form->hide();
        program.IntroForm->hide();
        program.KachVoprosForm->BitBtnNext->setEnabled(true);

        ModalAnswers answers;
        // The row's answers are queued before BeginTest, because the prompts open and close inside
        // that call.
        c.answer(answers);
        form->BeginTest();
        ASSERT_TRUE(answers.waitUntilAnswered());

        EXPECT_EQ(program.State.LearnerName, c.name);
        EXPECT_EQ(program.State.GroupNumber, c.group);
        // Holds for the cancelled rows as well: the previous learner's answers are gone even if
        // nobody signs in after them.
        for (const TQuestion& question : program.State.Test.Questions) {
            EXPECT_EQ(question.Answered, 0);
            EXPECT_EQ(question.AttemptState, asNotWrongYet);
        }
        EXPECT_EQ(form->isVisible(), c.started);
        EXPECT_EQ(program.IntroForm->isVisible(), !c.started);
        if (!c.started)
            continue;
        EXPECT_EQ(form->GroupBox1->title(), "Вопрос №1");
        EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");
        EXPECT_EQ(program.State.Points, 2.0f);
        // Three questions share the 3.00 between the opening 2.00 and a full score of 5.00, which
        // makes 1.00 each.
        EXPECT_EQ(program.State.QuestionCost, 1.0f);
        EXPECT_EQ(form->Gauge1->MaxValue(), 3);
        EXPECT_EQ(form->Gauge1->Progress(), 0);
        EXPECT_EQ(program.State.StartTime, now);
        EXPECT_TRUE(form->TimerTime->Enabled());
        EXPECT_FALSE(form->TimerColor->Enabled());
        EXPECT_FALSE(form->BitBtnNext->isEnabled());
        EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
        EXPECT_FALSE(program.KachVoprosForm->BitBtnNext->isEnabled());
    }
}

TEST_F(TestFormFixture, AFailedSaveShowsItsMessageAndThePageSequenceGoesOn)
{
    // Two kinds of page fail here in the same way. A question page fails at the click on Next; the
    // correct-answer page fails after a wrong pick. In both, the message is shown and the state
    // moves on as if the page had been saved.
    const struct
    {
        const char* page;
        std::function<void(TestFormFixture&)> build;
        QString caption;
    } cases[] = {
        {"question page", [](TestFormFixture& f) { f.clickNext(); }, "Вопрос №2"},
        {"correct-answer page", [](TestFormFixture& f) { f.pickWrong(); }, "Вопрос №1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        begin();
        ModalAnswers answers;
        // The question case first needs a scored pick, or Next would be disabled. The other case
        // instead queues "Нет", so that the wrong pick leads to the answer page.
        if (QString(c.page) == "question page") {
            pickRight();
        } else {
            answers.expect("Ошибка", "Вы ответили неверно. Повторить попытку сейчас?").click("Нет");
        }
        const QStringList previousPage = shownLines(form->WebBrowser1);
        wordApp->failOn("ActiveDocumentSaveAs");
        // The correct answer is built ahead while the retry dialog asks: that one fails unseen first.
        if (QString(c.page) == "correct-answer page")
            wordApp->failOn("ActiveDocumentSaveAs");
        wordApp->clearCalls();
        // Queued after the retry answer, as the boxes come in that order. The parent check makes
        // sure the message belongs to the test window and not to a hidden one.
        answers.expect("Ошибка", SaveFailed)
            .check([this](QWidget* box) { EXPECT_EQ(box->parentWidget(), form); })
            .click("OK");
        c.build(*this);
        ASSERT_TRUE(answers.waitUntilAnswered());

        // Every page built, the failed ones too, closed both its documents and left the server hidden.
        const QStringList closes = wordApp->callsNamed({"ActiveDocumentClose", "SetVisible"});
        ASSERT_FALSE(closes.isEmpty());
        // A page leaves three entries: two closes, then the hiding. The answer page is tried
        // twice, ahead and at the click, so its list holds two such groups.
        EXPECT_EQ(closes.size() % 3, 0) << closes.join(" | ").toStdString();
        for (qsizetype call = 0; call < closes.size(); ++call)
            EXPECT_EQ(closes[call], call % 3 == 2 ? "SetVisible(false)" : "ActiveDocumentClose(false)");
        EXPECT_EQ(wordApp->openDocumentCount(), 0);
        EXPECT_EQ(form->WebBrowser1->LocationPath(), program.State.PagePath);
        // The save failed, so the page file was not replaced. The view shows the old text under
        // the new caption, and the variants can still be picked.
        EXPECT_EQ(shownLines(form->WebBrowser1), previousPage) << "the page file left by the page before";
        EXPECT_EQ(form->GroupBox1->title(), c.caption);
        EXPECT_EQ(form->RadioGroupVariants->ItemCount(), 3);
        if (QString(c.page) == "question page") {
            EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
        } else {
            EXPECT_EQ(program.State.Test.Questions[0].AttemptState, asAnswerShown);
            EXPECT_TRUE(form->BitBtnNext->isEnabled());
        }
    }
}

TEST_F(TestFormFixture, AFailingCorrectAnswerPageLeavesThePickUncounted)
{
    // Here opening the document fails, not saving the page. Such a failure breaks the build off,
    // so the pick is taken back: score, attempt state and selection are as before the pick. A
    // failed save, by contrast, lets the pick stand.
    const struct
    {
        const char* when;
        bool retryFirst;
        uint8_t attemptState;
    } cases[] = {
        {"first wrong pick, Нет", false, asNotWrongYet},
        {"wrong pick after Да", true, asRetryingNow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        begin();
        // Built ahead while the retry dialog asks, the page fails unseen; built again at the click, it
        // fails again.
        wordApp->failOn("DocumentsOpenOld", 1, "Не удалось открыть physics.doc");
        // Two failures are needed. The first is used up by the build during the dialog and stays
        // unseen; with that one alone, the build at the click would succeed and no message would
        // come.
        wordApp->failOn("DocumentsOpenOld", 1, "Не удалось открыть physics.doc");
        if (c.retryFirst)
            pickWrongAnswering([](ModalStep& box) { box.click("Да"); });
        {
            ModalAnswers answers;
            if (!c.retryFirst)
                answers.expect("Ошибка", "Вы ответили неверно. Повторить попытку сейчас?").click("Нет");
            // The box is titled with the program's name and carries the text given to failOn,
            // unlike the failed save, which has a message of its own.
            answers.expect(ProgramTitle, "Не удалось открыть physics.doc").click("OK");
            pickWrong("б");
            ASSERT_TRUE(answers.waitUntilAnswered());
        }
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, c.attemptState);
        EXPECT_EQ(program.State.Points, 2.0f);
        EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");
        // Clearing the selection matters: with the item still selected, clicking it again would be
        // no change and the learner could not repeat the pick.
        EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
        EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
        EXPECT_FALSE(form->BitBtnNext->isEnabled());
        EXPECT_FALSE(form->TimerColor->Enabled());

        // The learner picks again, the same item too, and this time the answer comes.
        {
            ModalAnswers answers;
            if (!c.retryFirst)
                answers.expect("Ошибка", "Вы ответили неверно. Повторить попытку сейчас?").click("Нет");
            pickWrong("б");
            ASSERT_TRUE(answers.waitUntilAnswered());
        }
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, asAnswerShown);
        // The repeated pick follows the rule of its own case. On a first attempt the answer is
        // shown free of charge; after "Да" the wrong pick takes 0.25, so 2.00 becomes 1.75. The
        // failed try has not been charged.
        EXPECT_EQ(labels(), c.retryFirst ? "2,00 - 0,25 = |1,75|0 из 3" : "2,00 =|2,00|0 из 3");
        EXPECT_TRUE(form->BitBtnNext->isEnabled());
    }
}

TEST_F(TestFormFixture, APageThatCannotBeBuiltLeavesTheWindowAndItsNextButtonToTryAgain)
{
    // Built ahead during the sign-in, the page fails unseen; built again at the start, it fails again.
    wordApp->failOn("WordsItem", 1, "Нет слова 3");
    // One failure for the build during the sign-in and one for the build at the start. Only the
    // second reaches the learner, so a single box is expected.
    wordApp->failOn("WordsItem", 1, "Нет слова 3");
    {
        ModalAnswers answers;
        signIn(answers);
        answers.expect(ProgramTitle, "Нет слова 3").click("OK");
        // As the intro window's start button runs it.
        RunGuarded([this] { form->BeginTest(); });
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_TRUE(form->isVisible());
    // Next is normally disabled until a pick. It is enabled here so that the learner can ask for
    // the page again and need not leave the run.
    EXPECT_TRUE(form->BitBtnNext->isEnabled());

    clickNext();
    // The second try brings question 1 and not question 2: a page that failed does not use up its
    // question.
    EXPECT_EQ(form->GroupBox1->title(), "Вопрос №1");
    EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
    EXPECT_FALSE(form->BitBtnNext->isEnabled());
    pickRight();
    EXPECT_EQ(labels(), "2,00 + 1,00 = |3,00|1 из 3");
}

TEST_F(TestFormFixture, AReportThatCannotBeWrittenAfterTheLastQuestionLeavesTheIntroWindow)
{
    load(TestDocument(1, 0));
    begin();
    pickRight();
    // The directory does not exist, so writing the report fails. The trailing slash is needed
    // because file names are appended to tempDir() directly.
    const QByteArray nowhere = (testsupport::temporaryDirectory() + "/missing/").toUtf8();
    // TempDir is a fixed buffer. Filling it with zeros first leaves a terminator after the copied
    // path and removes the tail of a longer old one.
    program.State.TempDir.fill('\0');
    std::copy(nowhere.begin(), nowhere.end(), program.State.TempDir.begin());
    ModalAnswers answers;
    // No text is given, so only the title is checked; the wording of the error is left open. No
    // sign-in is queued either: after this failure the program goes to the intro window and does
    // not ask for the next learner.
    answers.expect(ProgramTitle).click("OK");
    clickNext();
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(program.IntroForm->isVisible());
    EXPECT_TRUE(shell.opened().isEmpty());
}

TEST_F(TestFormFixture, AfterTheLastQuestionTheQualitativeWindowAsksADrawnQuestion)
{
    load(TestDocument(3, 2));
    TKachVoprosForm& qualitative = *program.KachVoprosForm;
    // Leaves the qualitative window as a finished learner would: an answer in it, locked, OK off
    // and the blinking on. The checks after the third question show that opening it clears all
    // this.
    qualitative.MemoAnswer->SetLines({"ответ прежнего слушателя"});
    qualitative.MemoAnswer->setReadOnly(true);
    qualitative.BitBtnOK->setEnabled(false);
    qualitative.TimerColor->SetEnabled(true);

    begin();
    for (int page = 0; page < 3; ++page) {
        pickRight();
        clickNext();
    }
    EXPECT_FALSE(form->isVisible());
    ASSERT_TRUE(qualitative.isVisible());
    EXPECT_TRUE(qualitative.BitBtnOK->isEnabled());
    EXPECT_FALSE(qualitative.BitBtnNext->isEnabled());
    EXPECT_FALSE(qualitative.TimerColor->Enabled());
    EXPECT_TRUE(qualitative.MemoAnswer->Lines().isEmpty());
    EXPECT_FALSE(qualitative.MemoAnswer->isReadOnly());
    // With the focus in the memo the learner can type at once, without clicking into it first.
    EXPECT_EQ(qualitative.focusWidget(), qualitative.MemoAnswer);
    const int32_t drawn = program.State.CurrentQuestion;
    // The index counts from zero and the text from one, so index 0 goes with "Теория1". Which of
    // the two questions comes is left to the generator, so the test accepts both.
    ASSERT_TRUE(drawn == 0 || drawn == 1);
    EXPECT_EQ(qualitative.WebBrowser1->LocationPath(), program.State.PagePath);
    EXPECT_EQ(shownLines(qualitative.WebBrowser1), QStringList({QString("Теория%1").arg(drawn + 1)}));
    EXPECT_TRUE(form->TimerTime->Enabled()) << "the clock runs on";
    EXPECT_TRUE(shell.opened().isEmpty());

    // A failed save of that page is told in the qualitative window.
    qualitative.hide();
    // The test window is brought back by hand with Next enabled. With no question left to ask, its
    // click leads to the qualitative page again, now with a save that fails.
    form->show();
    wordApp->failOn("ActiveDocumentSaveAs");
    form->BitBtnNext->setEnabled(true);
    ModalAnswers answers;
    answers.expect("Ошибка", SaveFailed)
        .check([&](QWidget* box) { EXPECT_EQ(box->parentWidget(), &qualitative); })
        .click("OK");
    clickNext();
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_TRUE(qualitative.isVisible());
    EXPECT_EQ(wordApp->openDocumentCount(), 0);
}

TEST_F(TestFormFixture, EachQualitativeQuestionIsDrawn)
{
    load(TestDocument(1, 3));
    std::map<int32_t, int> drawn;
    // Stops as soon as the three indexes have been seen. With even draws about five or six runs
    // suffice on average; 30 is only a bound, after which the size check below reports a missing
    // question.
    for (int run = 0; run < 30 && drawn.size() < 3; ++run) {
        begin();
        pickRight();
        clickNext();
        ASSERT_TRUE(program.KachVoprosForm->isVisible());
        ++drawn[program.State.CurrentQuestion];
        EXPECT_EQ(shownLines(program.KachVoprosForm->WebBrowser1),
                  QStringList({QString("Теория%1").arg(program.State.CurrentQuestion + 1)}));
        // The window is hidden between runs, so its being visible in the next round is the work of
        // that round's click.
        program.KachVoprosForm->hide();
    }
    EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(TestFormFixture, UnderATimeLimitBothClocksShowTheTimeLeftAndTurnRedInTheLastMinute)
{
    program.State.Test.TimeLimitMinutes = 20;
    // Taken from the window's palette and not written as a constant, so the comparison holds
    // whatever theme the platform uses.
    const QColor usual = form->palette().color(QPalette::WindowText);
    const QColor red(255, 0, 0);
    const auto clocks = [this](const QString& caption, const QColor& colour) {
        // Two windows have a clock, and the hidden one must keep up too: the learner may pass to
        // the qualitative window at any moment and must find the right time there.
        for (const TLabel* clock : {form->LabelTime, program.KachVoprosForm->LabelTime}) {
            SCOPED_TRACE(clock->window()->objectName().toStdString());
            EXPECT_EQ(clock->Caption(), caption);
            EXPECT_EQ(clock->FontColor(), colour);
        }
    };
    begin();
    // Checked without waiting for a tick, so the full limit has to be written at the start.
    clocks("осталось 0:20:00", usual);
    // 20:00 less 7:26 leaves 12:34. The next step adds 11:34, which makes 19:00 spent and 1:00
    // left, so red begins at exactly one minute and not just below it.
    now = now.addSecs(7 * 60 + 26);
    testsupport::processEventsFor(700);
    clocks("осталось 0:12:34", usual);
    now = now.addSecs(11 * 60 + 34);
    testsupport::processEventsFor(700);
    clocks("осталось 0:01:00", red);
    EXPECT_EQ(program.Run->ElapsedTimeText(), "0:19:00") << "for the report, which tells the time taken";

    // The next learner's clock starts again, in its usual colour.
    begin();
    clocks("осталось 0:20:00", usual);
}

// The clock ticks inside modal loops too: a box open when the time runs out closes, and the run ends
// once, as the limit ends it, with the score so far; then the next learner signs in.
TEST_F(TestFormFixture, WhenTheTimeRunsOutTheRunEndsWithTheBoxTheReportAndTheNextSignIn)
{
    const struct
    {
        // Each row says where the learner is when the limit passes. With a box named, the time
        // runs out inside that box; without one, the row's action moves the clock and the tick
        // comes while the test waits for its answers.
        const char* where;
        QString boxTitle; // the box open when the time runs out; none on a plain question page
        QString boxText;
        std::function<void(TestFormFixture&)> act;
        // A step between the first pick and the building ahead. It does nothing by default; the
        // failing-page row uses it to spoil the page built ahead, so that the later click has to
        // build and fails too.
        std::function<void(TestFormFixture&)> afterThePick = [](TestFormFixture&) {};
    } cases[] = {
        {"on a question page", {}, {}, [](TestFormFixture& f) { f.passTheLimit(); }},
        {"in the retry dialog", "Ошибка", RetryQuestion,
         [](TestFormFixture& f) {
             f.clickNext();
             f.pickWrong();
         }},
        {"asked whether to stop", Confirmation, StopQuestion, [](TestFormFixture& f) { f.form->close(); }},
        // The page built ahead fails unseen, and the click builds it again as without it.
        {"in the box after a failed page", "Ошибка", SaveFailed,
         [](TestFormFixture& f) {
             f.wordApp->failOn("ActiveDocumentSaveAs");
             f.clickNext();
         },
         [](TestFormFixture& f) { f.wordApp->failOn("ActiveDocumentSaveAs"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const qsizetype reports = shell.opened().size();
        program.State.Test.TimeLimitMinutes = 1;
        begin();
        // One right pick puts the score at 3.00, which the report must give in each row. The wrong
        // pick in the retry row was still being asked about, so it must not change it.
        pickRight();
        c.afterThePick(*this);
        // The next page is built ahead in the learner's reading time.
        testsupport::processEventsFor(50);
        // A document left open by a page that broke off.
        wordApp->DocumentsOpenOld(TestFile, Password);
        // After the building ahead and before the limit passes. The calls checked in the time-up
        // box are counted from an index taken later, so the list must not be emptied after that.
        wordApp->clearCalls();

        ModalAnswers answers;
        // This script gives the open box no button and no key. It has to close by itself when the
        // tick comes, otherwise the following answers would wait behind it.
        if (!c.boxTitle.isEmpty())
            answers.expect(c.boxTitle, c.boxText).check([this](QWidget*) { runOutOfTime(); });
        // Queued before the next sign-in because the boxes come in that order: time up, report
        // opened, next learner asked.
        expectTimeUpBox(answers, form);
        signIn(answers, "Петров П.П.", "102");
        c.act(*this);
        ASSERT_TRUE(answers.waitUntilAnswered());

        ASSERT_EQ(shell.opened().size(), reports + 1);
        // The last opened report is the one of this row; earlier rows have added theirs to the
        // same list.
        const QJsonObject record = recordOf(shell.opened().last());
        expectTimeRanOut(shell.opened().last(), record);
        EXPECT_EQ(record["score_text"].toString(), "3,00");
        EXPECT_FALSE(record["time_spent"].toString().contains("осталось"))
            << "the report says the time spent, not the time left";
        EXPECT_EQ(record["learner"].toObject()["name"].toString(), "Иванов И.И.");
        EXPECT_TRUE(wordApp->callsNamed({"ActiveDocumentClose"}).contains("ActiveDocumentClose(false)"));
        EXPECT_FALSE(program.RetryForm->isVisible());
        EXPECT_FALSE(program.IntroForm->isVisible());

        // The next run, with a clock of its own.
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(program.State.LearnerName, "Петров П.П.");
        EXPECT_EQ(labels(), "2,00 =|2,00|0 из 3");
        EXPECT_EQ(form->GroupBox1->title(), "Вопрос №1");
        EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
        // The start time includes the 61 seconds and the 50 in the box. Taking it from an earlier
        // moment would shorten the next learner's minute.
        EXPECT_EQ(program.State.StartTime, now);
        EXPECT_TRUE(form->TimerTime->Enabled());
        EXPECT_EQ(form->LabelTime->Caption(), "осталось 0:01:00");
        // One more tick of the new run. It must not find the old limit again and write a second
        // report.
        testsupport::processEventsFor(700);
        EXPECT_EQ(shell.opened().size(), reports + 1) << "one report only";
    }
}

TEST_F(TestFormFixture, TheClockOfARunThatIsOverNeverRunsOut)
{
    // Two ends of a run with a limit still set: all questions answered, or the qualitative window
    // closed with "Да". Afterwards the clock is moved beyond the limit, and nothing may happen any
    // more.
    const struct
    {
        const char* how;
        int qualitativeItems;
        std::function<void(TestFormFixture&, ModalAnswers&)> end;
    } cases[] = {
        {"completed", 0,
         [](TestFormFixture& f, ModalAnswers& answers) {
             answers.expect(SignIn, NamePrompt).click("Cancel");
             f.clickNext();
         }},
        {"qualitative window closed", 1,
         [](TestFormFixture& f, ModalAnswers& answers) {
             f.clickNext();
             answers.expect(Confirmation, StopQuestion).click("Да");
             f.program.KachVoprosForm->close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        load(TestDocument(1, c.qualitativeItems));
        // Comes after load, which would overwrite the limit. The intro window is hidden next, so
        // that seeing it later proves that the run has ended.
        program.State.Test.TimeLimitMinutes = 1;
        program.IntroForm->hide();
        begin();
        pickRight();
        {
            ModalAnswers answers;
            c.end(*this, answers);
            ASSERT_TRUE(answers.waitUntilAnswered());
        }
        ASSERT_TRUE(program.IntroForm->isVisible());
        const qsizetype reports = shell.opened().size();
        ModalAnswers none; // a box that came would be one nobody expected
        // Moves the time on and lets 700 ms pass. A timer left running would tick here, open the
        // time-up box and add a report.
        runOutOfTime();
        EXPECT_FALSE(form->TimerTime->Enabled());
        EXPECT_EQ(shell.opened().size(), reports);
        EXPECT_FALSE(program.State.RunStopped);
    }
}

TEST_F(TestFormFixture, WhenTheTimeRunsOutInTheQualitativeWindowTheAnswerTypedSoFarGoesIntoTheReport)
{
    load(TestDocument(1, 1));
    TKachVoprosForm& qualitative = *program.KachVoprosForm;
    // The box rows reach the limit while a question about the answer or about stopping is open.
    // The typed text must reach the report in each row, though the learner has confirmed nothing.
    const struct
    {
        const char* where;
        QString boxTitle; // the box open when the time runs out; none while the learner types
        QString boxText;
        std::function<void()> act;
    } cases[] = {
        {"typing", {}, {}, [this] { passTheLimit(); }},
        {"asked to accept", Confirmation, "Принять ответ?",
         [&] { testsupport::mouseClick(qualitative.BitBtnOK); }},
        {"asked whether to stop", Confirmation, StopQuestion, [&] { qualitative.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const qsizetype reports = shell.opened().size();
        program.IntroForm->hide();
        program.State.Test.TimeLimitMinutes = 1;
        begin();
        pickRight();
        // The only question is answered, so this click opens the qualitative window. The limit
        // covers both parts, as the same clock goes on.
        clickNext();
        ASSERT_TRUE(qualitative.isVisible());
        // Typed into the memo and not accepted with OK, so the report has to take the text from
        // the window as it stands.
        qualitative.MemoAnswer->insertPlainText("Поток зарядов");

        ModalAnswers answers;
        if (!c.boxTitle.isEmpty())
            answers.expect(c.boxTitle, c.boxText).check([this](QWidget*) { runOutOfTime(); });
        // The box must belong to the qualitative window this time, since the test window is hidden
        // by then.
        expectTimeUpBox(answers, &qualitative);
        answers.expect(SignIn, NamePrompt).click("Cancel");
        c.act();
        ASSERT_TRUE(answers.waitUntilAnswered());

        ASSERT_EQ(shell.opened().size(), reports + 1);
        const QJsonObject record = recordOf(shell.opened().last());
        expectTimeRanOut(shell.opened().last(), record);
        EXPECT_EQ(record["qualitative"].toObject()["question"].toString().trimmed(), "Теория1");
        EXPECT_EQ(record["qualitative"].toObject()["answer"].toString(), "Поток зарядов");
        // Accepting would lock the memo. Its being open shows that running out of time did not
        // pass for "Да" in the box that asks to accept.
        EXPECT_FALSE(qualitative.MemoAnswer->isReadOnly()) << "the answer was never accepted";
        EXPECT_FALSE(qualitative.isVisible());
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(program.IntroForm->isVisible());
        EXPECT_FALSE(form->TimerTime->Enabled());
        // The run is over and the next learner has cancelled; one more interval shows that no
        // second end follows from a late tick.
        testsupport::processEventsFor(700);
        EXPECT_EQ(shell.opened().size(), reports + 1) << "one report only";
    }
}

// A learner without a mouse: the focus where a click on the page leaves it, in the HTML view, which takes
// keys for scrolling.
TEST_F(TestFormFixture, TheNumberKeyOfAVariantPicksItAsAClickWould)
{
    // The rows repeat with keys what the mouse tests do with clicks, and the results have to be
    // the same: 1.00 for a first right pick, nothing for an answer shown, 0.75 after a retry.
    const struct
    {
        const char* pick;
        std::function<void(TestFormFixture&)> act;
        QString labels;
        uint8_t attemptState;
        bool answerShown;
    } cases[] = {
        {"right", [](TestFormFixture& f) { f.pressRight(); }, "2,00 + 1,00 = |3,00|1 из 3",
         asRightAtFirstAttempt, false},
        {"wrong, then Esc for the answer",
         [](TestFormFixture& f) {
             ModalAnswers answers;
             answers.expect("Ошибка", RetryQuestion).press(Qt::Key_Escape);
             f.pressWrong();
             ASSERT_TRUE(answers.waitUntilAnswered());
         },
         "2,00 =|2,00|0 из 3", asAnswerShown, true},
        {"wrong, Enter to try again, the crossed-out key, then right",
         [](TestFormFixture& f) {
             const int crossed = f.positionShowing("Ложь1а");
             {
                 ModalAnswers answers;
                 answers.expect("Ошибка", RetryQuestion)
                     .check([](QWidget* box) {
                         ASSERT_NE(box->focusWidget(), nullptr);
                         // The dialog opens with the focus on "Да", so Enter means another
                         // attempt. Escape, in the row above, means the answer.
                         EXPECT_EQ(box->focusWidget()->objectName(), "BitBtn1") << "on \"Да\"";
                     })
                     .press(Qt::Key_Return);
                 f.pressWrong();
                 ASSERT_TRUE(answers.waitUntilAnswered());
             }
             EXPECT_EQ(f.form->RadioGroupVariants->ItemText(crossed), CrossedOut);
             EXPECT_TRUE(f.form->RadioGroupVariants->isEnabled());
             // The crossed-out item's key, as a click on it, only clears the selection.
             f.press(numberKey(crossed));
             EXPECT_EQ(f.form->RadioGroupVariants->ItemIndex(), -1);
             EXPECT_EQ(f.labels(), "2,00 =|2,00|0 из 3");
             f.pressRight();
         },
         "2,00 + 0,75 = |2,75|1 из 3", asRetryingNow, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        beginAnew();
        ASSERT_EQ(testsupport::activeWindow(), form);
        // A precondition of the rows that follow: the keys are tried with the focus in the page
        // view, not on a variant or a button.
        ASSERT_EQ(QApplication::focusWidget(), form->WebBrowser1) << "a run starts on the page";
        c.act(*this);
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(program.State.Test.Questions[0].AttemptState, c.attemptState);
        EXPECT_EQ(shownLines(form->WebBrowser1).contains("Правильный ответ:"), c.answerShown);
        EXPECT_FALSE(form->RadioGroupVariants->isEnabled());
        EXPECT_TRUE(form->BitBtnNext->isEnabled());
        EXPECT_TRUE(form->TimerColor->Enabled());
    }
}

TEST_F(TestFormFixture, KeysThatNameNoVariantAwaitingAPickDoNothing)
{
    // Keys that could be taken for a variant but must not count: numbers beyond the three on the
    // page, 0, for which there is no position, and a valid number once the pick has been made.
    const struct
    {
        const char* what;
        bool pickedFirst;
        std::function<Qt::Key(TestFormFixture&)> key;
    } cases[] = {
        {"a number beyond the variants", false, [](TestFormFixture&) { return Qt::Key_4; }},
        {"9 of three variants", false, [](TestFormFixture&) { return Qt::Key_9; }},
        {"0", false, [](TestFormFixture&) { return Qt::Key_0; }},
        {"a variant's number after the pick", true,
         [](TestFormFixture& f) { return numberKey(f.positionShowing("Ложь1а")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        beginAnew();
        if (c.pickedFirst) {
            // The right variant is taken first; the key tried afterwards names a wrong one. If it
            // counted, the score or the page would change, or a retry dialog would open.
            pressRight();
            // The next page is built ahead in the learner's reading time.
            testsupport::processEventsFor(50);
        }
        const QString before = labels();
        const QStringList page = shownLines(form->WebBrowser1);
        wordApp->clearCalls();
        ModalAnswers none; // a box that came would be one nobody expected
        press(c.key(*this));
        testsupport::processEventsFor(50);
        EXPECT_EQ(labels(), before);
        EXPECT_EQ(shownLines(form->WebBrowser1), page);
        EXPECT_TRUE(wordApp->calls().isEmpty());
        // The list is open and Next disabled before a pick, and the other way round after it, so
        // both checks follow from whether the row picked first.
        EXPECT_EQ(form->RadioGroupVariants->isEnabled(), !c.pickedFirst);
        EXPECT_EQ(form->BitBtnNext->isEnabled(), c.pickedFirst);
        if (!c.pickedFirst) {
            EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
        }
    }
}

TEST_F(TestFormFixture, EnterAndSpacePressNextOnlyWhenItIsEnabled)
{
    // Both Enter keys are listed because Qt reports them with different codes, and the keypad's
    // one with a modifier as well.
    const struct
    {
        const char* key;
        Qt::Key code;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Space", Qt::Key_Space, Qt::NoModifier},
    };
    // Three keys and two places for the focus give six runs. Each key is tried before a pick, when
    // nothing may happen, and again after it, when the next question must come.
    for (const auto& k : keys)
        for (const char* focus : {"the page", "a variant"}) {
            SCOPED_TRACE(std::string(k.key) + " with the focus on " + focus);
            beginAnew();
            if (QString(focus) == "a variant")
                form->RadioGroupVariants->ItemButton(positionShowing("Ложь1а"))->setFocus(Qt::TabFocusReason);
            wordApp->clearCalls();
            {
                ModalAnswers none; // a variant that took Space would open the retry dialog
                testsupport::pressKey(form, k.code, k.modifiers);
                testsupport::processEventsFor(50);
            }
            // Before a pick Next is disabled, so the key has nothing to press: same question, no
            // selection and no call to the office.
            EXPECT_EQ(form->GroupBox1->title(), "Вопрос №1");
            EXPECT_EQ(form->RadioGroupVariants->ItemIndex(), -1);
            EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
            EXPECT_TRUE(wordApp->calls().isEmpty());

            pressRight();
            testsupport::pressKey(form, k.code, k.modifiers);
            // The same key now turns the page, without the focus having been moved to the button.
            EXPECT_EQ(form->GroupBox1->title(), "Вопрос №2");
            EXPECT_TRUE(form->RadioGroupVariants->isEnabled());
            EXPECT_FALSE(form->BitBtnNext->isEnabled());
            EXPECT_EQ(labels(), "2,00 + 1,00 = |3,00|1 из 3");
        }
}

TEST_F(TestFormFixture, ThePageKeepsItsScrollingKeys)
{
    begin();
    QStringList lines;
    // Far more lines than fit into the view, so that there is something to scroll; the check of
    // the maximum confirms it before the keys are tried.
    for (int line = 1; line <= 300; ++line)
        lines << QString("Строка %1").arg(line);
    form->WebBrowser1->setPlainText(lines.join('\n'));
    QScrollBar* scroll = form->WebBrowser1->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    press(Qt::Key_PageDown);
    const int paged = scroll->value();
    EXPECT_GT(paged, 0);
    press(Qt::Key_Down);
    EXPECT_GT(scroll->value(), paged);
    const int scrolled = scroll->value();
    press(Qt::Key_Space);
    // Next is disabled here, as nothing was picked. Space must then do nothing at all and not
    // scroll the page as a substitute.
    EXPECT_EQ(scroll->value(), scrolled) << "Space is the key of \"Далее\"";
    press(Qt::Key_Up);
    EXPECT_LT(scroll->value(), scrolled);
}

// From the sign-in to the next learner's, each step by the keys a learner without a mouse has; the
// report tells the run as the keys made it.
TEST_F(TestFormFixture, AWholeRunTakesTheKeyboardAlone)
{
    // Three questions and one qualitative one, so that each kind of page occurs in a single run: a
    // first right pick, a retry, an answer shown, a returning question and a typed answer.
    load(TestDocument(3, 1));
    TKachVoprosForm& qualitative = *program.KachVoprosForm;
    const auto signInByKeys = [](ModalAnswers& answers, const QString& name, const QString& group) {
        answers.expect(SignIn, NamePrompt).type(name).press(Qt::Key_Return);
        answers.expect(SignIn, GroupPrompt).type(group).press(Qt::Key_Return);
    };
    {
        ModalAnswers answers;
        signInByKeys(answers, "Иванов И.И.", "101");
        form->BeginTest();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(testsupport::activeWindow(), form);

    pressRight();
    press(Qt::Key_Return);
    ASSERT_EQ(form->GroupBox1->title(), "Вопрос №2");
    {
        ModalAnswers answers;
        // Enter takes "Да", so the right pick that follows is worth 0.75 and the score goes from
        // 3.00 to 3.75.
        answers.expect("Ошибка", RetryQuestion).press(Qt::Key_Return);
        pressWrong();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    pressRight();
    press(Qt::Key_Space);
    ASSERT_EQ(form->GroupBox1->title(), "Вопрос №3");
    {
        ModalAnswers answers;
        // Escape asks for the answer of the last question. It costs nothing, but the question is
        // owed and, with no other left, comes back at the next Enter.
        answers.expect("Ошибка", RetryQuestion).press(Qt::Key_Escape);
        pressWrong();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    press(Qt::Key_Return);
    ASSERT_EQ(form->GroupBox1->title(), "Вопрос №3") << "the question whose answer was shown comes back";
    pressRight();
    // 2.00 + 1.00 + 0.75 makes 3.75, and the returning question adds 0.50, which gives the 4.25
    // that the report must show as well.
    EXPECT_EQ(labels(), "3,75 + 0,50 = |4,25|3 из 3");
    press(Qt::Key_Return);

    ASSERT_TRUE(qualitative.isVisible());
    EXPECT_EQ(testsupport::activeWindow(), &qualitative);
    EXPECT_EQ(QApplication::focusWidget(), qualitative.MemoAnswer);
    testsupport::typeText(QApplication::focusWidget(), "Поток");
    // In the memo a plain Enter makes a new line and does not accept the answer; for that,
    // Ctrl+Enter is used below. The record later holds both lines, joined by a carriage return and
    // line feed.
    testsupport::pressKey(&qualitative, Qt::Key_Return);
    testsupport::typeText(QApplication::focusWidget(), "зарядов");
    {
        ModalAnswers answers;
        answers.expect(Confirmation, "Принять ответ?")
            .check([](QWidget* box) {
                ASSERT_NE(box->focusWidget(), nullptr);
                EXPECT_EQ(qobject_cast<QAbstractButton*>(box->focusWidget())->text(), "Да");
            })
            .press(Qt::Key_Return);
        testsupport::pressKey(&qualitative, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_TRUE(qualitative.MemoAnswer->isReadOnly());
    EXPECT_TRUE(shownLines(qualitative.WebBrowser1).contains("Правильный ответ:"));
    {
        ModalAnswers answers;
        signInByKeys(answers, "Петров П.П.", "102");
        // Once the answer is accepted the memo is read-only, so a plain Enter now goes to Next. It
        // ends the run and opens the sign-in queued above.
        testsupport::pressKey(&qualitative, Qt::Key_Return);
        ASSERT_TRUE(answers.waitUntilAnswered());
    }

    ASSERT_EQ(shell.opened().size(), 1);
    const QJsonObject record = recordOf(shell.opened().last());
    // "completed" sets this run apart from one ended by its limit, which is recorded as "time_up".
    EXPECT_EQ(record["ending"].toString(), "completed");
    EXPECT_EQ(record["score_text"].toString(), "4,25");
    EXPECT_EQ(record["learner"].toObject()["name"].toString(), "Иванов И.И.");
    EXPECT_EQ(record["qualitative"].toObject()["answer"].toString(), "Поток\r\nзарядов");

    // The next learner's run takes the keys at once.
    EXPECT_FALSE(qualitative.isVisible());
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(testsupport::activeWindow(), form);
    EXPECT_EQ(QApplication::focusWidget(), form->WebBrowser1);
    EXPECT_EQ(form->GroupBox1->title(), "Вопрос №1");
    // The first key after the sign-in already counts, without a click to bring the window or the
    // page to the front.
    pressRight();
    EXPECT_EQ(labels(), "2,00 + 1,00 = |3,00|1 из 3");
}

} // namespace

namespace {

// The next page is built in the learner's reading time; what the learner sees is the same as with the page
// built at the click: the same pages, in the same order, from the same draws of the generator.
TEST_F(TestFormFixture, PagesBuiltAheadAreThePagesBuiltAtTheClickInTheSameOrder)
{
    // Four questions and no qualitative one, so the pages compared are question pages only.
    load(TestDocument(4, 0));
    // Plays the same run twice from the same seed. With true, 20 ms of event loop after each pick
    // give the window time to build ahead; with false, the click follows at once and has to build
    // the page itself.
    const auto takeRun = [this](bool readingTime) {
        program.Random.Seed(77);
        beginAnew();
        QStringList pages;
        int clicksWithoutBuilding = 0;
        // A full run here takes five pages; the bound of eight ends the loop if progress is never
        // completed.
        while (pages.size() < 8) {
            pages << form->GroupBox1->title() + ": " + shownLines(form->WebBrowser1).join(" | ");
            if (pages.size() == 2) {
                // Wrong, and the answer shown: the question comes back after the others.
                ModalAnswers answers;
                answers.expect("Ошибка", RetryQuestion).click("Нет");
                pickWrong();
                EXPECT_TRUE(answers.waitUntilAnswered());
            } else {
                pickRight();
            }
            if (readingTime)
                testsupport::processEventsFor(20);
            // Left before the last click, because that one would end the run and open a sign-in
            // that nobody answers. Five pages therefore make four counted clicks.
            if (form->Gauge1->Progress() == form->Gauge1->MaxValue())
                break;
            // Emptied just before the click, so a save found afterwards was made by the click
            // itself and not in the reading time or during the retry dialog.
            wordApp->clearCalls();
            clickNext();
            if (wordApp->callsNamed({"ActiveDocumentSaveAs"}).isEmpty())
                ++clicksWithoutBuilding;
        }
        form->TimerColor->SetEnabled(false);
        form->hide();
        return std::make_pair(pages, clicksWithoutBuilding);
    };
    const auto [atTheClick, shownAtOnceThen] = takeRun(false);
    const auto [ahead, shownAtOnce] = takeRun(true);
    // The second question is given up and returns at the end: 1, 2, 3, 4, 2.
    EXPECT_EQ(atTheClick.size(), 5) << "four questions, one of them twice";
    EXPECT_EQ(ahead, atTheClick);
    EXPECT_EQ(shownAtOnceThen, 0);
    EXPECT_EQ(shownAtOnce, 4) << "every click showed a page built ahead";
}

} // namespace

namespace {

// The first page is built while the learner signs in; a sign-in that is cancelled leaves no trace of it,
// not even in the generator's draws.
TEST_F(TestFormFixture, TheFirstPageIsBuiltDuringTheSignInAndACancelledSignInLeavesNoTrace)
{
    const auto firstPage = [this] { return shownLines(form->WebBrowser1).join(" | "); };
    program.Random.Seed(5);
    begin();
    // The page that seed 5 gives with an undisturbed sign-in; the run after the cancelled one is
    // measured against it.
    const QString seeded = firstPage();
    form->hide();

    program.Random.Seed(5);
    wordApp->clearCalls();
    {
        ModalAnswers answers;
        // The 30 ms inside the open box are the time in which the page is built. Without them
        // Cancel could come before the building had begun, and the test would show nothing.
        answers.expect(SignIn, NamePrompt)
            .check([](QWidget*) { testsupport::processEventsFor(30); })
            .click("Cancel");
        form->BeginTest();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_FALSE(wordApp->callsNamed({"ActiveDocumentSaveAs"}).isEmpty()) << "built while the box was open";
    EXPECT_FALSE(QFile::exists(program.State.tempDir() + "next.htm")) << "the page built ahead is gone";
    {
        ModalAnswers answers;
        answers.expect(SignIn, NamePrompt)
            .check([](QWidget*) { testsupport::processEventsFor(30); })
            .type("Петров П.П.")
            .click("OK");
        answers.expect(SignIn, GroupPrompt).type("102").click("OK");
        // The seed is not set again after the cancelled sign-in. The page can match the first one
        // only if the draws made for the discarded page have been taken back.
        wordApp->clearCalls();
        form->BeginTest();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_EQ(firstPage(), seeded) << "the same draws as without the cancelled sign-in";
    const QStringList calls = wordApp->calls();
    // indexOf with a pattern wants the whole string to match, hence the ".*" for the arguments. It
    // finds the first save; the filter after it then looks for a second.
    const qsizetype saved = calls.indexOf(QRegularExpression("ActiveDocumentSaveAs.*"));
    ASSERT_GE(saved, 0);
    EXPECT_EQ(calls.mid(saved + 1).filter("ActiveDocumentSaveAs").size(), 0)
        << "one page built, during the sign-in: the start only shows it";
}

} // namespace

namespace {

// The correct answer is built while the retry dialog asks: "Нет" only shows it, and so does the next wrong
// pick after "Да"; a right pick after "Да" never shows it, and the next question's page takes its place.
TEST_F(TestFormFixture, TheCorrectAnswerPageIsBuiltWhileTheRetryDialogAsks)
{
    const QStringList answerPage{"Вопрос1", "Правильный ответ:", "Истина1"};
    // Counts the saves since an earlier count, so one list of calls serves for several steps. With
    // 0 it gives the number since the list was last emptied.
    const auto savesSince = [this](qsizetype before) {
        return wordApp->callsNamed({"ActiveDocumentSaveAs"}).size() - before;
    };
    const struct
    {
        const char* how;
        const char* retry;
        const char* secondPick; // after "Да"
    } cases[] = {
        {"Нет", "Нет", nullptr},
        {"Да, then wrong", "Да", "wrong"},
        {"Да, then right", "Да", "right"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        begin();
        wordApp->clearCalls();
        // Starts at -1, so a check inside the dialog that did not run cannot pass for a count.
        qsizetype savedInTheDialog = -1;
        pickWrongAnswering([&](ModalStep& box) {
            box.check([&](QWidget*) {
                   // Gives the building time while the question is still unanswered. The count is
                   // taken inside the box, before the button is pressed, which separates this save
                   // from one made by the answer.
                   testsupport::processEventsFor(30);
                   savedInTheDialog = savesSince(0);
               })
                .click(QString::fromUtf8(c.retry));
        });
        EXPECT_EQ(savedInTheDialog, 1) << "built while the dialog asked";
        if (!c.secondPick) {
            EXPECT_EQ(savesSince(savedInTheDialog), 0) << "the answer only showed it";
            EXPECT_EQ(shownLines(form->WebBrowser1), answerPage);
            // "Нет" leaves no second pick to be made, so the rest of the round does not apply.
            continue;
        }
        const qsizetype beforePick = savesSince(0);
        if (QString(c.secondPick) == "wrong") {
            pickWrong("б");
            EXPECT_EQ(savesSince(beforePick), 0) << "the wrong pick only showed it";
            EXPECT_EQ(shownLines(form->WebBrowser1), answerPage);
        } else {
            pickRight();
            testsupport::processEventsFor(30);
            // The answer page prepared in the dialog is no longer wanted after a right pick. The
            // one save counted here is for question 2, and the click on Next then needs none.
            EXPECT_EQ(savesSince(beforePick), 1) << "the next question's page, built ahead";
            wordApp->clearCalls();
            clickNext();
            EXPECT_TRUE(wordApp->callsNamed({"ActiveDocumentSaveAs"}).isEmpty());
            EXPECT_EQ(form->GroupBox1->title(), "Вопрос №2");
        }
        form->TimerColor->SetEnabled(false);
        form->hide();
    }

    // A preparation that fails is never seen: the answer is then built at the click, the same page.
    begin();
    // One failure only, used up by the build in the dialog. The build at the click succeeds, so no
    // message is expected and none is queued.
    wordApp->failOn("ActiveDocumentSaveAs");
    pickWrongAnswering([](ModalStep& box) { box.click("Нет"); });
    EXPECT_EQ(shownLines(form->WebBrowser1), answerPage);
}

TEST_F(TestFormFixture, TheQualitativePageBuiltAheadIsTheOneDrawnAtTheClick)
{
    load(TestDocument(2, 3));
    TKachVoprosForm& qualitative = *program.KachVoprosForm;
    // Compares two runs from the same seed, with and without time to build ahead. The page text
    // and the drawn index must agree, so building ahead may neither add a draw nor change its
    // order.
    const auto takeRun = [&](bool readingTime) {
        program.Random.Seed(11);
        beginAnew();
        for (int question = 0; question < 2; ++question) {
            pickRight();
            if (readingTime)
                testsupport::processEventsFor(20);
            // Emptied before each click, so after the loop the list holds the calls of the second
            // click alone, the one that opens the qualitative window.
            wordApp->clearCalls();
            clickNext();
        }
        const bool builtAtTheClick = !wordApp->callsNamed({"ActiveDocumentSaveAs"}).isEmpty();
        const QString page = shownLines(qualitative.WebBrowser1).join(" | ");
        // Read after the window has been shown, so it is the question in use and not merely one
        // prepared.
        const int32_t drawn = program.State.CurrentQuestion;
        qualitative.TimerColor->SetEnabled(false);
        qualitative.hide();
        return std::make_tuple(page, drawn, builtAtTheClick);
    };
    const auto [pageAtTheClick, drawnAtTheClick, builtThen] = takeRun(false);
    const auto [pageAhead, drawnAhead, builtNow] = takeRun(true);
    EXPECT_TRUE(builtThen);
    EXPECT_FALSE(builtNow) << "the click only showed the page built ahead";
    EXPECT_EQ(drawnAhead, drawnAtTheClick);
    EXPECT_EQ(pageAhead, pageAtTheClick);
}

} // namespace
