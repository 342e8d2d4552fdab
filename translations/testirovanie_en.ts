<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>ErrorGuard</name>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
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
and press "Start the test" again.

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
        <source>Вопрос №</source>
        <translation>Question no. </translation>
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
        <translation>The test file's opening password</translation>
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
        <translation>Enter the password or choose "no password"</translation>
    </message>
</context>
<context>
    <name>Program</name>
    <message>
        <source>Путь к папке программы длиннее %1 байт, в нём не поместятся страницы и отчёты: %2</source>
        <translation>The path of the program's folder is longer than %1 bytes, the pages and reports will not fit in it: %2</translation>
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
        <translation>Answer the question again.<byte value="xd"/><byte value="xd"/>A correct answer adds 75% of the question's cost; a wrong one takes away 25% of the question's cost</translation>
    </message>
    <message>
        <source>Будет показан правильный ответ.<byte value="xd"/><byte value="xd"/>Когда данный вопрос повторится снова,<byte value="xd"/>при его правильном ответе прибавится 50% стоимости вопроса,<byte value="xd"/>при неверном - отнимется 50% стоимости вопроса</source>
        <translation>The correct answer will be shown.<byte value="xd"/><byte value="xd"/>When this question comes again,<byte value="xd"/>a correct answer adds 50% of the question's cost,<byte value="xd"/>a wrong one takes away 50% of the question's cost</translation>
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
    <name>ShellOpener</name>
    <message>
        <source>На этом компьютере нет программы, которая открывает «%1». Откройте его сами на компьютере, где она есть.</source>
        <translation>This computer has no program that opens "%1". Open it yourself on a computer that has one.</translation>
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
    <name>TestForm</name>
    <message>
        <source>Авторизация слушателя</source>
        <translation>Learner's sign-in</translation>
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
