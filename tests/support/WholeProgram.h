// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "app/IntroUnit.h"
#include "app/PassFormUnit.h"
#include "app/Program.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "run/KachVoprosFormUnit.h"
#include "report/RunJournal.h"
#include "report/ReportFile.h"
#include "run/TestFormUnit.h"
#include "run/TestRun.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"
#include "tests/support/TestFiles.h"
#include "toolkit/Application.h"
#include "system/PrivateDirectory.h"
#include "system/ProcessStart.h"
#include "toolkit/WebBrowser.h"

// Whole test runs as learners make them, on real test documents with the real LibreOffice as the
// document server; only the shell is a recording one, so that no browser starts. The runs in one process
// (tests/report/WholeRunTest.cpp) and the program's life in child processes (tests/app/ProgramLifeTest.cpp)
// share this fixture.
namespace wholeprogram {

using testsupport::groupGone;
using testsupport::parseCsv;
using testsupport::readBytes;
using testsupport::readCp1251;
using testsupport::readUtf8;
using testsupport::writeBytes;

using testsupport::ModalAnswers;
using testsupport::ModalStep;

// A page built by the office takes a fraction of a second; starting and loading take longer.
inline constexpr std::chrono::seconds Patience(60);

inline const QString SignIn = QString::fromUtf8("Авторизация слушателя");
inline const QString NamePrompt = QString::fromUtf8("Введите свою фамилию и инициалы");
inline const QString GroupPrompt = QString::fromUtf8("Введите номер группы");
inline const QString Confirmation = QString::fromUtf8("Подтверждение");

inline const QStringList ThreeQuestions{QString::fromUtf8("!! Сколько будет 2 + 2?"),
                                        QString::fromUtf8("** 4"),
                                        QString::fromUtf8("** 5"),
                                        QString::fromUtf8("** 3"),
                                        QString::fromUtf8("!! Столица Франции?"),
                                        QString::fromUtf8("** Париж"),
                                        QString::fromUtf8("** Лион"),
                                        QString::fromUtf8("!! Какой газ нужен для дыхания?"),
                                        QString::fromUtf8("** Кислород"),
                                        QString::fromUtf8("** Азот")};

inline const QStringList QualitativeBlock{"QuestionsBegin", QString::fromUtf8("!! Что значит x < y & z?"),
                                          QString::fromUtf8("** x меньше y, и есть z"), "QuestionsEnd"};

inline QStringList testDocument(const QStringList& questions, const QStringList& qualitative = {})
{
    return QStringList{"TestBegin"} + questions + QStringList{"TestEnd"} + qualitative;
}

inline QJsonObject readJsonObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The score as the report page shows it to the learner.
inline QString scoreShownIn(const QString& report)
{
    return QRegularExpression(QString::fromUtf8("Количество баллов: ([^<]*)</p>")).match(report).captured(1);
}

inline QStringList journalsIn(const QString& directory)
{
    return QDir(directory).entryList({"journal-*"}, QDir::Files, QDir::Name);
}

// The text of a page as it lies on disk now, whatever a view showed of it earlier.
inline QString pageTextOnDisk(const QString& path)
{
    QTextDocument page;
    page.setHtml(DecodeHtml(readBytes(path)));
    return page.toPlainText();
}

using testsupport::ScopedEnvironment;

// What the parent test tells the program it kills: whose state directory to share, where reports go and
// which test to take.
inline constexpr char SharedStateVariable[] = "TESTIROVANIE_TEST_SHARED_STATE_HOME";
inline constexpr char ReportsFolderVariable[] = "TESTIROVANIE_TEST_REPORTS_FOLDER";
inline constexpr char TestFileVariable[] = "TESTIROVANIE_TEST_FILE";

// Keys as a learner presses them, one character each.
inline void typeKeys(QWidget* control, const QString& text)
{
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(control, &release);
    }
}

// A learner at the program, wired as its body wires it: the real office behind the program's own
// connection factory, Russian regional settings, and a clock that the test moves on. The tests of this
// fixture start the program themselves.
class WholeProgramTest : public testing::Test
{
protected:
    ~WholeProgramTest() override
    {
        if (test)
            stopTimers();
    }

    void wire(TProgram& target)
    {
        target.Shell = &shell;
        target.RegionalSettings = TRegionalSettings(QLocale(QLocale::Russian, QLocale::Russia));
        target.Now = [this] { return now; };
        target.MakeWordApp = [this] {
            TLibreOfficeSettings settings;
            settings.profileParent = PreparePrivateDirectory();
            auto office = std::make_unique<TLibreOfficeWordApplication>(settings);
            madeOffice = office.get();
            return office;
        };
    }

    // The process of the office made last, which the program may own on its document server's thread.
    int officeProcessId() const
    {
        const TLibreOfficeWordApplication* office = madeOffice;
        return office ? office->OfficeProcessId() : 0;
    }

    // As a learner waits: until the page or the counted pick the office works on has come.
    void waitForTheOffice()
    {
        EXPECT_TRUE(
            testsupport::waitUntil([this] { return !driven->Run || !driven->Run->WaitingForOffice(); },
                                   "the office's answer", Patience));
    }

    void drive(const TProgramForms& windows)
    {
        intro = windows.IntroForm.get();
        test = windows.TestForm.get();
        qualitative = windows.KachVoprosForm.get();
        intro->show();
    }

    // The helpers drive `target`'s windows from here on.
    void follow(TProgram& target)
    {
        driven = &target;
        intro = target.IntroForm;
        test = target.TestForm;
        qualitative = target.KachVoprosForm;
    }

    void stopTimers()
    {
        test->TimerTime->SetEnabled(false);
        test->TimerColor->SetEnabled(false);
        qualitative->TimerColor->SetEnabled(false);
    }

    // A second computer of the room: a program of its own, with an office of its own and the same reports
    // folder. The helpers drive it from here on; the first program stays idle, its intro window hidden.
    void startAnotherProgram()
    {
        stopTimers();
        intro->hide();
        another = std::make_unique<TProgram>();
        wire(*another);
        another->ReportsFolder = program.ReportsFolder;
        anotherForms = CreateProgramForms(*another);
        another->Random.Seed(12);
        driven = another.get();
        drive(anotherForms);
    }

    QString makeTest(const QString& fileName, const QStringList& paragraphs, const QString& password = {})
    {
        const QString path = testsupport::temporaryDirectory() + "/" + fileName;
        testsupport::makeWordDocument(path, paragraphs, password);
        return path;
    }

    static void expectSignIn(ModalAnswers& answers, const QString& name, const QString& group)
    {
        answers.expect(SignIn, NamePrompt).type(name).click("OK");
        answers.expect(SignIn, GroupPrompt).type(group).click("OK");
    }

    // The password dialog: the password typed, or "нет пароля" when there is none.
    static void expectPassword(ModalAnswers& answers, const QString& password)
    {
        ModalStep& step = answers.expect(QString::fromUtf8("Контроль доступа"));
        if (!password.isEmpty())
            step.type(password, "EditPass");
        else
            step.check([](QWidget* box) {
                auto* choice = testsupport::findControl<TRadioGroup>(box, "RadioGroupPass");
                QRadioButton* none = choice->ItemButton(1);
                // On the round mark, which takes the click wherever the item's text ends.
                testsupport::mouseClick(none, QPoint(6, none->height() / 2));
            });
        step.click("OK");
    }

    // The start button, the file dialog, the password dialog, and the sign-in.
    void startTest(const QString& path, const QString& name, const QString& group,
                   const QString& password = {})
    {
        ModalAnswers answers(Patience);
        answers.expect(QString::fromUtf8("Открыть тест")).type(path).press(Qt::Key_Return);
        expectPassword(answers, password);
        expectSignIn(answers, name, group);
        testsupport::mouseClick(intro->BitBtn1);
        answers.waitUntilAnswered();
        waitForTheOffice();
        ASSERT_TRUE(test->isVisible());
        ASSERT_FALSE(intro->isVisible());
    }

    int variantPosition(bool right) const
    {
        const std::vector<int32_t>& order = driven->State.VariantOrder;
        for (size_t position = 0; position < order.size(); ++position)
            if ((order[position] == 0) == right)
                return static_cast<int>(position);
        ADD_FAILURE() << "no such variant";
        return 0;
    }

    void pick(bool right)
    {
        waitForTheOffice();
        testsupport::mouseClick(test->RadioGroupVariants->ItemButton(variantPosition(right)));
        waitForTheOffice();
    }

    void pickWrongThenRetry()
    {
        ModalAnswers answers(Patience);
        answers.expect(QString::fromUtf8("Ошибка")).click(QString::fromUtf8("Да"));
        pick(false);
        answers.waitUntilAnswered();
    }

    void pickWrongAndSeeTheAnswer()
    {
        ModalAnswers answers(Patience);
        answers.expect(QString::fromUtf8("Ошибка")).click(QString::fromUtf8("Нет"));
        pick(false);
        answers.waitUntilAnswered();
        waitForTheOffice();
    }

    void next()
    {
        waitForTheOffice();
        testsupport::mouseClick(test->BitBtnNext);
        waitForTheOffice();
    }

    // The last "Далее" of a test without a qualitative block: the boxes already expected in `answers` come
    // first, then the next learner's sign-in, which is cancelled.
    void finishRun(ModalAnswers& answers)
    {
        answers.expect(SignIn, NamePrompt).click("Отмена");
        next();
        answers.waitUntilAnswered();
        EXPECT_TRUE(intro->isVisible());
    }

    // Reports, records and class tables, also the side files of a write that did not finish.
    static QStringList reportsIn(const QString& folder)
    {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        names.removeIf([](const QString& name) {
            return !name.startsWith(QString::fromUtf8("Отчет_")) &&
                   !name.startsWith(QString::fromUtf8("Итоги.")) && !name.startsWith(".testirovanie-");
        });
        names.sort();
        return names;
    }

    // Lets the run clock tick with the clock moved on; a clock that is off does not tick.
    void spend(int seconds)
    {
        now = now.addSecs(seconds);
        EXPECT_TRUE(testsupport::letTick(*test->TimerTime));
        testsupport::handlePendingEvents();
    }

    QStringList reportFiles() const
    {
        return QDir(program.State.tempDir())
            .entryList({QString::fromUtf8("Отчет_*.htm")}, QDir::Files, QDir::Name);
    }

    QString reportOf(const QString& learner) const
    {
        return readCp1251(program.State.tempDir() + ReportFileName(learner));
    }

    QString today() const { return program.RegionalSettings.FormatShortDate(now.date()); }

    static void expectHolds(const QString& page, const QStringList& pieces)
    {
        for (const QString& piece : pieces)
            EXPECT_TRUE(page.contains(piece)) << piece.toStdString();
    }

    // The program's body run on `path` until it ends of itself, its windows gone with it; one that does
    // not end within three minutes fails rather than hangs. `scope` holds the test's own timers.
    void runProgramToItsEnd(TApplication& application, const QString& path, QObject& scope)
    {
        QTimer::singleShot(180000, &scope, [&application] {
            ADD_FAILURE() << "the program did not end";
            application.Terminate();
        });
        EXPECT_EQ(RunProgram(application, program, path), 0);
        intro = nullptr;
        test = nullptr;
        qualitative = nullptr;
    }

    QDateTime now = QDateTime::currentDateTime();
    RecordingShellOpener shell;
    TProgram program;
    TProgramForms forms;
    std::unique_ptr<TProgram> another;
    TProgramForms anotherForms;
    TProgram* driven = &program;
    std::atomic<TLibreOfficeWordApplication*> madeOffice{nullptr};
    TIntroForm* intro = nullptr;
    TTestForm* test = nullptr;
    TKachVoprosForm* qualitative = nullptr;
};

// The program wired as its body wires it, its windows created and a seeded generator.
class WholeRunTest : public WholeProgramTest
{
protected:
    WholeRunTest()
    {
        wire(program);
        forms = CreateProgramForms(program);
        program.Random.Seed(11);
        drive(forms);
        QDir reports(program.State.tempDir());
        for (const QString& name :
             reports.entryList({QString::fromUtf8("Отчет_*"), QString::fromUtf8("Итоги.*")}, QDir::Files))
            reports.remove(name);
    }
};

} // namespace wholeprogram
