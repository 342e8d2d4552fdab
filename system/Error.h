// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

#include <QList>
#include <QString>

// What went wrong. A floor that meets a failure names its kind and gives the facts; the words the user
// reads are chosen on the top floor (app/ErrorTexts), so that no floor beneath the windows and the checker
// holds a sentence of theirs.
enum class TErrorKind
{
    // An exception of no kind of the program's own; SystemText holds its what().
    Unexpected,
    // The office's own exception; SystemText holds its message.
    OfficeFailed,
    // A run asked the office for a page with no document server wired.
    NoDocumentServer,
    OfficeNotConnected,
    // The office did not answer within Milliseconds and was stopped.
    OfficeTimedOut,
    OfficeExited,
    NoOpenDocument,
    // A file that cannot be a test, refused before the office is asked. DocumentFileRefused: SystemText holds
    // the system's words for a reason of no kind of its own.
    DocumentFileRefused,
    // Numbers: the longest path the system opens, the length of this one.
    DocumentPathTooLong,
    DocumentFileMissing,
    // OtherFile: the deepest folder on the way that this user may not enter.
    DocumentFolderNotEntered,
    DocumentFileNoAccess,
    // Numbers: the longest name the system opens.
    DocumentNameTooLong,
    DocumentPathThroughFile,
    DocumentPathLoops,
    DocumentIsFolder,
    DocumentNotAFile,
    DocumentFileEmpty,
    // Numbers: the file's size and the largest a test may be, in bytes.
    DocumentFileTooLarge,
    DocumentFileNotPermitted,
    // Numbers: the TForeignFile that the file's first bytes show.
    DocumentFileForeign,
    // QFile could not open File; SystemText is its error string.
    FileNotReadable,
    // The copy of a Rich Text file without its included pictures was not written; SystemText says why.
    CopyNotWritten,
    NotADocument,
    PasswordNeeded,
    WrongPassword,
    NotATextDocument,
    // Numbers: the index asked for, the number of documents open.
    NoSuchDocument,
    // File: the document; Numbers: the word asked for, the number of words.
    NoSuchWord,
    NothingCopied,
    // Numbers: the direction asked for.
    UnknownDirection,
    // Numbers: the kind of break asked for.
    UnknownBreak,
    // File: the file that is not there.
    NoSuchFile,
    // Numbers: the format asked for.
    UnsupportedFormat,
    // OtherFile: the folder that is missing.
    NoFolder,
    NewDocumentWithoutFile,
    ReadOnlyDocument,
    NotOpened,
    // The office's start. File: the program, the profile or its folder; SystemText: the system's words.
    OfficeNotInstalled,
    OfficeNotExecutable,
    OfficeNotStarted,
    ProfileSettingsNotWritten,
    ProfileFolderNotMade,
    ProfileNotMade,
    // Numbers: the exit code; File: the shared extensions' folder that another user's office closed.
    SharedExtensionsClosed,
    // Numbers: the exit code; File: the profile.
    OfficeExitedAtStart,
    // Milliseconds: how long the start was waited for.
    OfficeStartTimedOut,
    // File: the test; Numbers: the table (from 0), none for the document as a whole; Quote: its first words.
    PositionsOffTheCursor,

    // Files and folders. File: the file or folder; SystemText: the system's words, where it gave some;
    // Cause: a failure of the program's own that kept the file from being written.
    FileNotWritten,
    // Quote: the code point (U+XXXX) that Windows-1251 lacks, or a lone half of a surrogate pair.
    NotInCp1251,
    LoneSurrogate,
    // File: the report file; Numbers: how many reports of that name the folder holds.
    ReportNamesTaken,
    // The reports folder. File: the folder.
    FolderGone,
    FolderReplaced,
    NotAFolder,
    FolderNotMade,
    // The program's private directory. File: the directory; OtherFile: the folder that was not made.
    PrivateFolderParentNotMade,
    PrivateFolderNotAFolder,
    PrivateFolderOfAnotherUser,
    NoHomeFolder,
    // Cause holds what kept the report from the folder, and it waits for a later delivery.
    ReportKept,
    // File: the chosen folder; OtherFile: where the report went; Cause: why.
    ReportWentElsewhere,
    // Cause: why the class table was not rebuilt.
    ClassTableNotRebuilt,
};

// What a file that is plainly not a word processor's document looks like by its first bytes.
enum class TForeignFile
{
    Pdf,
    PngPicture,
    JpegPicture,
    GifPicture,
    TiffPicture,
    WebpPicture,
    BmpPicture,
    RarArchive,
    SevenZipArchive,
    GzipArchive,
    Bzip2Archive,
    XzArchive,
    TarArchive,
    ZipArchive,
    Program,
    WindowsProgram,
    ShellScript,
};

// What the program was doing when a failure came: the document server's calls, each named as its
// message names it.
enum class TErrorCall
{
    None,
    Connect,
    ShowWindow,
    // File: the document; "a document" without it.
    CloseDocument,
    ReadDocumentText,
    ReadIndexesAndFormulas,
    ReplaceCharts,
    OpenFile,
    // Steps of OpenFile.
    ReplaceLinkedPictures,
    AcceptRevisions,
    NewDocument,
    CountDocuments,
    // Numbers: the index.
    ActivateDocument,
    CountRevisions,
    CountFormulas,
    ListLinkedPictures,
    CountWords,
    // Numbers: the word.
    ReadWord,
    // Numbers: the first character and the one past the last; File: the document, where it was reached.
    SelectCharacters,
    ReadSelection,
    ReadSelectedText,
    ReadSelectionIndexes,
    ReadSelectionFormulasAndTables,
    // File: the document, where it was reached.
    CopySelection,
    Paste,
    CollapseSelection,
    TypeText,
    InsertAfter,
    SaveAs,
    PrepareForPages,
    // File: the source; OtherFile: the target.
    Convert,
    // The pages laid out again once the screen is updated.
    LayOutPages,
    InsertBreak,
    InsertTable,
    // File: the document inserted.
    InsertFile,
    CountPages,
};

// One failure: its kind, what was being done, and the facts, each empty where the failure has none.
struct TError
{
    TErrorKind Kind = TErrorKind::OfficeFailed;
    TErrorCall Call = TErrorCall::None;
    // The step of Call that failed, where the call names one.
    TErrorCall Step = TErrorCall::None;
    QString File;
    QString OtherFile;
    QList<qint64> Numbers;
    qint64 Milliseconds = 0;
    // The system's or the office's own words: strerror, QFile::errorString, an exception's message.
    QString SystemText;
    // Words of a document, quoted.
    QString Quote;
    // The failure that led to this one.
    std::shared_ptr<const TError> Cause;
};

TError ErrorOf(TErrorKind kind, const QString& file = {}, const QString& systemText = {});
// `error` with what was being done when it came.
TError ErrorInCall(TError error, TErrorCall call, const QString& file = {});
// A failure of kind `kind` that `cause` led to.
TError ErrorCausedBy(TErrorKind kind, const TError& cause);

// The failure in a maintainer's words, for the log: the kind, the call and every fact, in English.
QString ErrorLogText(const TError& error);

// The one exception of the program: a floor whose chain of calls may break off anywhere (the document
// server's) raises it; it carries the failure, and what() its log text.
class TFailure : public std::runtime_error
{
public:
    explicit TFailure(TError error);
    const TError& Error() const { return error_; }

private:
    TError error_;
};

// What a call that may fail in an expected way returns: its value, or the failure.
template <class T> class TResult
{
public:
    TResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    TResult(TError error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool HasValue() const { return state_.index() == 0; }
    explicit operator bool() const { return HasValue(); }
    // Throws TFailure when it holds the failure.
    const T& Value() const&
    {
        ThrowIfFailed();
        return std::get<0>(state_);
    }
    T&& Value() &&
    {
        ThrowIfFailed();
        return std::get<0>(std::move(state_));
    }
    const T& operator*() const& { return Value(); }
    const T* operator->() const { return &Value(); }
    const TError& Error() const { return std::get<1>(state_); }
    void ThrowIfFailed() const
    {
        if (!HasValue())
            throw TFailure(Error());
    }

private:
    std::variant<T, TError> state_;
};

template <> class TResult<void>
{
public:
    TResult() = default;
    TResult(TError error) : error_(std::move(error)) {}

    bool HasValue() const { return !error_.has_value(); }
    explicit operator bool() const { return HasValue(); }
    const TError& Error() const { return *error_; }
    void ThrowIfFailed() const
    {
        if (error_)
            throw TFailure(*error_);
    }

private:
    std::optional<TError> error_;
};

// The failure an exception carries: a TFailure's own, any other's what() as an Unexpected one.
TError ErrorOfException(const std::exception& failure);
