// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/WholeProgram.h"

// The program's life with the real LibreOffice: ended by a signal, killed outright and reported by the
// next start, two programs at once; the killed program is a child process of this test.

namespace {

using namespace wholeprogram;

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
    // With no new action given, this only reads the present one, to be compared once the program
    // has ended.
    sigaction(SIGTERM, nullptr, &before);

    ModalAnswers answers(Patience);
    expectPassword(answers, {});
    expectSignIn(answers, learner, "606");
    // Answers the box that the wrong pick below brings up.
    answers.expect(QString::fromUtf8("Ошибка")).click(QString::fromUtf8("Нет"));

    QObject scope;
    QString shownScore;
    int officePid = 0;
    QTimer poll;
    // runProgramToItsEnd holds this thread until the program is over, so the learner's part is
    // played from a timer inside its event loop. Each tick returns early until the window is
    // visible, no modal box is open and the variants can be picked.
    QObject::connect(&poll, &QTimer::timeout, &scope, [&] {
        // Once the first question has come.
        if (!program.TestForm || !program.TestForm->isVisible() || QApplication::activeModalWidget() ||
            !program.TestForm->RadioGroupVariants->isEnabled())
            return;
        // Must come before the steps: an event loop run by one of them would otherwise fire the
        // timer again and start the steps a second time.
        poll.stop();
        follow(program);
        // Noted while the office runs; after the end it is needed to tell whether its process
        // group has gone.
        officePid = officeProcessId();
        pick(true);
        next();
        pick(false);
        answers.waitUntilAnswered();
        // Read only after the box is answered, and before the signal, since the report must show
        // the score that was last on screen.
        shownScore = test->LabelBalls->Caption();
        // Raised from a later event, so this handler has returned and the program is back in its
        // loop when the signal comes.
        QTimer::singleShot(50, &scope, [] { ::raise(SIGTERM); });
    });
    poll.start(20);
    runProgramToItsEnd(*application, path, scope);

    struct sigaction after = {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the program's handler outlived it";
    ASSERT_GT(officePid, 0);
    EXPECT_TRUE(groupGone(officePid)) << "office " << officePid << " outlived the program";
    // Cleanup after a failed expectation, so that no office stays behind for later tests; the
    // negative number addresses the whole process group.
    if (!groupGone(officePid, 0))
        ::kill(-officePid, SIGKILL);
    EXPECT_EQ(program.WordApp, nullptr);
    EXPECT_EQ(shell.opened(), QStringList{});
    // A journal left here would make the next start report this run a second time.
    EXPECT_EQ(journalsIn(PrepareStateDirectory()), QStringList{});

    // The learner's closing dot is not doubled by the extension: "Белов Б.Б." gives "Отчет_Белов
    // Б.Б.htm".
    const QString report = QString::fromUtf8("Отчет_Белов Б.Б");
    EXPECT_EQ(reportsIn(folder), (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                                              report + ".htm", report + ".json"}));
    // Empty if the timer's steps never got as far as the score; the comparisons below would then
    // say nothing.
    ASSERT_FALSE(shownScore.isEmpty());
    const QString page = readCp1251(QDir(folder).filePath(report + ".htm"));
    EXPECT_EQ(scoreShownIn(page), shownScore);
    // Question 2 was on screen, its answer shown; question 3 never came.
    EXPECT_TRUE(page.contains(QString::fromUtf8("Тестирование прервано</p>"))) << page.toStdString();
    // The 2 is a question's number, not a count: question 1 was picked right and question 2 wrong.
    EXPECT_TRUE(page.contains(QString::fromUtf8("первого раза: 2 </p>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QString::fromUtf8("Вопросы, не показанные слушателю: 3</p>")));
    const QJsonObject record = readJsonObject(QDir(folder).filePath(report + ".json"));
    EXPECT_EQ(record["ending"].toString(), "broken_off");
    EXPECT_EQ(record["learner"].toObject()["name"].toString(), learner);
    EXPECT_EQ(record["score_text"].toString(), shownScore);
}

// Shared by the two tests that follow: the child signs in under this name and the parent looks for
// it in the message and the report.
const QString KilledRunLearner = QString::fromUtf8("Крылов К.К.");

// The program that the next test kills outright: it takes a run to its middle (the answer of a wrong pick
// shown, then a right pick), says its office and the score on screen, and waits.
TEST_F(WholeProgramTest, DISABLED_ProgramKilledInTheMiddleOfARun)
{
    // Someone running all disabled tests by hand gets a skip here instead of a program that waits
    // to be killed.
    if (qEnvironmentVariableIsEmpty(SharedStateVariable))
        GTEST_SKIP() << "started only by RunOfAKilledProgramIsReportedByTheNextStart";
    // Must be set before the program is wired, so that its journal goes to the directory in which
    // the parent looks.
    qputenv("XDG_STATE_HOME", qgetenv(SharedStateVariable));
    wire(program);
    program.ReportsFolder = qEnvironmentVariable(ReportsFolderVariable);
    forms = CreateProgramForms(program);
    drive(forms);
    startTest(qEnvironmentVariable(TestFileVariable), KilledRunLearner, "808");
    // The parent reads lines of exactly two words from standard output, here "office" and the
    // process number.
    std::printf("office %d\n", officeProcessId());
    // Standard output is a pipe here and so buffered in blocks; without the flush the parent would
    // wait for a line that is still in this process.
    std::fflush(stdout);
    pickWrongAndSeeTheAnswer();
    next();
    // The parent waits for question 2 to be journalled as right at once, so the next pick must
    // fall on that question.
    ASSERT_EQ(test->GroupBox1->title(), QString::fromUtf8("Вопрос №2"));
    pick(true);
    std::printf("score %s\n", test->LabelBalls->Caption().toUtf8().constData());
    std::fflush(stdout);
    // Longer than the 180 seconds the parent allows itself, so the kill comes while this sleeps;
    // getting past it is a failure.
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
    // Has to stand before PrepareStateDirectory, which then gives the directory under this home,
    // and stays in force for the rest of the test.
    const ScopedEnvironment state("XDG_STATE_HOME", stateHome);
    const QString journals = PrepareStateDirectory();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(SharedStateVariable, stateHome);
    environment.insert(ReportsFolderVariable, folder);
    environment.insert(TestFileVariable, path);
    child.setProcessEnvironment(environment);
    // Errors of the child go straight to this test's own output, while its standard output stays a
    // pipe to be read below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child is this same test binary, found through the running process and told by the filter
    // to run the one disabled test.
    child.start(QFileInfo("/proc/self/exe").symLinkTarget(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=WholeProgramTest.DISABLED_ProgramKilledInTheMiddleOfARun"});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 childPid = child.processId();
    int office = 0;
    QString scoreOnScreen;
    std::optional<TRunJournalEntry> journalled;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    // Goes on until the office, the score and the journal entry are all known, and gives up when
    // the child ends or the time is over. The child prints the score and writes the journal
    // independently of this loop, so the three may be found in different rounds.
    while ((office == 0 || scoreOnScreen.isEmpty() || !journalled) && child.state() != QProcess::NotRunning &&
           std::chrono::steady_clock::now() < deadline) {
        // Also the pause between two looks at the journals, at most 100 ms.
        child.waitForReadyRead(100);
        // Takes whole lines only; the beginning of a line stays buffered until the rest has come.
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
            // The owner's process number picks out the child's journal. Questions count from 0, so
            // entry 1 is question 2, and its being right at once shows that the last pick has been
            // written; the size is tested first to keep that index in range.
            if (entry && entry->Owner.Pid == childPid && entry->Record.Questions.size() == 3 &&
                entry->Record.Questions[1] == TQuestionOutcome::RightAtOnce)
                journalled = entry;
        }
    }
    // On Unix this sends SIGKILL, which the program cannot catch, so it has no chance to write a
    // report or remove its journal.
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
    // Any living process will do as the owner of a live journal; this one outlasts the test.
    sleeper.start("sleep", {"600"});
    ASSERT_TRUE(sleeper.waitForStarted());
    TRunJournalEntry live;
    live.Owner.Host = QSysInfo::machineHostName();
    live.Owner.Pid = sleeper.processId();
    // A process number can be used again after its process ends; together with the start time it
    // names one process.
    live.Owner.StartTicks = ProcessStartTicks(static_cast<pid_t>(sleeper.processId())).value_or(0);
    live.Record = journalled->Record;
    // A name of its own, so a report wrongly made from the live journal would add files to the
    // folder listed below.
    live.Record.LearnerName = QString::fromUtf8("Живой Ж.Ж.");
    const QByteArray liveJournal = RunJournalToJson(live);
    // The first half of a JSON object lacks its closing brace, so it cannot be parsed.
    const QByteArray cutShort = liveJournal.left(liveJournal.size() / 2);
    writeBytes(QDir(journals).filePath("journal-live-program.json"), liveJournal);
    writeBytes(QDir(journals).filePath("journal-cut-short.json"), cutShort);

    wire(program);
    program.ReportsFolder = folder;
    // This start only has to recover the run, so a recording word application takes the place of
    // the real office.
    program.MakeWordApp = [] { return std::make_unique<RecordingWordApplication>(); };
    {
        // Queued before the forms are created, so the message finds its answer whenever during the
        // start it comes up.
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

    // Three journals were there: the killed program's is gone once reported, the live one keeps
    // its name and the cut one is renamed.
    EXPECT_EQ(journalsIn(journals),
              (QStringList{"journal-cut-short.json.damaged", "journal-live-program.json"}));
    EXPECT_EQ(readBytes(QDir(journals).filePath("journal-live-program.json")), liveJournal);
    EXPECT_EQ(readBytes(QDir(journals).filePath("journal-cut-short.json.damaged")), cutShort);
    const QString report = QString::fromUtf8("Отчет_Крылов К.К");
    EXPECT_EQ(reportsIn(folder), (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                                              report + ".htm", report + ".json"}));
    const QString page = readCp1251(QDir(folder).filePath(report + ".htm"));
    expectHolds(page,
                {QString::fromUtf8("Тест «Биология»</p>"), QString::fromUtf8("группы: 808</p>"),
                 QString::fromUtf8("баллов: ") + scoreOnScreen + "</p>",
                 QString::fromUtf8("Тестирование прервано</p>"), QString::fromUtf8("первого раза: 1 </p>"),
                 QString::fromUtf8("Вопросы, не показанные слушателю: 3</p>")});
    const QJsonObject record = readJsonObject(QDir(folder).filePath(report + ".json"));
    EXPECT_EQ(record["ending"].toString(), "broken_off");
    EXPECT_EQ(record["score_text"].toString(), scoreOnScreen);
    // Question 1 was picked wrong and its answer looked at, question 2 was right on the first
    // pick, and question 3 never came. So 1 and 3 are not right at once, and of these only 3 was
    // not shown; the page lists 3 apart.
    EXPECT_EQ(record["questions"].toArray().toVariantList(),
              (QVariantList{"not_finished", "right_at_once", "not_finished"}));
    EXPECT_EQ(record["not_right_at_once"].toArray().toVariantList(), (QVariantList{1, 3}));
    EXPECT_EQ(record["not_shown"].toArray().toVariantList(), QVariantList{3});
    EXPECT_EQ(shell.opened(), QStringList{});

    sleeper.kill();
    sleeper.waitForFinished();
}

// Two programs of one user at once, with one home and so one reports folder and one state directory, but
// each with a runtime directory of its own (two logins, or two computers of a room): each builds and shows
// only its own pages, and both reports reach the shared folder.
TEST_F(WholeProgramTest, TwoProgramsAtOnceShowOnlyTheirOwnPages)
{
    const QString folder = testsupport::temporaryDirectory() + QString::fromUtf8("/Папка двух программ");
    // The first seven lines hold the first two questions, so the run ends after the second.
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
    // The ASSERT leaves only this lambda, not the test; a directory that could not be made shows
    // in the page path checks after the calls.
    const auto create = [&](TProgram& target, TProgramForms& windows, const QString& runtime) {
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // In force only until the lambda returns: each program has to settle its page path while
        // it is being created, and the second call cannot move the first one's.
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
        // An empty question leaves that program out, as before its run has begun or after it has
        // ended. Window and disk are both checked, since a page overwritten by the other program
        // might still look right in the window.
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
    // Points the helpers, such as startTest, pick and next, at one program; it has to be called
    // again at each change of sides.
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
    // The question picked wrong at first comes back after the last one and has to be answered
    // before the run can finish.
    expectPages({}, QString::fromUtf8("Сколько ног у паука?"));
    pick(true);
    {
        ModalAnswers answers(Patience);
        finishRun(answers);
    }

    const QString firstReport = QDir(folder).filePath(QString::fromUtf8("Отчет_Андреева А.А.htm"));
    const QString secondReport = QDir(folder).filePath(QString::fromUtf8("Отчет_Борисов Б.Б.htm"));
    // In the order in which the runs were finished.
    EXPECT_EQ(shell.opened(), (QStringList{firstReport, secondReport}));
    const QString firstPage = readCp1251(firstReport);
    const QString secondPage = readCp1251(secondReport);
    expectHolds(firstPage, {QString::fromUtf8("Тест «Химия»</p>"), QString::fromUtf8("группы: 11</p>"),
                            QString::fromUtf8("баллов: 5,00</p>")});
    // Question 1 is listed here although it was answered rightly when it came back: only the first
    // pick counts for this line.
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
    // The limit is one minute, which the 61 seconds added to the clock below just exceed.
    const QString path = makeTest(QString::fromUtf8("Минутка.doc"),
                                  QStringList{"TimeLimit 1"} + testDocument(ThreeQuestions.mid(0, 7)));
    const QString learner = QString::fromUtf8("Быстров Б.Б.");

    ModalAnswers answers(Patience);
    expectPassword(answers, {});
    expectSignIn(answers, learner, "707");
    // No click is queued: the signal itself has to get the program out of the open box.
    answers.expect(QString::fromUtf8("Информация"), QString::fromUtf8("Время тестирования истекло"))
        .check([](QWidget*) { ::raise(SIGTERM); });

    QObject scope;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &scope, [&] {
        // Once the first question has come.
        if (!program.TestForm || !program.TestForm->isVisible() || QApplication::activeModalWidget() ||
            !program.TestForm->RadioGroupVariants->isEnabled())
            return;
        poll.stop();
        follow(program);
        pick(true);
        // Moves the clock the program was wired to, so the time runs out without a minute of
        // waiting.
        now = now.addSecs(61);
    });
    poll.start(20);
    runProgramToItsEnd(*application, path, scope);
    // The program is over by now; this makes sure that the box about the time really came and the
    // signal was raised from it.
    answers.waitUntilAnswered();

    const QString report = QString::fromUtf8("Отчет_Быстров Б.Б");
    EXPECT_EQ(reportsIn(folder), (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                                              report + ".htm", report + ".json"}));
    // The run had ended by the clock before the signal came, so the signal must not turn its
    // ending into "broken_off".
    EXPECT_EQ(readJsonObject(QDir(folder).filePath(report + ".json"))["ending"].toString(), "time_up");
    EXPECT_EQ(shell.opened(), QStringList{});
    EXPECT_EQ(journalsIn(PrepareStateDirectory()), QStringList{});
}

} // namespace
