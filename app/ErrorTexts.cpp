// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ErrorTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

namespace {

// One of the settings' times in whole seconds, rounded up.
QString secondsText(qint64 milliseconds)
{
    // Adding 999 before the whole-number division does the rounding up: 1500 ms gives 2499 / 1000
    // = 2, while an exact 2000 ms gives 2999 / 1000 and stays 2. Zero stays 0, and a single
    // millisecond already counts as 1, so a short wait is not reported as "0 с".
    return QString::number((milliseconds + 999) / 1000);
}

// The position of a fact in Numbers is an agreement between the code that reports an error and the
// sentence here, and it differs from kind to kind. Qt's value() gives 0 for a position that is not
// there, so a missing fact shows as 0 instead of stopping the program.
qint64 numberOf(const TError& error, qsizetype index)
{
    return error.Numbers.value(index);
}

// What was being done, as the start of a sentence; empty for a failure of no call.
QString callText(const TError& error)
{
    const QString file = error.File;
    // Picks between two whole sentences, so that a call without a known file does not end in empty
    // quotes «». Both arrive already translated: the literals stay inside translate() calls, where
    // Qt's lupdate can find them.
    const auto named = [&file](const QString& without, const QString& with) {
        return file.isEmpty() ? without : QString(with).arg(file);
    };
    switch (error.Call) {
    // These give no opening words, so ErrorText returns the reason alone. The two besides None
    // have their words in stepText, where they serve as a step within some other call; set as the
    // call itself, they leave only the reason to be shown.
    case TErrorCall::None:
    case TErrorCall::ReplaceLinkedPictures:
    case TErrorCall::AcceptRevisions:
        return {};
    case TErrorCall::Connect:
        return QCoreApplication::translate("ErrorTexts", "Не удалось подключиться к LibreOffice");
    case TErrorCall::ShowWindow:
        return QCoreApplication::translate("ErrorTexts", "Не удалось показать или скрыть окно LibreOffice");
    case TErrorCall::CloseDocument:
        return named(QCoreApplication::translate("ErrorTexts", "Не удалось закрыть документ"),
                     QCoreApplication::translate("ErrorTexts", "Не удалось закрыть документ «%1»"));
    case TErrorCall::ReadDocumentText:
        return named(QCoreApplication::translate("ErrorTexts", "Не удалось прочитать текст документа"),
                     QCoreApplication::translate("ErrorTexts", "Не удалось прочитать текст документа «%1»"));
    // The name goes in without a check here, so whoever reports this call has to fill File, or the
    // quotes come out empty.
    case TErrorCall::ReadIndexesAndFormulas:
        return QCoreApplication::translate("ErrorTexts",
                                           "Не удалось прочитать индексы и формулы документа «%1»")
            .arg(file);
    case TErrorCall::ReplaceCharts:
        return QCoreApplication::translate("ErrorTexts",
                                           "Не удалось заменить диаграммы рисунками в документе «%1»")
            .arg(file);
    case TErrorCall::OpenFile:
        return QCoreApplication::translate("ErrorTexts", "Не удалось открыть файл «%1»").arg(file);
    case TErrorCall::NewDocument:
        return QCoreApplication::translate("ErrorTexts", "Не удалось создать новый документ");
    case TErrorCall::CountDocuments:
        return QCoreApplication::translate("ErrorTexts", "Не удалось узнать число открытых документов");
    // The number is printed as it was given, with no offset, so it must already count the way the
    // user does. The table number in reasonText is different: it has one added to it.
    case TErrorCall::ActivateDocument:
        return QCoreApplication::translate("ErrorTexts", "Не удалось перейти к документу %1")
            .arg(numberOf(error, 0));
    case TErrorCall::CountRevisions:
        return QCoreApplication::translate("ErrorTexts", "Не удалось узнать число исправлений");
    case TErrorCall::CountFormulas:
        return QCoreApplication::translate("ErrorTexts", "Не удалось сосчитать формулы");
    case TErrorCall::ListLinkedPictures:
        return QCoreApplication::translate("ErrorTexts", "Не удалось узнать связанные рисунки");
    case TErrorCall::CountWords:
        return QCoreApplication::translate("ErrorTexts", "Не удалось сосчитать слова");
    case TErrorCall::ReadWord:
        return QCoreApplication::translate("ErrorTexts", "Не удалось прочитать слово %1")
            .arg(numberOf(error, 0));
    // The range is finished before the file is thought of: Numbers {5, 12} gives "знаки 5–12".
    // Since the numbers are already in place, the ending for the document is a separate text with
    // a %1 of its own.
    case TErrorCall::SelectCharacters: {
        const QString select = QCoreApplication::translate("ErrorTexts", "Не удалось выделить знаки %1–%2")
                                   .arg(numberOf(error, 0))
                                   .arg(numberOf(error, 1));
        // The added ending begins with a space of its own; a translation has to keep it, or the
        // two parts run together.
        return file.isEmpty()
                   ? select
                   : select + QCoreApplication::translate("ErrorTexts", " в документе «%1»").arg(file);
    }
    case TErrorCall::ReadSelection:
        return QCoreApplication::translate("ErrorTexts", "Не удалось прочитать выделенный текст");
    case TErrorCall::ReadSelectedText:
        return QCoreApplication::translate("ErrorTexts",
                                           "Не удалось прочитать текст, выделенный в документе");
    case TErrorCall::ReadSelectionIndexes:
        return QCoreApplication::translate("ErrorTexts", "Не удалось прочитать индексы выделенного текста");
    case TErrorCall::ReadSelectionFormulasAndTables:
        return QCoreApplication::translate("ErrorTexts",
                                           "Не удалось прочитать формулы и таблицы выделенного текста");
    case TErrorCall::CopySelection:
        return named(QCoreApplication::translate("ErrorTexts", "Не удалось скопировать выделенный фрагмент"),
                     QCoreApplication::translate(
                         "ErrorTexts", "Не удалось скопировать выделенный фрагмент документа «%1»"));
    case TErrorCall::Paste:
        return QCoreApplication::translate("ErrorTexts", "Не удалось вставить скопированный фрагмент");
    case TErrorCall::CollapseSelection:
        return QCoreApplication::translate("ErrorTexts", "Не удалось свернуть выделение");
    case TErrorCall::TypeText:
        return QCoreApplication::translate("ErrorTexts", "Не удалось ввести текст");
    case TErrorCall::InsertAfter:
        return QCoreApplication::translate("ErrorTexts", "Не удалось добавить текст после выделения");
    case TErrorCall::SaveAs:
        return QCoreApplication::translate("ErrorTexts", "Не удалось сохранить документ в файл «%1»")
            .arg(file);
    case TErrorCall::PrepareForPages:
        return QCoreApplication::translate("ErrorTexts", "Не удалось подготовить документ «%1» к страницам")
            .arg(file);
    // Both names go into one arg() call, which fills the markers in a single pass. With two
    // chained calls, a first name that itself contained "%2" would have the second name put inside
    // it.
    case TErrorCall::Convert:
        return QCoreApplication::translate("ErrorTexts", "Не удалось преобразовать «%1» в «%2»")
            .arg(file, error.OtherFile);
    case TErrorCall::LayOutPages:
        return QCoreApplication::translate("ErrorTexts", "Не удалось разметить страницы документа");
    case TErrorCall::InsertBreak:
        return QCoreApplication::translate("ErrorTexts", "Не удалось вставить разрыв страницы");
    case TErrorCall::InsertTable:
        return QCoreApplication::translate("ErrorTexts", "Не удалось вставить таблицу");
    case TErrorCall::InsertFile:
        return QCoreApplication::translate("ErrorTexts", "Не удалось вставить документ «%1»").arg(file);
    case TErrorCall::CountPages:
        return QCoreApplication::translate("ErrorTexts", "Не удалось узнать число страниц документа");
    }
    // Reached only by a value that has no case above, and then ErrorText shows the reason alone.
    // The switch has no default label, so a compiler that warns of unhandled enumerators can point
    // out a call added to TErrorCall without words here.
    return {};
}

// The words for a step inside a larger call. They start with their own colon because ErrorText
// puts them straight after the call's sentence and before the reason, as in "Не удалось
// подготовить документ «a.odt» к страницам: не удалось заменить связанные рисунки: …".
QString stepText(TErrorCall step)
{
    switch (step) {
    case TErrorCall::ReplaceLinkedPictures:
        return QCoreApplication::translate("ErrorTexts", ": не удалось заменить связанные рисунки");
    case TErrorCall::AcceptRevisions:
        return QCoreApplication::translate("ErrorTexts",
                                           ": не удалось принять исправления и убрать примечания");
    // Any other value adds nothing, so the call's sentence is followed directly by the reason.
    default:
        return {};
    }
}

// The result is set into "похоже на %1", which asks for the accusative: hence "программу" and not
// "программа". A kind added here must be worded in the same case.
QString foreignFileText(TForeignFile kind)
{
    switch (kind) {
    case TForeignFile::Pdf:
        return QCoreApplication::translate("ErrorTexts", "PDF");
    case TForeignFile::PngPicture:
        return QCoreApplication::translate("ErrorTexts", "рисунок PNG");
    case TForeignFile::JpegPicture:
        return QCoreApplication::translate("ErrorTexts", "рисунок JPEG");
    case TForeignFile::GifPicture:
        return QCoreApplication::translate("ErrorTexts", "рисунок GIF");
    case TForeignFile::TiffPicture:
        return QCoreApplication::translate("ErrorTexts", "рисунок TIFF");
    case TForeignFile::WebpPicture:
        return QCoreApplication::translate("ErrorTexts", "рисунок WebP");
    case TForeignFile::BmpPicture:
        return QCoreApplication::translate("ErrorTexts", "рисунок BMP");
    case TForeignFile::RarArchive:
        return QCoreApplication::translate("ErrorTexts", "архив RAR");
    case TForeignFile::SevenZipArchive:
        return QCoreApplication::translate("ErrorTexts", "архив 7z");
    case TForeignFile::GzipArchive:
        return QCoreApplication::translate("ErrorTexts", "архив gzip");
    case TForeignFile::Bzip2Archive:
        return QCoreApplication::translate("ErrorTexts", "архив bzip2");
    case TForeignFile::XzArchive:
        return QCoreApplication::translate("ErrorTexts", "архив xz");
    case TForeignFile::TarArchive:
        return QCoreApplication::translate("ErrorTexts", "архив tar");
    case TForeignFile::ZipArchive:
        return QCoreApplication::translate("ErrorTexts", "архив ZIP");
    case TForeignFile::Program:
        return QCoreApplication::translate("ErrorTexts", "программу");
    case TForeignFile::WindowsProgram:
        return QCoreApplication::translate("ErrorTexts", "программу Windows");
    case TForeignFile::ShellScript:
        return QCoreApplication::translate("ErrorTexts", "сценарий для командной оболочки");
    }
    // The kind arrives as a number cast to the enumeration, so a value that matches no case is
    // possible; it gives an empty name.
    return {};
}

// On Windows this turns "/" into "\"; elsewhere the path stays as it is. It is applied in the
// messages about writing files and reports, while the other messages show the path as it was
// stored.
QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What went wrong, as the words after a call's (": …"), or, for a failure of no call, a sentence.
QString reasonText(const TError& error)
{
    // The meaning of File depends on the kind: for some it is the document, for others the
    // office's program, its profile or a folder of this program. Check what the sentence says
    // about it before reusing a kind.
    const QString& file = error.File;
    switch (error.Kind) {
    // The system's own words come first, and the general phrase stands in only when there are
    // none, so the user does not get an empty message.
    case TErrorKind::Unexpected:
        return error.SystemText.isEmpty() ? QCoreApplication::translate("ErrorTexts", "Неизвестная ошибка")
                                          : error.SystemText;
    case TErrorKind::OfficeFailed:
        return error.SystemText;
    // The capital letter matters: this text is worded to stand as a sentence of its own, with no
    // call before it. The next kind says nearly the same in lower case, because it is worded to
    // follow a call and ": ". New texts should be written for the place they will take.
    case TErrorKind::NoDocumentServer:
        return QCoreApplication::translate("ErrorTexts", "Сервер документов не запущен");
    case TErrorKind::OfficeNotConnected:
        return QCoreApplication::translate("ErrorTexts", "сервер документов (LibreOffice) не запущен");
    // The wait is given in milliseconds and shown in whole seconds, so 90500 is reported as 91.
    case TErrorKind::OfficeTimedOut:
        return QCoreApplication::translate("ErrorTexts", "LibreOffice не ответил за %1 с и был остановлен")
            .arg(secondsText(error.Milliseconds));
    case TErrorKind::OfficeExited:
        return QCoreApplication::translate("ErrorTexts", "LibreOffice неожиданно завершился");
    case TErrorKind::NoOpenDocument:
        return QCoreApplication::translate("ErrorTexts", "нет открытого документа");
    case TErrorKind::DocumentFileRefused:
        return error.SystemText;
    // The limit comes first and the actual length second: Numbers {4095, 5000} reads "длиннее 4095
    // байт (5000 байт)". Both are in bytes, not characters, which matters for Cyrillic names, as a
    // Cyrillic letter takes two bytes in UTF-8.
    case TErrorKind::DocumentPathTooLong:
        return QCoreApplication::translate(
                   "ErrorTexts", "путь к файлу длиннее %1 байт (%2 байт), такой путь система не открывает; "
                                 "перенесите файл в папку поближе к началу диска")
            .arg(numberOf(error, 0))
            .arg(numberOf(error, 1));
    case TErrorKind::DocumentFileMissing:
        return QCoreApplication::translate("ErrorTexts", "файл не найден");
    // The folder that bars the way comes from OtherFile, since File is what callText uses to name
    // the document in the first half of the message.
    case TErrorKind::DocumentFolderNotEntered:
        return QCoreApplication::translate(
                   "ErrorTexts", "нет права входить в папку «%1» (у неё нет разрешения «выполнение» "
                                 "для этого пользователя)")
            .arg(error.OtherFile);
    case TErrorKind::DocumentFileNoAccess:
        return QCoreApplication::translate("ErrorTexts", "нет доступа к файлу");
    case TErrorKind::DocumentNameTooLong:
        return QCoreApplication::translate(
                   "ErrorTexts",
                   "имя файла или одной из его папок длиннее %1 байт, такое имя система не открывает")
            .arg(numberOf(error, 0));
    case TErrorKind::DocumentPathThroughFile:
        return QCoreApplication::translate("ErrorTexts", "одна из частей пути — файл, а не папка");
    case TErrorKind::DocumentPathLoops:
        return QCoreApplication::translate("ErrorTexts", "путь ведёт по кругу символических ссылок");
    case TErrorKind::DocumentIsFolder:
        return QCoreApplication::translate("ErrorTexts", "это папка, а не файл");
    case TErrorKind::DocumentNotAFile:
        return QCoreApplication::translate("ErrorTexts", "это не файл");
    case TErrorKind::DocumentFileEmpty:
        return QCoreApplication::translate("ErrorTexts", "файл пуст и не является документом");
    // Here the actual size comes first and the limit second, the reverse of DocumentPathTooLong.
    // Swapping them would tell the user that the limit is the size of the file.
    case TErrorKind::DocumentFileTooLarge:
        return QCoreApplication::translate("ErrorTexts",
                                           "файл слишком велик: %1, а тест может занимать не больше %2")
            .arg(FileSizeText(numberOf(error, 0)), FileSizeText(numberOf(error, 1)));
    case TErrorKind::DocumentFileNotPermitted:
        return QCoreApplication::translate("ErrorTexts", "нет права читать файл");
    // Numbers carries the TForeignFile value as a plain number, which is cast back here.
    // Renumbering that enumeration is harmless only while both sides use the same one; a missing
    // number is read as the value 0.
    case TErrorKind::DocumentFileForeign:
        return QCoreApplication::translate("ErrorTexts",
                                           "файл не является документом текстового редактора (похоже на %1)")
            .arg(foreignFileText(TForeignFile(numberOf(error, 0))));
    case TErrorKind::FileNotReadable:
        return QCoreApplication::translate("ErrorTexts", "нет доступа к файлу (%1)").arg(error.SystemText);
    case TErrorKind::CopyNotWritten:
        return QCoreApplication::translate("ErrorTexts", "не удалось записать копию документа (%1)")
            .arg(error.SystemText);
    case TErrorKind::NotADocument:
        return QCoreApplication::translate("ErrorTexts", "файл повреждён или не является документом");
    case TErrorKind::PasswordNeeded:
        return QCoreApplication::translate("ErrorTexts", "документ защищён паролем");
    case TErrorKind::WrongPassword:
        return QCoreApplication::translate("ErrorTexts", "неверный пароль");
    case TErrorKind::NotATextDocument:
        return QCoreApplication::translate("ErrorTexts", "файл не является текстовым документом");
    // Only the second number is used, because the first is the document asked for, which callText
    // has already named. With ActivateDocument and Numbers {7, 3} the whole reads "Не удалось
    // перейти к документу 7: открыто документов: 3".
    case TErrorKind::NoSuchDocument:
        return QCoreApplication::translate("ErrorTexts", "открыто документов: %1").arg(numberOf(error, 1));
    // A whole sentence that names the document itself, so it needs no call before it. Numbers
    // holds the word asked for and then the total: {12, 9} says that there is no word 12 and that
    // there are 9 in all.
    case TErrorKind::NoSuchWord:
        return QCoreApplication::translate("ErrorTexts",
                                           "В документе «%1» нет слова с номером %2 (всего слов: %3)")
            .arg(file)
            .arg(numberOf(error, 0))
            .arg(numberOf(error, 1));
    case TErrorKind::NothingCopied:
        return QCoreApplication::translate("ErrorTexts", "ничего не скопировано");
    case TErrorKind::UnknownDirection:
        return QCoreApplication::translate("ErrorTexts", "неизвестное направление %1")
            .arg(numberOf(error, 0));
    case TErrorKind::UnknownBreak:
        return QCoreApplication::translate("ErrorTexts", "неизвестный вид разрыва %1")
            .arg(numberOf(error, 0));
    case TErrorKind::NoSuchFile:
        return QCoreApplication::translate("ErrorTexts", "нет файла");
    case TErrorKind::UnsupportedFormat:
        return QCoreApplication::translate("ErrorTexts", "формат %1 не поддерживается")
            .arg(numberOf(error, 0));
    case TErrorKind::NoFolder:
        return QCoreApplication::translate("ErrorTexts", "нет каталога «%1»").arg(error.OtherFile);
    case TErrorKind::NewDocumentWithoutFile:
        return QCoreApplication::translate(
            "ErrorTexts", "у нового документа нет файла, сохраните его через «Сохранить как»");
    case TErrorKind::ReadOnlyDocument:
        return QCoreApplication::translate("ErrorTexts", "документ открыт только для чтения");
    case TErrorKind::NotOpened:
        return QCoreApplication::translate("ErrorTexts", "файл не открылся");
    // For this kind and the next, File is the path of the office's program, not of a document.
    case TErrorKind::OfficeNotInstalled:
        return QCoreApplication::translate("ErrorTexts",
                                           "LibreOffice не установлен: не найдена программа «%1»")
            .arg(file);
    case TErrorKind::OfficeNotExecutable:
        return QCoreApplication::translate("ErrorTexts",
                                           "LibreOffice не удаётся запустить: программа «%1» не исполняемая")
            .arg(file);
    case TErrorKind::OfficeNotStarted:
        return QCoreApplication::translate("ErrorTexts", "LibreOffice не удаётся запустить: %1")
            .arg(error.SystemText);
    // This and the other start-up failures that open with "Не удалось запустить LibreOffice"
    // already say what was being done. With a Call set as well, ErrorText would put a second
    // opening in front of them.
    case TErrorKind::ProfileSettingsNotWritten:
        return QCoreApplication::translate(
                   "ErrorTexts",
                   "Не удалось запустить LibreOffice: не записываются настройки профиля «%1» (%2)")
            .arg(file, error.SystemText);
    case TErrorKind::ProfileFolderNotMade:
        return QCoreApplication::translate(
                   "ErrorTexts", "Не удалось запустить LibreOffice: не создаётся каталог профиля «%1»")
            .arg(file);
    case TErrorKind::ProfileNotMade:
        return QCoreApplication::translate(
                   "ErrorTexts",
                   "Не удалось запустить LibreOffice: нельзя создать профиль в каталоге «%1» (%2)")
            .arg(file, error.SystemText);
    // The marker %2 stands twice, and arg() replaces both, so the folder appears in the
    // explanation and in the command to copy. The quotes around it in the command keep a path with
    // spaces in one piece. The capital X gives the right to enter folders without making ordinary
    // files executable. The exit code is filled in before the path, so nothing in the path is
    // searched for markers afterwards.
    case TErrorKind::SharedExtensionsClosed:
        return QCoreApplication::translate(
                   "ErrorTexts",
                   "Не удалось запустить LibreOffice: программа завершилась с кодом %1, потому "
                   "что общая папка расширений LibreOffice «%2» закрыта для этого пользователя "
                   "(её создал LibreOffice, запущенный от имени другого пользователя с закрытой "
                   "маской прав). Исправление: от имени root выполните chmod -R a+rX \"%2\"")
            .arg(numberOf(error, 0))
            .arg(file);
    case TErrorKind::OfficeExitedAtStart:
        return QCoreApplication::translate(
                   "ErrorTexts", "Не удалось запустить LibreOffice: программа завершилась с кодом %1 "
                                 "(профиль «%2»)")
            .arg(numberOf(error, 0))
            .arg(file);
    case TErrorKind::OfficeStartTimedOut:
        return QCoreApplication::translate("ErrorTexts", "LibreOffice не запустился за %1 с")
            .arg(secondsText(error.Milliseconds));
    // The message is put together from pieces: the refusal, the place in the document, the
    // consequence and, when a table is known, advice on how to simplify it. The spaces and commas
    // at the edges of the pieces join them, so translations must keep them.
    case TErrorKind::PositionsOffTheCursor: {
        const QString refused =
            QCoreApplication::translate(
                "ErrorTexts", "Тест «%1» не может быть открыт: программа не может точно найти слова ")
                .arg(file);
        const QString garbled =
            QCoreApplication::translate("ErrorTexts", ", и страницы вопросов показали бы не те слова.");
        // Emptiness has to be tested before the number is read: numberOf would give 0 for a
        // missing one, and the message would wrongly blame the first table.
        if (error.Numbers.isEmpty())
            return refused + QCoreApplication::translate("ErrorTexts", "в этом документе") + garbled;
        // Tables are counted from 0 in the error and from 1 for the user, so Numbers {0} is shown
        // as "№1". The opening words of the table are added only when Quote has them, to help find
        // it in a document with many tables.
        return refused +
               QCoreApplication::translate("ErrorTexts", "в таблице №%1").arg(numberOf(error, 0) + 1) +
               (error.Quote.isEmpty()
                    ? QString()
                    : QCoreApplication::translate("ErrorTexts", " (начинается словами «%1»)")
                          .arg(error.Quote)) +
               garbled +
               QCoreApplication::translate(
                   "ErrorTexts", " Упростите эту таблицу: разъедините объединённые ячейки или вынесите из "
                                 "них вложенные таблицы.");
    }
    // The cause is given through reasonText and not ErrorText, so any call it carries is left out
    // and does not repeat that something failed. A cause of the kind FolderGone, for example,
    // reads "Не удалось записать файл «…»: папка пропала (сетевая папка отключена?)". Without a
    // cause, the system's words take its place.
    case TErrorKind::FileNotWritten:
        return QCoreApplication::translate("ErrorTexts", "Не удалось записать файл «%1»: %2")
            .arg(nativePath(file), error.Cause ? reasonText(*error.Cause) : error.SystemText);
    case TErrorKind::NotInCp1251:
        return QCoreApplication::translate("ErrorTexts", "знак %1 нельзя записать в кодировке Windows-1251")
            .arg(error.Quote);
    case TErrorKind::LoneSurrogate:
        return QCoreApplication::translate("ErrorTexts",
                                           "одиночная половина суррогатной пары %1 не является знаком")
            .arg(error.Quote);
    // The count in Numbers is of reports already in the folder under this name, not a limit the
    // user can change.
    case TErrorKind::ReportNamesTaken:
        return QCoreApplication::translate(
                   "ErrorTexts", "Не удалось записать файл «%1»: в папке уже %2 отчетов с этим именем")
            .arg(nativePath(file))
            .arg(numberOf(error, 0));
    case TErrorKind::FolderGone:
        return QCoreApplication::translate("ErrorTexts", "папка пропала (сетевая папка отключена?)");
    case TErrorKind::FolderReplaced:
        return QCoreApplication::translate("ErrorTexts",
                                           "на ее месте теперь другая папка (сетевая папка отключена?)");
    case TErrorKind::NotAFolder:
        return QCoreApplication::translate("ErrorTexts", "это не папка");
    case TErrorKind::FolderNotMade:
        return QCoreApplication::translate("ErrorTexts", "не удалось создать папку");
    // File is the program's folder that was wanted, and OtherFile is the one that could not be
    // made on the way to it.
    case TErrorKind::PrivateFolderParentNotMade:
        return QCoreApplication::translate("ErrorTexts",
                                           "Не удалось подготовить папку программы %1: не удалось создать %2")
            .arg(file, error.OtherFile);
    case TErrorKind::PrivateFolderNotAFolder:
        return QCoreApplication::translate("ErrorTexts",
                                           "Не удалось подготовить папку программы %1: это не папка")
            .arg(file);
    case TErrorKind::PrivateFolderOfAnotherUser:
        return QCoreApplication::translate(
                   "ErrorTexts", "Не удалось подготовить папку программы %1: папка принадлежит другому "
                                 "пользователю")
            .arg(file);
    case TErrorKind::NoHomeFolder:
        return QCoreApplication::translate(
                   "ErrorTexts", "Не удалось подготовить папку программы %1: не найдена домашняя папка")
            .arg(file);
    // Here the cause goes through ErrorText, because it has to stand as a complete message with
    // its own call. The promise to write the report later follows on a new line, so this kind
    // belongs only to a report whose results really have been stored.
    case TErrorKind::ReportKept:
        return (error.Cause ? ErrorText(*error.Cause) : QString()) +
               QCoreApplication::translate(
                   "ErrorTexts", "\nРезультаты тестирования сохранены: программа запишет отчет позже, когда "
                                 "папка станет доступна.");
    // File is the folder the report was meant for, and OtherFile is where it now lies. The three
    // values are filled in one pass, which matters here: the cause's text may hold paths with a
    // "%" in them, and they must not be taken for markers.
    case TErrorKind::ReportWentElsewhere:
        return QCoreApplication::translate(
                   "ErrorTexts",
                   "Не удалось записать отчет в папку «%1»: %2\nОтчет сохранен в «%3». Программа "
                   "сама перенесет его в папку позже.")
            .arg(nativePath(file), error.Cause ? ErrorText(*error.Cause) : QString(),
                 nativePath(error.OtherFile));
    // The cause may have a cause of its own, as ErrorText and reasonText call each other for each
    // link. The chain therefore has to end: an error must not be reachable from its own Cause.
    case TErrorKind::ClassTableNotRebuilt:
        return QCoreApplication::translate("ErrorTexts", "Не удалось обновить сводную таблицу: %1")
            .arg(error.Cause ? ErrorText(*error.Cause) : QString());
    }
    // Reached by a kind without a case above; whatever the system said is then all there is to
    // show.
    return error.SystemText;
}

} // namespace

// Joins up to three parts: the call, the step within it and the reason. OpenFile for "a.odt" with
// PasswordNeeded gives "Не удалось открыть файл «a.odt»: документ защищён паролем".
QString ErrorText(const TError& error)
{
    const QString call = callText(error);
    // Without words for the call, the reason must be a sentence by itself, and the step is not
    // mentioned even when it is set.
    if (call.isEmpty())
        return reasonText(error);
    return call + stepText(error.Step) + QStringLiteral(": ") + reasonText(error);
}

// The exception is first turned into a TError, so a caught failure and an error handed over as a
// value are worded by the same code.
QString FailureText(const std::exception& failure)
{
    return ErrorText(ErrorOfException(failure));
}

QString FileSizeText(qint64 bytes)
{
    // The locale is fixed and not taken from the system, so the decimal comma matches the Russian
    // units on any machine.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    constexpr qint64 Megabyte = 1024 * 1024;
    // Whole megabytes are shown without a fraction: 52428800 bytes is "50 МБ", not "50,0 МБ".
    // Limits are usually such round sizes, and this keeps them short in the message about a file
    // that is too large.
    if (bytes >= Megabyte && bytes % Megabyte == 0)
        return QCoreApplication::translate("ErrorTexts", "%1 МБ").arg(bytes / Megabyte);
    // The division is done in floating point to keep the tenths: 54945382 bytes gives "52,4 МБ".
    // This is rounded to the nearest tenth, so a file one byte over a megabyte shows as "1,0 МБ".
    if (bytes >= Megabyte)
        return QCoreApplication::translate("ErrorTexts", "%1 МБ")
            .arg(russian.toString(double(bytes) / Megabyte, 'f', 1));
    // Kilobytes are rounded up, unlike the tenths above: 1025 bytes becomes 2048 / 1024 = 2, and
    // 849000 bytes becomes 830. Just under a megabyte, 1048575 bytes still comes here and is shown
    // as 1024 kilobytes.
    if (bytes >= 1024)
        return QCoreApplication::translate("ErrorTexts", "%1 КБ")
            .arg(russian.toString((bytes + 1023) / 1024));
    // What is left is below 1024 and is given exactly, an empty file as "0 байт".
    return QCoreApplication::translate("ErrorTexts", "%1 байт").arg(bytes);
}
