// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ClassTableCache.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include "report/ClassTable.h"
#include "system/AtomicFile.h"
#include "system/PrivateDirectory.h"

namespace {

// The file's first bytes; then the SHA-1 of the rest, which a damaged file does not match. A check against
// damage, not forgery (the file is the account's own), and one that a cache of many megabytes passes fast.
const QByteArray Magic("TSTCLTC\n");
// Its digest length also fixes the layout: 8 bytes of Magic and 20 of SHA-1 put the payload at
// byte 28. Serialized and decoded both work this out from hashLength, so they move together if the
// algorithm changes.
constexpr QCryptographicHash::Algorithm CheckAlgorithm = QCryptographicHash::Sha1;
// A change of what an entry holds (a field of TRunRecord added) is a new format: a cache of the old one is
// ignored and rebuilt, never read as the new.
constexpr quint32 Format = 2;
// Qt's own types are encoded by stream version, so the writer and the reader both set this one.
// Left to the default, a program built with a newer Qt could write other bytes under the same
// Format.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

QDataStream& operator<<(QDataStream& out, TQuestionOutcome outcome)
{
    return out << static_cast<qint32>(outcome);
}

QDataStream& operator>>(QDataStream& in, TQuestionOutcome& outcome)
{
    qint32 value = 0;
    in >> value;
    outcome = static_cast<TQuestionOutcome>(value);
    return in;
}

// A list is its count in 32 bits and then its elements, so an empty one takes four bytes. readList
// relies on exactly this shape.
template <typename T> void writeList(QDataStream& out, const std::vector<T>& values)
{
    out << static_cast<quint32>(values.size());
    for (const T& value : values)
        out << value;
}

template <typename T> void readList(QDataStream& in, std::vector<T>& values)
{
    // The check on the count holds because every element takes at least one byte: a count of 1000
    // with 40 bytes left cannot be true. The status set then sticks, as QDataStream keeps its
    // first error, and decoded refuses the whole content at its end.
    quint32 count = 0;
    in >> count;
    // A count larger than what is left of the stream is a damaged stream, not an allocation to make.
    if (in.status() != QDataStream::Ok || count > in.device()->bytesAvailable())
        return in.setStatus(QDataStream::ReadCorruptData);
    values.resize(count);
    for (T& value : values)
        in >> value;
}

// Every field of the record, so that a record from the cache is the record read from its file.
void writeRecord(QDataStream& out, const TRunRecord& record)
{
    // The order here is the format: readRecord must take the same fields in the same order and
    // widths, for nothing in the stream names them. The casts fix the width of a value whatever
    // type its field has.
    out << record.TestName << record.TestFile << record.TestDigest << record.LearnerName << record.GroupNumber
        << record.Score << record.ScoreText << record.TimeSpentText << qint64(record.TimeSpentSeconds)
        << record.Started << record.Ended << record.Host << static_cast<qint32>(record.End);
    writeList(out, record.Questions);
    writeList(out, record.QuestionNumbers);
    writeList(out, record.QuestionBeginnings);
    out << record.QuestionsInTest;
    writeList(out, record.NotRightAtOnce);
    writeList(out, record.NotShown);
    out << record.QualitativeShown << record.QualitativeQuestion << record.Answer << record.ReportFile
        << qint64(record.ReportBytes) << record.RunId << record.FocusLosses << qint64(record.FocusLostSeconds)
        << record.PaperVariant << record.PaperSeed;
    writeList(out, record.PaperChosen);
}

void readRecord(QDataStream& in, TRunRecord& record)
{
    // Read into a variable of the very width writeRecord wrote, then assigned to the field;
    // reading straight into a field of another width would shift everything after it.
    qint64 timeSpent = 0;
    qint32 end = 0;
    in >> record.TestName >> record.TestFile >> record.TestDigest >> record.LearnerName >>
        record.GroupNumber >> record.Score >> record.ScoreText >> record.TimeSpentText >> timeSpent >>
        record.Started >> record.Ended >> record.Host >> end;
    record.TimeSpentSeconds = timeSpent;
    record.End = static_cast<TRunEnd>(end);
    readList(in, record.Questions);
    readList(in, record.QuestionNumbers);
    readList(in, record.QuestionBeginnings);
    in >> record.QuestionsInTest;
    readList(in, record.NotRightAtOnce);
    readList(in, record.NotShown);
    qint64 reportBytes = 0;
    qint64 focusLostSeconds = 0;
    in >> record.QualitativeShown >> record.QualitativeQuestion >> record.Answer >> record.ReportFile >>
        reportBytes >> record.RunId >> record.FocusLosses >> focusLostSeconds;
    record.ReportBytes = reportBytes;
    record.FocusLostSeconds = focusLostSeconds;
    in >> record.PaperVariant >> record.PaperSeed;
    readList(in, record.PaperChosen);
}

QString folderKey(const QString& folder)
{
    // Makes one spelling of a path: with /srv as the working directory, "reports/" and
    // "/srv/x/../reports" both become "/srv/reports". Symbolic links are not resolved, so a folder
    // reached through one has a key of its own.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

// Loads the whole file or nothing of it. After any early return the cache is simply empty, and
// with written_ empty too, the first record kept makes Save write the file.
TClassTableCache::TClassTableCache(QString file, const QString& folder)
    : file_(std::move(file)), folder_(folderKey(folder))
{
    if (file_.isEmpty())
        return;
    QFile stored(file_);
    if (!stored.open(QIODevice::ReadOnly)) {
        // A file that does not exist yet is the ordinary first use and is not worth a line in the
        // log.
        if (stored.exists())
            qWarning("The class table's cache %s is not read: %s", qUtf8Printable(file_),
                     qUtf8Printable(stored.errorString()));
        return;
    }
    std::optional<QHash<QString, TKnown>> entries = decoded(stored.readAll(), folder_);
    if (!entries) {
        qWarning("The class table's cache %s is damaged or of another folder; every record is read anew",
                 qUtf8Printable(file_));
        return;
    }
    // seen_ stays empty here although written_ gets every name: an entry of the file must be found
    // again to stay in it. With a, b and c in the file and only a and b found, Save sees two sets
    // that differ and writes the file without c.
    known_ = std::move(*entries);
    for (auto known = known_.cbegin(); known != known_.cend(); ++known)
        written_.insert(known.key());
}

// The pointer leads into known_, so it is good only until the next Keep, which may move the
// entries. An entry whose stamp differs is not marked as seen; unless Keep replaces it, the next
// Save leaves it out.
const TClassTableCache::TEntry* TClassTableCache::Find(const QString& name, const TFolderFileStamp& stamp)
{
    const auto known = known_.constFind(name);
    if (known == known_.constEnd() || !(known->Entry.Stamp == stamp))
        return nullptr;
    seen_.insert(name);
    return &known->Entry;
}

void TClassTableCache::Keep(const QString& name, TEntry entry)
{
    if (file_.isEmpty())
        return;
    // Nanoseconds to milliseconds, the unit of the clock it is compared with: 5,250,000,000 ns are
    // 5250 ms.
    const qint64 modifiedMs = entry.Stamp.ModifiedNs / 1000000;
    // Either way: the room's computers keep the time, but not to the millisecond.
    if (std::abs(QDateTime::currentMSecsSinceEpoch() - modifiedMs) < RecordInPlacementAgeMs)
        return;
    // Replaces the entry as a whole. The empty encoding makes Serialized encode the new record
    // instead of copying the old bytes, and the empty rows keep those of the former content from
    // being used.
    known_.insert(name, {std::move(entry), {}, {}});
    seen_.insert(name);
    // Comparing names is not enough for Save: a changed record that is read again has the same
    // name, so seen_ may equal written_ while the file holds its old content.
    added_ = true;
}

void TClassTableCache::useRowsOf(const TRegionalSettings& settings)
{
    // Before the first call rowsSettings_ holds no value and equals no settings, so that call
    // stores them. Rows of one set of settings are held at a time; callers alternating between two
    // would lose them at each change.
    if (rowsSettings_ == settings)
        return;
    for (TKnown& known : known_)
        known.Rows.reset();
    rowsSettings_ = settings;
}

const TClassTableCache::TRows* TClassTableCache::RowsOf(const QString& name, const QByteArray& contentDigest,
                                                        const TRegionalSettings& settings)
{
    // Must come before the lookup, so that rows made for other settings are gone when known->Rows
    // is tested.
    useRowsOf(settings);
    const auto known = known_.constFind(name);
    if (known == known_.constEnd() || known->Entry.ContentDigest != contentDigest || !known->Rows)
        return nullptr;
    return &*known->Rows;
}

void TClassTableCache::KeepRows(const QString& name, const QByteArray& contentDigest,
                                const TRegionalSettings& settings, TRows rows)
{
    useRowsOf(settings);
    const auto known = known_.find(name);
    if (known != known_.end() && known->Entry.ContentDigest == contentDigest)
        known->Rows = std::move(rows);
}

void TClassTableCache::Save()
{
    if (file_.isEmpty())
        return;
    // Most rebuilds after a run add no record old enough to keep, and then the file already holds it all.
    if (added_ || seen_ != written_) {
        try {
            WriteFileReplacing(file_, Serialized());
            // Only after the write has succeeded. When it throws, written_ and added_ keep their
            // values, and the next Save still finds something to write.
            written_ = seen_;
            added_ = false;
        } catch (const std::runtime_error& failure) {
            qWarning("The class table's cache %s is not written; the next rebuild reads every record: %s",
                     qUtf8Printable(file_), failure.what());
        }
    }
    // Done after a failed write as well: the entries remain in known_, and the next rebuild marks
    // them again as it finds them. Save therefore belongs once at the end of a rebuild; a second
    // one with no Find or Keep in between would write a cache of no entries.
    seen_.clear();
}

QByteArray TClassTableCache::Serialized() const
{
    QByteArray header;
    {
        QDataStream out(&header, QIODevice::WriteOnly);
        out.setVersion(StreamVersion);
        out << Format << folder_ << static_cast<quint32>(seen_.size());
    }
    // The encodings made now, in the order in which seen_ is walked. The second walk below meets
    // the names in the same order, since seen_ does not change in between, and so takes them one
    // after another.
    std::vector<QByteArray> added;
    qsizetype size = header.size();
    for (const QString& name : seen_) {
        // Dereferenced without a test: Find and Keep add to seen_ only names that known_ holds,
        // and nothing is ever removed from known_. Code that removes an entry must take its name
        // out of seen_ too.
        const TKnown& known = *known_.constFind(name);
        if (known.Encoded.isEmpty())
            added.push_back(encoded(name, known.Entry));
        size += known.Encoded.isEmpty() ? added.back().size() : known.Encoded.size();
    }
    // One buffer of the file's size: a cache of twenty thousand records is some twenty megabytes.
    const qsizetype checkBytes = QCryptographicHash::hashLength(CheckAlgorithm);
    QByteArray content;
    content.reserve(Magic.size() + checkBytes + size);
    content += Magic;
    // Holds the place of the check, which can be computed only once everything after it is there.
    content += QByteArray(checkBytes, '\0');
    content += header;
    auto next = added.cbegin();
    for (const QString& name : seen_) {
        const TKnown& known = *known_.constFind(name);
        content += known.Encoded.isEmpty() ? *next++ : known.Encoded;
    }
    const QByteArray check =
        QCryptographicHash::hash(QByteArrayView(content).sliced(Magic.size() + checkBytes), CheckAlgorithm);
    // Overwrites the zeros, bytes 8 to 27, in place; the size does not change.
    std::copy(check.begin(), check.end(), content.begin() + Magic.size());
    return content;
}

// The bytes depend on neither the entry's place in the file nor its neighbours, which is what lets
// Serialized copy them from one file into the next. decoded reads the fields in this order.
QByteArray TClassTableCache::encoded(const QString& name, const TEntry& entry)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << name << entry.Stamp.Size << entry.Stamp.ModifiedNs << entry.Stamp.ChangedNs << entry.Stamp.OwnerUid
        << entry.ContentDigest;
    writeRecord(out, entry.Record);
    return bytes;
}

std::optional<QHash<QString, TClassTableCache::TKnown>> TClassTableCache::decoded(const QByteArray& content,
                                                                                  const QString& folder)
{
    const qsizetype checkBytes = QCryptographicHash::hashLength(CheckAlgorithm);
    // Content shorter than 28 bytes cannot hold both the Magic and the check, and is refused
    // before either is cut out.
    if (!content.startsWith(Magic) || content.size() < Magic.size() + checkBytes)
        return std::nullopt;
    const QByteArray payload = content.mid(Magic.size() + checkBytes);
    if (QCryptographicHash::hash(payload, CheckAlgorithm) != content.mid(Magic.size(), checkBytes))
        return std::nullopt;
    QDataStream in(payload);
    in.setVersion(StreamVersion);
    quint32 format = 0;
    QString cachedFolder;
    quint32 count = 0;
    in >> format >> cachedFolder >> count;
    // An undamaged file of another Format or folder passes the check above and is refused here.
    // The bound on the count comes before the reserve below, so that a wrong number does not ask
    // for huge memory.
    if (in.status() != QDataStream::Ok || format != Format || cachedFolder != folderKey(folder) ||
        count > payload.size())
        return std::nullopt;
    QHash<QString, TKnown> entries;
    entries.reserve(count);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        // The positions before and after an entry cut out its exact bytes: one read from 100 to
        // 1100 keeps those 1000 as Encoded, and a later save copies them.
        const qint64 start = in.device()->pos();
        QString name;
        TKnown known;
        in >> name >> known.Entry.Stamp.Size >> known.Entry.Stamp.ModifiedNs >> known.Entry.Stamp.ChangedNs >>
            known.Entry.Stamp.OwnerUid >> known.Entry.ContentDigest;
        readRecord(in, known.Entry.Record);
        known.Encoded = payload.mid(start, in.device()->pos() - start);
        entries.emplace(name, std::move(known));
    }
    // The entries must use up the payload exactly; a read that failed or bytes left over discard
    // them all.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return entries;
}

std::optional<QHash<QString, TClassTableCache::TEntry>>
TClassTableCache::Deserialized(const QByteArray& content, const QString& folder)
{
    std::optional<QHash<QString, TKnown>> known = decoded(content, folder);
    if (!known)
        return std::nullopt;
    QHash<QString, TEntry> entries;
    for (auto entry = known->cbegin(); entry != known->cend(); ++entry)
        entries.insert(entry.key(), entry->Entry);
    return entries;
}

QString ClassTableCacheFile(const QString& folder)
{
    try {
        const QString directory = PreparePrivateDirectory() + QStringLiteral("class-tables");
        if (!QDir().mkpath(directory)) {
            qWarning("The class tables' caches get no folder %s; every rebuild reads every record",
                     qUtf8Printable(directory));
            return {};
        }
        // The first 32 of the 64 hex digits give a name of fixed length with no character of the
        // path in it. Should two folders ever share one, the folder in the file's header still
        // tells them apart.
        const QByteArray key =
            QCryptographicHash::hash(folderKey(folder).toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
        return directory + u'/' + QString::fromLatin1(key) + QStringLiteral(".cache");
    } catch (const std::runtime_error& failure) {
        qWarning("The class table of %s is rebuilt without a cache: %s", qUtf8Printable(folder),
                 failure.what());
        // An empty name is what makes TClassTableCache keep nothing, so the table is still built,
        // only from every record.
        return {};
    }
}
