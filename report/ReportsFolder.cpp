#include "report/ReportsFolder.h"

#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "report/ClassTable.h"
#include "system/PrivateDirectory.h"

QString DefaultReportsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QString::fromUtf8("/Тестирование");
}

QString ChosenReportsFolder(const QString& fromCommandLine)
{
    if (!fromCommandLine.isEmpty())
        return QDir::cleanPath(QDir::current().absoluteFilePath(fromCommandLine));
    const QSettings settings(QStringLiteral("testirovanie"), QStringLiteral("testirovanie"));
    const QString configured = settings.value(QStringLiteral("reports")).toString();
    if (!configured.isEmpty())
        return QDir::cleanPath(QDir::home().absoluteFilePath(QDir::fromNativeSeparators(
            configured.startsWith(QStringLiteral("~/")) ? configured.mid(2) : configured)));
    return DefaultReportsFolder();
}

void PrepareReportsFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        throw std::runtime_error(QString::fromUtf8("это не папка").toStdString());
    if (!info.exists() && !QDir().mkpath(folder))
        throw std::runtime_error(QString::fromUtf8("не удалось создать папку").toStdString());
}

TReportsPlace ReportsPlace(const QString& chosenFolder, const QString& programDirectory)
{
    if (chosenFolder.isEmpty())
        return {programDirectory, programDirectory};
    try {
        return {chosenFolder, PreparePrivateDirectory()};
    } catch (const std::runtime_error& failure) {
        qWarning("Reports the reports folder cannot take have nowhere else to go: %s", failure.what());
        return {chosenFolder, {}};
    }
}

TDeliveredReport DeliverReport(const QString& folder, const QString& fallbackFolder,
                               const QString& learnerName, const QString& reportText,
                               const TRunRecord& record, const TRegionalSettings& regionalSettings,
                               TClassTableRebuilder* worker)
{
    TDeliveredReport delivered;
    const bool ownFolder = !fallbackFolder.isEmpty() && QDir(folder) == QDir(fallbackFolder);
    try {
        // The private directory is made at start-up; one that has gone since is a failure, not a folder
        // to make again.
        if (!ownFolder)
            PrepareReportsFolder(folder);
        delivered.Written = WriteReportAndRecord(folder, learnerName, reportText, record);
    } catch (const std::runtime_error& failure) {
        if (ownFolder || fallbackFolder.isEmpty())
            throw;
        delivered.FallbackReason = QString::fromUtf8(failure.what());
        qWarning("The report goes to %s: %s", qUtf8Printable(fallbackFolder),
                 qUtf8Printable(delivered.FallbackReason));
        delivered.Written = WriteReportAndRecord(fallbackFolder, learnerName, reportText, record);
    }
    const QString writtenTo = QFileInfo(delivered.Written.ReportPath).absolutePath();
    if (worker) {
        worker->Request(writtenTo);
        // The folder has just taken a report: it may take those that wait as well.
        if (delivered.FallbackReason.isEmpty() && !ownFolder)
            worker->RequestDelivery(fallbackFolder, writtenTo);
        return delivered;
    }
    try {
        RebuildClassTable(writtenTo, regionalSettings);
    } catch (const std::runtime_error& failure) {
        delivered.ClassTableFailure = QString::fromUtf8(failure.what());
        qWarning("The class table was not rebuilt: %s", qUtf8Printable(delivered.ClassTableFailure));
    }
    return delivered;
}
