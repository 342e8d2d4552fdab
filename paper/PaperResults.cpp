// SPDX-License-Identifier: GPL-3.0-or-later
#include "paper/PaperResults.h"

#include <algorithm>
#include <stdexcept>

#include <QDir>
#include <QFile>

#include "report/ClassTable.h"
#include "report/ReportFile.h"
#include "system/AtomicFile.h"
#include "system/Cp1251TextFile.h"

namespace {

// Keeps the papers entered for a test as pairs of record and report files in one folder, and
// lists, adds, corrects and removes them. There is no separate index: the records are read from
// the folder for each operation, and a paper belongs to a test when its digest and seed match.
// Entering and correcting check the answers and look for a repeat before anything is written, and
// give an unsuitable paper back as a refusal text. Each successful change ends by rebuilding the
// class table, which must come after the files are in place.
bool samePaper(const TRunRecord& record, const TPaperAnswers& answers)
{
    // Only the typed names are trimmed, as PaperRunRecord has already trimmed those in the record.
    // Case is ignored, so "иванов " matches a stored "Иванов", but one differing answer makes it
    // another paper.
    return record.PaperVariant == answers.Variant &&
           record.LearnerName.compare(answers.LearnerName.trimmed(), Qt::CaseInsensitive) == 0 &&
           record.GroupNumber.compare(answers.GroupNumber.trimmed(), Qt::CaseInsensitive) == 0 &&
           record.PaperChosen == answers.Chosen;
}

QString repeatedMessage(const TEnteredPaper& entered)
{
    return QString::fromUtf8("Этот бланк уже введён: %1, группа %2, вариант %3, те же ответы (запись «%4»)")
        .arg(entered.Record.LearnerName, entered.Record.GroupNumber)
        .arg(entered.Record.PaperVariant)
        .arg(entered.RecordFile);
}

// A correction passes its own file as `except`; otherwise saving a paper with its answers
// unchanged would be refused as a repeat of itself.
std::optional<TEnteredPaper> repeatOf(const QString& folder, const TPaperTest& test,
                                      const TPaperAnswers& answers, const QString& except)
{
    for (const TEnteredPaper& entered : EnteredPapers(folder, test))
        if (entered.RecordFile != except && samePaper(entered.Record, answers))
            return entered;
    return std::nullopt;
}

// The paper's record as its file holds it, or why that file is no paper to change.
std::optional<TRunRecord> paperIn(const QString& folder, const QString& recordFile, QString* refusal)
{
    const TRecordsOfFolder read = ReadRunRecords(folder, QStringList{recordFile});
    if (read.Records.empty()) {
        *refusal = QString::fromUtf8("Записи «%1» нет или она не читается").arg(recordFile);
        return std::nullopt;
    }
    // Runs taken on a computer keep their records in the same form, so the kind is checked before
    // a caller may overwrite or delete the file.
    if (!IsPaperRecord(read.Records.front())) {
        *refusal = QString::fromUtf8("«%1» — запись прохождения теста на компьютере: её нельзя исправить "
                                     "или удалить, только бланк")
                       .arg(recordFile);
        return std::nullopt;
    }
    return read.Records.front();
}

void rebuild(const QString& folder, const TRegionalSettings& regionalSettings)
{
    RebuildClassTable(folder, regionalSettings);
}

} // namespace

std::vector<TEnteredPaper> EnteredPapers(const QString& folder, const TPaperTest& test)
{
    const QString digest = TestContentDigest(test.Test, test.AdditionalQuestions);
    const TRecordsOfFolder read = ReadRunRecords(folder);
    std::vector<TEnteredPaper> papers;
    for (size_t i = 0; i < read.Records.size(); ++i) {
        const TRunRecord& record = read.Records[i];
        // A paper entered before the test's content changed has another digest and is left out, as
        // its key could no longer be redrawn from this test.
        if (IsPaperRecord(record) && record.TestDigest == digest && record.PaperSeed == test.Seed)
            papers.push_back(TEnteredPaper{read.Files[i].Name, record});
    }
    // Papers go from the earliest entered to the latest, and those with equal times keep the order
    // in which they were read.
    std::stable_sort(papers.begin(), papers.end(), [](const TEnteredPaper& a, const TEnteredPaper& b) {
        return a.Record.Started < b.Record.Started;
    });
    return papers;
}

TPaperEntry EnterPaper(const QString& folder, const TPaperTest& test, const TPaperAnswers& answers,
                       const TRegionalSettings& regionalSettings)
{
    TPaperEntry entry;
    // This comes before the search for a repeat, so the comparison there sees one answer per
    // question, each within its range.
    if (const std::optional<QString> problem = PaperAnswersProblem(test, answers)) {
        entry.Refusal = *problem;
        return entry;
    }
    if (const std::optional<TEnteredPaper> repeat = repeatOf(folder, test, answers, QString())) {
        entry.Refusal = repeatedMessage(*repeat);
        return entry;
    }
    const TRunRecord record =
        PaperRunRecord(test, answers, QDateTime::currentDateTime(), NewRunId(), regionalSettings);
    const TWrittenReport written = WriteReportAndRecord(
        QDir(folder).absolutePath() + u'/', record.LearnerName, PaperReportText(test, record), record);
    // Bare file names are kept, not paths, because the other operations join them to the folder
    // again.
    entry.Entered = TEnteredPaper{QFileInfo(written.RecordPath).fileName(), record};
    // The report's name is known only after writing, so it is filled in on the returned copy.
    entry.Entered.Record.ReportFile = QFileInfo(written.ReportPath).fileName();
    rebuild(folder, regionalSettings);
    return entry;
}

TPaperEntry CorrectPaper(const QString& folder, const QString& recordFile, const TPaperTest& test,
                         const TPaperAnswers& answers, const TRegionalSettings& regionalSettings)
{
    TPaperEntry entry;
    // On failure paperIn writes its reason straight into the entry's refusal.
    const std::optional<TRunRecord> before = paperIn(folder, recordFile, &entry.Refusal);
    if (!before)
        return entry;
    if (const std::optional<QString> problem = PaperAnswersProblem(test, answers)) {
        entry.Refusal = *problem;
        return entry;
    }
    if (const std::optional<TEnteredPaper> repeat = repeatOf(folder, test, answers, recordFile)) {
        entry.Refusal = repeatedMessage(*repeat);
        return entry;
    }
    // The paper keeps its run id and its time of entry: it is the same paper, read again.
    TRunRecord record = PaperRunRecord(test, answers, before->Started, before->RunId, regionalSettings);
    // The rebuilt record has no report name of its own. Taking the old one makes the correction
    // overwrite the same report, even when the learner's name was what changed.
    record.ReportFile = before->ReportFile;
    const QDir directory(folder);
    const QString reportPath = directory.filePath(record.ReportFile);
    // The report is encoded before either file is touched, as the record has to carry its size.
    // Characters outside windows-1251 become HTML character references, which a browser still
    // shows as intended.
    const QByteArray report = cp1251TextFileContent(reportPath, PaperReportText(test, record),
                                                    TUnencodable::HtmlCharacterReference);
    WriteFileReplacing(reportPath, report);
    // This is the size of the encoded bytes, not the length of the text, and must be set before
    // the record is turned into JSON.
    record.ReportBytes = report.size();
    WriteFileReplacing(directory.filePath(recordFile), RunRecordToJson(record));
    entry.Entered = TEnteredPaper{recordFile, record};
    rebuild(folder, regionalSettings);
    return entry;
}

// A file that is no paper gives a refusal text, a file that cannot be deleted throws, and success
// gives nothing. After a throw the class table is not rebuilt.
std::optional<QString> RemovePaper(const QString& folder, const QString& recordFile,
                                   const TRegionalSettings& regionalSettings)
{
    QString refusal;
    const std::optional<TRunRecord> paper = paperIn(folder, recordFile, &refusal);
    if (!paper)
        return refusal;
    const QDir directory(folder);
    // The record first: a report without its record is no run of the table.
    for (const QString& name : {recordFile, paper->ReportFile})
        if (!name.isEmpty() && QFile::exists(directory.filePath(name)) &&
            !QFile::remove(directory.filePath(name)))
            throw std::runtime_error(
                QString::fromUtf8("Не удалось удалить «%1»").arg(directory.filePath(name)).toStdString());
    rebuild(folder, regionalSettings);
    return std::nullopt;
}
