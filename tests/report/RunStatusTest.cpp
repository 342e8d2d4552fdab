// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "report/Outbox.h"
#include "report/ReportsFolder.h"
#include "report/RunRecord.h"
#include "report/RunStatus.h"
#include "report/RunStatusWriter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

using namespace std::chrono_literals;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

TRunStatus sampleStatus()
{
    TRunStatus status;
    status.RunId = "0123456789abcdef0123456789abcdef";
    status.LearnerName = u("Иванов \"И.И.\"");
    status.GroupNumber = "101;a";
    status.Host = "room-12";
    status.TestName = u("Физика <8 класс>");
    status.TestDigest = "d41d8cd98f00b204e9800998ecf8427e";
    status.Answered = 6;
    status.QuestionCount = 20;
    status.QuestionShown = 7;
    status.RightAtOnce = 5;
    status.Started = QDateTime(QDate(2026, 12, 22), QTime(10, 0, 5), Qt::OffsetFromUTC, 3 * 3600);
    status.TimeLimitEnds = status.Started.addSecs(45 * 60);
    status.LastAction = status.Started.addSecs(300);
    status.Written = status.Started.addSecs(320);
    status.FocusLosses = 3;
    status.FocusLostSeconds = 72;
    return status;
}

// A folder of its own at each call: the program remembers each reports folder it has seen.
QString freshFolder(const char* name)
{
    static int calls = 0;
    const QString folder =
        testsupport::temporaryDirectory() + "/status-" + name + QString::number(++calls) + u("/Отчеты");
    QDir(folder).removeRecursively();
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
}

std::optional<TRunStatus> statusIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RunStatusFromJson(file.readAll(), nullptr);
}

} // namespace

// Every value comes back as it went; a status without a time limit has none; nothing of the run's answers,
// variants or password is there to come back.
TEST(RunStatus, RoundTripsEveryValue)
{
    TRunStatus untimed = sampleStatus();
    untimed.TimeLimitEnds = {};
    TRunStatus fresh = sampleStatus();
    fresh.Answered = 0;
    fresh.RightAtOnce = 0;
    fresh.FocusLosses = 0;
    fresh.FocusLostSeconds = 0;
    fresh.LastAction = fresh.Started;
    fresh.QuestionShown = 0;
    TRunStatus atQualitative = sampleStatus();
    atQualitative.Answered = 20;
    atQualitative.QuestionShown = 0;
    atQualitative.AtQualitativeQuestion = true;
    // As an older program wrote it, without the question on screen.
    TRunStatus older = sampleStatus();
    older.QuestionShown.reset();
    for (const TRunStatus& status : {sampleStatus(), untimed, fresh, atQualitative, older}) {
        const QByteArray json = RunStatusToJson(status);
        QString why;
        const std::optional<TRunStatus> read = RunStatusFromJson(json, &why);
        ASSERT_TRUE(read) << why.toStdString();
        EXPECT_EQ(read->RunId, status.RunId);
        EXPECT_EQ(read->LearnerName, status.LearnerName);
        EXPECT_EQ(read->GroupNumber, status.GroupNumber);
        EXPECT_EQ(read->Host, status.Host);
        EXPECT_EQ(read->TestName, status.TestName);
        EXPECT_EQ(read->TestDigest, status.TestDigest);
        EXPECT_EQ(read->Answered, status.Answered);
        EXPECT_EQ(read->QuestionCount, status.QuestionCount);
        EXPECT_EQ(read->QuestionShown, status.QuestionShown);
        EXPECT_EQ(read->AtQualitativeQuestion, status.AtQualitativeQuestion);
        EXPECT_EQ(read->RightAtOnce, status.RightAtOnce);
        EXPECT_EQ(read->Started, status.Started);
        EXPECT_EQ(read->TimeLimitEnds.isValid(), status.TimeLimitEnds.isValid());
        if (status.TimeLimitEnds.isValid()) {
            EXPECT_EQ(read->TimeLimitEnds, status.TimeLimitEnds);
        }
        EXPECT_EQ(read->LastAction, status.LastAction);
        EXPECT_EQ(read->Written, status.Written);
        EXPECT_EQ(read->FocusLosses, status.FocusLosses);
        EXPECT_EQ(read->FocusLostSeconds, status.FocusLostSeconds);
        const QStringList keys = QJsonDocument::fromJson(json).object().keys();
        for (const char* secret : {"answer", "answers", "variants", "password", "qualitative"})
            EXPECT_FALSE(keys.contains(secret)) << secret;
    }
}

TEST(RunStatus, WhatIsNotAReadableStatusIsRefusedWithAReason)
{
    const QJsonObject valid = QJsonDocument::fromJson(RunStatusToJson(sampleStatus())).object();
    const auto changed = [&](const char* key, const QJsonValue& value) {
        QJsonObject object = valid;
        if (value.isUndefined())
            object.remove(QLatin1String(key));
        else
            object.insert(QLatin1String(key), value);
        return QJsonDocument(object).toJson();
    };
    const QByteArray whole = RunStatusToJson(sampleStatus());
    const struct
    {
        const char* name;
        QByteArray json;
    } cases[] = {
        {"empty: a file caught while a share wrote it", QByteArray()},
        {"cut short", whole.left(whole.size() / 2)},
        {"not an object", "[1, 2]"},
        {"a record, not a status", changed("format", "testirovanie-run")},
        {"a newer version", changed("version", 2)},
        {"without its learner", changed("learner", QJsonValue::Undefined)},
        {"without its heartbeat", changed("written", QJsonValue::Undefined)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_FALSE(RunStatusFromJson(c.json, &why));
        EXPECT_FALSE(why.isEmpty());
    }
}

// A status forged by hand is read as the room shows it: names without control characters and cut, counts
// no larger than a record's.
TEST(RunStatus, AForgedStatusIsReadAsTheRoomShowsIt)
{
    QJsonObject forged = QJsonDocument::fromJson(RunStatusToJson(sampleStatus())).object();
    forged.insert("learner",
                  QJsonObject{{"name", QString::fromUtf8("Ива\x07нов") + QChar(0x202E) + QString(300, u'Я')},
                              {"group", QString::fromUtf8("\x1b[31m101")}});
    forged.insert("questions", 2147483647);
    forged.insert("answered", -5);
    QString why;
    const std::optional<TRunStatus> read = RunStatusFromJson(QJsonDocument(forged).toJson(), &why);
    ASSERT_TRUE(read) << why.toStdString();
    EXPECT_EQ(read->LearnerName, QString::fromUtf8("Иванов") + QString(94, u'Я') + QString::fromUtf8("…"));
    EXPECT_EQ(read->GroupNumber, "[31m101");
    EXPECT_EQ(read->QuestionCount, MostQuestionsInRecord);
    EXPECT_EQ(read->Answered, 0);

    forged.insert("learner", QJsonObject{{"name", QString(QChar(0x07)) + QChar(0x202E)}, {"group", "101"}});
    EXPECT_FALSE(RunStatusFromJson(QJsonDocument(forged).toJson(), &why))
        << "a name of controls alone is none";
}

// Any program that places a run's report finds its status by the run alone; an id of another form (a
// forged record's) names no file, least of all one outside "Идет".
TEST(RunStatus, IsNamedByTheRunAlone)
{
    EXPECT_EQ(RunStatusFileName("0123456789abcdef0123456789abcdef"),
              "status-0123456789abcdef0123456789abcdef.json");
    EXPECT_EQ(RunStatusPath("/srv/reports", "abc"), u("/srv/reports/Идет/status-abc.json"));
    for (const char* forged : {"", "../../Итоги", "a/b", "a b", ".."}) {
        SCOPED_TRACE(forged);
        EXPECT_EQ(RunStatusFileName(forged), "");
        EXPECT_EQ(RunStatusPath("/srv/reports", forged), "");
    }
    const TOwnerMark mark{u("класс-12"), 4242, 987654, {}};
    EXPECT_EQ(OlderRunStatusFileName(mark, "abc"), "status-_____-12-4242-987654-abc.json");
    EXPECT_EQ(RunStatusFolder("/srv/reports"), u("/srv/reports/Идет"));
}

// The writer makes "Идет" with the reports folder's own permissions, writes the status there, replaces
// it whole at the next post, and at the heartbeat with nothing new; the removal takes the file away.
TEST(RunStatusWriter, WritesReplacesBeatsAndRemovesItsOwnFile)
{
    const QString folder = freshFolder("writes");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02770), 0);
    RememberReportsFolder(folder);
    // The worker reads the clock on its own thread.
    std::atomic<qint64> nowMs = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000;
    const auto clock = [&] { return QDateTime::fromMSecsSinceEpoch(nowMs); };
    TRunStatusWriter writer(folder, 150ms, clock);
    TRunStatus status = sampleStatus();
    writer.Post(status);
    writer.WaitUntilIdle();
    const QString path = writer.Path();
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder + u("/Идет"));
    struct stat folderMode = {};
    ASSERT_EQ(::stat(QFile::encodeName(folder + u("/Идет")).constData(), &folderMode), 0);
    EXPECT_EQ(folderMode.st_mode & 07777, 02770u) << "the status folder keeps the reports folder's rights";
    std::optional<TRunStatus> read = statusIn(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Answered, 6);
    EXPECT_EQ(read->Written, clock()) << "the writer stamps the heartbeat";

    status.Answered = 7;
    writer.Post(status);
    writer.WaitUntilIdle();
    read = statusIn(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Answered, 7);
    EXPECT_EQ(QDir(folder + u("/Идет")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(path).fileName()})
        << "one file per run, and no temporary file stays";

    // Nothing new: the heartbeat writes the same status with a new time.
    nowMs += 30000;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            const std::optional<TRunStatus> beaten = statusIn(path);
            return beaten && beaten->Written == clock();
        },
        "the heartbeat"));
    read = statusIn(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Written, clock());
    EXPECT_EQ(read->Answered, 7);

    writer.Remove();
    writer.WaitUntilIdle();
    EXPECT_FALSE(QFileInfo::exists(path));
    // No run, no heartbeat: the file stays gone.
    std::this_thread::sleep_for(400ms);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The next learner's run in the same program gets a file of its own, and the file of the run before goes.
TEST(RunStatusWriter, ANewRunsFileTakesThePlaceOfTheOneBefore)
{
    const QString folder = freshFolder("new-run");
    RememberReportsFolder(folder);
    TRunStatusWriter writer(folder);
    TRunStatus first = sampleStatus();
    writer.Post(first);
    writer.WaitUntilIdle();
    const QString firstPath = writer.Path();
    TRunStatus second = sampleStatus();
    second.RunId = "ffff";
    second.LearnerName = u("Петров");
    writer.Post(second);
    writer.WaitUntilIdle();
    EXPECT_NE(writer.Path(), firstPath);
    EXPECT_FALSE(QFileInfo::exists(firstPath));
    ASSERT_TRUE(statusIn(writer.Path()));
    EXPECT_EQ(statusIn(writer.Path())->LearnerName, u("Петров"));
}

// A share that dropped leaves its bare mount-point (here: another folder in the place of the one found at
// start): no status goes there, the run goes on, and the post returns at once all the same.
TEST(RunStatusWriter, AFolderThatIsNoLongerTheOneFoundAtStartGetsNoStatus)
{
    const QString folder = freshFolder("dropped");
    RememberReportsFolder(folder);
    ASSERT_TRUE(QDir().rename(folder, folder + "-before"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TRunStatusWriter writer(folder);
    const auto start = std::chrono::steady_clock::now();
    writer.Post(sampleStatus());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    writer.WaitUntilIdle();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
}

// The share drops under a run going: its status stays on the share, out of the writer's reach, the report
// goes to the outbox, and the run's end removes nothing it can see. Once the share is back, the outbox's
// delivery places the run and removes its status by the run's id.
TEST(RunStatusWriter, AStatusLeftOnAShareThatDroppedGoesWithTheOutboxsDelivery)
{
    const QString folder = freshFolder("share-dropped");
    const QString outbox = folder + "-outbox";
    ASSERT_TRUE(QDir().mkpath(outbox));
    RememberReportsFolder(folder);
    TRunStatusWriter writer(folder);
    TRunStatus status = sampleStatus();
    status.RunId = NewRunId();
    writer.Post(status);
    writer.WaitUntilIdle();
    const QString path = writer.Path();
    ASSERT_TRUE(QFileInfo::exists(path));

    const QString share = folder + "-mounted";
    ASSERT_TRUE(QDir().rename(folder, share));
    ASSERT_TRUE(QDir().mkpath(folder));
    writer.Post(status);
    TRunRecord record;
    record.RunId = status.RunId;
    record.TestName = status.TestName;
    record.LearnerName = status.LearnerName;
    record.Started = status.Started;
    record.Ended = status.LastAction;
    const TDeliveredReport delivered = DeliverReport(folder, outbox, record.LearnerName, "<html></html>",
                                                     record, TRegionalSettings(QLocale::c()));
    ASSERT_TRUE(delivered.FallbackReason.has_value());
    writer.Remove();
    writer.WaitUntilIdle();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().rename(share, folder));
    ASSERT_TRUE(QFileInfo::exists(path)) << "the share kept the status its run's end could not reach";

    EXPECT_EQ(DeliverOutbox(outbox, folder).Delivered, 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(QDir(folder).entryList({u("Отчет_*.htm")}, QDir::Files).size(), 1);
}

// The program ends with nothing left to write: the writer goes at once.
TEST(RunStatusWriter, ARemovalAskedForIsDoneBeforeTheWriterGoes)
{
    const QString folder = freshFolder("last-removal");
    RememberReportsFolder(folder);
    QString path;
    {
        TRunStatusWriter writer(folder);
        writer.Post(sampleStatus());
        writer.WaitUntilIdle();
        path = writer.Path();
        ASSERT_TRUE(QFileInfo::exists(path));
        writer.Remove();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}
