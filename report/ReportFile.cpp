#include "report/ReportFile.h"

#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include "toolkit/Cp1251TextFile.h"

namespace {

constexpr qsizetype FileNameBytes = 255;
constexpr int MostCopies = 100000;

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

} // namespace

QString ReportFileName(const QString& learnerName, int copyNumber)
{
    const QString prefix = QString::fromUtf8("Отчет_");
    const QString ending =
        (copyNumber > 1 ? QStringLiteral(" (%1)").arg(copyNumber) : QString()) + QStringLiteral(".htm");
    const qsizetype room = FileNameBytes - prefix.toUtf8().size() - ending.toUtf8().size();
    return prefix + shortened(withoutForbiddenCharacters(learnerName), room) + ending;
}

QString WriteReportFile(const QString& directory, const QString& learnerName, const QString& reportText)
{
    const QString folder = directory.endsWith(u'/') ? directory : directory + u'/';
    for (int copy = 1; copy <= MostCopies; ++copy) {
        const QString path = folder + ReportFileName(learnerName, copy);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        if (writeNewCp1251Text(path, reportText, TUnencodable::HtmlCharacterReference))
            return path;
    }
    throw std::runtime_error(
        QString::fromUtf8("Не удалось записать файл «%1»: в папке уже %2 отчетов с этим именем")
            .arg(QDir::toNativeSeparators(folder + ReportFileName(learnerName)))
            .arg(MostCopies)
            .toStdString());
}
