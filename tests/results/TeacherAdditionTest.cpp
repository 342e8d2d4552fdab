// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's addition kept beside the learners' files, and the mark's rule.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "report/ClassTable.h"
#include "report/MarkRule.h"
#include "report/TeacherAddition.h"
#include "tests/support/TestFiles.h"

namespace {

// Checks that a teacher's addition survives on disk under its run id, and that score plus addition
// turns into the right mark. The storage tests write with WriteTeacherAddition and then read the
// whole folder afresh with ReadTeacherAdditions, so the files are all that passes between the two
// calls. The mark tests feed ScoreWithAddition into MarkOf. The last test goes through the saved
// settings, so it needs to start with no thresholds saved and clears its own at the end.
const QString RunId = QStringLiteral("0123456789abcdef0123456789abcdef");

// Uses lstat so that a symbolic link would show its own mode, not its target's. The mask keeps the
// setuid, setgid and sticky bits along with the permissions. After a failed lstat the zeroed
// struct yields mode 0.
mode_t modeOf(const QString& path)
{
    struct stat status = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

TEST(TeacherAddition, IsKeptInAFileOfItsRunAndReadBackUntilRemoved)
{
    QTemporaryDir folder;
    WriteTeacherAddition(folder.path(), RunId, 3);
    EXPECT_EQ(ReadTeacherAdditions(folder.path()).Of(RunId), 3);
    WriteTeacherAddition(folder.path(), RunId, 4);
    EXPECT_EQ(ReadTeacherAdditions(folder.path()).Of(RunId), 4) << "the file is replaced whole";
    WriteTeacherAddition(folder.path(), RunId, std::nullopt);
    EXPECT_FALSE(ReadTeacherAdditions(folder.path()).Of(RunId));
    EXPECT_FALSE(QFile::exists(AdditionFileOf(folder.path(), RunId)));
    // Removing an addition that is already gone must not throw.
    WriteTeacherAddition(folder.path(), RunId, std::nullopt);
}

TEST(TeacherAddition, ItsFolderIsTheGroupsAndNoOtherAccountsAndLearnersFilesStayAsTheyWere)
{
    QTemporaryDir folder;
    // Setgid and sticky, open to owner and group: in such a folder a group member can add files
    // but not delete another's.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 03770), 0);
    const QByteArray record = "{\"a learner's record\": true}";
    testsupport::writeBytes(folder.filePath("Отчет_Иванов.json"), record);
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);

    // Under umask 022 a plain mkdir of 0777 ends up as 0755, without group write. The 02770
    // expected below therefore has to come from a mode set regardless of the umask.
    const mode_t umaskBefore = ::umask(022);
    WriteTeacherAddition(folder.path(), RunId, 2);
    ::umask(umaskBefore);

    EXPECT_EQ(modeOf(AdditionsFolderOf(folder.path())), 02770u)
        << "the teachers' group writes it, hands its group down, and learners may not enter it";
    EXPECT_EQ(modeOf(AdditionFileOf(folder.path(), RunId)) & 0077, 0040u) << "never readable by others";
    // QDir::Files leaves directories out, so the new subfolder does not disturb the comparison.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    EXPECT_EQ(testsupport::readBytes(folder.filePath("Отчет_Иванов.json")), record);
}

TEST(TeacherAddition, NoRunIdLeadsOutOfItsFolderAndNoForeignFileCounts)
{
    QTemporaryDir folder;
    for (const char* id : {"", "../x", "0123456789ABCDEF", "abc/../../d"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(AdditionFileOf(folder.path(), id).isEmpty());
        EXPECT_THROW(WriteTeacherAddition(folder.path(), id, 1), std::runtime_error);
    }
    QTemporaryDir elsewhere;
    // A real addition lies behind the link, so following it would make ByRunId non-empty.
    WriteTeacherAddition(elsewhere.path(), RunId, 4);
    // A learner's link in place of the subfolder: not followed.
    ASSERT_TRUE(QFile::link(AdditionsFolderOf(elsewhere.path()), AdditionsFolderOf(folder.path())));
    EXPECT_TRUE(ReadTeacherAdditions(folder.path()).ByRunId.isEmpty());

    EXPECT_FALSE(ReadTeacherAdditions(folder.path()).Refused.isEmpty());

    QTemporaryDir damaged;
    WriteTeacherAddition(damaged.path(), RunId, 1);
    // Well formed like RunId, so this file can be turned down only for its content.
    const QString other = QStringLiteral("fedcba9876543210fedcba9876543210");
    testsupport::writeBytes(AdditionFileOf(damaged.path(), other), "{\"format\":\"x\"}");
    testsupport::writeBytes(QDir(AdditionsFolderOf(damaged.path())).filePath(RunId.left(8) + "ffff.json"),
                            testsupport::readBytes(AdditionFileOf(damaged.path(), RunId)));
    const TTeacherAdditions read = ReadTeacherAdditions(damaged.path());
    EXPECT_EQ(read.ByRunId.size(), 1) << "a copy under another run's name names its own run inside";
    // The two are the file of an unknown format and the copy whose name does not match the run
    // inside.
    EXPECT_EQ(read.Skipped, 2);
}

// In a drop box a learner may make the subfolder before any teacher, and drop additions of the learner's
// own into it.
TEST(TeacherAddition, AFolderOfAnotherAccountIsNeitherReadNorWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a folder to another account";
    QTemporaryDir folder;
    WriteTeacherAddition(folder.path(), RunId, 4);
    const QByteArray additions = QFile::encodeName(AdditionsFolderOf(folder.path()));
    ASSERT_EQ(::chown(additions.constData(), 54321, 54321), 0);
    const TTeacherAdditions read = ReadTeacherAdditions(folder.path());
    EXPECT_TRUE(read.ByRunId.isEmpty());
    EXPECT_TRUE(read.Refused.contains(QString::fromUtf8("а не преподаватель"))) << read.Refused.toStdString();
    EXPECT_THROW(WriteTeacherAddition(folder.path(), RunId, 1), std::runtime_error);

    // With the owner right again, only the mode 0777 is left as a ground for refusal.
    ASSERT_EQ(::chown(additions.constData(), ::geteuid(), ::getegid()), 0);
    ASSERT_EQ(::chmod(additions.constData(), 0777), 0);
    EXPECT_FALSE(ReadTeacherAdditions(folder.path()).Refused.isEmpty()) << "every account may write it";
    ASSERT_EQ(::chmod(additions.constData(), 02770), 0);
    // Still 4: the refused write of 1 left the earlier addition untouched.
    EXPECT_EQ(ReadTeacherAdditions(folder.path()).Of(RunId), 4);
}

TEST(MarkRule, GivesTheMarksOfItsThresholds)
{
    const TMarkRule own;
    const TMarkRule strict = *MarkRuleOf(460, 360, 260);
    // Additions are in tenths, thresholds in hundredths and inclusive. By the default rule 3.3
    // with 2 tenths is 3.50, a 4; by the strict one 4.50 with 1 tenth is 4.60, just enough for a
    // 5.
    const struct
    {
        double score;
        std::optional<TAdditionTenths> addition;
        const TMarkRule* rule;
        int mark;
    } cases[] = {
        {4.55, {}, &own, 5},    {3.49, {}, &own, 3}, {4.50, {}, &own, 5},    {4.49, {}, &own, 4},
        {2.50, {}, &own, 3},    {2.49, {}, &own, 2}, {5.00, 4, &own, 5},     {4.40, 1, &own, 5},
        {3.3, 2, &own, 4},      {1.00, {}, &own, 2}, {4.55, {}, &strict, 4}, {4.50, 1, &strict, 5},
        {2.59, {}, &strict, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " + " << c.addition.value_or(0) << " tenths");
        EXPECT_EQ(MarkOf(*c.rule, ScoreWithAddition(c.score, c.addition)), c.mark);
    }
    EXPECT_DOUBLE_EQ(ScoreWithAddition(4.4, 1), 4.5) << "to the hundredth, as a record keeps a score";
}

TEST(MarkRule, TakesOnlyThresholdsThatMakeARule)
{
    EXPECT_TRUE(MarkRuleOf(450, 350, 250));
    // Both limits are still allowed: 540 is a score of 5.00 with an addition of 0.4, and 201 is a
    // hundredth above the lowest score.
    EXPECT_TRUE(MarkRuleOf(540, 300, 201));
    EXPECT_FALSE(MarkRuleOf(350, 450, 250)) << "out of order";
    // With equal thresholds no score could earn a 4.
    EXPECT_FALSE(MarkRuleOf(450, 450, 250));
    EXPECT_FALSE(MarkRuleOf(550, 350, 250)) << "above the largest score with an addition";
    EXPECT_FALSE(MarkRuleOf(450, 350, 200)) << "every run scores 2 at least";
    // Comma and dot both separate decimals, outer blanks are ignored, and a third decimal, a sign
    // or trailing text gives no value.
    const struct
    {
        const char* text;
        std::optional<int64_t> hundredths;
    } thresholds[] = {{"4,5", 450},  {"4.50", 450}, {" 3,05 ", 305}, {"4", 400},  {"45", {}},
                      {"4,555", {}}, {"", {}},      {"-3", {}},      {"4,5x", {}}};
    for (const auto& c : thresholds) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ThresholdHundredths(QString::fromUtf8(c.text)), c.hundredths);
    }
}

TEST(MarkRule, IsReadFromTheSettingsAndSavedThere)
{
    EXPECT_EQ(ConfiguredMarkRule(), TMarkRule{});
    EXPECT_EQ(ConfiguredMarkRuleSource(), TSettingSource::ProgramDefault);
    SaveMarkRule(MarkRuleOf(460, 370, 280));
    EXPECT_EQ(ConfiguredMarkRule(), *MarkRuleOf(460, 370, 280));
    EXPECT_EQ(ConfiguredMarkRuleSource(), TSettingSource::UserSettings);
    EXPECT_EQ(MarkRuleText(ConfiguredMarkRule(), u','),
              QString::fromUtf8("Оценка (по баллам с добавкой преподавателя): 5 — от 4,60, 4 — от 3,70, 3 — "
                                "от 2,80, ниже — 2."));
    {
        // The inner block destroys this QSettings before the rule is read again, which flushes the
        // value. Its 4,9 for a 4 lies above the saved 4,60 for a 5, so the whole rule falls back,
        // not just that threshold.
        QSettings settings(QStringLiteral("testirovanie"), QStringLiteral("testirovanie"));
        settings.setValue("mark-4", "4,9");
    }
    EXPECT_EQ(ConfiguredMarkRule(), TMarkRule{}) << "thresholds out of order give the program's own rule";
    // Saving no rule also drops the bad value, so the source is the program's default again.
    SaveMarkRule(std::nullopt);
    EXPECT_EQ(ConfiguredMarkRuleSource(), TSettingSource::ProgramDefault);
}

} // namespace
