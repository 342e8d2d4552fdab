// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ClassTable.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include "report/ClassTableCache.h"
#include "report/LearnerText.h"
#include "report/ReportText.h"
#include "report/ScoreCheck.h"
#include "report/ScoreFormat.h"
#include "system/AtomicFile.h"
#include "system/FolderFile.h"

namespace {

constexpr int MostRebuilds = 3;
// The table on disk is read for its reports' names only; a table of ten thousand runs is a few megabytes.
constexpr qint64 MostClassTableBytes = 64 * 1024 * 1024;
// The skipped files the page and the terminal name one by one; the rest are counted.
constexpr size_t MostSkippedNamed = 50;

QString escaped(const QString& text)
{
    return WithoutControlCharacters(text, TLineBreaks::Kept).toHtmlEscaped();
}

// A learner's mark, as the report showed it; one that no run can score, marked.
QString markText(double score, const TRegionalSettings& regionalSettings)
{
    return ScoreWithMarkText(score, regionalSettings.DecimalSeparator());
}

// The mean mark of a test's completed runs, as the page and the terminal say it: "нет" without a completed
// run, "—" when none of their scores adds up.
QString meanText(const TClassTableSummary::Test& test, const TRegionalSettings& regionalSettings)
{
    if (test.Completed == 0)
        return QString::fromUtf8("нет");
    return std::isfinite(test.MeanScore) ? regionalSettings.FormatDecimal(test.MeanScore, 2)
                                         : QString::fromUtf8("—");
}

// {2, 5} gives "2, 5"; an empty list gives a word instead of a blank cell.
QString numbersText(const std::vector<int32_t>& numbers)
{
    QStringList texts;
    for (int32_t number : numbers)
        texts << QString::number(number);
    return texts.isEmpty() ? QString::fromUtf8("нет") : texts.join(QStringLiteral(", "));
}

} // namespace

// A run's questions not right at once, as its report lists them: those it never showed apart.
QString NotRightAtOnceText(const TRunRecord& run)
{
    if (run.NotShown.empty())
        return numbersText(run.NotRightAtOnce);
    std::vector<int32_t> shown;
    for (int32_t number : run.NotRightAtOnce)
        if (std::find(run.NotShown.begin(), run.NotShown.end(), number) == run.NotShown.end())
            shown.push_back(number);
    return numbersText(shown) + QString::fromUtf8("; не показаны: ") + numbersText(run.NotShown);
}

namespace {

QString endText(const TRunRecord& run)
{
    // A paper's answers are entered whole: how it ended is which printed variant it was.
    if (IsPaperRecord(run))
        return QString::fromUtf8("бумажный вариант %1").arg(run.PaperVariant);
    return RunEndText(run.End);
}

// A run's mark by the teacher's rule, or "—" for a score that does not add up.
QString wholeMarkText(const TRunRecord& run, const TTeacherColumns& teacher)
{
    if (!ScoreAddsUp(run.Score))
        return QString::fromUtf8("—");
    return QString::number(
        MarkOf(teacher.Rule, ScoreWithAddition(run.Score, teacher.Additions.Of(run.RunId))));
}

QString totalText(const TRunRecord& run, const TTeacherColumns& teacher,
                  const TRegionalSettings& regionalSettings)
{
    return markText(ScoreWithAddition(run.Score, teacher.Additions.Of(run.RunId)), regionalSettings);
}

QString additionText(const TRunRecord& run, const TTeacherColumns& teacher,
                     const TRegionalSettings& regionalSettings)
{
    return AdditionText(teacher.Additions.Of(run.RunId), regionalSettings.DecimalSeparator());
}

// Runs of one test together, the groups in the order of the tests' names, newest run first in each.
std::vector<std::vector<const TRunRecord*>> groupedByTest(const std::vector<TRunRecord>& records)
{
    // Copies of one test opened from different places are one test; records older than the digest tell
    // tests apart by their file.
    std::map<std::pair<QString, QString>, std::vector<const TRunRecord*>> groups;
    for (const TRunRecord& record : records)
        groups[TestKeyOf(record)].push_back(&record);
    std::vector<std::vector<const TRunRecord*>> result;
    for (auto& [test, runs] : groups) {
        std::stable_sort(runs.begin(), runs.end(),
                         [](const TRunRecord* a, const TRunRecord* b) { return a->Started > b->Started; });
        result.push_back(std::move(runs));
    }
    return result;
}

// A spreadsheet evaluates a field that begins with one of these as a formula, quoted or not: a learner's
// name "=HYPERLINK(...)" would become a link in the teacher's sheet.
bool readAsFormula(const QString& field)
{
    static const QRegularExpression number(QStringLiteral("^-\\d+([.,]\\d+)?$"));
    if (field.isEmpty() || !QStringView(u"=+-@").contains(field.front()))
        return false;
    // A negative figure of the program's own ("-0,25") is a number, not a formula.
    return !number.match(field).hasMatch();
}

// Every field in quotes, and on one line: a spreadsheet's import may split at ";", "," or a tab alike (the
// office's own dialog ticks all three), and some read a line break inside quotes as the end of the row.
// A field that would be read as a formula gets an apostrophe in front, which makes it text.
QString csvField(const QString& value)
{
    static const QRegularExpression blanks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    const bool severalLines = value.contains(u'\n') || value.contains(u'\r');
    QString oneLine =
        WithoutControlCharacters(severalLines ? QString(value).replace(blanks, QStringLiteral(" ")) : value)
            .trimmed();
    if (readAsFormula(oneLine))
        oneLine.prepend(u'\'');
    return u'"' + oneLine.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace

QString ClassTableCsvLine(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted << csvField(field);
    return quoted.join(u';') + QStringLiteral("\r\n");
}

// The names that QDir's listing of "*.json" files (and system files) gives, in its order, without the file
// information it gathers for each: a share lists twenty thousand records slowly enough as it is. Pipes and
// links to nothing too, so that the teacher hears of them; no hidden file and no folder.
QStringList RecordFileNames(const QString& folder)
{
    QStringList names;
    DIR* directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return names;
    const QByteArray ending(".json");
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArrayView name(entry->d_name);
        if (name.startsWith('.') || name.size() <= ending.size() ||
            name.last(ending.size()).compare(ending, Qt::CaseInsensitive) != 0)
            continue;
        if (entry->d_type == DT_DIR)
            continue;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat target = {};
            if (::fstatat(::dirfd(directory), entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode))
                continue;
        }
        names << QFile::decodeName(entry->d_name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// One field after another of one line of the class table's CSV, as ClassTableCsv writes it.
QStringList csvFields(QStringView line)
{
    QStringList fields;
    QString field;
    // True between an opening quotation mark and its closing one, where ";" is ordinary text. For
    // example, "a;b";"c""d" gives the two fields a;b and c"d.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar unit = line.at(i);
        // This test must come before the one for a single quotation mark, or the first of a
        // doubled pair would close the field. The extra step skips the second mark of the pair.
        if (quoted && unit == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
            field += u'"';
            ++i;
        } else if (unit == u'"') {
            quoted = !quoted;
        } else if (!quoted && unit == u';') {
            fields << field;
            field.clear();
        } else {
            field += unit;
        }
    }
    // No ";" follows the last field, so it is added here. An empty line therefore gives one empty
    // field, not an empty list.
    fields << field;
    return fields;
}

// The field `column` (from 0) of such a line alone, the others passed over as they are read: the table on
// disk has a line for each of thousands of runs. Empty when the line has fewer fields.
QString csvFieldAt(QStringView line, qsizetype column)
{
    QString field;
    qsizetype at = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar unit = line.at(i);
        if (quoted && unit == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
            if (at == column)
                field += u'"';
            ++i;
        } else if (unit == u'"') {
            quoted = !quoted;
        } else if (!quoted && unit == u';') {
            if (at == column)
                return field;
            ++at;
        } else if (at == column) {
            field += unit;
        }
    }
    return at == column ? field : QString();
}

// Written by ClassTableCsv and searched for by reportsOfTableOnDisk. If the wording changes,
// tables already on disk no longer yield their reports.
const QString CsvReportHeader = QString::fromUtf8("Отчет");

// The report file names of the rows of the table now on disk.
QStringList reportsOfTableOnDisk(const QString& folder)
{
    const QString path = QDir(folder).filePath(ClassTableCsvName);
    TFolderFileFailure failure;
    const std::optional<QByteArray> content = ReadFolderFile(path, MostClassTableBytes, &failure);
    if (!content) {
        if (failure.Refusal != TFolderFileRefusal::Missing)
            qWarning("The class table on disk, %s, is not read for its rows: %s", qUtf8Printable(path),
                     qUtf8Printable(FolderFileFailureText(failure, MostClassTableBytes)));
        return {};
    }
    QString text = QString::fromUtf8(*content);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList reports;
    qsizetype column = -1;
    for (const QStringView line : QStringView(text).tokenize(u"\r\n", Qt::SkipEmptyParts)) {
        // The table's own header says where the report stands, in whichever version of the program wrote it.
        if (column < 0) {
            column = csvFields(line).indexOf(CsvReportHeader);
            if (column < 0)
                return {};
            continue;
        }
        const QString report = csvFieldAt(line, column);
        if (!report.isEmpty())
            reports << report;
    }
    return reports;
}

// Why a file was not read, as the teacher reads it.
QString skippedReason(const TFolderFileFailure& failure)
{
    switch (failure.Refusal) {
    case TFolderFileRefusal::Link:
        return QString::fromUtf8("ссылка, а не файл");
    case TFolderFileRefusal::NotRegularFile:
        return QString::fromUtf8("не обычный файл");
    case TFolderFileRefusal::TooLarge:
        return QString::fromUtf8("больше %1 МБ").arg(MostRecordBytes / (1024 * 1024));
    case TFolderFileRefusal::Missing:
    case TFolderFileRefusal::Unreadable:
        break;
    }
    if (failure.Errno == EACCES || failure.Errno == EPERM)
        return QString::fromUtf8("нет права на чтение");
    return QString::fromUtf8("не читается: ") + QString::fromLocal8Bit(std::strerror(failure.Errno));
}

// What was read is the beginning of a JSON object, cut by the end of what was read rather than damaged
// within: the parser stopped at the end, or at the start of the last token, which the end cut (a keyword, a
// number, the bytes of one character).
bool endsEarly(const QByteArray& content, const QJsonParseError& error)
{
    const QByteArray trimmed = content.trimmed();
    if (trimmed.isEmpty())
        return true;
    if (!trimmed.startsWith('{'))
        return false;
    for (qsizetype i = std::max<qsizetype>(error.offset, 0); i < content.size(); ++i)
        if (std::isspace(static_cast<unsigned char>(content[i])) || std::strchr("{}[]:,\"", content[i]))
            return false;
    return true;
}

// A record read as `content` that did not read is being written or replaced right now, rather than damaged.
bool stillBeingPlaced(const QString& path, const QByteArray& content)
{
    QJsonParseError error;
    QJsonDocument::fromJson(content, &error);
    if (error.error == QJsonParseError::NoError || !endsEarly(content, error))
        return false;
    const QFileInfo now(path);
    if (!now.exists())
        return false;
    if (now.size() != content.size())
        return true;
    // Either way: the room's computers keep the time, but not to the millisecond.
    return std::abs(now.lastModified().msecsTo(QDateTime::currentDateTime())) < RecordInPlacementAgeMs;
}

// Reads records of one folder, each run once (however many records of it the folder holds: one placed twice
// by an older program), taking from the cache what it holds of each record whose file is unchanged.
class TRecordReader
{
public:
    TRecordReader(const QString& folder, TClassTableCache* cache) : folder_(folder), cache_(cache) {}

    void read(const QString& name);
    TRecordsOfFolder takeRecords() { return std::move(records_); }

private:
    void add(const QString& path, TRunRecord record, TRecordFile file);

    QDir folder_;
    TClassTableCache* cache_;
    TRecordsOfFolder records_;
    QSet<QString> runIds_;
};

void TRecordReader::read(const QString& name)
{
    const QString path = folder_.filePath(name);
    if (cache_)
        if (const std::optional<TFolderFileStamp> stamp = StampOfFolderFile(path))
            if (const TClassTableCache::TEntry* known = cache_->Find(name, *stamp))
                return add(path, known->Record, {name, stamp->OwnerUid, known->ContentDigest});
    TFolderFileFailure failure;
    TFolderFileFacts facts;
    const std::optional<QByteArray> content = ReadFolderFile(path, MostRecordBytes, &failure, &facts);
    QString why;
    std::optional<TRunRecord> record;
    if (content) {
        record = RunRecordFromJson(*content, &why);
        if (!record && stillBeingPlaced(path, *content)) {
            qInfo("The record \"%s\" is still being placed; a later rebuild reads it (%s)",
                  qUtf8Printable(path), qUtf8Printable(why));
            ++records_.InPlacement;
            return;
        }
    } else {
        why = FolderFileFailureText(failure, MostRecordBytes);
    }
    if (!record) {
        qWarning("The record \"%s\" is left out of the class table: %s", qUtf8Printable(path),
                 qUtf8Printable(why));
        // Removed since the folder was listed: nothing to tell.
        if (!content && failure.Refusal == TFolderFileRefusal::Missing)
            return;
        records_.Skipped.push_back({ShownShortText(QFileInfo(path).fileName(), MostFileNameCharacters),
                                    content ? QString::fromUtf8("повреждена или не запись о тестировании")
                                            : skippedReason(failure)});
        return;
    }
    const TRecordFile file{QFileInfo(path).fileName(), facts.OwnerUid, RecordContentDigest(*content)};
    if (cache_ && facts.SteadyStamp)
        cache_->Keep(file.Name, {*facts.SteadyStamp, *record, file.ContentDigest});
    add(path, std::move(*record), file);
}

void TRecordReader::add(const QString& path, TRunRecord record, TRecordFile file)
{
    if (!record.RunId.isEmpty() && runIds_.contains(record.RunId)) {
        qInfo("The record \"%s\" repeats the run %s; the run is counted once", qUtf8Printable(path),
              qUtf8Printable(record.RunId));
        return;
    }
    if (!record.RunId.isEmpty())
        runIds_.insert(record.RunId);
    records_.Records.push_back(std::move(record));
    records_.Files.push_back(std::move(file));
}

// A listing of a share may lag behind what another computer has written: a run the table on disk shows,
// whose record is still there, stays in the table. Returns the reports the table on disk showed.
QStringList addRunsOfTableOnDisk(const QString& folder, const QStringList& listed, TRecordReader& reader)
{
    const QSet<QString> listedNames(listed.begin(), listed.end());
    QStringList reports = reportsOfTableOnDisk(folder);
    for (const QString& report : reports) {
        const QString recordName = RecordFileNameOf(report);
        if (report.contains(u'/') || listedNames.contains(recordName))
            continue;
        if (QFileInfo::exists(QDir(folder).filePath(recordName)))
            reader.read(recordName);
    }
    return reports;
}

// Whether the table on disk shows a run that neither `records` nor the table `shownBefore` (as the rebuild
// of `records` read it) showed: another computer has replaced the table since, from a listing that saw more.
bool tableOnDiskShowsMoreRuns(const QString& folder, const QStringList& shownBefore,
                              const TRecordsOfFolder& records)
{
    QSet<QString> known(shownBefore.begin(), shownBefore.end());
    for (const TRunRecord& record : records.Records)
        known.insert(record.ReportFile);
    const QStringList shownNow = reportsOfTableOnDisk(folder);
    return std::any_of(shownNow.begin(), shownNow.end(), [&known](const QString& report) {
        return !report.contains(u'/') && !known.contains(report);
    });
}

TRecordsOfFolder readRunRecords(const QString& folder, const QStringList& recordNames,
                                TClassTableCache* cache)
{
    TRecordReader reader(folder, cache);
    for (const QString& name : recordNames)
        reader.read(name);
    return reader.takeRecords();
}

// The share is shown as the number it is, not turned into per cent.
QString shareText(double share, const TRegionalSettings& regionalSettings)
{
    return regionalSettings.FormatDecimal(share, 2);
}

// A dash stands for a figure that could not be given, so that it is not mistaken for a
// discrimination of 0.
QString discriminationText(const TItemFigures& item, const TRegionalSettings& regionalSettings)
{
    return item.Discrimination ? regionalSettings.FormatDecimal(*item.Discrimination, 2)
                               : QStringLiteral("—");
}

// The columns of a question's line, in the page, the file and the terminal alike.
QStringList itemFields(const TItemFigures& item, const TRegionalSettings& regionalSettings)
{
    // The order is shared: ItemHeader names these nine fields position by position, and
    // ItemTableText picks them by index. Moving or adding a field means changing both.
    return {QString::number(item.Number),
            item.Beginning,
            QString::number(item.Asked),
            QString::number(item.RightAtOnce),
            shareText(item.Facility, regionalSettings),
            QString::number(item.RightLater),
            QString::number(item.NotFinished),
            discriminationText(item, regionalSettings),
            ItemFlagsText(item.Flags)};
}

// Headings for itemFields, in the same order. The page and the question CSV use them;
// ItemTableText has short ones of its own.
const QStringList ItemHeader{
    QString::fromUtf8("№ в тесте"),        QString::fromUtf8("Начало вопроса"),
    QString::fromUtf8("Задавался, раз"),   QString::fromUtf8("Сразу верно"),
    QString::fromUtf8("Доля сразу верно"), QString::fromUtf8("Верно после повтора или показа ответа"),
    QString::fromUtf8("Не закончен"),      QString::fromUtf8("Различение сильных и слабых"),
    QString::fromUtf8("Замечание")};

QString itemTablePage(const TItemAnalysis& analysis, const TRegionalSettings& regionalSettings)
{
    if (analysis.Questions.empty())
        return {};
    QString page = QString::fromUtf8("<h3>Вопросы</h3>\n<p>") + escaped(ItemAnalysisNote(analysis)) +
                   "</p>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>";
    for (const QString& column : ItemHeader)
        page += "<th>" + escaped(column) + "</th>";
    page += "</tr>\n";
    for (const TItemFigures& item : analysis.Questions) {
        page += "<tr>";
        for (const QString& field : itemFields(item, regionalSettings))
            page += "<td>" + escaped(field) + "</td>";
        page += "</tr>\n";
    }
    page += "</table>\n";
    // The teacher's most useful table for a typed answer: what the learners wrote instead.
    for (const TItemFigures& item : analysis.Questions)
        if (!item.WrongTyped.empty())
            page += QString::fromUtf8("<p>Частые неверные ответы на №%1 «%2»: %3</p>\n")
                        .arg(item.Number)
                        .arg(escaped(item.Beginning), escaped(WrongTypedText(item)));
    return page;
}

// "Отчет_z.json — ссылка, а не файл", at most MostSkippedNamed of them and a line for the rest.
QStringList skippedFileLines(const std::vector<TSkippedFile>& skipped)
{
    QStringList lines;
    for (size_t i = 0; i < skipped.size() && i < MostSkippedNamed; ++i)
        lines << skipped[i].Name + QString::fromUtf8(" — ") + skipped[i].Reason;
    if (skipped.size() > MostSkippedNamed)
        lines << QString::fromUtf8("и еще %1").arg(skipped.size() - MostSkippedNamed);
    return lines;
}

} // namespace

QString RunEndText(TRunEnd end)
{
    switch (end) {
    case TRunEnd::Completed:
        return QString::fromUtf8("завершено");
    case TRunEnd::BrokenOff:
        return QString::fromUtf8("прервано");
    case TRunEnd::TimeUp:
        return QString::fromUtf8("прервано: время истекло");
    }
    return QString::fromUtf8("прервано");
}

std::pair<QString, QString> TestKeyOf(const TRunRecord& record)
{
    return {record.TestName, record.TestDigest.isEmpty() ? u'f' + record.TestFile : u'd' + record.TestDigest};
}

TRecordsOfFolder ReadRunRecords(const QString& folder)
{
    return ReadRunRecords(folder, RecordFileNames(folder));
}

TRecordsOfFolder ReadRunRecords(const QString& folder, const QStringList& recordNames,
                                TClassTableCache* cache)
{
    return readRunRecords(folder, recordNames, cache);
}

TTeacherColumns TeacherColumnsOf(const QString& folder)
{
    return {ReadTeacherAdditions(folder), ConfiguredMarkRule()};
}

TRecordsOfFolder ReadRunRecordsWithCache(const QString& folder, TClassTableCache& cache)
{
    TRecordsOfFolder records = readRunRecords(folder, RecordFileNames(folder), &cache);
    cache.Save();
    return records;
}

// QDir gives an empty list both for an empty folder and for one the account may not read, so the
// system is asked directly. A folder can allow files to be created in it and still refuse to be
// listed.
bool FolderCanBeListed(const QString& folder)
{
    DIR* directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return false;
    ::closedir(directory);
    return true;
}

TClassTableSummary SummarizeRuns(const TRecordsOfFolder& records, const TTeacherColumns& teacher)
{
    TClassTableSummary summary;
    summary.Records = static_cast<int>(records.Records.size());
    summary.Skipped = records.Skipped;
    summary.InPlacement = records.InPlacement;
    for (const std::vector<const TRunRecord*>& runs : groupedByTest(records.Records)) {
        TClassTableSummary::Test test;
        test.Name = runs.front()->TestName;
        test.File = runs.front()->TestFile;
        double total = 0.0;
        int scored = 0;
        for (const TRunRecord* run : runs) {
            ++test.Runs;
            if (run->End == TRunEnd::Completed) {
                ++test.Completed;
                // A score that does not add up is no mark: it stays out of the mean, as a blank would.
                if (ScoreAddsUp(run->Score)) {
                    total += run->Score;
                    ++scored;
                    ++test.Marks[static_cast<size_t>(
                        MarkOf(teacher.Rule,
                               ScoreWithAddition(run->Score, teacher.Additions.Of(run->RunId))) -
                        2)];
                }
            } else {
                ++test.BrokenOff;
            }
        }
        test.MeanScore = scored > 0 ? total / scored : std::nan("");
        test.Items = AnalyseItems(runs);
        summary.Tests.push_back(test);
    }
    return summary;
}

namespace {

// A run's row of the page; with `marks`, the teacher's: the account that owns the record's file and the
// marks in columns of their own.
QString pageRow(const TRunRecord& run, const TRegionalSettings& regionalSettings, const TRecordMarks* marks,
                const TTeacherColumns& teacher)
{
    const QString answer = escaped(run.Answer).replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return "<tr><td>" + escaped(regionalSettings.FormatShortDateTime(run.Started)) + "</td><td>" +
           escaped(run.LearnerName) + "</td><td>" +
           (marks ? escaped(marks->OwnerAccount) + "</td><td>" : QString()) + escaped(run.GroupNumber) +
           "</td><td>" + escaped(markText(run.Score, regionalSettings)) + "</td><td>" +
           escaped(additionText(run, teacher, regionalSettings)) + "</td><td>" +
           escaped(totalText(run, teacher, regionalSettings)) + "</td><td>" +
           escaped(wholeMarkText(run, teacher)) + "</td><td>" + escaped(run.TimeSpentText) + "</td><td>" +
           escaped(NotRightAtOnceText(run)) + "</td><td>" + escaped(run.QualitativeQuestion) + "</td><td>" +
           answer + "</td><td>" + escaped(endText(run)) + "</td><td>" +
           escaped(FocusLossText(run.FocusLosses, run.FocusLostSeconds)) + "</td><td><a href=\"" +
           escaped(QString::fromLatin1(QUrl::toPercentEncoding(run.ReportFile))) + "\">" +
           QString::fromUtf8("отчет") + "</a></td>" +
           (marks ? "<td>" + escaped(RecordMarksText(marks->Marks)) + "</td>" : QString()) + "</tr>\n";
}

QString csvRow(const TRunRecord& run, const TRegionalSettings& regionalSettings,
               const TTeacherColumns& teacher)
{
    return ClassTableCsvLine(
        {run.TestName, run.TestFile, regionalSettings.FormatShortDateTime(run.Started), run.LearnerName,
         run.GroupNumber, markText(run.Score, regionalSettings), run.TimeSpentText, NotRightAtOnceText(run),
         run.QualitativeQuestion, run.Answer, endText(run), run.Host, run.ReportFile,
         additionText(run, teacher, regionalSettings), QFileInfo(run.TestFile).fileName(),
         FocusLossText(run.FocusLosses, run.FocusLostSeconds), totalText(run, teacher, regionalSettings),
         wholeMarkText(run, teacher)});
}

// The rows of each of `records`, in their order, in UTF-8.
struct TTableRows
{
    std::vector<QByteArray> Page;
    std::vector<QByteArray> Csv;
};

// The page's rows with `marks` (MarkRecords of the records), or without them.
std::vector<QByteArray> markedPageRows(const TRecordsOfFolder& records,
                                       const TRegionalSettings& regionalSettings,
                                       const std::vector<TRecordMarks>* marks, const TTeacherColumns& teacher)
{
    std::vector<QByteArray> rows;
    rows.reserve(records.Records.size());
    for (size_t i = 0; i < records.Records.size(); ++i)
        rows.push_back(
            pageRow(records.Records[i], regionalSettings, marks ? &marks->at(i) : nullptr, teacher).toUtf8());
    return rows;
}

// Both tables' rows, those the cache holds of its records taken from it, the others made and kept there.
TTableRows tableRows(const TRecordsOfFolder& records, const TRegionalSettings& regionalSettings,
                     const TTeacherColumns& teacher, TClassTableCache* cache)
{
    TTableRows rows;
    rows.Page.reserve(records.Records.size());
    rows.Csv.reserve(records.Records.size());
    // A row shows the teacher's addition and the mark by the rule as well as the record: a row kept is
    // used only while both are what they were when it was made.
    const QString rule = MarkRuleText(teacher.Rule, regionalSettings.DecimalSeparator());
    for (size_t i = 0; i < records.Records.size(); ++i) {
        const TRecordFile& file = records.Files[i];
        const TRunRecord& run = records.Records[i];
        const QString teacherKey = additionText(run, teacher, regionalSettings) + u'\n' + rule;
        if (cache)
            if (const TClassTableCache::TRows* kept =
                    cache->RowsOf(file.Name, file.ContentDigest, regionalSettings);
                kept && kept->TeacherKey == teacherKey) {
                rows.Page.push_back(kept->Page);
                rows.Csv.push_back(kept->Csv);
                continue;
            }
        rows.Page.push_back(pageRow(run, regionalSettings, nullptr, teacher).toUtf8());
        rows.Csv.push_back(csvRow(run, regionalSettings, teacher).toUtf8());
        if (cache)
            cache->KeepRows(file.Name, file.ContentDigest, regionalSettings,
                            {rows.Page.back(), rows.Csv.back(), teacherKey});
    }
    return rows;
}

qsizetype totalSize(const std::vector<QByteArray>& rows)
{
    qsizetype size = 0;
    for (const QByteArray& row : rows)
        size += row.size();
    return size;
}

// The page of `records` with their `rows`, whose summary (SummarizeRuns) the rebuild has worked out once for
// all three files; the teacher's columns' headings `withMarks`. In one buffer of about its size: the page of
// twenty thousand runs is some ten megabytes.
QByteArray classTablePage(const TRecordsOfFolder& records, const TClassTableSummary& summary,
                          const TRegionalSettings& regionalSettings, bool withMarks,
                          const std::vector<QByteArray>& rows, const TTeacherColumns& teacher)
{
    const QString ruleLine =
        "<p>" + escaped(MarkRuleText(teacher.Rule, regionalSettings.DecimalSeparator())) + "</p>\n";
    constexpr qsizetype RoomForHeadings = 64 * 1024;
    QByteArray page;
    page.reserve(totalSize(rows) + RoomForHeadings);
    page +=
        QString::fromUtf8(
            "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta http-equiv=\"Content-Type\" "
            "content=\"text/html; charset=utf-8\"><title>Итоги тестирования</title>\n"
            "<style>table{border-collapse:collapse} th,td{border:1px solid #888;padding:2px 6px;"
            "vertical-align:top} th{background:#eee}</style></head>\n<body>\n<h1>Итоги тестирования</h1>\n")
            .toUtf8();
    if (records.Records.empty())
        page += QString::fromUtf8("<p>Записей о тестировании пока нет.</p>\n").toUtf8();
    if (!records.Skipped.empty()) {
        QString skipped =
            QString::fromUtf8("<p>Не удалось прочитать записей: %1. Пропущены файлы:</p>\n<ul>\n")
                .arg(records.Skipped.size());
        for (const QString& line : skippedFileLines(records.Skipped))
            skipped += "<li>" + escaped(line) + "</li>\n";
        page += (skipped + "</ul>\n").toUtf8();
    }
    const std::vector<std::vector<const TRunRecord*>> groups = groupedByTest(records.Records);
    for (size_t g = 0; g < groups.size(); ++g) {
        const TClassTableSummary::Test& test = summary.Tests[g];
        page += ("<h2>" + escaped(test.Name) + "</h2>\n" +
                 QString::fromUtf8(
                     "<p>Файл: %1. Прохождений: %2, средняя оценка завершённых: %3, прервано: %4.</p>\n")
                     .arg(escaped(test.File))
                     .arg(test.Runs)
                     .arg(meanText(test, regionalSettings))
                     .arg(test.BrokenOff) +
                 QString::fromUtf8(
                     "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr><th>Дата и время</th>"
                     "<th>Фамилия и инициалы</th>") +
                 (withMarks ? QString::fromUtf8("<th>Учетная запись</th>") : QString()) +
                 QString::fromUtf8("<th>Группа</th><th>Баллы</th><th>Добавка преподавателя</th><th>Итого</th>"
                                   "<th>Оценка</th><th>Время</th>"
                                   "<th>Не с первого раза</th><th>Теоретический вопрос</th><th>Ответ</th>"
                                   "<th>Итог</th><th>Переключался на другие окна</th><th>Отчет</th>") +
                 (withMarks ? QString::fromUtf8("<th>Отметки</th>") : QString()) + "</tr>\n")
                    .toUtf8();
        for (const TRunRecord* run : groups[g])
            page += rows[static_cast<size_t>(run - records.Records.data())];
        page += ("</table>\n" + ruleLine + itemTablePage(test.Items, regionalSettings)).toUtf8();
    }
    return page + "</body></html>\n";
}

const QStringList CsvHeader{QString::fromUtf8("Тест"),
                            QString::fromUtf8("Файл теста"),
                            QString::fromUtf8("Дата и время"),
                            QString::fromUtf8("Фамилия и инициалы"),
                            QString::fromUtf8("Группа"),
                            QString::fromUtf8("Баллы"),
                            QString::fromUtf8("Время"),
                            QString::fromUtf8("Не с первого раза"),
                            QString::fromUtf8("Теоретический вопрос"),
                            QString::fromUtf8("Ответ"),
                            QString::fromUtf8("Итог"),
                            QString::fromUtf8("Компьютер"),
                            CsvReportHeader,
                            QString::fromUtf8("Добавка преподавателя"),
                            QString::fromUtf8("Имя файла теста"),
                            QString::fromUtf8("Переключался на другие окна"),
                            QString::fromUtf8("Итого"),
                            QString::fromUtf8("Оценка")};

QByteArray classTableCsv(const TRecordsOfFolder& records, const std::vector<QByteArray>& rows)
{
    const QByteArray header = ClassTableCsvLine(CsvHeader).toUtf8();
    QByteArray text;
    text.reserve(3 + header.size() + totalSize(rows));
    text += "\xEF\xBB\xBF";
    text += header;
    for (const std::vector<const TRunRecord*>& runs : groupedByTest(records.Records))
        for (const TRunRecord* run : runs)
            text += rows[static_cast<size_t>(run - records.Records.data())];
    return text;
}

} // namespace

QString ClassTablePage(const TRecordsOfFolder& records, const TRegionalSettings& regionalSettings,
                       const std::vector<TRecordMarks>* marks, const TTeacherColumns& teacher)
{
    return QString::fromUtf8(
        classTablePage(records, SummarizeRuns(records, teacher), regionalSettings, marks != nullptr,
                       markedPageRows(records, regionalSettings, marks, teacher), teacher));
}

QByteArray ClassTableCsv(const TRecordsOfFolder& records, const TRegionalSettings& regionalSettings,
                         const TTeacherColumns& teacher)
{
    std::vector<QByteArray> rows;
    rows.reserve(records.Records.size());
    for (const TRunRecord& run : records.Records)
        rows.push_back(csvRow(run, regionalSettings, teacher).toUtf8());
    return classTableCsv(records, rows);
}

namespace {

QByteArray itemTableCsv(const TClassTableSummary& summary, const TRegionalSettings& regionalSettings)
{
    QString text = ClassTableCsvLine(QStringList{QString::fromUtf8("Тест"), QString::fromUtf8("Файл теста")} +
                                     ItemHeader + QStringList{QString::fromUtf8("Завершённых прохождений")});
    for (const TClassTableSummary::Test& test : summary.Tests)
        for (const TItemFigures& item : test.Items.Questions)
            text += ClassTableCsvLine(QStringList{test.Name, test.File} + itemFields(item, regionalSettings) +
                                      QStringList{QString::number(test.Items.CompletedRuns)});
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace

QByteArray ItemTableCsv(const TRecordsOfFolder& records, const TRegionalSettings& regionalSettings)
{
    return itemTableCsv(SummarizeRuns(records), regionalSettings);
}

TClassTableSummary RebuildClassTable(const QString& folder, const TRegionalSettings& regionalSettings,
                                     const TRecordLister& listRecords, TClassTableCache* cache)
{
    const QDir directory(folder);
    if (!FolderCanBeListed(folder)) {
        qInfo("The class table of %s is left to the teacher: this account cannot list the folder",
              qUtf8Printable(folder));
        TClassTableSummary unlisted;
        unlisted.FolderListed = false;
        return unlisted;
    }
    const auto listed = [&] { return listRecords ? listRecords(folder) : RecordFileNames(folder); };
    const TTeacherColumns teacher = TeacherColumnsOf(folder);
    TRecordsOfFolder records;
    TClassTableSummary summary;
    QStringList seen = listed();
    for (int round = 0; round < MostRebuilds; ++round) {
        TRecordReader reader(folder, cache);
        for (const QString& name : seen)
            reader.read(name);
        const QStringList shownBefore = addRunsOfTableOnDisk(folder, seen, reader);
        records = reader.takeRecords();
        summary = SummarizeRuns(records, teacher);
        const TTableRows rows = tableRows(records, regionalSettings, teacher, cache);
        // Another computer may have placed a record, or replaced the table from a listing that saw more,
        // while this round read and wrote: the tables replace the ones on disk only when neither happened
        // (or in the last round), looked at right before they do, so that the table never goes backwards.
        const bool lastRound = round + 1 == MostRebuilds;
        const bool replaced = WriteFilesReplacing(
            {{directory.filePath(ClassTableCsvName), classTableCsv(records, rows.Csv)},
             {directory.filePath(ClassTablePageName),
              classTablePage(records, summary, regionalSettings, false, rows.Page, teacher)},
             {directory.filePath(ItemTableCsvName), itemTableCsv(summary, regionalSettings)}},
            [&] {
                const QStringList now = listed();
                const bool changed = now != seen || tableOnDiskShowsMoreRuns(folder, shownBefore, records);
                seen = now;
                return lastRound || !changed;
            });
        if (cache)
            cache->Save();
        if (replaced)
            break;
    }
    return summary;
}

QString ClassTableSummaryText(const TClassTableSummary& summary, const TRegionalSettings& regionalSettings)
{
    QString text;
    for (const TClassTableSummary::Test& test : summary.Tests)
        text += QString::fromUtf8("%1 (%2): прохождений %3, средняя оценка завершённых %4, прервано %5\n")
                    .arg(test.Name, test.File)
                    .arg(test.Runs)
                    .arg(meanText(test, regionalSettings))
                    .arg(test.BrokenOff);
    text += QString::fromUtf8("Всего записей: %1").arg(summary.Records);
    if (summary.Skipped.empty())
        return text + u'\n';
    text += QString::fromUtf8(", не прочитано: %1\nПропущены файлы:\n").arg(summary.Skipped.size());
    for (const QString& line : skippedFileLines(summary.Skipped))
        text += "  " + line + u'\n';
    return text;
}

QString MarksSummaryText(const TClassTableSummary& summary, const TRegionalSettings& regionalSettings,
                         const TMarkRule& rule)
{
    if (summary.Tests.empty())
        return {};
    QString text = QString::fromUtf8("\nОценки завершённых прохождений:\n");
    for (const TClassTableSummary::Test& test : summary.Tests)
        text += QString::fromUtf8("  %1 (%2): «5» — %3, «4» — %4, «3» — %5, «2» — %6\n")
                    .arg(test.Name, test.File)
                    .arg(test.Marks[3])
                    .arg(test.Marks[2])
                    .arg(test.Marks[1])
                    .arg(test.Marks[0]);
    return text + MarkRuleText(rule, regionalSettings.DecimalSeparator()) + u'\n';
}

QString ItemTableText(const TClassTableSummary& summary, const TRegionalSettings& regionalSettings)
{
    // Short headers, explained once: the page and the files have the long ones.
    const QStringList header{QString::fromUtf8("№"),     QString::fromUtf8("задан"),
                             QString::fromUtf8("сразу"), QString::fromUtf8("доля"),
                             QString::fromUtf8("позже"), QString::fromUtf8("не зак."),
                             QString::fromUtf8("разл."), QString::fromUtf8("начало вопроса")};
    QString text;
    for (const TClassTableSummary::Test& test : summary.Tests) {
        if (test.Items.Questions.empty())
            continue;
        text += QString::fromUtf8("\nВопросы теста «%1» (%2). %3\n")
                    .arg(test.Name, test.File, ItemAnalysisNote(test.Items));
        std::vector<QStringList> rows{header};
        for (const TItemFigures& item : test.Items.Questions) {
            const QStringList fields = itemFields(item, regionalSettings);
            rows.push_back(
                {fields[0], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7], fields[1]});
        }
        // Each column as wide as its widest value, the figures right-aligned; the first words last, unpadded.
        std::vector<qsizetype> widths(static_cast<size_t>(header.size()), 0);
        for (const QStringList& row : rows)
            for (qsizetype c = 0; c < row.size(); ++c)
                widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], row[c].size());
        for (const QStringList& row : rows) {
            QStringList cells;
            for (qsizetype c = 0; c + 1 < row.size(); ++c)
                cells << row[c].rightJustified(widths[static_cast<size_t>(c)]);
            cells << row.last();
            text += "  " + cells.join(QStringLiteral("  ")) + u'\n';
        }
        text += QString::fromUtf8(
            "  (задан — в скольких прохождениях; сразу — верно с первого раза, доля — его доля; "
            "позже — верно после повтора или показа ответа; не зак. — не закончен; разл. — "
            "различение сильных и слабых)\n");
        QString flagged;
        for (const TItemFigures& item : test.Items.Questions)
            if (!item.Flags.empty())
                flagged += QString::fromUtf8("  №%1 «%2»: %3\n")
                               .arg(item.Number)
                               .arg(item.Beginning, ItemFlagsText(item.Flags));
        for (const TItemFigures& item : test.Items.Questions)
            if (!item.WrongTyped.empty())
                text += QString::fromUtf8("Частые неверные ответы на №%1 «%2»: %3\n")
                            .arg(item.Number)
                            .arg(item.Beginning, WrongTypedText(item));
        // Below the runs that flags need, the note above has said why there are none.
        if (test.Items.Flagged())
            text += flagged.isEmpty() ? QString::fromUtf8("Вопросов с замечаниями нет.\n")
                                      : QString::fromUtf8("Вопросы с замечаниями:\n") + flagged;
    }
    return text;
}
