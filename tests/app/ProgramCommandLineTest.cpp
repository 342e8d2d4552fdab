// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QProcess>

namespace {

// The program's command line is read before the window system is reached: these need no display.
TEST(ProgramCommandLine, VersionAndTheParsersRefusalsInRussian)
{
    // Each case gives the arguments, the exit code and the first line expected on either stream;
    // "--bogus", for one, must end with 2, print nothing first on standard output and name the
    // parameter on standard error.
    const struct
    {
        QStringList arguments;
        int exitCode;
        const char* firstOut;
        const char* firstErr;
    } cases[] = {
        {{"--version"}, 0, "testirovanie " TESTIROVANIE_VERSION, ""},
        {{"--bogus"}, 2, "", "Неизвестный параметр --bogus."},
        {{"--reports"}, 2, "", "После параметра --reports нужно его значение."},
        {{"--room=yes"}, 2, "", "Параметр --room не принимает значения."},
        {{"a.doc", "b.doc"}, 2, "", "Можно открыть только один тест"},
        {{"--teacher=yes"}, 2, "", "Параметр --teacher не принимает значения."},
        {{"--room", "--teacher"},
         2,
         "",
         "Окна «Класс» (--room) и «Преподаватель» (--teacher) открываются по отдельности: «Класс» есть в "
         "окне "
         "«Преподаватель»."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        process.start(PROGRAM, c.arguments);
        // False also when the program could not be started; the test then stops here, as an exit
        // code read afterwards would mean nothing.
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        // Section 0 is the text before the first line break, so further lines are not compared,
        // and an empty expectation asks for an empty first line.
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).section('\n', 0, 0),
                  QString::fromUtf8(c.firstOut));
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()).section('\n', 0, 0),
                  QString::fromUtf8(c.firstErr));
    }
}

} // namespace
