// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

namespace {

// LastTestFolder reads this key and RememberTestFolder writes it. Renaming it makes the folder
// already stored in a user's settings unreachable, and the open dialog then starts in the home
// folder until a test is remembered again.
const QString LastTestFolderKey = QStringLiteral("last-test-folder");

// A value of the settings as text: a value with unquoted commas, which the settings read as a list, is
// joined again.
QString settingText(const QSettings& settings, const QString& key)
{
    // A key that is absent gives an invalid variant, which falls through to the last return and
    // comes out as an empty string. ProgramTextsFromSettings therefore needs no separate test for
    // a missing key: missing, empty and blank values look the same to it.
    const QVariant value = settings.value(key);
    // The type has to be checked first, because toString() on a list of several strings gives an
    // empty string and the value would pass for one not given. The separator is put back as a
    // comma and one space, so a list of "Physics" and "Room 5" becomes "Physics, Room 5", whatever
    // spacing the settings file had.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", ")).trimmed();
    // Trimming takes off newlines as well as spaces. Credits that begin with empty lines lose
    // them, so the line positions count from the first line that has text; empty lines between two
    // texts stay.
    return value.toString().trimmed();
}

} // namespace

// The lines are translated at the moment of the call and kept as plain strings, so a translator
// installed later does not change texts already made. TProgram calls this in a member initializer,
// that is, as soon as the structure is built. The three addresses are left empty here.
// TESTIROVANIE_VERSION must be a string literal, since QStringLiteral accepts nothing else.
TProgramTexts DefaultProgramTexts()
{
    TProgramTexts texts;
    // Twelve lines, the text in the first six: the labels with the addresses, when a school gives them,
    // lie over the empty 7th, 8th and 13th.
    texts.CreditsLines = {
        QCoreApplication::translate("ProgramTexts", "ТЕСТИРОВАНИЕ"),
        QCoreApplication::translate("ProgramTexts", "версия %1").arg(QStringLiteral(TESTIROVANIE_VERSION)),
        QString(),
        QCoreApplication::translate("ProgramTexts", "Контрольные и обучающие тесты по любому предмету:"),
        QCoreApplication::translate("ProgramTexts", "преподаватель пишет тест в обычном документе,"),
        QCoreApplication::translate("ProgramTexts",
                                    "слушатель отвечает на вопросы и получает отчет с оценкой."),
        QString(),
        QString(),
        QString(),
        QString(),
        QString(),
        QString(),
    };
    return texts;
}

// Begins with the program's own texts and overwrites only what the settings give, so a setting can
// replace a default but an empty one cannot blank it. The credits are replaced as a whole, not
// line by line: a setting of two lines gives a list of exactly two, with none of the default lines
// after them.
TProgramTexts ProgramTextsFromSettings(const QSettings& settings)
{
    TProgramTexts texts = DefaultProgramTexts();
    // split keeps empty parts, which holds the later lines in their places: "A", an empty line and
    // "B" give three entries, with "B" still the third.
    if (const QString credits = settingText(settings, QStringLiteral("credits")); !credits.isEmpty())
        texts.CreditsLines = credits.split(u'\n');
    // Pairs each settings key with the field it fills, so that a further address takes one more
    // row and no new code. The pointers lead into the local `texts`, so the table is of use only
    // inside this function.
    const struct
    {
        // Read through QLatin1String below, so a key here has to keep to Latin-1 characters.
        const char* key;
        QString* text;
    } addresses[] = {
        {"article", &texts.ArticleAddress},
        {"author-mail", &texts.MethodAuthorMail},
        {"programmer-mail", &texts.ProgrammerMail},
    };
    // A field is written only when its value is not empty; otherwise it keeps the empty default,
    // which is what keeps its label hidden.
    for (const auto& address : addresses)
        if (const QString value = settingText(settings, QLatin1String(address.key)); !value.isEmpty())
            *address.text = value;
    return texts;
}

// Works on the path text alone: a relative `programPath` is taken from the current directory,
// symbolic links are not followed, and nothing checks that the resulting folder exists.
QString SampleTestsFolder(const QString& programPath)
{
    // absolutePath() drops the program's file name, and cleanPath folds the ".." steps. With a
    // relative part such as "../share/x", a program in /usr/bin gives "/usr/bin/../share/x" and
    // then "/usr/share/x".
    return QDir::cleanPath(QFileInfo(programPath).absolutePath() + QStringLiteral("/") +
                           QStringLiteral(TESTIROVANIE_SAMPLES_FROM_PROGRAM));
}

// Fills three place markers in a fixed page and cuts the result at its newlines. %1 is the reports
// folder, %2 the paragraph on the sample test and %3 the one on the log; the last two are built
// first and are empty when their path is. The lines come back as Unicode strings without line
// ends, while the page declares windows-1251, so the bytes of the stored file must be in that
// charset to agree with it.
QStringList HelpPageLines(const QString& reportsFolder, const QString& sampleFolder, const QString& logFile)
{
    // Each line break in this raw literal becomes a break between two returned lines. A percent
    // sign directly followed by a digit is a place marker, so ordinary percentages in the text
    // need the space they have, as in "90 %". A closing parenthesis directly followed by a double
    // quote would end the literal early. The source has to be stored as UTF-8, because fromUtf8
    // decodes it below.
    const char* page = R"(<html xmlns:o="urn:schemas-microsoft-com:office:office"
xmlns:w="urn:schemas-microsoft-com:office:word"
xmlns="http://www.w3.org/TR/REC-html40">

<head>
<meta http-equiv=Content-Type content="text/html; charset=windows-1251">
<meta name=ProgId content=Word.Document>
<title>Справка</title>
<style>
<!--
p.MsoNormal, li.MsoNormal, div.MsoNormal
	{margin:0cm;
	margin-bottom:.0001pt;
	font-size:14.0pt;
	font-family:"Times New Roman", serif;}
p.Example
	{margin:0cm;
	margin-left:35.4pt;
	font-size:12.0pt;
	font-family:"Times New Roman", serif;}
h1
	{font-size:16.0pt;
	font-family:"Times New Roman", serif;
	text-align:center;}
-->
</style>
</head>

<body lang=RU>

<h1>Справка</h1>

<p class=MsoNormal>Программа универсальна: с её помощью можно проверять знания по любому предмету.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal><b>Правило 1.</b> Преподаватель набирает вопросы и ответы в обычном документе текстового
редактора. Правильный вариант ответа всегда пишется первым и больше ничем не выделяется: варианты программа
перемешивает сама.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal><b>Правило 2.</b> Вопрос отмечается знаком &quot;!!&quot;, каждый вариант ответа &ndash;
знаком &quot;**&quot;. Весь текст теста располагается между словами TestBegin и TestEnd. Пример теста из трёх
вопросов (в первых двух знак стоит в отдельной строке, в третьем &ndash; перед текстом в той же строке):</p>

<p class=Example>TestBegin</p>
<p class=Example>!!</p>
<p class=Example>Сколько будет 2х2?</p>
<p class=Example>**</p>
<p class=Example>4</p>
<p class=Example>**</p>
<p class=Example>2</p>
<p class=Example>**</p>
<p class=Example>38,65</p>
<p class=Example>!!</p>
<p class=Example>Какой газ преобладает в атмосфере Земли?</p>
<p class=Example>**</p>
<p class=Example>Азот</p>
<p class=Example>**</p>
<p class=Example>Кислород</p>
<p class=Example>**</p>
<p class=Example>Углекислый газ</p>
<p class=Example>!! Назовите планету, орбита которой находится ближе всего к Солнцу:</p>
<p class=Example>** Меркурий</p>
<p class=Example>** Венера</p>
<p class=Example>** Земля</p>
<p class=Example>TestEnd</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal><b>Правило 3.</b> Оценка ставится по шкале от 2 до 5: во время тестирования 3 балла делятся
на число вопросов, введённых преподавателем, &ndash; так получается стоимость одного вопроса.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal><b>Правило 4.</b> Файл теста можно защитить паролем средствами самого текстового редактора;
этот пароль и будет паролем теста.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal><b>Правило 5.</b> Число вопросов и число вариантов ответа не ограничены.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal><b>Качественные задания.</b> Тест не учит человека излагать свои мысли словами, поэтому
программа дополнена качественными заданиями: под вопросом находится поле, в котором слушатель пишет свой ответ;
после нажатия кнопки &quot;Закончить ответ&quot; показывается правильный ответ, чтобы слушатель мог сравнить с
ним свой.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal>Блок качественных вопросов располагается между словами QuestionsBegin и QuestionsEnd; вопрос
снова отмечается знаком &quot;!!&quot;, а правильный ответ на него &ndash; знаком &quot;**&quot;. Пример с двумя
качественными вопросами:</p>

<p class=Example>QuestionsBegin</p>
<p class=Example>!!</p>
<p class=Example>Почему небо голубое?</p>
<p class=Example>**</p>
<p class=Example>Коротковолновый свет сильнее рассеивается в атмосфере.</p>
<p class=Example>!! Чем отличается масса тела от его веса?</p>
<p class=Example>** Масса &ndash; мера инертности тела, вес &ndash; сила, с которой тело давит на опору.</p>
<p class=Example>QuestionsEnd</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal>По окончании тестирования качественный вопрос и ответ слушателя попадают в его отчёт сразу
после оценки. Преподаватель, проверив ответ, может добавить к оценке 0,1, 0,2, 0,3 или 0,4 балла или ничего не
добавлять, если ответ неудовлетворителен, но никогда не снимает баллы.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal>Преподаватель составляет набор качественных вопросов, и в конце теста задаётся один из них,
выбранный случайно.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal>Что получает слушатель по сравнению с обычным программированным опросом:</p>
<p class=MsoNormal>а) прозрачную оценку, всегда показывающую, из чего она складывается (например,
2,5+0,2=2,7);</p>
<p class=MsoNormal>б) вопросы, на которые он ответил неверно, возвращаются, и часть потерянных баллов можно
вернуть;</p>
<p class=MsoNormal>в) возможность сразу ответить ещё раз, не дожидаясь, пока вопрос вернётся;</p>
<p class=MsoNormal>г) ответы своими словами на качественные вопросы.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal>Отчёт составляется всегда, когда программа закрывается или истекает отведённое время.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal><b>Время на тест.</b> Абзац TimeLimit 20 перед словом TestBegin даёт на тест 20 минут
(число &ndash; целое число минут). Часы тогда показывают, сколько времени осталось; когда оно истекает,
тестирование заканчивается и отчёт записывается сразу. Без такого абзаца время не ограничено.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal><b>Случайные вопросы.</b> Абзац RandomQuestions 5 между TestBegin и TestEnd открывает
раздел: из вопросов от этого абзаца до следующего такого абзаца (или до TestEnd) каждый слушатель получает 5,
выбранных случайно, и у соседей оказываются разные вопросы. Вопросы до первого такого абзаца задаются всем.
Разделов может быть несколько, например 5 лёгких вопросов из одного и 3 трудных из другого. Слово
RandomQuestions пишется латиницей, слитно, с большими R и Q; число &ndash; целое, больше нуля, в том же абзаце.
Сам абзац и текст после него до первого вопроса раздела (например, его заголовок) слушатель не видит. 3 балла
делятся между заданными вопросами. Если в разделе вопросов меньше, чем указано, задаются все; абзац без числа
или с нулём программа пропускает &ndash; testirovanie-check предупредит о том и другом и покажет, сколько
вопросов получит каждый слушатель. Пример: всем задаётся первый вопрос, затем 2 из трёх следующих.</p>

<p class=Example>TestBegin</p>
<p class=Example>!! Сколько будет 2 + 2?</p>
<p class=Example>** 4</p>
<p class=Example>** 5</p>
<p class=Example>RandomQuestions 2</p>
<p class=Example>!! Столица Франции?</p>
<p class=Example>** Париж</p>
<p class=Example>** Лион</p>
<p class=Example>!! Самая длинная река Европы?</p>
<p class=Example>** Волга</p>
<p class=Example>** Дунай</p>
<p class=Example>!! Сколько планет в Солнечной системе?</p>
<p class=Example>** 8</p>
<p class=Example>** 9</p>
<p class=Example>TestEnd</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal>Над вопросом слушатель видит его номер в тесте (например, &laquo;Вопрос №7&raquo;), а под
вариантами &ndash; сколько вопросов из заданных ему пройдено (&laquo;1 из 8&raquo;). В отчёте вопросы, на
которые он ответил не с первого раза, названы теми же номерами в тесте, с пометкой &laquo;номера вопросов в
тесте&raquo;.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal><b>Как сработали вопросы.</b> Под таблицей каждого теста в сводной таблице класса
&laquo;Итоги.htm&raquo; стоит таблица его вопросов (то же &ndash; в файле &laquo;Итоги_вопросы.csv&raquo;):
номер вопроса в тесте, начало вопроса, в скольких прохождениях он задавался, сколько раз на него сразу
ответили верно и их доля (индекс лёгкости), сколько раз верно после повтора или показа ответа, сколько раз
вопрос остался не закончен, и различение сильных и слабых. Различение &ndash; это доля ответивших сразу верно
среди 27 % лучших по оценке завершённых прохождений теста минус такая же доля среди 27 % худших (от &minus;1
до 1); считаются только прохождения, в которых вопрос задавался. В каждой группе 0,27 &times; n мест, где n
&ndash; число завершённых прохождений, округлённое до целого (половина &ndash; вверх, не меньше одного места).
Если на границе группы несколько прохождений с одной оценкой, оставшиеся места делятся между ними поровну:
каждое входит в группу своей долей, и от порядка записей ничего не зависит.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal>Отметки: &laquo;слишком легкий&raquo; &ndash; доля ответивших сразу верно больше 90 %;
&laquo;слишком трудный&raquo; &ndash; меньше 30 %; &laquo;не различает сильных и слабых&raquo; &ndash;
различение меньше 0,2; &laquo;проверьте вопрос&raquo; &ndash; различение отрицательное: слабые отвечают лучше
сильных, часто из-за ошибки в правильном (первом) варианте. Пока завершённых прохождений меньше 20, таблица
предупреждает, что цифры приблизительные, а меньше 10 &ndash; по различению вопросы не отмечаются. Команда
testirovanie-check --results ПАПКА показывает ту же таблицу в терминале.</p>

<p class=MsoNormal>&nbsp;</p>

<p class=MsoNormal><b>Проверка теста.</b> Перед занятием тест можно проверить в окне
&laquo;Преподаватель&raquo; (пункт меню &laquo;Тестирование &ndash; преподаватель&raquo;, страница
&laquo;Проверка теста&raquo;): рядом со списком вопросов оно показывает страницы вопроса и правильного ответа
такими, какими их увидит слушатель, и само перечитывает тест, когда его исправляют в редакторе. То же
делает команда в терминале testirovanie-check ФАЙЛ: она покажет вопросы с вариантами ответа (правильный отмечен) и предупредит о том,
что программа пропустит или поймёт не так, например о пропущенном или неверно написанном слове TestBegin,
о вопросе с одним вариантом, о знаке &quot;*&quot; или &quot;!&quot; вместо &quot;**&quot; или &quot;!!&quot;.
Команда testirovanie-check --pages ПАПКА ФАЙЛ записывает все страницы теста такими, какими их увидит
слушатель, и оглавление ПАПКА/index.htm. Для защищённого теста добавьте --password ПАРОЛЬ. Подробнее:
testirovanie-check --help и man testirovanie-check.</p>

<p class=MsoNormal>&nbsp;</p>

%2<p class=MsoNormal>Отчёты слушателей, записи о каждом прохождении теста и сводная таблица класса
(&laquo;Итоги.htm&raquo; для просмотра, &laquo;Итоги.csv&raquo; и &laquo;Итоги_вопросы.csv&raquo; для
электронных таблиц) записываются в папку
%1. Другую папку, например общую сетевую папку компьютерного класса, можно указать при запуске программы:
testirovanie --reports ПАПКА, или строкой reports=ПАПКА в файле настроек
~/.config/testirovanie/testirovanie.conf (для всех пользователей компьютера &ndash;
/etc/xdg/testirovanie/testirovanie.conf).</p>
%3
</body>

</html>)";
    // The path is escaped before it goes into the markup, so a folder "A&B" is written "A&amp;B"
    // and shows correctly. The text ends with two newlines because %2 stands right before the next
    // paragraph's opening tag; its four newlines add four lines to the page, and an empty sample
    // adds none.
    const QString sample =
        sampleFolder.isEmpty()
            ? QString()
            : QString::fromUtf8("<p class=MsoNormal>Пример теста, «Пример теста.fodt», лежит в папке %1: его "
                                "можно открыть кнопкой &quot;Начать тестирование&quot; или скопировать и "
                                "взять за образец своего теста.</p>\n\n<p class=MsoNormal>&nbsp;</p>\n\n")
                  .arg(sampleFolder.toHtmlEscaped());
    // Here the newline comes first, since %3 has a line of its own after the last paragraph.
    // Without a log file that line stays in the page as an empty one.
    const QString log =
        logFile.isEmpty()
            ? QString()
            : QString::fromUtf8(
                  "\n<p class=MsoNormal>&nbsp;</p>\n\n<p class=MsoNormal>Сообщения программы для "
                  "разработчиков и для того, кто разбирается в сбое, записываются в журнал "
                  "%1.</p>\n")
                  .arg(logFile.toHtmlEscaped());
    // All three values go in with one arg call, which does not search the inserted text for
    // markers. Chained calls would: a reports folder named "50%2" would then have its "%2"
    // replaced by the sample paragraph. Markers are matched by number, not by position, so it does
    // no harm that %2 stands before %1 in the page.
    return QString::fromUtf8(page).arg(reportsFolder.toHtmlEscaped(), sample, log).split('\n');
}

// Opens the settings anew at each call, under the same organization and application names as
// RememberTestFolder; the two must stay alike or the folder written is never found.
QString LastTestFolder()
{
    const QString folder = QSettings(QStringLiteral("testirovanie"), QStringLiteral("testirovanie"))
                               .value(LastTestFolderKey)
                               .toString();
    // isDir() is false both for a folder that is gone and for a path that is now a plain file. The
    // stored value is not cleared, so a folder on a drive that is absent for the moment is offered
    // again once it is back.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

// Keeps the folder only, not the file: "/home/user/tests/optics.odt" is remembered as
// "/home/user/tests". A failure to store it goes to the log and not to the caller, so opening a
// test does not depend on it.
void RememberTestFolder(const QString& fileName)
{
    QSettings settings(QStringLiteral("testirovanie"), QStringLiteral("testirovanie"));
    // The path is made absolute because a relative one would mean another folder when the program
    // is next started from elsewhere.
    settings.setValue(LastTestFolderKey, QFileInfo(fileName).absolutePath());
    // setValue changes only the settings in memory. The write to disk is forced here so that
    // status() on the next line can report its failure; asked before the sync, it would not yet
    // know of it.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("The folder of the last test could not be remembered in %s",
                 qUtf8Printable(settings.fileName()));
}

// The folder part is dropped first, then one of two cuts is made. A listed extension is removed in
// any letter case and only at the end, so "Optics.v2.ODT" gives "Optics.v2". Any other name loses
// its last four characters, whatever they are, which turns "Optics.doc" into "Optics". A new
// format whose extension is not three letters long therefore has to be added to the list; none of
// the listed extensions ends with another, so their order does not matter.
QString TestCaptionFor(const QString& fileName)
{
    const QString base = QFileInfo(fileName).fileName();
    // Formats other than Word's ".doc" lose their whole extension, whatever its length.
    for (const QString& extension :
         {QStringLiteral(".docx"), QStringLiteral(".odt"), QStringLiteral(".fodt"), QStringLiteral(".rtf")})
        if (base.endsWith(extension, Qt::CaseInsensitive) && base.size() > extension.size())
            return base.left(base.size() - extension.size());
    // Counted in characters, not UTF-16 units, so that a name outside the basic plane is cut where it
    // would be cut letter by letter.
    const QList<uint> name = base.toUcs4();
    // Nothing is left of a name of four characters, such as ".doc" alone, and a shorter one would
    // make the length below negative: 3 - 4 is -1, which fromUcs4 takes as a request to read up to
    // a terminating zero that this list does not promise.
    if (name.size() <= 4)
        return {};
    // The cast only changes the element type: toUcs4 gives 32-bit unsigned integers and fromUcs4
    // wants char32_t, which has the same size. For "Optics.doc" the length is 10 - 4 = 6.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(name.constData()), name.size() - 4);
}
