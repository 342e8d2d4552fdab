// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include <csignal>

#include <iconv.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "system/Cp1251TextFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Checks the encoding of text into Windows-1251, the splitting of text into lines, and the writers
// that put such text into files with CR LF line ends. The encoder and splitter tests compare
// values in memory. The file tests work in a directory made for each test, then compare the raw
// bytes and the directory's listing, which shows a temporary file left behind. Some of them change
// the directory's mode or the process's file size limit and have to put it back.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(unreadable)";
    return file.readAll();
}

// Hidden entries are listed too, so that a leftover temporary file with a leading dot is seen;
// sorting by name makes the result comparable with a fixed list.
QStringList entries(const QString& directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A fresh directory of its own for each test.
struct Cp1251FileFixture : testing::Test
{
    QString directory;

    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        directory = testsupport::temporaryDirectory() + "/" + info->test_suite_name() + "." + info->name();
        QDir().mkpath(directory);
    }

    void TearDown() override
    {
        // Entries of a directory without write permission cannot be removed, so the mode is
        // restored first, whatever the test left.
        chmod(QFile::encodeName(directory).constData(), 0700);
        QDir(directory).removeRecursively();
    }
};

// Decodes one Windows-1251 byte with glibc's own table, which the writer's table must agree with.
QString decodedByIconv(char byte)
{
    // The byte order is named because plain UTF-16 makes glibc put a byte order mark before the
    // character.
    iconv_t converter = iconv_open("UTF-16LE", "CP1251");
    // The text returned here is not empty, so a missing converter is not mistaken for a byte
    // without a character.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return "(no converter)";
    char input[1] = {byte};
    char output[8] = {};
    char* in = input;
    char* out = output;
    size_t inLeft = 1;
    size_t outLeft = sizeof output;
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1))
        return {};
    // outLeft counts the bytes still free: one Cyrillic letter leaves 6 of 8, and (8 - 6) / 2
    // gives one UTF-16 unit.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(output), (sizeof output - outLeft) / 2);
}

TEST(EncodeCp1251, EveryByteRoundTripsAsGlibcDecodesIt)
{
    // The counter is an int because an unsigned char could never pass 0xFF and the loop would not
    // end. Zero is checked after the loop.
    for (int value = 0x01; value <= 0xFF; ++value) {
        const char byte = static_cast<char>(value);
        SCOPED_TRACE(value);
        const QString character = decodedByIconv(byte);
        if (character.isEmpty()) {
            EXPECT_EQ(value, 0x98) << "the one byte without a character";
            continue;
        }
        EXPECT_EQ(encodeCp1251(character, TUnencodable::Fail), QByteArray(1, byte));
    }
    EXPECT_EQ(encodeCp1251(QString(QChar(0)), TUnencodable::Fail), QByteArray(1, '\0'));
}

TEST(EncodeCp1251, RussianTextAndItsPunctuation)
{
    // Ё and ё (A8 and B8) are worth their own check: they lie outside the run C0 to FF that holds
    // the other Russian letters.
    EXPECT_EQ(encodeCp1251(QString::fromUtf8("Отчет № 5 «Ёж» — ё…"), TUnencodable::Fail),
              QByteArray("\xCE\xF2\xF7\xE5\xF2 \xB9 5 \xAB\xA8\xE6\xBB \x97 \xB8\x85"));
}

TEST(EncodeCp1251, UnencodableCharactersAsCharacterReferences)
{
    struct Case
    {
        QString text;
        QByteArray bytes;
    };
    // A reference holds the code point in decimal: U+2603 gives 9731. The pair D83D DE00 is joined
    // first, 0x10000 + (0x3D << 10) + 0x200 = 128512. Half a pair on its own has no character and
    // is written as U+FFFD, 65533.
    const Case cases[] = {
        {QString::fromUtf8("Ü"), "&#220;"},
        {QString::fromUtf8("a☃b"), "a&#9731;b"},
        {QString::fromUtf8("中文"), "&#20013;&#25991;"},
        // One reference for the whole pair, not one per half.
        {QString::fromUtf8("😀"), "&#128512;"},
        {QString(QChar(0xD83D)) + "x", "&#65533;x"},
        {QString(QChar(0xDE00)), "&#65533;"},
        {QString(QChar(0x2028)), "&#8232;"},
        // Code points beyond the table's range and just inside it.
        {QString(QChar(0x2122)) + QString(QChar(0x2123)), "\x99&#8483;"},
        {QString(QChar(0xFFFF)), "&#65535;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(encodeCp1251(c.text, TUnencodable::HtmlCharacterReference), c.bytes);
    }
}

TEST(EncodeCp1251, FailNamesTheCharacter)
{
    try {
        encodeCp1251(QString::fromUtf8("снег ☃"), TUnencodable::Fail);
        // FAIL() returns from the test instead of throwing, so the handler below cannot swallow
        // it.
        FAIL() << "no error";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("U+2603"), std::string::npos) << failure.what();
    }
}

TEST(SplitCp1251TextLines, EveryKindOfLineBreak)
{
    struct Case
    {
        QString text;
        QStringList lines;
    };
    // A break ends a line rather than separating two: a final break adds no empty line, a break
    // alone gives one empty line, and empty text gives none.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"\r\n", {""}},
        {"a\n\n", {"a", ""}},
        // A CR LF pair is one break, an LF CR pair two.
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb\r", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(splitCp1251TextLines(c.text), c.lines);
    }
}

TEST_F(Cp1251FileFixture, LinesEndWithCrLfTheLastIncluded)
{
    const QString path = directory + "/help.htm";
    writeCp1251Lines(path, {QString::fromUtf8("<p>Справка</p>"), "", "end"}, TUnencodable::Fail);
    EXPECT_EQ(readAll(path), QByteArray("<p>\xD1\xEF\xF0\xE0\xE2\xEA\xE0</p>\r\n\r\nend\r\n"));
}

TEST_F(Cp1251FileFixture, BreaksInsideAStoredLineBecomeCrLf)
{
    const QString path = directory + "/page.htm";
    // A break at the end of a stored line counts in addition to the line's own end, so "c\r" comes
    // out as c and an empty line.
    writeCp1251Lines(path, {"a\nb", "c\r", "d\r\ne"}, TUnencodable::Fail);
    EXPECT_EQ(readAll(path), QByteArray("a\r\nb\r\nc\r\n\r\nd\r\ne\r\n"));
}

TEST_F(Cp1251FileFixture, NoLinesGiveAnEmptyFile)
{
    const QString path = directory + "/empty.txt";
    writeCp1251Lines(path, {}, TUnencodable::Fail);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(readAll(path), QByteArray());
}

TEST_F(Cp1251FileFixture, TextWithMixedBreaksAndCharacterReferences)
{
    const QString path = directory + "/report.htm";
    writeCp1251Text(path, QString::fromUtf8("Ответ:\r\nсн☃г\rb\nc\r\n"),
                    TUnencodable::HtmlCharacterReference);
    // The text already ends with a break and gets no second one.
    EXPECT_EQ(readAll(path), QByteArray("\xCE\xF2\xE2\xE5\xF2:\r\n\xF1\xED&#9731;\xE3\r\nb\r\nc\r\n"));
}

TEST_F(Cp1251FileFixture, ReplacesAnExistingFileAndLeavesNothingBeside)
{
    const QString path = directory + "/help.htm";
    // The first text is the longer one, so that overwriting in place without truncation would
    // leave its tail visible.
    writeCp1251Text(path, "first version, rather longer than the second\n", TUnencodable::Fail);
    writeCp1251Text(path, "second\n", TUnencodable::Fail);
    EXPECT_EQ(readAll(path), QByteArray("second\r\n"));
    EXPECT_EQ(entries(directory), QStringList{"help.htm"});
}

TEST_F(Cp1251FileFixture, FailedEncodingKeepsTheOldFile)
{
    const QString path = directory + "/help.htm";
    writeCp1251Text(path, "old\n", TUnencodable::Fail);
    try {
        // The characters before the snowman can be encoded, so a writer that touched the target
        // before the whole text was converted would lose the old content.
        writeCp1251Text(path, QString::fromUtf8("new ☃\n"), TUnencodable::Fail);
        FAIL() << "no error";
    } catch (const std::runtime_error& failure) {
        const QString message = QString::fromUtf8(failure.what());
        EXPECT_TRUE(message.contains(path)) << failure.what();
        EXPECT_TRUE(message.contains("U+2603")) << failure.what();
    }
    EXPECT_EQ(readAll(path), QByteArray("old\r\n"));
    EXPECT_EQ(entries(directory), QStringList{"help.htm"});
}

TEST_F(Cp1251FileFixture, MissingDirectoryIsAClearError)
{
    // The fixture makes only the outer directory; the writer has to report the missing one, not
    // create it.
    const QString path = directory + "/missing/report.htm";
    try {
        writeCp1251Text(path, "text", TUnencodable::Fail);
        FAIL() << "no error";
    } catch (const std::runtime_error& failure) {
        const QString message = QString::fromUtf8(failure.what());
        EXPECT_TRUE(message.startsWith(QString::fromUtf8("Не удалось записать файл «"))) << failure.what();
        EXPECT_TRUE(message.contains(path)) << failure.what();
    }
}

TEST_F(Cp1251FileFixture, FailedRenameLeavesNoTemporaryFile)
{
    // A directory under the target name cannot be replaced by a file.
    const QString path = directory + "/report.htm";
    QDir().mkpath(path);
    EXPECT_THROW(writeCp1251Text(path, "text", TUnencodable::Fail), std::runtime_error);
    // Only the directory made above may remain.
    EXPECT_EQ(entries(directory), QStringList{"report.htm"});
}

TEST_F(Cp1251FileFixture, ReadOnlyDirectoryIsAClearError)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only directories";
    const QString path = directory + "/report.htm";
    writeCp1251Text(path, "old", TUnencodable::Fail);
    // Mode 0500 forbids new names in the directory, while the old file itself stays writable. The
    // write must therefore fail even though overwriting in place would be possible.
    chmod(QFile::encodeName(directory).constData(), 0500);
    EXPECT_THROW(writeCp1251Text(path, "new", TUnencodable::Fail), std::runtime_error);
    chmod(QFile::encodeName(directory).constData(), 0700);
    EXPECT_EQ(readAll(path), QByteArray("old\r\n"));
}

// A disk that fills up in the middle of the write.
TEST_F(Cp1251FileFixture, WriteBrokenOffKeepsTheOldFileWhole)
{
    const QString path = directory + "/report.htm";
    writeCp1251Text(path, "old", TUnencodable::Fail);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past the limit the kernel sends SIGXFSZ, which by default kills the process. Ignored, it
    // lets the write fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered: without privileges a lowered hard limit could not be raised
    // again.
    rlimit small = saved;
    small.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcomes are kept in flags and judged after the limit is lifted, because until then it
    // applies to whatever file this process writes, such as a redirected test log.
    bool failed = false;
    try {
        writeCp1251Text(path, QString(100, u'x'), TUnencodable::Fail);
    } catch (const std::runtime_error&) {
        failed = true;
    }
    bool newFailed = false;
    try {
        writeNewCp1251Text(directory + "/other.htm", QString(100, u'x'), TUnencodable::Fail);
    } catch (const std::runtime_error&) {
        newFailed = true;
    }
    // The limit goes back before the signal handler, so that no write in between can end the
    // process.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(newFailed);
    EXPECT_EQ(readAll(path), QByteArray("old\r\n"));
    // other.htm must be absent as well: a new file that could not be written whole does not appear
    // under its name.
    EXPECT_EQ(entries(directory), QStringList{"report.htm"});
}

TEST_F(Cp1251FileFixture, NewFileNeverReplacesOne)
{
    const QString path = directory + QString::fromUtf8("/Отчет_Иванов.htm");
    EXPECT_TRUE(writeNewCp1251Text(path, "first", TUnencodable::Fail));
    // A taken name is an ordinary answer, false, and not an exception.
    EXPECT_FALSE(writeNewCp1251Text(path, "second", TUnencodable::Fail));
    EXPECT_EQ(readAll(path), QByteArray("first\r\n"));
    EXPECT_EQ(entries(directory), QStringList{QString::fromUtf8("Отчет_Иванов.htm")});
}

TEST_F(Cp1251FileFixture, NewFileTakesNoNameOfADanglingLink)
{
    const QString path = directory + "/report.htm";
    ASSERT_TRUE(QFile::link(directory + "/nowhere", path));
    // QFile::exists follows links and would call this name free, yet the link occupies it. The
    // check below shows that nothing was written through the link either.
    EXPECT_FALSE(writeNewCp1251Text(path, "text", TUnencodable::Fail));
    EXPECT_FALSE(QFile::exists(directory + "/nowhere"));
}

} // namespace
