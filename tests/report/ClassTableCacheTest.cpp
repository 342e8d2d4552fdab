// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "report/ClassTable.h"
#include "report/ClassTableCache.h"
#include "report/TeacherAddition.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace {

// Checks that a cache of already read records speeds nothing past the truth: entries come back
// whole, entries that are damaged, foreign or out of date are not used, and tables built with the
// cache equal those built without it. Most tests date their records an hour back, because a record
// written in the last seconds is not kept. rebuildWithCache makes a new cache object each time, so
// what it knows comes from the cache file, while the last test keeps one object across rebuilds
// and so also tries the rows held in memory.
const TRegionalSettings Russian(QLocale(QLocale::Russian, QLocale::Russia));

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// A record with every field set, and each of its lists, so that a field the cache lost shows.
TRunRecord fullRecord(const QString& learner, int minute)
{
    TRunRecord record;
    record.TestName = u("Физика");
    record.TestFile = u("/tests/Физика.odt");
    record.TestDigest = "d1";
    record.LearnerName = learner;
    record.GroupNumber = "101";
    // Minute 4 gives 3.4 and the text "3,40". QString::number writes a point whatever the locale,
    // so the comma has to be put in by hand.
    record.Score = 3.0 + minute / 10.0;
    record.ScoreText = QString::number(record.Score, 'f', 2).replace('.', ',');
    record.TimeSpentText = "0:10:00";
    record.TimeSpentSeconds = 600;
    // The fixed offset of three hours from UTC lets a test see whether the cache keeps the offset
    // and not just the moment. The minute must stay below 60 for the time to be valid.
    record.Started = QDateTime(QDate(2026, 12, 22), QTime(9, minute), Qt::OffsetFromUTC, 3 * 3600);
    record.Ended = record.Started.addSecs(600);
    record.Host = "room-7";
    // Minutes divisible by 3 give a run ended by its time limit, so a folder filled with 1 to 6
    // holds both kinds: 3 and 6 are interrupted, the others completed.
    record.End = minute % 3 == 0 ? TRunEnd::TimeUp : TRunEnd::Completed;
    // The outcomes, numbers and beginnings go together by index. The last three are not right at
    // once, hence 5, 7 and 9 in NotRightAtOnce, and the last of them is also the one not shown.
    record.Questions = {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry,
                        TQuestionOutcome::RightAfterAnswerShown, TQuestionOutcome::NotFinished};
    record.QuestionNumbers = {2, 5, 7, 9};
    record.QuestionBeginnings = {u("Сила тока"), u("Закон Ома"), u("Напряжение"), u("Мощность")};
    record.QuestionsInTest = 12;
    record.NotRightAtOnce = {5, 7, 9};
    record.NotShown = {9};
    record.QualitativeShown = true;
    record.QualitativeQuestion = u("Что такое сила тока?");
    record.Answer = u("Заряд за единицу\r\nвремени");
    // The file name depends on the learner alone, so writing a second record for the same learner
    // overwrites the first. The tests that rewrite or remove a record rely on this.
    record.ReportFile = u("Отчет_") + learner + ".htm";
    record.ReportBytes = 1234;
    // Hexadecimal, as a program's run ids are, so that the teacher's additions can name it.
    record.RunId = QString::fromLatin1(learner.toUtf8().toHex());
    record.FocusLosses = 2;
    record.FocusLostSeconds = 17;
    return record;
}

QString recordName(const TRunRecord& record)
{
    return RecordFileNameOf(record.ReportFile);
}

void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // ReadWrite opens the file without emptying it, which WriteOnly would do. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Written an hour ago, as the room's earlier runs are: a record of the last seconds is never kept.
void writeOldRecord(const QString& folder, const TRunRecord& record)
{
    const QString path = QDir(folder).filePath(recordName(record));
    testsupport::writeBytes(path, RunRecordToJson(record));
    // The time is set after the content is written, since writing would move it back to the
    // present.
    setModified(path, QDateTime::currentDateTime().addSecs(-3600));
}

struct TTables
{
    QByteArray Page;
    QByteArray Csv;
    QByteArray Items;
};

TTables tablesOf(const QString& folder)
{
    return {testsupport::readBytes(QDir(folder).filePath(ClassTablePageName)),
            testsupport::readBytes(QDir(folder).filePath(ClassTableCsvName)),
            testsupport::readBytes(QDir(folder).filePath(ItemTableCsvName))};
}

void expectSameTables(const TTables& expected, const TTables& actual)
{
    EXPECT_EQ(QString::fromUtf8(actual.Page), QString::fromUtf8(expected.Page));
    EXPECT_EQ(actual.Csv, expected.Csv);
    EXPECT_EQ(actual.Items, expected.Items);
}

QStringList learnersInTable(const QString& folder)
{
    const QList<QStringList> rows =
        testsupport::parseCsv(testsupport::readUtf8(QDir(folder).filePath(ClassTableCsvName)).mid(1));
    QStringList learners;
    // Row 0 is the header, and field 3 of each later row is the learner. The names are sorted
    // because these tests ask who is in the table, not in what order.
    for (qsizetype i = 1; i < rows.size(); ++i)
        learners << rows[i].value(3);
    learners.sort();
    return learners;
}

QStringList namesInCache(const QString& cacheFile, const QString& folder)
{
    const std::optional<QHash<QString, TClassTableCache::TEntry>> entries =
        TClassTableCache::Deserialized(testsupport::readBytes(cacheFile), folder);
    // A cache that was refused gives a name no record has, so a comparison fails visibly and is
    // not mistaken for a cache without entries. The keys of a QHash come in no fixed order, hence
    // the sort below.
    if (!entries)
        return {u("(no cache)")};
    QStringList names = entries->keys();
    names.sort();
    return names;
}

// A rebuild as the first of a program start makes it: the cache as its file holds it.
TClassTableSummary rebuildWithCache(const QString& folder, const QString& cacheFile)
{
    TClassTableCache cache(cacheFile, folder);
    // The empty third argument leaves the listing of the folder to the rebuild itself.
    return RebuildClassTable(folder, Russian, {}, &cache);
}

TEST(ClassTableCache, KeepsEveryFieldOfARecordAndOnlyForItsFolder)
{
    const QString folder = testsupport::temporaryDirectory() + "/reports";
    const QString cacheFile = testsupport::temporaryDirectory() + "/table.cache";
    const TRunRecord record = fullRecord(u("Иванов И."), 4);
    // The two long numbers differ from each other and are too fine for a double to hold exactly,
    // so a swap, a rounding or a detour through floating point would make the stamps unequal.
    const TFolderFileStamp stamp{1463, 1'700'000'000'123'456'789, 1'700'000'001'987'654'321, 1001};
    TClassTableCache cache(cacheFile, folder);
    cache.Keep(recordName(record), {stamp, record, RecordContentDigest(RunRecordToJson(record))});
    const QByteArray content = cache.Serialized();

    // The path ends in "/." but names the same folder, so the cache must recognise its folder by
    // more than the spelling of the path.
    const std::optional<QHash<QString, TClassTableCache::TEntry>> entries =
        TClassTableCache::Deserialized(content, folder + "/.");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1);
    // value() returns a copy, and binding it to a const reference keeps that copy alive to the end
    // of the test.
    const TClassTableCache::TEntry& entry = entries->value(recordName(record));
    EXPECT_EQ(entry.Stamp, stamp);
    EXPECT_EQ(entry.ContentDigest, RecordContentDigest(RunRecordToJson(record)));
    // Comparing the JSON of both records compares every field the record format carries, with no
    // list of fields to keep up to date here. The offset is then checked by itself.
    EXPECT_EQ(QString::fromUtf8(RunRecordToJson(entry.Record)), QString::fromUtf8(RunRecordToJson(record)));
    EXPECT_EQ(entry.Record.Started.offsetFromUtc(), 3 * 3600);

    // The other folder's path begins with this folder's path, so a comparison by prefix would
    // wrongly accept it.
    EXPECT_FALSE(TClassTableCache::Deserialized(content, folder + "-other")) << "another folder's cache";
    // The places tried are the first byte, one near the start, the middle and the last byte.
    // Flipping a bit always changes the byte, so each copy really is damaged and must be refused
    // whole. The two checks after the loop add a shortened cache and a file that is valid JSON but
    // no cache.
    for (const qsizetype at : {qsizetype(0), qsizetype(20), content.size() / 2, content.size() - 1}) {
        QByteArray damaged = content;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        EXPECT_FALSE(TClassTableCache::Deserialized(damaged, folder)) << "a byte changed at " << at;
    }
    EXPECT_FALSE(TClassTableCache::Deserialized(content.left(content.size() - 3), folder));
    EXPECT_FALSE(TClassTableCache::Deserialized(RunRecordToJson(record), folder));

    // Each folder's cache is a file of its own, in the account's private directory.
    EXPECT_EQ(ClassTableCacheFile(folder), ClassTableCacheFile(folder + "/"));
    EXPECT_NE(ClassTableCacheFile(folder), ClassTableCacheFile(folder + "-other"));
    EXPECT_FALSE(ClassTableCacheFile(folder).startsWith(folder));
}

// A folder of every kind of file the rebuild meets: the tables built from the cache are, byte for byte, the
// tables built from the records themselves, and the teacher's marks see the same files.
TEST(ClassTableCache, TablesFromTheCacheAreTheTablesFromTheRecords)
{
    const QString folder = testsupport::temporaryDirectory() + "/reports";
    const QString plain = testsupport::temporaryDirectory() + "/plain";
    const QString cacheFile = testsupport::temporaryDirectory() + "/table.cache";
    QStringList readable;
    // Both folders get the same files under the same names. One is rebuilt without a cache and
    // gives the expected tables, the other is rebuilt with it.
    for (const QString& place : {folder, plain}) {
        ASSERT_TRUE(QDir().mkpath(place));
        for (int number = 1; number <= 6; ++number) {
            TRunRecord record = fullRecord(u("Ученик %1").arg(number), number);
            // One record belongs to another test and has its lists emptied, so the tables hold
            // more than one test and the cache must bring empty lists back as empty.
            if (number == 4) {
                record.TestName = u("Химия");
                record.QuestionNumbers.clear();
                record.QuestionBeginnings.clear();
                record.NotShown.clear();
            }
            writeOldRecord(place, record);
            if (place == folder)
                readable << recordName(record);
        }
        // The run id comes from the learner's name, so this is the same run as learner 1's under a
        // second file name. The tables must count it once, although the cache holds both files.
        TRunRecord twice = fullRecord(u("Ученик 1"), 1);
        twice.ReportFile = u("Отчет_Ученик 1 (2).htm");
        writeOldRecord(place, twice);
        // This record keeps its present modification time, so it is too young for the cache. It
        // belongs in the tables but not in the list of names expected in the cache.
        const TRunRecord fresh = fullRecord(u("Новый"), 30);
        testsupport::writeBytes(QDir(place).filePath(recordName(fresh)), RunRecordToJson(fresh));
        testsupport::writeBytes(QDir(place).filePath(u("Отчет_Сломанный.json")), "{ not json");
        // The link's target exists and is a readable file, so it is skipped for being a link and
        // not because it cannot be opened.
        ASSERT_EQ(::symlink("/etc/passwd", QFile::encodeName(QDir(place).filePath(u("Отчет_Ссылка.json")))),
                  0);
        if (place == folder)
            readable << recordName(twice);
    }
    RebuildClassTable(plain, Russian);
    const TTables expected = tablesOf(plain);

    // The first round finds no cache file and writes one; the second starts from that file. Both
    // must give the tables of the folder without a cache.
    for (const char* round : {"the cache filled", "the records taken from the cache"}) {
        SCOPED_TRACE(round);
        const TClassTableSummary summary = rebuildWithCache(folder, cacheFile);
        // Six learners, the repeated run and the new record make eight readable files; the repeat
        // is not counted, which leaves 7. The broken record and the link are the two skipped.
        EXPECT_EQ(summary.Records, 7);
        EXPECT_EQ(summary.Skipped.size(), 2u);
        expectSameTables(expected, tablesOf(folder));
    }
    readable.sort();
    EXPECT_EQ(namesInCache(cacheFile, folder), readable) << "the new record is read again, not kept";

    TClassTableCache cache(cacheFile, folder);
    const TRecordsOfFolder withCache = ReadRunRecordsWithCache(folder, cache);
    const TRecordsOfFolder without = ReadRunRecords(plain);
    ASSERT_EQ(withCache.Files.size(), without.Files.size());
    // The files are compared by index, so the cache must keep their order too, as well as the
    // owner and content digest of each.
    for (size_t i = 0; i < without.Files.size(); ++i) {
        EXPECT_EQ(withCache.Files[i].Name, without.Files[i].Name);
        EXPECT_EQ(withCache.Files[i].OwnerUid, without.Files[i].OwnerUid);
        EXPECT_EQ(withCache.Files[i].ContentDigest, without.Files[i].ContentDigest);
    }
}

// What becomes of a record the cache holds: the cache says "Из кэша" for it, its file says "Настоящий".
struct TCacheCase
{
    const char* Name;
    // Gets the full path of the record, not just its name. An empty function stands for changing
    // nothing.
    std::function<void(const QString& folder, const QString& record, const QString& cacheFile)> Change;
    QStringList Learners;
};

// Until the file's change time has moved past `before`: the kernel's clock of file times is coarse.
void touchUntilChanged(const QString& path, const TFolderFileStamp& before, const QDateTime& modified)
{
    // Setting the modification time also moves the change time, but only to the current tick of a
    // coarse clock, so a single try could leave the old value. It is repeated until the value
    // differs, with the modification time set to the same moment on each try.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            setModified(path, modified);
            return StampOfFolderFile(path)->ChangedNs != before.ChangedNs;
        },
        "the file's change time moved"));
    ASSERT_NE(StampOfFolderFile(path)->ChangedNs, before.ChangedNs);
}

TEST(ClassTableCache, ARecordIsReadAgainWhenItsFileChangedAndDropsOutWhenRemoved)
{
    const QString real = u("Настоящий");
    const QString cachedName = u("Из кэша");
    const QString other = u("Другой");
    const std::vector<TCacheCase> cases{
        {"unchanged", {}, {other, cachedName}},
        {"a byte more",
         [](const QString&, const QString& record, const QString&) {
             // The time is read before the write and put back after it, so the modification time
             // cannot give the change away. The added space leaves the JSON valid, and the record
             // must still be read under its real name.
             const QDateTime modified = QFileInfo(record).lastModified();
             testsupport::writeBytes(record, testsupport::readBytes(record) + " ");
             setModified(record, modified);
         },
         {real, other}},
        {"another modification time",
         [](const QString&, const QString& record, const QString&) {
             // The time moves back, not forward: a stamp must be equal to count as unchanged, and
             // a test for "newer than the cache" would miss this.
             setModified(record, QFileInfo(record).lastModified().addSecs(-60));
         },
         {real, other}},
        {"rewritten with its size and modification time kept",
         [](const QString&, const QString& record, const QString&) {
             // The same bytes are written again, so neither size, modification time nor content
             // differs, and the change time alone tells that the file was touched.
             const TFolderFileStamp before = *StampOfFolderFile(record);
             const QDateTime modified = QFileInfo(record).lastModified();
             testsupport::writeBytes(record, testsupport::readBytes(record));
             touchUntilChanged(record, before, modified);
         },
         {real, other}},
        {"removed",
         [](const QString&, const QString& record, const QString&) { QFile::remove(record); },
         {other}},
        {"a damaged cache",
         [](const QString&, const QString&, const QString& cacheFile) {
             QByteArray content = testsupport::readBytes(cacheFile);
             content[content.size() / 2] = static_cast<char>(content[content.size() / 2] ^ 1);
             testsupport::writeBytes(cacheFile, content);
         },
         {real, other}},
        {"another folder's cache",
         [](const QString& folder, const QString& record, const QString& cacheFile) {
             // The entry has the right file name and the true stamp of the record, so the folder
             // noted in the cache is the one thing that can keep the name "Чужой" out of the
             // table.
             TClassTableCache foreign(cacheFile, folder + "-other");
             foreign.Keep(QFileInfo(record).fileName(),
                          {*StampOfFolderFile(record), fullRecord(u("Чужой"), 1), {}});
             testsupport::writeBytes(cacheFile, foreign.Serialized());
         },
         {real, other}},
        {"not a cache",
         [](const QString&, const QString&, const QString& cacheFile) {
             testsupport::writeBytes(cacheFile, "{\"records\": []}");
         },
         {real, other}},
    };
    for (const TCacheCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        const QString folder = testsupport::temporaryDirectory() + "/" + QString::fromUtf8(testCase.Name);
        const QString cacheFile = folder + ".cache";
        ASSERT_TRUE(QDir().mkpath(folder));
        const TRunRecord realRecord = fullRecord(real, 1);
        const TRunRecord otherRecord = fullRecord(other, 2);
        writeOldRecord(folder, realRecord);
        writeOldRecord(folder, otherRecord);
        // This rebuild fills the cache file that the block below opens and alters.
        ASSERT_EQ(rebuildWithCache(folder, cacheFile).Records, 2);
        const QString recordPath = QDir(folder).filePath(recordName(realRecord));
        {
            // The cache as a rebuild left it, but for the row of the real record: that row shows where the
            // table took it from.
            TClassTableCache forged(cacheFile, folder);
            // Shows that the cache was loaded and that its stamps match the files. Without this, a
            // cache refused on loading would make the cases that expect the real name pass for the
            // wrong reason.
            ASSERT_TRUE(forged.Find(recordName(otherRecord),
                                    *StampOfFolderFile(QDir(folder).filePath(recordName(otherRecord)))));
            TRunRecord fromCache = realRecord;
            fromCache.LearnerName = cachedName;
            // Keep replaces the entry of that name. The stamp is the file's true one, so the next
            // rebuild has no reason to doubt the entry unless the case changes something.
            forged.Keep(recordName(realRecord), {*StampOfFolderFile(recordPath), fromCache, {}});
            forged.Save();
        }
        if (testCase.Change)
            testCase.Change(folder, recordPath, cacheFile);
        const TClassTableSummary summary = rebuildWithCache(folder, cacheFile);
        QStringList learners = testCase.Learners;
        learners.sort();
        EXPECT_EQ(learnersInTable(folder), learners);
        EXPECT_EQ(summary.Records, testCase.Learners.size());
        QStringList cached;
        // The forged row still belongs to the real learner's file, so its name is turned back
        // before the file name is made. The minute does not matter, as it is no part of the file
        // name. The cases leave the modification time old, so a record that was read again is kept
        // again.
        for (const QString& learner : testCase.Learners)
            cached << recordName(fullRecord(learner == cachedName ? real : learner, 1));
        cached.sort();
        EXPECT_EQ(namesInCache(cacheFile, folder), cached) << "the cache holds what the table shows";
    }
}

// The rebuild lists the folder itself, without the file information QDir gathers for each file, and lists
// just what QDir lists, in its order.
TEST(ClassTableCache, TheRecordsListedAreThoseQDirLists)
{
    const QString folder = testsupport::temporaryDirectory() + "/listed";
    // A folder whose name ends like a record's must not be listed as one.
    ASSERT_TRUE(QDir().mkpath(folder + "/folder.json"));
    const TRunRecord record = fullRecord(u("Б"), 1);
    testsupport::writeBytes(folder + "/b.json", RunRecordToJson(record));
    // The names differ from a record's in the case of the extension, a leading dot, a letter
    // outside ASCII or a wrong ending. Which of them are listed is left to QDir, whose answer is
    // the expected one.
    for (const char* name : {"A.JSON", ".hidden.json", "Отчет_Я.json", "notes.txt", "x.json.bak"})
        testsupport::writeBytes(folder + "/" + u(name), "{ not json");
    testsupport::makePipe(folder + "/pipe.json");
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(folder + "/broken.json")), 0);
    ASSERT_EQ(::symlink("folder.json", QFile::encodeName(folder + "/to-folder.json")), 0);
    // The target is the folder's one good record, yet the link must be skipped and not read as a
    // second copy of it.
    ASSERT_EQ(::symlink("b.json", QFile::encodeName(folder + "/to-record.json")), 0);

    const TRecordsOfFolder records = ReadRunRecords(folder);
    // Everything listed but unreadable ends in Skipped, so these names together with the one
    // record make up the whole listing and can be compared with QDir's, order included.
    QStringList listed;
    for (const TSkippedFile& skipped : records.Skipped)
        listed << skipped.Name;
    ASSERT_EQ(records.Files.size(), 1u);
    QStringList expected =
        QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::System, QDir::Name);
    expected.removeOne("b.json");
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(records.Files[0].Name, "b.json");
}

// The cache that the program's rebuilder keeps from one rebuild to the next also keeps the rows it wrote:
// whatever happened between two rebuilds, the tables are byte for byte those of a rebuild without a cache.
struct TKeptRowsCase
{
    const char* Name;
    std::function<void(const QString& folder)> Change;
    // The first rebuild uses Russian settings and the later ones use these. It is a pointer, so
    // the settings have to outlive the cases; both objects used do.
    const TRegionalSettings* Settings;
};

TEST(ClassTableCache, TheRowsKeptAreThoseOfTheRecordsShown)
{
    const TRegionalSettings american(QLocale(QLocale::English, QLocale::UnitedStates));
    // The record goes to the same file with an old modification time, so it can be kept in the
    // cache again, but its row has to change.
    const auto rewritten = [](const QString& folder) {
        TRunRecord record = fullRecord(u("Ученик 2"), 2);
        record.Score = 4.5;
        record.Answer = u("Другой ответ");
        writeOldRecord(folder, record);
    };
    const std::vector<TKeptRowsCase> cases{
        {"unchanged", {}, &Russian},
        {"a record rewritten", rewritten, &Russian},
        {"a record rewritten a moment ago, too young to keep",
         [](const QString& folder) {
             TRunRecord record = fullRecord(u("Ученик 2"), 2);
             record.GroupNumber = "102";
             testsupport::writeBytes(QDir(folder).filePath(recordName(record)), RunRecordToJson(record));
         },
         &Russian},
        {"a record removed",
         [](const QString& folder) {
             ASSERT_TRUE(QFile::remove(QDir(folder).filePath(recordName(fullRecord(u("Ученик 3"), 3)))));
         },
         &Russian},
        {"a record added", [](const QString& folder) { writeOldRecord(folder, fullRecord(u("Новый"), 8)); },
         &Russian},
        {"a record added that is too young to keep",
         [](const QString& folder) {
             const TRunRecord fresh = fullRecord(u("Свежий"), 9);
             testsupport::writeBytes(QDir(folder).filePath(recordName(fresh)), RunRecordToJson(fresh));
         },
         &Russian},
        {"other regional settings", {}, &american},
        {"the teacher's addition entered",
         [](const QString& folder) { WriteTeacherAddition(folder, fullRecord(u("Ученик 2"), 2).RunId, 3); },
         &Russian},
    };
    for (const TKeptRowsCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        const QString folder = testsupport::temporaryDirectory() + "/" + QString::fromUtf8(testCase.Name);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int number = 1; number <= 4; ++number)
            writeOldRecord(folder, fullRecord(u("Ученик %1").arg(number), number));
        // The object lives through all rebuilds of the case, so rows kept from the first one are
        // at hand when the folder or the settings change. In two cases no record file changes at
        // all: with other settings the numbers are written differently, and the teacher's addition
        // is stored apart from the record it names by run id.
        TClassTableCache cache(folder + ".cache", folder);
        RebuildClassTable(folder, Russian, {}, &cache);
        if (testCase.Change)
            testCase.Change(folder);
        // The first round meets the change; the second has nothing new to meet and shows that the
        // rows kept in the first round were the right ones.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            RebuildClassTable(folder, *testCase.Settings, {}, &cache);
            // The tables have to be read before the next line, because the rebuild without a cache
            // writes over the same files.
            const TTables kept = tablesOf(folder);
            RebuildClassTable(folder, *testCase.Settings);
            expectSameTables(tablesOf(folder), kept);
        }
    }
}

} // namespace
