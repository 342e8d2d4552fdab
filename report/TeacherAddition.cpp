// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/TeacherAddition.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include "report/ScoreFormat.h"
#include "system/AccountName.h"
#include "system/AtomicFile.h"
#include "system/FolderFile.h"

namespace {

// Keeps a run's addition as a small JSON file of its own in a subfolder of the reports folder, and
// reads them all back into a hash by run id. An existing subfolder goes through notTheTeachers
// before additions are read from it or a new one is written into it. The run id ties a file to its
// run twice, once in the file's name and once inside. Reading steps over a bad file and counts it,
// while writing throws. Nothing is cached, so each read goes to the disk again, and the learner's
// score meets the addition only in ScoreWithAddition, which stores nothing.
constexpr qint64 MostAdditionBytes = 4096;
const QString FormatName = QStringLiteral("testirovanie-teacher-addition");
constexpr int FormatVersion = 1;

// An accepted id holds no slash and no dot, so it stays one name inside the subfolder: "3fa90c17"
// passes, "../3fa90c17" and "3FA90C17" do not.
bool runIdNamesAFile(const QString& runId)
{
    static const QRegularExpression hexadecimal(QStringLiteral("^[0-9a-f]{8,64}$"));
    return hexadecimal.match(runId).hasMatch();
}

std::optional<TAdditionTenths> additionOfFile(const QByteArray& content, const QString& runId)
{
    // Damaged JSON needs no branch of its own: the parse then gives an empty object, and its
    // missing format fails the comparison below.
    const QJsonObject object = QJsonDocument::fromJson(content).object();
    // The id inside must be the one in the file's name, so a file copied under another run's name
    // gives that run nothing.
    if (object.value(QStringLiteral("format")).toString() != FormatName ||
        object.value(QStringLiteral("run_id")).toString() != runId)
        return std::nullopt;
    // A missing value, a text or a fraction such as 2.5 becomes 0 here and so falls below the
    // lowest addition, 1.
    const int tenths = object.value(QStringLiteral("tenths")).toInt(0);
    if (tenths < 1 || tenths > LargestAdditionTenths)
        return std::nullopt;
    return tenths;
}

// Why the subfolder is no teacher's, or nothing when it is: in a drop box a learner may make a folder of
// that name before any teacher does, and fill it with additions of the learner's own. It is taken when
// this account or the reports folder's owner owns it and no other account may write it.
std::optional<QString> notTheTeachers(const QString& reportsFolder, const QString& folder)
{
    struct stat status = {};
    struct stat parent = {};
    // lstat looks at the subfolder's entry itself, so a link there fails the folder test below
    // even when it leads to a folder. The reports folder goes through stat and may be reached by a
    // link.
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 ||
        ::stat(QFile::encodeName(reportsFolder).constData(), &parent) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        return QString::fromUtf8("это не папка");
    if (status.st_uid != ::geteuid() && status.st_uid != parent.st_uid)
        return QString::fromUtf8("ее создала учетная запись %1, а не преподаватель")
            .arg(AccountName(status.st_uid));
    // Group write is no ground for refusal: makeAdditionsFolder grants it, so that several
    // teachers of one group can write here.
    if ((status.st_mode & S_IWOTH) != 0)
        return QString::fromUtf8("в нее могут писать все");
    return std::nullopt;
}

// Owner and group only; the group handed down where the reports folder hands its own down.
void makeAdditionsFolder(const QString& reportsFolder, const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat existing = {};
    // An entry already there is either taken as it stands, its mode unchanged, or refused by the
    // exception before any file is written.
    if (::lstat(path.constData(), &existing) == 0) {
        if (const std::optional<QString> why = notTheTeachers(reportsFolder, folder))
            throw std::runtime_error(QString::fromUtf8("Добавки не записываются в папку «%1»: %2")
                                         .arg(QDir::toNativeSeparators(folder), *why)
                                         .toStdString());
        return;
    }
    struct stat parent = {};
    if (::stat(QFile::encodeName(reportsFolder).constData(), &parent) != 0)
        throw std::runtime_error(
            QString::fromUtf8("Нет папки «%1»").arg(QDir::toNativeSeparators(reportsFolder)).toStdString());
    // The reports folder hands down its setgid bit and nothing else: under one of mode 2775 the
    // subfolder gets 2770, under 0755 it gets 0770.
    const mode_t mode = S_IRWXU | S_IRWXG | (parent.st_mode & S_ISGID);
    if (::mkdir(path.constData(), mode) != 0 && errno != EEXIST)
        throw std::runtime_error(
            QString::fromUtf8("Не удалось создать папку «%1»: %2")
                .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(errno)))
                .toStdString());
    // The umask may have taken the group's write; the folder is the teachers' to write.
    ::chmod(path.constData(), mode);
}

} // namespace

// An id without an entry gives nothing, also when its file was there but was left out in reading.
std::optional<TAdditionTenths> TTeacherAdditions::Of(const QString& runId) const
{
    const auto found = ByRunId.constFind(runId);
    if (found == ByRunId.constEnd())
        return std::nullopt;
    return *found;
}

QString AdditionsFolderOf(const QString& reportsFolder)
{
    return QDir(reportsFolder).filePath(AdditionsFolderName);
}

// The empty path is a refusal that callers have to test for; WriteTeacherAddition turns it into an
// exception.
QString AdditionFileOf(const QString& reportsFolder, const QString& runId)
{
    if (!runIdNamesAFile(runId))
        return {};
    return QDir(AdditionsFolderOf(reportsFolder)).filePath(runId + QStringLiteral(".json"));
}

TTeacherAdditions ReadTeacherAdditions(const QString& reportsFolder)
{
    TTeacherAdditions additions;
    const QString folder = AdditionsFolderOf(reportsFolder);
    struct stat status = {};
    // The usual case before the first addition is written: an empty result with Refused left
    // empty, so that nothing is reported to the teacher.
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return additions;
    // A link in the learners' folder named as the subfolder leads nowhere the teacher chose, and a folder a
    // learner made holds additions of the learner's choosing.
    if (const std::optional<QString> why = notTheTeachers(reportsFolder, folder)) {
        qWarning("The teacher's additions in %s are not read: %s", qUtf8Printable(folder),
                 qUtf8Printable(*why));
        additions.Refused = QString::fromUtf8("Добавки из папки «%1» не прочитаны: %2")
                                .arg(QDir::toNativeSeparators(folder), *why);
        return additions;
    }
    DIR* directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory) {
        qWarning("The teacher's additions in %s are not read: %s", qUtf8Printable(folder),
                 std::strerror(errno));
        return additions;
    }
    // The names are gathered and the directory closed before the first file is read, so nothing in
    // the loop over the files can leave the handle open.
    QStringList names;
    while (const dirent* entry = ::readdir(directory)) {
        const QString name = QFile::decodeName(entry->d_name);
        // A name that starts with a dot is passed over silently and does not count in Skipped.
        if (name.endsWith(QStringLiteral(".json")) && !name.startsWith(u'.'))
            names << name;
    }
    ::closedir(directory);
    for (const QString& name : names) {
        // The five characters of ".json" come off: "3fa90c17.json" gives the id "3fa90c17".
        const QString runId = name.chopped(5);
        const QString path = QDir(folder).filePath(name);
        TFolderFileFailure failure;
        const std::optional<QByteArray> content = ReadFolderFile(path, MostAdditionBytes, &failure);
        // Tenths are missing for one of three reasons: the file was not read, its name is no run
        // id, or additionOfFile refused what it holds. Whether content is set tells the first from
        // the other two in the log below.
        const std::optional<TAdditionTenths> tenths =
            content && runIdNamesAFile(runId) ? additionOfFile(*content, runId) : std::nullopt;
        if (!tenths) {
            // A file listed above may be gone by now, for instance when WriteTeacherAddition
            // removed it in between. That run simply has no addition, so it is neither logged nor
            // counted.
            if (!content && failure.Refusal == TFolderFileRefusal::Missing)
                continue;
            qWarning("The teacher's addition %s is left out: %s", qUtf8Printable(path),
                     content ? "not an addition of this program"
                             : qUtf8Printable(FolderFileFailureText(failure, MostAdditionBytes)));
            ++additions.Skipped;
            continue;
        }
        additions.ByRunId.insert(runId, *tenths);
    }
    return additions;
}

void WriteTeacherAddition(const QString& reportsFolder, const QString& runId,
                          std::optional<TAdditionTenths> tenths)
{
    const QString file = AdditionFileOf(reportsFolder, runId);
    if (file.isEmpty())
        throw std::runtime_error(
            QString::fromUtf8("У этого прохождения нет номера: добавку к нему сохранить нельзя")
                .toStdString());
    // Zero is an error here, not a way to take an addition back: that is done with std::nullopt.
    // std::invalid_argument is not a std::runtime_error, so a handler for the latter does not
    // catch it.
    if (tenths && (*tenths < 1 || *tenths > LargestAdditionTenths))
        throw std::invalid_argument("an addition is 1 to 4 tenths");
    if (!tenths) {
        // remove fails also when there was no file, so the failure counts only if the file is
        // still there. Taking back an addition that was never made is therefore no error.
        if (!QFile::remove(file) && QFileInfo::exists(file))
            throw std::runtime_error(QString::fromUtf8("Не удалось удалить файл «%1»")
                                         .arg(QDir::toNativeSeparators(file))
                                         .toStdString());
        return;
    }
    // Comes after the removal branch, so taking an addition back never creates the subfolder.
    makeAdditionsFolder(reportsFolder, AdditionsFolderOf(reportsFolder));
    // additionOfFile reads format, run_id and tenths back, so a change to their names or types has
    // to be made there as well.
    const QJsonObject object{
        {QStringLiteral("format"), FormatName},
        {QStringLiteral("version"), FormatVersion},
        {QStringLiteral("run_id"), runId},
        {QStringLiteral("tenths"), *tenths},
        {QStringLiteral("entered"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)}};
    WriteFileReplacing(file, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString AdditionText(std::optional<TAdditionTenths> tenths, QChar decimalSeparator)
{
    if (!tenths)
        return {};
    // The leading 0 is fixed text, which holds because an addition stays below ten tenths: 3 gives
    // "0,3".
    return QStringLiteral("0") + decimalSeparator + QString::number(*tenths);
}

double ScoreWithAddition(double score, std::optional<TAdditionTenths> tenths)
{
    // The sum is rounded, not its parts: 4.63 with 3 tenths gives 4.93, and 4.625 without an
    // addition gives 4.63.
    return ShownScoreValue(score + (tenths ? *tenths / 10.0 : 0.0));
}
