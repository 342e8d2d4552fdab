// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Outbox.h"

#include <stdexcept>

#include <QDir>
#include <QFile>

#include "report/ReportFile.h"
#include "report/ReportsFolder.h"
#include "report/RunRecord.h"
#include "report/RunStatus.h"

namespace {

// Moves waiting reports and their records from a local folder into the reports folder, one pair at
// a time. DeliverOutbox lists the reports, prepares the target once, then reads, writes and
// removes each pair; a pair that fails is logged, counted as waiting and left in place, and the
// loop goes on with the next. The local files may be removed only after
// WriteEncodedReportAndRecord has returned without throwing.
bool readWhole(const QString& path, QByteArray& content, QString& why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return false;
    }
    content = file.readAll();
    return true;
}

} // namespace

TOutboxDelivery DeliverOutbox(const QString& outboxFolder, const QString& reportsFolder)
{
    TOutboxDelivery delivery;
    // An empty path would make QDir mean the current directory. With both paths naming one folder,
    // each report would be written beside itself under a new name.
    if (outboxFolder.isEmpty() || reportsFolder.isEmpty() || QDir(outboxFolder) == QDir(reportsFolder))
        return delivery;
    const QDir outbox(outboxFolder);
    const QStringList reports =
        outbox.entryList({QString::fromUtf8("Отчет_*.htm")}, QDir::Files | QDir::Hidden, QDir::Name);
    // The reports folder is not touched unless something waits for it.
    if (reports.isEmpty())
        return delivery;
    try {
        PrepareReportsFolder(reportsFolder);
    } catch (const std::runtime_error& failure) {
        qWarning("The %lld reports waiting in %s cannot go to %s yet: %s",
                 static_cast<long long>(reports.size()), qUtf8Printable(outboxFolder),
                 qUtf8Printable(reportsFolder), failure.what());
        // Without a target no pair is even read, so the whole list counts as waiting.
        delivery.Waiting = static_cast<int>(reports.size());
        return delivery;
    }
    for (const QString& name : reports) {
        const QString reportPath = outbox.filePath(name);
        const QString recordPath = outbox.filePath(RecordFileNameOf(name));
        QByteArray report;
        QByteArray recordJson;
        QString why;
        std::optional<TRunRecord> record;
        // The steps stop at the first failure, so `why` holds the reason of the step that failed
        // when it is logged below.
        if (readWhole(reportPath, report, why) && readWhole(recordPath, recordJson, why))
            record = RunRecordFromJson(recordJson, &why);
        if (!record) {
            qWarning("The report %s waits in the outbox: its record cannot be read: %s",
                     qUtf8Printable(reportPath), qUtf8Printable(why));
            ++delivery.Waiting;
            continue;
        }
        try {
            // The learner's name is taken from the record, not from the outbox file's name; the
            // path actually given comes back in `written`.
            const TWrittenReport written =
                WriteEncodedReportAndRecord(reportsFolder, record->LearnerName, report, *record);
            qInfo("The report %s waiting in the outbox is delivered as %s", qUtf8Printable(reportPath),
                  qUtf8Printable(written.ReportPath));
        } catch (const std::runtime_error& failure) {
            qWarning("The report %s waits in the outbox: %s", qUtf8Printable(reportPath), failure.what());
            ++delivery.Waiting;
            continue;
        }
        // The run's own end could not remove its status from a share that had dropped or hung under it; the
        // folder takes files again, and the record placed hides the status from the room only today.
        if (const QString failure = RemoveStatusOfRun(reportsFolder, record->RunId); !failure.isEmpty())
            qWarning("The status of the delivered run could not be removed: %s", qUtf8Printable(failure));
        // Both copies are on the folder's disk now (written whole and flushed): the local ones may go.
        if (!QFile::remove(recordPath) || !QFile::remove(reportPath))
            qWarning("The delivered report %s could not be removed from the outbox",
                     qUtf8Printable(reportPath));
        // Counted even when the status or the local files could not be removed: the report is in
        // the reports folder by now.
        ++delivery.Delivered;
    }
    return delivery;
}
