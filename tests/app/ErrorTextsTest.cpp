// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/ErrorTexts.h"

namespace {

// Arguments that a kind does not use are passed as `{}`. `ErrorOf` takes only the kind, the file
// and the system's text, so the call and the numbers are set on its result.
TError with(TErrorKind kind, TErrorCall call = TErrorCall::None, const QString& file = {},
            const QList<qint64>& numbers = {}, const QString& systemText = {})
{
    TError error = ErrorOf(kind, file, systemText);
    error.Call = call;
    error.Numbers = numbers;
    return error;
}

// Like the three helpers below, it takes the error by value and returns it, so the helpers wrap
// one another around a temporary inside a table row.
TError withOther(TError error, const QString& otherFile)
{
    error.OtherFile = otherFile;
    return error;
}

// The step is what went wrong inside the call, and `Call` stays the outer one. With `OpenFile` and
// the step `ReplaceLinkedPictures` the sentence has three parts: the file not opened, the pictures
// not replaced, then the cause.
TError inStep(TError error, TErrorCall step)
{
    error.Step = step;
    return error;
}

// The time is given in milliseconds and told in whole seconds rounded up: 12001 becomes "13 с",
// while 60000 stays "60 с".
TError lasting(TError error, qint64 milliseconds)
{
    error.Milliseconds = milliseconds;
    return error;
}

// The quote is the beginning of the table that the message points at. The expected words set it
// between «» just as it is given, the ellipsis included.
TError quoting(TError error, const QString& quote)
{
    error.Quote = quote;
    return error;
}

// One row: an error built by the helpers above and the whole text expected for it, punctuation and
// line breaks included.
struct TWordsCase
{
    // Shown only in the trace of a failing row; it takes no part in the comparison.
    const char* name;
    TError error;
    // UTF-8 bytes, so they are converted with `fromUtf8` before the comparison.
    const char* words;
};

// Each kind and each call, with the words the windows and the checker have always shown for it.
TEST(ErrorText, EachKindAndCallHasItsWords)
{
    using K = TErrorKind;
    using C = TErrorCall;
    // Only a name to be put into the sentences. Each row states its kind of failure itself, so no
    // such document has to exist.
    const QString doc = "/tests/t.doc";
    // What `Numbers` holds depends on the kind, and so does its order. For a path too long the
    // limit comes first, {4095, 4200}; for a file too large the size comes first, {2049, 2000}.
    // Both sizes are rounded up to whole kilobytes, so 2049 bytes read as "3 КБ" and the limit of
    // 2000 as "2 КБ". A table's number is counted from zero and told from one: {1} gives "№2".
    const QList<TWordsCase> cases{
        {"unexpected", with(K::Unexpected, C::None, {}, {}, "bad_alloc"), "bad_alloc"},
        {"unknown", with(K::Unexpected), "Неизвестная ошибка"},
        {"office's own words", with(K::OfficeFailed, C::None, {}, {}, "the office went away"),
         "the office went away"},
        {"connect", with(K::OfficeFailed, C::Connect, {}, {}, "no pipe"),
         "Не удалось подключиться к LibreOffice: no pipe"},
        {"no document server", with(K::NoDocumentServer), "Сервер документов не запущен"},
        {"not connected", with(K::OfficeNotConnected, C::ShowWindow),
         "Не удалось показать или скрыть окно LibreOffice: сервер документов (LibreOffice) не запущен"},
        {"timed out", lasting(with(K::OfficeTimedOut, C::ReadDocumentText, doc), 12001),
         "Не удалось прочитать текст документа «/tests/t.doc»: LibreOffice не ответил за 13 с и был "
         "остановлен"},
        {"exited", with(K::OfficeExited, C::ReadDocumentText),
         "Не удалось прочитать текст документа: LibreOffice неожиданно завершился"},
        {"no open document", with(K::NoOpenDocument, C::CloseDocument),
         "Не удалось закрыть документ: нет открытого документа"},
        {"refused file", with(K::DocumentFileRefused, C::OpenFile, doc, {}, "файл не найден"),
         "Не удалось открыть файл «/tests/t.doc»: файл не найден"},
        {"path too long", with(K::DocumentPathTooLong, C::OpenFile, doc, {4095, 4200}),
         "Не удалось открыть файл «/tests/t.doc»: путь к файлу длиннее 4095 байт (4200 байт), такой путь "
         "система не открывает; перенесите файл в папку поближе к началу диска"},
        {"folder not entered", withOther(with(K::DocumentFolderNotEntered, C::OpenFile, doc), "/tests"),
         "Не удалось открыть файл «/tests/t.doc»: нет права входить в папку «/tests» (у неё нет разрешения "
         "«выполнение» для этого пользователя)"},
        {"no access to the file", with(K::DocumentFileNoAccess, C::OpenFile, doc),
         "Не удалось открыть файл «/tests/t.doc»: нет доступа к файлу"},
        {"loop of links", with(K::DocumentPathLoops, C::OpenFile, doc),
         "Не удалось открыть файл «/tests/t.doc»: путь ведёт по кругу символических ссылок"},
        {"not a file", with(K::DocumentNotAFile, C::OpenFile, "/dev/null"),
         "Не удалось открыть файл «/dev/null»: это не файл"},
        {"too large in kilobytes", with(K::DocumentFileTooLarge, C::OpenFile, doc, {2049, 2000}),
         "Не удалось открыть файл «/tests/t.doc»: файл слишком велик: 3 КБ, а тест может занимать не больше "
         "2 КБ"},
        {"no right to read", with(K::DocumentFileNotPermitted, C::OpenFile, doc),
         "Не удалось открыть файл «/tests/t.doc»: нет права читать файл"},
        {"foreign file", with(K::DocumentFileForeign, C::OpenFile, doc, {qint64(TForeignFile::ZipArchive)}),
         "Не удалось открыть файл «/tests/t.doc»: файл не является документом текстового редактора (похоже "
         "на архив ZIP)"},
        {"not readable", with(K::FileNotReadable, C::OpenFile, doc, {}, "Permission denied"),
         "Не удалось открыть файл «/tests/t.doc»: нет доступа к файлу (Permission denied)"},
        {"copy not written", with(K::CopyNotWritten, C::OpenFile, doc, {}, "No space left on device"),
         "Не удалось открыть файл «/tests/t.doc»: не удалось записать копию документа (No space left on "
         "device)"},
        {"not a document", with(K::NotADocument, C::OpenFile, doc),
         "Не удалось открыть файл «/tests/t.doc»: файл повреждён или не является документом"},
        {"password needed", with(K::PasswordNeeded, C::OpenFile, doc),
         "Не удалось открыть файл «/tests/t.doc»: документ защищён паролем"},
        {"wrong password", with(K::WrongPassword, C::OpenFile, doc),
         "Не удалось открыть файл «/tests/t.doc»: неверный пароль"},
        {"not a text document", with(K::NotATextDocument, C::OpenFile, doc),
         "Не удалось открыть файл «/tests/t.doc»: файл не является текстовым документом"},
        {"linked pictures",
         inStep(with(K::OfficeFailed, C::OpenFile, doc, {}, "oops"), C::ReplaceLinkedPictures),
         "Не удалось открыть файл «/tests/t.doc»: не удалось заменить связанные рисунки: oops"},
        {"revisions", inStep(with(K::OfficeExited, C::OpenFile, doc), C::AcceptRevisions),
         "Не удалось открыть файл «/tests/t.doc»: не удалось принять исправления и убрать примечания: "
         "LibreOffice неожиданно завершился"},
        {"no such document", with(K::NoSuchDocument, C::ActivateDocument, {}, {3, 2}),
         "Не удалось перейти к документу 3: открыто документов: 2"},
        {"no such word", with(K::NoSuchWord, C::None, doc, {0, 41}),
         "В документе «/tests/t.doc» нет слова с номером 0 (всего слов: 41)"},
        {"nothing copied", with(K::NothingCopied, C::Paste),
         "Не удалось вставить скопированный фрагмент: ничего не скопировано"},
        {"direction", with(K::UnknownDirection, C::CollapseSelection, {}, {7}),
         "Не удалось свернуть выделение: неизвестное направление 7"},
        {"break", with(K::UnknownBreak, C::InsertBreak, {}, {3}),
         "Не удалось вставить разрыв страницы: неизвестный вид разрыва 3"},
        {"no file to insert", with(K::NoSuchFile, C::InsertFile, "/tmp/variant.odt"),
         "Не удалось вставить документ «/tmp/variant.odt»: нет файла"},
        {"format", with(K::UnsupportedFormat, C::SaveAs, "/tmp/page.rtf", {6}),
         "Не удалось сохранить документ в файл «/tmp/page.rtf»: формат 6 не поддерживается"},
        {"no folder", withOther(with(K::NoFolder, C::SaveAs, "/gone/page.htm"), "/gone"),
         "Не удалось сохранить документ в файл «/gone/page.htm»: нет каталога «/gone»"},
        {"new document",
         with(K::NewDocumentWithoutFile, C::CloseDocument, QString::fromUtf8("новый документ")),
         "Не удалось закрыть документ «новый документ»: у нового документа нет файла, сохраните его через "
         "«Сохранить как»"},
        {"read-only", with(K::ReadOnlyDocument, C::CloseDocument, doc),
         "Не удалось закрыть документ «/tests/t.doc»: документ открыт только для чтения"},
        {"convert", withOther(with(K::NotOpened, C::Convert, "a.doc"), "a.odt"),
         "Не удалось преобразовать «a.doc» в «a.odt»: файл не открылся"},
        {"not installed", with(K::OfficeNotInstalled, C::None, "/usr/bin/soffice"),
         "LibreOffice не установлен: не найдена программа «/usr/bin/soffice»"},
        {"not executable", with(K::OfficeNotExecutable, C::None, "/usr/bin/soffice"),
         "LibreOffice не удаётся запустить: программа «/usr/bin/soffice» не исполняемая"},
        {"no fork",
         with(K::OfficeNotStarted, C::None, "/usr/bin/soffice", {}, "Resource temporarily unavailable"),
         "LibreOffice не удаётся запустить: Resource temporarily unavailable"},
        {"profile settings", with(K::ProfileSettingsNotWritten, C::None, "/p", {}, "Disk full"),
         "Не удалось запустить LibreOffice: не записываются настройки профиля «/p» (Disk full)"},
        {"profile folder", with(K::ProfileFolderNotMade, C::None, "/p"),
         "Не удалось запустить LibreOffice: не создаётся каталог профиля «/p»"},
        {"profile", with(K::ProfileNotMade, C::None, "/p", {}, "Permission denied"),
         "Не удалось запустить LibreOffice: нельзя создать профиль в каталоге «/p» (Permission denied)"},
        {"shared extensions", with(K::SharedExtensionsClosed, C::None, "/x", {81}),
         "Не удалось запустить LibreOffice: программа завершилась с кодом 81, потому что общая папка "
         "расширений LibreOffice «/x» закрыта для этого пользователя (её создал LibreOffice, запущенный от "
         "имени другого пользователя с закрытой маской прав). Исправление: от имени root выполните chmod -R "
         "a+rX \"/x\""},
        {"exited at start", with(K::OfficeExitedAtStart, C::None, "/p", {1}),
         "Не удалось запустить LibreOffice: программа завершилась с кодом 1 (профиль «/p»)"},
        {"start timed out", lasting(with(K::OfficeStartTimedOut), 60000),
         "LibreOffice не запустился за 60 с"},
        {"positions in a table",
         quoting(with(K::PositionsOffTheCursor, C::None, "t.doc", {1}), "Расписание…"),
         "Тест «t.doc» не может быть открыт: программа не может точно найти слова в таблице №2 (начинается "
         "словами «Расписание…»), и страницы вопросов показали бы не те слова. Упростите эту таблицу: "
         "разъедините объединённые ячейки или вынесите из них вложенные таблицы."},
        {"positions", with(K::PositionsOffTheCursor, C::None, "t.doc"),
         "Тест «t.doc» не может быть открыт: программа не может точно найти слова в этом документе, и "
         "страницы вопросов показали бы не те слова."},
        {"folder gone", with(K::FolderGone, C::None, "/r"), "папка пропала (сетевая папка отключена?)"},
        {"folder replaced", with(K::FolderReplaced, C::None, "/r"),
         "на ее месте теперь другая папка (сетевая папка отключена?)"},
        {"not a folder", with(K::NotAFolder, C::None, "/r"), "это не папка"},
        {"folder not made", with(K::FolderNotMade, C::None, "/r"), "не удалось создать папку"},
        {"report kept", ErrorCausedBy(K::ReportKept, with(K::FolderGone, C::None, "/r")),
         "папка пропала (сетевая папка отключена?)\nРезультаты тестирования сохранены: программа запишет "
         "отчет позже, когда папка станет доступна."},
        {"report elsewhere",
         withOther(
             [] {
                 // The inner error says why the folder could not be used, and its words come after
                 // the colon. The outer one says what became of the report, and `withOther` adds
                 // the place where it now lies.
                 TError error =
                     ErrorCausedBy(TErrorKind::ReportWentElsewhere, ErrorOf(TErrorKind::NotAFolder, "/r"));
                 // `ErrorCausedBy` takes only a kind and a cause, so the outer error gets its
                 // folder here. The cause's own words, "это не папка", name no folder.
                 error.File = "/r";
                 return error;
             }(),
             "/home/u/.cache/testirovanie/Отчет_1.htm"),
         "Не удалось записать отчет в папку «/r»: это не папка\nОтчет сохранен в "
         "«/home/u/.cache/testirovanie/Отчет_1.htm». Программа сама перенесет его в папку позже."},
        {"class table",
         ErrorCausedBy(
             K::ClassTableNotRebuilt,
             ErrorOf(K::Unexpected, {}, QString::fromUtf8("Не удалось записать файл «/r/x.csv»: full"))),
         "Не удалось обновить сводную таблицу: Не удалось записать файл «/r/x.csv»: full"},
    };
    // The expectations do not stop the loop, so one run lists every row whose words differ.
    for (const TWordsCase& c : cases) {
        // Without the trace a failure would show two long sentences and not the row they belong
        // to.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorText(c.error), QString::fromUtf8(c.words));
    }
}

// The calls that the table above does not name, each as the start of its sentence.
TEST(ErrorText, EachCallNamesWhatWasBeingDone)
{
    using C = TErrorCall;
    // The rows vary only what the first half of a sentence depends on: the call, its file and its
    // numbers. The cause is the same for all of them and is added in the loop.
    const struct
    {
        // A call may stand in two rows, once with a file and once without, where its sentence has
        // both forms.
        C call;
        // When it is empty the sentence leaves the document out: "выделить знаки 3–9" against
        // "выделить знаки 3–9 в документе «a.doc»".
        QString file;
        // A word's number for `ReadWord`, the first and last character for `SelectCharacters`: {3,
        // 9} is told as "3–9", with an en dash.
        QList<qint64> numbers;
        // The sentence up to the colon, without the cause.
        const char* words;
    } cases[] = {
        {C::CloseDocument, "a.doc", {}, "Не удалось закрыть документ «a.doc»"},
        {C::ReadIndexesAndFormulas, "a.doc", {}, "Не удалось прочитать индексы и формулы документа «a.doc»"},
        {C::ReplaceCharts, "a.doc", {}, "Не удалось заменить диаграммы рисунками в документе «a.doc»"},
        {C::NewDocument, {}, {}, "Не удалось создать новый документ"},
        {C::CountDocuments, {}, {}, "Не удалось узнать число открытых документов"},
        {C::CountRevisions, {}, {}, "Не удалось узнать число исправлений"},
        {C::CountFormulas, {}, {}, "Не удалось сосчитать формулы"},
        {C::ListLinkedPictures, {}, {}, "Не удалось узнать связанные рисунки"},
        {C::CountWords, {}, {}, "Не удалось сосчитать слова"},
        {C::ReadWord, {}, {5}, "Не удалось прочитать слово 5"},
        {C::SelectCharacters, {}, {3, 9}, "Не удалось выделить знаки 3–9"},
        {C::SelectCharacters, "a.doc", {3, 9}, "Не удалось выделить знаки 3–9 в документе «a.doc»"},
        {C::ReadSelection, {}, {}, "Не удалось прочитать выделенный текст"},
        {C::ReadSelectedText, {}, {}, "Не удалось прочитать текст, выделенный в документе"},
        {C::ReadSelectionIndexes, {}, {}, "Не удалось прочитать индексы выделенного текста"},
        {C::ReadSelectionFormulasAndTables,
         {},
         {},
         "Не удалось прочитать формулы и таблицы выделенного текста"},
        {C::CopySelection, {}, {}, "Не удалось скопировать выделенный фрагмент"},
        {C::CopySelection, "a.doc", {}, "Не удалось скопировать выделенный фрагмент документа «a.doc»"},
        {C::TypeText, {}, {}, "Не удалось ввести текст"},
        {C::InsertAfter, {}, {}, "Не удалось добавить текст после выделения"},
        {C::PrepareForPages, "a.doc", {}, "Не удалось подготовить документ «a.doc» к страницам"},
    };
    // The table is an array of an unnamed struct, so the element type can only be deduced.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // `OfficeFailed` adds nothing but the office's own text after the colon. Whatever stands
        // before ": boom" therefore comes from the call, the file and the numbers.
        TError error = ErrorOf(TErrorKind::OfficeFailed, c.file, "boom");
        error.Call = c.call;
        error.Numbers = c.numbers;
        // The comparison takes in the joint between the two halves, so a call that lost its words
        // or doubled the colon would fail here.
        EXPECT_EQ(ErrorText(error), QString::fromUtf8(c.words) + ": boom");
    }
}

// Sizes as a teacher reads them: whole megabytes without a fraction, kilobytes rounded up.
TEST(FileSizeText, SaysSizesInTheirUnits)
{
    // The rows stand on both sides of each change of unit. 1023 is still told in bytes, 1024 is
    // exactly "1 КБ", and 1025 is already "2 КБ" because kilobytes round up. 52 megabytes and 400
    // kilobytes are 52.39 megabytes, told with one digit after a decimal comma as "52,4 МБ".
    const struct
    {
        // The products in the table are computed as `int` before they are widened. The largest is
        // about 55 million, well within its range.
        qint64 bytes;
        const char* words;
    } cases[] = {
        {17, "17 байт"}, {1023, "1023 байт"},         {1024, "1 КБ"},
        {1025, "2 КБ"},  {50 * 1024 * 1024, "50 МБ"}, {52 * 1024 * 1024 + 400 * 1024, "52,4 МБ"},
    };
    for (const auto& c : cases) {
        // The size itself names the row, since each size occurs once.
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FileSizeText(c.bytes), QString::fromUtf8(c.words));
    }
}

// A failure that is no TFailure keeps its own words; a TFailure is told by its kind, not its log text.
TEST(FailureText, TellsAnyExceptionAndTheProgramsOwn)
{
    // `what()` is a plain byte string. The Cyrillic text survives only if `FailureText` reads it
    // as UTF-8.
    EXPECT_EQ(FailureText(std::runtime_error("Не удалось записать файл «x»: y")),
              QString::fromUtf8("Не удалось записать файл «x»: y"));
    // The same kind and path as in the "not a folder" row above, now wrapped in an exception, so
    // the words must not change on the way.
    const TFailure own(ErrorOf(TErrorKind::NotAFolder, "/r"));
    EXPECT_EQ(FailureText(own), QString::fromUtf8("это не папка"));
    // The stem "папк" covers the word's endings, so no form of "папка" may appear in the log text.
    EXPECT_FALSE(QString::fromUtf8(own.what()).contains(QString::fromUtf8("папк")))
        << "the log text names the facts, not the user's words";
    // The path has to be in the log text, because the words shown to the user for this kind leave
    // it out.
    EXPECT_TRUE(QString::fromUtf8(own.what()).contains("/r"));
}

} // namespace
