<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>CheckTestPage</name>
    <message>
        <source>(без текста)</source>
        <translation>(no text)</translation>
    </message>
    <message>
        <source>Время на тест: %1 мин.</source>
        <translation>Time for the test: %1 min.</translation>
    </message>
    <message>
        <source>Время на тест не ограничено.</source>
        <translation>The time for the test is not limited.</translation>
    </message>
    <message>
        <source>&amp;Открыть тест…</source>
        <translation>&amp;Open a test…</translation>
    </message>
    <message>
        <source>Открыть в ре&amp;дакторе</source>
        <translation>Open in the e&amp;ditor</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Открыть тест</source>
        <translation>Open a test</translation>
    </message>
    <message>
        <source>Откройте тест, чтобы увидеть, что программа из него сделает.</source>
        <translation>Open a test to see what the program makes of it.</translation>
    </message>
    <message>
        <source>Пр&amp;едупреждения:</source>
        <translation>W&amp;arnings:</translation>
    </message>
    <message>
        <source>Предупреждения</source>
        <translation>Warnings</translation>
    </message>
    <message>
        <source>&amp;Вопросы:</source>
        <translation>&amp;Questions:</translation>
    </message>
    <message>
        <source>Вопросы</source>
        <translation>Questions</translation>
    </message>
    <message>
        <source>Страница вопроса</source>
        <translation>The question&apos;s page</translation>
    </message>
    <message>
        <source>Страница правильного ответа</source>
        <translation>The correct answer&apos;s page</translation>
    </message>
    <message>
        <source>Не удалось прочитать тест: </source>
        <translation>Could not read the test: </translation>
    </message>
    <message>
        <source>Тест защищён паролем. Введите пароль.</source>
        <translation>The test is protected by a password. Enter the password.</translation>
    </message>
    <message>
        <source>Неверный пароль. Попробуйте ещё раз.</source>
        <translation>Wrong password. Try again.</translation>
    </message>
    <message>
        <source>Читается тест «%1»…</source>
        <translation>Reading the test &quot;%1&quot;…</translation>
    </message>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Предупреждений нет.</source>
        <translation>No warnings.</translation>
    </message>
    <message>
        <source>Вопросов: %1; каждый слушатель получит все.</source>
        <translation>Questions: %1; every learner gets them all.</translation>
    </message>
    <message>
        <source>Качественных вопросов нет.</source>
        <translation>No qualitative questions.</translation>
    </message>
    <message>
        <source>Качественных вопросов: %1; один из них, выбранный случайно, завершает прохождение.</source>
        <translation>Qualitative questions: %1; one of them, drawn at random, ends the run.</translation>
    </message>
    <message>
        <source>Вопрос №%1. %2</source>
        <translation>Question no. %1. %2</translation>
    </message>
    <message>
        <source>   ✔ правильный</source>
        <translation>   ✔ correct</translation>
    </message>
    <message>
        <source>Качественные вопросы</source>
        <translation>Qualitative questions</translation>
    </message>
    <message>
        <source>Правильный ответ: %1</source>
        <translation>Correct answer: %1</translation>
    </message>
    <message>
        <source>качественного вопроса %1</source>
        <translation>of qualitative question %1</translation>
    </message>
    <message>
        <source>вопроса №%1</source>
        <translation>of question no. %1</translation>
    </message>
    <message>
        <source>Страница %1</source>
        <translation>The page %1</translation>
    </message>
    <message>
        <source>Страница после неверного ответа: правильный вариант</source>
        <translation>The page after a wrong answer: the correct variant</translation>
    </message>
    <message>
        <source>Страницу построить не удалось: %1</source>
        <translation>The page could not be built: %1</translation>
    </message>
    <message>
        <source>Строятся страницы вопроса…</source>
        <translation>Building the question&apos;s pages…</translation>
    </message>
    <message>
        <source>%1 — файла больше нет; показан тест, каким он был.</source>
        <translation>%1 — the file is gone; the test is shown as it was.</translation>
    </message>
</context>
<context>
    <name>DeskSettings</name>
    <message>
        <source>нет права записи в файл «%1»</source>
        <translation>no right to write the file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>файл «%1» испорчен</source>
        <translation>the file &quot;%1&quot; is damaged</translation>
    </message>
    <message>
        <source>его меняет техник в файле %1, для этого нужны права администратора (root)</source>
        <translation>a technician changes it in the file %1, which needs the administrator&apos;s (root) rights</translation>
    </message>
    <message>
        <source>Из ваших настроек (%1); оно заменяет значение из общих настроек компьютера.</source>
        <translation>From your settings (%1); it replaces the value of the computer&apos;s shared settings.</translation>
    </message>
    <message>
        <source>Из ваших настроек (%1).</source>
        <translation>From your settings (%1).</translation>
    </message>
    <message>
        <source>Из общих настроек компьютера; только оттуда: %1.</source>
        <translation>From the computer&apos;s shared settings; only from there: %1.</translation>
    </message>
    <message>
        <source>Из общих настроек компьютера: %1. Значение, записанное здесь, заменит его в ваших настройках.</source>
        <translation>From the computer&apos;s shared settings: %1. A value written here replaces it in your settings.</translation>
    </message>
    <message>
        <source>Не задано, действует значение программы. Задаётся только в общих настройках компьютера: %1.</source>
        <translation>Not set, the program&apos;s value holds. It is set only in the computer&apos;s shared settings: %1.</translation>
    </message>
    <message>
        <source>Не задано, действует значение программы; записанное здесь попадёт в ваши настройки (%1).</source>
        <translation>Not set, the program&apos;s value holds; a value written here goes into your settings (%1).</translation>
    </message>
</context>
<context>
    <name>ErrorGuard</name>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>ErrorTexts</name>
    <message>
        <source>Не удалось подключиться к LibreOffice</source>
        <translation>Could not connect to LibreOffice</translation>
    </message>
    <message>
        <source>Не удалось показать или скрыть окно LibreOffice</source>
        <translation>Could not show or hide LibreOffice&apos;s window</translation>
    </message>
    <message>
        <source>Не удалось закрыть документ</source>
        <translation>Could not close the document</translation>
    </message>
    <message>
        <source>Не удалось закрыть документ «%1»</source>
        <translation>Could not close the document &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не удалось прочитать текст документа</source>
        <translation>Could not read the document&apos;s text</translation>
    </message>
    <message>
        <source>Не удалось прочитать текст документа «%1»</source>
        <translation>Could not read the text of the document &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не удалось прочитать индексы и формулы документа «%1»</source>
        <translation>Could not read the indices and formulas of the document &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не удалось заменить диаграммы рисунками в документе «%1»</source>
        <translation>Could not replace the charts with pictures in the document &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не удалось открыть файл «%1»</source>
        <translation>Could not open the file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не удалось создать новый документ</source>
        <translation>Could not create a new document</translation>
    </message>
    <message>
        <source>Не удалось узнать число открытых документов</source>
        <translation>Could not learn the number of open documents</translation>
    </message>
    <message>
        <source>Не удалось перейти к документу %1</source>
        <translation>Could not go to document %1</translation>
    </message>
    <message>
        <source>Не удалось узнать число исправлений</source>
        <translation>Could not learn the number of tracked changes</translation>
    </message>
    <message>
        <source>Не удалось сосчитать формулы</source>
        <translation>Could not count the formulas</translation>
    </message>
    <message>
        <source>Не удалось узнать связанные рисунки</source>
        <translation>Could not learn the linked pictures</translation>
    </message>
    <message>
        <source>Не удалось сосчитать слова</source>
        <translation>Could not count the words</translation>
    </message>
    <message>
        <source>Не удалось прочитать слово %1</source>
        <translation>Could not read word %1</translation>
    </message>
    <message>
        <source>Не удалось выделить знаки %1–%2</source>
        <translation>Could not select the characters %1–%2</translation>
    </message>
    <message>
        <source> в документе «%1»</source>
        <translation> in the document &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не удалось прочитать выделенный текст</source>
        <translation>Could not read the selected text</translation>
    </message>
    <message>
        <source>Не удалось прочитать текст, выделенный в документе</source>
        <translation>Could not read the text selected in the document</translation>
    </message>
    <message>
        <source>Не удалось прочитать индексы выделенного текста</source>
        <translation>Could not read the indices of the selected text</translation>
    </message>
    <message>
        <source>Не удалось прочитать формулы и таблицы выделенного текста</source>
        <translation>Could not read the formulas and tables of the selected text</translation>
    </message>
    <message>
        <source>Не удалось скопировать выделенный фрагмент</source>
        <translation>Could not copy the selected fragment</translation>
    </message>
    <message>
        <source>Не удалось скопировать выделенный фрагмент документа «%1»</source>
        <translation>Could not copy the selected fragment of the document &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не удалось вставить скопированный фрагмент</source>
        <translation>Could not paste the copied fragment</translation>
    </message>
    <message>
        <source>Не удалось свернуть выделение</source>
        <translation>Could not collapse the selection</translation>
    </message>
    <message>
        <source>Не удалось ввести текст</source>
        <translation>Could not type the text</translation>
    </message>
    <message>
        <source>Не удалось добавить текст после выделения</source>
        <translation>Could not add text after the selection</translation>
    </message>
    <message>
        <source>Не удалось сохранить документ в файл «%1»</source>
        <translation>Could not save the document to the file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не удалось подготовить документ «%1» к страницам</source>
        <translation>Could not prepare the document &quot;%1&quot; for the pages</translation>
    </message>
    <message>
        <source>Не удалось преобразовать «%1» в «%2»</source>
        <translation>Could not convert &quot;%1&quot; to &quot;%2&quot;</translation>
    </message>
    <message>
        <source>: не удалось заменить связанные рисунки</source>
        <translation>: could not replace the linked pictures</translation>
    </message>
    <message>
        <source>: не удалось принять исправления и убрать примечания</source>
        <translation>: could not accept the tracked changes and remove the comments</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Сервер документов не запущен</source>
        <translation>The document server is not running</translation>
    </message>
    <message>
        <source>сервер документов (LibreOffice) не запущен</source>
        <translation>the document server (LibreOffice) is not running</translation>
    </message>
    <message>
        <source>LibreOffice не ответил за %1 с и был остановлен</source>
        <translation>LibreOffice did not answer within %1 s and was stopped</translation>
    </message>
    <message>
        <source>LibreOffice неожиданно завершился</source>
        <translation>LibreOffice ended unexpectedly</translation>
    </message>
    <message>
        <source>нет открытого документа</source>
        <translation>no document is open</translation>
    </message>
    <message>
        <source>нет доступа к файлу (%1)</source>
        <translation>no access to the file (%1)</translation>
    </message>
    <message>
        <source>не удалось записать копию документа (%1)</source>
        <translation>could not write a copy of the document (%1)</translation>
    </message>
    <message>
        <source>файл повреждён или не является документом</source>
        <translation>the file is damaged or is not a document</translation>
    </message>
    <message>
        <source>документ защищён паролем</source>
        <translation>the document is protected by a password</translation>
    </message>
    <message>
        <source>неверный пароль</source>
        <translation>wrong password</translation>
    </message>
    <message>
        <source>файл не является текстовым документом</source>
        <translation>the file is not a text document</translation>
    </message>
    <message>
        <source>открыто документов: %1</source>
        <translation>documents open: %1</translation>
    </message>
    <message>
        <source>В документе «%1» нет слова с номером %2 (всего слов: %3)</source>
        <translation>The document &quot;%1&quot; has no word number %2 (words in all: %3)</translation>
    </message>
    <message>
        <source>ничего не скопировано</source>
        <translation>nothing was copied</translation>
    </message>
    <message>
        <source>неизвестное направление %1</source>
        <translation>unknown direction %1</translation>
    </message>
    <message>
        <source>формат %1 не поддерживается</source>
        <translation>format %1 is not supported</translation>
    </message>
    <message>
        <source>нет каталога «%1»</source>
        <translation>there is no folder &quot;%1&quot;</translation>
    </message>
    <message>
        <source>у нового документа нет файла, сохраните его через «Сохранить как»</source>
        <translation>a new document has no file, save it with &quot;Save As&quot;</translation>
    </message>
    <message>
        <source>документ открыт только для чтения</source>
        <translation>the document is open read-only</translation>
    </message>
    <message>
        <source>файл не открылся</source>
        <translation>the file did not open</translation>
    </message>
    <message>
        <source>LibreOffice не установлен: не найдена программа «%1»</source>
        <translation>LibreOffice is not installed: the program &quot;%1&quot; was not found</translation>
    </message>
    <message>
        <source>LibreOffice не удаётся запустить: программа «%1» не исполняемая</source>
        <translation>LibreOffice cannot be started: the program &quot;%1&quot; is not executable</translation>
    </message>
    <message>
        <source>LibreOffice не удаётся запустить: %1</source>
        <translation>LibreOffice cannot be started: %1</translation>
    </message>
    <message>
        <source>Не удалось запустить LibreOffice: не записываются настройки профиля «%1» (%2)</source>
        <translation>Could not start LibreOffice: the settings of the profile &quot;%1&quot; cannot be written (%2)</translation>
    </message>
    <message>
        <source>Не удалось запустить LibreOffice: не создаётся каталог профиля «%1»</source>
        <translation>Could not start LibreOffice: the profile folder &quot;%1&quot; cannot be created</translation>
    </message>
    <message>
        <source>Не удалось запустить LibreOffice: нельзя создать профиль в каталоге «%1» (%2)</source>
        <translation>Could not start LibreOffice: a profile cannot be created in the folder &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>Не удалось запустить LibreOffice: программа завершилась с кодом %1, потому что общая папка расширений LibreOffice «%2» закрыта для этого пользователя (её создал LibreOffice, запущенный от имени другого пользователя с закрытой маской прав). Исправление: от имени root выполните chmod -R a+rX &quot;%2&quot;</source>
        <translation>Could not start LibreOffice: the program ended with code %1, because the shared extensions folder of LibreOffice &quot;%2&quot; is closed to this user (LibreOffice created it when started as another user with a closed permission mask). The fix: as root run chmod -R a+rX &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Не удалось запустить LibreOffice: программа завершилась с кодом %1 (профиль «%2»)</source>
        <translation>Could not start LibreOffice: the program ended with code %1 (profile &quot;%2&quot;)</translation>
    </message>
    <message>
        <source>LibreOffice не запустился за %1 с</source>
        <translation>LibreOffice did not start within %1 s</translation>
    </message>
    <message>
        <source>Тест «%1» не может быть открыт: программа не может точно найти слова </source>
        <translation>The test &quot;%1&quot; cannot be opened: the program cannot find the words exactly </translation>
    </message>
    <message>
        <source>, и страницы вопросов показали бы не те слова.</source>
        <translation>, and the question pages would show the wrong words.</translation>
    </message>
    <message>
        <source>в этом документе</source>
        <translation>in this document</translation>
    </message>
    <message>
        <source>в таблице №%1</source>
        <translation>in table no. %1</translation>
    </message>
    <message>
        <source> (начинается словами «%1»)</source>
        <translation> (it begins with the words &quot;%1&quot;)</translation>
    </message>
    <message>
        <source> Упростите эту таблицу: разъедините объединённые ячейки или вынесите из них вложенные таблицы.</source>
        <translation> Simplify this table: split the merged cells or move the nested tables out of them.</translation>
    </message>
    <message>
        <source>Не удалось записать файл «%1»: %2</source>
        <translation>Could not write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>знак %1 нельзя записать в кодировке Windows-1251</source>
        <translation>the character %1 cannot be written in the Windows-1251 encoding</translation>
    </message>
    <message>
        <source>одиночная половина суррогатной пары %1 не является знаком</source>
        <translation>a lone half of a surrogate pair %1 is not a character</translation>
    </message>
    <message>
        <source>Не удалось записать файл «%1»: в папке уже %2 отчетов с этим именем</source>
        <translation>Could not write the file &quot;%1&quot;: the folder already holds %2 reports of this name</translation>
    </message>
    <message>
        <source>папка пропала (сетевая папка отключена?)</source>
        <translation>the folder is gone (is the network folder disconnected?)</translation>
    </message>
    <message>
        <source>на ее месте теперь другая папка (сетевая папка отключена?)</source>
        <translation>another folder now stands in its place (is the network folder disconnected?)</translation>
    </message>
    <message>
        <source>это не папка</source>
        <translation>it is not a folder</translation>
    </message>
    <message>
        <source>не удалось создать папку</source>
        <translation>could not create the folder</translation>
    </message>
    <message>
        <source>Не удалось подготовить папку программы %1: не удалось создать %2</source>
        <translation>Could not prepare the program&apos;s folder %1: could not create %2</translation>
    </message>
    <message>
        <source>Не удалось подготовить папку программы %1: это не папка</source>
        <translation>Could not prepare the program&apos;s folder %1: it is not a folder</translation>
    </message>
    <message>
        <source>Не удалось подготовить папку программы %1: папка принадлежит другому пользователю</source>
        <translation>Could not prepare the program&apos;s folder %1: the folder belongs to another user</translation>
    </message>
    <message>
        <source>Не удалось подготовить папку программы %1: не найдена домашняя папка</source>
        <translation>Could not prepare the program&apos;s folder %1: the home folder was not found</translation>
    </message>
    <message>
        <source>
Результаты тестирования сохранены: программа запишет отчет позже, когда папка станет доступна.</source>
        <translation>
The test&apos;s results are saved: the program will write the report later, when the folder is available.</translation>
    </message>
    <message>
        <source>Не удалось записать отчет в папку «%1»: %2
Отчет сохранен в «%3». Программа сама перенесет его в папку позже.</source>
        <translation>Could not write the report to the folder &quot;%1&quot;: %2
The report is saved in &quot;%3&quot;. The program will move it to the folder by itself later.</translation>
    </message>
    <message>
        <source>Не удалось обновить сводную таблицу: %1</source>
        <translation>Could not update the class table: %1</translation>
    </message>
    <message>
        <source>путь к файлу длиннее %1 байт (%2 байт), такой путь система не открывает; перенесите файл в папку поближе к началу диска</source>
        <translation>the path to the file is longer than %1 bytes (%2 bytes), the system does not open such a path; move the file to a folder nearer the start of the disk</translation>
    </message>
    <message>
        <source>файл не найден</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>нет права входить в папку «%1» (у неё нет разрешения «выполнение» для этого пользователя)</source>
        <translation>no right to enter the folder “%1” (it lacks the “execute” permission for this user)</translation>
    </message>
    <message>
        <source>нет доступа к файлу</source>
        <translation>no access to the file</translation>
    </message>
    <message>
        <source>имя файла или одной из его папок длиннее %1 байт, такое имя система не открывает</source>
        <translation>the name of the file or of one of its folders is longer than %1 bytes, the system does not open such a name</translation>
    </message>
    <message>
        <source>одна из частей пути — файл, а не папка</source>
        <translation>one of the parts of the path is a file, not a folder</translation>
    </message>
    <message>
        <source>путь ведёт по кругу символических ссылок</source>
        <translation>the path runs in a circle of symbolic links</translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation>this is a folder, not a file</translation>
    </message>
    <message>
        <source>это не файл</source>
        <translation>this is not a file</translation>
    </message>
    <message>
        <source>файл пуст и не является документом</source>
        <translation>the file is empty and is not a document</translation>
    </message>
    <message>
        <source>файл слишком велик: %1, а тест может занимать не больше %2</source>
        <translation>the file is too large: %1, and a test may take no more than %2</translation>
    </message>
    <message>
        <source>нет права читать файл</source>
        <translation>no right to read the file</translation>
    </message>
    <message>
        <source>файл не является документом текстового редактора (похоже на %1)</source>
        <translation>the file is not a word processor&apos;s document (it looks like %1)</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>a PDF</translation>
    </message>
    <message>
        <source>рисунок PNG</source>
        <translation>a PNG picture</translation>
    </message>
    <message>
        <source>рисунок JPEG</source>
        <translation>a JPEG picture</translation>
    </message>
    <message>
        <source>рисунок GIF</source>
        <translation>a GIF picture</translation>
    </message>
    <message>
        <source>рисунок TIFF</source>
        <translation>a TIFF picture</translation>
    </message>
    <message>
        <source>рисунок WebP</source>
        <translation>a WebP picture</translation>
    </message>
    <message>
        <source>рисунок BMP</source>
        <translation>a BMP picture</translation>
    </message>
    <message>
        <source>архив RAR</source>
        <translation>a RAR archive</translation>
    </message>
    <message>
        <source>архив 7z</source>
        <translation>a 7z archive</translation>
    </message>
    <message>
        <source>архив gzip</source>
        <translation>a gzip archive</translation>
    </message>
    <message>
        <source>архив bzip2</source>
        <translation>a bzip2 archive</translation>
    </message>
    <message>
        <source>архив xz</source>
        <translation>an xz archive</translation>
    </message>
    <message>
        <source>архив tar</source>
        <translation>a tar archive</translation>
    </message>
    <message>
        <source>архив ZIP</source>
        <translation>a ZIP archive</translation>
    </message>
    <message>
        <source>программу</source>
        <translation>a program</translation>
    </message>
    <message>
        <source>программу Windows</source>
        <translation>a Windows program</translation>
    </message>
    <message>
        <source>сценарий для командной оболочки</source>
        <translation>a shell script</translation>
    </message>
    <message>
        <source>%1 МБ</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 КБ</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 байт</source>
        <translation>%1 bytes</translation>
    </message>
</context>
<context>
    <name>InputQuery</name>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>IntroForm</name>
    <message>
        <source>Не удалось запустить LibreOffice Writer: без него программа не может открывать тесты.
Установите его командой
    sudo apt install libreoffice-writer
и нажмите «Начать тестирование» ещё раз.

</source>
        <translation>LibreOffice Writer could not be started: without it the program cannot open tests.
Install it with the command
    sudo apt install libreoffice-writer
and press &quot;Start the test&quot; again.

</translation>
    </message>
    <message>
        <source>Тестирование</source>
        <translation>Testing</translation>
    </message>
    <message>
        <source>Начать тестирование</source>
        <translation>Start the test</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Открыть тест</source>
        <translation>Open a test</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Восстановлен отчет прерванного тестирования: </source>
        <translation>Recovered the report of an interrupted test: </translation>
    </message>
    <message>
        <source>Тест защищён паролем. Введите пароль.</source>
        <translation>The test is protected by a password. Enter the password.</translation>
    </message>
    <message>
        <source>Неверный пароль. Попробуйте ещё раз.</source>
        <translation>Wrong password. Try again.</translation>
    </message>
</context>
<context>
    <name>KindAnswerBox</name>
    <message>
        <source>Впишите ответ:</source>
        <translation>Type the answer:</translation>
    </message>
    <message>
        <source>Ответ</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>Ответить</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>Отметьте все верные:</source>
        <translation>Tick every right one:</translation>
    </message>
    <message>
        <source>Порядок; Ctrl+стрелки переставляют</source>
        <translation>Order; Ctrl+arrows move an item</translation>
    </message>
    <message>
        <source>Расставьте по порядку:</source>
        <translation>Put them in order:</translation>
    </message>
    <message>
        <source>Сопоставьте:</source>
        <translation>Match them:</translation>
    </message>
</context>
<context>
    <name>KindPages</name>
    <message>
        <source>Правильные ответы:</source>
        <translation>Right answers:</translation>
    </message>
    <message>
        <source>Правильные пары:</source>
        <translation>Right pairs:</translation>
    </message>
    <message>
        <source>Правильный порядок:</source>
        <translation>Right order:</translation>
    </message>
    <message>
        <source>Принимаются ответы:</source>
        <translation>Accepted answers:</translation>
    </message>
</context>
<context>
    <name>LinkedPictures</name>
    <message>
        <source>[рисунок: %1]</source>
        <translation>[picture: %1]</translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Подтверждение</source>
        <translation>Confirmation</translation>
    </message>
</context>
<context>
    <name>PageBuilder</name>
    <message>
        <source><byte value="xd"/> Правильный ответ:<byte value="xd"/> </source>
        <translation><byte value="xd"/> Correct answer:<byte value="xd"/> </translation>
    </message>
    <message>
        <source><byte value="xd"/>Правильный ответ:<byte value="xd"/></source>
        <translation><byte value="xd"/>Correct answer:<byte value="xd"/></translation>
    </message>
    <message>
        <source> вариант</source>
        <translation> variant</translation>
    </message>
    <message>
        <source>Вопрос №%1</source>
        <translation>Question no. %1</translation>
    </message>
</context>
<context>
    <name>PageWindow</name>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>PassForm</name>
    <message>
        <source>Контроль доступа</source>
        <translation>Access control</translation>
    </message>
    <message>
        <source>Пароль открытия файла теста</source>
        <translation>The test file&apos;s opening password</translation>
    </message>
    <message>
        <source>ввести пароль:</source>
        <translation>enter the password:</translation>
    </message>
    <message>
        <source>нет пароля</source>
        <translation>no password</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Введите пароль или выберите «нет пароля»</source>
        <translation>Enter the password or choose &quot;no password&quot;</translation>
    </message>
</context>
<context>
    <name>Program</name>
    <message>
        <source>Путь к папке программы длиннее %1 байт, в нём не поместятся страницы и отчёты: %2</source>
        <translation>The path of the program&apos;s folder is longer than %1 bytes, the pages and reports will not fit in it: %2</translation>
    </message>
    <message>
        <source>Тестирование</source>
        <translation>Testing</translation>
    </message>
    <message>
        <source>Тестирование — класс</source>
        <translation>Testing — the room</translation>
    </message>
</context>
<context>
    <name>ProgramTexts</name>
    <message>
        <source>ТЕСТИРОВАНИЕ</source>
        <translation>TESTING</translation>
    </message>
    <message>
        <source>версия %1</source>
        <translation>version %1</translation>
    </message>
    <message>
        <source>Контрольные и обучающие тесты по любому предмету:</source>
        <translation>Control and training tests in any subject:</translation>
    </message>
    <message>
        <source>преподаватель пишет тест в обычном документе,</source>
        <translation>the teacher writes a test in an ordinary document,</translation>
    </message>
    <message>
        <source>слушатель отвечает на вопросы и получает отчет с оценкой.</source>
        <translation>the learner answers the questions and gets a report with a mark.</translation>
    </message>
</context>
<context>
    <name>QualitativeForm</name>
    <message>
        <source>Теоретический вопрос</source>
        <translation>Theoretical question</translation>
    </message>
    <message>
        <source>Дайте ответ на теоретический вопрос:</source>
        <translation>Answer the theoretical question:</translation>
    </message>
    <message>
        <source>Ответ:</source>
        <translation>Answer:</translation>
    </message>
    <message>
        <source>Вопрос:</source>
        <translation>Question:</translation>
    </message>
    <message>
        <source>Закончить ответ</source>
        <translation>Finish the answer</translation>
    </message>
    <message>
        <source>Далее  </source>
        <translation>Next  </translation>
    </message>
    <message>
        <source>Принять ответ?</source>
        <translation>Accept the answer?</translation>
    </message>
    <message>
        <source>Прекратить тестирование?</source>
        <translation>Stop the test?</translation>
    </message>
</context>
<context>
    <name>ReportTemplate</name>
    <message>
        <source>Отчет</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>о тестировании слушателя</source>
        <translation>on the learner&apos;s test</translation>
    </message>
    <message>
        <source>Тест «»</source>
        <translation>Test «»</translation>
    </message>
    <message>
        <source>Фамилия и инициалы:</source>
        <translation>Surname and initials:</translation>
    </message>
    <message>
        <source>№ группы:</source>
        <translation>Group number:</translation>
    </message>
    <message>
        <source>Количество баллов:</source>
        <translation>Points:</translation>
    </message>
    <message>
        <source>Затраченное время:</source>
        <translation>Time spent:</translation>
    </message>
    <message>
        <source>Номера вопросов, </source>
        <translation>Numbers of the questions </translation>
    </message>
    <message>
        <source>на которые слушатель не ответил с
первого раза: </source>
        <translation>that the learner did not answer at the
first attempt: </translation>
    </message>
    <message>
        <source>Качественный вопрос:</source>
        <translation>Qualitative question:</translation>
    </message>
    <message>
        <source>Ответ:</source>
        <translation>Answer:</translation>
    </message>
    <message>
        <source>Тестирование</source>
        <translation>Testing</translation>
    </message>
</context>
<context>
    <name>ReportText</name>
    <message>
        <source> раза</source>
        <translation> times</translation>
    </message>
    <message>
        <source> раз</source>
        <translation> time(s)</translation>
    </message>
    <message>
        <source>, всего </source>
        <translation>, in all </translation>
    </message>
    <message>
        <source> (номера вопросов в тесте)</source>
        <translation> (the questions&apos; numbers in the test)</translation>
    </message>
    <message>
        <source>на все - с первого раза</source>
        <translation>all at the first attempt</translation>
    </message>
    <message>
        <source>ни один вопрос не был показан</source>
        <translation>no question was shown</translation>
    </message>
    <message>
        <source>на все показанные - с первого раза</source>
        <translation>all those shown at the first attempt</translation>
    </message>
    <message>
        <source>Тест «</source>
        <translation>Test «</translation>
    </message>
    <message>
        <source>инициалы:</source>
        <translation>initials:</translation>
    </message>
    <message>
        <source>группы:</source>
        <translation>number:</translation>
    </message>
    <message>
        <source>баллов:</source>
        <translation>Points:</translation>
    </message>
    <message>
        <source>Время тестирования истекло</source>
        <translation>The time for the test ran out</translation>
    </message>
    <message>
        <source>Тестирование прервано</source>
        <translation>The test was broken off</translation>
    </message>
    <message>
        <source>время:</source>
        <translation>spent:</translation>
    </message>
    <message>
        <source>Переключался на другие окна: </source>
        <translation>Switched to other windows: </translation>
    </message>
    <message>
        <source>раза:</source>
        <translation>attempt:</translation>
    </message>
    <message>
        <source>Вопросы, не показанные слушателю: </source>
        <translation>Questions not shown to the learner: </translation>
    </message>
    <message>
        <source>вопрос:</source>
        <translation>question:</translation>
    </message>
    <message>
        <source>Ответ:</source>
        <translation>Answer:</translation>
    </message>
    <message>
        <source>Качественный вопрос:</source>
        <translation>Qualitative question:</translation>
    </message>
</context>
<context>
    <name>RetryForm</name>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Вы ответили неверно. Повторить попытку сейчас?</source>
        <translation>Your answer is wrong. Try again now?</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Повторно ответить на вопрос.<byte value="xd"/><byte value="xd"/>При верном ответе прибавится 75% стоимости вопроса; при неверном - отнимется 25% стоимости вопроса</source>
        <translation>Answer the question again.<byte value="xd"/><byte value="xd"/>A correct answer adds 75% of the question&apos;s cost; a wrong one takes away 25% of the question&apos;s cost</translation>
    </message>
    <message>
        <source>Будет показан правильный ответ.<byte value="xd"/><byte value="xd"/>Когда данный вопрос повторится снова,<byte value="xd"/>при его правильном ответе прибавится 50% стоимости вопроса,<byte value="xd"/>при неверном - отнимется 50% стоимости вопроса</source>
        <translation>The correct answer will be shown.<byte value="xd"/><byte value="xd"/>When this question comes again,<byte value="xd"/>a correct answer adds 50% of the question&apos;s cost,<byte value="xd"/>a wrong one takes away 50% of the question&apos;s cost</translation>
    </message>
</context>
<context>
    <name>RoomForm</name>
    <message>
        <source>Все тесты</source>
        <translation>All tests</translation>
    </message>
    <message>
        <source>Класс</source>
        <translation>Room</translation>
    </message>
    <message>
        <source>Итоги</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Убрать «нет связи»…</source>
        <translation>Remove &quot;no connection&quot;…</translation>
    </message>
    <message>
        <source>Тест:</source>
        <translation>Test:</translation>
    </message>
    <message>
        <source>Сводной таблицы в папке «%1» пока нет. Ее строит программа слушателя после каждого отчета или команда testirovanie-check --results «%1».</source>
        <translation>The folder &quot;%1&quot; has no class table yet. The learner&apos;s program builds it after each report, or the command testirovanie-check --results &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Убрать из таблицы строки «нет связи» (%1)? Программы этих компьютеров не отвечают больше двух минут; если тест там еще идет, строка вернется, как только связь восстановится.</source>
        <translation>Remove the &quot;no connection&quot; rows (%1) from the table? The programs of these computers have not answered for more than two minutes; if the test still runs there, the row comes back as soon as the connection is restored.</translation>
    </message>
    <message>
        <source>Убрать из таблицы строки «устарел» (%1)? Программы этих компьютеров не отвечают с прошлых дней.</source>
        <translation>Remove the &quot;outdated&quot; rows (%1) from the table? The programs of these computers have not answered since earlier days.</translation>
    </message>
    <message>
        <source>Убрать из таблицы строки «время в будущем» (%1)? Они записаны позже, чем показывают часы этого компьютера, больше чем на 5 минут: проверьте часы тех компьютеров. Если тест там еще идет, строка вернется.</source>
        <translation>Remove the &quot;time in the future&quot; rows (%1) from the table? They were written later than the clock of this computer shows, by more than 5 minutes: check the clocks of those computers. If the test still runs there, the row comes back.</translation>
    </message>
    <message>
        <source>Убрать оставшиеся файлы «нет связи» прерванных тестов, чьи отчеты уже записаны (%1)?</source>
        <translation>Remove the remaining &quot;no connection&quot; files of interrupted tests whose reports are already written (%1)?</translation>
    </message>
    <message>
        <source>Не удалось убрать:
</source>
        <translation>Could not remove:
</translation>
    </message>
</context>
<context>
    <name>RoomModel</name>
    <message>
        <source>идут %1, закончили %2, нет связи %3</source>
        <translation>running %1, finished %2, no connection %3</translation>
    </message>
    <message>
        <source>, нет данных %1</source>
        <translation>, no data %1</translation>
    </message>
    <message>
        <source>, устаревших %1</source>
        <translation>, outdated %1</translation>
    </message>
    <message>
        <source>, время в будущем %1</source>
        <translation>, time in the future %1</translation>
    </message>
    <message>
        <source>, пропущено файлов: %1</source>
        <translation>, files skipped: %1</translation>
    </message>
</context>
<context>
    <name>RoomTable</name>
    <message>
        <source>прервано</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>время истекло</source>
        <translation>time is up</translation>
    </message>
    <message>
        <source>теоретический вопрос</source>
        <translation>theoretical question</translation>
    </message>
    <message>
        <source>отвечено %1</source>
        <translation>answered %1</translation>
    </message>
    <message>
        <source>нет данных %1</source>
        <translation>no data %1</translation>
    </message>
    <message>
        <source>нет связи</source>
        <translation>no connection</translation>
    </message>
    <message>
        <source>устарел</source>
        <translation>outdated</translation>
    </message>
    <message>
        <source>время в будущем</source>
        <translation>time in the future</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 ч %2 мин</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source> назад</source>
        <translation> ago</translation>
    </message>
    <message>
        <source>Фамилия и инициалы</source>
        <translation>Surname and initials</translation>
    </message>
    <message>
        <source>Учетная запись</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Группа</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Компьютер</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>Тест</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Вопрос</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Верно сразу</source>
        <translation>Right at once</translation>
    </message>
    <message>
        <source>Осталось</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Последнее действие</source>
        <translation>Last action</translation>
    </message>
    <message>
        <source>Уходил из окна</source>
        <translation>Left the window</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Отметки</source>
        <translation>Marks</translation>
    </message>
</context>
<context>
    <name>RunClock</name>
    <message>
        <source>Время: </source>
        <translation>Time: </translation>
    </message>
    <message>
        <source>осталось </source>
        <translation>left </translation>
    </message>
    <message>
        <source>Осталось: </source>
        <translation>Left: </translation>
    </message>
</context>
<context>
    <name>Scoring</name>
    <message>
        <source> из </source>
        <translation> of </translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Вы&amp;брать…</source>
        <translation>Ch&amp;oose…</translation>
    </message>
    <message>
        <source>Окна теста во весь экран, поверх остальных окон</source>
        <translation>The test&apos;s windows on the whole screen, above the other windows</translation>
    </message>
    <message>
        <source>&amp;Сохранить</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>В&amp;ернуть как было</source>
        <translation>Re&amp;vert</translation>
    </message>
    <message>
        <source>Папка &amp;отчетов:</source>
        <translation>Re&amp;ports folder:</translation>
    </message>
    <message>
        <source>&amp;Весь экран:</source>
        <translation>&amp;Full screen:</translation>
    </message>
    <message>
        <source>&amp;Титры окна «Тестирование»:</source>
        <translation>Cre&amp;dits of the window &quot;Testing&quot;:</translation>
    </message>
    <message>
        <source>&amp;Адрес статьи о методике:</source>
        <translation>Address of the method&apos;s articl&amp;e:</translation>
    </message>
    <message>
        <source>Почта автора &amp;методики:</source>
        <translation>Ma&amp;il of the method&apos;s author:</translation>
    </message>
    <message>
        <source>По&amp;чта программиста:</source>
        <translation>Programmer&apos;s mai&amp;l:</translation>
    </message>
    <message>
        <source>Титры — строки окна «Тестирование»; адрес статьи стоит на 7-й строке, почта автора методики на 8-й, почта программиста на 13-й, эти строки оставьте пустыми. Изменения действуют со следующего запуска программы.</source>
        <translation>The credits are the lines of the window &quot;Testing&quot;; the article&apos;s address stands on the 7th line, the method author&apos;s mail on the 8th, the programmer&apos;s mail on the 13th: leave these lines empty. Changes take effect from the program&apos;s next start.</translation>
    </message>
    <message>
        <source>Папка отчетов</source>
        <translation>Reports folder</translation>
    </message>
    <message>
        <source>Не сохранено: %1</source>
        <translation>Not saved: %1</translation>
    </message>
    <message>
        <source>Изменений нет.</source>
        <translation>No changes.</translation>
    </message>
    <message>
        <source>Сохранено в ваших настройках: %1</source>
        <translation>Saved in your settings: %1</translation>
    </message>
</context>
<context>
    <name>ShellOpener</name>
    <message>
        <source>На этом компьютере нет программы, которая открывает «%1». Откройте его сами на компьютере, где она есть.</source>
        <translation>This computer has no program that opens &quot;%1&quot;. Open it yourself on a computer that has one.</translation>
    </message>
</context>
<context>
    <name>SignIn</name>
    <message>
        <source>Фамилия и инициалы не введены.</source>
        <translation>The surname and initials are not entered.</translation>
    </message>
    <message>
        <source>Номер группы не введен.</source>
        <translation>The group number is not entered.</translation>
    </message>
    <message>
        <source>В фамилии и инициалах нет ни одной буквы или цифры.</source>
        <translation>The surname and initials have no letter or digit.</translation>
    </message>
    <message>
        <source>В номере группы нет ни одной буквы или цифры.</source>
        <translation>The group number has no letter or digit.</translation>
    </message>
    <message>
        <source>Фамилия и инициалы длиннее %1 знаков.</source>
        <translation>The surname and initials are longer than %1 characters.</translation>
    </message>
    <message>
        <source>Номер группы длиннее %1 знаков.</source>
        <translation>The group number is longer than %1 characters.</translation>
    </message>
</context>
<context>
    <name>TeacherDesk</name>
    <message>
        <source>Тестирование — преподаватель</source>
        <translation>Testing — the teacher</translation>
    </message>
</context>
<context>
    <name>TeacherForm</name>
    <message>
        <source>Сводная таблица прохождений: %1</source>
        <translation>The class table of the runs: %1</translation>
    </message>
    <message>
        <source>Открыть сводную таблицу</source>
        <translation>Open the class table</translation>
    </message>
    <message>
        <source>Сводной таблицы %1 пока нет: ее строит программа слушателя после каждого отчета.</source>
        <translation>There is no class table %1 yet: the learner&apos;s program builds it after each report.</translation>
    </message>
    <message>
        <source>Оценка</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>Правило, по которому баллы становятся оценкой от 2 до 5.</source>
        <translation>The rule by which the points become a mark from 2 to 5.</translation>
    </message>
    <message>
        <source>Преподаватель</source>
        <translation>Teacher</translation>
    </message>
    <message>
        <source>&amp;Проверка теста</source>
        <translation>&amp;Check a test</translation>
    </message>
    <message>
        <source>&amp;Результаты</source>
        <translation>&amp;Results</translation>
    </message>
    <message>
        <source>&amp;Класс</source>
        <translation>Roo&amp;m</translation>
    </message>
    <message>
        <source>&amp;Настройки</source>
        <translation>Se&amp;ttings</translation>
    </message>
</context>
<context>
    <name>TestForm</name>
    <message>
        <source>Авторизация слушателя</source>
        <translation>Learner&apos;s sign-in</translation>
    </message>
    <message>
        <source>вычеркнут</source>
        <translation>crossed out</translation>
    </message>
    <message>
        <source>Вопрос №1</source>
        <translation>Question no. 1</translation>
    </message>
    <message>
        <source>Количество баллов:</source>
        <translation>Points:</translation>
    </message>
    <message>
        <source>0 из 0</source>
        <translation>0 of 0</translation>
    </message>
    <message>
        <source>Пройдено</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Далее  </source>
        <translation>Next  </translation>
    </message>
    <message>
        <source>Правильный ответ:</source>
        <translation>Correct answer:</translation>
    </message>
    <message>
        <source>Введите свою фамилию и инициалы</source>
        <translation>Enter your surname and initials</translation>
    </message>
    <message>
        <source>Введите номер группы</source>
        <translation>Enter the group number</translation>
    </message>
    <message>
        <source>Расчёт: </source>
        <translation>Calculation: </translation>
    </message>
    <message>
        <source>Пройдено: </source>
        <translation>Done: </translation>
    </message>
    <message>
        <source>Прекратить тестирование?</source>
        <translation>Stop the test?</translation>
    </message>
</context>
<context>
    <name>WebBrowser</name>
    <message>
        <source>рисунок</source>
        <translation>picture</translation>
    </message>
</context>
</TS>
