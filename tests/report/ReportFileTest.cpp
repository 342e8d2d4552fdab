// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include "report/ReportFile.h"
#include "report/ReportTemplate.h"
#include "report/ReportText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "system/Cp1251TextFile.h"
#include "system/OwnerMark.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(unreadable)";
    return file.readAll();
}

QByteArray cp1251(const QString& text)
{
    return encodeCp1251(text, TUnencodable::Fail);
}

// The private directory of one test, ending with "/" as the program's own does.
struct ReportFileFixture : testing::Test
{
    QString directory;
    TReportValues values;

    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        directory = testsupport::temporaryDirectory() + "/" + info->name() + "/";
        QDir().mkpath(directory);
        values.TestName = u("Физика");
        values.LearnerName = u("Иванов И.И.");
        values.GroupNumber = "101";
        values.Points = "3,75";
        values.TimeText = "0:12:41";
        // Questions 2 and 5 are the ones not marked 1, and the report's line about the first
        // attempt names exactly these.
        values.AttemptStates = {1, 3, 1, 1, 2};
        values.DateText = "21.12.2024";
    }

    void TearDown() override { QDir(directory).removeRecursively(); }

    QString write()
    {
        // Each call claims a name anew from the current values, so a second call for the same
        // learner writes a second file.
        return WriteReportFile(directory, values.LearnerName, FillReport(reportTemplateLines(), values));
    }

    QStringList files() const { return QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // A run's record as a run's end gives it, under a run id of its own.
    TRunRecord runRecord() const
    {
        TRunRecord record;
        record.TestName = values.TestName;
        record.LearnerName = values.LearnerName;
        record.GroupNumber = values.GroupNumber;
        record.ScoreText = values.Points;
        record.Started = QDateTime(QDate(2024, 12, 21), QTime(9, 0));
        record.Ended = record.Started.addSecs(761);
        record.RunId = NewRunId();
        return record;
    }
};

TEST(ReportFileName, CharactersThatCannotStandInAFileName)
{
    struct Case
    {
        QString name;
        QString fileName;
    };
    const Case cases[] = {
        {u("Иванов И.И."), u("Отчет_Иванов И.И.htm")},
        {u("Иванова М. П. "), u("Отчет_Иванова М. П.htm")},
        {u("Сидоров . . \t"), u("Отчет_Сидоров.htm")},
        {u("..."), u("Отчет_.htm")},
        {u("Петров/Сидоров: 2"), u("Отчет_Петров_Сидоров_ 2.htm")},
        {"\\/:*?\"<>|", u("Отчет_") + QString(9, u'_') + ".htm"},
        {QString("a\tb\nc") + QChar(0x01) + QChar(0x7F) + QChar(0x85) + "d", u("Отчет_a_b_c___d.htm")},
        {QString(u("Ёлкин")) + QChar(0xD800), u("Отчет_Ёлкин_.htm")},
        // Else it reads "Отчет_Ivanov mth.exe.png".
        {u("Ivanov ") + QChar(0x202E) + "gnp.exe", u("Отчет_Ivanov gnp.exe.htm")},
        {QString(QChar(0x2066)) + u("Ли") + QChar(0x2069) + QChar(0x202A) + QChar(0x202D), u("Отчет_Ли.htm")},
        {u("Müller ☃ 😀 'x' #1 . .. x"), u("Отчет_Müller ☃ 😀 'x' #1 . .. x.htm")},
        {"", u("Отчет_.htm")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ReportFileName(c.name), c.fileName);
    }
}

TEST(ReportFileName, LaterCopiesNumbered)
{
    EXPECT_EQ(ReportFileName(u("Иванов И.И."), 1), u("Отчет_Иванов И.И.htm"));
    EXPECT_EQ(ReportFileName(u("Иванов И.И."), 2), u("Отчет_Иванов И.И (2).htm"));
    EXPECT_EQ(ReportFileName(u("Иванов И.И."), 13), u("Отчет_Иванов И.И (13).htm"));
}

TEST(ReportFileName, LongNameShortenedToTheLimitOfAFileName)
{
    const QString prefix = u("Отчет_");
    struct Case
    {
        QString name;
        int copy;
        // Counted in characters, while the limit is in bytes. A Cyrillic letter takes two: 239
        // bytes hold 119 of them, 235 hold 117. One Latin letter uses up the odd byte, 1 + 119 × 2
        // = 239, so 120 characters fit. Beside (10000), 100 + 65 × 2 = 230 of the 231 bytes are
        // used.
        qsizetype keptCharacters;
    };
    // "Отчет_" takes 11 bytes, and room is kept for the record's ".json", 5: 239 bytes are left for the
    // name, 235 beside " (2)", 231 beside " (10000)".
    const Case cases[] = {
        {QString(240, u'x'), 1, 239},          {QString(241, u'x'), 1, 239},
        {QString(300, u'я'), 1, 119},          {QString(300, u'я'), 2, 117},
        {u("a") + QString(300, u'я'), 1, 120}, {QString(100, u'x') + QString(100, u'я'), 10000, 100 + 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        const QString fileName = ReportFileName(c.name, c.copy);
        EXPECT_LE(fileName.toUtf8().size(), 255);
        const QString ending = c.copy > 1 ? QString(" (%1).htm").arg(c.copy) : QString(".htm");
        EXPECT_EQ(fileName, prefix + c.name.first(c.keptCharacters) + ending);
    }
}

TEST(ReportFileName, ShorteningNeverCutsACharacterInHalf)
{
    // Four-byte characters in surrogate pairs, and letters with a combining accent.
    const QString smiles = QString(u("😀")).repeated(100);
    // 59 × 4 = 236 bytes; the 3 left over cannot hold a sixtieth character, and half of its pair
    // would not be valid text.
    const QString smilesName = ReportFileName(smiles);
    EXPECT_EQ(smilesName, u("Отчет_") + QString(u("😀")).repeated(59) + ".htm");

    const QString accented = QString(u("е\u0301")).repeated(100); // 4 bytes for each letter
    EXPECT_EQ(ReportFileName(accented), u("Отчет_") + QString(u("е\u0301")).repeated(59) + ".htm");
    // 1 + 59 × 4 = 237 bytes leave room for the two-byte letter without its accent. It is left out
    // all the same, because a letter and its accent are cut as one.
    EXPECT_EQ(ReportFileName("x" + accented), u("Отчет_x") + QString(u("е\u0301")).repeated(59) + ".htm");
}

TEST_F(ReportFileFixture, WrittenInWindows1251WithCrLfAfterEveryLine)
{
    const QString path = write();
    EXPECT_EQ(path, directory + u("Отчет_Иванов И.И.htm"));
    const QByteArray bytes = readAll(path);
    // Equal counts of the pair and of each half show that no carriage return or line feed stands
    // alone.
    EXPECT_EQ(bytes.count("\r\n"), 148);
    EXPECT_EQ(bytes.count('\r'), 148);
    EXPECT_EQ(bytes.count('\n'), 148);
    EXPECT_TRUE(bytes.endsWith("</body>\r\n\r\n</html>\r\n"));
    EXPECT_TRUE(bytes.startsWith("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"));
    EXPECT_TRUE(bytes.contains(cp1251(u("'>Тест «Физика»</p>\r\n"))));
    EXPECT_TRUE(bytes.contains(cp1251(u("'>Количество баллов: 3,75</p>\r\n"))));
    EXPECT_TRUE(bytes.contains(cp1251(u("первого раза: 2, 5 </p>\r\n"))));
    EXPECT_EQ(bytes, cp1251(FillReport(reportTemplateLines(), values)));
}

TEST_F(ReportFileFixture, QuestionOfTwoParagraphsBecomesTwoLinesOfTheFile)
{
    values.QualitativeShown = true;
    values.QualitativeQuestion = u("Что такое ток?\rОпишите.\r");
    values.Answer = u("Первая строка\r\nвторая");
    const QByteArray bytes = readAll(write());
    // Two paragraph ends in the question and one line end in the answer add three lines. A bare
    // carriage return must become a full line end, or the counts would differ.
    EXPECT_EQ(bytes.count("\r\n"), 148 + 3);
    EXPECT_EQ(bytes.count('\r'), 148 + 3);
    EXPECT_TRUE(bytes.contains(cp1251(u("'>Качественный вопрос: Что такое ток?\r\nОпишите.\r\n</p>\r\n"))));
    EXPECT_TRUE(bytes.contains(cp1251(u("'>Ответ: Первая строка\r\nвторая</p>\r\n"))));
}

TEST_F(ReportFileFixture, CharactersBeyondTheCodePageShownAsReferences)
{
    values.LearnerName = u("Müller ☃");
    values.QualitativeShown = true;
    values.QualitativeQuestion = u("Формула E=mc² и 😀");
    values.Answer = "a < b & c";
    const QString path = write();
    // The file name keeps these characters as they are, since the code page limits only the text
    // inside the file.
    EXPECT_EQ(path, directory + u("Отчет_Müller ☃.htm"));
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.contains(cp1251(u("инициалы: M")) + "&#252;ller &#9731;</p>\r\n"));
    EXPECT_TRUE(
        bytes.contains(cp1251(u("вопрос: Формула E=mc")) + "&#178;" + cp1251(u(" и ")) + "&#128512;</p>"));
    EXPECT_TRUE(bytes.contains(cp1251(u("Ответ: a &lt; b &amp; c</p>"))));
    EXPECT_TRUE(bytes.contains("charset=windows-1251"));
}

TEST_F(ReportFileFixture, SameNameTwiceKeepsBothReports)
{
    const QString first = write();
    values.Points = "5,00";
    const QString second = write();
    values.Points = "4,00";
    const QString third = write();
    EXPECT_EQ(first, directory + u("Отчет_Иванов И.И.htm"));
    EXPECT_EQ(second, directory + u("Отчет_Иванов И.И (2).htm"));
    EXPECT_EQ(third, directory + u("Отчет_Иванов И.И (3).htm"));
    EXPECT_TRUE(readAll(first).contains(cp1251(u("баллов: 3,75"))));
    EXPECT_TRUE(readAll(second).contains(cp1251(u("баллов: 5,00"))));
    EXPECT_TRUE(readAll(third).contains(cp1251(u("баллов: 4,00"))));
    EXPECT_EQ(files().size(), 3);
}

TEST_F(ReportFileFixture, FreeNameFoundPastTakenOnes)
{
    writeCp1251Text(directory + u("Отчет_Иванов И.И (2).htm"), "other", TUnencodable::Fail);
    EXPECT_EQ(write(), directory + u("Отчет_Иванов И.И.htm"));
    // The plain name and (2) are both taken by now, so the search goes on to 3.
    EXPECT_EQ(write(), directory + u("Отчет_Иванов И.И (3).htm"));
    EXPECT_EQ(readAll(directory + u("Отчет_Иванов И.И (2).htm")), "other\r\n");
}

TEST_F(ReportFileFixture, LongNameShortenedInTheFileNameOnly)
{
    values.LearnerName = QString(u("Константинопольский-")).repeated(20);
    const QString path = write();
    EXPECT_LE(QDir(directory).relativeFilePath(path).toUtf8().size(), 255);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(readAll(path).contains(cp1251(u("инициалы: ") + values.LearnerName + "</p>")));
    const QString second = write();
    EXPECT_NE(second, path);
    // The number survives the shortening: the learner's name gives way to it, not the ending.
    EXPECT_TRUE(second.endsWith(" (2).htm"));
    EXPECT_TRUE(QFile::exists(second));
}

TEST_F(ReportFileFixture, NameWithSlashAndColonKeptInTheText)
{
    values.LearnerName = u("Иванов/Петров: И.И.");
    const QString path = write();
    EXPECT_EQ(path, directory + u("Отчет_Иванов_Петров_ И.И.htm"));
    EXPECT_TRUE(readAll(path).contains(cp1251(u("инициалы: Иванов/Петров: И.И.</p>"))));
    EXPECT_EQ(files(), QStringList{u("Отчет_Иванов_Петров_ И.И.htm")});
}

TEST_F(ReportFileFixture, DirectoryWithoutTheFinalSlash)
{
    directory.chop(1);
    EXPECT_EQ(write(), directory + u("/Отчет_Иванов И.И.htm"));
}

TEST_F(ReportFileFixture, MissingDirectoryIsAClearErrorAndWritesNothing)
{
    const QString missing = directory + "missing/";
    try {
        WriteReportFile(missing, values.LearnerName, FillReport(reportTemplateLines(), values));
        FAIL() << "no error";
    } catch (const std::runtime_error& failure) {
        // The message must hold the full path of the report, which shows the directory that is
        // missing. That directory is not created on the way.
        EXPECT_TRUE(QString::fromUtf8(failure.what()).contains(missing + u("Отчет_Иванов И.И.htm")))
            << failure.what();
    }
    EXPECT_FALSE(QDir(missing).exists());
    EXPECT_TRUE(files().isEmpty());
}

// A share answers a lost race for a name with whatever error its protocol has. The claim through the
// exclusive rename, through the hard link that stands in for it where a file system cannot rename without
// replacing, and through the exclusive create where it has no hard links either, meets each error after
// another computer has (or has not) taken the name.
struct ClaimFailure
{
    const char* Call; // "rename", "link" or "create"
    int Error;
    bool TargetTaken;
    // In the cases below this equals TargetTaken: a taken name leads to the next number, and a
    // failure with the name still free ends the attempt.
    bool NextNumber; // else the claim fails
};

class ClaimedName : public ReportFileFixture, public testing::WithParamInterface<ClaimFailure>
{
};

TEST_P(ClaimedName, TakenOnlyWhenTheNameExistsAfterTheFailure)
{
    const ClaimFailure failure = GetParam();
    const QByteArray firstName = QFile::encodeName(directory + u("Отчет_Иванов И.И.htm"));
    int failures = 0;
    // Fails once, for the first name only, after the other computer's report has taken it.
    const auto failFirstClaim = [&](const char* target) {
        if (failures > 0 || firstName != target)
            return false;
        ++failures;
        if (failure.TargetTaken)
            writeCp1251Text(QFile::decodeName(target), "other", TUnencodable::Fail);
        errno = failure.Error;
        return true;
    };
    TFileCalls calls = SystemFileCalls();
    const bool throughLink = std::strcmp(failure.Call, "link") == 0;
    const bool throughCreate = std::strcmp(failure.Call, "create") == 0;
    calls.RenameNoReplace = [&](const char* from, const char* to) {
        if (throughLink || throughCreate) {
            errno = EINVAL;
            return -1;
        }
        if (failFirstClaim(to))
            return -1;
        return SystemFileCalls().RenameNoReplace(from, to);
    };
    calls.Link = [&](const char* from, const char* to) {
        if (throughCreate) {
            errno = EPERM;
            return -1;
        }
        if (throughLink && failFirstClaim(to))
            return -1;
        return SystemFileCalls().Link(from, to);
    };
    calls.Open = [&](const char* path, int flags, mode_t mode) {
        if (throughCreate && failFirstClaim(path))
            return -1;
        return SystemFileCalls().Open(path, flags, mode);
    };
    TRunRecord record;
    record.LearnerName = values.LearnerName;
    try {
        const TWrittenReport written = WriteReportAndRecord(
            directory, values.LearnerName, FillReport(reportTemplateLines(), values), record, calls);
        EXPECT_TRUE(failure.NextNumber) << "written to " << written.ReportPath.toStdString();
        EXPECT_EQ(written.ReportPath, directory + u("Отчет_Иванов И.И (2).htm"));
        EXPECT_EQ(readAll(directory + u("Отчет_Иванов И.И.htm")), "other\r\n");
        EXPECT_TRUE(readAll(written.ReportPath).contains(cp1251(u("баллов: 3,75"))));
    } catch (const std::runtime_error& error) {
        EXPECT_FALSE(failure.NextNumber) << error.what();
        EXPECT_TRUE(
            QString::fromUtf8(error.what()).contains(QString::fromLocal8Bit(std::strerror(failure.Error))))
            << error.what();
        EXPECT_EQ(files().size(), failure.TargetTaken ? 1 : 0) << files().join(", ").toStdString();
    }
    EXPECT_EQ(failures, 1);
}

INSTANTIATE_TEST_SUITE_P(
    InjectedErrors, ClaimedName,
    testing::Values(ClaimFailure{"rename", EEXIST, true, true}, ClaimFailure{"rename", EPERM, true, true},
                    ClaimFailure{"rename", EACCES, true, true}, ClaimFailure{"link", EEXIST, true, true},
                    ClaimFailure{"link", EPERM, true, true}, ClaimFailure{"link", EACCES, true, true},
                    ClaimFailure{"create", EEXIST, true, true}, ClaimFailure{"create", EPERM, true, true},
                    ClaimFailure{"create", EACCES, true, true}, ClaimFailure{"rename", EPERM, false, false},
                    ClaimFailure{"rename", ENOSPC, false, false}, ClaimFailure{"rename", EROFS, false, false},
                    ClaimFailure{"rename", EIO, false, false}, ClaimFailure{"link", EACCES, false, false},
                    ClaimFailure{"link", ENOSPC, false, false}, ClaimFailure{"link", EIO, false, false},
                    ClaimFailure{"create", EACCES, false, false},
                    ClaimFailure{"create", ENOSPC, false, false}, ClaimFailure{"create", EROFS, false, false},
                    ClaimFailure{"create", EIO, false, false}));

// A writer killed between writing its temporary file and renaming it leaves the file behind: the next
// writer removes it when that writer is gone, and only then. The name says whose it is: of another boot
// of this host name (a computer cloned from the same image, writing now) it is never judged.
TEST_F(ReportFileFixture, TemporaryFilesOfWritersThatAreGoneAreRemovedByTheNextWriter)
{
    TOwnerMark gone = ThisProgramsMark();
    ++gone.StartTicks; // this process id, started at another moment: a process that is gone
    TOwnerMark otherComputer = gone;
    otherComputer.Host = QSysInfo::machineHostName() + "-next-room";
    TOwnerMark clone = gone;
    clone.Boot = QString(32, u'0') == ThisBoot() ? QString(32, u'1') : QString(32, u'0');
    TOwnerMark olderProgram = gone;
    olderProgram.Boot.clear();
    const struct
    {
        QString Name;
        bool Removed;
    } cases[] = {
        {".testirovanie-" + OwnerMarkInFileName(gone) + "-00000000000000aa.tmp", true},
        {".testirovanie-" + OwnerMarkInFileName(ThisProgramsMark()) + "-00000000000000bb.tmp", false},
        {".testirovanie-" + OwnerMarkInFileName(otherComputer) + "-00000000000000cc.tmp", false},
        {".testirovanie-" + OwnerMarkInFileName(clone) + "-00000000000000ee.tmp", false},
        // Older programs', which say no boot, or nobody's name at all.
        {".testirovanie-" + OwnerMarkInFileName(olderProgram) + "-00000000000000ff.tmp", false},
        {".testirovanie-00000000000000dd.tmp", false},
    };
    // Written as a killed writer leaves them, before this program's first write into the folder.
    for (const auto& each : cases) {
        QFile file(directory + each.Name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("half a report") > 0);
    }

    write();

    for (const auto& each : cases)
        EXPECT_EQ(QFile::exists(directory + each.Name), !each.Removed) << each.Name.toStdString();
    EXPECT_TRUE(QFile::exists(directory + u("Отчет_Иванов И.И.htm")));

    // Looked for once per program start: a later write does not list the folder again (a share lists
    // a large folder slowly).
    QFile later(directory + ".testirovanie-" + OwnerMarkInFileName(gone) + "-00000000000000ab.tmp");
    ASSERT_TRUE(later.open(QIODevice::WriteOnly) && later.write("half a report") > 0);
    later.close();
    write();
    EXPECT_TRUE(later.exists());
}

// However the file system lets a name be claimed, the report and its record take their names whole: by a
// rename, by a hard link where it cannot rename without replacing (sshfs), where it has no hard links by
// an exclusive create written there; no temporary file is left, and the record says the report's size.
TEST_F(ReportFileFixture, AReportAndItsRecordTakeTheirNamesWholeOnEveryFileSystem)
{
    const struct
    {
        const char* Name;
        bool Renames;
        bool Links;
    } fileSystems[] = {{"renames without replacing", true, true},
                       {"links, as sshfs", false, true},
                       {"has no hard links", false, false}};
    for (const auto& fileSystem : fileSystems) {
        SCOPED_TRACE(fileSystem.Name);
        QDir(directory).removeRecursively();
        QDir().mkpath(directory);
        QStringList claimedThrough;
        TFileCalls calls = SystemFileCalls();
        calls.RenameNoReplace = [&](const char* from, const char* to) {
            if (fileSystem.Renames)
                return SystemFileCalls().RenameNoReplace(from, to);
            errno = EINVAL;
            return -1;
        };
        calls.Link = [&](const char* from, const char* to) {
            if (!fileSystem.Links) {
                errno = EPERM;
                return -1;
            }
            EXPECT_FALSE(QFile::exists(QFile::decodeName(to)));
            claimedThrough << "link";
            return SystemFileCalls().Link(from, to);
        };
        calls.Open = [&](const char* path, int flags, mode_t mode) {
            if (!QFile::decodeName(path).contains("/.testirovanie-"))
                claimedThrough << "create";
            return SystemFileCalls().Open(path, flags, mode);
        };
        const TRunRecord record = runRecord();
        const QString report = FillReport(reportTemplateLines(), values);
        const TWrittenReport written =
            WriteReportAndRecord(directory, values.LearnerName, report, record, calls);

        EXPECT_EQ(claimedThrough.size(), fileSystem.Renames ? 0 : 2)
            << claimedThrough.join(", ").toStdString();
        EXPECT_EQ(files(), (QStringList{u("Отчет_Иванов И.И.htm"), u("Отчет_Иванов И.И.json")}));
        const QByteArray bytes = readAll(written.ReportPath);
        EXPECT_TRUE(bytes.contains(cp1251(u("баллов: 3,75"))));
        const std::optional<TRunRecord> placed = RunRecordFromJson(readAll(written.RecordPath), nullptr);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->ReportBytes, bytes.size());
        EXPECT_EQ(placed->RunId, record.RunId);
    }
}

// A delivery of a run the folder holds whole already (its first delivery lost its answer, or was killed
// before it could say so) writes nothing: a run stands once.
TEST_F(ReportFileFixture, ARunIsPlacedOnce)
{
    TRunRecord record = runRecord();
    const QString report = FillReport(reportTemplateLines(), values);
    const TWrittenReport first = WriteReportAndRecord(directory, values.LearnerName, report, record);
    EXPECT_FALSE(first.PlacedBefore);
    const TWrittenReport again = WriteReportAndRecord(directory, values.LearnerName, report, record);
    EXPECT_TRUE(again.PlacedBefore);
    EXPECT_EQ(again.ReportPath, first.ReportPath);
    EXPECT_EQ(again.RecordPath, first.RecordPath);
    record.RunId = NewRunId();
    EXPECT_EQ(WriteReportAndRecord(directory, values.LearnerName, report, record).ReportPath,
              directory + u("Отчет_Иванов И.И (2).htm"));
    EXPECT_EQ(files().size(), 4);
}

// When the report cannot take its name after its record has, the record goes again: no report stands
// without its record, and no record without its report.
TEST_F(ReportFileFixture, AReportThatCannotBePlacedTakesItsRecordAlong)
{
    TFileCalls calls = SystemFileCalls();
    calls.RenameNoReplace = [](const char* from, const char* to) {
        // The record's own rename goes through, so the failure comes when the record already has
        // its name. EIO with a free name is no reason to try the next number.
        if (QFile::decodeName(to).endsWith(".htm")) {
            errno = EIO;
            return -1;
        }
        return SystemFileCalls().RenameNoReplace(from, to);
    };
    TRunRecord record;
    record.LearnerName = values.LearnerName;
    EXPECT_THROW(WriteReportAndRecord(directory, values.LearnerName,
                                      FillReport(reportTemplateLines(), values), record, calls),
                 std::runtime_error);
    // The list includes hidden files, so a temporary file left behind would fail the test too.
    EXPECT_EQ(files(), QStringList{});
}

} // namespace
