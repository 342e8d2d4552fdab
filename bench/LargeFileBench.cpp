// SPDX-License-Identifier: GPL-3.0-or-later
// What a large test costs to load, to choose the size above which a file is refused: tests of 20 questions
// with photographs (pictures of noise, which no format compresses) in their texts, as Word 2007 documents of
// about 7, 16, 50 and 100 MB, and a short test followed by one long paragraph of text, as RTF files of 5 and
// 20 MB: the time from starting the document server to a loaded test, the load alone, and the office's
// memory; and how long the refusal of a file above the limit takes.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/ErrorTexts.h"
#include "bench/PhotoTest.h"
#include "bench/TableOutput.h"
#include "bench/TimedLoad.h"
#include "docserver/DocumentFile.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "model/Loader.h"
#include "model/LoaderSettings.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/TestEnvironment.h"

namespace {

using benchsupport::Clock;
using benchsupport::millisecondsSince;

double residentMiB(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return static_cast<double>(std::stoll(line.substr(6))) / 1024.0;
    }
    return 0.0;
}

// A short test, then one paragraph of `megabytes` of words.
void writeLongTextRtf(const QString& path, int megabytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
               "TestBegin\\par !!\\par Question\\par **\\par Right\\par **\\par Wrong\\par TestEnd\\par\n");
    const QByteArray words = QByteArray("lorem ipsum dolor sit amet ").repeated(1024 * 4);
    for (qint64 written = 0; written < megabytes * 1048576LL; written += words.size())
        file.write(words);
    file.write("\\par}\n");
}

} // namespace

int main()
{
    testsupport::initTestEnvironment();
    benchsupport::printRow("%-12s %8s %14s %10s %12s %12s\n", "test", "file MB", "start+load ms", "load ms",
                           "office MiB", "refusal ms");
    const struct
    {
        int photos;        // a Word 2007 document with this many photographs, or
        int textMegabytes; // an RTF file with one paragraph of this much text
    } cases[] = {{5, 0}, {12, 0}, {36, 0}, {73, 0}, {0, 5}, {0, 20}};
    for (const auto [photos, textMegabytes] : cases) {
        const QString path =
            testsupport::temporaryDirectory() + (photos > 0 ? QString("/photos-%1.docx").arg(photos)
                                                            : QString("/text-%1.rtf").arg(textMegabytes));
        if (photos > 0)
            testsupport::makeWordDocument(path, benchsupport::testWithPhotos(photos));
        else
            writeLongTextRtf(path, textMegabytes);
        const QString name = photos > 0 ? QString("%1 photos").arg(photos) : QString("text RTF");
        const qint64 bytes = QFileInfo(path).size();

        TLibreOfficeSettings settings;
        settings.profileParent = testsupport::temporaryDirectory();
        // Measured whole, whatever the limit.
        settings.maxDocumentBytes = bytes + 1;
        TLibreOfficeWordApplication wordApp(settings);
        const benchsupport::TTimedLoad timed = benchsupport::loadTimed(wordApp, path);
        const TLoadOutcome& outcome = timed.Outcome;
        const double load = timed.LoadMs;
        const double total = timed.StartAndLoadMs;
        if (outcome.Status != TLoadStatus::Loaded) {
            std::fprintf(stderr, "%s did not load: %s\n", qUtf8Printable(name),
                         qUtf8Printable(ErrorText(outcome.ServerError)));
            return 1;
        }
        const double office = residentMiB(wordApp.OfficeProcessId());
        wordApp.Disconnect();
        const auto refusalStart = Clock::now();
        const bool refused = DocumentFileProblem(QFile::encodeName(path), bytes - 1).has_value();
        const double refusal = millisecondsSince(refusalStart);
        benchsupport::printRow("%-12s %8.1f %14.0f %10.0f %12.1f %12.3f%s\n", qUtf8Printable(name),
                               bytes / 1048576.0, total, load, office, refusal,
                               refused ? "" : " (not refused)");
        QFile::remove(path);
    }
    benchsupport::printRow(
        "limit: TLibreOfficeSettings::maxDocumentBytes = %.0f MB, twice the largest real tests "
        "(50 MB with pictures); the time goes to text, not to pictures\n",
        TLibreOfficeSettings{}.maxDocumentBytes / 1048576.0);
    testsupport::cleanupTestEnvironment();
    return 0;
}
