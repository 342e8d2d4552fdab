#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringDecoder>

#include "app/IntroUnit.h"
#include "app/PassFormUnit.h"
#include "app/Program.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "report/KachVoprosFormUnit.h"
#include "run/TestFormUnit.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/PrivateDirectory.h"

// Whole test runs as learners make them, on real test documents with the real LibreOffice as the
// document server; only the shell is a recording one, so that no browser starts.
namespace {

using testsupport::ModalAnswers;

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

QString readCp1251(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder("windows-1251");
    return decoder(file.readAll());
}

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

// The program wired as its body wires it: the real office behind the program's own connection factory,
// Russian regional settings, a seeded generator, and a clock that the test moves on.
class WholeRunTest : public testing::Test
{
protected:
    WholeRunTest()
    {
        program.Shell = &shell;
        program.RegionalSettings = TRegionalSettings(QLocale(QLocale::Russian, QLocale::Russia));
        program.Now = [this] { return now; };
        program.MakeWordApp = [] {
            TLibreOfficeSettings settings;
            settings.profileParent = PreparePrivateDirectory();
            return std::make_unique<TLibreOfficeWordApplication>(settings);
        };
        forms = CreateProgramForms(program);
        program.Random.Seed(11);
        intro = forms.IntroForm.get();
        test = forms.TestForm.get();
        qualitative = forms.KachVoprosForm.get();
        intro->show();
        QDir reports(program.State.tempDir());
        for (const QString& name : reports.entryList({QString::fromUtf8("Отчет_*.htm")}, QDir::Files))
            reports.remove(name);
    }

    ~WholeRunTest() override
    {
        test->TimerTime->SetEnabled(false);
        test->TimerColor->SetEnabled(false);
        qualitative->TimerColor->SetEnabled(false);
    }

    QString makeTest(const QString& fileName, const QStringList& paragraphs)
    {
        const QString path = testsupport::temporaryDirectory() + "/" + fileName;
        testsupport::makeWordDocument(path, paragraphs);
        return path;
    }

    static void expectSignIn(ModalAnswers& answers, const QString& name, const QString& group)
    {
        answers.expect(SignIn, NamePrompt).type(name).click("OK");
        answers.expect(SignIn, GroupPrompt).type(group).click("OK");
    }

    // The start button, the file dialog, "нет пароля" in the password dialog, and the sign-in.
    void startTest(const QString& path, const QString& name, const QString& group)
    {
        ModalAnswers answers(Patience);
        answers.expect(QString::fromUtf8("Открыть тест")).type(path).press(Qt::Key_Return);
        answers.expect(QString::fromUtf8("Контроль доступа"))
            .check([](QWidget* box) {
                auto* choice = testsupport::findControl<TRadioGroup>(box, "RadioGroupPass");
                QRadioButton* none = choice->ItemButton(1);
                // On the round mark, which takes the click wherever the item's text ends.
                testsupport::mouseClick(none, QPoint(6, none->height() / 2));
            })
            .click("OK");
        expectSignIn(answers, name, group);
        testsupport::mouseClick(intro->BitBtn1);
        answers.waitUntilAnswered();
        ASSERT_TRUE(test->isVisible());
        ASSERT_FALSE(intro->isVisible());
    }

    int variantPosition(bool right) const
    {
        const std::vector<int32_t>& order = program.State.VariantOrder;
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
        return readCp1251(program.State.tempDir() + QString::fromUtf8("Отчет_") + learner + ".htm");
    }

    QString today() const { return program.RegionalSettings.FormatShortDate(now.date()); }

    static void expectHolds(const QString& page, const QStringList& pieces)
    {
        for (const QString& piece : pieces)
            EXPECT_TRUE(page.contains(piece)) << piece.toStdString();
    }

    QDateTime now = QDateTime::currentDateTime();
    RecordingShellOpener shell;
    TProgram program;
    TProgramForms forms;
    TIntroForm* intro = nullptr;
    TTestForm* test = nullptr;
    TKachVoprosForm* qualitative = nullptr;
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
                EXPECT_EQ(reportFiles(), QStringList{QString::fromUtf8("Отчет_Петров П.П..htm")});
            })
            .click("Cancel");
        testsupport::mouseClick(qualitative->BitBtnNext);
        answers.waitUntilAnswered();
    }
    EXPECT_TRUE(intro->isVisible());
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_EQ(shell.opened().first(), program.State.tempDir() + QString::fromUtf8("Отчет_Петров П.П..htm"));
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
    EXPECT_EQ(reportFiles(), (QStringList{QString::fromUtf8("Отчет_Сидоров С.С. (2).htm"),
                                          QString::fromUtf8("Отчет_Сидоров С.С..htm")}));
    ASSERT_EQ(shell.opened().size(), 2);
    EXPECT_NE(shell.opened()[0], shell.opened()[1]);
    EXPECT_TRUE(readCp1251(shell.opened()[0]).contains(QString::fromUtf8("группы: 303</p>")));
    EXPECT_TRUE(readCp1251(shell.opened()[1]).contains(QString::fromUtf8("группы: 304</p>")));
}

} // namespace
