#include <gtest/gtest.h>

#include <chrono>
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
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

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

QString readUtf8(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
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

// RFC 4180 with ";" between fields, as a spreadsheet reads it: a quoted field may hold ";", line breaks
// and doubled quotes; every line, the last one too, ends with CR LF.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        const bool followedByQuote = i + 1 < text.size() && text[i + 1] == u'"';
        if (quoted && character == u'"' && followedByQuote) {
            field += u'"';
            ++i;
        } else if (character == u'"' && (quoted || field.isEmpty())) {
            quoted = !quoted;
        } else if (!quoted && character == u';') {
            row << field;
            field.clear();
        } else if (!quoted && character == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += character;
        }
    }
    EXPECT_TRUE(field.isEmpty() && row.isEmpty() && !quoted) << "the last line ends with CR LF";
    return rows;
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
        wire(program);
        forms = CreateProgramForms(program);
        program.Random.Seed(11);
        drive(forms);
        QDir reports(program.State.tempDir());
        for (const QString& name :
             reports.entryList({QString::fromUtf8("Отчет_*"), QString::fromUtf8("Итоги.*")}, QDir::Files))
            reports.remove(name);
    }

    ~WholeRunTest() override { stopTimers(); }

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
    std::unique_ptr<TProgram> another;
    TProgramForms anotherForms;
    TProgram* driven = &program;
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

    const QString reportName = QString::fromUtf8("Отчет_Петров П.П..htm");
    EXPECT_EQ(reportsIn(folder), (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                                              reportName, QString::fromUtf8("Отчет_Петров П.П..json")}));
    EXPECT_EQ(reportsIn(program.State.tempDir()), QStringList{});
    EXPECT_EQ(shell.opened(), QStringList{QDir(folder).filePath(reportName)});

    const QString shownScore = scoreShownIn(readCp1251(QDir(folder).filePath(reportName)));
    EXPECT_TRUE(QRegularExpression("^\\d,\\d\\d$").match(shownScore).hasMatch()) << shownScore.toStdString();
    const QJsonObject record =
        readJsonObject(QDir(folder).filePath(QString::fromUtf8("Отчет_Петров П.П..json")));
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

    const QString first = QString::fromUtf8("Отчет_Лебедев _Ли_; Л.Л.");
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
    const QString fallback = PreparePrivateDirectory() + QString::fromUtf8("Отчет_Зайцев З.З..htm");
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
        readJsonObject(PreparePrivateDirectory() + QString::fromUtf8("Отчет_Зайцев З.З..json"));
    EXPECT_EQ(record["learner"].toObject()["group"].toString(), "707");
}

} // namespace
