// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Ledger.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include "report/RecordFile.h"
#include "report/ReportsFolder.h"
#include "report/RunRecord.h"
#include "report/VersionedJson.h"
#include "system/AccountName.h"
#include "system/AtomicFile.h"
#include "system/FolderFile.h"

namespace {

const TJsonKind CopyKind{QStringLiteral("testirovanie-ledger-copy"), 1, QStringLiteral("ledger copy"),
                         QStringLiteral("ledger copy")};
const TJsonKind WatchKind{QStringLiteral("testirovanie-ledger-watch"), 1, QStringLiteral("ledger watch"),
                          QStringLiteral("ledger watch")};
// A copy holds a record of at most MostRecordBytes in base64, and a few names beside it.
constexpr qint64 MostCopyBytes = MostRecordBytes / 3 * 4 + 64 * 1024;
constexpr qint64 MostWatchBytes = 64 * 1024;
// The watch's file is rewritten at most this often: its last look is then at most this much behind, which
// only shortens the watch that the tables judge by.
constexpr int64_t WatchWrittenEverySeconds = 10;

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Why `path` is not a folder of the teacher's alone, or nothing when it is: the teacher's own and writable by
// no other account than the teacher's group (a ledger inside the drop box, with the teachers' group).
std::optional<QString> notTheTeachersAlone(const QString& path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return systemReason();
    if (!S_ISDIR(status.st_mode))
        return QString::fromUtf8("это не папка");
    if (status.st_uid != ::geteuid())
        return QString::fromUtf8("папка принадлежит другой учетной записи (%1)")
            .arg(AccountName(status.st_uid));
    if ((status.st_mode & S_IWOTH) != 0)
        return QString::fromUtf8("в папку могут писать все");
    return std::nullopt;
}

// Makes `path` owner-only when it is missing; an existing one is left as its owner set it.
void makeFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST)
        throw std::runtime_error(QString::fromUtf8("Не удалось создать журнал записей %1: %2")
                                     .arg(path, systemReason())
                                     .toStdString());
}

void requireTheTeachersAlone(const QString& path)
{
    if (const std::optional<QString> why = notTheTeachersAlone(path))
        throw std::runtime_error(
            QString::fromUtf8("Журнал записей %1 не ведется: %2").arg(path, *why).toStdString());
}

QString dateTimeText(const QDateTime& moment)
{
    return moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODate);
}

// A run id that can stand in a file name as it is; any other record's copy is named by its file's name.
bool plainRunId(const QString& runId)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z_-]{1,64}$"));
    return plain.match(runId).hasMatch();
}

QString digestOf(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QString copyNameByRun(const QString& runId)
{
    return QStringLiteral("copy-run-") + runId + QStringLiteral(".json");
}

QString copyNameByFile(const QString& fileName)
{
    return QStringLiteral("copy-name-") + digestOf(fileName) + QStringLiteral(".json");
}

std::optional<TLedgerCopy> copyFromJson(const QByteArray& json, QString* why)
{
    const std::optional<QJsonObject> object = JsonObjectOfKind(json, CopyKind, why);
    if (!object)
        return std::nullopt;
    TLedgerCopy copy;
    copy.FileName = object->value("file").toString();
    copy.FirstSeen = QDateTime::fromString(object->value("seen").toString(), Qt::ISODate);
    copy.OwnerUid = static_cast<uint32_t>(object->value("owner_uid").toInteger(-1));
    copy.OwnerName = object->value("owner").toString();
    const auto content = QByteArray::fromBase64Encoding(object->value("record").toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (copy.FileName.isEmpty() || !copy.FirstSeen.isValid() || !object->value("owner_uid").isDouble() ||
        !content) {
        if (why)
            *why = QStringLiteral("a ledger copy without its file, time, owner or record");
        return std::nullopt;
    }
    copy.ContentDigest = RecordContentDigest(*content);
    return copy;
}

std::optional<TWatchInterval> watchFromJson(const QByteArray& json, QString* why)
{
    const std::optional<QJsonObject> object = JsonObjectOfKind(json, WatchKind, why);
    if (!object)
        return std::nullopt;
    TWatchInterval watch{QDateTime::fromString(object->value("start").toString(), Qt::ISODate),
                         QDateTime::fromString(object->value("last_look").toString(), Qt::ISODate)};
    if (!watch.Start.isValid() || !watch.LastLook.isValid() || watch.LastLook < watch.Start) {
        if (why)
            *why = QStringLiteral("a ledger watch without its times");
        return std::nullopt;
    }
    return watch;
}

// Each file of `folder` named by `pattern`, parsed by `parse`; those that do not parse are logged and left.
template <typename T>
std::vector<T> readAll(const QString& folder, const QString& pattern, qint64 mostBytes,
                       std::optional<T> (*parse)(const QByteArray&, QString*))
{
    std::vector<T> items;
    for (const QString& name : QDir(folder).entryList({pattern}, QDir::Files | QDir::System, QDir::Name)) {
        const QString path = QDir(folder).filePath(name);
        TFolderFileFailure failure;
        const std::optional<QByteArray> content = ReadFolderFile(path, mostBytes, &failure);
        QString why;
        std::optional<T> item;
        if (content)
            item = parse(*content, &why);
        else
            why = FolderFileFailureText(failure, mostBytes);
        if (item)
            items.push_back(std::move(*item));
        else
            qWarning("The ledger's file %s is left out: %s", qUtf8Printable(path), qUtf8Printable(why));
    }
    return items;
}

TLedgerContents readContents(const QString& folder)
{
    TLedgerContents contents;
    for (TLedgerCopy& copy : readAll(folder, QStringLiteral("copy-*.json"), MostCopyBytes, &copyFromJson))
        contents.Copies.emplace(copy.FileName, std::move(copy));
    contents.Watched = readAll(folder, QStringLiteral("watch-*.json"), MostWatchBytes, &watchFromJson);
    return contents;
}

} // namespace

QString ChosenLedgerRoot()
{
    QString configured = ConfiguredFolder(QStringLiteral("ledger"));
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/testirovanie/ledger");
}

QString LedgerFolderOf(const QString& ledgerRoot, const QString& reportsFolder)
{
    const QFileInfo folder(reportsFolder);
    const QString canonical = folder.canonicalFilePath();
    return QDir(ledgerRoot)
        .filePath(digestOf(canonical.isEmpty() ? QDir::cleanPath(folder.absoluteFilePath()) : canonical));
}

std::optional<TLedgerContents> ReadLedger(const QString& ledgerFolder, QString* why)
{
    if (!QFileInfo(ledgerFolder).isDir()) {
        if (why)
            *why = QString::fromUtf8("журнала записей нет");
        return std::nullopt;
    }
    for (const QString& folder : {ledgerFolder, QFileInfo(ledgerFolder).absolutePath()}) {
        if (const std::optional<QString> problem = notTheTeachersAlone(folder)) {
            if (why)
                *why = QString::fromUtf8("журнал записей %1 не принят: %2").arg(folder, *problem);
            return std::nullopt;
        }
    }
    return readContents(ledgerFolder);
}

TLedger::TLedger(const QString& ledgerFolder, QString reportsFolder)
    : folder_(QDir::cleanPath(ledgerFolder)), reportsFolder_(std::move(reportsFolder))
{
    const QString root = QFileInfo(folder_).absolutePath();
    if (!QFileInfo::exists(root)) {
        if (!QDir().mkpath(QFileInfo(root).absolutePath()))
            throw std::runtime_error(QString::fromUtf8("Не удалось создать журнал записей %1: нет папки %2")
                                         .arg(folder_, QFileInfo(root).absolutePath())
                                         .toStdString());
        makeFolder(root);
    }
    requireTheTeachersAlone(root);
    makeFolder(folder_);
    requireTheTeachersAlone(folder_);
    contents_ = readContents(folder_);
}

void TLedger::Look(const QStringList& recordNames, bool listed, const QDateTime& now)
{
    if (!listed) {
        watchFile_.clear();
        return;
    }
    for (const QString& name : recordNames)
        if (contents_.Copies.count(name) == 0)
            copy(name, now);
    noteWatch(now);
}

void TLedger::copy(const QString& recordName, const QDateTime& now)
{
    const QString path = QDir(reportsFolder_).filePath(recordName);
    const QFileInfo info(path);
    const auto known = notRecords_.find(recordName);
    if (known != notRecords_.end() && known->second == std::pair{info.lastModified(), info.size()})
        return;
    TFolderFileFacts facts;
    const std::optional<QByteArray> content = ReadFolderFile(path, MostRecordBytes, nullptr, &facts);
    // A record is copied only once it reads whole: a share without hard links shows a record while it is
    // still being written, and a copy of a part would say that the whole was changed.
    const std::optional<TRunRecord> record = content ? RunRecordFromJson(*content, nullptr) : std::nullopt;
    if (!record) {
        notRecords_[recordName] = {info.lastModified(), info.size()};
        return;
    }
    notRecords_.erase(recordName);
    TLedgerCopy copy{recordName, RecordContentDigest(*content), now, facts.OwnerUid,
                     AccountName(facts.OwnerUid)};
    const QJsonObject object{{"format", CopyKind.Format},
                             {"version", CopyKind.Version},
                             {"file", recordName},
                             {"seen", dateTimeText(now)},
                             {"owner_uid", static_cast<qint64>(copy.OwnerUid)},
                             {"owner", copy.OwnerName},
                             {"record", QString::fromLatin1(content->toBase64())}};
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // A run's record by its run id, where no other file of the folder has taken it (a record dropped under
    // another name with the same run): that one by its own name.
    const bool byRun =
        plainRunId(record->RunId) && !QFileInfo::exists(QDir(folder_).filePath(copyNameByRun(record->RunId)));
    const QString copyPath =
        QDir(folder_).filePath(byRun ? copyNameByRun(record->RunId) : copyNameByFile(recordName));
    try {
        if (!WriteNewFile(copyPath, json)) {
            // Another window of the teacher's copied it first: its copy stands.
            qInfo("The ledger's copy %s was written meanwhile", qUtf8Printable(copyPath));
            contents_ = readContents(folder_);
            return;
        }
    } catch (const std::runtime_error& failure) {
        qWarning("The record %s is not copied into the ledger: %s", qUtf8Printable(path), failure.what());
        return;
    }
    contents_.Copies.emplace(recordName, std::move(copy));
}

void TLedger::noteWatch(const QDateTime& now)
{
    if (watchFile_.isEmpty()) {
        watchFile_ = QDir(folder_).filePath(QStringLiteral("watch-") + NewRunId() + QStringLiteral(".json"));
        contents_.Watched.push_back({now, now});
        watchIndex_ = contents_.Watched.size() - 1;
        watchWritten_ = {};
    }
    TWatchInterval& watch = contents_.Watched[watchIndex_];
    watch.LastLook = now;
    if (watchWritten_.isValid() && watchWritten_.secsTo(now) < WatchWrittenEverySeconds)
        return;
    const QJsonObject object{{"format", WatchKind.Format},
                             {"version", WatchKind.Version},
                             {"reports", reportsFolder_},
                             {"start", dateTimeText(watch.Start)},
                             {"last_look", dateTimeText(now)}};
    try {
        WriteFileReplacing(watchFile_, QJsonDocument(object).toJson(QJsonDocument::Indented));
        watchWritten_ = now;
    } catch (const std::runtime_error& failure) {
        qWarning("The ledger's watch is not written: %s", failure.what());
    }
}
