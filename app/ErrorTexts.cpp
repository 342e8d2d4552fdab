// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ErrorTexts.h"

#include <QDir>

namespace {

// One of the settings' times in whole seconds, rounded up.
QString secondsText(qint64 milliseconds)
{
    return QString::number((milliseconds + 999) / 1000);
}

qint64 numberOf(const TError& error, qsizetype index)
{
    return error.Numbers.value(index);
}

// What was being done, as the start of a sentence; empty for a failure of no call.
QString callText(const TError& error)
{
    const QString file = error.File;
    const auto named = [&file](const char* without, const char* with) {
        return file.isEmpty() ? QString::fromUtf8(without) : QString::fromUtf8(with).arg(file);
    };
    switch (error.Call) {
    case TErrorCall::None:
    case TErrorCall::ReplaceLinkedPictures:
    case TErrorCall::AcceptRevisions:
        return {};
    case TErrorCall::Connect:
        return QString::fromUtf8("Не удалось подключиться к LibreOffice");
    case TErrorCall::ShowWindow:
        return QString::fromUtf8("Не удалось показать или скрыть окно LibreOffice");
    case TErrorCall::CloseDocument:
        return named("Не удалось закрыть документ", "Не удалось закрыть документ «%1»");
    case TErrorCall::ReadDocumentText:
        return named("Не удалось прочитать текст документа", "Не удалось прочитать текст документа «%1»");
    case TErrorCall::ReadIndexesAndFormulas:
        return QString::fromUtf8("Не удалось прочитать индексы и формулы документа «%1»").arg(file);
    case TErrorCall::ReplaceCharts:
        return QString::fromUtf8("Не удалось заменить диаграммы рисунками в документе «%1»").arg(file);
    case TErrorCall::OpenFile:
        return QString::fromUtf8("Не удалось открыть файл «%1»").arg(file);
    case TErrorCall::NewDocument:
        return QString::fromUtf8("Не удалось создать новый документ");
    case TErrorCall::CountDocuments:
        return QString::fromUtf8("Не удалось узнать число открытых документов");
    case TErrorCall::ActivateDocument:
        return QString::fromUtf8("Не удалось перейти к документу %1").arg(numberOf(error, 0));
    case TErrorCall::CountRevisions:
        return QString::fromUtf8("Не удалось узнать число исправлений");
    case TErrorCall::CountFormulas:
        return QString::fromUtf8("Не удалось сосчитать формулы");
    case TErrorCall::ListLinkedPictures:
        return QString::fromUtf8("Не удалось узнать связанные рисунки");
    case TErrorCall::CountWords:
        return QString::fromUtf8("Не удалось сосчитать слова");
    case TErrorCall::ReadWord:
        return QString::fromUtf8("Не удалось прочитать слово %1").arg(numberOf(error, 0));
    case TErrorCall::SelectCharacters: {
        const QString select = QString::fromUtf8("Не удалось выделить знаки %1–%2")
                                   .arg(numberOf(error, 0))
                                   .arg(numberOf(error, 1));
        return file.isEmpty() ? select : select + QString::fromUtf8(" в документе «%1»").arg(file);
    }
    case TErrorCall::ReadSelection:
        return QString::fromUtf8("Не удалось прочитать выделенный текст");
    case TErrorCall::ReadSelectedText:
        return QString::fromUtf8("Не удалось прочитать текст, выделенный в документе");
    case TErrorCall::ReadSelectionIndexes:
        return QString::fromUtf8("Не удалось прочитать индексы выделенного текста");
    case TErrorCall::ReadSelectionFormulasAndTables:
        return QString::fromUtf8("Не удалось прочитать формулы и таблицы выделенного текста");
    case TErrorCall::CopySelection:
        return named("Не удалось скопировать выделенный фрагмент",
                     "Не удалось скопировать выделенный фрагмент документа «%1»");
    case TErrorCall::Paste:
        return QString::fromUtf8("Не удалось вставить скопированный фрагмент");
    case TErrorCall::CollapseSelection:
        return QString::fromUtf8("Не удалось свернуть выделение");
    case TErrorCall::TypeText:
        return QString::fromUtf8("Не удалось ввести текст");
    case TErrorCall::InsertAfter:
        return QString::fromUtf8("Не удалось добавить текст после выделения");
    case TErrorCall::SaveAs:
        return QString::fromUtf8("Не удалось сохранить документ в файл «%1»").arg(file);
    case TErrorCall::PrepareForPages:
        return QString::fromUtf8("Не удалось подготовить документ «%1» к страницам").arg(file);
    case TErrorCall::Convert:
        return QString::fromUtf8("Не удалось преобразовать «%1» в «%2»").arg(file, error.OtherFile);
    case TErrorCall::LayOutPages:
        return QString::fromUtf8("Не удалось разметить страницы документа");
    case TErrorCall::InsertBreak:
        return QString::fromUtf8("Не удалось вставить разрыв страницы");
    case TErrorCall::InsertTable:
        return QString::fromUtf8("Не удалось вставить таблицу");
    case TErrorCall::InsertFile:
        return QString::fromUtf8("Не удалось вставить документ «%1»").arg(file);
    case TErrorCall::CountPages:
        return QString::fromUtf8("Не удалось узнать число страниц документа");
    }
    return {};
}

QString stepText(TErrorCall step)
{
    switch (step) {
    case TErrorCall::ReplaceLinkedPictures:
        return QString::fromUtf8(": не удалось заменить связанные рисунки");
    case TErrorCall::AcceptRevisions:
        return QString::fromUtf8(": не удалось принять исправления и убрать примечания");
    default:
        return {};
    }
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What went wrong, as the words after a call's (": …"), or, for a failure of no call, a sentence.
QString reasonText(const TError& error)
{
    const QString& file = error.File;
    switch (error.Kind) {
    case TErrorKind::Unexpected:
        return error.SystemText.isEmpty() ? QString::fromUtf8("Неизвестная ошибка") : error.SystemText;
    case TErrorKind::OfficeFailed:
        return error.SystemText;
    case TErrorKind::NoDocumentServer:
        return QString::fromUtf8("Сервер документов не запущен");
    case TErrorKind::OfficeNotConnected:
        return QString::fromUtf8("сервер документов (LibreOffice) не запущен");
    case TErrorKind::OfficeTimedOut:
        return QString::fromUtf8("LibreOffice не ответил за %1 с и был остановлен")
            .arg(secondsText(error.Milliseconds));
    case TErrorKind::OfficeExited:
        return QString::fromUtf8("LibreOffice неожиданно завершился");
    case TErrorKind::NoOpenDocument:
        return QString::fromUtf8("нет открытого документа");
    case TErrorKind::DocumentFileRefused:
        return error.SystemText;
    case TErrorKind::FileNotReadable:
        return QString::fromUtf8("нет доступа к файлу (%1)").arg(error.SystemText);
    case TErrorKind::CopyNotWritten:
        return QString::fromUtf8("не удалось записать копию документа (%1)").arg(error.SystemText);
    case TErrorKind::NotADocument:
        return QString::fromUtf8("файл повреждён или не является документом");
    case TErrorKind::PasswordNeeded:
        return QString::fromUtf8("документ защищён паролем");
    case TErrorKind::WrongPassword:
        return QString::fromUtf8("неверный пароль");
    case TErrorKind::NotATextDocument:
        return QString::fromUtf8("файл не является текстовым документом");
    case TErrorKind::NoSuchDocument:
        return QString::fromUtf8("открыто документов: %1").arg(numberOf(error, 1));
    case TErrorKind::NoSuchWord:
        return QString::fromUtf8("В документе «%1» нет слова с номером %2 (всего слов: %3)")
            .arg(file)
            .arg(numberOf(error, 0))
            .arg(numberOf(error, 1));
    case TErrorKind::NothingCopied:
        return QString::fromUtf8("ничего не скопировано");
    case TErrorKind::UnknownDirection:
        return QString::fromUtf8("неизвестное направление %1").arg(numberOf(error, 0));
    case TErrorKind::UnknownBreak:
        return QString::fromUtf8("неизвестный вид разрыва %1").arg(numberOf(error, 0));
    case TErrorKind::NoSuchFile:
        return QString::fromUtf8("нет файла");
    case TErrorKind::UnsupportedFormat:
        return QString::fromUtf8("формат %1 не поддерживается").arg(numberOf(error, 0));
    case TErrorKind::NoFolder:
        return QString::fromUtf8("нет каталога «%1»").arg(error.OtherFile);
    case TErrorKind::NewDocumentWithoutFile:
        return QString::fromUtf8("у нового документа нет файла, сохраните его через «Сохранить как»");
    case TErrorKind::ReadOnlyDocument:
        return QString::fromUtf8("документ открыт только для чтения");
    case TErrorKind::NotOpened:
        return QString::fromUtf8("файл не открылся");
    case TErrorKind::OfficeNotInstalled:
        return QString::fromUtf8("LibreOffice не установлен: не найдена программа «%1»").arg(file);
    case TErrorKind::OfficeNotExecutable:
        return QString::fromUtf8("LibreOffice не удаётся запустить: программа «%1» не исполняемая").arg(file);
    case TErrorKind::OfficeNotStarted:
        return QString::fromUtf8("LibreOffice не удаётся запустить: %1").arg(error.SystemText);
    case TErrorKind::ProfileSettingsNotWritten:
        return QString::fromUtf8(
                   "Не удалось запустить LibreOffice: не записываются настройки профиля «%1» (%2)")
            .arg(file, error.SystemText);
    case TErrorKind::ProfileFolderNotMade:
        return QString::fromUtf8("Не удалось запустить LibreOffice: не создаётся каталог профиля «%1»")
            .arg(file);
    case TErrorKind::ProfileNotMade:
        return QString::fromUtf8(
                   "Не удалось запустить LibreOffice: нельзя создать профиль в каталоге «%1» (%2)")
            .arg(file, error.SystemText);
    case TErrorKind::SharedExtensionsClosed:
        return QString::fromUtf8(
                   "Не удалось запустить LibreOffice: программа завершилась с кодом %1, потому "
                   "что общая папка расширений LibreOffice «%2» закрыта для этого пользователя "
                   "(её создал LibreOffice, запущенный от имени другого пользователя с закрытой "
                   "маской прав). Исправление: от имени root выполните chmod -R a+rX \"%2\"")
            .arg(numberOf(error, 0))
            .arg(file);
    case TErrorKind::OfficeExitedAtStart:
        return QString::fromUtf8("Не удалось запустить LibreOffice: программа завершилась с кодом %1 "
                                 "(профиль «%2»)")
            .arg(numberOf(error, 0))
            .arg(file);
    case TErrorKind::OfficeStartTimedOut:
        return QString::fromUtf8("LibreOffice не запустился за %1 с").arg(secondsText(error.Milliseconds));
    case TErrorKind::PositionsOffTheCursor: {
        const QString refused =
            QString::fromUtf8("Тест «%1» не может быть открыт: программа не может точно найти слова ")
                .arg(file);
        const QString garbled = QString::fromUtf8(", и страницы вопросов показали бы не те слова.");
        if (error.Numbers.isEmpty())
            return refused + QString::fromUtf8("в этом документе") + garbled;
        return refused + QString::fromUtf8("в таблице №%1").arg(numberOf(error, 0) + 1) +
               (error.Quote.isEmpty() ? QString()
                                      : QString::fromUtf8(" (начинается словами «%1»)").arg(error.Quote)) +
               garbled +
               QString::fromUtf8(" Упростите эту таблицу: разъедините объединённые ячейки или вынесите из "
                                 "них вложенные таблицы.");
    }
    case TErrorKind::FileNotWritten:
        return QString::fromUtf8("Не удалось записать файл «%1»: %2")
            .arg(nativePath(file), error.Cause ? reasonText(*error.Cause) : error.SystemText);
    case TErrorKind::NotInCp1251:
        return QString::fromUtf8("знак %1 нельзя записать в кодировке Windows-1251").arg(error.Quote);
    case TErrorKind::LoneSurrogate:
        return QString::fromUtf8("одиночная половина суррогатной пары %1 не является знаком")
            .arg(error.Quote);
    case TErrorKind::ReportNamesTaken:
        return QString::fromUtf8("Не удалось записать файл «%1»: в папке уже %2 отчетов с этим именем")
            .arg(nativePath(file))
            .arg(numberOf(error, 0));
    case TErrorKind::FolderGone:
        return QString::fromUtf8("папка пропала (сетевая папка отключена?)");
    case TErrorKind::FolderReplaced:
        return QString::fromUtf8("на ее месте теперь другая папка (сетевая папка отключена?)");
    case TErrorKind::NotAFolder:
        return QString::fromUtf8("это не папка");
    case TErrorKind::FolderNotMade:
        return QString::fromUtf8("не удалось создать папку");
    case TErrorKind::PrivateFolderParentNotMade:
        return QString::fromUtf8("Не удалось подготовить папку программы %1: не удалось создать %2")
            .arg(file, error.OtherFile);
    case TErrorKind::PrivateFolderNotAFolder:
        return QString::fromUtf8("Не удалось подготовить папку программы %1: это не папка").arg(file);
    case TErrorKind::PrivateFolderOfAnotherUser:
        return QString::fromUtf8("Не удалось подготовить папку программы %1: папка принадлежит другому "
                                 "пользователю")
            .arg(file);
    case TErrorKind::NoHomeFolder:
        return QString::fromUtf8("Не удалось подготовить папку программы %1: не найдена домашняя папка")
            .arg(file);
    case TErrorKind::ReportKept:
        return (error.Cause ? ErrorText(*error.Cause) : QString()) +
               QString::fromUtf8("\nРезультаты тестирования сохранены: программа запишет отчет позже, когда "
                                 "папка станет доступна.");
    case TErrorKind::ReportWentElsewhere:
        return QString::fromUtf8(
                   "Не удалось записать отчет в папку «%1»: %2\nОтчет сохранен в «%3». Программа "
                   "сама перенесет его в папку позже.")
            .arg(nativePath(file), error.Cause ? ErrorText(*error.Cause) : QString(),
                 nativePath(error.OtherFile));
    case TErrorKind::ClassTableNotRebuilt:
        return QString::fromUtf8("Не удалось обновить сводную таблицу: %1")
            .arg(error.Cause ? ErrorText(*error.Cause) : QString());
    }
    return error.SystemText;
}

} // namespace

QString ErrorText(const TError& error)
{
    const QString call = callText(error);
    if (call.isEmpty())
        return reasonText(error);
    return call + stepText(error.Step) + QStringLiteral(": ") + reasonText(error);
}

QString FailureText(const std::exception& failure)
{
    return ErrorText(ErrorOfException(failure));
}
