// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include "app/ErrorTexts.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "docserver/WordItems.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/PagePiece.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

using namespace testsupport;

namespace {

// Drives a real office process through TLibreOfficeWordApplication, first for what documents hold,
// then for how the process starts, fails and ends. A test makes its files, connects, opens a
// document, reads words or copies ranges, and closes again; calls work on the active document, and
// number 1 in the list is the newest. Words are numbered from 1, character positions from 0. The
// later tests kill, stop or drop the office and look for processes and profile folders left
// behind. This value stands for no password: it opens an unprotected document and counts as a
// wrong password on a protected one.
const QString NoPassword = QString::fromUtf8("ай-ай ;(");

// Marks made visible in failure messages.
std::string visible(QString text)
{
    text.replace('\r', QString::fromUtf8("¶")).replace('\v', QString::fromUtf8("↵"));
    text.replace(QChar(wordchars::ObjectMark), QString::fromUtf8("[объект]"));
    return text.toStdString();
}

// The count is read once, before the loop, so the document must not change meanwhile.
QStringList wordTexts(TWordApplication& app)
{
    QStringList texts;
    const int32_t count = app.WordsCount();
    for (int32_t n = 1; n <= count; ++n)
        texts << app.WordsItem(n).Text;
    return texts;
}

// The number of the first word whose text holds `text`, from word `from` on.
int32_t findWord(TWordApplication& app, const QString& text, int32_t from = 1)
{
    // Looks for the text anywhere in the word, so "**" also finds "** ", while "** " with its
    // blank passes over a bare "**". Several tests tell markers apart this way.
    for (int32_t n = from; n <= app.WordsCount(); ++n)
        if (app.WordsItem(n).Text.contains(text))
            return n;
    // Records the failure but lets the test go on. The 0 returned is no valid word number, so
    // WordsItem refuses it with an exception.
    ADD_FAILURE() << "no word holds " << text.toStdString();
    return 0;
}

// Kills the office's group and waits until its leader has exited, without reaping it: the server does.
void killOffice(int pid)
{
    ::kill(-pid, SIGKILL);
    // The negative number above addresses the whole process group, so the office must lead a group
    // of its own. WNOWAIT leaves the exit status to be collected by the server.
    siginfo_t info = {};
    ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
}

// A picture anchored as a character, at its place among the drawing page's shapes: the page lists them by
// that place rather than by where they stand in the text.
QString inlinePictureAtLayer(int layer)
{
    // Relies on the picture's markup holding exactly this attribute with 0; without it the
    // replacement changes nothing and the pictures keep their order.
    return odfInlinePicture().replace("draw:z-index=\"0\"", QString("draw:z-index=\"%1\"").arg(layer));
}

// The names start with a dot, so QDir leaves them out unless hidden files are asked for.
QStringList lockFiles(const QString& directory)
{
    return QDir(directory).entryList({".~lock*"}, QDir::Files | QDir::Hidden);
}

// A file that cannot be opened gives an empty string, so the checks on its content fail with a
// message.
QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Gives a test its folder and the settings for its office. The members depend on each other in the
// order they stand: the settings read `profiles`, which reads `directory`. A test that wants other
// settings changes or copies them before it makes the server. Profiles are made under `profiles`,
// so an empty folder there at the end shows that they were removed.
struct OfficeFixture : testing::Test
{
    QString directory = temporaryDirectory();
    QString profiles = directory + "/office";
    TLibreOfficeSettings settings = [this] {
        TLibreOfficeSettings result;
        result.profileParent = profiles;
        return result;
    }();
};

TEST_F(OfficeFixture, OpensWithTheRightPasswordOnlyAndRejectsWhatIsNoDocument)
{
    const QString documents = directory + "/documents";
    QDir().mkpath(documents);
    const QString secret = documents + "/secret.doc";
    const QString plain = documents + "/plain.doc";
    const QString text = documents + "/text.doc";
    const QString empty = documents + "/empty.doc";
    makeWordDocument(secret, QStringList{"TestBegin", "Защищённый"}, "secret");
    makeWordDocument(plain, QStringList{"TestBegin", "Открытый"});
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write("just some plain text, no document\n");
    textFile.close();
    QFile emptyFile(empty);
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    // Does not exist yet: the office itself writes it below, once it is connected, from the plain
    // document.
    const QString pdf = documents + "/pdf.doc";

    struct Case
    {
        const char* name;
        QString file;
        QString password;
        QString failure; // empty when the document opens
        // Rows that expect a refusal without naming a kind thus expect Other; the wrong-password
        // kind must not turn up for a missing or unreadable file.
        TDocumentServerFailure kind = TDocumentServerFailure::Other;
    };
    constexpr TDocumentServerFailure WrongPassword = TDocumentServerFailure::WrongPassword;
    const Case cases[] = {
        {"right password", secret, "secret", {}},
        {"wrong password", secret, "wrong", QString::fromUtf8("неверный пароль"), WrongPassword},
        {"no password on a protected document",
         secret,
         {},
         QString::fromUtf8("защищён паролем"),
         WrongPassword},
        {"the no-password value on a protected document", secret, NoPassword,
         QString::fromUtf8("неверный пароль"), WrongPassword},
        {"the no-password value on an unprotected document", plain, NoPassword, {}},
        {"no password on an unprotected document", plain, {}, {}},
        {"missing file", documents + "/missing.doc", {}, QString::fromUtf8("файл не найден")},
        {"plain text", text, NoPassword, QString::fromUtf8("не является")},
        {"empty file", empty, NoPassword, QString::fromUtf8("пуст")},
        // Not the office's own English about its filters.
        {"a PDF named .doc", pdf, NoPassword,
         QString::fromUtf8("файл не является документом текстового редактора (похоже на PDF)")},
    };

    TLibreOfficeWordApplication app(settings);
    app.Connect();
    // Must come before the loop, which opens the result. The name ends in .doc though the content
    // is a PDF, so the name cannot give it away.
    app.ConvertDocument(plain, pdf, "writer_pdf_Export");
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        if (item.failure.isEmpty()) {
            app.DocumentsOpenOld(item.file, item.password);
            EXPECT_EQ(app.DocumentsCount(), 1);
            EXPECT_EQ(app.WordsItem(1).Text, "TestBegin");
            EXPECT_EQ(lockFiles(documents), QStringList{}) << "read-only: no lock file beside the document";
            app.ActiveDocumentClose(false);
        } else {
            // Caught by hand because the text and the kind of the error are both looked at, not
            // just that there is one.
            try {
                app.DocumentsOpenOld(item.file, item.password);
                ADD_FAILURE() << "opened";
                // Should the document open after all, it is closed, so that the next row starts
                // from an empty list.
                app.ActiveDocumentClose(false);
            } catch (const DocumentServerError& error) {
                EXPECT_TRUE(ErrorText(error.Error()).contains(item.failure))
                    << ErrorText(error.Error()).toStdString();
                // The sentence has to name the file as well as the reason.
                EXPECT_TRUE(ErrorText(error.Error()).contains(item.file))
                    << ErrorText(error.Error()).toStdString();
                EXPECT_EQ(error.kind(), item.kind) << "only a password that did not fit is asked again";
            }
        }
        // After every row, opened or refused, nothing stays open and the office is still
        // connected: a refused file must not cost the server its office.
        EXPECT_EQ(app.DocumentsCount(), 0);
        EXPECT_TRUE(app.IsConnected());
    }
    EXPECT_EQ(lockFiles(documents), QStringList{});
}

// What the office makes outside its private profile is shared with every user of the computer (the
// extension cache, made at the first start of all): the office runs with the program's own umask, and the
// profile is private by its own mode.
// Writing is kept from the group and others all the same: whoever may write to the office's socket may
// drive it.
TEST_F(OfficeFixture, TheOfficeRunsWithTheProgramsOwnUmask)
{
    const struct
    {
        mode_t program;
        // The line expected in /proc, the program's umask with 022 added: 002 becomes 0022, while
        // 027 and 077 hold those bits already and stay.
        const char* office;
    } cases[] = {{022, "Umask:\t0022"}, {002, "Umask:\t0022"}, {027, "Umask:\t0027"}, {077, "Umask:\t0077"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.office);
        // The umask belongs to the whole process and is handed down when the office starts. It is
        // set just before connecting and put back right after, ahead of the assertions that may
        // leave the test.
        const mode_t previous = ::umask(c.program);
        TLibreOfficeWordApplication app(settings);
        app.Connect();
        ::umask(previous);
        QFile status(QStringLiteral("/proc/%1/status").arg(app.OfficeProcessId()));
        ASSERT_TRUE(status.open(QIODevice::ReadOnly));
        EXPECT_TRUE(status.readAll().contains(c.office));
        const QFileInfoList made = QDir(profiles).entryInfoList({"libreoffice-*"}, QDir::Dirs);
        // Exactly one: the server of the round before went out of scope and must have taken its
        // profile along.
        ASSERT_EQ(made.size(), 1);
        struct stat profile = {};
        ASSERT_EQ(::stat(QFile::encodeName(made[0].absoluteFilePath()).constData(), &profile), 0);
        // The same 0700 is expected in all four rounds, whatever the umask was.
        EXPECT_EQ(profile.st_mode & 0777, 0700u);
        struct stat socket = {};
        ASSERT_EQ(::stat(QFile::encodeName(app.OfficePipeSocket()).constData(), &socket), 0);
        // 022 picks out the write bits of the group and of others; neither may be set.
        EXPECT_EQ(socket.st_mode & 022, 0u) << "no one else may write to the office's socket";
    }
}

// A learner's computer may name a locale that is not installed (LANG=ru_RU.UTF-8 without the Russian
// locale): a test whose name has Cyrillic letters still opens.
TEST_F(OfficeFixture, ACyrillicFileNameOpensUnderALocaleThatIsNotInstalled)
{
    const QString path = directory + QString::fromUtf8("/Контрольная по физике.doc");
    // Made before the environment changes, so that the odd locale bears on the opening alone.
    makeWordDocument(path, QStringList{"TestBegin", "!! Q", "** A", "** B", "TestEnd"});
    // Puts the locale variables back however the test ends, also when a call throws. qgetenv gives
    // an empty array for a variable that is not set, so an empty value is restored by unsetting
    // it.
    struct SavedLocale
    {
        QByteArray lang = qgetenv("LANG"), all = qgetenv("LC_ALL"), ctype = qgetenv("LC_CTYPE");
        ~SavedLocale()
        {
            for (const auto& [name, value] : {std::pair{"LANG", lang}, {"LC_ALL", all}, {"LC_CTYPE", ctype}})
                value.isEmpty() ? qunsetenv(name) : qputenv(name, value);
        }
    } saved;
    // LC_ALL and LC_CTYPE take precedence over LANG, so both are removed after this; otherwise the
    // unknown locale would have no effect.
    qputenv("LANG", "xx_YY.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_CTYPE");
    TLibreOfficeWordApplication app(settings);
    app.Connect();
    app.DocumentsOpenOld(path, NoPassword);
    // Five paragraphs give more than five items, as their marks count too; an empty document has
    // just one.
    EXPECT_GT(app.WordsCount(), 5);
    app.ActiveDocumentClose(false);
    app.Disconnect();
}

TEST_F(OfficeFixture, DamagedFilesFailAndTheServerStaysUsable)
{
    const QString good = directory + "/good.doc";
    makeWordDocument(good, QStringList{"TestBegin", "!!", "Вопрос", "TestEnd"});
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Used twice below: its first 512 bytes in front of random ones, and all of it as a document
    // that breaks off.
    const QByteArray header = source.read(4096);
    source.close();

    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(42);
    const auto garbage = [&](qsizetype size) {
        QByteArray bytes(size, '\0');
        // bounded(256) gives 0 to 255; 256 itself is left out.
        for (char& byte : bytes)
            byte = static_cast<char>(random.bounded(256));
        return bytes;
    };
    const struct
    {
        const char* name;
        QByteArray content;
    } damaged[] = {
        {"random bytes", garbage(20000)},
        {"a Word header followed by random bytes", header.left(512) + garbage(20000)},
        {"a truncated document", header},
    };

    TLibreOfficeWordApplication app(settings);
    app.Connect();
    for (const auto& item : damaged) {
        SCOPED_TRACE(item.name);
        const QString path = directory + "/damaged.doc";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(item.content);
        file.close();
        // Both outcomes are accepted, since the office may make something of a damaged file. If it
        // refuses, the error must name the path.
        try {
            app.DocumentsOpenOld(path, NoPassword);
            // Whatever the office makes of it, reading it must not take the program down.
            app.WordsCount();
            app.ActiveDocumentClose(false);
        } catch (const DocumentServerError& error) {
            EXPECT_TRUE(ErrorText(error.Error()).contains(path)) << ErrorText(error.Error()).toStdString();
        }
        // The real check of the round: after the damaged file the same server still opens a good
        // one.
        app.DocumentsOpenOld(good, NoPassword);
        // Two words on from the marker: "!!", then the mark that ends its line, then the text.
        EXPECT_EQ(app.WordsItem(findWord(app, "!!") + 2).Text, QString::fromUtf8("Вопрос"));
        app.ActiveDocumentClose(false);
    }
}

TEST_F(OfficeFixture, WordListOfMarkersOnTheirOwnLineAndInFrontOfTheText)
{
    const QString path = directory + "/markers.doc";
    makeWordDocument(path, QStringList{"TestBegin", "!!", QString::fromUtf8("Сколько будет 2х2?"), "**", "4",
                                       QString::fromUtf8("!! Назовите планету:"),
                                       QString::fromUtf8("** Меркурий"), "**Венера", "TestEnd"});
    TLibreOfficeWordApplication app(settings);
    app.Connect();
    app.DocumentsOpenOld(path, NoPassword);
    // The rules the list shows: a blank belongs to the word before it, punctuation and paragraph
    // marks are items of their own, and a marker is cut off from the text even without a blank, as
    // in "**" and "Венера".
    const QStringList expected{"TestBegin\r",
                               "!!",
                               "\r",
                               QString::fromUtf8("Сколько "),
                               QString::fromUtf8("будет "),
                               QString::fromUtf8("2х2"),
                               "?",
                               "\r",
                               "**",
                               "\r",
                               "4",
                               "\r",
                               "!! ",
                               QString::fromUtf8("Назовите "),
                               QString::fromUtf8("планету"),
                               ":",
                               "\r",
                               "** ",
                               QString::fromUtf8("Меркурий"),
                               "\r",
                               "**",
                               QString::fromUtf8("Венера"),
                               "\r",
                               "TestEnd",
                               "\r"};
    // "TestBegin" and its mark are two items; joined here for reading.
    QStringList texts = wordTexts(app);
    // Guards the joining below, which reads the first two items.
    ASSERT_GE(texts.size(), 2);
    texts[0] += texts[1];
    texts.removeAt(1);
    EXPECT_EQ(texts, expected);

    // The words must cover the text without gap or overlap: "TestBegin" is 0 to 9, its mark 9 to
    // 10, "!!" 10 to 12, and so on, each as long as its text.
    int32_t position = 0;
    for (int32_t n = 1; n <= app.WordsCount(); ++n) {
        const TWordRange word = app.WordsItem(n);
        EXPECT_EQ(word.Start, position) << "word " << n;
        EXPECT_EQ(word.End - word.Start, word.Text.size()) << "word " << n;
        position = word.End;
    }

    // The question's text behind "!! ", read back through a selection.
    const int32_t marker = findWord(app, "!! ");
    // With the blank this finds the marker before "Меркурий", as the earlier "**" stands alone on
    // its line. One word back is the mark that ends the question.
    const int32_t last = findWord(app, "** ") - 1;
    app.SelectionSetRange(app.WordsItem(marker + 1).Start, app.WordsItem(last).End);
    EXPECT_EQ(app.SelectionText(), QString::fromUtf8("Назовите планету:\r"));
    const int32_t first = findWord(app, QString::fromUtf8("Сколько"));
    // A range that starts and ends on items other than text: the mark before "Сколько", then
    // будет, 2х2, the question mark, the paragraph mark, and the marker as the fifth word after
    // it.
    app.SelectionSetRange(app.WordsItem(first - 1).Start, app.WordsItem(first + 5).End);
    EXPECT_EQ(app.SelectionText(), QString::fromUtf8("\rСколько будет 2х2?\r**"));
    // The valid numbers run from 1 to WordsCount(); one below and one above are refused rather
    // than clipped.
    EXPECT_THROW(app.WordsItem(0), DocumentServerError);
    EXPECT_THROW(app.WordsItem(app.WordsCount() + 1), DocumentServerError);
}

TEST_F(OfficeFixture, QuestionPageKeepsFormattingPicturesAndParagraphs)
{
    const QString path = directory + "/formatted.doc";
    const QString body =
        odfParagraph("TestBegin") + odfParagraph("!!") +
        odfParagraph(odfText(QString::fromUtf8("Формула воды: H")) + odfSubscript("2") + "O, " +
                     odfBold(QString::fromUtf8("жирный")) + odfText(" ") + odfInlinePicture(20, 12) +
                     odfText(QString::fromUtf8(" после рисунка"))) +
        odfParagraph(odfText(QString::fromUtf8("Вторая строка вопроса"))) + odfParagraph("**") +
        odfParagraph(odfText(QString::fromUtf8("Ответ один"))) + odfParagraph("TestEnd");
    makeWordDocument(path, body, "secret");

    TLibreOfficeWordApplication app(settings);
    app.Connect();
    app.DocumentsOpenOld(path, "secret");
    const int32_t question = findWord(app, "!!");
    const int32_t variant = findWord(app, "**");
    const int32_t end = findWord(app, "TestEnd");
    // The marker stands alone, so the next word is the mark of its paragraph; the range selected
    // below starts there.
    ASSERT_TRUE(app.WordsItem(question + 1).Text == "\r");
    // The picture is one word and one position, shown as an object.
    const int32_t picture = findWord(app, QString(QChar(wordchars::ObjectMark)));
    EXPECT_EQ(app.WordsItem(picture).End - app.WordsItem(picture).Start, 1);
    // From the mark behind "!!" to the word before "**", so that neither marker is in the
    // selection.
    app.SelectionSetRange(app.WordsItem(question + 1).Start, app.WordsItem(variant - 1).End);
    EXPECT_EQ(app.SelectionText(),
              QString::fromUtf8("\rФормула воды: H2O, жирный  после рисунка\rВторая строка вопроса\r"));

    // The new document becomes the active one and number 1; the test document moves to number 2.
    app.DocumentsAddOld();
    EXPECT_EQ(app.DocumentsCount(), 2);
    // The word numbers were looked up in the test document before the page was added. The range
    // ends one word before the variant's marker, as the next one ends before "TestEnd".
    testsupport::copyPagePiece(app, question, variant - 1, "\r ", true);
    testsupport::copyPagePiece(app, variant, end - 1, "\r 1) ", false);
    const QString page = directory + "/page.htm";
    app.ActiveDocumentSaveAs(page, wdFormatHTML);
    // Closes the page, which makes the test document active again, so the second close ends that
    // one.
    app.ActiveDocumentClose(false);
    EXPECT_EQ(app.DocumentsCount(), 1);
    app.ActiveDocumentClose(false);
    EXPECT_EQ(app.DocumentsCount(), 0);
    app.SetVisible(false);

    // The page's lines are wrapped anywhere between words.
    const QString html = readFile(page).simplified();
    EXPECT_TRUE(html.contains(QString::fromUtf8("Формула воды"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QString::fromUtf8("Вторая строка вопроса")));
    EXPECT_TRUE(html.contains(QString::fromUtf8("1) "))) << "the separator before the variant";
    EXPECT_TRUE(html.contains(QString::fromUtf8("Ответ один")));
    EXPECT_FALSE(html.contains("**")) << "markers are never copied";
    EXPECT_FALSE(html.contains("TestEnd"));
    // Blanks are allowed inside the tags, as the page's line breaks may fall there and
    // simplified() turns them into blanks.
    EXPECT_TRUE(html.contains(QRegularExpression("<sub>\\s*2\\s*</sub>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression(QString::fromUtf8("<b>\\s*жирный\\s*</b>"))));
    const QRegularExpressionMatch image = QRegularExpression("<img[^>]*src=\"([^\"]+)\"").match(html);
    ASSERT_TRUE(image.hasMatch()) << html.toStdString();
    // The source is a URL relative to the page, so it is decoded from its percent form and looked
    // up in the page's folder: a picture that was named but not written would leave a broken page.
    EXPECT_TRUE(QFileInfo::exists(directory + "/" + QUrl::fromPercentEncoding(image.captured(1).toUtf8())))
        << image.captured(1).toStdString();
}

TEST_F(OfficeFixture, RangesAroundAndInsideTables)
{
    const QString path = directory + "/table.doc";
    const QString body = odfParagraph("TestBegin") + odfParagraph("!!") + odfParagraph(odfText("before")) +
                         odfTable({{"x1", "y1"}, {"!! z2", "** w2"}}) + odfParagraph(odfText("after")) +
                         odfParagraph("**") + odfParagraph("TestEnd");
    makeWordDocument(path, body);

    TLibreOfficeWordApplication app(settings);
    app.Connect();
    app.DocumentsOpenOld(path, NoPassword);
    const QStringList texts = wordTexts(app);
    // Cell texts are words too, each cell closed by a mark.
    const QString joined = texts.join('|');
    EXPECT_TRUE(joined.contains("before|\r|x1|\r|y1|\r|!! |z2|\r|** |w2|\r|after|\r")) << visible(joined);

    // A range from before the table to after it takes the table along.
    const int32_t before = findWord(app, "before");
    const int32_t after = findWord(app, "after");
    app.DocumentsAddOld();
    // Two words before "before" is the "!!" marker, after which stands its mark; the range runs
    // over all four cells to "after".
    testsupport::copyPagePiece(app, before - 2, after, "\r", true);
    // A marker in a cell: the range after it stays in its cell.
    app.DocumentsItemActivate(2);
    // The blank matters: the later "**" on a line of its own has none, so this is the marker in
    // the table's last cell.
    const int32_t cellMarker = findWord(app, "** ");
    // Just the one word behind the marker. Taking the next word too would bring in the mark that
    // closes the cell.
    app.SelectionSetRange(app.WordsItem(cellMarker + 1).Start, app.WordsItem(cellMarker + 1).End);
    EXPECT_EQ(app.SelectionText(), "w2");
    app.SelectionCopy();
    app.DocumentsItemActivate(1);
    // Collapsed before typing and again before pasting, the selection makes both go in after what
    // the page already holds instead of replacing it; the checks below find the earlier table and
    // the new line together.
    app.SelectionCollapse(0);
    app.SelectionTypeText(QString::fromUtf8("\rиз ячейки: "));
    app.SelectionCollapse(0);
    app.SelectionPaste();
    const QString pasted = wordTexts(app).join("");
    // The table's text comes row by row, each cell closed by a mark, and its markers are kept,
    // since they lie inside the copied range.
    EXPECT_TRUE(pasted.contains("before\rx1\ry1\r!! z2\r** w2\rafter")) << visible(pasted);
    EXPECT_TRUE(pasted.contains(QString::fromUtf8("из ячейки: w2"))) << visible(pasted);
    const QString page = directory + "/table.htm";
    app.ActiveDocumentSaveAs(page, wdFormatHTML);
    const QString html = readFile(page);
    // One table, from the range that went round it: the word taken out of a cell must not bring a
    // second one.
    EXPECT_EQ(html.count("<table"), 1) << html.toStdString();
    EXPECT_TRUE(html.contains("y1"));
    app.ActiveDocumentClose(false);
    app.ActiveDocumentClose(false);
}

// Pages copy stretches from anywhere in a long document, in any order: each copy must hold exactly its
// words, also when the stretch lies before the previous one, far after it, beyond a table or around one;
// and the text read of the selection is what is copied, also where the table rules take a whole table.
// The faster ways of reading a document's characters give what reading it portion by portion gives, and
// the fastest serves wherever the body holds nothing that its plain text would misstate. Its pictures are
// placed by the office's own routine or, that turned off, by asking the office about each: the same
// characters and the same way of reading either way.
TEST_F(OfficeFixture, EveryWayOfReadingGivesTheCharactersOfReadingPortionByPortion)
{
    // One document and the way of reading it that both faster servers must choose. The characters
    // themselves are not listed; they come from the server that reads portion by portion.
    struct Case
    {
        const char* name;
        QString body;
        // Decides how the file is made: with a footer it goes through makeWordDocument, without
        // one through makeDocumentAsNamed.
        QString footer;
        TTextReading reading;
        // A Word document keeps the drawing page in the order of the text: only an OpenDocument file holds
        // another.
        const char* suffix = ".doc";
    };
    // Stands at the start of every row and already holds no-break spaces, so no document consists
    // of simple blanks alone.
    const QString question =
        odfParagraph(odfText("!!")) + odfParagraph(odfText("Сколько будет 2\u00A0+\u00A02?"));
    // Plain text serves for breaks, floating pictures and inline ones in page order, and a page
    // number in the footer does not matter. A number before a paragraph, a page number or footnote
    // in the body, a table, or pictures listed out of order lead to the flat OpenDocument form.
    const Case cases[] = {
        {"plain paragraphs, blanks and breaks",
         question +
             odfParagraph("Пере\u00ADнос,\u2011дефис<text:tab/>после табуляции<text:line-break/>новая "
                          "строка") +
             odfParagraph({}) + odfParagraph(odfText("  два пробела в начале")),
         {},
         TTextReading::PlainText},
        {"a floating picture and a bookmark",
         question + odfParagraph(odfFloatingPicture() + odfText("Текст у рисунка") +
                                 "<text:bookmark text:name=\"метка\"/>" + odfText(" и дальше")),
         {},
         TTextReading::PlainText},
        {"a page number in the footer", question, odfParagraph(odfText("Стр. ") + odfPageNumber()),
         TTextReading::PlainText},
        {"numbered paragraphs", question + odfNumberedList({"Первый", "Второй"}), {}, TTextReading::FlatOdf},
        {"inline pictures",
         question + odfParagraph(odfText("До") + odfInlinePicture() + odfText("после") + odfInlinePicture()) +
             odfParagraph(odfInlinePicture() + odfInlinePicture() + "<text:line-break/>" + odfText("ещё")) +
             odfParagraph(odfFloatingPicture() + odfText("и") + odfInlinePicture()),
         {},
         TTextReading::PlainText},
        {"pictures that the drawing page lists out of their order",
         question +
             odfParagraph(odfText("Первый") + inlinePictureAtLayer(2) + odfText("второй") +
                          inlinePictureAtLayer(1)) +
             odfParagraph(odfText("третий") + inlinePictureAtLayer(0)),
         {},
         TTextReading::FlatOdf,
         ".odt"},
        {"a picture in the footer and in the body",
         question + odfParagraph(odfText("Рисунок") + odfInlinePicture() + odfText("в тексте")),
         odfParagraph(odfText("Эмблема") + odfInlinePicture()), TTextReading::PlainText},
        {"a picture in a frame of its own with a caption",
         question + odfParagraph(odfCaptionedPicture(40, 30, "Рис. 1") + odfText("Текст рядом") +
                                 odfInlinePicture()),
         {},
         TTextReading::PlainText},
        {"a page number in the body",
         question + odfParagraph(odfText("Страница ") + odfPageNumber()),
         {},
         TTextReading::FlatOdf},
        {"a footnote",
         question + odfParagraph(odfText("Сноска") + odfFootnote("Текст сноски")),
         {},
         TTextReading::FlatOdf},
        {"a table",
         question + odfTable({{"А", "Б"}, {"В", "Г"}}) + odfParagraph(odfText("после")),
         {},
         TTextReading::FlatOdf},
        {"a table with vertically merged cells",
         question +
             odfTableOfCells({{odfParagraph(odfText("А")), odfParagraph(odfText("Б")), odfParagraph({})},
                              {QString(), odfParagraph(odfText("В")), QString()},
                              {QString(), odfParagraph(odfText("Г")), odfParagraph(odfText("Д"))}}) +
             odfParagraph(odfText("после")),
         {},
         TTextReading::FlatOdf},
    };

    TLibreOfficeSettings portionSettings = settings;
    // The yardstick for the other two: this server is kept off the faster ways altogether.
    portionSettings.readPortionByPortion = true;
    TLibreOfficeSettings callByCallSettings = settings;
    // Turns off the routine inside the office, so that pictures are placed by asking about each.
    // Its expected way of reading is the same as that of the fastest server.
    callByCallSettings.placeObjectsInTheOffice = false;
    TLibreOfficeWordApplication fastest(settings);
    TLibreOfficeWordApplication callByCall(callByCallSettings);
    TLibreOfficeWordApplication portionByPortion(portionSettings);
    fastest.Connect();
    callByCall.Connect();
    portionByPortion.Connect();
    // Text, start and end together: two readings that agree on the words but not on their
    // positions still differ.
    const auto wordsOf = [](TWordApplication& app) {
        std::vector<std::tuple<std::string, int32_t, int32_t>> words;
        for (int32_t n = 1; n <= app.WordsCount(); ++n) {
            const TWordRange word = app.WordsItem(n);
            words.emplace_back(visible(word.Text), word.Start, word.End);
        }
        return words;
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The .doc rows all write to the same path, so three servers that stay connected must take
        // up the new content under a name they have opened before.
        const QString path = directory + "/reading" + item.suffix;
        if (item.footer.isEmpty())
            makeDocumentAsNamed(path, item.body);
        else
            makeWordDocument(path, item.body, {}, item.footer);
        portionByPortion.DocumentsOpenOld(path, NoPassword);
        fastest.DocumentsOpenOld(path, NoPassword);
        callByCall.DocumentsOpenOld(path, NoPassword);
        EXPECT_EQ(portionByPortion.ActiveDocumentTextReading(), TTextReading::PortionByPortion);
        // Checked apart from the characters: a server that quietly fell back to a slower way would
        // give the right words and hide it.
        EXPECT_EQ(fastest.ActiveDocumentTextReading(), item.reading);
        EXPECT_EQ(callByCall.ActiveDocumentTextReading(), item.reading);
        const auto words = wordsOf(portionByPortion);
        EXPECT_EQ(wordsOf(fastest), words);
        EXPECT_EQ(wordsOf(callByCall), words);
        fastest.ActiveDocumentClose(false);
        callByCall.ActiveDocumentClose(false);
        portionByPortion.ActiveDocumentClose(false);
    }
}

TEST_F(OfficeFixture, RangesInAnyOrderThroughALongDocumentCopyExactlyTheirWords)
{
    const QString path = directory + "/long.doc";
    QString body = odfParagraph("TestBegin");
    for (int n = 1; n <= 400; ++n) {
        body += odfParagraph(odfText(QString::fromUtf8("Абзац номер %1 длинного документа").arg(n)));
        // The table comes after three quarters of the paragraphs, so the range from 0.70 to 0.80
        // takes it in whole.
        if (n == 300)
            body += odfTable({{"t1", "t2"}, {"t3", "t4"}});
    }
    makeWordDocument(path, body);

    TLibreOfficeWordApplication app(settings);
    app.Connect();
    app.DocumentsOpenOld(path, NoPassword);
    const int32_t count = app.WordsCount();
    // Makes sure the document really is long: the 400 paragraphs come to nearly 13900 characters.
    ASSERT_GT(app.WordsItem(count).End, 12000);
    // The order is the point: a range inside the one before, then far back, far ahead, one that
    // spans much of the text, and both ends of the document.
    const std::pair<double, double> ranges[] = {{0.50, 0.52}, {0.51, 0.515}, {0.10, 0.11}, {0.90, 0.95},
                                                {0.20, 0.21}, {0.20, 0.60},  {0.61, 0.62}, {0.605, 0.607},
                                                {0.0, 0.01},  {0.70, 0.80},  {0.99, 1.0}};
    // Word ranges, first and last: as fractions of the document, and into and out of the table.
    std::vector<std::pair<int32_t, int32_t>> wordRanges;
    for (const auto& [from, to] : ranges) {
        // Words start at 1, so a fraction of 0.0 is lifted to it, and the last word is kept from
        // falling before the first. With 2000 words, 0.50 to 0.52 is words 1000 to 1040.
        const int32_t first = std::max<int32_t>(1, static_cast<int32_t>(from * count));
        wordRanges.emplace_back(first, std::max(first, static_cast<int32_t>(to * count)));
    }
    const int32_t cell = findWord(app, "t2");
    // From a cell to well behind the table, from before the table into a cell, and from "t2" over
    // its mark to "t3" in the next row.
    wordRanges.insert(wordRanges.end(), {{cell, cell + 20}, {cell - 20, cell + 2}, {cell, cell + 2}});
    // Then as pages are built: the test closed after each range and opened again, unchanged, for the next.
    for (const bool reopened : {false, true}) {
        // In the first pass the test document stays open from above and one page serves all
        // ranges; in the second, both are opened and closed for each range.
        if (!reopened)
            app.DocumentsAddOld();
        for (const auto& [first, last] : wordRanges) {
            SCOPED_TRACE(QString("words %1 to %2%3")
                             .arg(first)
                             .arg(last)
                             .arg(reopened ? ", the test opened again" : "")
                             .toStdString());
            if (reopened) {
                app.DocumentsOpenOld(path, NoPassword);
                app.DocumentsAddOld();
            }
            // The page was added last and is number 1, so the test document is number 2.
            app.DocumentsItemActivate(2);
            app.SelectionSetRange(app.WordsItem(first).Start, app.WordsItem(last).End);
            // Taken from the selection and not put together from the words, because a range that
            // cuts into a table may be widened to the whole of it.
            const QString expected = app.SelectionText();
            app.SelectionCopy();
            app.DocumentsItemActivate(1);
            // Selects everything on the page, so that the paste replaces what the range before has
            // left there.
            app.SelectionSetRange(0, app.WordsItem(app.WordsCount()).End);
            app.SelectionPaste();
            QString pasted;
            for (int32_t n = 1; n <= app.WordsCount(); ++n)
                pasted += app.WordsItem(n).Text;
            // The new document's own last mark follows what was pasted; a table's cells are marks of their
            // own.
            EXPECT_EQ(pasted.left(expected.size()), expected) << visible(pasted.left(200));
            if (reopened) {
                app.ActiveDocumentClose(false);
                app.ActiveDocumentClose(false);
            }
        }
        // Ends the pair kept through the first pass, so that the second starts with nothing open
        // and number 2 is again the test.
        if (!reopened) {
            app.ActiveDocumentClose(false);
            app.ActiveDocumentClose(false);
        }
    }
    EXPECT_EQ(app.DocumentsCount(), 0);
}

// Every page opens the test document again; what the learner sees must always be the file as it is now.
TEST_F(OfficeFixture, OpeningAgainGivesTheFileAsItIsNowWithItsPasswordChecked)
{
    const QString documents = directory + "/documents";
    QDir().mkpath(documents);
    const QString path = documents + "/test.doc";
    makeWordDocument(path, QStringList{"TestBegin", QString::fromUtf8("Первый")}, "secret");
    // Word 3, since "TestBegin" and its mark are words 1 and 2.
    const auto secondWord = [](TWordApplication& app) { return app.WordsItem(3).Text; };

    TLibreOfficeWordApplication app(settings);
    app.Connect();
    app.DocumentsOpenOld(path, "secret");
    EXPECT_EQ(secondWord(app), QString::fromUtf8("Первый"));
    app.ActiveDocumentClose(false);
    EXPECT_EQ(app.DocumentsCount(), 0);
    EXPECT_EQ(lockFiles(documents), QStringList{});

    // Asked right after an opening that worked: a document that was opened with its password
    // before must not open with a wrong one, or with none.
    EXPECT_THROW(app.DocumentsOpenOld(path, "wrong"), DocumentServerError);
    EXPECT_THROW(app.DocumentsOpenOld(path, {}), DocumentServerError);
    EXPECT_EQ(app.DocumentsCount(), 0);

    // Typed into, the document is no longer the file.
    app.DocumentsOpenOld(path, "secret");
    EXPECT_EQ(app.DocumentsCount(), 1);
    // An empty selection at the very start, so the letter typed next goes in front of the first
    // word and replaces nothing.
    app.SelectionSetRange(0, 0);
    app.SelectionTypeText("X");
    EXPECT_EQ(app.WordsItem(1).Text, "XTestBegin");
    app.ActiveDocumentClose(false);
    app.DocumentsOpenOld(path, "secret");
    // Closing with false has dropped the typed letter, and opening again must not give back the
    // changed document.
    EXPECT_EQ(app.WordsItem(1).Text, "TestBegin");
    app.ActiveDocumentClose(false);

    // The teacher edits the file between two pages.
    makeWordDocument(path, QStringList{"TestBegin", QString::fromUtf8("Второй")}, "secret");
    app.DocumentsOpenOld(path, "secret");
    // Same path, same password, other content: the words must come from the new file, and so must
    // the selection below, which is read by position.
    EXPECT_EQ(secondWord(app), QString::fromUtf8("Второй"));
    app.SelectionSetRange(app.WordsItem(3).Start, app.WordsItem(3).End);
    EXPECT_EQ(app.SelectionText(), QString::fromUtf8("Второй"));
    app.ActiveDocumentClose(false);
    EXPECT_EQ(app.DocumentsCount(), 0);

    // Another test in between, then the first again.
    const QString other = documents + "/other.doc";
    makeWordDocument(other, QStringList{"TestBegin", QString::fromUtf8("Другой")});
    app.DocumentsOpenOld(other, NoPassword);
    EXPECT_EQ(secondWord(app), QString::fromUtf8("Другой"));
    app.ActiveDocumentClose(false);
    // Opened last before the other document, the first one must come back with its own text, in
    // the version written most recently.
    app.DocumentsOpenOld(path, "secret");
    EXPECT_EQ(secondWord(app), QString::fromUtf8("Второй"));
    app.ActiveDocumentClose(false);
    EXPECT_EQ(app.DocumentsCount(), 0);
    EXPECT_EQ(lockFiles(documents), QStringList{});
}

TEST_F(OfficeFixture, DocumentsAreListedNewestFirstAndCountedAfterCloses)
{
    const QString path = directory + "/list.doc";
    makeWordDocument(path, QStringList{"TestBegin", "TestEnd"});
    TLibreOfficeWordApplication app(settings);
    EXPECT_THROW(app.DocumentsOpenOld(path, NoPassword), DocumentServerError) << "not connected";
    app.Connect();
    EXPECT_EQ(app.DocumentsCount(), 0);
    // Connected but with nothing open, reading fails with an error instead of giving a count of 0.
    EXPECT_THROW(app.WordsCount(), DocumentServerError);
    app.DocumentsOpenOld(path, NoPassword);
    app.DocumentsAddOld();
    EXPECT_EQ(app.DocumentsCount(), 2);
    EXPECT_EQ(app.WordsCount(), 1) << "the new document is active: one empty paragraph";
    // The "\r" typed ends a paragraph. The mark after "def" is the one the empty document had from
    // the start, so there are four items.
    app.SelectionTypeText("abc\rdef");
    EXPECT_EQ(wordTexts(app), (QStringList{"abc", "\r", "def", "\r"}));
    app.SelectionSetRange(0, 3);
    app.SelectionInsertAfter("XY");
    EXPECT_EQ(app.SelectionText(), "abcXY") << "the selection grows to take in the text";
    app.DocumentsItemActivate(2);
    EXPECT_EQ(app.WordsItem(1).Text, "TestBegin");
    app.DocumentsItemActivate(1);
    // The valid numbers are 1 and 2 here; the one above and 0 are both refused. Number 1 was made
    // active just before and must stay so.
    EXPECT_THROW(app.DocumentsItemActivate(3), DocumentServerError);
    EXPECT_THROW(app.DocumentsItemActivate(0), DocumentServerError);
    EXPECT_THROW(app.ActiveDocumentSaveAs(directory + "/no/such/dir/page.htm", wdFormatHTML),
                 DocumentServerError);
    // A format other than the one for web pages is refused, whatever the file is called.
    EXPECT_THROW(app.ActiveDocumentSaveAs(directory + "/page.rtf", 6), DocumentServerError);
    app.ActiveDocumentClose(false);
    EXPECT_EQ(app.DocumentsCount(), 1);
    EXPECT_EQ(app.WordsItem(1).Text, "TestBegin") << "the document opened before becomes active";
    app.ActiveDocumentClose(false);
    EXPECT_EQ(app.DocumentsCount(), 0);
    // With nothing left open, closing and pasting are errors, not calls that quietly do nothing.
    EXPECT_THROW(app.ActiveDocumentClose(false), DocumentServerError);
    EXPECT_THROW(app.SelectionPaste(), DocumentServerError);
}

TEST_F(OfficeFixture, OfficeKilledFromOutsideIsReportedAndReplaced)
{
    const QString path = directory + "/killed.doc";
    makeWordDocument(path, QStringList{"TestBegin", "TestEnd"});
    TLibreOfficeWordApplication app(settings);
    app.Connect();
    app.DocumentsOpenOld(path, NoPassword);
    const int first = app.OfficeProcessId();
    ASSERT_GT(first, 0);
    // Noted while the office lives: once its loss is known, the server gives an empty path, and
    // the file could not be looked for.
    const QString socket = app.OfficePipeSocket();
    EXPECT_TRUE(QFileInfo(socket).exists()) << socket.toStdString();
    killOffice(first);
    // The call after the kill is the one that meets the loss. It must fail, and by the time it
    // returns the server counts as not connected and has cleared up.
    EXPECT_THROW(app.WordsCount(), DocumentServerError);
    EXPECT_FALSE(app.IsConnected());
    EXPECT_TRUE(groupGone(first));
    // A killed office cannot remove its socket; left, one would gather in /tmp for every crash.
    EXPECT_FALSE(QFileInfo::exists(socket)) << socket.toStdString();
    EXPECT_TRUE(app.OfficePipeSocket().isEmpty());

    // Opening starts a new instance by itself.
    app.DocumentsOpenOld(path, NoPassword);
    // Opened without a Connect() in between, although the office from before is gone.
    EXPECT_EQ(app.WordsItem(1).Text, "TestBegin");
    const int second = app.OfficeProcessId();
    EXPECT_NE(second, first);
    killOffice(second);
    // The same loss met by another call, so that finding it does not hang on WordsCount.
    EXPECT_THROW(app.WordsItem(1), DocumentServerError);
    EXPECT_TRUE(groupGone(second));
    // And so does connecting.
    app.Connect();
    EXPECT_TRUE(app.IsConnected());
    app.DocumentsOpenOld(path, NoPassword);
    // One, not two: the document that was open in the killed office is no longer counted.
    EXPECT_EQ(app.DocumentsCount(), 1);
    app.Disconnect();
    EXPECT_TRUE(QDir(profiles).isEmpty()) << "every profile is removed";
}

TEST_F(OfficeFixture, OfficeThatStopsAnsweringIsEndedWithinTheCallTimeout)
{
    const QString path = directory + "/hung.doc";
    makeWordDocument(path, QStringList{"TestBegin", "TestEnd"});
    // Set before the server is made, which is given the settings in its constructor. Two seconds
    // keep the test short.
    settings.callTimeoutMs = 2000;
    TLibreOfficeWordApplication app(settings);
    app.Connect();
    const int pid = app.OfficeProcessId();
    ::kill(pid, SIGSTOP);
    // The office has just been stopped, not killed: its process and socket are still there and it
    // simply does not answer, so the server can tell by the time limit alone.
    const auto start = std::chrono::steady_clock::now();
    try {
        app.DocumentsOpenOld(path, NoPassword);
        // Reached if the call came back without an error, which a stopped process cannot bring
        // about.
        ADD_FAILURE() << "a stopped office answered";
    } catch (const DocumentServerError& error) {
        EXPECT_TRUE(ErrorText(error.Error()).contains(QString::fromUtf8("не ответил")))
            << ErrorText(error.Error()).toStdString();
    }
    // Leaves room above the 2 seconds of the limit for ending the office and clearing up, while a
    // call that waited on without a limit would be noticed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_TRUE(groupGone(pid));
    // The next opening starts a new office by itself, as it does after a kill.
    app.DocumentsOpenOld(path, NoPassword);
    EXPECT_EQ(app.DocumentsCount(), 1);
}

// The test document is got ready for its pages in the background; a call made meanwhile waits for that
// and works, and neither ending the server nor dropping it leaves it behind.
TEST_F(OfficeFixture, WorkInTheBackgroundIsWaitedForByTheNextCallAndByTheEnd)
{
    // 200 questions of six paragraphs each, with a first and a last one 1202 in all, give the
    // background work something to do.
    QStringList paragraphs{"TestBegin"};
    for (int q = 1; q <= 200; ++q)
        paragraphs << "!!" << QString::fromUtf8("Вопрос %1").arg(q) << "**"
                   << "Да"
                   << "**"
                   << "Нет";
    const QString path = directory + "/background.doc";
    // The << adds to the list itself, so the second document made from it further down ends in
    // "TestEnd" too.
    makeWordDocument(path, paragraphs << "TestEnd");

    TLibreOfficeWordApplication app(settings);
    // The thread may take the lock only after the calls that came first: it then finds nothing to do.
    const auto settles = [&app] {
        // Looks every 10 ms, up to 1000 times, so about 10 seconds at most, and then tells whether
        // the work has ended.
        for (int wait = 0; wait < 1000 && app.BackgroundWorkRunning(); ++wait)
            QThread::msleep(10);
        return !app.BackgroundWorkRunning();
    };
    app.Connect();
    app.PrepareForPagesInBackground();
    EXPECT_FALSE(app.BackgroundWorkRunning()) << "nothing closed yet, nothing to get ready";
    app.DocumentsOpenOld(path, NoPassword);
    const int32_t question = findWord(app, QString::fromUtf8("Вопрос"));
    // These positions are kept past the close and used once the file is opened again; that holds
    // because the file does not change in between.
    const TWordRange first = app.WordsItem(question);
    const TWordRange number = app.WordsItem(question + 1);
    app.ActiveDocumentClose(false);

    app.PrepareForPagesInBackground();
    // Called straight after the work was started, with no waiting here: the opening itself has to
    // wait for it or get in before it.
    app.DocumentsOpenOld(path, NoPassword);
    // From the word "Вопрос" to the number behind it, which the saved page must then show as
    // "Вопрос 1".
    app.SelectionSetRange(first.Start, number.End);
    app.SelectionCopy();
    app.DocumentsAddOld();
    app.SelectionPaste();
    const QString page = directory + "/page.htm";
    app.ActiveDocumentSaveAs(page, wdFormatHTML);
    app.ActiveDocumentClose(false);
    app.ActiveDocumentClose(false);
    EXPECT_TRUE(settles());
    EXPECT_TRUE(readFile(page).contains(QString::fromUtf8("Вопрос 1")));

    // Got ready a second time: nothing left to do.
    app.PrepareForPagesInBackground();
    EXPECT_FALSE(app.BackgroundWorkRunning());

    const QString other = directory + "/other.doc";
    makeWordDocument(other, paragraphs);
    app.DocumentsOpenOld(other, NoPassword);
    app.ActiveDocumentClose(false);
    app.PrepareForPagesInBackground();
    // Read before the end, as the server gives 0 once it has no office.
    const int pid = app.OfficeProcessId();
    app.Disconnect();
    EXPECT_FALSE(app.BackgroundWorkRunning());
    EXPECT_TRUE(groupGone(pid, 0));
    EXPECT_TRUE(QDir(profiles).isEmpty());

    {
        // In a block of its own, so that the destructor runs right after the work was started and
        // has to end it together with the office.
        TLibreOfficeWordApplication dropped(settings);
        dropped.Connect();
        dropped.DocumentsOpenOld(other, NoPassword);
        dropped.ActiveDocumentClose(false);
        dropped.PrepareForPagesInBackground();
    }
    EXPECT_TRUE(QDir(profiles).isEmpty());
}

TEST_F(OfficeFixture, NoOfficeOutlivesDisconnectOrTheObject)
{
    int pid = 0;
    {
        TLibreOfficeWordApplication app(settings);
        app.Connect();
        // Kept outside the block, because the number is needed after the server is gone.
        pid = app.OfficeProcessId();
        app.Disconnect();
        EXPECT_FALSE(app.IsConnected());
        EXPECT_EQ(app.OfficeProcessId(), 0);
        EXPECT_TRUE(groupGone(pid, 0)) << "the group is gone as Disconnect returns";
        EXPECT_TRUE(QDir(profiles).isEmpty());
        app.Disconnect(); // again: nothing to do

        // The same object connects a second time after a Disconnect and gets a new process.
        app.Connect();
        pid = app.OfficeProcessId();
        // Shows that a profile does exist now; without this, the empty folder checked at the end
        // would prove nothing.
        EXPECT_FALSE(QDir(profiles).isEmpty());
    }
    EXPECT_TRUE(groupGone(pid, 0)) << "the destructor ends the office";
    EXPECT_TRUE(QDir(profiles).isEmpty());
}

TEST_F(OfficeFixture, ConnectFailsClearlyWhenTheOfficeCannotStart)
{
    // A program that does not exist, so the start fails before any office runs and the message
    // must say that it is not installed.
    settings.officeProgram = directory + "/no-office/soffice.bin";
    TLibreOfficeWordApplication missing(settings);
    try {
        missing.Connect();
        ADD_FAILURE() << "connected";
    } catch (const DocumentServerError& error) {
        EXPECT_TRUE(ErrorText(error.Error()).contains(QString::fromUtf8("не установлен")))
            << ErrorText(error.Error()).toStdString();
    }
    EXPECT_FALSE(missing.IsConnected());

    const QString readOnly = directory + "/read-only";
    QDir().mkpath(readOnly);
    // The owner may read and enter the folder but not write, so the folder for profiles cannot be
    // made in it.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    TLibreOfficeSettings unwritable;
    unwritable.profileParent = readOnly + "/profiles";
    TLibreOfficeWordApplication app(unwritable);
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_THROW(app.Connect(), DocumentServerError);
        EXPECT_FALSE(app.IsConnected());
    }
    // Gives the right to write back, so that the temporary folder can be cleared away.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The child of the next test: connects, says its office's pid, then ends as it is told.
TEST_F(OfficeFixture, DISABLED_ChildThatEndsWithAnOfficeRunning)
{
    // Google Test passes over a test whose name starts with DISABLED_; it runs when the next test
    // starts this program with the flag for it. The variable says how to end.
    const QByteArray mode = qgetenv("TESTIROVANIE_CHILD_ENDING");
    TLibreOfficeWordApplication app(settings);
    app.Connect();
    // Three words divided by blanks, which the parent relies on to pick the line out from Google
    // Test's own output. The path must therefore hold no blank.
    std::printf("office %d %s\n", app.OfficeProcessId(), qPrintable(profiles));
    // Into a pipe, output is kept back in a buffer, and a child that aborts or dies of a signal
    // would take the line with it.
    std::fflush(stdout);
    // exit() does not run the destructors of local objects, so the server above is not ended by
    // its own destructor here; nor is it after abort() or a signal that ends the process.
    if (mode == "exit")
        std::exit(3);
    if (mode == "abort")
        std::abort();
    if (mode == "segv")
        std::raise(SIGSEGV);
    if (mode == "term")
        std::raise(SIGTERM);
    if (mode == "int")
        std::raise(SIGINT);
    // The child goes on to the end of the test in the usual way, and the server's destructor runs.
    if (mode == "failure")
        ADD_FAILURE() << "a failing test";
    // Waits to be killed by the parent; the 60 seconds make sure that a forgotten child ends by
    // itself.
    if (mode == "wait")
        QThread::sleep(60);
}

TEST_F(OfficeFixture, NoOfficeOutlivesTheProgramHoweverItEnds)
{
    for (const char* ending : {"exit", "abort", "segv", "term", "int", "failure", "kill"}) {
        SCOPED_TRACE(ending);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // SIGKILL has to come from outside, so for "kill" the child is told to wait. The other
        // endings it brings about itself.
        environment.insert("TESTIROVANIE_CHILD_ENDING", ending == QByteArray("kill") ? "wait" : ending);
        child.setProcessEnvironment(environment);
        // The child's errors go straight to this test's own error output, while its standard
        // output stays with the QProcess to be read below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same test program again, found through /proc, with the one disabled test as
        // its filter.
        child.start(QFileInfo("/proc/self/exe").symLinkTarget(),
                    {"--gtest_also_run_disabled_tests",
                     "--gtest_filter=OfficeFixture.DISABLED_ChildThatEndsWithAnOfficeRunning"});
        ASSERT_TRUE(child.waitForStarted());
        int office = 0;
        QString childProfiles;
        // Reads past the lines Google Test prints until the number is there. It gives up when
        // nothing comes for 60 seconds or the child ends without a word.
        while (office == 0 && child.waitForReadyRead(60000)) {
            while (child.canReadLine()) {
                const QList<QByteArray> words = child.readLine().trimmed().split(' ');
                if (words.size() == 3 && words[0] == "office") {
                    office = words[1].toInt();
                    // The counterpart of qPrintable in the child, which writes in the local 8-bit
                    // encoding. The folder is taken from the child's line rather than from this
                    // process's own settings.
                    childProfiles = QString::fromLocal8Bit(words[2]);
                }
            }
        }
        ASSERT_GT(office, 0);
        if (ending == QByteArray("kill"))
            child.kill();
        // The exit code is not looked at, since most of these endings are meant to be bad; what
        // counts is what the child leaves behind.
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_TRUE(groupGone(office)) << "office " << office << " outlived its program";
        // Killed outright, the program cannot remove the profile: the next start does.
        if (ending != QByteArray("kill")) {
            // Holds for the crashes and signals as well, where no destructor of the server runs in
            // the child.
            EXPECT_EQ(QDir(childProfiles).entryList({"libreoffice-*"}, QDir::Dirs), QStringList{});
        }
    }
}

} // namespace
