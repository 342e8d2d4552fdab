// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <exception>
#include <memory>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QtDebug>

#include "app/ErrorTexts.h"
#include "app/Program.h"
#include "app/ProgramTexts.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "report/ReportsFolder.h"
#include "toolkit/Application.h"
#include "toolkit/MessageBoxes.h"
#include "system/CommandLineErrors.h"
#include "system/MessageLog.h"
#include "system/PrivateDirectory.h"
#include "system/Translations.h"
#include "teacher/TeacherDesk.h"

// Reads the command line, answers a wrong call, --help or --version on the terminal, and otherwise
// opens one of three windows: the room view, the teacher's desk or the test program. Each of those
// branches returns the exit code of its window, so what follows a branch runs only when its option
// is absent. The shell opener, the log, the application object and the translations are set up
// once, before the choice, for all three. Wrong usage ends with 2, and an exception from the test
// program with 1.
int main(int argc, char** argv)
{
    // The command line is read before the window system is reached, so that --help and --version also
    // answer on a terminal without a display.
    QStringList arguments;
    // Starts at 0 because parse() takes the program's name as the first entry and skips it. The
    // arguments are decoded here since no application object exists yet to supply them.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The program's own file, as the system started it, whatever the command line calls it.
    const QString sampleTestsFolder =
        SampleTestsFolder(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    QCommandLineParser parser;
    const QString logFile = StateLogPath(QStringLiteral("testirovanie.log"));
    parser.setApplicationDescription(
        QString::fromUtf8("Тестирование: контрольные и обучающие тесты.\n"
                          "Пример теста лежит в папке %1\n"
                          "Сообщения для разработчиков программа пишет в журнал %2")
            .arg(sampleTestsFolder, logFile));
    // For parse() this and --version are options like the others: it prints nothing and does not
    // exit, so the isSet checks further down give the answers.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QString::fromUtf8("Показать эту справку."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QString::fromUtf8("Показать версию программы."));
    const QCommandLineOption reportsOption(
        QStringLiteral("reports"),
        QString::fromUtf8("Папка для отчетов и сводной таблицы. По умолчанию она задается в настройках, а "
                          "без них это папка «Тестирование» в папке документов рабочего стола "
                          "(xdg-user-dir DOCUMENTS), здесь %1.")
            .arg(DefaultReportsFolder()),
        QString::fromUtf8("ПАПКА"));
    const QCommandLineOption roomOption(
        QStringLiteral("room"),
        QString::fromUtf8("Окно преподавателя «Класс»: кто сейчас проходит тест и кто закончил, по папке "
                          "отчетов (ФАЙЛ тогда — эта папка)."));
    // The help text lists the options in the order in which they are added.
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(reportsOption);
    const QCommandLineOption teacherOption(
        QStringLiteral("teacher"),
        QString::fromUtf8("Окно «Преподаватель»: проверка теста, результаты, класс и настройки (ФАЙЛ тогда — "
                          "папка отчетов)."));
    parser.addOption(roomOption);
    parser.addOption(teacherOption);
    // This only describes the argument in the help text; the number of files is limited by the
    // check after parse().
    parser.addPositionalArgument(
        QString::fromUtf8("ФАЙЛ"),
        QString::fromUtf8("Тест, который открыть сразу; с --room — папка отчетов, с --teacher — одна или "
                          "несколько папок отчетов."),
        QString::fromUtf8("[ФАЙЛ...]"));
    // The desk reads several reports folders at once; everything else takes one file at most.
    if (!parser.parse(arguments) ||
        (parser.positionalArguments().size() > 1 && !parser.isSet(QStringLiteral("teacher")))) {
        // errorText() is empty when parsing succeeded and only the number of files is wrong. Two
        // files without --teacher give the message about one test; an unknown option gives the
        // parser's error.
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(parser.errorText().isEmpty()
                                        ? QString::fromUtf8("Можно открыть только один тест")
                                        : CommandLineErrorText(parser)));
        return 2;
    }
    // Checked before --help and --version, so the two window options together end with 2 even when
    // help is asked for as well.
    if (parser.isSet(roomOption) && parser.isSet(teacherOption)) {
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(QString::fromUtf8("Окна «Класс» (--room) и «Преподаватель» (--teacher) "
                                                      "открываются по отдельности: «Класс» есть в окне "
                                                      "«Преподаватель».")));
        return 2;
    }
    if (parser.isSet(helpOption)) {
        // Qt puts <executable_name> into the usage line while no application object exists, and
        // the first replacement relies on that. A replacement that finds no match changes nothing,
        // so a different wording in Qt would show through in English.
        std::fputs(
            qUtf8Printable(parser.helpText()
                               .replace(QStringLiteral("Usage: <executable_name> [options]"),
                                        QString::fromUtf8("Запуск: testirovanie [параметры]"))
                               .replace(QStringLiteral("Options:"), QString::fromUtf8("Параметры:"))
                               .replace(QStringLiteral("Arguments:"), QString::fromUtf8("Аргументы:"))),
            stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("testirovanie %s\n", TESTIROVANIE_VERSION);
        return 0;
    }

    // A program started from the desktop has no terminal: its diagnostics go to its log, from the first.
    RouteMessagesToStateLog(QStringLiteral("testirovanie.log"));
    TApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(TESTIROVANIE_VERSION));
    // The user's language: the program's words and Qt's own dialogs alike, Russian when no translation fits.
    const QString translations =
        ProgramTranslationsFolder(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    const QString language = ChosenLanguage(QLocale::system(), translations);
    InstallProgramTranslation(application, language, translations);
    application.LoadQtTranslations(language);

    // Lives until main returns, because the windows get a reference to it and the test program
    // keeps its address.
    TDesktopShellOpener shell;
    if (parser.isSet(roomOption)) {
        // value(0) is an empty string when no folder was given, and then --reports counts. With
        // both given, the positional folder wins.
        const QString given = parser.positionalArguments().value(0);
        return RunRoomView(application, shell,
                           ChosenReportsFolder(given.isEmpty() ? parser.value(reportsOption) : given));
    }
    if (parser.isSet(teacherOption)) {
        QStringList folders;
        for (const QString& given : parser.positionalArguments())
            folders << ChosenReportsFolder(given);
        // --reports counts only when no folder was named as an argument. With neither, the desk
        // gets an empty list.
        if (folders.isEmpty() && parser.isSet(reportsOption))
            folders << ChosenReportsFolder(parser.value(reportsOption));
        return RunTeacherDesk(application, shell, folders,
                              [](const QString& profileParent) -> std::unique_ptr<TWordApplication> {
                                  // Captures nothing, so it does not depend on main's variables:
                                  // each call builds its settings from the directory it is given
                                  // and hands the new object over to the caller.
                                  TLibreOfficeSettings settings;
                                  settings.profileParent = profileParent;
                                  return std::make_unique<TLibreOfficeWordApplication>(settings);
                              });
    }
    TProgram program;
    program.Shell = &shell;
    program.RegionalSettings = TRegionalSettings(QLocale::system());
    program.Random = TRandomGenerator();
    program.ReportsFolder = ChosenReportsFolder(parser.value(reportsOption));
    // Only the system-wide file: a learner's own settings cannot take the full screen away.
    program.RunWindowsFullScreen =
        QSettings(QSettings::SystemScope, QStringLiteral("testirovanie"), QStringLiteral("testirovanie"))
            .value(QStringLiteral("fullscreen"))
            .toBool();
    // A school's own credits and addresses, from the same settings as the reports folder.
    program.Texts =
        ProgramTextsFromSettings(QSettings(QStringLiteral("testirovanie"), QStringLiteral("testirovanie")));
    program.SampleTestsFolder = sampleTestsFolder;
    program.LogFile = logFile;
    // Holds program by reference, which works because program outlives RunProgram. The temporary
    // directory is therefore asked for when an office is made, not here, where the run has not
    // begun.
    program.MakeWordApp = [&program] {
        // The office's profile lives beside the pages in the program's own directory, never in the user's
        // own office profile.
        TLibreOfficeSettings settings;
        settings.profileParent = program.State.tempDir();
        return std::make_unique<TLibreOfficeWordApplication>(settings);
    };

    try {
        return RunProgram(application, program, parser.positionalArguments().value(0));
    } catch (const std::exception& failure) {
        const QString message = FailureText(failure);
        // The failure goes to the log for developers and to a window for the user, who may have no
        // terminal. noquote() keeps the message from being quoted and escaped in the log.
        qCritical().noquote() << "The program cannot start:" << message;
        ShowError(nullptr, message);
        return 1;
    }
}
