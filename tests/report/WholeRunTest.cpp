#include <gtest/gtest.h>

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
#include "tests/support/DocumentFactory.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowTesting.h"
#include "tests/support/TestFiles.h"
#include "toolkit/Application.h"
#include "system/PrivateDirectory.h"
#include "system/ProcessStart.h"
#include "toolkit/WebBrowser.h"

// Whole test runs as learners make them, on real test documents with the real LibreOffice as the
// document server; only the shell is a recording one, so that no browser starts.
using testsupport::groupGone;
using testsupport::parseCsv;
using testsupport::readBytes;
using testsupport::readCp1251;
using testsupport::readUtf8;
using testsupport::writeBytes;

namespace {

using testsupport::ModalAnswers;
using testsupport::ModalStep;

// A page built by the office takes a fraction of a second; starting and loading take longer.
constexpr std::chrono::seconds Patience(60);

const QString SignIn = QString::fromUtf8("Авторизация слушателя");
const QString NamePrompt = QString::fromUtf8("Введите свою фамилию и инициалы");
const QString GroupPrompt = QString::fromUtf8("Введите номер группы");
const QString Confirmation = QString::fromUtf8("Подтверждение");

const QStringList ThreeQuestions{QString::fromUtf8("!! Сколько будет 2 + 2?"),
                                 QString::fromUtf8("** 4"),
                                 QString::fromUtf8("** 5"),
                                 QString::fromUtf8("** 3"),
                                 QString::fromUtf8("!! Столица Франции?"),
                                 QString::fromUtf8("** Париж"),
                                 QString::fromUtf8("** Лион"),
                                 QString::fromUtf8("!! Какой газ нужен для дыхания?"),
                                 QString::fromUtf8("** Кислород"),
                                 QString::fromUtf8("** Азот")};

const QStringList QualitativeBlock{"QuestionsBegin", QString::fromUtf8("!! Что значит x < y & z?"),
                                   QString::fromUtf8("** x меньше y, и есть z"), "QuestionsEnd"};

QStringList testDocument(const QStringList& questions, const QStringList& qualitative = {})
{
    return QStringList{"TestBegin"} + questions + QStringList{"TestEnd"} + qualitative;
}

QJsonObject readJsonObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The score as the report page shows it to the learner.
QString scoreShownIn(const QString& report)
{
    return QRegularExpression(QString::fromUtf8("Количество баллов: ([^<]*)</p>")).match(report).captured(1);
}

QStringList journalsIn(const QString& directory)
{
    return QDir(directory).entryList({"journal-*"}, QDir::Files, QDir::Name);
}

// The text of a page as it lies on disk now, whatever a view showed of it earlier.
QString pageTextOnDisk(const QString& path)
{
    QTextDocument page;
    page.setHtml(DecodeHtml(readBytes(path)));
    return page.toPlainText();
}

// An environment variable set for a scope, and put back as it was.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const QString& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnvironment()
    {
        if (wasSet_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool wasSet_;
    QByteArray before_;
};

// What the parent test tells the program it kills: whose state directory to share, where reports go and
// which test to take.
constexpr char SharedStateVariable[] = "TESTIROVANIE_TEST_SHARED_STATE_HOME";
constexpr char ReportsFolderVariable[] = "TESTIROVANIE_TEST_REPORTS_FOLDER";
constexpr char TestFileVariable[] = "TESTIROVANIE_TEST_FILE";

// Keys as a learner presses them, one character each.
void typeKeys(QWidget* control, const QString& text)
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
        target.MakeWordApp = [] {
            TLibreOfficeSettings settings;
            settings.profileParent = PreparePrivateDirectory();
            return std::make_unique<TLibreOfficeWordApplication>(settings);
        };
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
        testsupport::mouseClick(test->RadioGroupVariants->ItemButton(variantPosition(right)));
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
    }

    void next() { testsupport::mouseClick(test->BitBtnNext); }

    // The last "Далее" of a test without a qualitative block: the boxes already expected in `answers` come
    // first, then the next learner's sign-in, which is cancelled.
    void finishRun(ModalAnswers& answers)
    {
        answers.expect(SignIn, NamePrompt).click("Cancel");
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

    // Lets the run clock tick with the clock moved on.
    void spend(int seconds)
    {
        now = now.addSecs(seconds);
        testsupport::processEventsFor(700);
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

TEST_F(WholeRunTest, TestWithAQualitativeBlock)
{
    const QString path =
        makeTest(QString::fromUtf8("Химия.doc"), testDocument(ThreeQuestions, QualitativeBlock));
    startTest(path, QString::fromUtf8("Петров П.П."), "202");

    ASSERT_EQ(test->GroupBox1->title(), QString::fromUtf8("Вопрос №1"));
    pick(true);
    next();
    ASSERT_EQ(test->GroupBox1->title(), QString::fromUtf8("Вопрос №2"));
    pickWrongThenRetry();
    pick(true);
    next();
    ASSERT_EQ(test->GroupBox1->title(), QString::fromUtf8("Вопрос №3"));
    pickWrongAndSeeTheAnswer();
    EXPECT_TRUE(test->WebBrowser1->toPlainText().contains(QString::fromUtf8("Правильный ответ:")));
    next();
    ASSERT_EQ(test->GroupBox1->title(), QString::fromUtf8("Вопрос №3"));
    pick(true);
    const QString score = test->LabelBalls->Caption();
    EXPECT_TRUE(QRegularExpression("^\\d,\\d\\d$").match(score).hasMatch()) << score.toStdString();
    next();

    ASSERT_TRUE(qualitative->isVisible());
    EXPECT_FALSE(test->isVisible());
    EXPECT_TRUE(qualitative->WebBrowser1->toPlainText().contains(QString::fromUtf8("Что значит x < y & z?")));
    EXPECT_EQ(qualitative->focusWidget(), qualitative->MemoAnswer);
    spend(65);
    EXPECT_EQ(qualitative->LabelTime->Caption(), "0:01:05");
    typeKeys(qualitative->MemoAnswer, QString::fromUtf8("a < b & c ≈ d"));
    EXPECT_EQ(qualitative->MemoAnswer->Text(), QString::fromUtf8("a < b & c ≈ d"));
    {
        ModalAnswers answers(Patience);
        answers.expect(Confirmation, QString::fromUtf8("Принять ответ?")).click(QString::fromUtf8("Да"));
        testsupport::mouseClick(qualitative->BitBtnOK);
        answers.waitUntilAnswered();
    }
    const QString answerPage = qualitative->WebBrowser1->toPlainText();
    EXPECT_TRUE(answerPage.contains(QString::fromUtf8("Правильный ответ:"))) << answerPage.toStdString();
    EXPECT_TRUE(answerPage.contains(QString::fromUtf8("x меньше y, и есть z")));
    spend(60);
    EXPECT_EQ(qualitative->LabelTime->Caption(), "0:01:05");

    {
        ModalAnswers answers(Patience);
        answers.expect(SignIn, NamePrompt)
            .check([&](QWidget*) {
                EXPECT_FALSE(qualitative->isVisible());
                EXPECT_EQ(reportFiles(), QStringList{QString::fromUtf8("Отчет_Петров П.П.htm")});
            })
            .click("Cancel");
        testsupport::mouseClick(qualitative->BitBtnNext);
        answers.waitUntilAnswered();
    }
    EXPECT_TRUE(intro->isVisible());
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_EQ(shell.opened().first(), program.State.tempDir() + QString::fromUtf8("Отчет_Петров П.П.htm"));
    EXPECT_EQ(program.State.WordApp->DocumentsCount(), 0);

    const QString page = readCp1251(shell.opened().first());
    expectHolds(page,
                {QString::fromUtf8("Тест «Химия»</p>"), QString::fromUtf8("инициалы: Петров П.П.</p>"),
                 QString::fromUtf8("группы: 202</p>"), QString::fromUtf8("баллов: ") + score + "</p>",
                 QString::fromUtf8("время: 0:01:05</p>"), QString::fromUtf8("первого раза: 2, 3 </p>"),
                 QString::fromUtf8("Качественный вопрос: Что значит x &lt; y &amp; z?"),
                 QString::fromUtf8("Ответ: a &lt; b &amp; c &#8776; d</p>"), " " + today() + "</span>"});
    EXPECT_FALSE(page.contains("Date"));
}

TEST_F(WholeRunTest, TestWithoutAQualitativeBlockReportsAtOnce)
{
    const QString path = makeTest(QString::fromUtf8("Физика.doc"), testDocument(ThreeQuestions.mid(0, 7)));
    startTest(path, QString::fromUtf8("Кузнецова А.Б."), "101");
    pick(true);
    next();
    pick(true);
    const QString score = test->LabelBalls->Caption();
    spend(8);
    {
        ModalAnswers answers(Patience);
        answers.expect(SignIn, NamePrompt)
            .check([&](QWidget*) {
                EXPECT_FALSE(test->isVisible());
                EXPECT_FALSE(qualitative->isVisible());
                EXPECT_EQ(shell.opened().size(), 1);
            })
            .click("Cancel");
        next();
        answers.waitUntilAnswered();
    }
    EXPECT_TRUE(intro->isVisible());
    const QString page = reportOf(QString::fromUtf8("Кузнецова А.Б."));
    expectHolds(page, {QString::fromUtf8("Тест «Физика»</p>"), QString::fromUtf8("баллов: ") + score + "</p>",
                       QString::fromUtf8("баллов: 5,00</p>"), QString::fromUtf8("время: 0:00:08</p>"),
                       QString::fromUtf8("первого раза: на все - с первого раза </p>")});
    EXPECT_FALSE(page.contains(QString::fromUtf8("Качественный вопрос:")));
    EXPECT_FALSE(page.contains(QString::fromUtf8("Ответ:")));
    EXPECT_EQ(page.count("<p class=MsoNormal style='text-indent:35.4pt'></p>"), 2);
}

TEST_F(WholeRunTest, RunBrokenOffInTheTestWindow)
{
    const QStringList fourQuestions =
        ThreeQuestions + QStringList{QString::fromUtf8("!! Сколько дней в неделе?"),
                                     QString::fromUtf8("** 7"), QString::fromUtf8("** 5")};
    const QString path =
        makeTest(QString::fromUtf8("Смесь.doc"), testDocument(fourQuestions, QualitativeBlock));
    startTest(path, QString::fromUtf8("Орлов О.О."), "404");
    pick(true);
    next();
    pick(true);
    const QString score = test->LabelBalls->Caption();
    EXPECT_EQ(score, "3,50");
    spend(30);
    {
        ModalAnswers answers(Patience);
        answers.expect(Confirmation, QString::fromUtf8("Прекратить тестирование?"))
            .click(QString::fromUtf8("Да"));
        test->close();
        answers.waitUntilAnswered();
    }
    EXPECT_TRUE(intro->isVisible());
    EXPECT_FALSE(test->isVisible());
    EXPECT_FALSE(qualitative->isVisible());
    EXPECT_EQ(program.State.WordApp->DocumentsCount(), 0);
    ASSERT_EQ(shell.opened().size(), 1);
    const QString page = readCp1251(shell.opened().first());
    expectHolds(page, {QString::fromUtf8("баллов: 3,50</p>"), QString::fromUtf8("время: 0:00:30</p>"),
                       QString::fromUtf8("первого раза: 3, 4 </p>")});
    EXPECT_FALSE(page.contains(QString::fromUtf8("Качественный вопрос:")));
    EXPECT_FALSE(page.contains(QString::fromUtf8("Ответ:")));
    EXPECT_FALSE(page.contains(QString::fromUtf8("x &lt; y")));
}

TEST_F(WholeRunTest, RunThatReachesItsTimeLimitEndsWithTheBoxTheReportAndTheNextSignIn)
{
    const QString path = makeTest(QString::fromUtf8("На время.doc"),
                                  QStringList{QString::fromUtf8("Контрольная на время"), "TimeLimit 1"} +
                                      testDocument(ThreeQuestions));
    startTest(path, QString::fromUtf8("Быстрова Б.Б."), "505");
    EXPECT_EQ(test->LabelTime->Caption(), QString::fromUtf8("осталось 0:01:00"));
    pick(true);
    spend(20);
    EXPECT_EQ(test->LabelTime->Caption(), QString::fromUtf8("осталось 0:00:40"));
    {
        ModalAnswers answers(Patience);
        answers.expect(QString::fromUtf8("Информация"), QString::fromUtf8("Время тестирования истекло"))
            .click("OK");
        answers.expect(SignIn, NamePrompt)
            .check([&](QWidget*) {
                EXPECT_FALSE(test->isVisible());
                EXPECT_EQ(program.State.WordApp->DocumentsCount(), 0);
            })
            .click("Cancel");
        spend(45);
        answers.waitUntilAnswered();
    }
    EXPECT_TRUE(intro->isVisible());
    ASSERT_EQ(shell.opened().size(), 1);
    const QString page = readCp1251(shell.opened().first());
    expectHolds(page, {QString::fromUtf8("баллов: 3,00</p>"), QString::fromUtf8("время: 0:01:0"),
                       QString::fromUtf8("первого раза: 2, 3 </p>")});
    const QJsonObject record = readJsonObject(QString(shell.opened().first()).replace(".htm", ".json"));
    EXPECT_EQ(record["ending"].toString(), "time_up");
    EXPECT_EQ(record["score_text"].toString(), "3,00");
}

TEST_F(WholeRunTest, TwoLearnersWithTheSameNameGetTwoReports)
{
    const QString path = makeTest(QString::fromUtf8("Кратко.doc"), testDocument(ThreeQuestions.mid(4, 3)));
    const QString name = QString::fromUtf8("Сидоров С.С.");
    startTest(path, name, "303");
    pick(true);
    {
        ModalAnswers answers(Patience);
        expectSignIn(answers, name, "304");
        next();
        answers.waitUntilAnswered();
    }
    ASSERT_TRUE(test->isVisible());
    pick(true);
    {
        ModalAnswers answers(Patience);
        answers.expect(SignIn, NamePrompt).click("Cancel");
        next();
        answers.waitUntilAnswered();
    }
    EXPECT_EQ(reportFiles(), (QStringList{QString::fromUtf8("Отчет_Сидоров С.С (2).htm"),
                                          QString::fromUtf8("Отчет_Сидоров С.С.htm")}));
    ASSERT_EQ(shell.opened().size(), 2);
    EXPECT_NE(shell.opened()[0], shell.opened()[1]);
    EXPECT_TRUE(readCp1251(shell.opened()[0]).contains(QString::fromUtf8("группы: 303</p>")));
    EXPECT_TRUE(readCp1251(shell.opened()[1]).contains(QString::fromUtf8("группы: 304</p>")));
}

TEST_F(WholeRunTest, ReportsFolderReceivesTheReportItsRecordAndTheClassTable)
{
    const QString folder = testsupport::temporaryDirectory() + QString::fromUtf8("/Отчеты класса");
    program.ReportsFolder = folder;
    const QString path = makeTest(QString::fromUtf8("Химия.doc"), testDocument(ThreeQuestions));
    const QString learner = QString::fromUtf8("Петров П.П.");
    startTest(path, learner, "202");
    pick(true);
    next();
    pickWrongThenRetry();
    pick(true);
    next();
    pickWrongAndSeeTheAnswer();
    next();
    pick(true);
    spend(42);
    {
        ModalAnswers answers(Patience);
        finishRun(answers);
    }

    const QString reportName = QString::fromUtf8("Отчет_Петров П.П.htm");
    EXPECT_EQ(reportsIn(folder), (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                                              reportName, QString::fromUtf8("Отчет_Петров П.П.json")}));
    EXPECT_EQ(reportsIn(program.State.tempDir()), QStringList{});
    EXPECT_EQ(shell.opened(), QStringList{QDir(folder).filePath(reportName)});

    const QString shownScore = scoreShownIn(readCp1251(QDir(folder).filePath(reportName)));
    EXPECT_TRUE(QRegularExpression("^\\d,\\d\\d$").match(shownScore).hasMatch()) << shownScore.toStdString();
    const QJsonObject record =
        readJsonObject(QDir(folder).filePath(QString::fromUtf8("Отчет_Петров П.П.json")));
    EXPECT_EQ(record["test"].toObject()["name"].toString(), QString::fromUtf8("Химия"));
    EXPECT_EQ(record["test"].toObject()["file"].toString(), path);
    EXPECT_EQ(record["learner"].toObject()["name"].toString(), learner);
    EXPECT_EQ(record["learner"].toObject()["group"].toString(), "202");
    EXPECT_EQ(record["score_text"].toString(), shownScore);
    EXPECT_EQ(record["time_spent"].toString(), "0:00:42");
    EXPECT_EQ(record["ending"].toString(), "completed");
    EXPECT_EQ(record["questions"].toArray().toVariantList(),
              (QVariantList{"right_at_once", "right_after_retry", "right_after_answer_shown"}));
    EXPECT_EQ(record["not_right_at_once"].toArray().toVariantList(), (QVariantList{2, 3}));
    EXPECT_EQ(record["report"].toString(), reportName);

    const QString table = readUtf8(QDir(folder).filePath(QString::fromUtf8("Итоги.htm")));
    EXPECT_TRUE(table.contains("<td>" + learner + "</td>")) << table.toStdString();
    const QRegularExpressionMatch link = QRegularExpression("href=\"([^\"]*)\"").match(table);
    ASSERT_TRUE(link.hasMatch()) << table.toStdString();
    EXPECT_EQ(QUrl::fromPercentEncoding(link.captured(1).toUtf8()), reportName);
}

// A computer set up as every school computer here is: the C library's locale is Russian, with its decimal
// comma, as the application object leaves it. Seven of eight questions right is 4,625, a half that goes up.
TEST_F(WholeRunTest, ARussianComputerShowsAndRecordsTheScoresThatAnyOtherDoes)
{
    const testsupport::ScopedLocale russian("ru_RU.UTF-8");
    ASSERT_TRUE(russian.isSet());
    const QString folder = testsupport::temporaryDirectory() + QString::fromUtf8("/Русский компьютер");
    program.ReportsFolder = folder;
    QStringList eightQuestions;
    for (int question = 1; question <= 8; ++question)
        eightQuestions << QString::fromUtf8("!! Сколько будет %1 + 1?").arg(question)
                       << "** " + QString::number(question + 1) << "** " + QString::number(question + 2);
    const QString path = makeTest(QString::fromUtf8("Счет.doc"), testDocument(eightQuestions));
    const QString learner = QString::fromUtf8("Смирнова А.А.");
    startTest(path, learner, "305");

    pick(true);
    EXPECT_EQ(test->LabelCalc->Caption(), QString::fromUtf8("2,00 + 0,38 = "));
    EXPECT_EQ(test->LabelBalls->Caption(), "2,38");
    for (int question = 2; question <= 7; ++question) {
        next();
        pick(true);
    }
    EXPECT_EQ(test->LabelCalc->Caption(), QString::fromUtf8("4,25 + 0,38 = "));
    EXPECT_EQ(test->LabelBalls->Caption(), "4,63");
    next();
    {
        ModalAnswers answers(Patience);
        answers.expect(Confirmation, QString::fromUtf8("Прекратить тестирование?"))
            .click(QString::fromUtf8("Да"));
        test->close();
        answers.waitUntilAnswered();
    }

    const QString reportName = QString::fromUtf8("Отчет_Смирнова А.А.htm");
    EXPECT_TRUE(
        readCp1251(QDir(folder).filePath(reportName)).contains(QString::fromUtf8("Количество баллов: 4,63")));
    const QJsonObject record =
        readJsonObject(QDir(folder).filePath(QString::fromUtf8("Отчет_Смирнова А.А.json")));
    EXPECT_EQ(record["score"].toDouble(), 4.63);
    EXPECT_EQ(record["score_text"].toString(), "4,63");
    const QList<QStringList> rows =
        parseCsv(readUtf8(QDir(folder).filePath(QString::fromUtf8("Итоги.csv"))).mid(1));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].value(rows[0].indexOf(QString::fromUtf8("Оценка"))), "4,63");
    const QString table = readUtf8(QDir(folder).filePath(QString::fromUtf8("Итоги.htm")));
    EXPECT_TRUE(table.contains("<td>4,63</td>")) << table.toStdString();
    EXPECT_TRUE(table.contains(QString::fromUtf8("средняя оценка: 4,63")));
}

// Two computers of a room, one after the other, with one learner's name and one shared folder, where a
// damaged record lies already.
TEST_F(WholeRunTest, TwoProgramsShareOneReportsFolder)
{
    const QString folder = testsupport::temporaryDirectory() + QString::fromUtf8("/Общая папка");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile damaged(QDir(folder).filePath(QString::fromUtf8("Отчет_Битый.json")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{ not json");
    damaged.close();
    program.ReportsFolder = folder;
    const QString path = makeTest(QString::fromUtf8("Кратко.doc"), testDocument(ThreeQuestions.mid(0, 7)));
    // A name that a spreadsheet file must quote.
    const QString learner = QString::fromUtf8("Лебедев \"Ли\"; Л.Л.");

    startTest(path, learner, "501");
    pick(true);
    next();
    pick(true);
    {
        ModalAnswers answers(Patience);
        finishRun(answers);
    }
    startAnotherProgram();
    startTest(path, learner, "502");
    pickWrongThenRetry();
    pick(true);
    next();
    pick(true);
    {
        ModalAnswers answers(Patience);
        finishRun(answers);
    }

    const QString first = QString::fromUtf8("Отчет_Лебедев _Ли_; Л.Л");
    EXPECT_EQ(reportsIn(folder), (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                                              QString::fromUtf8("Отчет_Битый.json"), first + " (2).htm",
                                              first + " (2).json", first + ".htm", first + ".json"}));
    EXPECT_EQ(
        readJsonObject(QDir(folder).filePath(first + " (2).json"))["learner"].toObject()["group"].toString(),
        "502");
    EXPECT_TRUE(readUtf8(QDir(folder).filePath(QString::fromUtf8("Итоги.htm")))
                    .contains(QString::fromUtf8("Не удалось прочитать записей: 1")));

    QFile csv(QDir(folder).filePath(QString::fromUtf8("Итоги.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
    ASSERT_EQ(rows.size(), 3);
    const QStringList& header = rows[0];
    const qsizetype nameColumn = header.indexOf(QString::fromUtf8("Фамилия и инициалы"));
    const qsizetype groupColumn = header.indexOf(QString::fromUtf8("Группа"));
    const qsizetype scoreColumn = header.indexOf(QString::fromUtf8("Оценка"));
    const qsizetype reportColumn = header.indexOf(QString::fromUtf8("Отчет"));
    ASSERT_TRUE(nameColumn >= 0 && groupColumn >= 0 && scoreColumn >= 0 && reportColumn >= 0)
        << header.join(u'|').toStdString();
    QStringList groups;
    for (const QStringList& row : rows.mid(1)) {
        SCOPED_TRACE(row.join(u'|').toStdString());
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[nameColumn], learner);
        const QString report = readCp1251(QDir(folder).filePath(row[reportColumn]));
        ASSERT_FALSE(report.isEmpty());
        EXPECT_TRUE(report.contains(QString::fromUtf8("группы: ") + row[groupColumn] + "</p>"));
        EXPECT_EQ(row[scoreColumn], scoreShownIn(report));
        EXPECT_TRUE(QRegularExpression("^\\d,\\d\\d$").match(row[scoreColumn]).hasMatch());
        groups << row[groupColumn];
    }
    groups.sort();
    EXPECT_EQ(groups, (QStringList{"501", "502"}));
    EXPECT_NE(rows[1][scoreColumn], rows[2][scoreColumn]);
}

TEST_F(WholeRunTest, UnwritableReportsFolderLeavesTheReportInThePrivateDirectory)
{
    // Below a regular file no folder can be made, even by root.
    const QString file = testsupport::temporaryDirectory() + QString::fromUtf8("/не папка");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString folder = file + QString::fromUtf8("/Отчеты");
    program.ReportsFolder = folder;
    const QString path = makeTest(QString::fromUtf8("Один.doc"), testDocument(ThreeQuestions.mid(4, 3)));
    startTest(path, QString::fromUtf8("Зайцев З.З."), "707");
    pick(true);
    const QString fallback = PreparePrivateDirectory() + QString::fromUtf8("Отчет_Зайцев З.З.htm");
    {
        ModalAnswers answers(Patience);
        answers.expect(QString::fromUtf8("Ошибка"))
            .check([&](QWidget* box) {
                const QString text = qobject_cast<QMessageBox*>(box)->text();
                EXPECT_TRUE(text.contains(QString::fromUtf8("«") + folder + QString::fromUtf8("»")))
                    << text.toStdString();
                EXPECT_TRUE(text.contains(QString::fromUtf8("Отчет сохранен в «") + fallback))
                    << text.toStdString();
            })
            .click("OK");
        finishRun(answers);
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(shell.opened(), QStringList{fallback});
    EXPECT_EQ(scoreShownIn(readCp1251(fallback)), "5,00");
    const QJsonObject record =
        readJsonObject(PreparePrivateDirectory() + QString::fromUtf8("Отчет_Зайцев З.З.json"));
    EXPECT_EQ(record["learner"].toObject()["group"].toString(), "707");
}

// A logout or shutdown in the middle of a run: the program body, started with a test file as from the
// file manager, ends on SIGTERM with the report of the run so far, which nobody is there to read.
TEST_F(WholeProgramTest, TerminationSignalEndsTheProgramWithTheReportOfTheRunSoFar)
{
    TApplication* application = TApplication::Instance();
    ASSERT_NE(application, nullptr);
    const QString folder = testsupport::temporaryDirectory() + QString::fromUtf8("/Отчеты при выходе");
    wire(program);
    program.ReportsFolder = folder;
    const QString path = makeTest(QString::fromUtf8("Химия.doc"), testDocument(ThreeQuestions));
    const QString learner = QString::fromUtf8("Белов Б.Б.");
    struct sigaction before = {};
    sigaction(SIGTERM, nullptr, &before);

    ModalAnswers answers(Patience);
    expectPassword(answers, {});
    expectSignIn(answers, learner, "606");
    answers.expect(QString::fromUtf8("Ошибка")).click(QString::fromUtf8("Нет"));

    QObject scope;
    QString shownScore;
    int officePid = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &scope, [&] {
        if (!program.TestForm || !program.TestForm->isVisible() || QApplication::activeModalWidget())
            return;
        poll.stop();
        follow(program);
        const auto* office = dynamic_cast<const TLibreOfficeWordApplication*>(program.WordApp.get());
        ASSERT_NE(office, nullptr);
        officePid = office->OfficeProcessId();
        pick(true);
        next();
        pick(false);
        answers.waitUntilAnswered();
        shownScore = test->LabelBalls->Caption();
        QTimer::singleShot(50, &scope, [] { ::raise(SIGTERM); });
    });
    poll.start(20);
    runProgramToItsEnd(*application, path, scope);

    struct sigaction after = {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the program's handler outlived it";
    ASSERT_GT(officePid, 0);
    EXPECT_TRUE(groupGone(officePid)) << "office " << officePid << " outlived the program";
    if (!groupGone(officePid, 0))
        ::kill(-officePid, SIGKILL);
    EXPECT_EQ(program.WordApp, nullptr);
    EXPECT_EQ(shell.opened(), QStringList{});
    EXPECT_EQ(journalsIn(PrepareStateDirectory()), QStringList{});

    const QString report = QString::fromUtf8("Отчет_Белов Б.Б");
    EXPECT_EQ(reportsIn(folder), (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                                              report + ".htm", report + ".json"}));
    ASSERT_FALSE(shownScore.isEmpty());
    const QString page = readCp1251(QDir(folder).filePath(report + ".htm"));
    EXPECT_EQ(scoreShownIn(page), shownScore);
    EXPECT_TRUE(page.contains(QString::fromUtf8("первого раза: 2, 3 </p>"))) << page.toStdString();
    const QJsonObject record = readJsonObject(QDir(folder).filePath(report + ".json"));
    EXPECT_EQ(record["ending"].toString(), "broken_off");
    EXPECT_EQ(record["learner"].toObject()["name"].toString(), learner);
    EXPECT_EQ(record["score_text"].toString(), shownScore);
}

const QString KilledRunLearner = QString::fromUtf8("Крылов К.К.");

// The program that the next test kills outright: it takes a run to its middle (the answer of a wrong pick
// shown, then a right pick), says its office and the score on screen, and waits.
TEST_F(WholeProgramTest, DISABLED_ProgramKilledInTheMiddleOfARun)
{
    if (qEnvironmentVariableIsEmpty(SharedStateVariable))
        GTEST_SKIP() << "started only by RunOfAKilledProgramIsReportedByTheNextStart";
    qputenv("XDG_STATE_HOME", qgetenv(SharedStateVariable));
    wire(program);
    program.ReportsFolder = qEnvironmentVariable(ReportsFolderVariable);
    forms = CreateProgramForms(program);
    drive(forms);
    startTest(qEnvironmentVariable(TestFileVariable), KilledRunLearner, "808");
    const auto* office = dynamic_cast<const TLibreOfficeWordApplication*>(program.WordApp.get());
    ASSERT_NE(office, nullptr);
    std::printf("office %d\n", office->OfficeProcessId());
    std::fflush(stdout);
    pickWrongAndSeeTheAnswer();
    next();
    ASSERT_EQ(test->GroupBox1->title(), QString::fromUtf8("Вопрос №2"));
    pick(true);
    std::printf("score %s\n", test->LabelBalls->Caption().toUtf8().constData());
    std::fflush(stdout);
    QThread::sleep(300);
    ADD_FAILURE() << "nobody killed the program";
}

// A program killed outright in the middle of a run (SIGKILL, a power cut): the next start reports the run
// from its journal and says so, leaves a live program's journal alone and moves a damaged one aside.
TEST_F(WholeProgramTest, RunOfAKilledProgramIsReportedByTheNextStart)
{
    const QString folder = testsupport::temporaryDirectory() + QString::fromUtf8("/Отчеты после сбоя");
    const QString path = makeTest(QString::fromUtf8("Биология.doc"), testDocument(ThreeQuestions));
    // A state directory of this test alone, shared with the program it kills.
    const QString stateHome = testsupport::temporaryDirectory() + "/state-of-a-killed-program";
    ASSERT_TRUE(QDir().mkpath(stateHome));
    const ScopedEnvironment state("XDG_STATE_HOME", stateHome);
    const QString journals = PrepareStateDirectory();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(SharedStateVariable, stateHome);
    environment.insert(ReportsFolderVariable, folder);
    environment.insert(TestFileVariable, path);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QFileInfo("/proc/self/exe").symLinkTarget(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=WholeProgramTest.DISABLED_ProgramKilledInTheMiddleOfARun"});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 childPid = child.processId();
    int office = 0;
    QString scoreOnScreen;
    std::optional<TRunJournalEntry> journalled;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while ((office == 0 || scoreOnScreen.isEmpty() || !journalled) && child.state() != QProcess::NotRunning &&
           std::chrono::steady_clock::now() < deadline) {
        child.waitForReadyRead(100);
        while (child.canReadLine()) {
            const QList<QByteArray> words = child.readLine().trimmed().split(' ');
            if (words.size() == 2 && words[0] == "office")
                office = words[1].toInt();
            if (words.size() == 2 && words[0] == "score")
                scoreOnScreen = QString::fromUtf8(words[1]);
        }
        for (const QString& name : journalsIn(journals)) {
            std::optional<TRunJournalEntry> entry =
                RunJournalFromJson(readBytes(QDir(journals).filePath(name)), nullptr);
            if (entry && entry->Owner.Pid == childPid && entry->Record.Questions.size() == 3 &&
                entry->Record.Questions[1] == TQuestionOutcome::RightAtOnce)
                journalled = entry;
        }
    }
    child.kill();
    ASSERT_TRUE(child.waitForFinished(20000));
    ASSERT_GT(office, 0) << "the program did not say its office";
    // The parent-death signal takes the office along.
    EXPECT_TRUE(groupGone(office, 20000)) << "office " << office << " outlived its killed program";
    if (!groupGone(office, 0))
        ::kill(-office, SIGKILL);
    ASSERT_TRUE(journalled) << "the journal never showed the second pick";
    ASSERT_FALSE(scoreOnScreen.isEmpty());
    EXPECT_EQ(journalled->Record.ScoreText, scoreOnScreen);

    // Another program of this computer, running a test right now, and a journal cut short.
    QProcess sleeper;
    sleeper.start("sleep", {"600"});
    ASSERT_TRUE(sleeper.waitForStarted());
    TRunJournalEntry live;
    live.Owner.Host = QSysInfo::machineHostName();
    live.Owner.Pid = sleeper.processId();
    live.Owner.StartTicks = ProcessStartTicks(static_cast<pid_t>(sleeper.processId())).value_or(0);
    live.Record = journalled->Record;
    live.Record.LearnerName = QString::fromUtf8("Живой Ж.Ж.");
    const QByteArray liveJournal = RunJournalToJson(live);
    const QByteArray cutShort = liveJournal.left(liveJournal.size() / 2);
    writeBytes(QDir(journals).filePath("journal-live-program.json"), liveJournal);
    writeBytes(QDir(journals).filePath("journal-cut-short.json"), cutShort);

    wire(program);
    program.ReportsFolder = folder;
    program.MakeWordApp = [] { return std::make_unique<RecordingWordApplication>(); };
    {
        ModalAnswers answers(Patience);
        answers
            .expect(QString::fromUtf8("Информация"),
                    QString::fromUtf8("Восстановлен отчет прерванного тестирования: ") + KilledRunLearner)
            .check([&](QWidget* box) { EXPECT_EQ(box->parentWidget(), program.IntroForm); })
            .click("OK");
        forms = CreateProgramForms(program);
        drive(forms);
        answers.waitUntilAnswered();
    }
    EXPECT_TRUE(intro->isVisible());

    EXPECT_EQ(journalsIn(journals),
              (QStringList{"journal-cut-short.json.damaged", "journal-live-program.json"}));
    EXPECT_EQ(readBytes(QDir(journals).filePath("journal-live-program.json")), liveJournal);
    EXPECT_EQ(readBytes(QDir(journals).filePath("journal-cut-short.json.damaged")), cutShort);
    const QString report = QString::fromUtf8("Отчет_Крылов К.К");
    EXPECT_EQ(reportsIn(folder), (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                                              report + ".htm", report + ".json"}));
    const QString page = readCp1251(QDir(folder).filePath(report + ".htm"));
    expectHolds(page, {QString::fromUtf8("Тест «Биология»</p>"), QString::fromUtf8("группы: 808</p>"),
                       QString::fromUtf8("баллов: ") + scoreOnScreen + "</p>",
                       QString::fromUtf8("первого раза: 1, 3 </p>")});
    const QJsonObject record = readJsonObject(QDir(folder).filePath(report + ".json"));
    EXPECT_EQ(record["ending"].toString(), "broken_off");
    EXPECT_EQ(record["score_text"].toString(), scoreOnScreen);
    EXPECT_EQ(record["questions"].toArray().toVariantList(),
              (QVariantList{"not_finished", "right_at_once", "not_finished"}));
    EXPECT_EQ(record["not_right_at_once"].toArray().toVariantList(), (QVariantList{1, 3}));
    EXPECT_EQ(shell.opened(), QStringList{});

    sleeper.kill();
    sleeper.waitForFinished();
}

// The journal holds the run on screen as its report would show it now, never the document's password,
// and goes once the report is written.
TEST_F(WholeRunTest, JournalHoldsTheRunOnScreenWithoutThePasswordUntilItsReport)
{
    const QString password = "Kq7-zP3xW";
    const QString path =
        makeTest(QString::fromUtf8("Закрытый.doc"), testDocument(ThreeQuestions.mid(0, 7)), password);
    const QString journals = PrepareStateDirectory();
    const QString learner = QString::fromUtf8("Соколов С.С.");
    startTest(path, learner, "909", password);
    EXPECT_EQ(journalsIn(journals), QStringList{QFileInfo(program.Journal.Path()).fileName()});
    pickWrongThenRetry();
    pick(true);
    const QString score = test->LabelBalls->Caption();

    const QByteArray bytes = readBytes(program.Journal.Path());
    EXPECT_FALSE(bytes.contains(password.toUtf8()));
    QString why;
    const std::optional<TRunJournalEntry> journal = RunJournalFromJson(bytes, &why);
    ASSERT_TRUE(journal) << why.toStdString();
    EXPECT_EQ(journal->Owner.Pid, ::getpid());
    EXPECT_EQ(journal->Record.LearnerName, learner);
    EXPECT_EQ(journal->Record.GroupNumber, "909");
    EXPECT_EQ(journal->Record.ScoreText, score);
    EXPECT_EQ(journal->Record.Questions, (std::vector<TQuestionOutcome>{TQuestionOutcome::RightAfterRetry,
                                                                        TQuestionOutcome::NotFinished}));
    EXPECT_EQ(journal->Record.NotRightAtOnce, (std::vector<int32_t>{1, 2}));

    next();
    pick(true);
    {
        ModalAnswers answers(Patience);
        finishRun(answers);
    }
    EXPECT_EQ(journalsIn(journals), QStringList{});
    EXPECT_FALSE(scoreShownIn(reportOf(learner)).isEmpty());
}

// Two programs of one user at once, with one home and so one reports folder and one state directory, but
// each with a runtime directory of its own (two logins, or two computers of a room): each builds and shows
// only its own pages, and both reports reach the shared folder.
TEST_F(WholeProgramTest, TwoProgramsAtOnceShowOnlyTheirOwnPages)
{
    const QString folder = testsupport::temporaryDirectory() + QString::fromUtf8("/Папка двух программ");
    const QString chemistry =
        makeTest(QString::fromUtf8("Химия.doc"), testDocument(ThreeQuestions.mid(0, 7)));
    const QString zoology =
        makeTest(QString::fromUtf8("Зоология.doc"),
                 testDocument({QString::fromUtf8("!! Сколько ног у паука?"), QString::fromUtf8("** 8"),
                               QString::fromUtf8("** 6"), QString::fromUtf8("!! Кто мяукает?"),
                               QString::fromUtf8("** Кошка"), QString::fromUtf8("** Собака")}));
    another = std::make_unique<TProgram>();
    TProgram& first = program;
    TProgram& second = *another;
    const auto create = [&](TProgram& target, TProgramForms& windows, const QString& runtime) {
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const ScopedEnvironment login("XDG_RUNTIME_DIR", runtime);
        wire(target);
        target.ReportsFolder = folder;
        windows = CreateProgramForms(target);
        windows.IntroForm->show();
    };
    const QString firstRuntime = testsupport::temporaryDirectory() + "/runtime-first";
    const QString secondRuntime = testsupport::temporaryDirectory() + "/runtime-second";
    create(first, forms, firstRuntime);
    create(second, anotherForms, secondRuntime);
    ASSERT_TRUE(first.State.PagePath.startsWith(firstRuntime + "/")) << first.State.PagePath.toStdString();
    ASSERT_TRUE(second.State.PagePath.startsWith(secondRuntime + "/")) << second.State.PagePath.toStdString();

    // Each program's window and the page it built last, on disk, after every step of either program.
    const auto expectPages = [&](const QString& firstQuestion, const QString& secondQuestion) {
        for (const auto& [target, question] : {std::pair<TProgram*, QString>{&first, firstQuestion},
                                               std::pair<TProgram*, QString>{&second, secondQuestion}}) {
            if (question.isEmpty())
                continue;
            SCOPED_TRACE(question.toStdString());
            EXPECT_TRUE(target->TestForm->WebBrowser1->toPlainText().contains(question))
                << target->TestForm->WebBrowser1->toPlainText().toStdString();
            EXPECT_TRUE(pageTextOnDisk(target->State.PagePath).contains(question));
        }
    };
    const QString firstLearner = QString::fromUtf8("Андреева А.А.");
    const QString secondLearner = QString::fromUtf8("Борисов Б.Б.");
    follow(first);
    startTest(chemistry, firstLearner, "11");
    expectPages(QString::fromUtf8("Сколько будет 2 + 2?"), {});
    follow(second);
    startTest(zoology, secondLearner, "12");
    expectPages(QString::fromUtf8("Сколько будет 2 + 2?"), QString::fromUtf8("Сколько ног у паука?"));
    follow(first);
    pick(true);
    next();
    expectPages(QString::fromUtf8("Столица Франции?"), QString::fromUtf8("Сколько ног у паука?"));
    follow(second);
    pickWrongAndSeeTheAnswer();
    expectPages(QString::fromUtf8("Столица Франции?"), QString::fromUtf8("Правильный ответ:"));
    next();
    expectPages(QString::fromUtf8("Столица Франции?"), QString::fromUtf8("Кто мяукает?"));
    follow(first);
    pick(true);
    {
        ModalAnswers answers(Patience);
        finishRun(answers);
    }
    expectPages({}, QString::fromUtf8("Кто мяукает?"));
    follow(second);
    pick(true);
    next();
    expectPages({}, QString::fromUtf8("Сколько ног у паука?"));
    pick(true);
    {
        ModalAnswers answers(Patience);
        finishRun(answers);
    }

    const QString firstReport = QDir(folder).filePath(QString::fromUtf8("Отчет_Андреева А.А.htm"));
    const QString secondReport = QDir(folder).filePath(QString::fromUtf8("Отчет_Борисов Б.Б.htm"));
    EXPECT_EQ(shell.opened(), (QStringList{firstReport, secondReport}));
    const QString firstPage = readCp1251(firstReport);
    const QString secondPage = readCp1251(secondReport);
    expectHolds(firstPage, {QString::fromUtf8("Тест «Химия»</p>"), QString::fromUtf8("группы: 11</p>"),
                            QString::fromUtf8("баллов: 5,00</p>")});
    expectHolds(secondPage, {QString::fromUtf8("Тест «Зоология»</p>"), QString::fromUtf8("группы: 12</p>"),
                             QString::fromUtf8("первого раза: 1 </p>")});
    EXPECT_TRUE(readUtf8(QDir(folder).filePath(QString::fromUtf8("Итоги.htm"))).contains(secondLearner));
}

// The room is shut down as the time is up, the box saying so still on screen: the run keeps its one report,
// and the program ends without asking the next learner to sign in.
TEST_F(WholeProgramTest, TerminationSignalAtTheTimeUpBoxEndsTheProgramWithOneReport)
{
    TApplication* application = TApplication::Instance();
    ASSERT_NE(application, nullptr);
    const QString folder = testsupport::temporaryDirectory() + QString::fromUtf8("/Отчеты по времени");
    wire(program);
    program.ReportsFolder = folder;
    const QString path = makeTest(QString::fromUtf8("Минутка.doc"),
                                  QStringList{"TimeLimit 1"} + testDocument(ThreeQuestions.mid(0, 7)));
    const QString learner = QString::fromUtf8("Быстров Б.Б.");

    ModalAnswers answers(Patience);
    expectPassword(answers, {});
    expectSignIn(answers, learner, "707");
    answers.expect(QString::fromUtf8("Информация"), QString::fromUtf8("Время тестирования истекло"))
        .check([](QWidget*) { ::raise(SIGTERM); });

    QObject scope;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &scope, [&] {
        if (!program.TestForm || !program.TestForm->isVisible() || QApplication::activeModalWidget())
            return;
        poll.stop();
        follow(program);
        pick(true);
        now = now.addSecs(61);
    });
    poll.start(20);
    runProgramToItsEnd(*application, path, scope);
    answers.waitUntilAnswered();

    const QString report = QString::fromUtf8("Отчет_Быстров Б.Б");
    EXPECT_EQ(reportsIn(folder), (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                                              report + ".htm", report + ".json"}));
    EXPECT_EQ(readJsonObject(QDir(folder).filePath(report + ".json"))["ending"].toString(), "time_up");
    EXPECT_EQ(shell.opened(), QStringList{});
    EXPECT_EQ(journalsIn(PrepareStateDirectory()), QStringList{});
}

} // namespace
