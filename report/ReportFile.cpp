#include "report/ReportFile.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include "system/AtomicFile.h"
#include "system/Cp1251TextFile.h"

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
    QString result = name;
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

// Claims the first free report name and writes the report there through `writeNew` (false: the name is
// taken); `record`, when given, is written beside it right after.
TWrittenReport writeReport(const QString& directory, const QString& learnerName,
                           const std::function<bool(const QString& path)>& writeNew, TRunRecord* record)
{
    const QString folder = directory.endsWith(u'/') ? directory : directory + u'/';
    for (int copy = 1; copy <= MostCopies; ++copy) {
        const QString name = ReportFileName(learnerName, copy);
        const QString path = folder + name;
        const QString recordPath = folder + RecordFileNameOf(name);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        if (record && (QFileInfo::exists(recordPath) || QFileInfo(recordPath).isSymLink()))
            continue;
        if (!writeNew(path))
            continue;
        if (!record)
            return {path, {}};
        record->ReportFile = name;
        // The report's name is ours now; a record of that name can only be a stray one of a report that is
        // gone.
        WriteFileReplacing(recordPath, RunRecordToJson(*record));
        return {path, recordPath};
    }
    throw std::runtime_error(
        QString::fromUtf8("Не удалось записать файл «%1»: в папке уже %2 отчетов с этим именем")
            .arg(QDir::toNativeSeparators(folder + ReportFileName(learnerName)))
            .arg(MostCopies)
            .toStdString());
}

std::function<bool(const QString& path)> cp1251Writer(const QString& reportText, const TFileCalls& calls)
{
    return [&reportText, &calls](const QString& path) {
        return writeNewCp1251Text(path, reportText, TUnencodable::HtmlCharacterReference, calls);
    };
}

} // namespace

QString WriteReportFile(const QString& directory, const QString& learnerName, const QString& reportText)
{
    return writeReport(directory, learnerName, cp1251Writer(reportText, SystemFileCalls()), nullptr)
        .ReportPath;
}

TWrittenReport WriteReportAndRecord(const QString& directory, const QString& learnerName,
                                    const QString& reportText, TRunRecord record, const TFileCalls& calls)
{
    return writeReport(directory, learnerName, cp1251Writer(reportText, calls), &record);
}

TWrittenReport WriteEncodedReportAndRecord(const QString& directory, const QString& learnerName,
                                           const QByteArray& encodedReport, TRunRecord record)
{
    return writeReport(
        directory, learnerName,
        [&encodedReport](const QString& path) { return WriteNewFile(path, encodedReport); }, &record);
}
