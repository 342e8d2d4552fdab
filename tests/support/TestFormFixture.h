// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Application.h"
#include "system/Cp1251TextFile.h"
#include "toolkit/ErrorGuard.h"

// The test window and the qualitative window, wired as the program wires them, against the recording
// server, with a clock of the test's own: the fixture of the test window's tests, split by theme in
// tests/run/TestForm*Test.cpp.
namespace testform {

using testsupport::ModalAnswers;
using testsupport::ModalStep;

inline const QString TestFile = "/tests/physics.doc";
inline const QString Password = "secret";
inline const QString SignIn = "Авторизация слушателя";
inline const QString NamePrompt = "Введите свою фамилию и инициалы";
inline const QString GroupPrompt = "Введите номер группы";
inline const QString Confirmation = "Подтверждение";
inline const QString StopQuestion = "Прекратить тестирование?";
inline const QString SaveFailed = "Не найден один из компонентов LibreOffice Writer";
inline const QString ProgramTitle = "Тестирование";
inline const QString CrossedOut = "- - - - - - - -";
inline const QString TimeUp = "Время тестирования истекло";
inline const QString RetryQuestion = "Вы ответили неверно. Повторить попытку сейчас?";

using TestDocument = RecordedTestDocument;

// The lines of what an HTML view shows.
inline QStringList shownLines(const TWebBrowser* view)
{
    QStringList lines;
    for (const QString& line : view->toPlainText().split(QRegularExpression("[\\n\\x{2028}\\x{2029}]")))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

struct TestFormFixture : testing::Test
{
    RecordingShellOpener shell;
    TProgram program;
    RecordingWordApplication* wordApp = nullptr;
    TProgramForms forms;
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0));
    TTestForm* form = nullptr;

    void SetUp() override
    {
        TApplication::Instance()->SetTitle(ProgramTitle);
        program.Shell = &shell;
        program.RegionalSettings = TRegionalSettings(QLocale(QLocale::Russian, QLocale::Russia));
        program.Now = [this] { return now; };
        program.MakeWordApp = [this] {
            auto recording = std::make_unique<RecordingWordApplication>();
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
        program.State.Test = document.test;
        program.State.AdditionalQuestions = document.qualitative;
        program.Run->SetTestName("physics");
    }

    static void signIn(ModalAnswers& answers, const QString& name = "Иванов И.И.",
                       const QString& group = "101")
    {
        answers.expect(SignIn, NamePrompt).type(name).click("OK");
        answers.expect(SignIn, GroupPrompt).type(group).click("OK");
    }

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
        form->hide();
        begin();
    }

    // The list position (from 0) of the variant whose text on the page starts with `text`.
    int positionShowing(const QString& text) const
    {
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

    void pick(int position) { testsupport::mouseClick(form->RadioGroupVariants->ItemButton(position)); }
    void pickRight() { pick(positionShowing(QString("Истина%1").arg(questionNumber()))); }
    void pickWrong(const char* which = "а")
    {
        pick(positionShowing(QString("Ложь%1%2").arg(questionNumber()).arg(QString::fromUtf8(which))));
    }
    void clickNext() { testsupport::mouseClick(form->BitBtnNext); }

    void press(Qt::Key key) { testsupport::pressKey(form, key); }
    // The number key of the variant at list position `position` (from 0).
    static Qt::Key numberKey(int position) { return Qt::Key(Qt::Key_1 + position); }
    void pressRight() { press(numberKey(positionShowing(QString("Истина%1").arg(questionNumber())))); }
    void pressWrong(const char* which = "а")
    {
        press(numberKey(
            positionShowing(QString("Ложь%1%2").arg(questionNumber()).arg(QString::fromUtf8(which)))));
    }

    // A wrong first pick answered in the retry dialog by `answer`.
    void pickWrongAnswering(const std::function<void(ModalStep&)>& answer, const char* which = "а")
    {
        ModalAnswers answers;
        answer(answers.expect("Ошибка", "Вы ответили неверно. Повторить попытку сейчас?"));
        pickWrong(which);
        ASSERT_TRUE(answers.waitUntilAnswered());
    }

    QString labels() const
    {
        return form->LabelCalc->Caption() + "|" + form->LabelBalls->Caption() + "|" +
               form->LabelProgress->Caption();
    }

    // Past a limit of one minute.
    void passTheLimit()
    {
        callsBeforeTimeUp = wordApp->calls().size();
        now = now.addSecs(61);
    }
    // ... and the clock ticks, inside whatever box is open.
    void runOutOfTime()
    {
        passTheLimit();
        letTheClockTick();
    }
    qsizetype callsBeforeTimeUp = 0;

    // The run clock's next tick, inside whatever box is open, and what it set going; none while the clock
    // is off.
    void letTheClockTick()
    {
        EXPECT_TRUE(testsupport::letTick(*form->TimerTime));
        testsupport::handlePendingEvents();
    }
    // The page of `kind` built ahead in the learner's reading time.
    void letThePageAheadBeBuilt(TPageKind kind = TPageKind::Question)
    {
        EXPECT_TRUE(testsupport::waitUntil([this, kind] { return program.Run->PreparedPageKind() == kind; },
                                           "the page built ahead"));
    }

    // The records of the reports written so far.
    QStringList writtenRecords() const
    {
        return QDir(program.State.tempDir()).entryList({"Отчет_*.json"}, QDir::Files, QDir::Time);
    }

    // The end of a run at its limit, in `window`: the report written, then the box, which the learner
    // reads for a while, and the report opened only after it.
    void expectTimeUpBox(ModalAnswers& answers, QWidget* window)
    {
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
                now = now.addSecs(50);
            })
            .click("OK");
    }

    // What the report of a run that its limit of one minute ended says of the time.
    static void expectTimeRanOut(const QString& reportPath, const QJsonObject& record)
    {
        EXPECT_EQ(record["ending"].toString(), "time_up");
        EXPECT_EQ(record["time_spent"].toString(), "0:01:00") << "the time until the limit";
        EXPECT_EQ(record["time_spent_seconds"].toInt(), 60) << "not the time the box stood open";
        QFile report(reportPath);
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        EXPECT_TRUE(
            report.readAll().contains(encodeCp1251("Время тестирования истекло", TUnencodable::Fail)));
    }

    // The record written beside a report.
    static QJsonObject recordOf(const QString& reportPath)
    {
        QFile record(QString(reportPath).replace(QRegularExpression("\\.htm$"), ".json"));
        EXPECT_TRUE(record.open(QIODevice::ReadOnly)) << record.fileName().toStdString();
        return QJsonDocument::fromJson(record.readAll()).object();
    }
};

} // namespace testform
