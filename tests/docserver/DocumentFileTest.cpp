// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "app/ErrorTexts.h"
#include "docserver/DocumentFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ZipPackage.h"

namespace {

// Checks how a path is judged before the office gets it: by the first bytes of the file, by why it
// cannot be opened, and by a folder that may not be entered. A test puts real files under
// directory(), hands the native path to problemWords and compares the Russian sentence that comes
// back; no sentence means the office may try the file. The tests share that one folder, so their
// file names must not clash. This limit, 1048576 bytes, goes with each check and shows up in the
// expected words as 1 МБ.
constexpr qint64 Limit = 1024 * 1024;

// The words the teacher reads for the file at `nativePath`; nothing where the office may try it.
std::optional<QString> problemWords(const QByteArray& nativePath)
{
    const std::optional<TError> problem = DocumentFileProblem(nativePath, Limit);
    if (!problem)
        return std::nullopt;
    return ErrorText(*problem);
}

// mkpath also succeeds on a folder that is already there, so a test may call this as often as it
// likes without a set-up step.
QString directory()
{
    const QString path = testsupport::temporaryDirectory() + "/files";
    QDir().mkpath(path);
    return path;
}

// The QFile flushes and closes as it leaves scope, so a check made after the call sees the full
// content. A failed ASSERT in here ends this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A ZIP archive of stored, empty entries with these names: enough for what tells archives apart.
QByteArray zipOf(const QList<QByteArray>& names)
{
    // ZIP stores its numbers low byte first: 0x0102 becomes the bytes 02 01.
    const auto le16 = [](quint16 value) {
        QByteArray bytes(2, '\0');
        bytes[0] = char(value & 0xff);
        bytes[1] = char(value >> 8);
        return bytes;
    };
    // Low half first, each half again low byte first: 0x00010203 becomes 03 02 01 00.
    const auto le32 = [&](quint32 value) {
        return le16(quint16(value & 0xffff)) + le16(quint16(value >> 16));
    };
    QByteArray local;
    QByteArray central;
    for (const QByteArray& name : names) {
        // Taken before the local header is appended, since the central record must point at where
        // that header starts. The first entry gets 0; after "readme.txt" the second gets 40, 30
        // bytes of fixed header and 10 of name.
        const quint32 offset = quint32(local.size());
        local += "PK\x03\x04" + le16(10) + le16(0) + le16(0) + le32(0) + le32(0) + le32(0) + le32(0) +
                 le16(quint16(name.size())) + le16(0) + name;
        central += "PK\x01\x02" + le16(20) + le16(10) + le16(0) + le16(0) + le32(0) + le32(0) + le32(0) +
                   le32(0) + le16(quint16(name.size())) + le16(0) + le16(0) + le16(0) + le16(0) + le32(0) +
                   le32(offset) + name;
    }
    // The closing record repeats the number of entries, for this disk and in total. The central
    // directory starts right behind the local headers, so the size of `local` is also its offset.
    return local + central + "PK\x05\x06" + le16(0) + le16(0) + le16(quint16(names.size())) +
           le16(quint16(names.size())) + le32(quint32(central.size())) + le32(quint32(local.size())) +
           le16(0);
}

// Files that are plainly not documents are named by what they look like; documents, and what the office
// may still read, are left to it.
TEST(DocumentFile, WhatAFileLooksLikeByItsFirstBytes)
{
    QByteArray tar(512, '\0');
    // A tar archive has its mark at byte 257 of the first 512-byte block, not at the start, so the
    // file must be long enough to reach it.
    tar.replace(257, 5, "ustar");
    // The letters BM are not enough to tell a bitmap: the last row is a text that starts with BMW
    // and must be left to the office. Here the binary header fields follow them.
    QByteArray bitmap = QByteArray("BM") + QByteArray(40, '\0');
    bitmap[2] = '\x36';
    const struct
    {
        const char* name;
        // A plain literal turned into a QByteArray ends at its first zero byte. Rows that need
        // bytes beyond one therefore give the length, as PNG does with 16; the 7z row is cut to
        // its first 6 bytes.
        QByteArray content;
        const char* kind; // empty: the office may try it
    } cases[] = {
        {"pdf.doc", "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n", "PDF"},
        {"png.doc", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "рисунок PNG"},
        {"jpeg.doc", QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10), "рисунок JPEG"},
        {"gif.doc", "GIF89a\x01\x00\x01\x00", "рисунок GIF"},
        {"bmp.doc", bitmap, "рисунок BMP"},
        {"tiff.doc", QByteArray("II*\0\x08\0\0\0", 8), "рисунок TIFF"},
        {"webp.doc", QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16), "рисунок WebP"},
        {"rar.doc", "Rar!\x1a\x07\x01\x00", "архив RAR"},
        {"7z.doc", "7z\xbc\xaf\x27\x1c\0\x04", "архив 7z"},
        {"gzip.doc", "\x1f\x8b\x08\x00", "архив gzip"},
        {"bzip2.doc", "BZh91AY&SY", "архив bzip2"},
        {"xz.doc",
         QByteArray("\xfd"
                    "7zXZ\0\0",
                    7),
         "архив xz"},
        {"tar.doc", tar, "архив tar"},
        {"zip.docx", zipOf({"readme.txt", "photo.jpg"}), "архив ZIP"},
        {"elf.doc",
         "\x7f"
         "ELF\x02\x01\x01",
         "программу"},
        {"exe.doc", "MZ\x90\x00\x03", "программу Windows"},
        {"script.doc", "#!/bin/sh\necho\n", "сценарий для командной оболочки"},
        {"odt.doc", zipOf({"mimetype", "content.xml"}), ""},
        {"docx.doc", zipOf({"[Content_Types].xml", "word/document.xml"}), ""},
        {"zip64.docx", testsupport::storedZipPackage({{"readme.txt", "Прочти"}}, {.Zip64 = true}),
         "архив ZIP"},
        {"zip64-docx.doc",
         testsupport::storedZipPackage({{"[Content_Types].xml", "<Types/>"}}, {.Zip64 = true}), ""},
        {"word97.doc", QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + QByteArray(504, '\0'), ""},
        {"pdf-after-junk.doc", QByteArray(300, '\n') + "%PDF-1.4\n", "PDF"},
        {"rtf.doc", "{\\rtf1\\ansi Тест}", ""},
        {"text.doc", "BMW — это не рисунок", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = directory() + "/" + c.name;
        writeFile(path, c.content);
        const std::optional<QString> problem = problemWords(QFile::encodeName(path));
        if (*c.kind == '\0') {
            // The streamed text is evaluated only when the expectation fails, and then the
            // optional holds a value, so reading it here is sound.
            EXPECT_FALSE(problem) << problem->toStdString();
        } else {
            // Must stop the test rather than go on, since the next statement reads the optional.
            ASSERT_TRUE(problem);
            EXPECT_EQ(*problem,
                      QString::fromUtf8("файл не является документом текстового редактора (похоже на %1)")
                          .arg(QString::fromUtf8(c.kind)));
        }
    }
}

// Every way a path fails says its own reason, never only "not found" for a file that is there.
TEST(DocumentFile, APathThatCannotBeOpenedSaysWhy)
{
    const QString base = directory();
    // Serves two rows: as a file of no bytes, and as the parent in "/empty.doc/inside.doc", where
    // a file stands in the place of a folder.
    writeFile(base + "/empty.doc", {});
    QFile big(base + "/big.doc");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 1048577 bytes, the smallest size over the limit. Rounded to one decimal it still reads 1,0
    // МБ in the expected sentence.
    ASSERT_TRUE(big.resize(Limit + 1)); // sparse: no megabytes written
    big.close();
    // Breaks both limits at once, as its last part is also longer than a name may be; the row
    // expects the sentence about the whole path.
    const QByteArray longPath = QFile::encodeName(base) + "/" + QByteArray(PATH_MAX, 'a') + ".doc";
    // 256 letters and ".doc" make a name of 260 bytes against the 255 allowed, while the path as a
    // whole stays under PATH_MAX.
    const QByteArray longName = QFile::encodeName(base) + "/" + QByteArray(NAME_MAX + 1, 'b') + ".doc";
    const struct
    {
        QByteArray path;
        // Empty for the row whose sentence holds a number taken from PATH_MAX; that one is
        // compared by its beginning below.
        const char* problem;
    } cases[] = {
        {QFile::encodeName(base + "/missing.doc"), "файл не найден"},
        {QFile::encodeName(base + "/empty.doc"), "файл пуст и не является документом"},
        {QFile::encodeName(base + "/big.doc"),
         "файл слишком велик: 1,0 МБ, а тест может занимать не больше 1 МБ"},
        {QFile::encodeName(base), "это папка, а не файл"},
        {QFile::encodeName(base + "/empty.doc/inside.doc"), "одна из частей пути — файл, а не папка"},
        {longName, "имя файла или одной из его папок длиннее 255 байт, такое имя система не открывает"},
        {longPath, ""},
    };
    for (const auto& c : cases) {
        // Cut short because one of the paths has more than PATH_MAX bytes and would flood the
        // failure message.
        SCOPED_TRACE(c.path.left(120).toStdString());
        const std::optional<QString> problem = problemWords(c.path);
        ASSERT_TRUE(problem);
        if (*c.problem != '\0')
            EXPECT_EQ(*problem, QString::fromUtf8(c.problem));
        else
            EXPECT_TRUE(
                problem->startsWith(QString::fromUtf8("путь к файлу длиннее %1 байт").arg(PATH_MAX - 1)))
                << problem->toStdString();
    }
}

// A file in a folder that its user may not enter names the folder. Root enters every folder, so as root the
// check runs in a child that has become nobody.
TEST(DocumentFile, AFolderWithoutTheRightToEnterIsNamed)
{
    const QString closed = directory() + "/closed";
    QDir().mkpath(closed);
    // Written before the folder is closed: without the right to enter it, an ordinary user could
    // no longer create the file. The folders above are opened to everyone, so that the closed one
    // is the only obstacle on the way.
    writeFile(closed + "/test.doc", "{\\rtf1 x}");
    ::chmod(QFile::encodeName(directory()).constData(), 0755);
    ::chmod(QFile::encodeName(testsupport::temporaryDirectory()).constData(), 0755);
    ::chmod(QFile::encodeName(closed).constData(), 0600);
    // Carries the words from the child back to the parent, as an expectation that failed in the
    // child would not count in this process.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        // No problem found becomes an empty answer, which then fails the comparison in the parent.
        const QByteArray problem =
            problemWords(QFile::encodeName(closed + "/test.doc")).value_or(QString()).toUtf8();
        const bool written =
            ::write(pipeEnds[1], problem.constData(), size_t(problem.size())) == problem.size();
        ::_exit(written ? 0 : 3);
    }
    ::close(pipeEnds[1]);
    // The parent has just closed its own writing end; with that still open, the loop below would
    // never see the end of the data.
    QByteArray answer;
    char buffer[1024];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(QFile::encodeName(closed).constData(), 0700);
    // Exit code 2 means the child could not become another user, 3 that it could not write its
    // answer. The folder has its rights back by now, so a failure here does not leave it closed.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const QString problem = QString::fromUtf8(answer);
    EXPECT_EQ(problem,
              QString::fromUtf8("нет права входить в папку «%1» (у неё нет разрешения «выполнение» для этого "
                                "пользователя)")
                  .arg(closed));
}

} // namespace
