// SPDX-License-Identifier: GPL-3.0-or-later
// testirovanie-check: reads a test document with the program's own loader, through a private document
// server, and prints what the program will make of it; or builds a question's pages for a preview, one or
// all of them with an index to leaf through; or rebuilds the class table of a folder of reports.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include <csignal>

#include <signal.h>
#include <unistd.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>

#include "app/ErrorTexts.h"
#include "checker/TestListing.h"
#include "docserver/DocumentFile.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "model/Loader.h"
#include "model/LoaderSettings.h"
#include "model/RunState.h"
#include "paper/PaperBuilder.h"
#include "report/ClassTable.h"
#include "report/ClassTableCache.h"
#include "report/Ledger.h"
#include "report/RecordMarks.h"
#include "run/PageBuilder.h"
#include "system/AtomicFile.h"
#include "system/CommandLineErrors.h"
#include "system/Translations.h"
#include "system/MessageLog.h"
#include "system/OwnedThread.h"
#include "system/PrivateDirectory.h"
#include "system/RegionalSettings.h"

namespace {

enum ExitStatus
{
    Listed = 0,
    UsageError = 1,
    OpenFailed = 2,
    NoQuestions = 3,
    ServerFailed = 4,
    ResultsFailed = 5,
};

const char* const Usage =
    "usage: testirovanie-check [--password P | --no-password] [--json] [--] FILE\n"
    "       testirovanie-check [--password P | --no-password] --page N --out PAGE [--seed S] [--] FILE\n"
    "       testirovanie-check [--password P | --no-password] --answer N --out PAGE [--] FILE\n"
    "       testirovanie-check [--password P | --no-password] --pages DIR [--seed S] [--] FILE\n"
    "       testirovanie-check [--password P | --no-password] --paper N --out DIR [--seed S] "
    "[--qualitative]\n"
    "                          [--] FILE\n"
    "       testirovanie-check --results DIR [--ledger LEDGER]\n"
    "       testirovanie-check --help\n"
    "       testirovanie-check --version\n";

// For a teacher at a terminal; the manual page says the same at more length.
const char* const Help =
    "testirovanie-check — проверка теста перед занятием: что программа «Тестирование» сделает\n"
    "из документа с тестом.\n"
    "\n"
    "Запуск:\n"
    "  testirovanie-check [--password ПАРОЛЬ | --no-password] [--json] ФАЙЛ\n"
    "      Вопросы теста с вариантами ответа (правильный отмечен), качественные вопросы,\n"
    "      время на тест и предупреждения о том, что программа пропустит или поймёт не так.\n"
    "  testirovanie-check [пароль] --page N --out СТРАНИЦА.htm [--seed ЧИСЛО] ФАЙЛ\n"
    "      Страница вопроса №N такой, какой её увидит ученик.\n"
    "  testirovanie-check [пароль] --answer N --out СТРАНИЦА.htm ФАЙЛ\n"
    "      Страница с правильным ответом на вопрос №N.\n"
    "  testirovanie-check [пароль] --pages ПАПКА [--seed ЧИСЛО] ФАЙЛ\n"
    "      Все страницы теста и оглавление ПАПКА/index.htm: вопросы, варианты, правильные\n"
    "      ответы и предупреждения.\n"
    "  testirovanie-check [пароль] --paper N --out ПАПКА [--seed ЧИСЛО] [--qualitative] ФАЙЛ\n"
    "      N бумажных вариантов теста (от 1 до 500) из самого документа: ПАПКА/Варианты.pdf\n"
    "      (каждый вариант — на чётном числе страниц, для двусторонней печати),\n"
    "      ПАПКА/Ключ.pdf с номерами правильных ответов и ПАПКА/Варианты.odt для правки.\n"
    "      Вариант k при том же --seed всегда один и тот же; с --qualitative в каждом\n"
    "      варианте ещё вопрос с письменным ответом. Ctrl+C прерывает работу, ничего не записав.\n"
    "  testirovanie-check --results ПАПКА [--ledger ЖУРНАЛ]\n"
    "      Заново собрать сводную таблицу класса (Итоги.htm, Итоги.csv, Итоги_вопросы.csv)\n"
    "      из отчётов в папке и показать, как ученики ответили на каждый вопрос: сколько\n"
    "      раз он задавался, доля ответивших сразу верно, различение сильных и слабых,\n"
    "      и вопросы, которые стоит проверить. Затем сверить записи с журналом записей,\n"
    "      который ведет окно «Класс» (или с папкой ЖУРНАЛ), назвать записи с отметками\n"
    "      («изменён после сдачи», «не наблюдался», «повтор», «не сходится») и учетную\n"
    "      запись владельца каждой и записать таблицу Итоги_преподавателя.htm.\n"
    "  testirovanie-check --help\n"
    "      Эта справка.\n"
    "  testirovanie-check --version\n"
    "      Версия программы.\n"
    "\n"
    "Параметры:\n"
    "  --password ПАРОЛЬ  пароль документа, заданный в текстовом редакторе\n"
    "  --no-password      у документа нет пароля (так же, если пароль не указан)\n"
    "  --json             вывод в формате JSON, для программ\n"
    "  --seed ЧИСЛО       один и тот же порядок вариантов при каждом запуске\n"
    "  --qualitative      в бумажных вариантах — вопрос с письменным ответом\n"
    "  --                 дальше только имя файла, даже если оно начинается с «-»\n"
    "\n"
    "Файл больше %1 не читается: такой тест задержал бы программу на минуты.\n"
    "Сообщения для разработчиков пишутся не на экран, а в журнал testirovanie-check.log\n"
    "в папке $XDG_STATE_HOME/testirovanie (обычно ~/.local/state/testirovanie).\n"
    "\n"
    "Код завершения:\n"
    "  0  тест прочитан (или страницы и таблица записаны)\n"
    "  1  неверная командная строка, в тесте нет вопроса с таким номером, или бумажные\n"
    "     варианты нельзя сделать так, как просили (число вариантов, разделы, папка)\n"
    "  2  файл не открылся: нет файла или доступа к нему, это не документ, файл слишком\n"
    "     велик, неверный или не указанный пароль\n"
    "  3  в документе нет тестовых вопросов или он оформлен неправильно; что именно не так,\n"
    "     сказано в сообщении\n"
    "  4  сбой LibreOffice, не удалось записать страницу или подготовить рабочую папку\n"
    "  5  нет папки с отчётами или её не удалось записать\n"
    "\n"
    "Как оформить тест, написано в справке программы «Тестирование» и в man testirovanie.\n";

struct Options
{
    QString file;
    QByteArray nativeFile; // the file's name as the system has it, which need not be valid UTF-8
    bool passwordGiven = false;
    QString password;
    bool json = false;
    int page = 0;   // question number for a preview, from 1
    int answer = 0; // question number for a correct-answer preview, from 1
    QString out;
    QString pagesDirectory;  // every question's pages with an index, for leafing through
    bool paperGiven = false; // printed variants into `out`
    int paper = 0;
    bool qualitative = false;
    std::optional<unsigned> seed;
};

void printError(const QString& message)
{
    std::fputs((message + "\n").toUtf8().constData(), stderr);
}

// The arguments as the parser is given them. Each one that can be a file name (all after "--", and each that
// is no option) stands there as a token of its place, since a name that is not valid UTF-8 does not survive
// a QString: a file is then opened by its own bytes, and an option's value is read as text.
class TArguments
{
public:
    explicit TArguments(const QList<QByteArray>& nativeArguments) : native_(nativeArguments)
    {
        bool onlyFileNames = false;
        for (qsizetype i = 0; i < native_.size(); ++i) {
            const QByteArray& argument = native_[i];
            if (i > 0 && (onlyFileNames || !argument.startsWith('-')))
                forParser_ << QString(QChar(u'\0')) + QString::number(i);
            else
                forParser_ << QString::fromLocal8Bit(argument);
            onlyFileNames = onlyFileNames || (i > 0 && argument == "--");
        }
    }

    const QStringList& forParser() const { return forParser_; }
    QString text(const QString& parsed) const
    {
        const std::optional<qsizetype> place = placeOf(parsed);
        return place ? QString::fromLocal8Bit(native_[*place]) : parsed;
    }
    QByteArray bytes(const QString& parsed) const
    {
        const std::optional<qsizetype> place = placeOf(parsed);
        return place ? native_[*place] : QFile::encodeName(parsed);
    }

private:
    // An argument never holds a zero byte, so no typed text looks like a token.
    std::optional<qsizetype> placeOf(const QString& parsed) const
    {
        if (!parsed.startsWith(QChar(u'\0')))
            return std::nullopt;
        return parsed.mid(1).toLongLong();
    }

    QList<QByteArray> native_;
    QStringList forParser_;
};

struct TCheckerOptions
{
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringLiteral("version")};
    QCommandLineOption password{QStringLiteral("password"), QString(), QStringLiteral("P")};
    QCommandLineOption noPassword{QStringLiteral("no-password")};
    QCommandLineOption json{QStringLiteral("json")};
    QCommandLineOption page{QStringLiteral("page"), QString(), QStringLiteral("N")};
    QCommandLineOption answer{QStringLiteral("answer"), QString(), QStringLiteral("N")};
    QCommandLineOption out{QStringLiteral("out"), QString(), QStringLiteral("PAGE")};
    QCommandLineOption pages{QStringLiteral("pages"), QString(), QStringLiteral("DIR")};
    QCommandLineOption seed{QStringLiteral("seed"), QString(), QStringLiteral("S")};
    QCommandLineOption results{QStringLiteral("results"), QString(), QStringLiteral("DIR")};
    QCommandLineOption ledger{QStringLiteral("ledger"), QString(), QStringLiteral("LEDGER")};
    QCommandLineOption paper{QStringLiteral("paper"), QString(), QStringLiteral("N")};
    QCommandLineOption qualitative{QStringLiteral("qualitative")};

    void addTo(QCommandLineParser& parser) const
    {
        for (const QCommandLineOption* option :
             {&help, &version, &password, &noPassword, &json, &page, &answer, &out, &pages, &seed, &results,
              &ledger, &paper, &qualitative})
            parser.addOption(*option);
        // "-password" is the option a teacher meant, not seven letters of short options ("-h" among them).
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    }
};

// The options of a test document's check, or none when they do not go together.
std::optional<Options> optionsOfCheck(const QCommandLineParser& parser, const TCheckerOptions& known,
                                      const TArguments& arguments)
{
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1 || parser.isSet(known.results) || parser.isSet(known.ledger))
        return std::nullopt;
    Options options;
    options.file = arguments.text(files.first());
    options.nativeFile = arguments.bytes(files.first());
    auto number = [&](const QCommandLineOption& option, int& target) {
        if (!parser.isSet(option))
            return true;
        bool ok = false;
        target = arguments.text(parser.value(option)).toInt(&ok);
        return ok && target > 0;
    };
    if (!number(known.page, options.page) || !number(known.answer, options.answer))
        return std::nullopt;
    // Any whole number: one out of bounds is told in the teacher's words, not as a usage error.
    if (parser.isSet(known.paper)) {
        bool ok = false;
        options.paper = arguments.text(parser.value(known.paper)).toInt(&ok);
        options.paperGiven = true;
        if (!ok)
            return std::nullopt;
    }
    options.qualitative = parser.isSet(known.qualitative);
    const bool passwordGiven = parser.isSet(known.password);
    options.password = arguments.text(parser.value(known.password));
    options.json = parser.isSet(known.json);
    options.out = arguments.text(parser.value(known.out));
    if (parser.isSet(known.pages)) {
        options.pagesDirectory = arguments.text(parser.value(known.pages));
        if (options.pagesDirectory.isEmpty())
            return std::nullopt;
    }
    if (parser.isSet(known.seed)) {
        bool ok = false;
        const unsigned seed = arguments.text(parser.value(known.seed)).toUInt(&ok);
        if (!ok)
            return std::nullopt;
        options.seed = seed;
    }
    const bool paper = parser.isSet(known.paper);
    if (paper) {
        if ((passwordGiven && parser.isSet(known.noPassword)) || !parser.isSet(known.out) ||
            options.out.isEmpty() || options.page > 0 || options.answer > 0 ||
            !options.pagesDirectory.isEmpty() || options.json)
            return std::nullopt;
        options.passwordGiven = passwordGiven;
        if (!passwordGiven)
            options.password = TLoaderSettings{}.NoPasswordValue;
        return options;
    }
    if (options.qualitative)
        return std::nullopt;
    const bool preview = options.page > 0 || options.answer > 0;
    const bool allPages = !options.pagesDirectory.isEmpty();
    if ((passwordGiven && parser.isSet(known.noPassword)) || (options.page > 0 && options.answer > 0) ||
        preview != parser.isSet(known.out) || ((preview || allPages) && options.json) ||
        (preview && allPages) || (options.seed && options.page == 0 && !allPages))
        return std::nullopt;
    options.passwordGiven = passwordGiven;
    if (!passwordGiven)
        options.password = TLoaderSettings{}.NoPasswordValue;
    return options;
}

// A folder of reports to rebuild, with the teacher's ledger if one is named; nothing else goes with them.
bool resultsOptionsGoTogether(const QCommandLineParser& parser, const TCheckerOptions& known,
                              const TArguments& arguments)
{
    if (!parser.positionalArguments().isEmpty() || arguments.text(parser.value(known.results)).isEmpty() ||
        (parser.isSet(known.ledger) && arguments.text(parser.value(known.ledger)).isEmpty()))
        return false;
    for (const QCommandLineOption* other :
         {&known.password, &known.noPassword, &known.json, &known.page, &known.answer, &known.out,
          &known.pages, &known.seed, &known.paper, &known.qualitative})
        if (parser.isSet(*other))
            return false;
    return true;
}

// What building preview pages needs: the variant shuffle's generator, seeded when asked for a repeatable
// order, and a note of a save that failed.
class TPreviewPages
{
public:
    explicit TPreviewPages(const Options& options) : generator_(options.seed.value_or(std::random_device{}()))
    {
    }

    std::function<int32_t(int32_t)> draw()
    {
        return [this](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(generator_); };
    }
    std::function<void(const TError&)> onSaveFailed()
    {
        return [this](const TError& failure) {
            printError(PageSaveFailedMessage + ": " + ErrorText(failure));
            saved_ = false;
        };
    }
    int exitStatus() const { return saved_ ? Listed : ServerFailed; }

private:
    std::mt19937 generator_;
    bool saved_ = true;
};

int preview(TRunState& state, const Options& options)
{
    const int number = options.page > 0 ? options.page : options.answer;
    if (number > static_cast<int>(state.Test.Questions.size())) {
        printError(QString::fromUtf8("В тесте нет вопроса №%1: вопросов %2")
                       .arg(number)
                       .arg(state.Test.Questions.size()));
        return UsageError;
    }
    state.PagePath = QFileInfo(options.out).absoluteFilePath();
    state.CurrentQuestion = number - 1;
    TPreviewPages pages(options);
    if (options.page > 0) {
        BuildQuestionPage(
            state, pages.draw(), [] {}, pages.onSaveFailed());
        QStringList order;
        for (int32_t variant : state.VariantOrder)
            order << QString::number(variant + 1);
        std::printf("%s\n",
                    qUtf8Printable(QString::fromUtf8("%1: варианты документа в порядке показа: %2")
                                       .arg(QuestionCaption(state.CurrentQuestion), order.join(", "))));
    } else {
        BuildPage(state, CorrectAnswerPagePieces(state.Test.Questions[state.CurrentQuestion]),
                  pages.onSaveFailed());
    }
    return pages.exitStatus();
}

// Every question's page and correct-answer page, as learners will see them, with an index page that shows
// the warnings and every question with its variants, and links the pages in the order of the test.
int previewAll(TRunState& state, const Options& options, const TTestListing& listing)
{
    const QDir directory(options.pagesDirectory);
    if (!QDir().mkpath(directory.absolutePath())) {
        printError(QString::fromUtf8("Не удалось создать папку «%1»").arg(directory.absolutePath()));
        return ServerFailed;
    }
    TPreviewPages pages(options);
    for (size_t index = 0; index < state.Test.Questions.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        state.CurrentQuestion = static_cast<int32_t>(index);
        state.PagePath = directory.absoluteFilePath(QuestionPageFileName(number));
        BuildQuestionPage(
            state, pages.draw(), [] {}, pages.onSaveFailed());
        state.PagePath = directory.absoluteFilePath(AnswerPageFileName(number));
        BuildPage(state, CorrectAnswerPagePieces(state.Test.Questions[index]), pages.onSaveFailed());
    }
    const QString index = ListingAsIndexPage(listing, QFileInfo(state.TestFileName).fileName());
    QFile indexFile(directory.absoluteFilePath("index.htm"));
    if (!indexFile.open(QIODevice::WriteOnly) || indexFile.write(index.toUtf8()) < 0 || !indexFile.flush()) {
        printError(QString::fromUtf8("Не удалось записать «%1»: %2")
                       .arg(indexFile.fileName(), indexFile.errorString()));
        return ServerFailed;
    }
    std::printf("%s\n", qUtf8Printable(indexFile.fileName()));
    return pages.exitStatus();
}

// Ctrl+C during a paper's build: the build stops at its next variant and leaves nothing behind.
std::atomic<bool> paperInterrupted{false};

extern "C" void interruptPaper(int)
{
    paperInterrupted = true;
}

// Printed variants with their key, the progress told on the terminal.
int printPaper(TWordApplication& server, const TRunState& state, const Options& options)
{
    TPaperRequest request;
    request.TestFile = state.TestFileName;
    request.Password = state.DocumentPassword;
    request.TestName = QFileInfo(options.file).completeBaseName();
    request.Test = state.Test;
    request.AdditionalQuestions = state.AdditionalQuestions;
    request.Seed = options.seed.value_or(std::random_device{}());
    request.Count = options.paper;
    request.Qualitative = options.qualitative;
    request.OutputFolder = options.out;
    struct sigaction interrupt
    {
    };
    interrupt.sa_handler = interruptPaper;
    sigemptyset(&interrupt.sa_mask);
    struct sigaction before
    {
    };
    sigaction(SIGINT, &interrupt, &before);
    const auto restore = qScopeGuard([&] { sigaction(SIGINT, &before, nullptr); });
    try {
        const TPaperOutcome outcome = BuildPaperVariants(server, request, [](int32_t done, int32_t count) {
            if (done < count)
                printError(PaperProgressText(done + 1, count));
            return !paperInterrupted;
        });
        if (outcome == TPaperOutcome::Cancelled) {
            printError(QString::fromUtf8("Прервано: варианты не записаны"));
            return ServerFailed;
        }
    } catch (const TPaperError& error) {
        printError(error.message());
        return UsageError;
    }
    const QDir folder(QFileInfo(options.out).absoluteFilePath());
    std::printf("%s\n", qUtf8Printable(QString::fromUtf8("Число для вариантов: %1").arg(request.Seed)));
    for (const QString& name : {PaperVariantsPdfName, PaperKeyPdfName, PaperVariantsOdtName})
        std::printf("%s\n", qUtf8Printable(folder.filePath(name)));
    return Listed;
}

// The records of the folder held against the teacher's ledger (`ledgerGiven`, else the one «Класс» keeps):
// the records marked, on the terminal, and the teacher's table beside the class table.
void markResults(const QString& folder, const QString& ledgerGiven, TClassTableCache& cache,
                 const TRegionalSettings& regionalSettings)
{
    const QString ledgerFolder =
        ledgerGiven.isEmpty() ? LedgerFolderOf(ChosenLedgerRoot(), folder) : ledgerGiven;
    QString why;
    const std::optional<TLedgerContents> ledger = ReadLedger(ledgerFolder, &why);
    const TRecordsOfFolder records = ReadRunRecordsWithCache(folder, cache);
    const std::vector<TRecordMarks> marks =
        MarkRecords(records.Records, records.Files, ledger ? &*ledger : nullptr);
    QString text =
        ledger ? QString::fromUtf8("\nЖурнал записей: %1 (копий записей: %2, наблюдений окна «Класс»: %3)\n")
                     .arg(ledgerFolder)
                     .arg(ledger->Copies.size())
                     .arg(ledger->Watched.size())
               : QString::fromUtf8("\nЖурнал записей не прочитан (%1): отметок «изменён после сдачи» и "
                                   "«не наблюдался» нет.\n")
                     .arg(why);
    text += MarkedRecordsText(records.Records, marks, regionalSettings);
    if (ledger)
        text += GoneRecordsText(*ledger, records.Files, regionalSettings);
    const QString page = QDir(folder).filePath(TeacherTablePageName);
    WriteFileReplacing(page,
                       ClassTablePage(records, regionalSettings, &marks, TeacherColumnsOf(folder)).toUtf8());
    text += QString::fromUtf8("Таблица с отметками и учетными записями: %1\n").arg(page);
    std::fputs(text.toUtf8().constData(), stdout);
}

// Reports gathered from several computers by hand: the class table rebuilt from their records.
int rebuildResults(const QString& folder, const QString& ledgerGiven)
{
    if (!QFileInfo(folder).isDir()) {
        printError(QString::fromUtf8("Нет папки «%1»").arg(folder));
        return ResultsFailed;
    }
    const TRegionalSettings regionalSettings(QLocale::system());
    try {
        // The rebuild has just read every record: the marks take them from its cache.
        TClassTableCache cache(ClassTableCacheFile(folder), folder);
        const TClassTableSummary summary = RebuildClassTable(folder, regionalSettings, {}, &cache);
        if (!summary.FolderListed) {
            printError(QString::fromUtf8("Папку «%1» нельзя просмотреть: нет права на чтение").arg(folder));
            return ResultsFailed;
        }
        std::fputs((ClassTableSummaryText(summary, regionalSettings) +
                    MarksSummaryText(summary, regionalSettings, ConfiguredMarkRule()) +
                    ItemTableText(summary, regionalSettings))
                       .toUtf8()
                       .constData(),
                   stdout);
        markResults(folder, ledgerGiven, cache, regionalSettings);
        return Listed;
    } catch (const std::runtime_error& failure) {
        printError(FailureText(failure));
        return ResultsFailed;
    }
}

// Says once, after a while, that the checker is still at work: the office takes long over a large test, and
// a teacher at a silent terminal would think it hangs. The checker's own thread is in the office's calls
// meanwhile, so the note's timer runs on a thread of its own, which its end takes with the timer.
class TStillWorkingNote
{
public:
    explicit TStillWorkingNote(std::chrono::milliseconds after)
    {
        thread_.Post([worker = thread_.Worker(), after] {
            QTimer::singleShot(after, worker, [after] {
                printError(
                    QString::fromUtf8("Проверка идёт уже %1 с: LibreOffice читает документ, подождите…")
                        .arg((after.count() + 999) / 1000));
            });
        });
    }

private:
    TOwnedThread thread_{QStringLiteral("still working note")};
};

std::chrono::milliseconds stillWorkingAfter()
{
    // The tests see the note without waiting for it.
    bool ok = false;
    const int milliseconds = qEnvironmentVariableIntValue("TESTIROVANIE_CHECK_NOTE_MS", &ok);
    return std::chrono::milliseconds(ok && milliseconds >= 0 ? milliseconds : 5000);
}

QByteArray absoluteNativePath(const QByteArray& nativePath)
{
    if (nativePath.startsWith('/'))
        return nativePath;
    // The working directory's own bytes, which need not be valid UTF-8 either.
    QByteArray directory(PATH_MAX, '\0');
    if (!::getcwd(directory.data(), static_cast<size_t>(directory.size())))
        return nativePath;
    return QByteArray(directory.constData()) + "/" + nativePath;
}

bool validUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

// The office is given file names in UTF-8: a file whose name is not (unpacked from an archive made with
// another encoding) is given as a link to it from this run's directory, which keeps its bytes.
std::optional<QString> openableName(const QByteArray& nativePath, const QString& ownDirectory)
{
    if (validUtf8(nativePath))
        return QFileInfo(QFile::decodeName(nativePath)).absoluteFilePath();
    const QByteArray baseName = nativePath.mid(nativePath.lastIndexOf('/') + 1);
    const QByteArray suffix = baseName.mid(baseName.lastIndexOf('.') + 1);
    const bool plainSuffix =
        baseName.contains('.') && !suffix.isEmpty() && suffix.size() <= 5 &&
        std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isalnum(uchar(c)); });
    const QString link =
        ownDirectory + "document" + (plainSuffix ? "." + QString::fromLatin1(suffix) : QString());
    if (::symlink(nativePath.constData(), QFile::encodeName(link).constData()) != 0)
        return std::nullopt;
    return link;
}

} // namespace

int main(int argc, char** argv)
{
    // Before Qt has seen them: a name that is not valid UTF-8 does not survive a QString.
    QList<QByteArray> nativeArguments;
    for (int i = 0; i < argc; ++i)
        nativeArguments << QByteArray(argv[i]);
    QCoreApplication application(argc, argv);
    const QString translations =
        ProgramTranslationsFolder(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    InstallProgramTranslation(application, ChosenLanguage(QLocale::system(), translations), translations);
    const TArguments arguments(nativeArguments);
    const TCheckerOptions known;
    QCommandLineParser parser;
    known.addTo(parser);
    const bool parsed = parser.parse(arguments.forParser());
    // The help, asked for, is given even beside a mistake: it is what the teacher looks for.
    if (parser.isSet(known.help)) {
        std::fputs(QString::fromUtf8(Help)
                       .arg(FileSizeText(TLibreOfficeSettings{}.maxDocumentBytes))
                       .toUtf8()
                       .constData(),
                   stdout);
        return Listed;
    }
    if (!parsed) {
        printError(CommandLineErrorText(parser));
        std::fputs(Usage, stderr);
        return UsageError;
    }
    if (parser.isSet(known.version)) {
        std::printf("testirovanie-check %s\n", TESTIROVANIE_VERSION);
        return Listed;
    }
    // The office's and the program's diagnostics are for developers; the terminal is the teacher's.
    RouteMessagesToStateLog(QStringLiteral("testirovanie-check.log"));
    if (parser.isSet(known.results)) {
        if (!resultsOptionsGoTogether(parser, known, arguments)) {
            std::fputs(Usage, stderr);
            return UsageError;
        }
        return rebuildResults(arguments.text(parser.value(known.results)),
                              arguments.text(parser.value(known.ledger)));
    }
    const std::optional<Options> options = optionsOfCheck(parser, known, arguments);
    if (!options) {
        std::fputs(Usage, stderr);
        return UsageError;
    }

    TLibreOfficeSettings settings;
    // Refused at once, without waiting for the office: a file that cannot be a test, and why.
    const QByteArray nativeFile = absoluteNativePath(options->nativeFile);
    if (const std::optional<TError> problem = DocumentFileProblem(nativeFile, settings.maxDocumentBytes)) {
        printError(OpenFailedMessage);
        printError(ErrorText(ErrorInCall(*problem, TErrorCall::OpenFile, options->file)));
        return OpenFailed;
    }
    const TStillWorkingNote stillWorking(stillWorkingAfter());

    // A directory of this run alone for the office's profile, gone when the checker ends, after the office
    // (declared first, so destroyed last).
    struct TOwnDirectory
    {
        QString path;
        ~TOwnDirectory() { RemoveProgramDirectory(path); }
    } ownDirectory;
    try {
        // A checker killed outright left its directory behind.
        if (const int removed = RemoveAbandonedProgramDirectories(); removed > 0)
            qInfo("Removed %d directories of programs of this computer that are gone", removed);
        ownDirectory.path = PrepareProgramDirectory();
    } catch (const std::runtime_error& failure) {
        printError(FailureText(failure));
        return ServerFailed;
    }

    const std::optional<QString> testFile = openableName(nativeFile, ownDirectory.path);
    if (!testFile) {
        printError(OpenFailedMessage);
        printError(
            QString::fromUtf8("Не удалось открыть файл «%1»: имя файла не в кодировке UTF-8, и на него "
                              "не удалось сделать ссылку (%2)")
                .arg(options->file, QString::fromLocal8Bit(std::strerror(errno))));
        return OpenFailed;
    }
    settings.profileParent = ownDirectory.path;
    TLibreOfficeWordApplication wordApp(settings);

    TRunState state;
    state.WordApp = &wordApp;
    state.TestFileName = *testFile;
    state.DocumentPassword = options->password;
    try {
        wordApp.Connect();
        wordApp.SetVisible(false);
        const TLoadOutcome outcome = LoadTestDocument(wordApp, state.TestFileName, state.DocumentPassword,
                                                      state.Test, state.AdditionalQuestions);
        switch (outcome.Status) {
        case TLoadStatus::OpenFailed:
            printError(OpenFailedMessage);
            printError(ErrorText(outcome.ServerError));
            return OpenFailed;
        case TLoadStatus::WrongPassword:
            printError(OpenFailedMessage);
            // With no password given the checker asks with the word processor's stand-in for none, which
            // a protected document takes for a wrong one.
            if (!options->passwordGiven)
                printError(QString::fromUtf8("Не удалось открыть файл «%1»: документ защищен паролем; "
                                             "укажите --password")
                               .arg(options->file));
            else
                printError(ErrorText(outcome.ServerError));
            return OpenFailed;
        case TLoadStatus::NoQuestions: {
            printError(NoQuestionsMessage);
            for (const QString& reason : NoQuestionsReasons(state.Test, outcome.Remarks))
                printError("  - " + reason);
            // A block that was found but kept no question: say what became of the questions in it.
            if (state.Test.BeginWord != 0 && state.Test.BeginWord < state.Test.EndWord) {
                const TTestListing listing = ListTest(wordApp, state.TestFileName, state.DocumentPassword,
                                                      state.Test, state.AdditionalQuestions, outcome.Remarks);
                for (const QString& warning : listing.Warnings)
                    printError("  - " + warning);
            }
            return NoQuestions;
        }
        case TLoadStatus::ServerFailed:
            printError(ErrorText(outcome.ServerError));
            return ServerFailed;
        case TLoadStatus::Loaded:
            break;
        }
        if (options->page > 0 || options->answer > 0)
            return preview(state, *options);
        if (options->paperGiven)
            return printPaper(wordApp, state, *options);

        const TTestListing listing = ListTest(wordApp, state.TestFileName, state.DocumentPassword, state.Test,
                                              state.AdditionalQuestions, outcome.Remarks);
        if (!options->pagesDirectory.isEmpty())
            return previewAll(state, *options, listing);
        const QString output = options->json ? ListingAsJson(listing) : ListingAsText(listing);
        std::fputs(output.toUtf8().constData(), stdout);
        return Listed;
    } catch (const DocumentServerError& error) {
        printError(ErrorText(error.Error()));
        return ServerFailed;
    } catch (const std::exception& error) {
        printError(QString::fromUtf8("Сбой проверки: %1").arg(FailureText(error)));
        return ServerFailed;
    }
}
