#include "report/RunJournal.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "report/ReportText.h"
#include "system/AtomicFile.h"

namespace {

const QString Format = QStringLiteral("testirovanie-journal");
constexpr int Version = 1;
const QString Prefix = QStringLiteral("journal-");
const QString Ending = QStringLiteral(".json");

QString fileNameOf(const TOwnerMark& owner)
{
    QString host = owner.Host;
    for (QChar& unit : host)
        if (!unit.isLetterOrNumber() && unit != u'-' && unit != u'.')
            unit = u'_';
    return Prefix + QStringLiteral("%1-%2-%3").arg(host).arg(owner.Pid).arg(owner.StartTicks) + Ending;
}

} // namespace

QByteArray RunJournalToJson(const TRunJournalEntry& entry)
{
    const QJsonObject object{
        {"format", Format},
        {"version", Version},
        {"owner", QJsonObject{{"host", entry.Owner.Host},
                              {"pid", static_cast<qint64>(entry.Owner.Pid)},
                              {"start_ticks", QString::number(entry.Owner.StartTicks)}}},
        {"record", RunRecordToJsonObject(entry.Record)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<TRunJournalEntry> RunJournalFromJson(const QByteArray& json, QString* why)
{
    const auto refuse = [&](const QString& reason) -> std::optional<TRunJournalEntry> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (!document.isObject())
        return refuse(QStringLiteral("not a JSON object: ") + error.errorString());
    const QJsonObject object = document.object();
    if (object.value("format").toString() != Format)
        return refuse(QStringLiteral("not a run journal"));
    if (object.value("version").toInt(0) != Version)
        return refuse(QStringLiteral("journal version %1, this program reads version %2")
                          .arg(object.value("version").toVariant().toString())
                          .arg(Version));
    const QJsonObject owner = object.value("owner").toObject();
    TRunJournalEntry entry;
    entry.Owner.Host = owner.value("host").toString();
    entry.Owner.Pid = owner.value("pid").toInteger(0);
    bool startOk = false;
    entry.Owner.StartTicks = owner.value("start_ticks").toString().toULongLong(&startOk);
    if (entry.Owner.Host.isEmpty() || entry.Owner.Pid <= 0 || !startOk)
        return refuse(QStringLiteral("the journal does not say whose it is"));
    QString recordWhy;
    std::optional<TRunRecord> record = RunRecordFromJsonObject(object.value("record").toObject(), &recordWhy);
    if (!record)
        return refuse(QStringLiteral("its record: ") + recordWhy);
    entry.Record = std::move(*record);
    return entry;
}

TRunJournal::TRunJournal(const QString& directory)
    : path_(QDir(directory).filePath(fileNameOf(ThisProgramsMark())))
{
}

void TRunJournal::Write(const TRunRecord& record)
{
    if (path_.isEmpty())
        return;
    try {
        WriteFileReplacing(path_, RunJournalToJson(TRunJournalEntry{ThisProgramsMark(), record}));
    } catch (const std::exception& failure) {
        qWarning("The run's journal could not be written: %s", failure.what());
    }
}

void TRunJournal::Remove()
{
    if (!path_.isEmpty() && QFile::exists(path_) && !QFile::remove(path_))
        qWarning("The run's journal %s could not be removed", qUtf8Printable(path_));
}

TReportValues ReportValuesOf(const TRunRecord& record, const TRegionalSettings& regionalSettings)
{
    TReportValues values;
    values.TestName = record.TestName;
    values.LearnerName = record.LearnerName;
    values.GroupNumber = record.GroupNumber;
    values.Points = record.ScoreText;
    values.TimeText = record.TimeSpentText;
    values.TimeRanOut = record.End == TRunEnd::TimeUp;
    values.AttemptStates.assign(record.Questions.size(), asRightAtFirstAttempt);
    for (int32_t number : record.NotRightAtOnce)
        if (number >= 1 && static_cast<size_t>(number) <= values.AttemptStates.size())
            values.AttemptStates[static_cast<size_t>(number - 1)] = asNotWrongYet;
    values.QualitativeShown = record.QualitativeShown;
    values.QualitativeQuestion = record.QualitativeQuestion;
    values.Answer = record.Answer;
    values.DateText = regionalSettings.FormatShortDate(record.Ended.date());
    return values;
}

std::vector<TRecoveredRun> RecoverAbandonedRuns(const QString& directory, const QString& reportsFolder,
                                                const QString& fallbackFolder,
                                                const QStringList& templateLines,
                                                const TRegionalSettings& regionalSettings,
                                                TClassTableRebuilder* worker)
{
    std::vector<TRecoveredRun> recovered;
    int ofOtherComputers = 0;
    const QDir folder(directory);
    for (const QString& name : folder.entryList({Prefix + "*" + Ending}, QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        QFile file(path);
        QString why;
        std::optional<TRunJournalEntry> entry;
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("The run journal %s cannot be read: %s", qUtf8Printable(path),
                     qUtf8Printable(file.errorString()));
            continue;
        }
        entry = RunJournalFromJson(file.readAll(), &why);
        file.close();
        if (!entry) {
            const QString aside = path + QStringLiteral(".damaged");
            qWarning("The run journal %s cannot be read (%s); it is moved aside to %s", qUtf8Printable(path),
                     qUtf8Printable(why), qUtf8Printable(aside));
            QFile::remove(aside);
            if (!QFile::rename(path, aside))
                qWarning("The damaged run journal %s could not be moved aside", qUtf8Printable(path));
            continue;
        }
        switch (OwnerStateOf(entry->Owner)) {
        case TOwnerState::Running:
            continue;
        case TOwnerState::OtherComputer:
            ++ofOtherComputers;
            continue;
        case TOwnerState::Gone:
            break;
        }
        TRunRecord record = entry->Record;
        record.End = TRunEnd::BrokenOff;
        try {
            const TDeliveredReport delivered =
                DeliverReport(reportsFolder, fallbackFolder, record.LearnerName,
                              FillReport(templateLines, ReportValuesOf(record, regionalSettings)), record,
                              regionalSettings, worker);
            recovered.push_back(TRecoveredRun{record.LearnerName, delivered});
        } catch (const std::exception& failure) {
            qWarning("The run of %s in the journal %s could not be reported; the journal stays: %s",
                     qUtf8Printable(record.LearnerName), qUtf8Printable(path), failure.what());
            continue;
        }
        if (!QFile::remove(path))
            qWarning("The recovered run journal %s could not be removed", qUtf8Printable(path));
    }
    if (ofOtherComputers > 0)
        qInfo("%d run journals in %s belong to programs of other computers; they are left to them",
              ofOtherComputers, qUtf8Printable(directory));
    return recovered;
}
