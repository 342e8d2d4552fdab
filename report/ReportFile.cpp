// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportFile.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include "report/LearnerText.h"
#include "system/AtomicFile.h"
#include "system/Cp1251TextFile.h"
#include "system/FolderFile.h"

namespace {

constexpr qsizetype FileNameBytes = 255;
constexpr int MostCopies = 100000;
const QString ReportEnding = QStringLiteral(".htm");
const QString RecordEnding = QStringLiteral(".json");

bool standsInFileName(QChar unit)
{
    if (unit.category() == QChar::Other_Control)
        return false;
    return !QStringView(u"\\/:*?\"<>|").contains(unit);
}

QString withoutForbiddenCharacters(const QString& name)
{
    // Invisible, they have no "_" to show for them; left in, they turn the name around on screen.
    QString result = name;
    result.removeIf(IsBidirectionalControl);
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar unit = result.at(i);
        if (unit.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // A lone surrogate has no form in a UTF-8 file name.
        if (unit.isSurrogate() || !standsInFileName(unit))
            result[i] = u'_';
    }
    return result;
}

// The longest start of `name` whose UTF-8 form fits `bytes`, ending between two whole characters as the
// reader sees them (a letter with its accents stays whole).
QString shortened(const QString& name, qsizetype bytes)
{
    if (name.toUtf8().size() <= bytes)
        return name;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, name);
    qsizetype fitting = 0;
    for (qsizetype end = boundaries.toNextBoundary(); end > 0; end = boundaries.toNextBoundary()) {
        if (QStringView(name).first(end).toUtf8().size() > bytes)
            break;
        fitting = end;
    }
    return name.first(fitting);
}

// "Иванова М. П." would end its file name in "..htm", which reads as a slip; a name that ends in a blank
// or a dot is also one that some file systems refuse.
QString withoutTrailingDotsAndBlanks(const QString& name)
{
    qsizetype end = name.size();
    while (end > 0 && (name.at(end - 1) == u'.' || name.at(end - 1).isSpace()))
        --end;
    return name.first(end);
}

} // namespace

QString ReportFileName(const QString& learnerName, int copyNumber)
{
    const QString prefix = QString::fromUtf8("Отчет_");
    const QString copy = copyNumber > 1 ? QStringLiteral(" (%1)").arg(copyNumber) : QString();
    // Room is left for the longer ending of the record beside the report, so that both keep one base name.
    const qsizetype room = FileNameBytes - prefix.toUtf8().size() - copy.toUtf8().size() -
                           std::max(ReportEnding.size(), RecordEnding.size());
    return prefix + shortened(withoutForbiddenCharacters(withoutTrailingDotsAndBlanks(learnerName)), room) +
           copy + ReportEnding;
}

namespace {

bool reportIsWhole(const QString& path, const TRunRecord& record)
{
    const QFileInfo report(path);
    if (!report.isFile())
        return false;
    return record.ReportBytes > 0 ? report.size() == record.ReportBytes : report.size() > 0;
}

// The run of `record` stands in the folder with a record and no whole report: both are replaced, each
// whole, the record first, so that a writer killed in between leaves it to be completed again.
TWrittenReport completeRecordedRun(const TRecordedRun& placed, const QByteArray& bytes, TRunRecord record)
{
    qInfo("The run %s has its record %s without its whole report; the report is completed",
          qUtf8Printable(record.RunId), qUtf8Printable(placed.RecordPath));
    record.ReportFile = QFileInfo(placed.ReportPath).fileName();
    record.ReportBytes = bytes.size();
    WriteFileReplacing(placed.RecordPath, RunRecordToJson(record));
    WriteFileReplacing(placed.ReportPath, bytes);
    return {placed.ReportPath, placed.RecordPath};
}

// Claims the first free report name and writes the report there, its bytes given by `content`; `record`,
// when given, is placed with it as one: the record first, then the report, so that no report ever stands
// without its record.
TWrittenReport writeReport(const QString& directory, const QString& learnerName,
                           const std::function<QByteArray(const QString& path)>& content, TRunRecord* record,
                           const TFileCalls& calls)
{
    const QString folder = directory.endsWith(u'/') ? directory : directory + u'/';
    if (record && !record->RunId.isEmpty()) {
        if (const std::optional<TRecordedRun> placed = FindRecordedRun(folder, learnerName, record->RunId)) {
            if (!placed->ReportWhole)
                return completeRecordedRun(*placed, content(placed->ReportPath), *record);
            qInfo("The run %s stands in %s already; it is not placed again", qUtf8Printable(record->RunId),
                  qUtf8Printable(placed->RecordPath));
            return {placed->ReportPath, placed->RecordPath, true};
        }
    }
    std::optional<QByteArray> bytes;
    for (int copy = 1; copy <= MostCopies; ++copy) {
        const QString name = ReportFileName(learnerName, copy);
        const QString path = folder + name;
        const QString recordPath = folder + RecordFileNameOf(name);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        if (record && (QFileInfo::exists(recordPath) || QFileInfo(recordPath).isSymLink()))
            continue;
        if (!bytes)
            bytes = content(path);
        if (!record) {
            if (WriteNewFile(path, *bytes, calls))
                return {path, {}};
            continue;
        }
        record->ReportFile = name;
        record->ReportBytes = bytes->size();
        if (WriteNewFilesTogether({recordPath, RunRecordToJson(*record)}, {path, *bytes}, calls))
            return {path, recordPath};
    }
    throw std::runtime_error(
        QString::fromUtf8("Не удалось записать файл «%1»: в папке уже %2 отчетов с этим именем")
            .arg(QDir::toNativeSeparators(folder + ReportFileName(learnerName)))
            .arg(MostCopies)
            .toStdString());
}

std::function<QByteArray(const QString& path)> cp1251Content(const QString& reportText)
{
    return [&reportText](const QString& path) {
        return cp1251TextFileContent(path, reportText, TUnencodable::HtmlCharacterReference);
    };
}

} // namespace

QString WriteReportFile(const QString& directory, const QString& learnerName, const QString& reportText)
{
    return writeReport(directory, learnerName, cp1251Content(reportText), nullptr, SystemFileCalls())
        .ReportPath;
}

TWrittenReport WriteReportAndRecord(const QString& directory, const QString& learnerName,
                                    const QString& reportText, TRunRecord record, const TFileCalls& calls)
{
    return writeReport(directory, learnerName, cp1251Content(reportText), &record, calls);
}

TWrittenReport WriteEncodedReportAndRecord(const QString& directory, const QString& learnerName,
                                           const QByteArray& encodedReport, TRunRecord record)
{
    return writeReport(
        directory, learnerName, [&encodedReport](const QString&) { return encodedReport; }, &record,
        SystemFileCalls());
}

std::optional<TRecordedRun> FindRecordedRun(const QString& directory, const QString& learnerName,
                                            const QString& runId)
{
    if (runId.isEmpty())
        return std::nullopt;
    const QDir folder(directory);
    for (int copy = 1, missing = 0; copy <= MostCopies && missing < 10; ++copy) {
        const QString name = ReportFileName(learnerName, copy);
        const QString reportPath = folder.filePath(name);
        const QString recordPath = folder.filePath(RecordFileNameOf(name));
        const std::optional<QByteArray> content = ReadFolderFile(recordPath, MostRecordBytes);
        if (!content) {
            missing = QFileInfo::exists(reportPath) ? 0 : missing + 1;
            continue;
        }
        missing = 0;
        std::optional<TRunRecord> found = RunRecordFromJson(*content, nullptr);
        if (found && found->RunId == runId) {
            const bool whole = reportIsWhole(reportPath, *found);
            return TRecordedRun{recordPath, reportPath, std::move(*found), whole};
        }
    }
    return std::nullopt;
}
