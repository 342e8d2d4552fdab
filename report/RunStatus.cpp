// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/RunStatus.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "report/LearnerText.h"
#include "report/RunRecord.h"
#include "report/VersionedJson.h"

namespace {

// Turns a run into the small JSON text a watching teacher's program reads, turns that text back
// into a status, and names and removes the file that holds it. RunStatusOf takes the snapshot, the
// caller stamps Written, and RunStatusToJson writes it; RunStatusFromJson goes the other way and
// bounds what it reads. Both directions share the format name and version below, and their keys
// must stay in step. An empty string means "no such file" from the functions that name files, but
// success from those that remove them.
const QString Format = QStringLiteral("testirovanie-status");
constexpr int Version = 1;
const QString Prefix = QStringLiteral("status-");
const QString Ending = QStringLiteral(".json");

// The offset is fixed into the text, as in "2024-05-01T10:00:00+03:00": a plain local time would
// be written without one, and a reader in another time zone would take it for a different moment.
// An invalid moment becomes empty text, which momentOf reads back as invalid.
QString momentText(const QDateTime& moment)
{
    return moment.isValid() ? moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODate)
                            : QString();
}

// A missing key, a value that is not text and a malformed date all give an invalid moment, so the
// caller must check those it cannot do without.
QDateTime momentOf(const QJsonObject& object, const char* name)
{
    return QDateTime::fromString(object.value(QLatin1String(name)).toString(), Qt::ISODate);
}

} // namespace

// Written stays invalid here, and RunStatusFromJson refuses a status without it, so it must be set
// before the status is turned into JSON.
TRunStatus RunStatusOf(const TRun& run)
{
    TRunStatus status;
    status.RunId = run.RunId;
    status.LearnerName = run.LearnerName;
    status.GroupNumber = run.GroupNumber;
    status.Host = run.Host;
    status.TestName = run.TestName;
    status.TestDigest = run.TestDigest;
    status.Answered = AnsweredCount(run);
    status.QuestionCount = static_cast<int32_t>(run.Questions.size());
    status.QuestionShown = run.QuestionShown;
    status.AtQualitativeQuestion = run.AtQualitativeQuestion;
    status.RightAtOnce = RightAtOnceCount(run);
    status.Started = run.Started;
    status.TimeLimitEnds = run.TimeLimitEnds;
    status.LastAction = run.LastAction.isValid() ? run.LastAction : run.Ended;
    status.FocusLosses = run.FocusLosses;
    status.FocusLostSeconds = run.FocusLostSeconds;
    return status;
}

QString RunStatusFolder(const QString& reportsFolder)
{
    return QDir(reportsFolder).filePath(RunStatusFolderName);
}

QString RunStatusFileName(const QString& runId)
{
    // The form admits no slash or dot, so an id cannot lead out of the status folder: "a1" gives
    // "status-a1.json", "../x" gives an empty name.
    static const QRegularExpression RunIdForm(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return RunIdForm.match(runId).hasMatch() ? Prefix + runId + Ending : QString();
}

QString RunStatusPath(const QString& reportsFolder, const QString& runId)
{
    const QString name = RunStatusFileName(runId);
    // Joining an empty name would give the folder's own path, and a caller testing for emptiness
    // would miss the bad id.
    return name.isEmpty() ? QString() : QDir(RunStatusFolder(reportsFolder)).filePath(name);
}

QString OlderRunStatusFileName(const TOwnerMark& owner, const QString& runId)
{
    // Without an id its dash goes too, leaving only the mark between prefix and ending.
    return Prefix + OwnerMarkInFileName(owner) + (runId.isEmpty() ? QString() : u'-' + runId) + Ending;
}

QString RemoveRunStatusFile(const QString& path)
{
    // A file already gone counts as removed, so several programs may remove the same status in
    // turn.
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return {};
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

QString RemoveStatusOfRun(const QString& reportsFolder, const QString& runId)
{
    // A run of an older program without an id had a status named otherwise.
    if (runId.isEmpty())
        return {};
    const QString path = RunStatusPath(reportsFolder, runId);
    // Unlike an empty id, which leaves nothing to do, an id of the wrong form is reported.
    if (path.isEmpty())
        return QStringLiteral("the run id \"%1\" names no status file").arg(runId);
    return RemoveRunStatusFile(path);
}

QByteArray RunStatusToJson(const TRunStatus& status)
{
    // The cast to qint64 picks one QJsonValue constructor where int64_t is a different type of the
    // same width.
    QJsonObject object{
        {"format", Format},
        {"version", Version},
        {"run", status.RunId},
        {"learner", QJsonObject{{"name", status.LearnerName}, {"group", status.GroupNumber}}},
        {"host", status.Host},
        {"test", QJsonObject{{"name", status.TestName}, {"digest", status.TestDigest}}},
        {"answered", status.Answered},
        {"questions", status.QuestionCount},
        {"right_at_once", status.RightAtOnce},
        {"started", momentText(status.Started)},
        {"last_action", momentText(status.LastAction)},
        {"written", momentText(status.Written)},
        {"focus_losses", status.FocusLosses},
        {"focus_lost_seconds", static_cast<qint64>(status.FocusLostSeconds)},
    };
    // A run without a limit has no such key, and the reader then gets an invalid moment.
    if (status.TimeLimitEnds.isValid())
        object.insert("time_limit_ends", momentText(status.TimeLimitEnds));
    // Added to the first version's fields, which a room window of that version reads as before.
    if (status.QuestionShown)
        object.insert("question_shown", *status.QuestionShown);
    if (status.AtQualitativeQuestion)
        object.insert("qualitative_question", true);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<TRunStatus> RunStatusFromJson(const QByteArray& json, QString* why)
{
    const std::optional<QJsonObject> statusFile = JsonObjectOfKind(
        json, TJsonKind{Format, Version, QStringLiteral("run's status"), QStringLiteral("status")}, why);
    if (!statusFile)
        return std::nullopt;
    const QJsonObject& object = *statusFile;
    const auto refuse = [why](const QString& reason) -> std::optional<TRunStatus> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    TRunStatus status;
    // The id is taken as it stands, not as display text; RunStatusFileName checks its form before
    // a path is made of it.
    status.RunId = object.value("run").toString();
    const QJsonObject learner = object.value("learner").toObject();
    status.LearnerName = ShownShortText(learner.value("name").toString());
    status.GroupNumber = ShownShortText(learner.value("group").toString());
    status.Host = ShownShortText(object.value("host").toString(), MostFileNameCharacters);
    const QJsonObject test = object.value("test").toObject();
    status.TestName = ShownShortText(test.value("name").toString(), MostFileNameCharacters);
    status.TestDigest = ShownShortText(test.value("digest").toString(), MostFileNameCharacters);
    // A forged status may say anything; "7 из 2147483647" would fill the room's column.
    const auto count = [&object](const char* name) {
        // toInt gives 0 for a missing key or a value that is no whole number, and the clamp turns
        // -3 into 0.
        return std::clamp(object.value(QLatin1String(name)).toInt(), 0, MostQuestionsInRecord);
    };
    status.Answered = count("answered");
    status.QuestionCount = count("questions");
    status.RightAtOnce = count("right_at_once");
    // The type is tested first because 0 is a real value here: a missing key must stay empty
    // rather than become "before the first page".
    if (const QJsonValue shown = object.value("question_shown"); shown.isDouble())
        status.QuestionShown = std::clamp(shown.toInt(), 0, MostQuestionsInRecord);
    status.AtQualitativeQuestion = object.value("qualitative_question").toBool(false);
    status.Started = momentOf(object, "started");
    status.TimeLimitEnds = momentOf(object, "time_limit_ends");
    status.LastAction = momentOf(object, "last_action");
    status.Written = momentOf(object, "written");
    status.FocusLosses = object.value("focus_losses").toInt();
    status.FocusLostSeconds = object.value("focus_lost_seconds").toInteger();
    // The name is tested after ShownShortText, so one that comes out empty is refused as well. The
    // other moments may be invalid without the status being refused.
    if (status.LearnerName.isEmpty() || !status.Written.isValid())
        return refuse(QStringLiteral("the status does not say whose run it is and when it was written"));
    return status;
}
